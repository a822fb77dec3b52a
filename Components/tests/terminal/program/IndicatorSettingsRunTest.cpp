// The indicator settings sheet in the running program: a chart template's indicator page opens it on
// the chosen indicator with "Параметры...", and what it accepts is stored with the template.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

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
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/charts/DialogResource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/templates/TemplateStore.h"

namespace indicator_settings_run {

using namespace program_test;

HWND ShownModal() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? platform::ui::WindowFromWidget(modal) : nullptr;
}

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

std::string CaptionOf(HWND window) {
    char text[128] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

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
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // An empty chart as "Графики…" opens it, but not asking for its first series.
        program.GetFrame()->OpenChartWindow(0, nullptr, {}, false);
        CGraphWindow* chart = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return (chart = FindView<CGraphWindow>(program)) && chart->m_hWnd; }, 10s));
        const std::string name = "Скользящая";
        std::string settingsCaption, shownPeriod;
        bool added = false;
        // The manager's "Создать", the template's indicator page, "Параметры..." on the added SMA.
        QTimer::singleShot(200, [&] {
            const HWND manager = ShownModal();
            if (!manager) return;
            QTimer::singleShot(200, [&] {
                const HWND sheet = ShownModal();
                if (!sheet) return;
                // A chart template's sheet opens on its look page; its series and indicators follow.
                SendMessage(sheet, PSM_SETCURSEL, 2, 0);
                const HWND page = CurrentPage(sheet);
                SetDlgItemText(page, IDC_GSI_NAME, name.c_str());
                SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_GSI_NAME, EN_CHANGE), 0);
                const HWND available = GetDlgItem(page, IDC_GSI_AVAILABLE);
                SendMessage(available, TVM_SELECTITEM, TVGN_CARET,
                            reinterpret_cast<LPARAM>(FindFunction(available, "SMA")));
                SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_GSI_ADD, BN_CLICKED), 0);
                const HWND used = GetDlgItem(page, IDC_GSI_USED);
                const HTREEITEM item = TreeRelative(used, TreeRelative(used, nullptr, TVGN_ROOT), TVGN_CHILD);
                added = item != nullptr;
                SendMessage(used, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
                QTimer::singleShot(200, [&] {
                    const HWND settings = ShownModal();
                    if (!settings) return;
                    settingsCaption = CaptionOf(settings);
                    const HWND parameters = CurrentPage(settings);
                    shownPeriod =
                        CaptionOf(GetDlgItem(parameters, CMathModelSettingsParameters2::kFirstEdit));
                    SetDlgItemText(parameters, CMathModelSettingsParameters2::kFirstEdit, "12");
                    SendMessage(settings, PSM_PRESSBUTTON, PSBTN_OK, 0);
                });
                SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_GSI_PARAMETERS, BN_CLICKED), 0);
                SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            });
            SendMessage(manager, WM_COMMAND, MAKEWPARAM(IDC_TM_NEW, BN_CLICKED), 0);
            program_test::ClickButton(manager, IDOK);
        });
        SendMessage(chart->m_hWnd, WM_COMMAND, 43201, 0);
        ASSERT_TRUE(added);
        EXPECT_EQ(settingsCaption, kMathModelSheetCaption);
        EXPECT_EQ(shownPeriod, "30");
        CGraphTemplateData stored;
        ASSERT_TRUE(stored.LoadTemplate(kTemplateGraph, name));
        ASSERT_EQ(stored.GetIndicators().size(), 1u);
        ASSERT_EQ(stored.GetIndicators()[0].parameters.size(), 1u);
        EXPECT_EQ(stored.GetIndicators()[0].parameters[0].GetDouble(), 12.0);
    });
}

}  // namespace indicator_settings_run
