// What scripts/run shows: the program against the demo market as the script starts it; its main
// frame connects at start-up, shows the initial load's bar and then the connection state in its status
// bar, and opens a view of a server table from a posted view record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "terminal/program/ProgramTestSupport.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/server/ServerBinding.h"

namespace {

using namespace std::chrono_literals;

// The pixels of a rectangle darker than mid-grey: the glyphs of a text drawn on a light pane.
int DarkPixels(const QImage& image, const RECT& r) {
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

TEST(DemoRun, TheFrameConnectsAtStartUpShowsTheLoadAndThenTheConnectionState) {
    // Update failures of the program's consumers are appended to this file of the working folder.
    const auto errorLogSize = [] {
        std::error_code error;
        const auto size = std::filesystem::file_size("ErrorLog.txt", error);
        return error ? std::uintmax_t{0} : size;
    };
    const std::uintmax_t loggedBefore = errorLogSize();
    program_test::CDemoRun run;
    ASSERT_NE(run.Port(), 0);
    bool ran = false;
    run.Run([&](program::CProgram& program) {
        ran = true;
        mainframe::CMainFrame* frame = program.GetFrame();
        ASSERT_NE(frame, nullptr);
        CServerControllerBinding& binding = *program.GetBinding(0);
        const auto pane = [frame] {
            return frame->GetStatusBar().GetPaneText(mainframe::ID_PANE_CONNECTION);
        };

        bool barShown = false;
        program.PumpUntil(
            [&] {
                barShown = barShown || frame->GetLoadProgressBar();
                return binding.IsReady() && pane() != "Отключен" && !frame->GetLoadProgressBar();
            },
            30s);
        EXPECT_EQ(binding.GetConnectionState(), CServerController::kLoggedIn);
        EXPECT_TRUE(binding.IsReady()) << "the initial load ended";
        EXPECT_TRUE(barShown) << "the load's bar was in the status bar";
        EXPECT_EQ(frame->GetLoadProgressBar(), nullptr) << "and went at the end of the load";
        EXPECT_EQ(pane(), "Подключен, без шифрования");
        EXPECT_EQ(frame->GetStatusBar().GetPaneText(mainframe::ID_PANE_INFO), run.Address());

        // A view of the board's securities, from a record posted as the openers post it; the view takes
        // its row count when it paints.
        auto options = std::make_unique<TableViewOptions>();
        options->table = "SECURITIES_TQBR";
        ASSERT_TRUE(
            ::PostMessage(frame->m_hWnd, WM_OPEN_TABLE_VIEW, reinterpret_cast<WPARAM>(options.release()), 0));
        HWND list = nullptr;
        const auto rows = [&list] { return list ? ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) : 0; };
        program.PumpUntil(
            [&] {
                if (const HWND child = GetWindow(frame->GetMdiClient(), GW_CHILD))
                    if (const HWND view = GetWindow(child, GW_CHILD)) list = GetWindow(view, GW_CHILD);
                return rows() == 150;
            },
            10s);
        EXPECT_EQ(rows(), 150) << "the view shows the board's securities";

        // The catalog's captioned columns (the key, name, lot, currency and full name) are shown.
        const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 5);

        // What the user sees: the connection pane's text is drawn in the window. With
        // TESSAMAR_GRAB_DIR set the grab is kept there to be looked at.
        QWidget* window = platform::ui::WidgetOf(frame->m_hWnd);
        ASSERT_NE(window, nullptr);
        const QImage image = window->grab().toImage();
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            EXPECT_TRUE(image.save(QString::fromLocal8Bit(folder) + "/main-window.png"));
        RECT paneRect{};
        ASSERT_TRUE(frame->GetStatusBar().GetPaneRect(mainframe::ID_PANE_CONNECTION, &paneRect));
        POINT origin{0, 0};
        MapWindowPoints(frame->GetStatusBar().m_hWnd, frame->m_hWnd, &origin, 1);
        OffsetRect(&paneRect, origin.x, origin.y);
        EXPECT_GT(DarkPixels(image, paneRect), 20) << "the connection state is drawn in its pane";
    });
    EXPECT_TRUE(ran) << "the main window came up";
    EXPECT_EQ(errorLogSize(), loggedBefore) << "the demo market has every field the program reads";
}

}  // namespace
