// The demo server standing in for the first server's connection record in memory, never in the
// user's file.
#include "terminal/program/ProgramParts.h"

#include "terminal/app/settings/Settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/model/MarketsViewSettings.h"
#include "terminal/tableview/ui/OptCalcSettingsSheet.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/messaging/MessageLog.h"
#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"
#include "terminal/options/ui/Graph3DSettingsSheet.h"
#include "terminal/options/ui/GoLibraryPage.h"
#include "terminal/options/ui/OptModelPage.h"
#include "terminal/export/OrderBookExportManager.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/mainframe/settings/ui/SettingsTradePage.h"
#include "terminal/options/ui/OptionGraphSettingsSheet.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/auto/ui/StratSettingsSheet.h"
#include "terminal/templates/TemplateStore.h"

namespace program {

// Puts the demo connection into the first server's record and keeps both versions, the user's in
// m_user and the demo's in m_demo, so that WithUserRecord can exchange them around a save. It
// returns false, with m_applied still unset, when there is no server or UseDemoServer declines.
// The `connector` pointer is kept for later saves, so that record has to outlive this object.
bool CDemoServer::Apply(CSettings& settings, const SProgramPeers& peers,
                        ConnectorsSettings::ConnectorSettings_QV* connector) {
    if (settings.m_servers.empty()) return false;
    const SConnectionSettings user = settings.m_servers[0].Connection;
    const bool applied = peers.demoServer.empty() ? UseDemoServer(settings)
                                                  : UseDemoServer(settings, peers.demoServer, peers.demoUser);
    if (!applied) return false;
    // The password goes in before m_demo is copied below. Later saves recognise the demo's record
    // by comparing it whole with m_demo, so a password set after the copy would make the two
    // differ.
    if (!peers.demoPassword.empty()) settings.m_servers[0].Connection.Passwd = peers.demoPassword;
    m_applied = true;
    m_user = user;
    m_demo = settings.m_servers[0].Connection;
    // The demo's own certificate signs its documents and orders while the user has chosen no security
    // of his own: QvSec's defaults over the machine location's stores, which scripts/run points into
    // the build, where it made the key.
    const char* certificate = std::getenv("TESSAMAR_DEMO_CERTIFICATE");
    // A certificate given by the peers wins. The environment's one counts only when the peers name
    // no demo server; otherwise the name stays empty and the user's security settings are left
    // alone.
    const std::string demoCertificate = !peers.demoCertificate.empty()            ? peers.demoCertificate
                                        : peers.demoServer.empty() && certificate ? certificate
                                                                                  : std::string();
    SSecuritySettings& security = settings.m_servers[0].Security;
    if (!demoCertificate.empty() && security.Type == 0) {
        m_userSecurity = security;
        security.Type = 2;
        security.Base = "@System";
        security.Private = demoCertificate;
        security.Public.clear();
        m_demoSecurity = security;
        m_securityApplied = true;
    }
    // A connector that already has a host is the user's and is not touched. With a demo host on
    // port 5000 the record gets port "5000", and the login "ivan_qv" for user "ivan" or "demo_qv"
    // when the demo has no user.
    if (connector && connector->host.empty() && settings.m_servers.size() > 1 && !m_demo.hosts.empty()) {
        m_connector = connector;
        m_connectorUser = Of(*connector);
        m_secondUser = settings.m_servers[1].Connection;
        const SHostAddress& demo = m_demo.hosts.front();
        m_connectorDemo = {demo.Addr, std::to_string(demo.Port),
                           (m_demo.User.empty() ? "demo" : m_demo.User) + "_qv"};
        Put(*connector, m_connectorDemo);
    }
    const char* strategies = std::getenv("TESSAMAR_DEMO_STRATEGIES");
    // The strategies need the connector replaced above, so a connector of the user's own keeps
    // them off. The environment variable counts only without a named peer server, and only when
    // its value is exactly "1".
    if (m_connector && (peers.demoStrategies ||
                        (peers.demoServer.empty() && strategies && std::string(strategies) == "1"))) {
        m_strategies = true;
        m_userConnectorsEnabled = ConnectorsSettings::ConnectorsEnabled();
        m_userConnector = ConnectorsSettings::DefaultConnector();
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::DefaultConnector() = "QV";
        // Its menu shows for the run, so that the strategies' windows can be reached.
        m_userStrategyMenu = settings.m_general.EnableOperatingStrategyMenu;
        settings.m_general.EnableOperatingStrategyMenu = 1;
    }
    return true;
}

// Writes the three fields that the demo replaces; whatever else the record holds stays as it is.
void CDemoServer::Put(ConnectorsSettings::ConnectorSettings_QV& record, const SConnector& values) {
    record.host = values.host;
    record.port = values.port;
    record.login = values.login;
}

// The connector's fields that still hold the demo's, in the user's values; the others as they are.
CDemoServer::SConnector CDemoServer::Saved(const SConnector& now) const {
    // With "5000" as the demo's port and "7000" as the user's, a port still at "5000" is saved as
    // "7000", while one edited to "8000" in this run is saved as "8000".
    const auto pick = [](const std::string& value, const std::string& demo, const std::string& user) {
        return value == demo ? user : value;
    };
    return {pick(now.host, m_connectorDemo.host, m_connectorUser.host),
            pick(now.port, m_connectorDemo.port, m_connectorUser.port),
            pick(now.login, m_connectorDemo.login, m_connectorUser.login)};
}

// Runs `save` while the settings hold the user's values, then puts the running ones back, also
// when `save` throws. What still belongs to the demo is decided once, before the first exchange,
// because the comparisons would no longer hold after it.
void CDemoServer::WithUserRecord(CSettings& settings, const std::function<void()>& save) {
    SConnectionSettings* record = settings.m_servers.empty() ? nullptr : &settings.m_servers[0].Connection;
    // A first record edited in this run no longer equals m_demo. It then counts as the user's own
    // and is saved as it stands.
    const bool first = m_applied && record && *record == m_demo;
    const SConnector connector = m_connector ? Of(*m_connector) : SConnector{};
    // A connect writes the connector's address and login into the second server's record.
    SConnectionSettings* second =
        m_connector && settings.m_servers.size() > 1 ? &settings.m_servers[1].Connection : nullptr;
    const SConnectionSettings secondNow = second ? *second : SConnectionSettings{};
    const SHostAddress demoAddress{m_connectorDemo.host, std::atoi(m_connectorDemo.port.c_str()),
                                   std::string()};
    const bool enabledNow = ConnectorsSettings::ConnectorsEnabled();
    const std::string connectorNow = ConnectorsSettings::DefaultConnector();
    int& menu = settings.m_general.EnableOperatingStrategyMenu;
    const int menuNow = menu;
    const bool demoSecurity = m_securityApplied && record && settings.m_servers[0].Security == m_demoSecurity;
    // Called with true before the save and with false after it. Both directions work from the
    // values captured above, so the second call restores the state the run had on entry.
    const auto put = [&](bool user) {
        if (first) *record = user ? m_user : m_demo;
        if (demoSecurity) settings.m_servers[0].Security = user ? m_userSecurity : m_demoSecurity;
        if (m_strategies) {
            ConnectorsSettings::ConnectorsEnabled() = user ? m_userConnectorsEnabled : enabledNow;
            ConnectorsSettings::DefaultConnector() = user ? m_userConnector : connectorNow;
            // The user's own choice, unless it was changed in this run.
            menu = user && menuNow == 1 ? m_userStrategyMenu : menuNow;
        }
        if (m_connector) Put(*m_connector, user ? Saved(connector) : connector);
        if (!second) return;
        *second = secondNow;
        // For the way back the whole snapshot is enough. For the save, the address and the login
        // are checked separately, so that an edit of one of them is kept while the other returns
        // to the user's value.
        if (!user) return;
        if (second->hosts.size() == 1 && second->hosts[0] == demoAddress) {
            second->hosts = m_secondUser.hosts;
            second->LastHost = m_secondUser.LastHost;
        }
        if (second->User == m_connectorDemo.login) second->User = m_secondUser.User;
    };
    put(true);
    try {
        save();
    } catch (...) {
        put(false);
        throw;
    }
    put(false);
}

void CDemoServer::Save(CSettings& settings) {
    WithUserRecord(settings, [&settings] { settings.Save(); });
}

// Takes over a password changed in this run when it is the sole difference from m_demo. Without
// this the record would stop matching, and WithUserRecord would write the demo's connection into
// the user's file.
void CDemoServer::TakePassword(const CSettings& settings) {
    if (!m_applied || settings.m_servers.empty()) return;
    SConnectionSettings record = settings.m_servers[0].Connection;
    record.Passwd = m_demo.Passwd;
    if (record == m_demo) m_demo.Passwd = settings.m_servers[0].Connection.Passwd;
}

}  // namespace program
