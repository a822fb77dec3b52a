// The main window's periodic jobs in the running program: a connection the demo server cuts is made
// again by the reconnect job its server's period after the cut; a server that went away is told of
// once and tried again until it is back, or until the user stops it with the connect button.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QToolBar>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

TEST(TimersRun, AConnectionCutByTheServerIsMadeAgainAfterItsPeriod) {
    CDemoRun run(DemoMarket({"--drop-after", "3"}));
    run.Run([&](program::CProgram& program) {
        SConnectionSettings& connection = program.GetController()->GetSettings()->m_servers[0].Connection;
        connection.AutoConnection = 1;
        connection.Period = 2;
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetConnectionState() == 3; }, 30s))
            << "the demo cuts the connection";
        const auto cut = std::chrono::steady_clock::now();
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetConnectionState() != 3; }, 30s))
            << "the reconnect job connects again";
        EXPECT_GE(std::chrono::steady_clock::now() - cut, 1s) << "not before the period";
        EXPECT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
    });
}

// The simulator goes away while the program goes on running: the loss reaches it as it does a user's.
void StopSimulator(program::CProgram& program, CDemoRun& run) {
    std::atomic<bool> stopped = false;
    std::thread stopper([&] {
        run.StopSimulator();
        stopped = true;
    });
    program.PumpUntil([&] { return stopped.load(); }, 30s);
    stopper.join();
}

// Listens on a stopped server's port and closes every connection at once, counting them.
class CRefusingPort {
public:
    CRefusingPort(int port, std::atomic<int>& accepted) : m_accepted(accepted) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        m_listening = m_socket >= 0 &&
                      ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::listen(m_socket, 8) == 0;
        if (m_listening) m_thread = std::thread([this] { Serve(); });
    }
    ~CRefusingPort() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_socket >= 0) ::close(m_socket);
    }
    bool Listening() const { return m_listening; }

private:
    void Serve() {
        while (!m_stop) {
            pollfd ready{m_socket, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0) continue;
            ::close(client);
            ++m_accepted;
        }
    }

    std::atomic<int>& m_accepted;
    std::atomic<bool> m_stop = false;
    int m_socket = -1;
    bool m_listening = false;
    std::thread m_thread;
};

// How often the event log tells of the lost link.
long LossNotices(program::CProgram& program) {
    const std::vector<std::string> events = Events(program);
    return std::count_if(events.begin(), events.end(),
                         [](const std::string& e) { return e.rfind("Ошибка связи: ", 0) == 0; });
}

// The first notice of the lost link, as the event log holds it.
std::string LossNotice(program::CProgram& program) {
    for (const std::string& e : Events(program))
        if (e.rfind("Ошибка связи: ", 0) == 0) return e;
    return {};
}

// The captions of the bar's buttons.
std::vector<std::string> ButtonCaptions(HWND bar) {
    std::vector<std::string> captions;
    if (auto* widget = qobject_cast<QToolBar*>(platform::ui::WidgetOf(bar)))
        for (QAction* action : widget->actions())
            captions.push_back(platform::gdi::FromQString(action->text()));
    return captions;
}

TEST(TimersRun, AServerThatWentAwayIsToldOnceAndTriedUntilItIsBackOrTheUserStops) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        SConnectionSettings& connection = program.GetController()->GetSettings()->m_servers[0].Connection;
        connection.AutoConnection = 1;
        connection.Period = 1;
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerController& server = program.GetBinding(0)->GetController();
        mainframe::CMainFrame& frame = *program.GetFrame();
        const HWND bar = frame.GetToolBar(mainframe::kMainToolBar);

        // Gone: an attempt every second, one notice, and the button that stops them stays pressable.
        // A refused attempt passes too fast to be seen in the connection state, so a listener on the
        // server's port counts them, closing each connection as a server that is not up yet would.
        StopSimulator(program, run);
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetConnectionState() == 3; }, 30s));
        std::atomic<int> attempts = 0;
        {
            CRefusingPort port(run.Port(), attempts);
            ASSERT_TRUE(port.Listening());
            program.PumpUntil([&] { return attempts >= 2; }, 20s);
        }
        EXPECT_GE(attempts, 2);
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetConnectionState() == 3; }, 30s));
        // The notice reaches the log by a posted message, after the state.
        EXPECT_TRUE(program.PumpUntil([&] { return LossNotices(program) == 1; }, 10s))
            << LossNotices(program);
        // It names the button that ends the waiting as the bar captions it.
        const std::string notice = LossNotice(program);
        const size_t open = notice.find('"');
        const size_t close = notice.find('"', open + 1);
        ASSERT_NE(close, std::string::npos) << notice;
        const std::vector<std::string> captions = ButtonCaptions(bar);
        const std::string named = notice.substr(open + 1, close - open - 1);
        EXPECT_TRUE(std::find(captions.begin(), captions.end(), named) != captions.end()) << notice;
        frame.OnIdle();
        EXPECT_TRUE(SendMessage(bar, TB_ISBUTTONENABLED, 33048, 0));
        const HMENU file = GetSubMenu(frame.GetWorkingMenu(), 0);
        SendMessage(frame.m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
        EXPECT_TRUE(GetMenuState(file, 33048, MF_BYCOMMAND) & MF_GRAYED) << "the menu item waits";

        // Back on its address: connected again; lost again, told again.
        run.StartSimulatorAgain();
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        StopSimulator(program, run);
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetConnectionState() == 3; }, 30s));
        // The notice reaches the log by a posted message, after the state.
        EXPECT_TRUE(program.PumpUntil([&] { return LossNotices(program) == 2; }, 10s))
            << LossNotices(program);

        // The button ends the waiting for good.
        frame.OnIdle();
        ASSERT_TRUE(SendMessage(bar, TB_ISBUTTONENABLED, 33048, 0));
        auto* buttons = qobject_cast<QToolBar*>(platform::ui::WidgetOf(bar));
        const LRESULT index = SendMessage(bar, TB_COMMANDTOINDEX, 33048, 0);
        ASSERT_TRUE(buttons && index >= 0 && index < buttons->actions().size());
        ASSERT_TRUE(ui_input::ClickToolAction(*buttons, *buttons->actions()[static_cast<int>(index)]));
        EXPECT_EQ(server.GetConnectionState(), 0);
        program.Pump(2500ms);
        EXPECT_EQ(server.GetConnectionState(), 0);
        EXPECT_EQ(LossNotices(program), 2);
    });
}

}  // namespace
