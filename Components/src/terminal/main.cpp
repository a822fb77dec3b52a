// The terminal program. Start-up values and the user's folders come first, in every started process;
// then the program entry runs the application controller with its server controllers and the main
// frame.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/kernel/Module.h"
#include "platform/kernel/Process.h"
#include "platform/text/Text.h"
#include "platform/ui/Window.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/ui/WindowProgramEntry.h"
#include "terminal/app/ui/WindowSystem.h"
#include "terminal/foundation/System.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerTableViewServer.h"
#include "terminal/server/valuation/ServerValuation.h"

namespace {

// The main frame as the application controller sees it. Offscreen nobody can see or close the
// window: the program then reports what it is and what it runs on and closes again.
class CProgramFrame : public app::IMainFrame {
public:
    CProgramFrame(std::vector<app::IServerController*> servers, CSettings* settings,
                  CServerControllerParts& parts) {
        mainframe::SFrameServices services;
        services.servers = std::move(servers);
        // One view server a controller, made when its first view opens.
        services.tableViewServer = [this, &parts](int index) -> ITableViewServer* {
            CServerControllerBinding* binding = parts.GetBinding(index);
            if (!binding) return nullptr;
            std::unique_ptr<CServerTableViewServer>& server = m_viewServers[index];
            if (!server) server = std::make_unique<CServerTableViewServer>(binding->GetController());
            return server.get();
        };
        services.recalcCommonLimitsWithOrders = [&parts](int index) {
            if (CServerControllerBinding* binding = parts.GetBinding(index))
                binding->GetController().GetValuation().RecalcCommonLimitsWithOrders();
        };
        services.marketTableName = [&parts](int index, const std::string& market, int kind) {
            CServerControllerBinding* binding = parts.GetBinding(index);
            return binding ? binding->GetController().GetMarketTableName(market, kind) : std::string();
        };
        services.ownClientId = [&parts](int index) {
            CServerControllerBinding* binding = parts.GetBinding(index);
            return binding ? static_cast<int>(binding->GetController().GetCurrentClientId()) : -1;
        };
        if (settings) {
            services.autoConnect = [settings] {
                return !settings->m_servers.empty() && settings->m_servers[0].Connection.AutoConnection != 0;
            };
            services.connectionSettingsCount = [settings] { return settings->m_servers.size(); };
            services.serverSettings = [settings](int index) -> const SServerSettings* {
                return index >= 0 && static_cast<size_t>(index) < settings->m_servers.size()
                           ? &settings->m_servers[static_cast<size_t>(index)]
                           : nullptr;
            };
        }
        services.takeConnectWithoutLoginDialog = [](int index) {
            CQvAdminController* admin = GetAdminController();
            return admin && admin->TakeConnectWithoutLoginDialog(index);
        };
        services.isQvConnectorActive = [&parts] {
            app::IConnectorServices* connectors = parts.GetConnectorServices();
            return connectors && connectors->IsQvConnectorActive();
        };
        // The controllers always exist; a trading system is active when its controller was started.
        services.currentServerIndex = [] {
            CQvAdminController* admin = GetAdminController();
            if (!admin) return 0;
            for (size_t i = 0; i < admin->GetServerControllerCount(); ++i)
                if (app::IServerController* server = admin->GetServerController(static_cast<int>(i));
                    server && server->IsStarted())
                    return admin->GetCurrentServerController() ? admin->GetCurrentServerIndex() : -1;
            return -1;
        };
        services.catalogTables = [&parts](int index, int type) {
            std::vector<std::string> names;
            if (CServerControllerBinding* binding = parts.GetBinding(index)) {
                std::vector<QvMeta::CCatalogObject*> tables;
                binding->GetController().GetCatalog().GetObjectsOfKind(QvMeta::kTable, type, nullptr, tables,
                                                                       true);
                for (const QvMeta::CCatalogObject* table : tables) names.push_back(table->GetName());
            }
            return names;
        };
        services.requestServerTime = [&parts](int index) {
            if (CServerControllerBinding* binding = parts.GetBinding(index))
                binding->GetController().RequestServerTime();
        };
        services.singleWindowMode = [] {
            CQvAdminController* admin = GetAdminController();
            return admin && admin->IsSingleWindowMode();
        };
        services.openManual = [](int topic, bool show) {
            if (CQvAdminController* admin = GetAdminController()) admin->OpenManual(topic, show);
        };
        services.closeRowEditors = [] {
            if (CQvAdminController* admin = GetAdminController()) admin->CloseRowEditors();
        };
        services.lastMessageText = [] {
            CQvAdminController* admin = GetAdminController();
            return admin ? admin->GetLastMessageText() : std::string();
        };
        m_frame = std::make_unique<mainframe::CMainFrame>(std::move(services));
    }

    HWND Create(DWORD, DWORD) override {
        const HWND window = m_frame->Create(RECT{100, 100, 1124, 868});
        if (!window) return nullptr;
        const std::string line = "Tessamar " + Win32::GetFileVersionString(nullptr) + " on " +
                                 Win32::GetOSName() + " " + Win32::GetOSVersionNumber();
        std::printf("%s\n", platform::text::Cp1251ToUtf8(line).c_str());
        std::fflush(stdout);
        const char* platformName = std::getenv("QT_QPA_PLATFORM");
        if (platformName && std::string(platformName) == "offscreen") ::PostMessage(window, WM_CLOSE, 0, 0);
        return window;
    }
    int GetShowCommand() const override { return 10; }
    void OnWindowDestroyed() override {}
    void ReleaseUpdater() override { m_frame->ReleaseUpdater(); }
    HWND OpenChart(const app::TableViewOptions&, Win32::CConfigNode*, bool, bool) override { return nullptr; }
    HWND OpenOrderBookEx(const app::TableViewOptions&) override { return nullptr; }
    HWND OpenDataRequestChart(const app::TableViewOptions&, Win32::CConfigNode*, int) override {
        return nullptr;
    }
    // The controller's options name the server, table, market and instrument; the rest keep the
    // view's defaults.
    HWND OpenTableView(const app::TableViewOptions& options, Win32::CConfigNode* node,
                       bool visible) override {
        TableViewOptions view;
        view.serverIndex = options.serverIndex;
        view.table = options.table;
        view.market = options.market;
        view.instrument = options.instrument;
        return m_frame->OpenTableView(view, visible, node);
    }
    void RefreshMarketsView() override {}
    void SelectMarket(const std::string&) override {}
    void OnCurrentClientChanged() override {}
    void AddChildWindow(IChildWindowConfiguration* window) override { m_frame->AddChildWindow(window); }
    void RemoveChildWindow(IChildWindowConfiguration* window) override { m_frame->RemoveChildWindow(window); }
    int GetWorkspaceWindows(std::map<int, std::string>&) override { return 0; }
    int GetActiveWorkspace() override { return 0; }
    void OnMenuSelect(WPARAM, LPARAM) override {}

private:
    // Declared first so that the frame and its views go before the servers they use.
    std::map<int, std::unique_ptr<CServerTableViewServer>> m_viewServers;
    std::unique_ptr<mainframe::CMainFrame> m_frame;
};

class CProgramParts : public CServerControllerParts {
public:
    std::unique_ptr<app::IServerController> CreateServerController(int index) override {
        auto server = CServerControllerParts::CreateServerController(index);
        m_servers.push_back(server.get());
        return server;
    }
    // The settings are loaded by now and read again at every connect.
    std::unique_ptr<app::IMainFrame> CreateMainFrame() override {
        CSettings* settings = m_host.GetSettings();
        if (settings) UseDemoServer(*settings);
        return std::make_unique<CProgramFrame>(m_servers, settings, *this);
    }

private:
    std::vector<app::IServerController*> m_servers;  // owned by the application controller
};

class CTessamarEntry : public app::ui::CWindowProgramEntry {
public:
    using CWindowProgramEntry::CWindowProgramEntry;

protected:
    std::unique_ptr<app::IProgramController> CreateController() override {
        m_windows = std::make_unique<app::ui::CWindowLayerSystem>(GetApplication());
        return std::make_unique<CQvAdminController>(m_parts, *m_windows);
    }

private:
    CProgramParts m_parts;
    std::unique_ptr<app::ui::CWindowLayerSystem> m_windows;
};

}  // namespace

int main(int argc, char** argv) {
    // Started where there is no display at all (a server, a build machine), the program runs with its
    // windows offscreen instead of failing in the window layer.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetUpProgramFolders();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += platform::QuoteCommandLineArgument(platform::text::Utf8ToCp1251(argv[i]));
    }
    CTessamarEntry entry(argc, argv);
    return entry.WinMain(::GetModuleHandle(nullptr), nullptr, commandLine.c_str(), 0);
}
