#include "terminal/program/ProgramOptionGraph.h"

#include <map>
#include <string>
#include <vector>

#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/settings/TemplateInfo.h"
#include "terminal/chartwindow/ui/GraphModelSettingsWindow.h"
#include "terminal/chartwindow/ui/GraphTextDlg.h"
#include "terminal/options/ui/OptionGraphSettingsSheet.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace program {
namespace {

HWND Owner(HWND mainFrame) { return GetActiveWindow() ? GetActiveWindow() : mainFrame; }

// The line dialog in its plain form: colour and width, no fill and no levels.
constexpr int kPlainLine = 15;

}  // namespace

COptionGraphWindow::SServices MakeOptionGraphServices(HWND mainFrame, IHotKeysManager* hotKeys) {
    COptionGraphWindow::SServices graph;
    graph.showError = [](const std::string& where, const std::string& what) {
        if (CQvAdminController* admin = GetAdminController()) admin->ShowError(where, what, 0, 0, true, true);
    };
    graph.refuse = [mainFrame](const std::string& text) {
        ::MessageBox(Owner(mainFrame), text.c_str(), "", MB_OK | MB_ICONERROR);
    };
    graph.logEvent = [](const std::string& text) {
        if (CQvAdminController* admin = GetAdminController()) admin->AddEvent(0, text, "");
    };
    graph.templateNames = [] {
        std::vector<std::string> names;
        GetTemplateNames(names, COptionGraphWindow::kViewKind);
        return names;
    };
    graph.defaultTemplate = []() -> std::string {
        CQvAdminController* admin = GetAdminController();
        CTemplateInfo* info = admin && admin->GetSettings()
                                  ? admin->GetSettings()->FindTemplateInfo(COptionGraphWindow::kViewKind)
                                  : nullptr;
        return info ? info->GetDefaultTemplateName(0) : std::string();
    };
    graph.moveToDesk = [](WPARAM frame, LPARAM desk) {
        if (CQvAdminController* admin = GetAdminController())
            admin->PostToMainWindow(kViewMoveToDeskMessage, frame, desk);
    };
    graph.desktops = [](std::map<int, std::string>& desks) {
        CQvAdminController* admin = GetAdminController();
        return admin ? admin->GetWorkspaceWindows(desks) : -1;
    };
    graph.postToMain = [](UINT command) {
        if (CQvAdminController* admin = GetAdminController()) admin->PostToMainWindow(WM_COMMAND, command, 0);
    };
    graph.editLine = [mainFrame](COLORREF& colour, int& width) {
        CGraphModelSettingsWindow dialog(colour, width, kPlainLine, 0, 0, 0);
        if (dialog.DoModal(Owner(mainFrame)) != IDOK) return false;
        colour = dialog.m_lineColor;
        width = dialog.m_lineWidth;
        return true;
    };
    graph.editText = [mainFrame](std::string& text) {
        CGraphModelSettingsWindowText dialog(text);
        if (dialog.DoModal(Owner(mainFrame)) != IDOK) return false;
        text = dialog.GetText();
        return true;
    };
    graph.editLook = [mainFrame](COptionGraphTemplateData& look) {
        return EditOptionGraphSettings(kTemplateSheetOwn, "Настройки опционного графика", nullptr, nullptr,
                                       look, nullptr, Owner(mainFrame));
    };
    graph.manageTemplates = [mainFrame] {
        CQvAdminController* admin = GetAdminController();
        std::string name;
        if (!RunTemplateManager(COptionGraphWindow::kViewKind, Owner(mainFrame),
                                admin ? admin->GetMainWindow() : mainFrame, name))
            name.clear();
        return name;
    };
    graph.saveTemplate = [mainFrame](COptionGraphTemplateData& copy) {
        std::string name;
        if (!RunTemplateSaver(COptionGraphWindow::kViewKind, copy, 0, Owner(mainFrame), name)) name.clear();
        return name;
    };
    graph.hotKeys = hotKeys;
    return graph;
}

}  // namespace program
