// The program's main frame: the frame of the main window wired to every area's windows and services,
// its settings, password, markets, export, traffic and ticker dialogs, and the views it opens.
#include "terminal/program/ProgramParts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/kernel/Module.h"
#include "platform/text/Text.h"
#include "platform/ui/dialogs/Modality.h"
#include "terminal/backoffice/ui/SignatureDialogs.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/LogManager.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/model/MarketsViewSettings.h"
#include "terminal/backoffice/ui/AboutDlg.h"
#include "terminal/backoffice/ui/AllTradesHistoryDlg.h"
#include "terminal/backoffice/ui/MarketsDlg.h"
#include "terminal/backoffice/ui/TickersDlg.h"
#include "terminal/backoffice/ui/TrafficControlDlg.h"
#include "terminal/backoffice/ui/TableHistoryViewAllTrades.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/backoffice/ui/RowEditors.h"
#include "terminal/tableview/ui/OptCalcSettingsSheet.h"
#include "terminal/orders/ui/TabEditDelOrders.h"
#include "terminal/dynamicorders/ui/TabEditDynamicOrder.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/orders/ui/TabEditStoploss.h"
#include "terminal/chartwindow/ui/DefaultGraphConfig.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/clients/ui/ClientsView.h"
#include "terminal/clients/ui/ScannerAlertFrame.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/formulas/ui/FormulaMasterServices.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/formulas/ui/FormulaMasterSheet.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/messaging/ui/PictureViewer.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "platform/kernel/File.h"
#include "platform/viewers/BrowserEngine.h"
#include "terminal/messaging/MessageLog.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/messaging/ui/AlertMessageDlg.h"
#include "terminal/messaging/ui/ErrorMessageDlg.h"
#include "terminal/messaging/ui/NewMsgDlg.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/dynamicorders/DynamicOrdersManager.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/options/ui/EmitentSelectionDlg.h"
#include "terminal/options/ui/GoLibraryPage.h"
#include "terminal/options/ui/OptModelPage.h"
#include "terminal/options/ui/OptionGraph3DWindow.h"
#include "terminal/options/ui/OptionGraphWindow.h"
#include "terminal/options/OptionGraphSources.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/ui/OrderBookSettingsDlg.h"
#include "terminal/orderbook/ui/OrderBookView.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/ServerTime.h"
#include "terminal/export/ExportDB.h"
#include "terminal/export/OrderBookExportManager.h"
#include "terminal/export/ui/ComKVPExcelExportSettingsDlg.h"
#include "terminal/foundation/System.h"
#include "terminal/dialogs/ui/ChangePasswordDlg.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/mainframe/settings/ui/SettingsTradePage.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/tableview/menus/MenuSupport.h"
#include "terminal/program/ProgramOptionGraph.h"
#include "terminal/options/ui/OptionGraphSettingsSheet.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/comm/InputStream.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerTableViewServer.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/chartwindow/ui/StrategyBoxes.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/ui/StrategyEditOperationsDlg.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/auto/ui/OperatingStrategyTradeWindowDlg.h"
#include "terminal/strategies/auto/ui/StratSettingsSheet.h"
#include "terminal/strategies/auto/ui/StrategyMenus.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/templates/TemplateStore.h"

#include "terminal/program/ProgramGraph3D.h"
#include "terminal/program/ProgramOptionDesk.h"
#include "terminal/server/history/HistoryCache.h"

namespace program {

namespace {

// Command numbers that the constructor binds to the frame's handlers. They have to match what the
// menus send, or the command reaches no handler here.
constexpr UINT kFormulaMasterCommand = 33434;
constexpr UINT kSettingsCommand = 33018;
constexpr UINT kChangePasswordCommand = 33079;
constexpr UINT kAboutCommand = 57664;
constexpr UINT kHotKeySettingsCommand = 33440;
constexpr UINT kOptionDeskCommand = 33406;

constexpr UINT kChooseMarketsCommand = 33473;
constexpr UINT kTrafficControlCommand = 33373;
constexpr UINT kBookExportCommand = 33483;
// The desktop's window kinds of the extended order book, and of the order books of older desktops.
constexpr int kOrderBookExKind = 11;
constexpr int kOldOrderBookKind = 1;
constexpr int kChartKind = 3;

}  // namespace

// What the formula master takes of the application controller and of the first server.
class CProgramFrame::CFormulaServices : public IFormulaMasterServices {
public:
    // Keeps references only. The controller slot and the first binding are read again at each
    // call, so the object can be built before the controller exists.
    CFormulaServices(CServerControllerParts& parts, const CControllerSlot& controller,
                     const SProgramPeers& peers)
        : m_parts(parts), m_controller(controller), m_peers(peers) {}

    CFormulaSettings& GetFormulaSettings() override { return Admin().GetFormulaSettings(); }
    void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        Admin().PostToMainWindow(message, wParam, lParam);
    }
    void OpenManual(int topic, bool show) override { Admin().OpenManual(topic, show); }
    std::string LoadString(UINT id) override { return Admin().LoadString(id); }
    int MessageBox(const std::string& text, const std::string& caption, UINT style) override {
        // The peers' message box replaces the real one when it is set, which lets a driver answer
        // the question without a window.
        return m_peers.messageBox ? m_peers.messageBox(text, caption, style)
                                  : IFormulaMasterServices::MessageBox(text, caption, style);
    }
    const QvMeta::CCatalog& GetCatalog() override { return First().GetController().GetCatalog(); }
    bool IsMarketFilterOn() override { return First().GetModel().IsMarketFilterOn(); }
    // The model fills a map keyed by market code, and the master gets the codes alone. The
    // available markets below are delivered in the same way.
    std::vector<std::string> GetChosenMarkets() override {
        QvModel::CMarketMap markets;
        First().GetModel().GetChosenMarkets(markets);
        return Codes(markets);
    }
    std::vector<std::string> GetAvailableMarkets() override {
        QvModel::CMarketMap markets;
        First().GetModel().GetAvailableMarkets(markets);
        return Codes(markets);
    }
    const QvMeta::CTable* FindCatalogTable(const std::string& name) override {
        return First().GetController().FindCatalogTable(name);
    }

private:
    // The master opens only from the frame, while both exist.
    CQvAdminController& Admin() const { return *m_controller.Get(); }
    CServerControllerBinding& First() { return *m_parts.GetBinding(0); }
    static std::vector<std::string> Codes(const QvModel::CMarketMap& markets) {
        std::vector<std::string> codes;
        for (const auto& [code, market] : markets) codes.push_back(code);
        return codes;
    }

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    const SProgramPeers& m_peers;
};

// Fills a set of callbacks, moves it into the main frame and then builds the areas that need the
// frame. Many callbacks use members such as m_frame, m_menus or m_talking that are set further
// down; this works because they run later, not while they are stored. Anything that contributes
// callbacks has to do so before the move.
CProgramFrame::CProgramFrame(std::vector<app::IServerController*> servers, CSettings* settings,
                             CServerControllerParts& parts, const CControllerSlot& controller,
                             const SProgramPeers& peers, bool closeWhenOffscreen,
                             clients::CMarketScanners& scanners, clients::IScannerValues& scannerValues,
                             COrderPacksModel& orderPacks)
    : m_parts(parts),
      m_controller(controller),
      m_peers(peers),
      m_closeWhenOffscreen(closeWhenOffscreen),
      m_formulaServices(std::make_unique<CFormulaServices>(parts, controller, peers)),
      m_export(std::make_unique<CProgramExport>(
          [this](int index) -> ITableViewServer* { return GetTableViewServer(index); }, controller)) {
    mainframe::SFrameServices services;
    services.servers = std::move(servers);
    services.messageBox = peers.messageBox;
    services.restartProgram = peers.restart;
    services.timerJobs.deleteOldLogFiles = [this] {
        // The slot can be empty when a timer fires, so the controller is fetched and tested inside
        // the callback. The other callbacks that need it follow the same pattern.
        if (CQvAdminController* admin = m_controller.Get()) admin->GetLogManager().DeleteOldLogFiles();
    };
    // The broker's terminal is pinged while its connector's router runs.
    services.timerJobs.pingConnector = [] {
        // The first test comes first for a reason: the router is asked for only after one is known
        // to exist.
        if (!ConnectorsManager::IsRouterCreated() || !ConnectorsManager::IsBrevantConnectorActive()) return;
        if (CRouter* router = ConnectorsManager::GetActiveRouter()) router->ping();
    };
    services.timerJobs.externalSystems = [](UINT id) {
        if (connectors::IRouteServices* routes = connectors::GetRouteServices())
            routes->GetStrategies().OnFrameTimer(id);
    };
    // Null means there is no strategy log, which is the case without route services.
    services.strategyLog = []() -> Win32::CLogFile* {
        connectors::IRouteServices* routes = connectors::GetRouteServices();
        return routes ? routes->GetStrategies().GetLogFile() : nullptr;
    };
    services.tableViewServer = [this](int index) -> ITableViewServer* { return GetTableViewServer(index); };
    services.recalcCommonLimitsWithOrders = [&parts](int index) {
        if (CServerControllerBinding* binding = parts.GetBinding(index))
            binding->GetController().GetValuation().RecalcCommonLimitsWithOrders();
    };
    services.marketTableName = [&parts](int index, const std::string& market, int kind) {
        CServerControllerBinding* binding = parts.GetBinding(index);
        return binding ? binding->GetController().GetMarketTableName(market, kind) : std::string();
    };
    services.makeOrderBookEx = [this](int index, const std::string& board,
                                      const std::string& code) -> std::unique_ptr<IChildFrameView> {
        // The exporter gets a function that reads the view's window when asked, because the window
        // does not exist yet here. The raw pointer stays valid while the view holds its exporter.
        // Without a view server the book opens with no exporter.
        auto view = std::make_unique<COrderBookViewEx>(index, board, code);
        if (ITableViewServer* server = GetTableViewServer(index))
            view->SetExcelExport(
                m_export->CreateBookExport(*server, [raw = view.get()] { return raw->m_hWnd; }));
        return view;
    };
    // A chart reads its history through the server's cache when the settings ask for it.
    services.strategyWizard = [](HWND owner) {
        // The editor's list is only shown here; the name it puts into `chosen` is dropped.
        std::string chosen;
        if (IStrategyEditor* editor = GetStrategyEditor()) editor->ShowStrategies(owner, false, chosen);
    };
    services.showStrategyChart = [](IChildFrameView& view, const std::string& name, const std::string& client,
                                    std::int64_t id) {
        // A view that is not a chart is left alone.
        if (auto* chart = dynamic_cast<CGraphWindow*>(&view)) chart->OpenStrategyChart(name, client, id);
    };
    services.makeChart = [this, &parts](int index, bool askForSeries) -> std::unique_ptr<IChildFrameView> {
        CServerControllerBinding* binding = parts.GetBinding(index);
        CServerController* server = binding ? &binding->GetController() : nullptr;
        CQvAdminController* admin = m_controller.Get();
        // Read whenever a chart is made, so a changed caching setting applies to charts opened
        // afterwards.
        const bool cached = admin && admin->GetSettings() && admin->GetSettings()->m_general.CachingEnabled;
        CHistoryProvider* history = nullptr;
        // The cache is preferred when it is switched on. If it is off or the server has none, the
        // plain provider is taken; without a server the chart gets null for both server and
        // history.
        if (server && cached) history = server->GetHistoryCache();
        if (server && !history) history = server->GetHistoryProvider();
        return std::make_unique<CGraphWindow>(server, history, askForSeries, &m_menus->GetHotKeys());
    };
    // The option graph reads the first server's calculator tables and draws its margin tab through the
    // program's margin library, under the firm of the user's margin settings.
    if (auto* library = dynamic_cast<CGoLibraryClient*>(parts.GetMarginLibraryClient()))
        m_marginCurve = std::make_unique<CGoMarginCurveClient>(
            *library, [this] { return MarginAccount(m_controller.Get()); });
    // Returns null without a first server, so no graph is made. The firm code is read once, when
    // the window opens, whereas m_marginCurve asks for the margin account through its callback.
    // m_marginCurve is null unless the margin library client is a CGoLibraryClient.
    services.makeOptionGraph = [this, &parts]() -> std::unique_ptr<IChildFrameView> {
        CServerControllerBinding* first = parts.GetBinding(0);
        if (!first) return nullptr;
        COptionGraphWindow::SServices graph =
            MakeOptionGraphServices(m_controller, m_frame->m_hWnd, &m_menus->GetHotKeys());
        return std::make_unique<COptionGraphWindow>(
            std::make_unique<CServerOptionGraphSources>(first->GetController(), m_marginCurve.get(),
                                                        MarginAccount(m_controller.Get()).firmcode),
            std::move(graph));
    };
    services.optionDesk = [&parts]() -> IOptionDesk* {
        CServerControllerBinding* first = parts.GetBinding(0);
        CCalculationOption* desk = first ? first->GetController().GetCalculationOption() : nullptr;
        // A desk that exists but is not ready is reported as null, so the caller has one case to
        // test for.
        return desk && desk->IsReady() ? desk : nullptr;
    };
    services.chooseOptionIssuer = [this, &parts](std::string& issuer, std::vector<std::string>& instruments) {
        return ChooseOptionIssuer(parts, *m_frame, issuer, instruments);
    };
    services.makeOrderBook = [this](int index, const std::string& board, const std::string& code,
                                    const std::map<int, int>* widths) -> std::unique_ptr<IChildFrameView> {
        // Built like the extended book above, with the exporter asking for the window through the
        // view, but this book also receives the column widths.
        auto view = std::make_unique<COrderBookView>(index, board, code, widths);
        if (ITableViewServer* server = GetTableViewServer(index))
            view->SetExcelExport(
                m_export->CreateBookExport(*server, [raw = view.get()] { return raw->m_hWnd; }));
        return view;
    };
    // The template managers edit the classic book's templates in its settings dialog.
    RegisterOrderBookTemplateEditor();
    services.stopOrderBookExport = [&parts](int index) {
        // The exporter is looked up by its service id and stopped through the common service
        // interface. A missing server or service means there is nothing to stop.
        if (CServerControllerBinding* binding = parts.GetBinding(index))
            if (auto* exporter = binding->GetController().FindService<IServerService>(
                    EServerService::OrderBookExcelExport))
                exporter->Stop();
    };
    services.ownClientId = [&parts](int index) {
        CServerControllerBinding* binding = parts.GetBinding(index);
        // -1 stands for no server; otherwise the id is narrowed to int for the frame.
        return binding ? static_cast<int>(binding->GetController().GetCurrentClientId()) : -1;
    };
    services.askTradesHistory = [this, &parts](const std::string& board, const std::string& instrument,
                                               backoffice::SAllTradesHistoryRequest& answer) {
        CQvAdminController* admin = m_controller.Get();
        // Uses the current server, or server 0 while there is no controller. Without a binding, as
        // after a cancel, the result is false and `answer` is left unchanged.
        CServerControllerBinding* binding = parts.GetBinding(admin ? admin->GetCurrentServerIndex() : 0);
        if (!binding) return false;
        SAllTradesHistoryServices dialogServices;
        CServerController& controller = binding->GetController();
        // The instrument asked for is offered even when the board's list does not hold it.
        dialogServices.instruments = [&controller, instrument](const std::string& market) {
            std::map<std::string, SSecurityInfo> found;
            std::vector<std::string> names;
            if (controller.LoadInstruments(market, found))
                for (const auto& [name, info] : found) names.push_back(name);
            // If the board lists "A" and "B" and the view asked for "C", the dialog offers "C",
            // "A", "B". An instrument already in the list is not added twice.
            if (std::find(names.begin(), names.end(), instrument) == names.end())
                names.insert(names.begin(), instrument);
            return names;
        };
        CTabEdit_AllTrades_History dialog(board, instrument, dialogServices);
        if (dialog.DoModal(GetActiveWindow()) != IDOK) return false;
        dialog.GetRequest(answer);
        return true;
    };
    services.makeTradesHistoryView =
        [&parts](const TableViewOptions& options, const backoffice::STradesHistoryQuery& query,
                 ITableViewServer& server, HWND mainWindow) -> std::unique_ptr<CTableView> {
        CServerControllerBinding* binding = parts.GetBinding(options.serverIndex);
        if (!binding) return nullptr;
        CServerController& controller = binding->GetController();
        // The view receives references and pointers into the controller, so it must not outlive
        // the binding of its server.
        auto view = std::make_unique<CTableHistoryViewAllTrades>(
            options, query, server, controller.GetHistoryProvider(), &controller, mainWindow);
        view->SetLiveSubscription([&controller](const std::string& table, const std::string& code, bool on) {
            // The service is looked up at each switch rather than held, and without it the switch
            // does nothing. Subscribing and releasing name the same table and code, so that the
            // release undoes exactly what was subscribed.
            auto* requests = controller.FindService<CDataOnDemandManager>(EServerService::DataOnDemand);
            if (!requests) return;
            if (on)
                requests->SubscribeInstruments(table, {code});
            else
                requests->ReleaseInstruments(table, {code});
        });
        return view;
    };
    // These callbacks read the settings through the raw pointer, which must stay valid as long as
    // the frame. Without settings they remain unset.
    if (settings) {
        services.autoConnect = [settings] {
            return !settings->m_servers.empty() && settings->m_servers[0].Connection.AutoConnection != 0;
        };
        services.connectionSettingsCount = [settings] { return settings->m_servers.size(); };
        services.flipToTray = [settings] { return settings->m_general.FlipToTray != 0; };
        services.serverSettings = [settings](int index) -> const SServerSettings* {
            // Negative and too large indexes give null. The sign is tested before the cast, which
            // would turn -1 into a huge number. The pointer leads into the vector and holds only
            // until the server list changes.
            return index >= 0 && static_cast<size_t>(index) < settings->m_servers.size()
                       ? &settings->m_servers[static_cast<size_t>(index)]
                       : nullptr;
        };
    }
    services.takeConnectWithoutLoginDialog = [this](int index) {
        CQvAdminController* admin = m_controller.Get();
        return admin && admin->TakeConnectWithoutLoginDialog(index);
    };
    services.isQvConnectorActive = [&parts] {
        app::IConnectorServices* connectors = parts.GetConnectorServices();
        return connectors && connectors->IsQvConnectorActive();
    };
    // The controllers always exist; a trading system is active when its controller was started.
    services.currentServerIndex = [this] {
        CQvAdminController* admin = m_controller.Get();
        // The results differ in meaning: 0 without a controller, -1 when no server is started or
        // none is current, else the current index. The started server need not be the current one:
        // with server 1 started and server 0 current, the answer is 0.
        if (!admin) return 0;
        for (size_t i = 0; i < admin->GetServerControllerCount(); ++i)
            if (app::IServerController* server = admin->GetServerController(static_cast<int>(i));
                server && server->IsStarted())
                return admin->GetCurrentServerController() ? admin->GetCurrentServerIndex() : -1;
        return -1;
    };
    services.catalogTables = [&parts](int index, int type) {
        std::vector<std::string> names;
        // An unknown server gives an empty list, the same as a catalog with no table of that type.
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
    // The status bar's refresh asks the alerts whether they wait, and sounds the repeating alarm of
    // the last server that has some once more: a short sound a tick, never a queued job, so that a
    // repeating sound a view's click stopped stays stopped.
    services.alertsPending = [&parts](int index) {
        CServerControllerBinding* binding = parts.GetBinding(index);
        // The count is read from the server's own alert list, so an unknown server counts as
        // having no alerts.
        return binding && binding->GetController().GetAlertList().GetCount() > 0;
    };
    services.remindAlarm = [this, &parts](int index) {
        CServerControllerBinding* binding = index >= 0 ? parts.GetBinding(index) : nullptr;
        CQvAdminController* admin = m_controller.Get();
        std::string name, wavePath;
        // The tests run from left to right: FindAlarm is reached only once the binding, the
        // controller and the sound player are known to exist. It fills `name`, which is played
        // below, and also the path, which this reminder does not use.
        if (!binding || !admin || !admin->GetSoundPlayer() ||
            !binding->GetController().GetAlertList().FindAlarm(name, wavePath, nullptr))
            return;
        constexpr DWORD kReminderBeep = 100;
        admin->GetSoundPlayer()->SoundOnce(name, kReminderBeep);
    };
    services.activeConnector = [](int& routerState, std::string& connectorName) {
        CRouter* router =
            ConnectorsManager::IsRouterCreated() ? ConnectorsManager::GetActiveRouter() : nullptr;
        if (!router) return false;
        // Starts from the connector reported as active, then prefers the one in the list whose
        // router is the active router. The name therefore belongs to the router whose state is
        // returned. On a false result both output arguments are untouched.
        const ConnectorsManager::ConnectorInfo* connector = ConnectorsManager::GetActiveConnectorInfo();
        for (const ConnectorsManager::ConnectorInfo* info : ConnectorsManager::GetConnectors())
            if (info->GetRouter() == router) connector = info;
        if (!connector) return false;
        routerState = router->get_status();
        connectorName = connector->GetDisplayName();
        return true;
    };
    services.eventLog = [this]() -> CEventLogController* {
        CQvAdminController* admin = m_controller.Get();
        return admin ? &admin->GetEventLog() : nullptr;
    };
    services.trafficCounters = [&parts](int index, unsigned& received, unsigned& sent) {
        QvComm2::STrafficCounters counters;
        // Without a binding the counters are passed on with their initial values. Both totals are
        // narrowed to unsigned for the frame.
        if (CServerControllerBinding* binding = parts.GetBinding(index))
            binding->GetController().GetTrafficCounters(counters);
        received = static_cast<unsigned>(counters.received);
        sent = static_cast<unsigned>(counters.written);
    };
    services.sendServerRequest = [&parts](int index, const std::string& table, const std::string& text) {
        if (CServerControllerBinding* binding = parts.GetBinding(index))
            binding->GetController().SendTableRequest(table, text, false);
    };
    services.sendClientText = [&parts](int index, const std::string& text) {
        if (CServerControllerBinding* binding = parts.GetBinding(index))
            binding->GetController().SendText(text, false);
    };
    // No external-protocol service runs here, so the messenger never starts: the talking system
    // stands in.
    services.clearMessageLog = [this, &parts](int index) {
        // The log is cleared before the talking area opens for the same server. m_talking is
        // tested because it is built after the frame that can call this.
        if (CServerControllerBinding* binding = parts.GetBinding(index))
            binding->GetController().ClearMessageLog();
        if (m_talking) m_talking->Open(index);
    };
    // The alert lists of the servers the frame knows, in index order.
    const size_t serverCount = services.servers.size();
    // The number of servers is copied, because `services` is moved into the frame later on. The
    // inner function builds the list anew when called and leaves null where a server has no
    // binding, so a position in the list remains the server's index.
    services.showAlertWindow = [this, &parts, serverCount] {
        const CQvAdminController* admin = m_controller.Get();
        CAlertMessageDlg::ShowAlertWindow(
            [&parts, serverCount] {
                std::vector<CAlertController*> lists(serverCount, nullptr);
                for (size_t i = 0; i < serverCount; ++i)
                    if (CServerControllerBinding* binding = parts.GetBinding(static_cast<int>(i)))
                        lists[i] = &binding->GetController().GetAlertList();
                return lists;
            },
            admin ? admin->GetMainWindow() : nullptr);
    };
    services.showErrorWindow = [] { ShowErrorWindow(); };
    services.errorWindow = []() -> HWND {
        // The error window is asked for at the time of the call; null means that none is open.
        const CErrorMessageDlg* window = CErrorMessageDlg::Current();
        return window ? window->m_hWnd : nullptr;
    };
    services.singleWindowMode = [this] {
        CQvAdminController* admin = m_controller.Get();
        return admin && admin->IsSingleWindowMode();
    };
    services.openManual = [this](int topic, bool show) {
        if (CQvAdminController* admin = m_controller.Get()) admin->OpenManual(topic, show);
    };
    services.closeRowEditors = [this] {
        if (CQvAdminController* admin = m_controller.Get()) admin->CloseRowEditors();
    };
    services.lastMessageText = [this] {
        CQvAdminController* admin = m_controller.Get();
        return admin ? admin->GetLastMessageText() : std::string();
    };
    services.saveSettings = [this] {
        CQvAdminController* admin = m_controller.Get();
        CSettings* current = admin ? admin->GetSettings() : nullptr;
        if (!current) return;
        // m_saveSettings is the program's own way of writing the file and goes first. Calling Save
        // directly is the fallback for when none was set.
        if (m_saveSettings)
            m_saveSettings(*current);
        else
            current->Save();
    };
    // Without a controller or settings the frame gets a default-made record.
    services.defaultMarketAndClient = [this] {
        mainframe::SDefaultMarketAndClient defaults;
        CQvAdminController* admin = m_controller.Get();
        const CSettings* current = admin ? admin->GetSettings() : nullptr;
        if (!current) return defaults;
        const STradeSettings& trade = current->m_trade;
        defaults.useDefaultMarket = trade.UseDefaultMarket;
        defaults.market = trade.DefaultMarket;
        defaults.useDefaultClient = trade.UseDefaultClient;
        defaults.client = trade.DefaultClient;
        return defaults;
    };
    // The default market is named as the dictionary "markets" shows it.
    services.setCurrentMarket = [this, &parts](const std::string& text) {
        CServerControllerBinding* first = parts.GetBinding(0);
        CQvAdminController* admin = m_controller.Get();
        if (!first || !admin) return;
        // The text may be the shown name or already a code. When the dictionary has no entry for
        // it, the text itself is used as the code.
        std::string code = first->GetMarketCodeByText(text);
        if (code.empty()) code = text;
        admin->SetCurrentMarket(0, code.c_str());
    };
    services.catalogReceived = [&parts](int index) {
        CServerControllerBinding* binding = parts.GetBinding(index);
        return binding && binding->GetController().IsCatalogReceived();
    };
    services.tableCategoryName = [&parts](int index, int category) {
        CServerControllerBinding* binding = parts.GetBinding(index);
        return binding ? binding->GetController().GetTableCategoryName(category) : std::string();
    };
    // Collects the two automatic flags of each strategy under its id. The braces fill the warning
    // by position, so AutoSignal has to stay before AutoSynch.
    services.strategyWarnings = [this] {
        std::map<int, mainframe::SStrategyWarning> warnings;
        CQvAdminController* admin = m_controller.Get();
        if (CSettings* current = admin ? admin->GetSettings() : nullptr)
            for (const auto& [id, params] : current->GetStrategyTradeSettingsMap())
                warnings[static_cast<int>(id)] = {params.AutoSignal, params.AutoSynch};
        return warnings;
    };
    services.dataFolder = [&parts](int index) {
        CServerControllerBinding* binding = parts.GetBinding(index);
        return binding ? binding->GetController().GetDataFolder() : std::string();
    };
    services.connectRouter = [] { OnBrevantConnectCheck(); };
    // The outside connectors' router goes with the main server's connection; the next load makes it.
    services.releaseRouter = [] {
        // The router is released only if the connectors are enabled and it has been created. With
        // the connectors switched off, a router that exists is left as it is.
        if (ConnectorsSettings::ConnectorsEnabled() && ConnectorsManager::IsRouterCreated())
            ConnectorsManager::ReleaseRouter();
    };
    services.setCurrentClientByLogin = [this, &parts](const std::string& login) {
        CServerControllerBinding* first = parts.GetBinding(0);
        CQvAdminController* admin = m_controller.Get();
        if (!first || !admin) return;
        // A login the first server does not know comes back with id -1, and the current client
        // then stays as it was.
        const QvModel::SClientInfo client = first->GetModel().FindClientByLogin(login);
        if (client.id != -1) admin->SetCurrentClient(static_cast<int>(client.id));
    };
    // The desktop keeps the clients pane's look, and warns of windows of markets the filter hides.
    services.saveClientsPane = [this]() -> std::unique_ptr<Win32::CConfigNode> {
        // m_clients is built after the frame, so it may still be null, and its view can be missing
        // too. Null then tells the desktop that there is no pane state to store.
        clients::CClientsView* view = m_clients ? m_clients->GetClientsView() : nullptr;
        return view ? view->SaveConfig() : nullptr;
    };
    services.loadClientsPane = [this](const Win32::CConfigNode& node) {
        if (clients::CClientsView* view = m_clients ? m_clients->GetClientsView() : nullptr)
            view->LoadConfig(&node);
    };
    // Working robots leave the market while the cancels can still go.
    services.exiting = [this] {
        if (m_marketMaker) m_marketMaker->StopRobots();
    };
    services.isMarketShown = [&parts](const std::string& market) {
        // Counts a market as shown when there is no first server or the filter is off, so that no
        // warning appears without a real filter. Only an active filter leads to the lookup.
        CServerControllerBinding* first = parts.GetBinding(0);
        return !first || !first->GetModel().IsMarketFilterOn() || first->GetModel().IsMarketChosen(market);
    };
    // Built after the callbacks above but before the frame: AddTo still has to extend `services`,
    // and the server list is read from it because the parameter was moved away at the start.
    m_menus = std::make_unique<CProgramMenus>(services.servers, settings, parts, m_controller);
    m_menus->AddTo(services);
    m_database = std::make_unique<CProgramDatabase>(
        parts, m_controller, [this](int index) -> ITableViewServer* { return GetTableViewServer(index); });
    m_database->AddTo(services);
    // Receives the saving rule as a function that tests m_saveSettings at the time of the save, so
    // a function set after this constructor is still used.
    m_extProto = std::make_unique<CProgramExtProto>(parts, m_controller, [this](CSettings& saved) {
        if (m_saveSettings)
            m_saveSettings(saved);
        else
            saved.Save();
    });
    m_extProto->AddTo(services);
    m_techAnalysis = std::make_unique<CProgramTechAnalysis>(parts, m_controller, [this](CSettings& saved) {
        if (m_saveSettings)
            m_saveSettings(saved);
        else
            saved.Save();
    });
    m_tickerTrust = std::make_unique<CProgramTickerTrust>(parts, m_controller);
    m_tickerTrust->AddTo(services);
    // From here on `services` is empty. Objects that supply callbacks have done so through AddTo,
    // and those that bind commands follow with Attach, which needs the frame to exist.
    m_frame = std::make_unique<mainframe::CMainFrame>(std::move(services));
    m_database->Attach(*m_frame);
    m_tickerTrust->Attach(*m_frame);
    m_extProto->Attach(*m_frame);
    m_techAnalysis->Attach(*m_frame);
    m_frame->SetCommandHandler(kFormulaMasterCommand, [this] { OpenFormulaMaster(); });
    m_frame->SetCommandHandler(kSettingsCommand, [this] { OpenSettings(); });
    m_frame->SetCommandHandler(kChangePasswordCommand, [this] { OpenChangePassword(); });
    m_frame->SetCommandHandler(kChooseMarketsCommand, [this] { OpenMarketsChoice(); });
    m_frame->SetCommandHandler(kTrafficControlCommand, [this] { OpenTrafficControl(); });
    // This hook is shared by the table views, not owned by this frame, and it captures `this`. The
    // destructor has to clear it.
    CTableView::Openers().tickers = [this](CTableView& view) { OpenTickers(view.GetOptions().table); };
    m_frame->SetCommandHandler(kBookExportCommand, [this] { OpenBookExportSettings(); });
    m_frame->SetCommandHandler(kOptionDeskCommand, [this] { m_frame->OnOptionManager(); });
    m_frame->SetCommandHandler(kAboutCommand, [this] {
        CAboutDlg about;
        about.DoModal(ActiveWindowOr(m_frame->m_hWnd));
    });
    // The areas from here on hold a reference to the frame, so they are made after it and have to
    // go before it.
    m_clients =
        std::make_unique<CProgramClients>(parts, m_controller, scanners, scannerValues, peers, *m_frame);
    m_packs = std::make_unique<CProgramPacks>(orderPacks, m_controller, peers, *m_frame);
    m_panes = std::make_unique<CProgramPanes>(parts, m_controller, *m_frame);
    m_news = std::make_unique<CProgramNews>(parts, m_controller, *m_frame);
    m_talking = std::make_unique<CProgramTalking>(parts, *m_frame);
    m_marketMaker =
        std::make_unique<CProgramMarketMaker>(parts, m_controller, *m_frame, settings, [this, settings] {
            if (!settings) return;
            if (m_saveSettings)
                m_saveSettings(*settings);
            else
                settings->Save();
        });
    RegisterWindowRestorers();
    m_frame->SetCommandHandler(kHotKeySettingsCommand,
                               [this] { m_menus->OpenHotKeySettings(ActiveWindowOr(m_frame->m_hWnd)); });
    // The server time is followed for the first server only, and not at all if it has no binding.
    if (CServerControllerBinding* first = parts.GetBinding(0))
        m_serverTime = std::make_unique<CServerTimeConsumer>(first->GetController(), *m_frame);
}

// The desktop's charts (kind 3) and extended order books: kind 11 brings its own state back from its
// element; the older kind 1 names only the instrument. All open hidden on their desk, as the desktop
// shows them.
void CProgramFrame::RegisterWindowRestorers() {
    m_frame->SetWindowRestorer(kChartKind, [this](const CViewConfig& record, bool visible) {
        // The placement combines the stored window position and desk with the visibility asked for
        // by the desktop. The stored `srvtype` serves as the server index when the window opens.
        mainframe::SChildPlacement placement;
        placement.window = record.placement;
        placement.workspace = record.wkspid;
        placement.visible = visible;
        return m_frame->OpenChartWindow(static_cast<int>(record.srvtype), record.privateNode.get(), placement,
                                        false);
    });
    // The option windows wait for the option calculator, which is ready once the first server has
    // loaded: the desk's tables and the modelled positions are its.
    const auto deskReady = [this] {
        // Evaluated when the frame asks, not at registration. It is false until the first server
        // has a desk and that desk is ready, which holds back the three option windows registered
        // below.
        CServerControllerBinding* first = m_parts.GetBinding(0);
        const CCalculationOption* desk = first ? first->GetController().GetCalculationOption() : nullptr;
        return desk && desk->IsReady();
    };
    m_frame->SetWindowRestorer(
        mainframe::CSplitChildFrame::kWindowKind,
        [this](const CViewConfig& record, bool visible) {
            return m_frame->CreateOptionCalculatorViewer(record, visible);
        },
        deskReady, "Менеджер опционов");
    m_frame->SetWindowRestorer(
        COptionGraphWindow::kViewKind,
        [this](const CViewConfig& record, bool visible) {
            // Built as for the charts, but no server index is passed: the option graph takes the
            // first server itself when it is made.
            mainframe::SChildPlacement placement;
            placement.window = record.placement;
            placement.workspace = record.wkspid;
            placement.visible = visible;
            return m_frame->OpenOptionGraphWindow(record.privateNode.get(), placement);
        },
        deskReady, "График опционов");
    m_frame->SetWindowRestorer(
        COptionGraph3DWindow::kViewKind,
        [this](const CViewConfig& record, bool visible) -> HWND {
            // Looked up again at the time of the restore. Without a first server no window is made
            // and null is returned.
            CServerControllerBinding* first = m_parts.GetBinding(0);
            return first ? RestoreOptionGraph3DWindow(m_controller, *m_frame, first->GetController(), record,
                                                      visible)
                         : nullptr;
        },
        deskReady, "3D График");
    // Each handler needs its own copy of `kind`, as it runs long after the loop. Both kinds open
    // the same window: 11 passes its stored element, while 1 passes null and so starts from the
    // instrument alone.
    for (const int kind : {kOrderBookExKind, kOldOrderBookKind})
        m_frame->SetWindowRestorer(kind, [this, kind](const CViewConfig& record, bool visible) {
            mainframe::SChildPlacement placement;
            placement.window = record.placement;
            placement.workspace = record.wkspid;
            placement.visible = visible;
            return m_frame->OpenOrderBookEx(static_cast<int>(record.srvtype), record.market, record.sec,
                                            kind == kOrderBookExKind ? record.privateNode.get() : nullptr,
                                            placement);
        });
}

void CProgramFrame::OpenChangePassword() {
    CQvAdminController* admin = m_controller.Get();
    if (!admin) return;
    // The dialog is tied to the server that is current when the command is given, by its index as
    // well as its controller.
    const int index = admin->GetCurrentServerIndex();
    CChangePasswordDlg dialog(index, admin->GetServerController(index));
    dialog.DoModal(ActiveWindowOr(m_frame->m_hWnd));
}

// Not while a row editor is open: its market selector lists the markets the choice changes.
void CProgramFrame::OpenMarketsChoice() {
    CQvAdminController* admin = m_controller.Get();
    CServerControllerBinding* first = m_parts.GetBinding(0);
    // A missing first server ends the command, but a missing controller does not: the dialog still
    // opens, and the refresh below then does nothing.
    if (!first || (admin && admin->GetOpenEditor())) return;
    SMarketsDlgServices services;
    services.filterOn = [first] { return first->GetModel().IsMarketFilterOn(); };
    services.groups = CollectMarketGroups;
    services.marketCode = [first](const std::string& name) { return first->GetMarketCodeByText(name); };
    // The choice goes through the server controller, not straight into the model that the other
    // callbacks read.
    services.setChosen = [first](const std::vector<std::string>& codes, bool chosenOnly) {
        first->GetController().SetChosenMarkets(codes, chosenOnly);
    };
    services.refreshMarketsView = [admin] {
        if (admin) admin->RefreshMarketsView();
    };
    CTab_View_Markets dialog(std::move(services));
    dialog.DoModal(ActiveWindowOr(m_frame->m_hWnd));
}

// Once the first server's initial load has ended: its blocks, boards and instruments are known then.
void CProgramFrame::OpenBookExportSettings() {
    CQvAdminController* admin = m_controller.Get();
    // The current server is preferred. If it has no binding the first one is used, and the command
    // ends only when that is missing as well.
    CServerControllerBinding* binding = m_parts.GetBinding(admin ? admin->GetCurrentServerIndex() : 0);
    if (!binding) binding = m_parts.GetBinding(0);
    if (!binding) return;
    CServerController& controller = binding->GetController();
    auto* service = controller.FindService<CKvpExportService>(EServerService::OrderBookExcelExport);
    QvModel::CModel& model = binding->GetModel();
    std::vector<SKvpMarketItem> available;
    QvModel::CMarketMap markets;
    model.GetAvailableMarkets(markets);
    for (const auto& [code, market] : markets) {
        std::map<std::string, SSecurityInfo> instruments;
        // A market whose instruments cannot be loaded, or that has none, is left out of the offer.
        if (!controller.LoadInstruments(code, instruments) || instruments.empty()) continue;
        SKvpMarketItem item{code, market.name, {}};
        // The books know an instrument by its code (I_NAME), which the settings file keeps.
        for (const auto& [name, info] : instruments)
            item.instruments.push_back(info.name.empty() ? name : info.name);
        // Different map keys may carry the same info.name, and std::unique removes only
        // neighbours, so the sort has to come first: "B", "A", "B" becomes "A", "B", "B" and then
        // "A", "B".
        std::sort(item.instruments.begin(), item.instruments.end());
        item.instruments.erase(std::unique(item.instruments.begin(), item.instruments.end()),
                               item.instruments.end());
        available.push_back(std::move(item));
    }
    // The manager is null when the connection has no export service. The name lookup refers to the
    // model, which is enough because the dialog is modal and ends before this method does.
    CComKVPExcelExportSettingsDlg dialog(
        service ? &service->GetManager() : nullptr, std::move(available),
        [&model](const std::string& code) { return model.GetMarket(code).name; });
    dialog.DoModal(ActiveWindowOr(m_frame->m_hWnd));
}

void CProgramFrame::OpenTrafficControl() {
    CQvAdminController* admin = m_controller.Get();
    CSettings* settings = admin ? admin->GetSettings() : nullptr;
    CServerControllerBinding* first = m_parts.GetBinding(0);
    // The command does nothing until the first server is ready, since blocks and instruments are
    // taken from its tables.
    if (!settings || !first || !first->GetController().IsReady()) return;
    CServerController& controller = first->GetController();
    auto* manager = controller.FindService<CDataOnDemandManager>(EServerService::DataOnDemand);
    if (!manager) return;
    // While the market filter is on, only the chosen boards and the blocks that serve them.
    QvModel::CModel& model = first->GetModel();
    // The filter is read once, so the dialog works with the same choice from opening to closing.
    // With the filter off both sets stay empty and are not consulted.
    const bool filterOn = model.IsMarketFilterOn();
    std::set<std::string> boards, blocks;
    if (filterOn) {
        QvModel::CMarketMap chosen;
        model.GetChosenMarkets(chosen);
        for (const auto& [code, market] : chosen) {
            boards.insert(code);
            // A market's block is found through its table of kind 1, or of kind 2 if it has none
            // of the first. A market with no block still counts among the chosen boards.
            std::string table = controller.GetMarketTableName(code, 1);
            if (table.empty()) table = controller.GetMarketTableName(code, 2);
            if (std::string block = manager->FindTableName(table); !block.empty()) blocks.insert(block);
        }
    }
    STrafficControlServices services;
    services.requestedBlocks = [manager] {
        std::vector<std::string> names;
        manager->GetRequestedTables(names);
        return names;
    };
    // The set is copied into the callback. With the filter off, any block is shown.
    services.blockShown = [filterOn, blocks](const std::string& block) {
        return !filterOn || blocks.count(block);
    };
    // Goes from the block to its quotes table, or its trades table if there is none, then to the
    // catalog entry, whose parents name the boards. If the parents are "A" and "B" and the filter
    // allows only "A", the instruments of "A" alone are listed. An unknown table gives an empty
    // list.
    services.instruments = [&controller, manager, filterOn, boards](const std::string& block) {
        std::vector<std::string> names;
        std::string table = manager->GetQuotesTable(block);
        if (table.empty()) table = manager->GetTradesTable(block);
        const QvMeta::CCatalogObject* object =
            table.empty() ? nullptr : controller.GetCatalog().FindObject(table, QvMeta::kTable);
        if (!object) return names;
        const QvMeta::CNameList& parents = object->GetParents();
        for (int i = 0; i < parents.GetCount(); ++i) {
            if (filterOn && !boards.count(parents.GetAt(i))) continue;
            std::map<std::string, SSecurityInfo> found;
            // A board that fails to load is skipped, and the names gathered from the other boards
            // are kept.
            if (controller.LoadInstruments(parents.GetAt(i), found))
                for (const auto& [key, info] : found) names.push_back(info.name);
        }
        return names;
    };
    // Returns the settings as they are at the time of the call, so the dialog sees what an earlier
    // store left behind.
    services.stored = [settings] { return settings->m_dataOnDemand; };
    // The manager compares the stored and the new choice and sends what the difference calls for.
    services.store = [settings](const SDataOnDemandSettings& choice) {
        return settings->ApplyDataOnDemandSettings(choice);
    };
    services.openManual = [admin](int topic) { admin->OpenManual(topic, false); };
    Tab_Traffic_Control dialog(std::move(services));
    dialog.DoModal(ActiveWindowOr(m_frame->m_hWnd));
}

// Opened from a table view with the name of its table. It relies on the same on-demand service of
// the first server as the traffic dialog, but applies no market filter and does not ask whether
// the server is ready.
void CProgramFrame::OpenTickers(const std::string& table) {
    CQvAdminController* admin = m_controller.Get();
    CSettings* settings = admin ? admin->GetSettings() : nullptr;
    CServerControllerBinding* first = m_parts.GetBinding(0);
    if (!settings || !first) return;
    CServerController& controller = first->GetController();
    auto* manager = controller.FindService<CDataOnDemandManager>(EServerService::DataOnDemand);
    if (!manager) return;
    STickersServices services;
    // Turns the view's table into the block that requests are made for, because the dialog is
    // given the table name only.
    services.blockOf = [manager](const std::string& name) { return manager->FindTableName(name); };
    services.requestedBlocks = [manager] {
        std::vector<std::string> names;
        manager->GetRequestedTables(names);
        return names;
    };
    // The main server's catalog and instruments, whichever server the view shows.
    services.instruments = [&controller](const std::string& name) {
        std::vector<std::string> names;
        const QvMeta::CCatalogObject* object = controller.GetCatalog().FindObject(name, QvMeta::kTable);
        // A table that the first server's catalog does not know gives an empty list, which can
        // happen when the view belongs to another server.
        if (!object) return names;
        const QvMeta::CNameList& parents = object->GetParents();
        for (int i = 0; i < parents.GetCount(); ++i) {
            std::map<std::string, SSecurityInfo> found;
            if (controller.LoadInstruments(parents.GetAt(i), found))
                for (const auto& [key, info] : found) names.push_back(info.name);
        }
        return names;
    };
    services.stored = [settings] { return settings->m_dataOnDemand; };
    // The choice passes through the same settings method as in the traffic dialog, and its result
    // goes back to the dialog.
    services.apply = [settings](const SDataOnDemandSettings& choice) {
        return settings->ApplyDataOnDemandSettings(choice);
    };
    services.openManual = [admin](int topic) { admin->OpenManual(topic, false); };
    Tab_Tickers dialog(table, std::move(services));
    dialog.DoModal(ActiveWindowOr(m_frame->m_hWnd));
}

// Opens the settings sheet with pages chosen by what the program can do at that moment. Its
// callbacks hold `admin` and `settings` directly, which is enough for a modal sheet. Only after OK
// are the values saved and the frame brought into line with them.
void CProgramFrame::OpenSettings() {
    CQvAdminController* admin = m_controller.Get();
    CSettings* settings = admin ? admin->GetSettings() : nullptr;
    if (!settings) return;
    SSettingsSheetServices services;
    services.settings = settings;
    services.save = [this, settings] {
        if (m_saveSettings)
            m_saveSettings(*settings);
        else
            settings->Save();
    };
    services.stopRepeatingSound = [admin](int kind) {
        // The player may be missing, in which case there is no sound to stop.
        if (CContinuousSoundController* player = admin->GetSoundPlayer()) player->RemoveSound(kind);
    };
    services.buildMenus = [this](int mode) { m_frame->BuildMenus(mode); };
    services.showUpdaterSettings = [this] {
        CQvUpdaterDll& updater = m_frame->GetUpdater();
        // The updater is a module that may not have loaded; the user then gets a message instead
        // of its settings.
        if (updater.IsLoaded())
            updater.ShowSettings();
        else
            ::MessageBox(m_frame->m_hWnd, "Модуль автообновления недоступен",
                         platform::ui::LoadStringText(40001).c_str(), MB_OK | MB_ICONERROR);
    };
    services.openManual = [admin](int topic) { admin->OpenManual(topic, false); };
    // These are makers, not pages: the sheet calls them and passes `compact`. They are added in
    // the order trade, options, margin, and the last two only when their conditions hold.
    services.pageMakers.push_back([this, settings](bool compact) {
        return std::make_unique<CSettingsTradePage>(MakeTradePageServices(*settings), compact);
    });
    // "Опционы" only where the first server publishes option markets the desk can price.
    CServerControllerBinding* first = m_parts.GetBinding(0);
    // Readiness is tested when the sheet opens, so a desk that becomes ready later shows its page
    // the next time.
    const CCalculationOption* desk = first ? first->GetController().GetCalculationOption() : nullptr;
    if (desk && desk->IsReady())
        services.pageMakers.push_back(
            [settings](bool compact) { return std::make_unique<COptModelPage>(*settings, compact); });
    // "Расчет ГО" only where the margin library could be loaded.
    if (IMarginLibraryClient* library = admin->GetMarginLibraryClient(); library && library->IsCreated())
        services.pageMakers.push_back(
            [settings](bool compact) { return std::make_unique<CSettingsGOLibrary>(*settings, compact); });
    CSettingsSheet sheet(std::move(services));
    // Any result but OK ends here, before the sheet is saved and before the frame is changed.
    if (sheet.DoModal(ActiveWindowOr(m_frame->m_hWnd)) != IDOK) return;
    // Saving comes first so that the menus, the layout and the portfolio timer are then set from
    // the new values.
    sheet.SaveSettings();
    m_frame->BuildMenus(15);
    m_frame->ApplyUserLayout(false);
    m_frame->ApplyPortfolioTimer();
}

// "Торговля" over the first server's model and the connector manager.
STradePageServices CProgramFrame::MakeTradePageServices(CSettings& settings) {
    // Builds the page's callbacks. The result holds a pointer to `settings` and references to the
    // parts, and one callback captures `this`, so it must not be kept beyond the life of these
    // three.
    STradePageServices trade;
    trade.settings = &settings;
    CServerControllerParts& parts = m_parts;
    // Finds the first server's model anew at each use and gives null without one. The callbacks
    // below take a copy of this function, so they do not depend on this method's local variables.
    const auto model = [&parts]() -> QvModel::CModel* {
        CServerControllerBinding* first = parts.GetBinding(0);
        return first ? &first->GetModel() : nullptr;
    };
    trade.markets = [model] {
        std::vector<std::string> names;
        QvModel::CMarketMap markets;
        // The market names are collected only if the model exists and reports success; otherwise
        // the list stays empty.
        if (QvModel::CModel* m = model(); m && m->GetAvailableMarkets(markets))
            for (const auto& [code, market] : markets) names.push_back(market.name);
        return names;
    };
    trade.clients = [model] {
        std::vector<std::string> logins;
        QvModel::CClientMap clients;
        if (QvModel::CModel* m = model(); m && m->GetClients(clients))
            for (const auto& [id, client] : clients) logins.push_back(client.login);
        return logins;
    };
    trade.accounts = [model](const std::string& marketName, const std::string& login,
                             std::vector<std::string>& accounts) {
        // The page knows markets by name and clients by login, so both are translated back to a
        // code and an id. False means no model, no markets or an unknown name. An empty account
        // list still returns true.
        QvModel::CModel* m = model();
        QvModel::CMarketMap markets;
        if (!m || !m->GetAvailableMarkets(markets)) return false;
        const auto market = std::find_if(markets.begin(), markets.end(),
                                         [&](const auto& entry) { return entry.second.name == marketName; });
        if (market == markets.end()) return false;
        // -1 remains when no client has the login, and it is passed to GetAccounts in that form.
        LONG clientId = -1;
        QvModel::CClientMap clients;
        m->GetClients(clients);
        for (const auto& [id, client] : clients)
            if (client.login == login) clientId = static_cast<LONG>(id);
        std::vector<QvModel::CAccount> found;
        m->GetAccounts(clientId, market->second.code, found);
        for (const QvModel::CAccount& account : found) accounts.push_back(account.GetDisplayText());
        return true;
    };
    trade.connectorsAllowed = [] {
        // Removing the unavailable connectors changes the manager's list, so this should run
        // before the names and the chosen position are read; the position is an index into that
        // list.
        if (!ConnectorsManager::HasConnectors()) return false;
        ConnectorsManager::RemoveUnavailableConnectors();
        return !ConnectorsManager::GetConnectors().empty();
    };
    trade.connectors = [] {
        std::vector<std::string> names;
        // One connector is listed by its id and the others by their display name. The order is
        // that of the manager's list, which chosenConnector relies on.
        for (const ConnectorsManager::ConnectorInfo* info : ConnectorsManager::GetConnectors())
            names.push_back(info->GetId() == "Brevant" ? info->GetId() : info->GetDisplayName());
        return names;
    };
    trade.chosenConnector = [] {
        // A connector picked for the next start takes precedence over the default. With ids "A"
        // and "QV", no next one and "QV" as the default, the result is 1. An id not in the list
        // gives 0, the first entry.
        const std::string& next = ConnectorsSettings::NextConnector();
        const std::string& id = next.empty() ? ConnectorsSettings::DefaultConnector() : next;
        const auto& list = ConnectorsManager::GetConnectors();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->GetId() == id) return static_cast<int>(i);
        return 0;
    };
    trade.connectorsEnabled = [] { return ConnectorsSettings::ConnectorsEnabled(); };
    trade.showConnectorSettings = [](const std::string& name) {
        if (ConnectorsManager::ConnectorInfo* info = ConnectorsManager::FindConnectorByName(name))
            info->ShowSettingsDialog();
    };
    trade.applyConnector = [](bool enabled, const std::string& name) {
        // The choice is stored as the next connector and the default is not touched. When the
        // connectors are switched off, or the name is unknown, the earlier next choice stays. The
        // result says whether a router already exists.
        ConnectorsSettings::ConnectorsEnabled() = enabled;
        if (enabled)
            if (ConnectorsManager::ConnectorInfo* info = ConnectorsManager::FindConnectorByName(name))
                ConnectorsSettings::NextConnector() = info->GetId();
        return ConnectorsManager::IsRouterCreated();
    };
    trade.checkSendAllDeals = [] { ConnectorsSettings::CheckSendAllDealsStrategies(); };
    trade.checkBrevantComServer = [] { return CheckBrevantComServer(); };
    trade.showError = [this](const std::string& caption, const std::string& text) {
        if (CQvAdminController* admin = m_controller.Get())
            admin->ShowError(caption, text, kEventError, 0, true, true);
    };
    trade.text = [this](UINT id) {
        CQvAdminController* admin = m_controller.Get();
        // Without a controller the text is empty, so the page can still be built.
        return admin ? admin->LoadString(id) : std::string();
    };
    return trade;
}

// Over the main window, modal; the views take changed formulas from the message the master posts.
void CProgramFrame::OpenFormulaMaster() {
    // This test upholds the rule that CFormulaServices relies on: it dereferences the controller
    // and the first binding without checking them.
    if (!m_controller.Get() || !m_parts.GetBinding(0)) return;
    CPropertySheet_FormulaMaster sheet(*m_formulaServices);
    sheet.DoModal(m_frame->m_hWnd);
}

// The shared hook is cleared first, because it would otherwise call into a frame that is being
// destroyed. The four areas then go in the reverse order of their creation, while the frame they
// refer to still exists.
CProgramFrame::~CProgramFrame() {
    CTableView::Openers().tickers = nullptr;
    m_news.reset();
    m_panes.reset();
    m_packs.reset();
    m_clients.reset();
}

// One view server a controller, made when its first view opens.
CServerTableViewServer* CProgramFrame::GetTableViewServer(int index) {
    // The binding is checked before the map is touched, since the subscript below would add an
    // empty entry for an unknown index.
    CServerControllerBinding* binding = m_parts.GetBinding(index);
    if (!binding) return nullptr;
    // A reference to the map's slot, so filling it below stores the server. Later calls for the
    // same index return the same object, which the map owns; callers must not delete it.
    std::unique_ptr<CServerTableViewServer>& server = m_viewServers[index];
    if (!server) {
        server = std::make_unique<CServerTableViewServer>(binding->GetController());
        // False without a controller, meaning that no client filter was applied.
        server->SetClientFilter([this](const std::string& table, QvDb2::CTableFilter& filter) {
            CQvAdminController* admin = m_controller.Get();
            return admin && admin->ApplyClientFilter(table, filter);
        });
        // The application's side of the view server. Its functions fetch the controller when they
        // are called, so views can be served before it exists, and they answer false, 0 or nothing
        // meanwhile.
        CServerTableViewServer::SApplication application;
        application.showRowEditor = [this](const SEditRowRequest& request) {
            CQvAdminController* admin = m_controller.Get();
            return admin && admin->ShowRowEditor(request, false);
        };
        application.warnMarketNotChosen = [this] {
            if (CQvAdminController* admin = m_controller.Get()) admin->WarnMarketNotChosen();
        };
        // Returns the current desk and fills the map with all desk names. Without a controller it
        // returns 0 and leaves the map as it was.
        application.workspaces = [this](std::map<int, std::string>& workspaces) {
            CQvAdminController* admin = m_controller.Get();
            if (!admin) return 0;
            admin->GetWorkspaceWindows(workspaces);
            return admin->GetCurrentWorkspace();
        };
        application.riskControl = [this] {
            CQvAdminController* admin = m_controller.Get();
            return admin && admin->IsRiskControl();
        };
        application.openOrderBook = [this](int serverIndex, const std::string& board,
                                           const std::string& code) {
            // The arguments change order here: the view passes the server first, the controller
            // expects it last.
            if (CQvAdminController* admin = m_controller.Get())
                admin->OpenOrderBookEx(board, code, serverIndex);
        };
        application.openChart = [this](int serverIndex, const std::string& board, const std::string& code) {
            if (CQvAdminController* admin = m_controller.Get()) admin->OpenChart(board, code, serverIndex);
        };
        // The option desk's cells say why an implied volatility was not found.
        application.cellHint = [this, index](const std::string& table, const std::string& code,
                                             const std::string& acronym) {
            // Uses the index this view server was made for, so the hint comes from the desk of the
            // same server as the table. An empty text means there is no hint.
            CServerControllerBinding* owner = m_parts.GetBinding(index);
            const CCalculationOption* desk = owner ? owner->GetController().GetCalculationOption() : nullptr;
            return desk ? desk->GetImpliedVolatilityHint(table, code, acronym) : std::string();
        };
        server->SetApplication(std::move(application));
        // The exporter is made for a view on demand through m_export, which passes on the main
        // window known at that moment.
        server->SetExcelExportFactory(
            [this](ITableViewServer& viewServer) { return m_export->CreateExcelExport(viewServer); });
    }
    return server.get();
}

// Offscreen nobody can see or close the window: unless a test drives it, the program then reports
// what it is and what it runs on and closes again.
HWND CProgramFrame::Create(DWORD, DWORD) {
    // The first start's window on the screen whole, its frame included (the placement counts the
    // frame, which the window learns once it is made); a desktop saved before places it again.
    const RECT place = FitRectToPrimaryWorkArea(RECT{100, 100, 1124, 868});
    // The wished size is 1024 by 768, from 1124 - 100 and 868 - 100, before it is fitted to the
    // work area.
    const HWND window = m_frame->Create(place);
    if (!window) return nullptr;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // The placement is read first so that setting it again changes the normal rectangle and leaves
    // the show state as it was.
    GetWindowPlacement(window, &placement);
    placement.rcNormalPosition = place;
    SetWindowPlacement(window, &placement);
    // Has to come before the start desktop opens its views: their exporters copy the main window's
    // handle when they are made and would otherwise keep null.
    m_export->SetMainWindow(window);
    m_clients->AttachPane();
    // The panes are attached before the desktop opens, so that they exist when it restores their
    // state.
    m_panes->AttachPanes();
    m_frame->OpenStartDesktop();
    const std::string line = "Tessamar " + Win32::GetFileVersionString(nullptr) + " on " +
                             Win32::GetOSName() + " " + Win32::GetOSVersionNumber();
    std::printf("%s\n", platform::text::Cp1251ToUtf8(line).c_str());
    // Flushed at once, because output into a pipe or file is buffered and a reader would not see
    // the line until much later.
    std::fflush(stdout);
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    // The close is posted, so this method still returns the window and the message loop handles
    // the close afterwards. It needs both the constructor's flag and the "offscreen" platform.
    if (m_closeWhenOffscreen && platformName && std::string(platformName) == "offscreen")
        ::PostMessage(window, WM_CLOSE, 0, 0);
    return window;
}

void CProgramFrame::ShowStatusText(const std::string& text) {
    // Status texts may arrive before the frame or its status bar exists; they are then dropped.
    if (m_frame && m_frame->GetStatusBar().m_hWnd)
        m_frame->GetStatusBar().SetPaneText(platform::ui::ID_DEFAULT_PANE, text.c_str());
}

HWND CProgramFrame::OpenChart(const app::TableViewOptions& options, Win32::CConfigNode* node, bool visible,
                              bool askForSeries) {
    // A bare "graph" for a named instrument gets the default chart of that instrument.
    if (node && node->GetChildCount() == 0 && !options.instrument.empty() && !options.market.empty())
        if (CServerControllerBinding* broker = m_parts.GetBinding(0)) {
            // The instrument is looked up at the first server, whatever server the chart belongs
            // to; the chart's own index is passed on in options.serverIndex.
            CServerController& server = broker->GetController();
            const SSecurityInfo instrument =
                server.GetModel().GetInstrumentBySecCode(options.market, options.instrument);
            // An instrument that is not found, with rowId -1, leaves the node bare, and the chart
            // opens without the default configuration.
            if (instrument.rowId != -1) {
                // A failure to write the default configuration is shown to the user but does not
                // stop the chart, which opens below with the node as it is.
                try {
                    WriteDefaultGraphConfig(server, options.instrument, options.market, instrument, *node,
                                            options.serverIndex);
                } catch (const Win32::CException& e) {
                    if (CQvAdminController* admin = m_controller.Get())
                        admin->ShowError(e.GetWhere(), e.GetMessage(), 0, 0, true, true);
                }
            }
        }
    mainframe::SChildPlacement placement;
    placement.visible = visible;
    // No position or desk is set here, only the visibility; the rest of the placement keeps its
    // defaults.
    return m_frame->OpenChartWindow(options.serverIndex, node, placement, askForSeries);
}

HWND CProgramFrame::OpenOrderBookEx(const app::TableViewOptions& options) {
    return m_frame->OpenOrderBookEx(options.serverIndex, options.market, options.instrument);
}

// The chart opens empty and the request's instrument and range go to its chart dialog; cancelled, the
// chart stays empty.
HWND CProgramFrame::OpenDataRequestChart(const app::TableViewOptions& options, Win32::CConfigNode* node,
                                         int request) {
    const HWND window =
        m_frame->OpenChartWindow(options.serverIndex, node, mainframe::SChildPlacement(), false);
    // The frame returns only a handle, so the child window is found again by comparing handles,
    // and then its view is tested for being a chart. If no child matches, the request is not
    // passed on.
    for (IChildWindowConfiguration* child : m_frame->GetChildWindows())
        if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child);
            frame && child->GetWindowHandle() == window)
            if (auto* chart = dynamic_cast<CGraphWindow*>(frame->GetView()))
                chart->OpenDataRequestChart(request);
    return window;
}

// The controller's options name the server, table, market, instrument, filter and the drawer, menu and
// totals kinds; the rest keep the view's defaults.
HWND CProgramFrame::OpenTableView(const app::TableViewOptions& options, Win32::CConfigNode* node,
                                  bool visible) {
    // The controller and the views use two different types with the same name,
    // app::TableViewOptions and the global one, so the fields are copied one by one. A field added
    // to both has to be added here too.
    TableViewOptions view;
    view.serverIndex = options.serverIndex;
    view.table = options.table;
    view.market = options.market;
    view.instrument = options.instrument;
    view.filter = options.filter;
    view.draw = options.draw;
    view.ctxMenu = options.ctxMenu;
    view.totals = options.totals;
    return m_frame->OpenTableView(view, visible, node);
}

void CProgramFrame::RefreshMarketsView() { m_frame->RefreshMarketsCombo(); }

// The market's name is not used: the frame is told only that the current market has changed.
void CProgramFrame::SelectMarket(const std::string&) { m_frame->OnCurrentMarketChanged(); }

void CProgramFrame::OnCurrentClientChanged() {
    // The frame is told first and the clients area after it. Both have to hear of the change,
    // since neither call here stands in for the other.
    m_frame->NotifyCurrentClientChanged();
    m_clients->OnCurrentClientChanged();
}

void CProgramFrame::OnMenuSelect(WPARAM wParam, LPARAM lParam) {
    // Sent, not posted, so the frame has handled the selection before this returns. Before the
    // window exists the message is dropped.
    if (m_frame->m_hWnd) ::SendMessage(m_frame->m_hWnd, WM_MENUSELECT, wParam, lParam);
}

int CProgramFrame::GetWorkspaceWindows(std::map<int, std::string>& windows) {
    // The frame fills the map, and its return value is passed on unchanged.
    return m_frame->GetDeskNames(windows);
}

}  // namespace program
