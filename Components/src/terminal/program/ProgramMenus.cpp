#include "terminal/program/ProgramMenus.h"

#include <string>

#include "platform/kernel/Resource.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ControllerParts.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/ui/WindowSystem.h"
#include "terminal/mainframe/ui/HotKeysDlg.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/res/mainframe/MenuResource.h"
#include "terminal/server/ServerBinding.h"

namespace program {

CProgramMenus::CProgramMenus(std::vector<app::IServerController*> servers, CSettings* settings,
                             CServerControllerParts& parts)
    : m_servers(std::move(servers)),
      m_settings(settings),
      m_parts(parts) {
    // The texts of the commands come from the main menu, read afresh each time.
    app::ui::SetMenuResourceLoader(
        [](UINT id) { return ::LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id))); });
    mainframe::CHotKeys::SReports reports;
    reports.eventLogError = [](const std::string& text) {
        if (CQvAdminController* admin = GetAdminController())
            admin->GetEventLog().AddEvent(kEventError, text, "");
    };
    reports.showError = [](const std::string& caption, const std::string& text) {
        if (CQvAdminController* admin = GetAdminController())
            admin->ShowError(caption, text, 0, 0, false, true);
    };
    m_hotKeys = std::make_unique<mainframe::CHotKeysManager>(
        [](bool menu, UINT id) {
            CQvAdminController* admin = GetAdminController();
            if (!admin) return std::string();
            return menu ? admin->GetMenuItemText(id) : admin->LoadString(id);
        },
        std::move(reports), [this] { return IsReduced(); }, GetHotKeysFilePath());
}

CProgramMenus::~CProgramMenus() { app::ui::SetMenuResourceLoader(nullptr); }

bool CProgramMenus::IsReduced() const {
    std::string value;
    app::IServerController* first = m_servers.empty() ? nullptr : m_servers[0];
    if (!first || !first->GetServerParameter("QV_TESSAMAR", value) || value != "1") return false;
    app::IConnectorServices* connectors = m_parts.GetConnectorServices();
    return !(connectors && connectors->IsQvConnectorActive());
}

void CProgramMenus::AddTo(mainframe::SFrameServices& services) {
    CSettings* settings = m_settings;
    services.menus.setting = [settings](const char* name) {
        if (!settings) return false;
        const std::string key = name;
        if (key == "AdminView") return settings->m_general.AdminView != 0;
        if (key == "DisableTradeMenu") return settings->m_general.DisableTradeMenu != 0;
        if (key == "EnableOperatingStrategyMenu") return settings->m_general.EnableOperatingStrategyMenu != 0;
        return false;
    };
    services.menus.ownBrokerStatus = [this] {
        CQvAdminController* admin = GetAdminController();
        CServerControllerBinding* binding = m_parts.GetBinding(admin ? admin->GetCurrentServerIndex() : 0);
        return binding ? binding->GetCurrentClient().brokerStatus : -2;
    };
    services.menus.showError = [](const std::string& caption, const std::string& text) {
        if (CQvAdminController* admin = GetAdminController())
            admin->ShowError(caption, text, 0, 0, false, true);
    };
    services.menus.hotKeys = m_hotKeys.get();
}

void CProgramMenus::OpenHotKeySettings(HWND owner) {
    mainframe::CTabEditHotKey dialog(*m_hotKeys);
    dialog.DoModal(owner);
}

}  // namespace program
