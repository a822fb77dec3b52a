/*
 * Runs the graph model settings dialog on live controls and checks its layout, its level mask and
 * the ranges it keeps. Each test builds a window from the caller's values and hands RunDialog a
 * callback, which reads or changes the controls and closes the dialog with OK or Cancel. What the
 * controls show has to be read inside the callback, while the members of the window object are
 * checked after RunDialog returns. OK brings edited values into those members, Cancel leaves them
 * alone.
 */
#include "terminal/chartwindow/ui/GraphModelSettingsWindow.h"

#include <gtest/gtest.h>

#include "ChartDialogSupport.h"
#include "platform/ui/property/PropertyGrid.h"
#include "terminal/controls/ui/PropertyCheckButton.h"
#include "terminal/res/charts/DialogResource.h"

using namespace chartdlg_test;

namespace {

// One type for each layout: 2 shows neither optional group, 6 shows the level list, 11 shows the
// fill group.
constexpr int kLine = 2, kFibonacci = 6, kFilled = 11;

TEST(GraphModelSettingsWindow, ClosesUpTheGroupsItsTypeDoesNotUse) {
    struct SShape {
        bool fill, levels;
        int height, okTop;
    };
    auto shape = [](int type) {
        // The measurements leave the callback in s, because the controls can be asked only while
        // the dialog is up.
        SShape s{};
        CGraphModelSettingsWindow window(RGB(1, 2, 3), 2, type, RGB(4, 5, 6), 50, 0);
        RunDialog(window, [&](HWND dialog) {
            s = {Visible(dialog, IDC_GMS_FILL_COLOR), Visible(dialog, IDC_GMS_LEVELS), Height(dialog),
                 Top(dialog, IDOK)};
            // The buttons end the window, under the line rows.
            RECT client{}, ok{};
            GetClientRect(dialog, &client);
            GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
            // GetWindowRect answers in screen coordinates, so only the difference of bottom and
            // top is used, added to the button's top within the dialog.
            const int okBottom = Top(dialog, IDOK) + (ok.bottom - ok.top);
            EXPECT_LE(okBottom, client.bottom);
            // The lower bound catches a dialog that hid a group but kept its old height, with
            // empty space under the buttons.
            EXPECT_GE(okBottom, client.bottom - 20);
            EXPECT_GT(Top(dialog, IDOK), Top(dialog, IDC_GMS_WIDTH));
            EXPECT_FALSE(Visible(dialog, IDC_GMS_STYLE));
            EXPECT_FALSE(Visible(dialog, IDC_GMS_STYLE_LABEL));
            Click(dialog, IDCANCEL);
        });
        return s;
    };
    const SShape line = shape(kLine), filled = shape(kFilled), fib = shape(kFibonacci);
    EXPECT_FALSE(line.fill);
    EXPECT_FALSE(line.levels);
    EXPECT_TRUE(filled.fill);
    EXPECT_FALSE(filled.levels);
    EXPECT_FALSE(fib.fill);
    EXPECT_TRUE(fib.levels);
    // Hidden groups give their space back: the fill group's height, the level list's.
    EXPECT_GT(filled.okTop, line.okTop);
    // The button must move by as much as the dialog shrinks: if the fill group takes 40 pixels,
    // both differences are 40.
    EXPECT_EQ(filled.height - line.height, filled.okTop - line.okTop);
    EXPECT_GT(fib.okTop, filled.okTop);
    EXPECT_EQ(fib.height - line.height, fib.okTop - line.okTop);
    // The remaining types fall on one side or the other of the fill group, and a failure prints
    // its type.
    for (int type : {1, 12, 13, 14}) EXPECT_TRUE(shape(type).fill) << type;
    for (int type : {3, 15}) EXPECT_FALSE(shape(type).fill) << type;
}

TEST(GraphModelSettingsWindow, ChecksTheFibonacciLevelsOfTheMask) {
    // The bits of the default mask 1935, as python3 -c "print([i for i in range(14) if 1935>>i&1])" lists
    // them.
    const std::vector<int> set = {0, 1, 2, 3, 7, 8, 9, 10};
    CGraphModelSettingsWindow window(0, 1, kFibonacci, 0, 0, 1935);
    const INT_PTR result = RunDialog(window, [&](HWND dialog) {
        CPropertyGridCtrl* grid = &window.GetLevelList();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetItemCount(), 14);
        // Row i stands for bit i. 1935 is 1+2+4+8+128+256+512+1024, so rows 4 to 6 and 11 to 13
        // must come up unchecked.
        for (int i = 0; i < 14; ++i) {
            auto* check = dynamic_cast<CPropertyCheckButtonItem*>(grid->GetProperty(i, 0));
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->IsChecked(), std::find(set.begin(), set.end(), i) != set.end()) << i;
        }
        char label[32] = {};
        grid->GetProperty(5, 1)->GetDisplayValue(label, sizeof label);
        EXPECT_STREQ(label, "0%");
        // Row 0 off, row 5 on, through the cells as a click does.
        grid->GetProperty(0, 0)->Activate(PACTION_CLICK, 0);
        grid->GetProperty(5, 0)->Activate(PACTION_CLICK, 0);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Bit 0 is worth 1 and bit 5 is worth 32, so the two clicks turn 1935 into 1966 and leave the
    // other bits alone.
    EXPECT_EQ(window.m_fibLevels, 1935 - 1 + 32);
}

TEST(GraphModelSettingsWindow, LabelsTheLevelsInPercent) {
    const std::vector<std::string> expected = {"-100%", "-61.8%", "-50%",   "-38.2%", "-23.6%",
                                               "0%",    "23.6%",  "38.2%",  "50%",    "61.8%",
                                               "100%",  "161.8%", "261.8%", "423.6%"};
    EXPECT_EQ(FibLevelLabels(), expected);
}

TEST(GraphModelSettingsWindow, UncheckingEveryLevelGivesAnEmptyMask) {
    // 0x20 is bit 5 alone, so a single click on row 5 clears the last level.
    CGraphModelSettingsWindow window(0, 1, kFibonacci, 0, 0, 0x20);
    RunDialog(window, [&](HWND dialog) {
        window.GetLevelList().GetProperty(5, 0)->Activate(PACTION_CLICK, 0);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(window.m_fibLevels, 0);
}

TEST(GraphModelSettingsWindow, BringsWidthsAndTransparencyIntoRange) {
    struct SWidth {
        int given;
        const char* shown;
    } widths[] = {{0, "1"}, {1, "1"}, {15, "15"}, {20, "1"}, {25, "1"}};
    // A width outside the range falls back to 1, not to the nearest bound: 20 and 25 both show
    // "1", while 15 stays.
    for (const SWidth& w : widths) {
        CGraphModelSettingsWindow window(0, w.given, kFilled, 0, 30, 0);
        std::string shown;
        RunDialog(window, [&](HWND dialog) {
            shown = ItemText(dialog, IDC_GMS_WIDTH);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(shown, w.shown) << w.given;
        EXPECT_EQ(window.m_lineWidth, std::atoi(w.shown));
    }
    struct STransparency {
        const char* typed;
        const char* kept;
        int result;
    } transparencies[] = {{"010", "10", 10}, {"150", "100", 100}, {"-5", "0", 0}, {"75", "75", 75}};
    for (const STransparency& t : transparencies) {
        CGraphModelSettingsWindow window(0, 1, kFilled, 0, 30, 0);
        std::string kept;
        RunDialog(window, [&](HWND dialog) {
            SetDlgItemText(dialog, IDC_GMS_TRANSPARENCY, t.typed);
            // The text is read back before OK, so the edit field must correct itself as it
            // changes: "150" already reads "100" here.
            kept = ItemText(dialog, IDC_GMS_TRANSPARENCY);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(kept, t.kept) << t.typed;
        EXPECT_EQ(window.m_transparency, t.result) << t.typed;
    }
}

TEST(GraphModelSettingsWindow, CancelKeepsWhatTheCallerGave) {
    CGraphModelSettingsWindow window(RGB(1, 2, 3), 4, kFibonacci, RGB(4, 5, 6), 30, 1935);
    const INT_PTR result = RunDialog(window, [&](HWND dialog) {
        // Both edits differ from the given values, width 9 against 4 and mask 1934 against 1935,
        // so a write on Cancel would be seen.
        SetDlgItemText(dialog, IDC_GMS_WIDTH, "9");
        window.GetLevelList().GetProperty(0, 0)->Activate(PACTION_CLICK, 0);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(window.m_lineWidth, 4);
    EXPECT_EQ(window.m_fibLevels, 1935);
    EXPECT_EQ(window.m_lineColor, RGB(1, 2, 3));
}

}  // namespace
