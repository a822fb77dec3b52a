// What scripts/run shows, offscreen: the demo market as the script starts it, the first server's
// binding with the demo server from the environment, and the main frame, which connects at start-up,
// shows the initial load's bar and then the connection state in its status bar, and opens a view of a
// server table from a posted view record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/ScopedVariable.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerTableViewServer.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

std::string RunScenario(const std::string& name) { return std::string(MARKET_SIM_SCENARIOS) + "/" + name; }

// The pixels of a rectangle darker than mid-grey: the glyphs of a text drawn on a light pane.
int DarkPixels(const QImage& image, const RECT& r) {
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

// The test host, whose posts also reach the frame, as the application controller's do.
class CFrameHost : public server_test::CTestHost {
public:
    HWND frame = nullptr;
    void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        CTestHost::PostToMainWindow(message, wParam, lParam);
        if (frame) ::PostMessage(frame, message, wParam, lParam);
    }
};

TEST(DemoRun, TheFrameConnectsAtStartUpShowsTheLoadAndThenTheConnectionState) {
    // Update failures of the program's consumers are appended to this file of the working folder.
    const auto errorLogSize = [] {
        std::error_code error;
        const auto size = std::filesystem::file_size("ErrorLog.txt", error);
        return error ? std::uintmax_t{0} : size;
    };
    const std::uintmax_t loggedBefore = errorLogSize();
    protocol_test::CSimulator sim({"--catalog", RunScenario("demo-catalog.xml"), "--data",
                                   RunScenario("demo-market.txt"), "--scenario",
                                   RunScenario("demo-session.txt"), "--rate", "20"});
    ASSERT_NE(sim.Port(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(sim.Port());
    testing_support::ScopedVariable server("TESSAMAR_DEMO_SERVER", address);
    testing_support::ScopedVariable user("TESSAMAR_DEMO_USER", "trader");
    CSettings settings;
    settings.m_servers.resize(2);
    ASSERT_TRUE(UseDemoServer(settings));

    testing_support::TempDir folder;
    testing_support::WriteAll(folder.folder() + "catalog.xml",
                              testing_support::ReadAll(RunScenario("demo-catalog.xml")));
    CFrameHost host;
    host.settings = &settings;
    SServerControllerSetup setup;
    setup.host = &host;
    setup.services.Set(EServerService::DataOnDemand, MakeDataOnDemandFactory());
    setup.userDataFolder = folder.folder();
    setup.securityLogFolder = folder.folder() + "Seclog/";
    CServerControllerBinding binding(0, std::move(setup), nullptr);
    binding.Start();

    CServerTableViewServer views(binding.GetController());
    mainframe::SFrameServices services;
    services.servers = {&binding};
    services.tableViewServer = [&views](int index) -> ITableViewServer* {
        return index == 0 ? &views : nullptr;
    };
    services.autoConnect = [&settings] { return settings.m_servers[0].Connection.AutoConnection != 0; };
    services.messageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
    {
        mainframe::CMainFrame frame(std::move(services));
        ASSERT_TRUE(frame.Create(RECT{0, 0, 900, 600}));
        host.frame = frame.m_hWnd;
        const auto pane = [&frame] {
            return frame.GetStatusBar().GetPaneText(mainframe::ID_PANE_CONNECTION);
        };
        EXPECT_EQ(pane(), "Отключен");

        bool barShown = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(binding.IsReady() && pane() != "Отключен" && !frame.GetLoadProgressBar()) &&
               std::chrono::steady_clock::now() < end) {
            QApplication::processEvents();
            barShown = barShown || frame.GetLoadProgressBar();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(binding.GetConnectionState(), CServerController::kLoggedIn);
        EXPECT_TRUE(binding.IsReady()) << "the initial load ended";
        EXPECT_TRUE(barShown) << "the load's bar was in the status bar";
        EXPECT_EQ(frame.GetLoadProgressBar(), nullptr) << "and went at the end of the load";
        EXPECT_EQ(pane(), "Подключен, без шифрования");
        EXPECT_EQ(frame.GetStatusBar().GetPaneText(mainframe::ID_PANE_INFO), address);

        // A view of the board's securities, from a record posted as the openers post it; the view takes
        // its row count when it paints.
        ShowWindow(frame.m_hWnd, SW_SHOW);
        auto options = std::make_unique<TableViewOptions>();
        options->table = "SECURITIES_TQBR";
        ASSERT_TRUE(
            ::PostMessage(frame.m_hWnd, WM_OPEN_TABLE_VIEW, reinterpret_cast<WPARAM>(options.release()), 0));
        HWND list = nullptr;
        const auto rows = [&list] { return list ? ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) : 0; };
        const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (rows() != 150 && std::chrono::steady_clock::now() < shown) {
            QApplication::processEvents();
            if (const HWND child = GetWindow(frame.GetMdiClient(), GW_CHILD))
                if (const HWND view = GetWindow(child, GW_CHILD)) list = GetWindow(view, GW_CHILD);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(rows(), 150) << "the view shows the board's securities";

        // The catalog's captioned columns (the key, name, lot, currency and full name) are shown.
        const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 5);

        // What the user sees: the connection pane's text is drawn in the window. With
        // TESSAMAR_GRAB_DIR set the grab is kept there to be looked at.
        QWidget* window = platform::ui::WidgetOf(frame.m_hWnd);
        ASSERT_NE(window, nullptr);
        const QImage image = window->grab().toImage();
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            EXPECT_TRUE(image.save(QString::fromLocal8Bit(folder) + "/main-window.png"));
        RECT paneRect{};
        ASSERT_TRUE(frame.GetStatusBar().GetPaneRect(mainframe::ID_PANE_CONNECTION, &paneRect));
        POINT origin{0, 0};
        MapWindowPoints(frame.GetStatusBar().m_hWnd, frame.m_hWnd, &origin, 1);
        OffsetRect(&paneRect, origin.x, origin.y);
        EXPECT_GT(DarkPixels(image, paneRect), 20) << "the connection state is drawn in its pane";
    }
    binding.Stop();
    EXPECT_EQ(errorLogSize(), loggedBefore) << "the demo market has every field the program reads";
}

}  // namespace
