/*
 * Feeds the main frame's menus from the program's live state and owns the hot-key manager that the
 * frame, the order dialog and the order book use together. The constructor builds the manager;
 * AddTo then fills the frame's service table and hands the same pointer to both order windows; the
 * destructor takes that pointer back. Controller and server binding are looked up at each call
 * rather than kept, so the callbacks give a fallback answer while either is absent.
 */
#include "terminal/program/ProgramMenus.h"

#include <string>
#include <string_view>

#include "platform/kernel/Resource.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ControllerParts.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/ui/WindowSystem.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/mainframe/ui/HotKeysDlg.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/res/mainframe/MenuResource.h"
#include "terminal/server/ServerBinding.h"

namespace program {

CProgramMenus::CProgramMenus(std::vector<app::IServerController*> servers, CSettings* settings,
                             CServerControllerParts& parts, const CControllerSlot& controller)
    : m_servers(std::move(servers)), m_settings(settings), m_parts(parts), m_controller(controller) {
    // The texts of the commands come from the main menu, read afresh each time.
    app::ui::SetMenuResourceLoader(
        [](UINT id) { return ::LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id))); });
    mainframe::CHotKeys::SReports reports;
    // The slot is read when an error occurs, not now; with no controller at that moment the report
    // is dropped.
    reports.eventLogError = [this](const std::string& text) {
        if (CQvAdminController* admin = m_controller.Get())
            admin->GetEventLog().AddEvent(kEventError, text, "");
    };
    reports.showError = [this](const std::string& caption, const std::string& text) {
        if (CQvAdminController* admin = m_controller.Get())
            admin->ShowError(caption, text, 0, 0, false, true);
    };
    m_hotKeys = std::make_unique<mainframe::CHotKeysManager>(
        [this](bool menu, UINT id) {
            // One callback serves two kinds of text: with menu set the id names a menu command,
            // otherwise a string resource. Without a controller the text is empty.
            CQvAdminController* admin = m_controller.Get();
            if (!admin) return std::string();
            return menu ? admin->GetMenuItemText(id) : admin->LoadString(id);
        },
        std::move(reports), [this] { return IsReduced(); }, GetHotKeysFilePath());
}

// The order windows hold plain pointers to the manager. They are cleared in the body because
// m_hotKeys is destroyed only after it, so neither window is left with a dangling pointer.
CProgramMenus::~CProgramMenus() {
    CTabEdit_Order2::SetHotKeysManager(nullptr);
    COrderBookViewEx::SetHotKeysManager(nullptr);
    app::ui::SetMenuResourceLoader(nullptr);
}

bool CProgramMenus::IsReduced() const {
    std::string value;
    app::IServerController* first = m_servers.empty() ? nullptr : m_servers[0];
    // Reduced needs both conditions: the first server's parameter is exactly "1" and no Qv
    // connector is active. A missing server, a missing parameter or "0" gives false here; with
    // "1", absent connector services count as no active connector and the result is true.
    if (!first || !first->GetServerParameter("QV_TESSAMAR", value) || value != "1") return false;
    app::IConnectorServices* connectors = m_parts.GetConnectorServices();
    return !(connectors && connectors->IsQvConnectorActive());
}

void CProgramMenus::AddTo(mainframe::SFrameServices& services) {
    CSettings* settings = m_settings;
    // Copies the settings pointer instead of capturing this. Names are matched exactly, case
    // included, and an unknown one reads as switched off.
    services.menus.setting = [settings](const char* name) {
        if (!settings) return false;
        const std::string key = name;
        if (key == "AdminView") return settings->m_general.AdminView != 0;
        if (key == "DisableTradeMenu") return settings->m_general.DisableTradeMenu != 0;
        if (key == "EnableOperatingStrategyMenu") return settings->m_general.EnableOperatingStrategyMenu != 0;
        return false;
    };
    // Copied into the callbacks below together with this, so they follow the user's change of
    // current server. With no controller yet, server 0 is asked.
    const auto current = [this] {
        CQvAdminController* admin = m_controller.Get();
        return m_parts.GetBinding(admin ? admin->GetCurrentServerIndex() : 0);
    };
    services.menus.ownBrokerStatus = [current] {
        CServerControllerBinding* binding = current();
        return binding ? binding->GetCurrentClient().brokerStatus : -2;
    };
    // A market the model does not hold has the kind of an unknown one.
    services.menus.marketKind = [current](const std::string& market) {
        CServerControllerBinding* binding = current();
        return binding ? static_cast<int>(binding->GetModel().GetMarket(market).kind) : 1;
    };
    // The family "equity" also takes in negotiated and repo markets. A null or unknown family
    // matches no market.
    services.menus.marketIs = [](const std::string& market, const char* family) {
        const std::string_view kind = family ? family : "";
        if (kind == "equity")
            return QvModel::CModel::IsEquityMarket(market) || QvModel::CModel::IsNegotiatedMarket(market) ||
                   QvModel::CModel::IsRepoMarket(market);
        return kind == "derivatives" && QvModel::CModel::IsDerivativesMarket(market);
    };
    services.menus.serverVersion = [current] {
        CServerControllerBinding* binding = current();
        return binding ? binding->GetController().GetServerVersion() : 0;
    };
    services.menus.outsideConnectors = [] { return ConnectorsManager::HasConnectors(); };
    services.menus.optionDesk = [this] {
        CServerControllerBinding* first = m_parts.GetBinding(0);
        // A desk can exist before it is ready, so both are checked.
        const CCalculationOption* desk = first ? first->GetController().GetCalculationOption() : nullptr;
        return desk && desk->IsReady();
    };
    services.menus.showError = [this](const std::string& caption, const std::string& text) {
        if (CQvAdminController* admin = m_controller.Get())
            admin->ShowError(caption, text, 0, 0, false, true);
    };
    // Lends the manager to the frame; ownership stays with m_hotKeys.
    services.menus.hotKeys = m_hotKeys.get();
    CTabEdit_Order2::SetHotKeysManager(m_hotKeys.get());
    COrderBookViewEx::SetHotKeysManager(m_hotKeys.get());
}

void CProgramMenus::OpenHotKeySettings(HWND owner) {
    mainframe::CTabEditHotKey dialog(*m_hotKeys);
    dialog.DoModal(owner);
}

}  // namespace program
