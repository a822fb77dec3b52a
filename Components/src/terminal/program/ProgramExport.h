#pragma once
// The program's spreadsheet exports: the live exporter of every table view (its reports go to the
// view's server on the GUI thread, its dialog is 343, its switching off unticks the main window's
// command) and the table link server, which the copy of a view and the once-a-second tick start and
// whose advise links the tick refreshes while the first server is connected.

#include <functional>
#include <memory>

#include "platform/kernel/Types.h"
#include "terminal/orderbook/OrderBookExcelExport.h"
#include "terminal/server/ServerServices.h"
#include "terminal/tableview/DdeCSVManager.h"
#include "terminal/tableview/TableViewExcelExport.h"
#include "terminal/program/ControllerSlot.h"

class ITableViewServer;
class QSocketNotifier;
class QTimer;

namespace program {

// The order-book workbook export of every server connection (kvp_exports.xml in the user's
// configuration folder); its reports reach the event log on the GUI thread.
ServerServiceFactory MakeBookExportFactory(const CControllerSlot& controller);

class CProgramExport {
public:
    using ViewServer = std::function<ITableViewServer*(int index)>;
    CProgramExport(ViewServer viewServer, const CControllerSlot& controller);
    ~CProgramExport();
    CProgramExport(const CProgramExport&) = delete;
    CProgramExport& operator=(const CProgramExport&) = delete;

    void SetMainWindow(HWND window) { m_mainWindow = window; }
    std::unique_ptr<ITableViewExcelExport> CreateExcelExport(ITableViewServer& server);
    // A book window's exporter; it asks for the window when it switches itself off.
    std::unique_ptr<IOrderBookExcelExport> CreateBookExport(ITableViewServer& server,
                                                            std::function<HWND()> owner);
    // What the link timer does each second; tests call it themselves.
    void OnLinkTick();
    CDdeCSVManager* GetManager() const { return m_manager.Get(); }

private:
    // The DDE library's work for the server arrives on the GUI thread through its descriptor.
    void WatchServer();

    ViewServer m_viewServer;
    const CControllerSlot& m_controller;
    HWND m_mainWindow = nullptr;
    CDdeCSVManagerUse m_manager;
    std::unique_ptr<QTimer> m_timer;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_watched = -1;
    // Goes with the export, before the view servers: a report still queued then is dropped.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

}  // namespace program
