/*
 * Builds the set of callbacks through which an option graph window reaches the program: error
 * reports and the event log, templates, desktops, the editing dialogs and the hot keys. Callbacks
 * that need the controller hold a reference to its slot and look it up at each call, so the slot
 * must outlive the windows using them. While the slot is empty, reports and posts are dropped and
 * questions get a neutral answer.
 */
#include "terminal/program/ProgramOptionGraph.h"

#include <map>
#include <string>
#include <vector>

#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/settings/TemplateInfo.h"
#include "terminal/chartwindow/ui/GraphModelSettingsWindow.h"
#include "terminal/chartwindow/ui/GraphTextDlg.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/options/ui/OptionGraphSettingsSheet.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace program {
namespace {

// The line dialog in its plain form: colour and width, no fill and no levels.
constexpr int kPlainLine = 15;

}  // namespace

COptionGraphWindow::SServices MakeOptionGraphServices(const CControllerSlot& controller, HWND mainFrame,
                                                      IHotKeysManager* hotKeys) {
    COptionGraphWindow::SServices graph;
    graph.showError = [&controller](const std::string& where, const std::string& what) {
        if (CQvAdminController* admin = controller.Get()) admin->ShowError(where, what, 0, 0, true, true);
    };
    // The owner is found when the message is shown, so the box belongs to the window active at
    // that time.
    graph.refuse = [mainFrame](const std::string& text) {
        ::MessageBox(ActiveWindowOr(mainFrame), text.c_str(), "", MB_OK | MB_ICONERROR);
    };
    graph.logEvent = [&controller](const std::string& text) {
        if (CQvAdminController* admin = controller.Get()) admin->AddEvent(0, text, "");
    };
    // Names come straight from the template store, so the list does not depend on the controller.
    graph.templateNames = [] {
        std::vector<std::string> names;
        GetTemplateNames(names, COptionGraphWindow::kViewKind);
        return names;
    };
    // An empty name means no default template; a missing controller, settings or template record
    // all lead to it.
    graph.defaultTemplate = [&controller]() -> std::string {
        CQvAdminController* admin = controller.Get();
        CTemplateInfo* info = admin && admin->GetSettings()
                                  ? admin->GetSettings()->FindTemplateInfo(COptionGraphWindow::kViewKind)
                                  : nullptr;
        return info ? info->GetDefaultTemplateName(0) : std::string();
    };
    graph.moveToDesk = [&controller](WPARAM frame, LPARAM desk) {
        if (CQvAdminController* admin = controller.Get())
            admin->PostToMainWindow(kViewMoveToDeskMessage, frame, desk);
    };
    // With no controller the map is left untouched and the result is -1.
    graph.desktops = [&controller](std::map<int, std::string>& desks) {
        CQvAdminController* admin = controller.Get();
        return admin ? admin->GetWorkspaceWindows(desks) : -1;
    };
    graph.postToMain = [&controller](UINT command) {
        if (CQvAdminController* admin = controller.Get()) admin->PostToMainWindow(WM_COMMAND, command, 0);
    };
    // The dialog works on its own values, copied back only on OK: a width changed from 1 to 3 and
    // then cancelled stays 1.
    graph.editLine = [mainFrame](COLORREF& colour, int& width) {
        CGraphModelSettingsWindow dialog(colour, width, kPlainLine, 0, 0, 0);
        if (dialog.DoModal(ActiveWindowOr(mainFrame)) != IDOK) return false;
        colour = dialog.m_lineColor;
        width = dialog.m_lineWidth;
        return true;
    };
    graph.editText = [mainFrame](std::string& text) {
        CGraphModelSettingsWindowText dialog(text);
        if (dialog.DoModal(ActiveWindowOr(mainFrame)) != IDOK) return false;
        text = dialog.GetText();
        return true;
    };
    // Edits the look alone: with null positions and a null data source, the sheet gets none of the
    // position choice that the modulator's menu gives it.
    graph.editLook = [mainFrame](COptionGraphTemplateData& look) {
        return EditOptionGraphSettings(kTemplateSheetOwn, "Настройки опционного графика", nullptr, nullptr,
                                       look, nullptr, ActiveWindowOr(mainFrame));
    };
    graph.manageTemplates = [mainFrame, &controller] {
        CQvAdminController* admin = controller.Get();
        std::string name;
        // The name is cleared when the manager reports no choice, so an empty result tells the
        // window to keep its present template.
        if (!RunTemplateManager(COptionGraphWindow::kViewKind, ActiveWindowOr(mainFrame),
                                admin ? admin->GetMainWindow() : mainFrame, name))
            name.clear();
        return name;
    };
    graph.saveTemplate = [mainFrame](COptionGraphTemplateData& copy) {
        std::string name;
        if (!RunTemplateSaver(COptionGraphWindow::kViewKind, copy, 0, ActiveWindowOr(mainFrame), name))
            name.clear();
        return name;
    };
    // Borrowed, not owned: the manager must live as long as the windows that use it.
    graph.hotKeys = hotKeys;
    return graph;
}

}  // namespace program
