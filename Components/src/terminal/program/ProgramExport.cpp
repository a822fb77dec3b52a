/*
 * Connects the spreadsheet exports to the running terminal. A table view or book window gets an
 * exporter joined with its host, which sends reports through the callback queue to the view server
 * and posts the switching off to the main window. A one-second timer and a descriptor notifier
 * drive the table link server: the tick hands over the first view server, starts the link server
 * once that one is connected, and refreshes the links. The book export factory supplies a
 * connection's manager with its lookups and reports. Queued reports carry weak tokens, because
 * they may run after their target has gone. The main window has to be set before an exporter is
 * made, since the handle is copied then.
 */
#include "terminal/program/ProgramExport.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/ui/Window.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/export/ComExcelExport.h"
#include "terminal/export/OrderBookExcelExport.h"
#include "terminal/export/OrderBookExportManager.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/controls/NumericText.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/export/ui/ComExcelExportSettingsDlg.h"
#include "terminal/tableview/TableViewMessages.h"
#include "terminal/tableview/TableViewServer.h"

namespace program {
namespace {

constexpr int kLinkTickMs = 1000;

// One report on its way through the queue. It deletes itself at the end of Run, so it must be
// created with new and not touched once posted.
class CReport : public CustomCallback {
public:
    CReport(ITableViewServer& server, std::weak_ptr<char> alive, std::string caption, std::string text,
            bool show)
        : m_server(server),
          m_alive(std::move(alive)),
          m_caption(std::move(caption)),
          m_text(std::move(text)),
          m_show(show) {}
    void Run() override {
        // Tested before m_server is used: once the token has expired the reference may point at a
        // view server that is gone.
        if (!m_alive.expired()) {
            if (m_show)
                m_server.ShowError(m_caption, m_text);
            else
                m_server.LogError(m_caption, m_text);
        }
        delete this;
    }

private:
    ITableViewServer& m_server;
    std::weak_ptr<char> m_alive;
    std::string m_caption;
    std::string m_text;
    bool m_show;
};

// The exporter's reports come from its worker too: they reach the server on the GUI thread. The view
// servers live as long as the program's frame, longer than any view's exporter; a report the queue
// runs after the program's export went (an exporter's last, as the program closes) is dropped.
class CViewExportHost : public IExcelExportHost {
public:
    CViewExportHost(ITableViewServer& server, HWND mainWindow, std::weak_ptr<char> alive,
                    const CControllerSlot& controller)
        : m_server(server), m_mainWindow(mainWindow), m_alive(std::move(alive)), m_controller(controller) {}
    void LogError(const std::string& text) override {
        CCustomCallbackQueue::Instance().Post(new CReport(m_server, m_alive, "", text, false));
    }
    void ShowError(const std::string& caption, const std::string& text) override {
        CCustomCallbackQueue::Instance().Post(new CReport(m_server, m_alive, caption, text, true));
    }
    // Runs the dialog directly, not through the queue, so it belongs on the GUI thread. The result
    // is true only for OK.
    bool EditSettings(SExcelExportSettings& settings) override {
        CComExcelExportSettingsDlg dialog(settings);
        dialog.SetManual([this](int topic) {
            if (CQvAdminController* admin = m_controller.Get()) admin->OpenManual(topic, false);
        });
        return dialog.DoModal(m_mainWindow) == IDOK;
    }
    // Posted rather than sent, so an exporter's worker does not wait for the main window. Without
    // a main window the switch-off goes unannounced.
    void ExportSwitchedOff(HWND view) override {
        if (m_mainWindow)
            ::PostMessage(m_mainWindow, WM_TABLEVIEW_EXPORT_STATE, 0, reinterpret_cast<LPARAM>(view));
    }

private:
    ITableViewServer& m_server;
    HWND m_mainWindow;
    std::weak_ptr<char> m_alive;
    const CControllerSlot& m_controller;
};

// The exporter with the host it reports to.
class CViewExport : public CViewExportHost, public CComExcelExport {
public:
    // The order of the base classes matters. The host is built first, because the exporter takes a
    // reference to it, and it is destroyed last, so the exporter can still report while it shuts
    // down.
    CViewExport(ITableViewServer& server, HWND mainWindow, std::weak_ptr<char> alive,
                const CControllerSlot& controller)
        : CViewExportHost(server, mainWindow, std::move(alive), controller),
          CComExcelExport(static_cast<IExcelExportHost&>(*this)) {}
};

// A book window's exporter: its window may be gone when the export switches itself off, and then
// the main window hears nothing.
class CBookExport : public CViewExportHost, public COrderBookExcelExport {
public:
    // Takes a function for the owner window instead of a handle, because the book's window may not
    // exist yet when its exporter is made.
    CBookExport(ITableViewServer& server, HWND mainWindow, std::weak_ptr<char> alive,
                const CControllerSlot& controller, std::function<HWND()> owner)
        : CViewExportHost(server, mainWindow, std::move(alive), controller),
          COrderBookExcelExport(static_cast<IExcelExportHost&>(*this), std::move(owner)) {}
    void ExportSwitchedOff(HWND view) override {
        if (view && ::IsWindow(view)) CViewExportHost::ExportSwitchedOff(view);
    }
};

// Wraps a function as a queue job. Like CReport it deletes itself after running, so it has to be
// allocated with new.
class CRun : public CustomCallback {
public:
    explicit CRun(std::function<void()> work) : m_work(std::move(work)) {}
    void Run() override {
        m_work();
        delete this;
    }

private:
    std::function<void()> m_work;
};

// Null when there are no route services; the callers below then answer as for an unknown market or
// instrument.
QvModel::CModel* ModelOf(int index) {
    connectors::IRouteServices* routes = connectors::GetRouteServices();
    return routes ? routes->GetModel(index) : nullptr;
}

}  // namespace

// The returned factory keeps a reference to `controller`, and the services it builds keep one to
// their owner as well, so both must outlive the manager.
ServerServiceFactory MakeBookExportFactory(const CControllerSlot& controller) {
    return [&controller](CServerController& owner) -> std::unique_ptr<IServerService> {
        const int index = owner.GetIndex();
        SKvpExportServices services;
        services.bookTable = [&owner](const std::string& market) {
            return owner.GetMarketTableName(market, 3);
        };
        services.market = [index](const std::string& code, std::string& board, std::string& name) {
            const QvModel::CModel* model = ModelOf(index);
            const QvModel::CMarket market = model ? model->FindMarket(code) : QvModel::CMarket();
            // A missing model and an unknown code both end here with an empty code. `board` and
            // `name` are then left unchanged.
            if (market.code.empty()) return false;
            board = market.code;
            name = market.name;
            return true;
        };
        services.decimals = [index](const std::string& board, const std::string& code) {
            const QvModel::CModel* model = ModelOf(index);
            const SSecurityInfo instrument =
                model ? model->GetInstrumentBySecCode(board, code) : SSecurityInfo();
            // An instrument that was not found has rowId -1 and is given 6 decimals; a known one
            // takes its precision from its smallest price step.
            return instrument.rowId == -1 ? 6 : GetDecimalPlaces(instrument.minStep);
        };
        // The manager logs its stop as the connection goes: a report still queued then must not reach
        // the controller. The token lives as long as the manager's services.
        services.log = [&owner, alive = std::make_shared<char>()](const std::string& text, bool error) {
            // `text` and `error` are copied into the job, since the caller's arguments may be gone
            // when the queue runs it. The job holds the token weakly, as a strong copy would keep
            // it alive and defeat the check.
            CCustomCallbackQueue::Instance().Post(
                new CRun([&owner, manager = std::weak_ptr<char>(alive), text, error] {
                    if (!manager.expired())
                        owner.GetHost().AddEvent(error ? kEventError : kEventInfo, text, "");
                }));
        };
        services.showError = [&owner](const std::string& caption, const std::string& text) {
            owner.GetHost().ShowError(caption, text, kEventError, true, true);
        };
        services.stopped = [&controller] {
            if (CQvAdminController* admin = controller.Get())
                admin->PostToMainWindow(mainframe::kStopOrderBookExportMessage, 0, 0);
        };
        services.today = [] {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char text[32];
            // tm_mon counts from 0 and tm_year from 1900: day 4, month 2, year 125 gives
            // "04.03.2025".
            std::snprintf(text, sizeof text, "%2.2d.%2.2d.%4.4d", local.tm_mday, local.tm_mon + 1,
                          local.tm_year + 1900);
            return std::string(text);
        };
        // Every connection keeps its own list: a second one saving at exit must not overwrite the first's.
        const std::string file =
            index == 0 ? "kvp_exports.xml" : "kvp_exports." + std::to_string(index) + ".xml";
        // Index 0 has the plain file name, while index 2 uses "kvp_exports.2.xml" in the same
        // folder.
        return std::make_unique<CKvpExportService>(std::make_unique<COrderBookExcelExportManager>(
            owner.GetOrderBookMonitor(), std::move(services), GetConfigFolder() + file));
    };
}

// The timer starts at once, so ticks may come before the main window is set or a view server
// exists; OnLinkTick has to cope with a null server.
CProgramExport::CProgramExport(ViewServer viewServer, const CControllerSlot& controller)
    : m_viewServer(std::move(viewServer)), m_controller(controller) {
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(kLinkTickMs);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { OnLinkTick(); });
    m_timer->start();
}

// The timer and the notifier go first, so that neither calls into the manager any more. Then the
// manager drops its pointer to the view server, which is destroyed after this object.
CProgramExport::~CProgramExport() {
    m_timer.reset();
    m_notifier.reset();
    if (CDdeCSVManager* manager = m_manager.Get()) manager->SetServer(nullptr);
}

std::unique_ptr<ITableViewExcelExport> CProgramExport::CreateExcelExport(ITableViewServer& server) {
    return std::make_unique<CViewExport>(server, m_mainWindow, m_alive, m_controller);
}

std::unique_ptr<IOrderBookExcelExport> CProgramExport::CreateBookExport(ITableViewServer& server,
                                                                        std::function<HWND()> owner) {
    return std::make_unique<CBookExport>(server, m_mainWindow, m_alive, m_controller, std::move(owner));
}

// The server is handed over at each tick because it can appear or vanish between two of them.
// Links are refreshed only while it is connected.
void CProgramExport::OnLinkTick() {
    CDdeCSVManager* manager = m_manager.Get();
    ITableViewServer* server = m_viewServer ? m_viewServer(0) : nullptr;
    manager->SetServer(server);
    if (!server || !server->IsMainServerConnected()) {
        // The link server may already run without a connection, as copying a view starts it too,
        // so its descriptor is still watched.
        WatchServer();
        return;
    }
    if (!manager->IsDdeServerRegistered()) manager->StartDdeServer();
    // Comes after the start, which may have opened the descriptor that needs watching.
    WatchServer();
    manager->PostAdviseAll();
}

// Rebuilds the notifier only when the descriptor has changed. A negative one means there is
// nothing to watch, which matches the initial m_watched of -1.
void CProgramExport::WatchServer() {
    const int fd = m_manager.Get()->GetEventFd();
    if (fd == m_watched) return;
    // The old notifier goes before the new one is made, so it does not stay on a descriptor that
    // is no longer in use.
    m_notifier.reset();
    m_watched = fd;
    if (fd < 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated,
                     [this] { m_manager.Get()->DispatchDde(); });
}

}  // namespace program
