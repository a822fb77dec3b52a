#include "terminal/program/ProgramParts.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "platform/kernel/Module.h"
#include "platform/text/Text.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/Modality.h"
#include "terminal/backoffice/ui/SignatureDialogs.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/model/MarketsViewSettings.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/backoffice/ui/RowEditors.h"
#include "terminal/tableview/ui/OptCalcSettingsSheet.h"
#include "terminal/orders/QuantityLimit.h"
#include "terminal/orders/ui/TabEditDelOrders.h"
#include "terminal/dynamicorders/ui/TabEditDynamicOrder.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/orders/ui/TabEditStoploss.h"
#include "terminal/chartwindow/ui/DefaultGraphConfig.h"
#include "terminal/chartwindow/ui/GraphTemplateEditor.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/tableview/menus/TradingMenus.h"
#include "terminal/clients/ui/ClientsView.h"
#include "terminal/clients/ui/ScannerAlertFrame.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/formulas/ui/FormulaMasterServices.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/messaging/ui/ErrorMessageDlg.h"
#include "terminal/messaging/ui/MarketPortraits.h"
#include "terminal/messaging/ui/PictureViewer.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "platform/kernel/File.h"
#include "platform/viewers/BrowserEngine.h"
#include "terminal/messaging/MessageLog.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/messaging/ui/NewMsgDlg.h"
#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/dynamicorders/DynamicOrdersManager.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/options/ui/Graph3DSettingsSheet.h"
#include "terminal/options/ui/GoLibraryPage.h"
#include "terminal/options/ui/OptModelPage.h"
#include "terminal/options/OptionGraphSources.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/ui/OrderBookSettingsDlg.h"
#include "terminal/orderbook/ui/OrderBookView.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/ServerTime.h"
#include "terminal/export/ExportDB.h"
#include "terminal/export/OrderBookExportManager.h"
#include "terminal/dialogs/ui/ChangePasswordDlg.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/mainframe/settings/SettingsPages.h"
#include "terminal/mainframe/settings/ui/SettingsTradePage.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/tableview/menus/CalculatorMenus.h"
#include "terminal/tableview/menus/MenuSupport.h"
#include "terminal/program/ProgramGraph3D.h"
#include "terminal/options/ui/OptionGraphSettingsSheet.h"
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
#include "terminal/templates/TemplateStore.h"

namespace program {

namespace {

// The windows the server causes (a portrait's question, what the file log tells) wait, holding their
// turn, while the user works in a dialog of the program, such as an order ticket: put up then, they
// would take the click or the key meant for it. The error window, which comes by itself as they do,
// holds nothing back.
bool IsDialogActive() {
    const HWND active = GetActiveWindow();
    const CErrorMessageDlg* errors = CErrorMessageDlg::Current();
    char name[16] = {};
    return active && (!errors || errors->m_hWnd != active) && GetClassName(active, name, sizeof name) > 0 &&
           std::strcmp(name, kDialogClass) == 0;
}

constexpr UINT kLookForDialogsMs = 100;
std::function<void()> g_waitingForDialog;
UINT_PTR g_dialogTimer = 0;

void StopLookingForDialogs() {
    if (g_dialogTimer) KillTimer(nullptr, g_dialogTimer);
    g_dialogTimer = 0;
}

void LookForDialogs(HWND, UINT, UINT_PTR, DWORD) {
    if (IsDialogActive()) return;
    StopLookingForDialogs();
    if (std::function<void()> show = std::exchange(g_waitingForDialog, nullptr)) show();
}

// In its turn among the windows that come by themselves, which is one at a time.
void ShowWhenNoDialogIsActive(std::function<void(std::function<void()> ended)> show) {
    platform::ui::ShowInTurn([show = std::move(show)](std::function<void()> ended) {
        if (!IsDialogActive()) {
            show(std::move(ended));
            return;
        }
        g_waitingForDialog = [show, ended] { show(ended); };
        if (!g_dialogTimer) g_dialogTimer = SetTimer(nullptr, 0, kLookForDialogsMs, &LookForDialogs);
    });
}

// The portraits a server publishes at one go come in many rows: their question is put a moment
// after the first, so that those that follow are in it.
constexpr int kGatherPortraitsMs = 1000;
unsigned g_gathering = 0;

void ShowAfterGathering(std::function<void(std::function<void()> ended)> show) {
    QTimer::singleShot(kGatherPortraitsMs, qApp, [serial = g_gathering, show = std::move(show)]() mutable {
        if (serial == g_gathering) ShowWhenNoDialogIsActive(std::move(show));
    });
}

void DropShowsWaitingForDialogs() {
    StopLookingForDialogs();
    g_waitingForDialog = nullptr;
    ++g_gathering;
}

}  // namespace

CProgram::CParts::CParts(CProgram& program, bool closeWhenOffscreen)
    : m_program(program),
      m_closeWhenOffscreen(closeWhenOffscreen),
      m_controller(program.GetControllerSlot()),
      m_routes([this](int index) { return GetBinding(index); }, m_controller),
      m_connectors(m_controller),
      m_scannerValues([this]() -> CServerController* {
          CServerControllerBinding* first = GetBinding(0);
          return first ? &first->GetController() : nullptr;
      }),
      m_goLibrary(GetProgramFolder() + "fo2ls_dll.so"),
      m_modelatorPoints([this](const std::string& caption, const std::string& text) {
          if (CQvAdminController* admin = m_controller.Get())
              admin->ShowError(caption, text, 0, 0, true, true);
      }) {
    if (m_program.GetPeers().zerediGatewayPort > 0)
        m_connectors.SetZeredIGatewayPort(m_program.GetPeers().zerediGatewayPort);
    m_routes.SetStrategies(&m_autoTrading.GetManager());
    // Every road's orders are held to the most the client may trade, as the ticket's are.
    QvOrder::SetQuantityLimit(QvOrder::ClientQuantityLimit);
    // Each scanner's alert window, over the main window; the program's message boxes answer it.
    m_scanners.SetAlertFactory([this]() -> std::unique_ptr<clients::IScannerAlert> {
        clients::SScannerAlertServices services;
        services.mainWindow = [this] {
            CQvAdminController* admin = m_controller.Get();
            return admin ? admin->GetMainWindow() : nullptr;
        };
        services.messageBox = m_program.GetPeers().messageBox;
        return std::make_unique<clients::CScanerAlertFrame>(std::move(services));
    });
    // The program has no view of the talking system yet: it is never the one in front.
    SMessageLogServices messaging;
    messaging.mainWindow = [this] {
        CQvAdminController* admin = m_controller.Get();
        return admin ? admin->GetMainWindow() : nullptr;
    };
    // The demo server's address never reaches the user's file.
    messaging.saveSettings = [this](CSettings& settings) { m_demo.Save(settings); };
    m_services.Set(EServerService::OrderBookMonitor, MakeOrderBookMonitorFactory());
    m_services.Set(EServerService::OrderBookExcelExport, MakeBookExportFactory(m_controller));
    m_services.Set(EServerService::DatabaseExport, MakeExportDBFactory());
    m_services.Set(EServerService::OptionCalculator, MakeOptionCalculatorFactory(&m_modelatorPoints));
    // The daily cap of a position order's drift runs is the user's setting.
    m_services.Set(EServerService::DynamicOrders, MakeDynamicOrdersFactory(MakeProgramOrderGate, [this] {
                       CQvAdminController* admin = m_controller.Get();
                       return admin ? admin->GetSettings()->GetDynamicOrderDriftRuns()
                                    : CSettings::kDefaultDynamicOrderDriftRuns;
                   }));
    m_services.Set(EServerService::Graph3D, MakeGraph3DFactory());
    m_services.Set(
        EServerService::MessageLog,
        MakeMessageLogFactory([] { return std::make_unique<CNewMsgDlg>(); }, std::move(messaging)));
    // A received file opens in another program only when the user says so.
    SFileLogServices files;
    files.ask = [this](const std::string& question) {
        CQvAdminController* admin = m_controller.Get();
        return admin && admin->GetWindowSystem().MessageBox(admin->GetMainWindow(), question, "Файл",
                                                            MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    files.openDocument = [this](const std::string& path) {
        CQvAdminController* admin = m_controller.Get();
        return admin && admin->GetWindowSystem().OpenDocument(path);
    };
    SetPortraitServices(files);
    // A document the server sends for signing is put before the user in its dialog, in its turn among
    // the windows that come up by themselves.
    files.signDocument = [sign = backoffice::MakeSigningService([this](HWND dialog) {
                              if (m_program.GetPeers().signingShown)
                                  m_program.GetPeers().signingShown(dialog);
                          })](const SLogFile& file, std::function<void()> done) {
        platform::ui::ShowInTurn([sign, file, done](std::function<void()> ended) {
            sign(file, [done, ended] {
                if (done) done();
                ended();
            });
        });
    };
    m_services.Set(EServerService::FileLog, MakeFileLogFactory(std::move(files)));
    m_services.Set(EServerService::NewsLog, MakeNewsLogFactory());
    // The strategies of each server: loaded at start, saved at exit, trading through that server.
    m_services.Set(EServerService::StrategyController, MakeStrategyControllerFactory());
    // The first server's local table service and data requests.
    SetExtProtoFactories(m_services);
    // The first server's export to analysis programs.
    SetTechAnalysisFactory(m_services);
    // The first server's ticker tape and trust manager.
    SetTickerTrustFactories(m_services, m_controller);
    m_strategyBoxes = std::make_unique<CStrategyBoxes>();
    SetStrategyBoxes(m_strategyBoxes.get());
    m_strategyEditor = std::make_unique<CProgramStrategyEditor>();
    SetStrategyEditor(m_strategyEditor.get());
}

// The routes outlive the automatic strategies they hand out; a signing or a question still waiting
// would call into these parts.
CProgram::CParts::~CParts() {
    DropShowsWaitingForDialogs();
    ForgetTalkingUploads();
    platform::ui::DropWaitingTurns();
    backoffice::DropWaitingSignings();
    m_routes.SetStrategies(nullptr);
    QvOrder::SetQuantityLimit(nullptr);
    if (GetStrategyEditor() == m_strategyEditor.get()) SetStrategyEditor(nullptr);
}

std::unique_ptr<app::IServerController> CProgram::CParts::CreateServerController(int index) {
    auto server = CServerControllerParts::CreateServerController(index);
    if (CServerControllerBinding* binding = GetBinding(index))
        binding->GetController().GetOrders().SetRouting(&m_connectors);
    m_servers.push_back(server.get());
    return server;
}

std::unique_ptr<app::IMainFrame> CProgram::CParts::CreateMainFrame() {
    CSettings* settings = m_host.GetSettings();
    if (settings) m_demo.Apply(*settings, m_program.GetPeers(), &m_connectors.GetQvSettings());
    // The row editors open over the main frame: their factory learns them with it.
    if (CQvAdminController* admin = m_controller.Get()) {
        const SProgramFolderTightening folders = TightenProgramFolders();
        for (const std::string& folder : folders.tightened)
            admin->AddEvent(
                kEventWarning,
                "Папка " + folder + " была открыта другим пользователям: теперь она доступна только Вам.",
                "");
        for (const std::string& folder : folders.links)
            admin->AddEvent(kEventWarning,
                            "Папка " + folder +
                                " - ссылка на другую папку: программа не проверяет, кому та доступна. "
                                "Убедитесь, что она доступна только Вам.",
                            "");
        RegisterBackOfficeEditors(*admin);
        RegisterOrderEditors(*admin);
        RegisterStopEditors(*admin);
        RegisterDelOrdersEditor(*admin);
        RegisterDynamicOrderEditor(*admin);
        admin->SetTransactionFormDialogs(&m_transactionForms);
        RegisterStrategyTradeWindow(*admin);
    }
    SetStrategySettingsSaver([this](CSettings& saved) { m_demo.Save(saved); });
    tablemenus::RegisterTradingTableMenus();
    RegisterModulatorMenu();
    RegisterStrategyTableMenus();
    // The template managers edit the extended book's, the chart's, the option desk's and the 3-D
    // graph's templates in their settings sheets (the last with the first server's surface previews).
    RegisterOrderBookExTemplateEditor();
    RegisterGraphTemplateEditor();
    RegisterOptCalcTemplateEditor();
    RegisterGraph3DTemplateEditor([this]() -> CQv3DGraphDll* {
        CServerControllerBinding* first = GetBinding(0);
        return first ? first->GetController().GetQv3DGraph() : nullptr;
    });
    auto frame =
        std::make_unique<CProgramFrame>(m_servers, settings, *this, m_controller, m_program.GetPeers(),
                                        m_closeWhenOffscreen, m_scanners, m_scannerValues, m_orderPacks);
    // The demo server's address never reaches the user's file.
    frame->SetSettingsSave([this](CSettings& saved) { m_demo.Save(saved); });
    // The forms' browser starts with the first form: the desktop is saved first, as at the exit, in
    // case the engine ends the program; the event log learns what the start changed.
    platform::viewers::SetEngineHooks({[this] {
                                           if (CProgramFrame* shown = GetFrame())
                                               shown->GetFrame().SaveExitDesktop();
                                       },
                                       [this](const std::string& text) {
                                           if (CQvAdminController* admin = m_controller.Get())
                                               admin->GetEventLog().AddEvent(kEventWarning, text,
                                                                             "HTML-формы");
                                       }});
    // "Запросить вывод ден. средств…" and "Перечислить денежные средства": a new request in its form.
    for (const auto& [command, table] :
         {std::pair<UINT, const char*>{33437, "TRANSACTIONS"}, {33586, "RUR_TRANSACTIONS"}})
        frame->GetFrame().SetCommandHandler(command, [this, table = std::string(table)] {
            SEditRowRequest request;
            request.m_nServer = 0;
            request.m_strTable = table;
            request.m_nOperation = SEditRowRequest::kNew;
            if (CQvAdminController* admin = m_controller.Get()) admin->ShowTransactionForm(request);
        });
    return frame;
}

void CProgram::CParts::SaveSettings(CSettings& settings) {
    m_demo.TakePassword(settings);
    m_demo.Save(settings);
}

void CProgram::CParts::OnLanguageSet(int) {
    CQvAdminController* admin = m_controller.Get();
    CSettings* settings = admin ? admin->GetSettings() : nullptr;
    if (!settings) return;
    settings_pages::KeepCursorOrder(settings->m_trade.Controls,
                                    [admin](UINT id) { return admin->LoadString(id); });
}

// Market portraits: asked about and told in the program's message boxes, each in its turn among the
// windows that come up by themselves; the dialog over the main window, each picture in a child frame
// centred in the MDI client.
void CProgram::CParts::SetPortraitServices(SFileLogServices& files) {
    files.askPortrait = [this](std::function<std::string()> question, std::function<void(bool)> answered) {
        ShowAfterGathering([this, question, answered](std::function<void()> ended) {
            CQvAdminController* admin = m_controller.Get();
            const bool yes =
                admin && admin->GetWindowSystem().MessageBox(nullptr, question(), "Открытие портрета рынка",
                                                             MB_YESNO | MB_ICONQUESTION) == IDYES;
            ended();
            answered(yes);
        });
    };
    files.tell = [this](const std::string& text, const std::string& caption) {
        ShowWhenNoDialogIsActive([this, text, caption](std::function<void()> ended) {
            if (CQvAdminController* admin = m_controller.Get())
                admin->GetWindowSystem().MessageBox(nullptr, text, caption, MB_OK | MB_ICONINFORMATION);
            ended();
        });
    };
    files.showPortraits = [this](std::vector<SPatternEntry> entries, const std::string& path) {
        CQvAdminController* admin = m_controller.Get();
        CMarketPortraits::Show(
            std::move(entries), path,
            [this](const SPatternEntry& entry, const std::string& portraitPath) {
                if (CServerControllerBinding* first = GetBinding(0))
                    first->GetController().GetFileLog().ShowPatternPicture(entry, portraitPath);
            },
            admin ? admin->GetMainWindow() : nullptr);
    };
    files.showPicture = [this](const std::string& title, const std::string& path) {
        CProgramFrame* program = GetFrame();
        if (!program) {
            ::DeleteFile(path.c_str());
            return;
        }
        mainframe::CMainFrame& frame = program->GetFrame();
        auto frameObject = std::make_unique<mainframe::CChildFrame>(
            std::make_unique<CPictureViewer>(title, path, true), nullptr, -1, &frame);
        const HWND child = mainframe::CChildFrame::Open(
            std::move(frameObject), frame.GetMdiClient(),
            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
        if (!child) return;
        RECT client{};
        GetClientRect(frame.GetMdiClient(), &client);
        const int width = 420, height = 387;
        MoveWindow(child, std::max(0, (client.right - width) / 2), std::max(0, (client.bottom - height) / 2),
                   width, height, TRUE);
    };
}

CProgramFrame* CProgram::CParts::GetFrame() const {
    CQvAdminController* admin = m_controller.Get();
    return admin ? dynamic_cast<CProgramFrame*>(admin->GetMainFrame()) : nullptr;
}

}  // namespace program
