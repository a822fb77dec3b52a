#pragma once
// The running program against the simulator's demo market, as scripts/run starts them: fresh user
// folders, the simulator on a free port of the loopback, and the program's own composition pointed
// at it, with the message boxes answered and written down.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/UserHomes.h"
#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/Program.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/tableview/ui/TableView.h"

namespace program_test {

using namespace std::chrono_literals;

inline std::string Scenario(const std::string& name) {
    return std::string(MARKET_SIM_SCENARIOS) + "/" + name;
}

// The demo market as scripts/run starts it; `extra` adds simulator options.
inline std::vector<std::string> DemoMarket(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {
        "--catalog",  Scenario("demo-catalog.xml"), "--data", Scenario("demo-market.txt"),
        "--scenario", Scenario("demo-session.txt"), "--rate", "20"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The event log's entries of the run so far, as "caption: text".
inline std::vector<std::string> Events(program::CProgram& program) {
    std::vector<std::string> events;
    CEventLogController& log = program.GetController()->GetEventLog();
    for (int i = log.GetFirstIndex(); i < log.GetCount(); ++i) {
        SLogEvent event;
        if (log.GetEvent(i, event)) events.push_back(event.caption + ": " + event.text);
    }
    return events;
}

// The open view of that table in the frame's children; null when none.
inline CTableView* FindTableView(mainframe::CMainFrame& frame, const std::string& table) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        auto* view = childFrame ? dynamic_cast<CTableView*>(childFrame->GetView()) : nullptr;
        if (view && view->GetOptions().table == table) return view;
    }
    return nullptr;
}

class CDemoRun {
public:
    explicit CDemoRun(std::vector<std::string> simulatorArgs = DemoMarket())
        : m_sim(std::make_unique<protocol_test::CSimulator>(std::move(simulatorArgs))) {
        SetUpProgramFolders();
        m_peers.demoServer = Address();
        m_peers.demoUser = "trader";
        // The user agrees to whatever is asked.
        m_peers.messageBox = [this](const std::string& text, const std::string& caption, UINT type) {
            boxes.push_back(caption + ": " + text);
            return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
        };
    }

    int Port() const { return m_sim ? m_sim->Port() : 0; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }
    const app_testing::CUserHomes& Homes() const { return m_homes; }
    program::SProgramPeers& Peers() { return m_peers; }

    // One run of the program, from its start to its exit; `body` runs inside its message loop.
    int Run(const std::function<void(program::CProgram&)>& body) {
        static int argc = 1;
        static char name[] = "tessamar";
        static char* argv[] = {name, nullptr};
        program::CProgram program(argc, argv, m_peers);
        return program.Run("", body);
    }

    // The simulator goes away (the connection is lost) and comes back on the same port.
    void RestartSimulator(std::vector<std::string> args = DemoMarket()) {
        const int port = Port();
        m_sim.reset();
        args.insert(args.end(), {"--port", std::to_string(port)});
        m_sim = std::make_unique<protocol_test::CSimulator>(std::move(args));
    }

    // The server's initial load has ended on a logged-in connection.
    static bool LoggedInAndLoaded(program::CProgram& program) {
        CServerControllerBinding* binding = program.GetBinding(0);
        return binding && binding->GetConnectionState() == CServerController::kLoggedIn && binding->IsReady();
    }

    std::vector<std::string> boxes;

private:
    app_testing::CUserHomes m_homes;
    std::unique_ptr<protocol_test::CSimulator> m_sim;
    program::SProgramPeers m_peers;
};

}  // namespace program_test
