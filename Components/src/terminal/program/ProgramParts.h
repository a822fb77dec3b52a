#pragma once
// The parts the program hands its application controller: the server controllers (with their models,
// services and host, server/ServerBinding.h), the stores Init loads and Exit saves, and the main frame
// with the services it takes of the program.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/settings/ServerSettings.h"
#include "terminal/clients/MarketScanners.h"
#include "terminal/clients/ScannerServices.h"
#include "terminal/mainframe/settings/ui/SettingsTradePage.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/options/GoLibraryClient.h"
#include "terminal/options/ModelatorPoints.h"
#include "terminal/program/ControllerSlot.h"
#include "terminal/program/Program.h"
#include "terminal/program/ProgramAutoTrading.h"
#include "terminal/program/ProgramClients.h"
#include "terminal/backoffice/ui/TransactionForms.h"
#include "terminal/program/ProgramConnectors.h"
#include "terminal/program/ProgramDatabase.h"
#include "terminal/program/ProgramExport.h"
#include "terminal/program/ProgramExtProto.h"
#include "terminal/program/ProgramMarketMaker.h"
#include "terminal/program/ProgramMenus.h"
#include "terminal/program/ProgramNews.h"
#include "terminal/program/ProgramTalking.h"
#include "terminal/program/ProgramTechAnalysis.h"
#include "terminal/program/ProgramTickerTrust.h"
#include "terminal/program/ProgramPacks.h"
#include "terminal/program/ProgramPanes.h"
#include "terminal/program/ProgramRoutes.h"
#include "terminal/server/ServerBinding.h"

class CServerTableViewServer;
struct SFileLogServices;

class CStrategyBoxes;
class IStrategyEditor;

namespace program {

class CServerTimeConsumer;

// The main frame as the application controller sees it.
class CProgramFrame : public app::IMainFrame {
public:
    CProgramFrame(std::vector<app::IServerController*> servers, CSettings* settings,
                  CServerControllerParts& parts, const CControllerSlot& controller,
                  const SProgramPeers& peers, bool closeWhenOffscreen, clients::CMarketScanners& scanners,
                  clients::IScannerValues& scannerValues, COrderPacksModel& orderPacks);
    ~CProgramFrame() override;

    mainframe::CMainFrame& GetFrame() { return *m_frame; }
    CServerTableViewServer* GetTableViewServer(int index);

    HWND Create(DWORD, DWORD) override;
    int GetShowCommand() const override { return 10; }
    void OnWindowDestroyed() override {
        m_clients->DetachPane();
        m_panes->DetachPanes();
    }
    CProgramClients& GetClients() { return *m_clients; }
    CProgramPanes& GetPanes() { return *m_panes; }
    CProgramNews& GetNews() { return *m_news; }
    CProgramTalking& GetTalking() { return *m_talking; }
    CProgramPacks& GetPacks() { return *m_packs; }
    CProgramExport& GetExport() { return *m_export; }
    CProgramDatabase& GetDatabase() { return *m_database; }
    CProgramMarketMaker& GetMarketMaker() { return *m_marketMaker; }
    void ReleaseUpdater() override { m_frame->ReleaseUpdater(); }
    HWND OpenChart(const app::TableViewOptions& options, Win32::CConfigNode*, bool, bool) override;
    HWND OpenOrderBookEx(const app::TableViewOptions& options) override;
    HWND OpenDataRequestChart(const app::TableViewOptions& options, Win32::CConfigNode*, int) override;
    HWND OpenTableView(const app::TableViewOptions& options, Win32::CConfigNode* node, bool visible) override;
    void RefreshMarketsView() override;
    void SelectMarket(const std::string& code) override;
    void OnCurrentClientChanged() override;
    void AddChildWindow(IChildWindowConfiguration* window) override { m_frame->AddChildWindow(window); }
    void RemoveChildWindow(IChildWindowConfiguration* window) override { m_frame->RemoveChildWindow(window); }
    int GetWorkspaceWindows(std::map<int, std::string>& windows) override;
    int GetActiveWorkspace() override { return m_frame->GetDesks().GetCurrent(); }
    void OnMenuSelect(WPARAM wParam, LPARAM lParam) override;
    void ShowStatusText(const std::string& text) override;
    // How the settings sheet writes the settings file; null: CSettings::Save.
    void SetSettingsSave(std::function<void(CSettings&)> save) { m_saveSettings = std::move(save); }

private:
    class CFormulaServices;
    void OpenFormulaMaster();
    // The openers the desktop restore calls for the windows of other parts.
    void RegisterWindowRestorers();
    // "Настройки": the settings sheet over the main window; after OK the file is written once more
    // and the frame takes the new settings.
    void OpenSettings();
    // "Выбрать рынки": the markets choice of the first server, over the active window.
    void OpenMarketsChoice();
    // "Регулировать трафик...": the incoming traffic of the first server, over the active window.
    void OpenTrafficControl();
    // "Тикеры" of a table view: the information block of the view's table, over the active window.
    void OpenTickers(const std::string& table);
    // "Экспорт КВП в Excel..." (dialog 601) over the current server's book export.
    void OpenBookExportSettings();
    // The password change of the current server, over the active window.
    void OpenChangePassword();
    STradePageServices MakeTradePageServices(CSettings& settings);

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    const SProgramPeers& m_peers;
    bool m_closeWhenOffscreen;
    std::unique_ptr<CFormulaServices> m_formulaServices;
    std::function<void(CSettings&)> m_saveSettings;
    // The 2-D option graphs' margin curve over the program's margin library; it outlives the frame's
    // windows.
    std::unique_ptr<CGoMarginCurveClient> m_marginCurve;
    // The linked windows of the run; the child frames leave it before it goes.
    struct SLinking {
        mainframe::CThreadLinkTimers timers;
        CLinkedWindowsManager manager{timers};
        SLinking() { mainframe::SetLinkedWindowsManager(&manager); }
        ~SLinking() { mainframe::SetLinkedWindowsManager(nullptr); }
    } m_linking;
    // Declared first so that the frame and its views go before the servers they use.
    std::map<int, std::unique_ptr<CServerTableViewServer>> m_viewServers;
    // The views' exporters report to the view servers and the link server reads them.
    std::unique_ptr<CProgramExport> m_export;
    // The database export's dialogs and the order import; the frame's desktop and timers call them.
    std::unique_ptr<CProgramDatabase> m_database;
    // The data requests and the operations archive; the frame's timer 11 and commands call it.
    std::unique_ptr<CProgramExtProto> m_extProto;
    // "Экспорт в программу тех. анализа…".
    std::unique_ptr<CProgramTechAnalysis> m_techAnalysis;
    // The ticker tape and the trust manager.
    std::unique_ptr<CProgramTickerTrust> m_tickerTrust;
    // The menus' services and the hot keys, which the frame uses to the end.
    std::unique_ptr<CProgramMenus> m_menus;
    // The robots go after the frame, whose closing child frames stop them and pool them.
    std::unique_ptr<CProgramMarketMaker> m_marketMaker;
    std::unique_ptr<mainframe::CMainFrame> m_frame;
    std::unique_ptr<CProgramClients> m_clients;
    std::unique_ptr<CProgramPacks> m_packs;
    std::unique_ptr<CProgramPanes> m_panes;
    std::unique_ptr<CProgramNews> m_news;
    std::unique_ptr<CProgramTalking> m_talking;
    // The first server's time table, for the frame's exchange clocks; goes before the frame.
    std::unique_ptr<CServerTimeConsumer> m_serverTime;
};

// The first server's connection record as the user's file holds it, while the demo server stands in
// for it in memory: the file never gets the demo address. The own-server connector, when the user
// gave it no address, gets the demo server too, under a login of its own (the first login followed by
// "_qv"), so that its second connection can be opened and cut apart from the first.
class CDemoServer {
public:
    // The address and login of the peers, else of the environment; true when the record took them.
    // `connector`, when given, is the own-server connector's record.
    bool Apply(CSettings& settings, const SProgramPeers& peers,
               ConnectorsSettings::ConnectorSettings_QV* connector = nullptr);
    // Runs `save` with the user's own records in place of the demo ones (unless the user has changed
    // a record since), then puts the demo ones back.
    void WithUserRecord(CSettings& settings, const std::function<void()>& save);
    // Writes the settings so, the demo server's address never reaching the user's file.
    void Save(CSettings& settings);
    // The demo record's password changed (the server took a new one): the record is still the demo
    // one, and stays out of the user's file.
    void TakePassword(const CSettings& settings);

private:
    struct SConnector {
        std::string host, port, login;
        friend bool operator==(const SConnector&, const SConnector&) = default;
    };
    static SConnector Of(const ConnectorsSettings::ConnectorSettings_QV& record) {
        return {record.host, record.port, record.login};
    }
    static void Put(ConnectorsSettings::ConnectorSettings_QV& record, const SConnector& values);
    SConnector Saved(const SConnector& now) const;

    bool m_applied = false;
    SConnectionSettings m_user;  // as loaded
    SConnectionSettings m_demo;  // as applied
    // The first server's security, as loaded and as the demo's certificate made it.
    bool m_securityApplied = false;
    SSecuritySettings m_userSecurity;
    SSecuritySettings m_demoSecurity;
    // The connector's record and the second server's, which a connect fills from the connector's.
    ConnectorsSettings::ConnectorSettings_QV* m_connector = nullptr;
    // The connectors' switch and choice as the user's file has them, while the demo runs the
    // automatic strategies.
    bool m_strategies = false;
    bool m_userConnectorsEnabled = false;
    std::string m_userConnector;
    int m_userStrategyMenu = 0;
    SConnector m_connectorUser;
    SConnector m_connectorDemo;
    SConnectionSettings m_secondUser;
};

class CProgram::CParts : public CServerControllerParts {
public:
    CParts(CProgram& program, bool closeWhenOffscreen);
    ~CParts() override;

    std::unique_ptr<app::IServerController> CreateServerController(int index) override;
    std::vector<std::unique_ptr<app::IProgramStore>> CreateStores() override;
    // The settings are loaded by now and read again at every connect.
    std::unique_ptr<app::IMainFrame> CreateMainFrame() override;
    app::IConnectorServices* GetConnectorServices() override { return &m_connectors; }
    // The router first, then the automatic strategies that trade through it.
    void OnServerLoaded(int index) override {
        m_connectors.OnServerLoaded(index);
        m_autoTrading.OnServerLoaded(index);
    }
    void OnServerConnecting(int index) override { m_autoTrading.OnServerConnecting(index); }
    void OnServerLost(int index) override { m_autoTrading.OnServerLost(index); }
    void OnServerGone(int) override { m_autoTrading.DeleteConsumers(); }
    // The boards a security code is looked up on, as the automatic strategies list them.
    bool GetExternalSystemsMarkets(std::vector<std::string>& markets) override {
        markets = m_autoTrading.GetManager().GetBoardCodes();
        return true;
    }
    IMarginLibraryClient* GetMarginLibraryClient() override { return &m_goLibrary; }
    void SaveSettings(CSettings& settings) override;
    // The stored cursor order of the order ticket, named in the language now chosen.
    void OnLanguageSet(int language) override;

    // Null while the application controller has no main frame.
    CProgramFrame* GetFrame() const;
    CDemoServer& GetDemoServer() { return m_demo; }
    CProgramRoutes& GetRoutes() { return m_routes; }
    clients::CMarketScanners& GetScanners() { return m_scanners; }
    COrderPacksModel& GetOrderPacks() { return m_orderPacks; }
    CProgramConnectors& GetConnectors() { return m_connectors; }
    COptionModelatorPoints& GetModelatorPoints() { return m_modelatorPoints; }
    CProgramAutoTrading& GetAutoTrading() { return m_autoTrading; }

private:
    void SetPortraitServices(SFileLogServices& files);
    void RegisterModulatorMenu();
    CProgram& m_program;
    bool m_closeWhenOffscreen;
    const CControllerSlot& m_controller;
    CDemoServer m_demo;
    CProgramRoutes m_routes;
    CProgramConnectors m_connectors;
    // The routes hand it out as their strategies; it goes before them.
    CProgramAutoTrading m_autoTrading{m_routes, m_controller};
    std::vector<app::IServerController*> m_servers;  // owned by the application controller
    // The user's market scanners, read by the first server; loaded and saved as scanners.xml.
    clients::CMarketScanners m_scanners;
    clients::CServerScannerValues m_scannerValues;
    // The order packs, read once the servers have started (their catalogs are loaded by then).
    COrderPacksModel m_orderPacks;
    // The strategies' confirmation and signal boxes of every server.
    std::unique_ptr<CStrategyBoxes> m_strategyBoxes;
    // The rule-based strategies' editor that the chart windows and the main window reach.
    std::unique_ptr<IStrategyEditor> m_strategyEditor;
    // The margin library, our stand-in fo2ls_dll.so from the program's folder.
    CGoLibraryClient m_goLibrary;
    // The modelator's named positions: loaded at start, saved at exit.
    COptionModelatorPoints m_modelatorPoints;
    // The windows of the HTML transaction forms, which the application controller opens.
    backoffice::CTransactionFormDialogs m_transactionForms;
};

}  // namespace program
