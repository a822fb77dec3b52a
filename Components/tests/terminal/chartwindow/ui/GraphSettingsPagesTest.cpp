// The chart settings sheet's look, series and trade-information pages in a sheet of their own: what
// they show of a look, of the field settings and of the eight switches, what OK writes back, and what
// Cancel leaves.
#include <gtest/gtest.h>

#include <string>

#include "ChartDialogSupport.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/chartwindow/ui/GraphColor.h"
#include "terminal/chartwindow/ui/GraphSettingsGraph.h"
#include "terminal/chartwindow/ui/GraphSettingsLook.h"
#include "terminal/chartwindow/ui/GraphSettingsTradeInfo.h"
#include "terminal/chartwindow/ui/GraphTemplateEditor.h"
#include "terminal/charts/Graph.h"
#include "terminal/controls/ui/ColoredButton.h"

using namespace chartdlg_test;

namespace {

// Runs the page in a sheet; `act` drives it, then the sheet ends with OK or Cancel.
void RunPage(platform::ui::PropertyPage& page, const std::function<void(HWND)>& act, bool ok) {
    // The callback is queued first because DoModal blocks until a button ends the sheet. The page
    // belongs to the caller, so only the sheet goes away on return.
    platform::ui::PropertySheet sheet("Настройки окна");
    sheet.AddPage(&page);
    QTimer::singleShot(0, [&] {
        const HWND window = sheet.GetActivePageWindow();
        Grab(sheet.m_hWnd);
        act(window);
        sheet.PressButton(ok ? PSBTN_OK : PSBTN_CANCEL);
    });
    sheet.DoModal(nullptr);
}

// IsWindowVisible also requires visible parents, so this answers for a control only while its page
// is the active one.
bool Shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)); }

// A click on the button itself, so that a check box changes its state as under the mouse.
void ClickButton(HWND page, int id) { SendMessage(GetDlgItem(page, id), BM_CLICK, 0, 0); }

TEST(GraphSettingsTradeInfo, ShowsTheFlagsWritesTheBoxesOnOkAndEditsTheNameOnlyInATemplate) {
    // Mode 0 keeps the name edit disabled, mode 1 enables it. The third case repeats mode 1 with
    // Cancel, to separate the flags from the name.
    struct {
        int mode;
        bool ok;
    } cases[] = {{0, true}, {1, true}, {1, false}};
    for (const auto& c : cases) {
        QvGraph::STradeInfoSettings flags;
        flags.eod = true;
        flags.deals = true;
        std::string name = "Мой";
        CGraphSettingsTradeInfo page(name, c.mode, flags);
        std::vector<int> checked;
        bool nameEnabled = false;
        RunPage(
            page,
            [&](HWND window) {
                // Eight consecutive ids, one for each flag. With eod and deals set, exactly 1768
                // and 1774 must be checked.
                for (int id = 1768; id < 1776; ++id)
                    if (IsDlgButtonChecked(window, id) == BST_CHECKED) checked.push_back(id);
                nameEnabled = IsWindowEnabled(GetDlgItem(window, 1537));
                EXPECT_EQ(ItemText(window, 1537), "Мой");
                // Turns deals off and trade_edit on, so one box goes each way and a page that
                // writes back only set boxes would fail.
                ClickButton(window, 1774);
                ClickButton(window, 1775);
                // SetWindowText would change a disabled edit too, so the test types only where a
                // user could.
                if (nameEnabled) SetWindowText(GetDlgItem(window, 1537), "Новый");
            },
            c.ok);
        EXPECT_EQ(checked, (std::vector<int>{1768, 1774})) << c.mode;
        EXPECT_EQ(nameEnabled, c.mode != 0) << c.mode;
        EXPECT_TRUE(flags.eod);
        // After OK deals is false and trade_edit true; after Cancel both are as given. That is why
        // one is compared with !c.ok and the other with c.ok.
        EXPECT_EQ(flags.deals, !c.ok) << c.mode;
        EXPECT_EQ(flags.trade_edit, c.ok) << c.mode;
        EXPECT_FALSE(flags.wad || flags.order || flags.tp || flags.sl || flags.alert);
        // The cancelled case with mode 1 also expects the new name, since the edit writes it
        // straight through.
        EXPECT_EQ(name, c.mode != 0 ? "Новый" : "Мой") << "the name goes to the sheet as it is typed";
    }
}

// Keeps the look that the page edits apart from a copy of its working look, so a test can tell
// what the preview showed from what OK wrote back.
class LookPageTest : public ::testing::Test {
protected:
    void Run(const std::function<void(HWND)>& act, bool ok = true, int mode = 1, bool hide = false) {
        CGraphSettingsWindow page(name, mode, look, hide);
        RunPage(
            page,
            [&](HWND window) {
                ASSERT_NE(page.GetPreview(), nullptr);
                act(window);
                // Copied before the sheet's button is pressed, so it holds the edited state even
                // in a run that ends with Cancel.
                preview = page.GetWorkingLook();
            },
            ok);
    }
    static CColorSelectControl* Button(HWND page, int id) {
        // One window can have several objects attached to it, so the chain is searched for the one
        // that is a colour button.
        for (platform::ui::WindowImpl* impl : platform::ui::FindWindow(GetDlgItem(page, id))->chain)
            if (auto* button = dynamic_cast<CColorSelectControl*>(impl)) return button;
        // ADD_FAILURE does not leave the function, so a dummy control is returned and the caller
        // can still use the pointer while the failure is reported.
        ADD_FAILURE() << "no colour button " << id;
        static CColorSelectControl none;
        return &none;
    }

    std::string name = "Т1";
    QvGraph::SGraphSettings look;
    QvGraph::SGraphSettings preview;
};

TEST_F(LookPageTest, AGradientEqualToTheBackgroundOpensOffAndUncheckingAChosenOneDropsIt) {
    // There is no separate switch for the gradient: equal colours mean that it is off, and the box
    // is derived from that.
    look.bgcolor = look.gradientcolor = kBlue;
    bool gradientOn = true, gradientShown = true;
    Run([&](HWND page) {
        gradientOn = IsDlgButtonChecked(page, 1817) == BST_CHECKED;
        gradientShown = Shown(page, 1439);
        ClickButton(page, 1817);
        EXPECT_TRUE(Shown(page, 1439));
        Button(page, 1439)->SetColor(kRed);
        // Setting the colour in code does not tell the page anything, so the click notification is
        // sent by hand, as after a choice in the button.
        SendMessage(page, WM_COMMAND, MAKEWPARAM(1439, BN_CLICKED), 0);
    });
    EXPECT_FALSE(gradientOn);
    EXPECT_FALSE(gradientShown);
    EXPECT_EQ(look.gradientcolor, kRed) << "checked and chosen";
    EXPECT_EQ(preview.gradientcolor, kRed) << "the preview follows at once";

    // Continues from the look the first run wrote: background blue, gradient red. The colours
    // differ now, so the box opens checked, and unchecking it sets the gradient back to the blue
    // background.
    Run([&](HWND page) {
        EXPECT_EQ(IsDlgButtonChecked(page, 1817), BST_CHECKED);
        ClickButton(page, 1817);
        EXPECT_FALSE(Shown(page, 1439));
    });
    EXPECT_EQ(look.gradientcolor, kBlue);
}

TEST_F(LookPageTest, GridStyleFiveIsTheLastEmptyItemAndNoRadioWritesMinusOne) {
    look.hgridstyle = 5;
    // Styles 0 to 4 are listed backwards, so the index is 4 minus the style: style 2 is at index
    // 2, and index 0 gives style 4. Style 5 keeps index 5.
    look.vgridstyle = 2;
    look.lastval = 1;
    int hIndex = -1, vIndex = -1;
    Run([&](HWND page) {
        hIndex = static_cast<int>(SendDlgItemMessage(page, 1442, CB_GETCURSEL, 0, 0));
        vIndex = static_cast<int>(SendDlgItemMessage(page, 1445, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(IsDlgButtonChecked(page, 1427), BST_CHECKED);
        // Neither this nor CB_SETCURSEL below sends a notification, so the page has to read the
        // controls themselves when OK commits.
        CheckDlgButton(page, 1427, BST_UNCHECKED);
        SendDlgItemMessage(page, 1445, CB_SETCURSEL, 0, 0);
    });
    EXPECT_EQ(hIndex, 5);
    EXPECT_EQ(vIndex, 2) << "the items read 4, 3, 2, 1, 0, 5 from the top";
    // The horizontal combo was not touched, so its style must survive the trip through the index
    // unchanged.
    EXPECT_EQ(look.hgridstyle, 5);
    EXPECT_EQ(look.vgridstyle, 4);
    EXPECT_EQ(look.lastval, -1);
}

TEST_F(LookPageTest, MixedLegendsCycleOnAChartAndNeverShowMixedInATemplate) {
    // The third state is open only to mode 0 with an initial value of 2. With 1 the box has two
    // states, and mode 1 shows the 2 as plainly checked.
    struct {
        int mode, legendshow;
        std::vector<UINT> states;  // at the start, then after each of three clicks
    } cases[] = {
        {0, 2, {BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE}},
        {0, 1, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}},
        {1, 2, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}},
    };
    for (const auto& c : cases) {
        look.legendshow = c.legendshow;
        std::vector<UINT> states;
        Run(
            [&](HWND page) {
                states.push_back(IsDlgButtonChecked(page, 1878));
                for (int i = 0; i < 3; ++i) {
                    ClickButton(page, 1878);
                    states.push_back(IsDlgButtonChecked(page, 1878));
                }
            },
            true, c.mode);
        EXPECT_EQ(states, c.states) << c.mode << " " << c.legendshow;
        // Only the last state counts: indeterminate is written as 2, checked as 1, unchecked as 0.
        // The first case comes full circle to 2, the other two end at 0.
        EXPECT_EQ(look.legendshow, c.states.back() == BST_INDETERMINATE ? 2 : c.states.back() == BST_CHECKED);
    }
}

TEST_F(LookPageTest, CancelLeavesTheLookAndTheHiddenTemplateRowStaysHidden) {
    look.bgcolor = kGreen;
    bool nameShown = true;
    Run(
        [&](HWND page) {
            // Either of the two controls being visible would count as shown, so both must be
            // hidden.
            nameShown = Shown(page, 1537) || Shown(page, 1538);
            Button(page, 1437)->SetColor(kRed);
            SendMessage(page, WM_COMMAND, MAKEWPARAM(1437, BN_CLICKED), 0);
        },
        false, 0, true);
    EXPECT_FALSE(nameShown);
    // The working look took the red at once, which proves the edit arrived; the green below is
    // then the work of Cancel and not of a lost click.
    EXPECT_EQ(preview.bgcolor, kRed);
    EXPECT_EQ(look.bgcolor, kGreen);
}

// ---- the series page ----

// Captions as a server's tables give them: price, quote, volume and open-interest fields.
const FieldCaptions kCaptions = {{"I_ASK", "Предложение"}, {"I_BID", "Спрос"},
                                 {"I_LAST", "Цена"},       {"I_VALUE", "Оборот"},
                                 {"I_VOLLOT", "Объем"},    {"I_VOLOPEN", "Открытый интерес"}};

// Key and field name are the same here, which tells these entries from one the page adds itself,
// whose field name is the caption.
SGraphFieldEntry Entry(const char* key, int style, int axis = 2) {
    SGraphFieldEntry entry;
    entry.key = key;
    entry.fieldname = key;
    entry.graphtype = style;
    entry.axistype = axis;
    return entry;
}

// Works the series page through its grid: column 0 is the caption, 1 the colours, 2 the style and
// 3 the axis. In the entries style 2 is a line, 3 bars and 4 candles.
class SeriesPageTest : public ::testing::Test {
protected:
    SeriesPageTest() {
        fields.intervalType = 1;
        fields.intervalPeriod = 5;
        fields.histdays = 3;
        // Chosen for the change from ticks to minutes: a price field as a line, open interest in
        // candles and a volume line, each of which is treated differently.
        fields.entries = {Entry("I_BID", 2), Entry("I_VOLOPEN", 4), Entry("I_VOLLOT", 2)};
        fields.defaultEntry = Entry("defaultfields", 4, 1);
        fields.defaultEntry.color1 = kBlue;
    }
    void Run(const std::function<void(HWND, CGraphSettingsGraph&)>& act, bool ok = true) {
        // The look is handed over as a function, so the page can ask for the current one instead
        // of holding a copy.
        CGraphSettingsGraph page(
            name, 1, fields, [this] { return &look; }, kCaptions);
        RunPage(
            page, [&](HWND window) { act(window, page); }, ok);
    }
    static std::string Cell(CGraphSettingsGraph& page, int row, int column) {
        char text[128] = {};
        // A cell that does not exist gives an empty string, so a comparison fails with a message
        // instead of a crash.
        if (IProperty* item = page.GetGrid().GetProperty(row, column))
            item->GetDisplayValue(text, sizeof text);
        return text;
    }
    static std::vector<std::string> Rows(CGraphSettingsGraph& page) {
        std::vector<std::string> rows;
        for (int r = 0; r < page.GetGrid().GetItemCount(); ++r) rows.push_back(Cell(page, r, 0));
        return rows;
    }
    // Which rows exist depends on the interval and the all-fields box, so rows are found by
    // caption. Gives -1 when the caption is missing.
    static int RowOf(CGraphSettingsGraph& page, const std::string& caption) {
        const std::vector<std::string> rows = Rows(page);
        const auto it = std::find(rows.begin(), rows.end(), caption);
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }
    // A cell changed as its editor changes it: the list by index, the colour cell by its colours.
    static void ChangeList(CGraphSettingsGraph& page, int row, int column, int index) {
        CPropertyGridCtrl& grid = page.GetGrid();
        grid.SelectItem(row, column);
        VARIANT value{};
        value.vt = VT_I4;
        value.lVal = index;
        // The message carries a pointer to the new value and the cell it belongs to. SendMessage
        // returns only after it is handled, so a VARIANT on the stack lives long enough.
        SendMessage(grid.m_hWnd, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&value),
                    reinterpret_cast<LPARAM>(grid.GetProperty(row, column)));
    }
    static void ChangeColors(CGraphSettingsGraph& page, int row, const SSeriesColors& colors) {
        CPropertyGridCtrl& grid = page.GetGrid();
        auto* cell = dynamic_cast<CPropertyGraphColorItem*>(grid.GetProperty(row, 1));
        ASSERT_NE(cell, nullptr);
        // The VARIANT holds the first colour only, so the full set, width included, must be in the
        // cell before the message goes out.
        cell->SetColors(colors);
        grid.SelectItem(row, 1);
        VARIANT value{};
        value.vt = VT_UI4;
        value.ulVal = colors.color1;
        SendMessage(grid.m_hWnd, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&value),
                    reinterpret_cast<LPARAM>(cell));
    }
    static void ChooseInterval(HWND window, int index) {
        SendDlgItemMessage(window, 1045, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // CB_SETCURSEL does not notify the parent, so the change is announced separately.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(1045, CBN_SELCHANGE), 0);
    }

    std::string name = "Т1";
    SGraphFieldSettings fields;
    QvGraph::SGraphSettings look;
};

TEST_F(SeriesPageTest, ListsTheIntervalsFieldsInNameOrderThenTheOtherFieldsWithTheirStyleLists) {
    // Row order follows the field keys, I_ASK to I_VOLOPEN, and not the captions. Ticks bring the
    // volume field, minutes open interest, and the turnover field appears only with all fields;
    // the row for the other fields closes each list.
    struct {
        int interval;  // the combo's item: 0 ticks, 1 minutes, 2 days
        bool allFields;
        std::vector<std::string> rows;
        std::vector<std::string> lastStyles;  // the styles "Цена" offers
    } cases[] = {
        {0, false, {"Предложение", "Спрос", "Цена", "Объем", "Остальные поля"}, {"Линия", "Точки"}},
        {1,
         false,
         {"Предложение", "Спрос", "Цена", "Открытый интерес", "Остальные поля"},
         {"Свечи", "Бары", "Линия"}},
        {2,
         true,
         {"Предложение", "Спрос", "Цена", "Оборот", "Объем", "Открытый интерес", "Остальные поля"},
         {"Свечи", "Бары", "Линия"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows, lastStyles, volumeStyles, interestStyles;
        bool periodShown = false;
        // Each run ends with OK and so leaves its interval in the fields for the next one;
        // choosing the interval first makes every case independent of that.
        Run([&](HWND window, CGraphSettingsGraph& page) {
            ChooseInterval(window, c.interval);
            if (c.allFields) ClickButton(window, 1434);
            rows = Rows(page);
            periodShown = Shown(window, 1052);
            const auto styles = [&](const char* caption) {
                const int row = RowOf(page, caption);
                auto* list =
                    row < 0 ? nullptr : dynamic_cast<CPropertyListItem*>(page.GetGrid().GetProperty(row, 2));
                // An absent row gives an empty list, which the checks below take as nothing to
                // compare: volume has no row for minutes, open interest none for ticks.
                return list ? list->GetList() : std::vector<std::string>{};
            };
            lastStyles = styles("Цена");
            volumeStyles = styles("Объем");
            interestStyles = styles("Открытый интерес");
        });
        EXPECT_EQ(rows, c.rows) << c.interval;
        EXPECT_EQ(lastStyles, c.lastStyles) << c.interval;
        EXPECT_EQ(periodShown, c.interval == 1) << c.interval;
        if (!volumeStyles.empty()) {
            EXPECT_EQ(volumeStyles, (std::vector<std::string>{"Столбцы", "Линия", "Точки"}));
        }
        if (!interestStyles.empty()) {
            EXPECT_EQ(interestStyles, (std::vector<std::string>{"Линия", "Точки"}));
        }
    }
}

TEST_F(SeriesPageTest, ThePeriodComboSelectsTheExactPeriodAndAnOtherKindOpensOnTicksUnchanged) {
    struct {
        int type, period;
        int selected;  // -1: typed into the edit field
        // Period 2 is not in the list, and a search by prefix would land on "20". It has to show
        // as typed text with no selection.
        const char* text;
        int shownInterval;
    } cases[] = {{2, 1, 0, "1", 1},   {2, 2, -1, "2", 1},  {2, 5, 1, "5", 1},
                 {2, 20, 4, "20", 1}, {4, 20, 4, "20", 0}, {3, 1, 0, "1", 2}};
    for (const auto& c : cases) {
        fields.intervalType = c.type;
        fields.intervalPeriod = c.period;
        // CB_GETCURSEL itself answers -1 when nothing is selected, and one case expects that, so
        // -2 marks a value that was never read.
        int selected = -2, interval = -1;
        std::string text;
        Run([&](HWND window, CGraphSettingsGraph&) {
            selected = static_cast<int>(SendDlgItemMessage(window, 1052, CB_GETCURSEL, 0, 0));
            text = ItemText(window, 1052);
            interval = static_cast<int>(SendDlgItemMessage(window, 1045, CB_GETCURSEL, 0, 0));
        });
        EXPECT_EQ(selected, c.selected) << c.period;
        EXPECT_EQ(text, c.text) << c.period;
        EXPECT_EQ(interval, c.shownInterval) << c.type;
        // Type 4 is displayed as ticks, index 0, but merely opening the page and pressing OK must
        // not turn it into type 1.
        EXPECT_EQ(fields.intervalType, c.type) << "OK keeps a kind the page has no item for";
        EXPECT_EQ(fields.intervalPeriod, c.period);
    }
}

TEST_F(SeriesPageTest, SwitchingTicksToMinutesRestylesTheEntriesAndTheDepthAndPeriodAreWritten) {
    Run([&](HWND window, CGraphSettingsGraph& page) {
        EXPECT_FALSE(Shown(window, 1052)) << "ticks have no period";
        ChooseInterval(window, 1);
        EXPECT_TRUE(Shown(window, 1052));
        // The working settings change with the combo, before OK: index 1 is interval type 2.
        EXPECT_EQ(page.GetWorkingSettings().intervalType, 2);
        SetDlgItemText(window, 1052, "15");
        // Text set from code needs its change notification too, here for the period and below for
        // the depth.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(1052, CBN_EDITCHANGE), 0);
        SetDlgItemText(window, 1060, "12");
        SendMessage(window, WM_COMMAND, MAKEWPARAM(1060, EN_CHANGE), 0);
    });
    ASSERT_EQ(fields.entries.size(), 3u);
    // The page moves a style only where needed. Price fields go from line to candles, the usual
    // look for minutes, while candles are not on open interest's list and fall back to a line; the
    // volume line fits already.
    EXPECT_EQ(fields.entries[0].graphtype, 4) << "a bid line becomes candles";
    EXPECT_EQ(fields.entries[1].graphtype, 2) << "open interest in candles becomes a line";
    EXPECT_EQ(fields.entries[2].graphtype, 2) << "a volume line stays";
    EXPECT_EQ(fields.defaultEntry.graphtype, 4);
    EXPECT_EQ(fields.intervalType, 2);
    EXPECT_EQ(fields.intervalPeriod, 15);
    EXPECT_EQ(fields.histdays, 12);
}

TEST_F(SeriesPageTest, AFieldWithoutAnEntryShowsTheDefaultLookAndItsFirstChangeGivesItOne) {
    SSeriesColors shownColors;
    Run([&](HWND window, CGraphSettingsGraph& page) {
        // Bars are offered for minutes and not for ticks, so the interval must change before the
        // style can be picked.
        ChooseInterval(window, 1);
        const int row = RowOf(page, "Цена");
        ASSERT_GE(row, 0);
        auto* cell = dynamic_cast<CPropertyGraphColorItem*>(page.GetGrid().GetProperty(row, 1));
        ASSERT_NE(cell, nullptr);
        shownColors = cell->GetColors();
        EXPECT_EQ(Cell(page, row, 3), "Левая") << "the default entry's axis";
        // Index 1 in the list of candles, bars and line, which becomes style 3. The cell pointer
        // is used again afterwards, so this change must not rebuild the rows.
        ChangeList(page, row, 2, 1);  // "Бары"
        // Starts from the cell's own colours, so only the first colour and the width differ from
        // the default look.
        SSeriesColors wide = cell->GetColors();
        wide.color1 = kRed;
        wide.width = 20;
        ChangeColors(page, row, wide);
        // The colour cell must take over the style picked in column 2, although the colours set
        // last say nothing of it.
        EXPECT_EQ(cell->GetGraphType(), 3);
    });
    EXPECT_EQ(shownColors.color1, kBlue);
    // Two changes to the same row give one new entry, appended after the three given ones.
    ASSERT_EQ(fields.entries.size(), 4u);
    const SGraphFieldEntry& added = fields.entries.back();
    EXPECT_EQ(added.key, "I_LAST");
    EXPECT_EQ(added.fieldname, "Цена");
    EXPECT_EQ(added.graphtype, 3);
    // The axis was never touched, so it comes from the default entry, where Entry("defaultfields",
    // 4, 1) set it.
    EXPECT_EQ(added.axistype, 1);
    EXPECT_EQ(added.color1, kRed);
    EXPECT_EQ(added.linewidth, 1) << "a width of 20 is no width";
    EXPECT_TRUE(fields.HasEntry("I_LAST"));
}

TEST_F(SeriesPageTest, CancelAndANeverShownPageLeaveTheFieldSettingsAsTheyWere) {
    Run(
        [&](HWND window, CGraphSettingsGraph& page) {
            ChooseInterval(window, 2);
            // Changes the axis list of the first row, so Cancel has an edited cell to drop as well
            // as the interval.
            ChangeList(page, 0, 3, 0);
        },
        false);
    EXPECT_EQ(fields.intervalType, 1);
    EXPECT_EQ(fields.entries.size(), 3u);
    EXPECT_EQ(fields.entries[0].graphtype, 2);

    std::string sheetName = name;
    CGraphSettingsWindow first(sheetName, 1, look);
    // No look function is passed, as this page is never brought up in the sheet.
    CGraphSettingsGraph second(sheetName, 1, fields, nullptr, kCaptions);
    platform::ui::PropertySheet sheet("Шаблон");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    QTimer::singleShot(0, [&] { sheet.PressButton(PSBTN_OK); });
    // Changed after the page was built. If the page committed settings it had taken at
    // construction, OK would put the old 1 back.
    fields.intervalType = 4;
    sheet.DoModal(nullptr);
    EXPECT_EQ(fields.intervalType, 4) << "a page never shown commits nothing";
}

TEST_F(SeriesPageTest, ThePreviewDrawsTwentyFourPointsAPeriodMinuteInTheSelectedRowsLook) {
    look.bgcolor = kGreen;
    // Expected points are 24 times the period: 24 * 5 = 120 and 24 * 60 = 1440.
    struct {
        const char* period;
        int points;
    } cases[] = {{"5", 120}, {"60", 1440}};
    for (const auto& c : cases) {
        int points = 0;
        COLORREF background = 0;
        std::string title;
        Run([&](HWND window, CGraphSettingsGraph& page) {
            ChooseInterval(window, 1);
            // Starting at -1 searches the whole list, and the exact form keeps "5" from matching a
            // longer period that begins with 5.
            const int index =
                static_cast<int>(SendDlgItemMessage(window, 1052, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(c.period)));
            SendDlgItemMessage(window, 1052, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessage(window, WM_COMMAND, MAKEWPARAM(1052, CBN_SELCHANGE), 0);
            // The preview draws the selected row, so this selection is what puts the bid caption
            // into the title checked below.
            page.GetGrid().SelectItem(RowOf(page, "Спрос"), 0);
            points = page.GetPreviewPointCount();
            background = page.GetPreview()->GetSettings().bgcolor;
            const auto& zones = page.GetPreview()->GetZones();
            // Without a zone or a drawing the title stays empty, and the comparison reports it
            // instead of reading past an empty container.
            if (!zones.empty() && !zones.front()->GetGraphDraws().empty())
                title = zones.front()->GetGraphDraws().begin()->second->GetDisplayName();
        });
        EXPECT_EQ(points, c.points) << c.period;
        EXPECT_EQ(background, kGreen) << "the look page's look";
        EXPECT_EQ(title, "Образец, Спрос");
    }
}

// Checks the link between the pages that MakeGraphTemplatePages sets up, where the tests above
// pass a look function of their own.
TEST(GraphTemplateSheet, TheSeriesPagesPreviewFollowsTheLookPageOfItsSheet) {
    CGraphTemplateData data(nullptr);
    data.GetGraphSettings().bgcolor = kGreen;
    CGraphSettingsSheet sheet(kTemplateSheetEdit, data, nullptr, "Шаблон", true,
                              MakeGraphTemplatePages(data, nullptr));
    COLORREF before = 0, after = 0;
    QTimer::singleShot(0, [&] {
        auto* lookPage = sheet.FindPage<CGraphSettingsWindow>();
        auto* seriesPage = sheet.FindPage<CGraphSettingsGraph>();
        ASSERT_TRUE(lookPage && seriesPage);
        sheet.SetActivePage(1);
        // Green comes from the template data, so this shows that the series page uses the sheet's
        // look before anything has been edited.
        before = seriesPage->GetPreview()->GetSettings().bgcolor;
        // GetActivePageWindow answers for the current page only, so the look page must be in front
        // before its colour button can be reached.
        sheet.SetActivePage(0);
        const HWND window = sheet.GetActivePageWindow();
        for (platform::ui::WindowImpl* impl : platform::ui::FindWindow(GetDlgItem(window, 1437))->chain)
            if (auto* button = dynamic_cast<CColorSelectControl*>(impl)) button->SetColor(kRed);
        SendMessage(window, WM_COMMAND, MAKEWPARAM(1437, BN_CLICKED), 0);
        // The red has not been committed by OK, so the preview can only get it from the look
        // page's working state when the series page comes up again.
        sheet.SetActivePage(1);
        after = seriesPage->GetPreview()->GetSettings().bgcolor;
        sheet.PressButton(PSBTN_CANCEL);
    });
    sheet.DoModal(nullptr);
    EXPECT_EQ(before, kGreen);
    EXPECT_EQ(after, kRed);
}

TEST(GraphTemplateSheet, TheNameTypedOnOnePageShowsOnEachPageAsItComesUp) {
    CGraphTemplateData data(nullptr);
    CGraphSettingsSheet sheet(kTemplateSheetNew, data, nullptr, "Шаблон", false,
                              MakeGraphTemplatePages(data, nullptr));
    const int nameId = 1537;
    std::vector<std::string> shown;
    QTimer::singleShot(0, [&] {
        const platform::ui::PropertyPage* pages[] = {sheet.FindPage<CGraphSettingsWindow>(),
                                                     sheet.FindPage<CGraphSettingsGraph>(),
                                                     sheet.FindPage<CGraphSettingsTradeInfo>()};
        ASSERT_TRUE(pages[0] && pages[1] && pages[2]);
        const char* typed[] = {"Первый", "Второй", "Третий"};
        // Visits pages 0, 1, 2 and then 0 again, each time reading the name before typing the next
        // one. The fourth visit shows that the name also gets back to a page that was already
        // created.
        for (int i = 0; i < 4; ++i) {
            sheet.SetActivePage(i % 3);
            const HWND window = sheet.GetActivePageWindow();
            // Ties the page number to its class: look, series, trade information.
            ASSERT_EQ(window, pages[i % 3]->m_hWnd) << i;
            shown.push_back(ItemText(window, nameId));
            // There are three names for four visits, so the last one only reads.
            if (i < 3) SetWindowText(GetDlgItem(window, nameId), typed[i]);
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
    sheet.DoModal(nullptr);
    // Each visit sees what the one before it typed; the first sees the name a new template starts
    // with.
    EXPECT_EQ(shown, (std::vector<std::string>{"Новый шаблон", "Первый", "Второй", "Третий"}));
}

}  // namespace
