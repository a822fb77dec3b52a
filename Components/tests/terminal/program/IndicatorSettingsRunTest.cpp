// The indicator settings sheet in the running program: a chart template's indicator page opens it on
// the chosen indicator with "Параметры...", and what it accepts is stored with the template.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/chartwindow/GraphTemplate.h"
#include "terminal/charts/ui/GraphSettingsIndicators.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/charts/DialogResource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/templates/TemplateStore.h"

namespace indicator_settings_run {

using namespace program_test;

// Drives a chain of nested modal windows, from the template manager through the new template's
// sheet to the indicator's settings sheet, and then loads the stored template to see what arrived.
// Each window is handled in a callback inside the one that opened it, so the OK clicks run from
// the innermost sheet outwards. The callbacks leave their findings in locals of the test, which
// are checked once the windows are done. The two helpers read a window's text, up to 127
// characters, and find an indicator in a two-level tree.
std::string CaptionOf(HWND window) {
    char text[128] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// Looks only at the children of the top-level groups, in tree order, and returns the first match,
// or null when no group holds the name.
HTREEITEM FindFunction(HWND tree, const std::string& name) {
    for (HTREEITEM group = TreeRelative(tree, nullptr, TVGN_ROOT); group;
         group = TreeRelative(tree, group, TVGN_NEXT))
        for (HTREEITEM item = TreeRelative(tree, group, TVGN_CHILD); item;
             item = TreeRelative(tree, item, TVGN_NEXT))
            if (FunctionOfItem(tree, item) == name) return item;
    return nullptr;
}

TEST(IndicatorSettingsRun, TheTemplatesIndicatorPageSetsAnIndicatorsParametersInTheSettingsSheet) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        const std::string name = "Скользящая";
        std::string shownPeriod;
        // Both start false, so a step that is never reached fails the checks after the windows
        // close.
        bool added = false, set = false;
        // The manager's "Создать", the template's indicator page, "Параметры..." on the added SMA.
        ASSERT_TRUE(OnTemplateManager(program, chart, [&](HWND manager) {
            EXPECT_TRUE(OnModalOfButton(program, manager, IDC_TM_NEW, "Новый шаблон", [&](HWND sheet) {
                // A chart template's sheet opens on its look page; its series and indicators follow.
                EXPECT_TRUE(ClickSheetTab(sheet, 2));
                const HWND page = SheetPage(sheet);
                Retype(GetDlgItem(page, IDC_GSI_NAME), name.c_str());
                const HWND available = GetDlgItem(page, IDC_GSI_AVAILABLE);
                EXPECT_TRUE(ClickTreeItem(available, FindFunction(available, "SMA")));
                ClickButton(page, IDC_GSI_ADD);
                const HWND used = GetDlgItem(page, IDC_GSI_USED);
                // The used tree keeps the added indicator below a root node, so the first child of
                // the first root is clicked, which selects it for the parameters button.
                added = ClickTreeItem(used,
                                      TreeRelative(used, TreeRelative(used, nullptr, TVGN_ROOT), TVGN_CHILD));
                set = OnModalOfButton(
                    program, page, IDC_GSI_PARAMETERS, kMathModelSheetCaption, [&](HWND settings) {
                        const HWND field =
                            GetDlgItem(SheetPage(settings), CMathModelSettingsParameters2::kFirstEdit);
                        // The period is read before Retype replaces it, so 30 is the value offered
                        // and 12 the one entered.
                        shownPeriod = CaptionOf(field);
                        Retype(field, "12");
                        ClickButton(settings, IDOK);
                    });
                ClickButton(sheet, IDOK);
            }));
            ClickButton(manager, IDOK);
        }));
        ASSERT_TRUE(added);
        EXPECT_TRUE(set) << "the indicator's settings sheet";
        EXPECT_EQ(shownPeriod, "30");
        // A fresh object filled by name from the store, so the checks see what was saved and not
        // what the sheet held.
        CGraphTemplateData stored;
        ASSERT_TRUE(stored.LoadTemplate(kTemplateGraph, name));
        ASSERT_EQ(stored.GetIndicators().size(), 1u);
        // The sizes are asserted before the elements are indexed.
        ASSERT_EQ(stored.GetIndicators()[0].parameters.size(), 1u);
        EXPECT_EQ(stored.GetIndicators()[0].parameters[0].GetDouble(), 12.0);
    });
}

}  // namespace indicator_settings_run
