/*
 * Checks the dialog that asks for a command's price level: what it shows, what it refuses and what
 * it returns. The first two tests run the dialog and read the level afterwards, while the last
 * calls the parsing function directly.
 */
#include "terminal/chartwindow/ui/SetCommandLevelDlg.h"

#include <gtest/gtest.h>

#include "ChartDialogSupport.h"
#include "terminal/res/charts/LevelResource.h"

using namespace chartdlg_test;

namespace {

TEST(SetCommandLevelDlg, ShowsTheLevelAndTakesOnlyANumberAboveZero) {
    CDlg_SetCommandLevel dialog(101.5, 0.5);
    CBoxRecorder boxes;
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {{"", true}, {"abc", true}, {"-1", true}, {"0", true}, {"101.5", false}};
    std::string shown;
    size_t refusals = 0;
    const INT_PTR result = RunDialog(dialog, [&](HWND window) {
        shown = ItemText(window, IDC_COMMAND_LEVEL);
        // Each refusal adds exactly one message box and leaves the dialog open for the next text.
        // The accepted text has to come last, because it closes the dialog.
        for (const auto& c : cases) {
            // The edit would not let these be typed: the text is set past its filter.
            SetWindowText(GetDlgItem(window, IDC_COMMAND_LEVEL), c.typed);
            Click(window, IDOK);
            if (c.refused) {
                EXPECT_EQ(CBoxRecorder::Boxes().size(), ++refusals) << '"' << c.typed << '"';
            }
        }
    });
    EXPECT_EQ(shown, "101.5") << "as many decimals as the step has";
    EXPECT_EQ(result, CDlg_SetCommandLevel::kResultOk);
    EXPECT_EQ(dialog.GetLevel(), 101.5);
    for (const auto& box : CBoxRecorder::Boxes())
        EXPECT_EQ(box.text, "Уровень должен быть числом больше нуля");
}

// The typed 300 is valid, so only the Cancel keeps it from replacing 250.25.
TEST(SetCommandLevelDlg, CancelKeepsTheGivenLevel) {
    CDlg_SetCommandLevel dialog(250.25, 0.01);
    const INT_PTR result = RunDialog(dialog, [&](HWND window) {
        SetWindowText(GetDlgItem(window, IDC_COMMAND_LEVEL), "300");
        Click(window, IDCANCEL);
    });
    EXPECT_EQ(result, CDlg_SetCommandLevel::kResultCancel);
    EXPECT_EQ(dialog.GetLevel(), 250.25);
}

// Spaces around the number and a decimal comma are accepted, so "101,5" reads as 101.5. Trailing
// letters, "nan" and the exponent form "1e2" are refused.
TEST(SetCommandLevelDlg, ReadsAWholeNumberAboveZero) {
    const struct {
        const char* text;
        bool read;
        double level;
    } cases[] = {{"", false, 0},     {"  ", false, 0},    {"abc", false, 0}, {"12abc", false, 0},
                 {"-1", false, 0},   {"0", false, 0},     {"nan", false, 0}, {"101.5", true, 101.5},
                 {" 7 ", true, 7.0}, {"101,5", true, 101.5}, {"1e2", false, 0}};
    for (const auto& c : cases) {
        double level = 0;
        EXPECT_EQ(CDlg_SetCommandLevel::ReadLevel(c.text, level), c.read) << '"' << c.text << '"';
        if (c.read) {
            EXPECT_EQ(level, c.level) << c.text;
        }
    }
}

}  // namespace
