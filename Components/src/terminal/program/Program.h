#pragma once
// The terminal program as one whole: its entry, the application controller with the server
// controllers, their models, valuation, orders, stores and services, and the main frame with its
// services. main.cpp runs it; the tests of the running program run the same object, replacing only
// what lies around it (the demo server's address, the user's folders through the environment, the
// message boxes a test cannot answer).
//
// A run goes as the program's own: the entry, Init, Run with the message loop of the GUI thread,
// Exit (which saves the stores) and the controller's deletion. A test drives the program from inside
// the loop:
//
//   program::CProgram program(argc, argv, peers);
//   program.Run("", [](program::CProgram& running) {
//       running.PumpUntil([&] { return running.GetBinding(0)->IsReady(); }, std::chrono::seconds(30));
//       ... reads running.GetModel(0), running.GetFrame() ...
//   });  // returning closes the main window as the user does; Run returns after Exit
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/program/ControllerSlot.h"

class CQvAdminController;
class CServerControllerBinding;
class CServerTableViewServer;
class MarketmakerFactoryImpl;
namespace QvModel {
class CModel;
}
namespace mainframe {
class CMainFrame;
}
namespace clients {
class CClientsView;
class CMarketScanners;
}  // namespace clients

namespace program {

class CProgramRoutes;
class CProgramPanes;
class CProgramNews;
class CProgramDatabase;

// What a run may replace of the program's surroundings. Empty members take the program's own.
struct SProgramPeers {
    // The demo server ("host:port") and its login, taken while the first server's settings name no
    // address; empty: TESSAMAR_DEMO_SERVER and TESSAMAR_DEMO_USER of the environment. The address is
    // never written to the settings file.
    std::string demoServer;
    std::string demoUser;
    // The demo login's password, for a demo server that names its users; empty: none.
    std::string demoPassword;
    // The identifier of the demo's own certificate, which then signs for the first server while its
    // settings choose no security; empty: TESSAMAR_DEMO_CERTIFICATE of the environment when the demo
    // server is the environment's too. Never written to the settings file.
    std::string demoCertificate;
    // The demo runs the automatic strategies: the own-server connector is on and chosen for this run
    // (the settings file keeps the user's choice). False: TESSAMAR_DEMO_STRATEGIES=1 of the
    // environment asks for it.
    bool demoStrategies = false;
    // Every message box of the controller, the frame and the crash report: (text, caption, MB_
    // flags) -> the button pressed. Null: the window layer's boxes.
    std::function<int(const std::string& text, const std::string& caption, UINT type)> messageBox;
    // Starts the program again after a language switch. Null: a new instance with "-restart".
    std::function<bool()> restart;
    // Opens a file or an address with the desktop's program for it. Null: the window layer's.
    std::function<bool(const std::string& target)> openDocument;
    // A document's signing dialog as it comes up, to act on it as its user: a command sent to it ends it
    // before it shows, one posted once it is up. Null: the user's own.
    std::function<void(HWND dialog)> signingShown;
    // The ZeredI gateway's port on the loopback; 0: its own, 5554.
    int zerediGatewayPort = 0;
};

class CProgram {
public:
    // `argc` and `argv` go to the window layer and must outlive the program.
    CProgram(int& argc, char** argv, SProgramPeers peers = {});
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    // One run of the program; `commandLine` holds its arguments without its name. With
    // `whileRunning`, that is called once from inside the message loop after the main window is shown,
    // and the main window is then closed as the user's exit closes it (unless it has closed already).
    // Without it, the program runs until the user closes it, and offscreen, where nobody can, it
    // reports what it is and closes at once. The entry's result.
    int Run(const std::string& commandLine, std::function<void(CProgram&)> whileRunning = {});

    // ---- while running, on the GUI thread ----
    // The message loop until `done` holds or the time is out; whether it held.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // The message loop for that long.
    void Pump(std::chrono::milliseconds time);
    // Null outside a run.
    CQvAdminController* GetController() const;
    // The same, as the program's parts hold it to reach the controller while it lasts.
    const CControllerSlot& GetControllerSlot() const { return m_controller; }
    // The server controller of that index as the application controller holds it; null without one.
    CServerControllerBinding* GetBinding(int index) const;
    // Its account and market model.
    QvModel::CModel* GetModel(int index) const;
    // The table-view side of that server as the frame's views use it (made on first use).
    CServerTableViewServer* GetTableViewServer(int index) const;
    // The trading routes: the active router, as the order placement and the router orders use it.
    CProgramRoutes* GetRoutes() const;
    // The main frame while its window exists.
    mainframe::CMainFrame* GetFrame() const;
    HWND GetMainWindow() const;
    // The market scanners, as the stores load them and the frame's timer evaluates them.
    clients::CMarketScanners* GetScanners() const;
    // The clients pane's view while the main window exists.
    clients::CClientsView* GetClientsView() const;
    // The log panes' views while the main window exists.
    CProgramPanes* GetPanes() const;
    // The news view and windows while the main window exists.
    CProgramNews* GetNews() const;
    // The database export's dialogs and the order import while the main window exists.
    CProgramDatabase* GetDatabase() const;
    // The market-maker robots while the main window exists.
    MarketmakerFactoryImpl* GetMarketMakerFactory() const;
    // Closes the main window as the exit command does; the loop then ends and Exit saves the stores.
    void Close();

    const SProgramPeers& GetPeers() const { return m_peers; }

private:
    class CEntry;
    class CParts;

    int* m_argc;
    char** m_argv;
    SProgramPeers m_peers;
    CControllerSlot m_controller;
    std::unique_ptr<CEntry> m_entry;
    std::function<void(CProgram&)> m_whileRunning;
};

}  // namespace program
