#include "terminal/charts/ui/MathModelSettings.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdio>

#include "ChartDialogSupport.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/charts/ui/LineStyleControls.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/IndicatorResource.h"

using namespace chartdlg_test;

namespace settings_sheet_test {

using Page = CMathModelSettingsParameters2;

std::vector<std::string> ComboTexts(HWND combo) {
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// Nearly black pixels of a picture's inner rows, left of where a combo box has its button.
int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() * 3 / 5; ++x) dark += qGray(image.pixel(x, y)) < 40;
    return dark;
}

int Selection(HWND page, int id) {
    return static_cast<int>(SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0));
}

void Choose(HWND page, int id, int index) {
    const HWND combo = GetDlgItem(page, id);
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void Type(HWND page, int id, const char* text) {
    SetDlgItemText(page, id, text);
    SendMessage(page, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

class SettingsSheetTest : public ::testing::Test {
protected:
    // Runs the sheet of the indicator on its parameters page; `act` gets the sheet and ends it.
    int Run(const std::string& function, const std::function<void(CMathModelSettingsSheet&)>& act,
            UINT startPage = 1) {
        CMathModelSettingsSheet sheet(library, function, &parameters, &compatibility, &inputPrice, colors,
                                      styles, lineTypes, widths, shiftX, shiftY, kMathModelSheetCaption,
                                      startPage);
        QTimer::singleShot(0, [&] {
            Grab(sheet.m_hWnd);
            act(sheet);
        });
        sheet.DoModal(nullptr);
        result = sheet.GetResult();
        compatibility = sheet.GetCompatibility();
        return result;
    }

    CIndicatorLibrary library;
    IndicatorParameters parameters;
    int compatibility = 0, inputPrice = 0;
    int colors[3] = {static_cast<int>(kRed), static_cast<int>(kGreen), static_cast<int>(kBlue)};
    int styles[3] = {0, 0, 0}, lineTypes[3] = {0, 1, 2}, widths[3] = {1, 2, 3};
    int shiftX = 0;
    double shiftY = 0;
    int result = 0;
};

// Every function of the catalogue: the page's fields are the library's optional inputs, in order, with
// their names, kinds, defaults, ranges and lists; a list holding "EMA" gets the compatibility combo.
TEST_F(SettingsSheetTest, ParametersPageBuildsTheLibrarysOptionalInputsOfEveryFunction) {
    res::RegisterAll();
    for (const auto& [group, functions] : library.GetGroupMap())
        for (const auto& [name, hint] : functions) {
            SCOPED_TRACE(name);
            const TA_FuncInfo* info = nullptr;
            ASSERT_EQ(library.GetFuncInfo(name, &info), 0);
            parameters.clear();
            Run(name, [&](CMathModelSettingsSheet& sheet) {
                const HWND page = sheet.GetParametersPage().m_hWnd;
                ASSERT_TRUE(page);
                for (unsigned i = 0; i < info->nbOptInput; ++i) {
                    const TA_OptInputParameterInfo* opt = nullptr;
                    ASSERT_EQ(library.GetOptInputParameterInfo(name, i, &opt), 0);
                    EXPECT_EQ(ItemText(page, Page::kFirstLabel + static_cast<int>(i)), opt->displayName);
                    const bool list =
                        opt->type == TA_OptInput_RealList || opt->type == TA_OptInput_IntegerList;
                    EXPECT_EQ(GetDlgItem(page, Page::kFirstList + static_cast<int>(i)) != nullptr, list);
                    EXPECT_EQ(GetDlgItem(page, Page::kFirstEdit + static_cast<int>(i)) != nullptr, !list);
                    if (list) {
                        std::vector<std::string> expected;
                        if (opt->type == TA_OptInput_IntegerList) {
                            const auto* entries = static_cast<const TA_IntegerList*>(opt->dataSet);
                            for (unsigned k = 0; k < entries->nbElement; ++k)
                                expected.push_back(entries->data[k].string);
                        } else {
                            const auto* entries = static_cast<const TA_RealList*>(opt->dataSet);
                            for (unsigned k = 0; k < entries->nbElement; ++k)
                                expected.push_back(entries->data[k].string);
                        }
                        EXPECT_EQ(ComboTexts(GetDlgItem(page, Page::kFirstList + static_cast<int>(i))),
                                  expected);
                        EXPECT_EQ(Selection(page, Page::kFirstList + static_cast<int>(i)),
                                  static_cast<int>(opt->defaultValue));
                        const bool ema = std::find(expected.begin(), expected.end(), "EMA") != expected.end();
                        EXPECT_EQ(
                            GetDlgItem(page, Page::kFirstCompatibility + static_cast<int>(i)) != nullptr,
                            ema);
                    } else {
                        // A real shows with the decimals of its range's step.
                        const std::string text = ItemText(page, Page::kFirstEdit + static_cast<int>(i));
                        if (opt->type == TA_OptInput_IntegerRange)
                            EXPECT_EQ(text, std::to_string(static_cast<int>(opt->defaultValue)));
                        else
                            EXPECT_NEAR(std::strtod(text.c_str(), nullptr), opt->defaultValue, 1e-9) << text;
                    }
                }
                EXPECT_FALSE(GetDlgItem(page, Page::kFirstLabel + static_cast<int>(info->nbOptInput)));
                sheet.PressButton(PSBTN_OK);
            });
            EXPECT_EQ(result, 1);
            // Accepting the defaults gives the library's defaults, each as the kind it is stored as.
            QvGraph::CMathModelConfig defaults(&library);
            defaults.functionName = name;
            defaults.LoadDefaultParameters();
            ASSERT_EQ(parameters.size(), defaults.parameters.size());
            for (size_t i = 0; i < parameters.size(); ++i)
                EXPECT_DOUBLE_EQ(parameters[i].GetDouble(), defaults.parameters[i].GetDouble()) << i;
        }
}

// A range value outside its range or not a number is refused with 40018 and the sheet stays open; in
// range, a range value is kept as a double and a list choice as its index.
TEST_F(SettingsSheetTest, RefusesBadNumbersAndStoresGoodOnesWithTheirKinds) {
    CBoxRecorder boxes;
    const std::string refusal = [] {
        res::RegisterAll();
        return platform::ui::LoadStringText(IDS_MM_BAD_NUMBERS);
    }();
    ASSERT_FALSE(refusal.empty());
    const int period = Page::kFirstEdit, type = Page::kFirstList + 1;
    Run("MA", [&](CMathModelSettingsSheet& sheet) {
        const HWND page = sheet.GetParametersPage().m_hWnd;
        // Held as typed: the edit's own filter and normalisation are not what is checked here.
        for (const char* bad : {"0", "100001", "abc", "", "14.5", "1e400", "-", "7x"}) {
            SendMessage(GetDlgItem(page, period), WM_SETTEXT, 1, reinterpret_cast<LPARAM>(bad));
            sheet.PressButton(PSBTN_OK);
            EXPECT_TRUE(IsWindow(sheet.m_hWnd)) << bad;
            ASSERT_FALSE(boxes.Boxes().empty()) << bad;
            EXPECT_EQ(boxes.Boxes().back().text, refusal) << bad;
            EXPECT_TRUE(parameters.empty()) << bad << " shown as " << ItemText(page, period);
        }
        EXPECT_TRUE(parameters.empty());
        SetDlgItemText(page, period, "14");
        Choose(page, type, 1);
        boxes.Boxes().clear();
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(boxes.Boxes().empty());
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].GetType(), VT_R8);
    EXPECT_EQ(parameters[0].GetDouble(), 14.0);
    EXPECT_EQ(parameters[1].GetType(), VT_I4);
    EXPECT_EQ(parameters[1].GetLong(), 1);
}

TEST_F(SettingsSheetTest, CancelKeepsTheValues) {
    parameters = {CVarType(30.0), CVarType(0)};
    Run("MA", [&](CMathModelSettingsSheet& sheet) {
        SetDlgItemText(sheet.GetParametersPage().m_hWnd, Page::kFirstEdit, "5");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, 2);
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].GetDouble(), 30.0);
}

// The stored values are shown when there is one per input, else the defaults; a list value past the
// list (MA's nine types) selects its first entry.
TEST_F(SettingsSheetTest, ShowsStoredValuesOnlyWhenThereIsOnePerInput) {
    struct SCase {
        IndicatorParameters stored;
        const char* period;
        int type;
    };
    const SCase cases[] = {
        {{CVarType(21.0), CVarType(1)}, "21", 1},
        {{CVarType(21.0)}, "30", 0},
        {{CVarType(21.0), CVarType(12)}, "21", 0},
    };
    for (const SCase& c : cases) {
        parameters = c.stored;
        Run("MA", [&](CMathModelSettingsSheet& sheet) {
            const HWND page = sheet.GetParametersPage().m_hWnd;
            EXPECT_EQ(ItemText(page, Page::kFirstEdit), c.period);
            EXPECT_EQ(Selection(page, Page::kFirstList + 1), c.type);
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

// MACDEXT's three moving-average types each get a "Classic"/"Metastock" combo, shown while "EMA" is
// chosen; choosing in one chooses in all, and OK returns the mode.
TEST_F(SettingsSheetTest, CompatibilityCombosFollowEmaAndAgree) {
    Run("MACDEXT", [&](CMathModelSettingsSheet& sheet) {
        const HWND page = sheet.GetParametersPage().m_hWnd;
        std::vector<int> lists;
        for (int i = 0; i < 6; ++i)
            if (GetDlgItem(page, Page::kFirstCompatibility + i)) lists.push_back(i);
        ASSERT_EQ(lists.size(), 3u);
        const int first = lists[0];
        const std::vector<std::string> types = ComboTexts(GetDlgItem(page, Page::kFirstList + first));
        const int ema = static_cast<int>(std::find(types.begin(), types.end(), "EMA") - types.begin());
        const int sma = static_cast<int>(std::find(types.begin(), types.end(), "SMA") - types.begin());
        Choose(page, Page::kFirstList + first, ema);
        EXPECT_TRUE(Visible(page, Page::kFirstCompatibility + first));
        EXPECT_FALSE(Visible(page, Page::kFirstCompatibility + lists[1]));
        Choose(page, Page::kFirstCompatibility + first, 1);
        for (int i : lists) EXPECT_EQ(Selection(page, Page::kFirstCompatibility + i), 1);
        Choose(page, Page::kFirstList + first, sma);
        EXPECT_FALSE(Visible(page, Page::kFirstCompatibility + first));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(compatibility, 1);
}

// A function of a real series gets the "Строить по" row under its last parameter; one of prices has
// none and leaves the input price as it was.
TEST_F(SettingsSheetTest, PriceRowOnlyForFunctionsOfARealSeries) {
    inputPrice = 2;
    Run("SMA", [&](CMathModelSettingsSheet& sheet) {
        const HWND page = sheet.GetParametersPage().m_hWnd;
        ASSERT_TRUE(GetDlgItem(page, Page::kPriceCombo));
        EXPECT_EQ(ComboTexts(GetDlgItem(page, Page::kPriceCombo)),
                  (std::vector<std::string>{"Close", "Open", "High", "Low"}));
        EXPECT_EQ(Selection(page, Page::kPriceCombo), 2);
        EXPECT_GT(Top(page, Page::kPriceCombo), Top(page, Page::kFirstEdit));
        Choose(page, Page::kPriceCombo, 3);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(inputPrice, 3);
    Run("ADX", [&](CMathModelSettingsSheet& sheet) {
        EXPECT_FALSE(GetDlgItem(sheet.GetParametersPage().m_hWnd, Page::kPriceCombo));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(inputPrice, 3);
}

// The colour page shows a column per line of the indicator; a line drawn as points or a histogram has
// no width or line type; a line type outside the five styles leaves its combo unselected.
TEST_F(SettingsSheetTest, ColorPageColumnsAndLineControls) {
    struct SCase {
        const char* function;
        bool shown[3];
    };
    for (const SCase& c : {SCase{"SMA", {true, false, false}}, SCase{"STOCH", {true, true, false}},
                           SCase{"MACD", {true, true, true}}}) {
        Run(
            c.function,
            [&](CMathModelSettingsSheet& sheet) {
                const HWND page = sheet.GetColorPage().m_hWnd;
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(Visible(page, kIndicatorLineControls[i].color), c.shown[i]) << c.function << i;
                    EXPECT_EQ(Visible(page, kIndicatorLineControls[i].lineType), c.shown[i])
                        << c.function << i;
                }
                sheet.PressButton(PSBTN_CANCEL);
            },
            0);
    }
    lineTypes[2] = 9;
    CMathModelSettingsColor* colour = nullptr;
    Run(
        "MACD",
        [&](CMathModelSettingsSheet& sheet) {
            colour = &sheet.GetColorPage();
            const HWND page = colour->m_hWnd;
            const SLineControlIds& second = kIndicatorLineControls[1];
            EXPECT_EQ(ComboTexts(GetDlgItem(page, second.style)),
                      (std::vector<std::string>{"линия", "точки", "гистограмма"}));
            // The line types read 4 down to 0; the stored type is selected.
            const HWND types = GetDlgItem(page, second.lineType);
            for (int i = 0; i < 5; ++i) EXPECT_EQ(SendMessage(types, CB_GETITEMDATA, i, 0), 4 - i);
            EXPECT_EQ(Selection(page, second.lineType), 3);
            EXPECT_EQ(Selection(page, kIndicatorLineControls[2].lineType), -1);
            EXPECT_EQ(ItemText(page, second.width), "2");
            // The closed combo shows its pen style as a line its page draws.
            const std::string picture = ::testing::TempDir() + "/line-type.png";
            ASSERT_TRUE(platform::ui::GrabWindowToPng(GetDlgItem(page, kIndicatorLineControls[0].lineType),
                                                      picture.c_str()));
            EXPECT_GT(DarkPixels(QImage(QString::fromStdString(picture))), 10);
            Choose(page, second.style, 1);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, second.width)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, second.lineType)));
            Choose(page, second.style, 0);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, second.width)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, second.lineType)));
            Choose(page, second.style, 2);
            Type(page, kIndicatorLineControls[0].width, "4");
            Choose(page, kIndicatorLineControls[0].lineType, 0);
            sheet.PressButton(PSBTN_OK);
            EXPECT_EQ(colour->m_styles[1], 2);
            EXPECT_EQ(colour->m_widths[0], 4);
            EXPECT_EQ(colour->m_lineTypes[0], 4);
            EXPECT_EQ(colour->m_lineTypes[2], 9);
        },
        0);
    EXPECT_EQ(result, 1);
}

// The line-type combo draws each item as a black line of its pen style across the middle.
TEST(LinePickerTest, DrawsItsPenStyleAcrossTheMiddle) {
    CPicture picture(60, 12);
    DRAWITEMSTRUCT item{};
    item.itemID = 0;
    item.hDC = picture.dc;
    item.rcItem = {0, 0, 60, 12};
    item.itemData = PS_SOLID;
    CLinePickerComboCtrl::DrawItem(item);
    EXPECT_GE(picture.Count({0, 6, 60, 7}, kBlack) + picture.Count({0, 5, 60, 6}, kBlack), 50);
    EXPECT_EQ(picture.Count({0, 0, 60, 3}, kBlack), 0);
    CPicture dotted(60, 12);
    item.hDC = dotted.dc;
    item.itemData = PS_DOT;
    CLinePickerComboCtrl::DrawItem(item);
    const int dots = dotted.Count({0, 5, 60, 7}, kBlack);
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 50);
}

// The displacement page is there for an indicator over the price only; its shifts come back into the
// configuration, and an indicator without it gets both shifts 0.
TEST_F(SettingsSheetTest, DisplacementPageForOverlaysAndItsValues) {
    QvGraph::CMathModelConfig config(&library);
    config.functionName = "SMA";
    config.LoadDefaultParameters();
    config.displacementOX = 2;
    config.displacementOY = 0.25;
    OnNextDialog([&](HWND sheet) {
        // The sheet opens on the parameters page.
        EXPECT_TRUE(GetDlgItem(CurrentPage(sheet), Page::kFirstEdit));
        SendMessage(sheet, PSM_SETCURSEL, 2, 0);
        const HWND page = CurrentPage(sheet);
        EXPECT_EQ(ItemText(page, IDC_MMD_OX), "2");
        EXPECT_EQ(ItemText(page, IDC_MMD_OY), "0.250000");
        Type(page, IDC_MMD_OX, "-3");
        Type(page, IDC_MMD_OY, "1.5");
        SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    EXPECT_TRUE(RunMathModelSettings(nullptr, config, library));
    EXPECT_EQ(config.displacementOX, -3);
    EXPECT_DOUBLE_EQ(config.displacementOY, 1.5);

    config.functionName = "RSI";
    config.LoadDefaultParameters();
    OnNextDialog([&](HWND sheet) {
        SendMessage(sheet, PSM_SETCURSEL, 2, 0);
        EXPECT_FALSE(GetDlgItem(CurrentPage(sheet), IDC_MMD_OX));
        SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    EXPECT_TRUE(RunMathModelSettings(nullptr, config, library));
    EXPECT_EQ(config.displacementOX, 0);
    EXPECT_EQ(config.displacementOY, 0.0);
}

}  // namespace settings_sheet_test
