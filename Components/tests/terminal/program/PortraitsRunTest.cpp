// The demo market's portraits in the running program: published after the load, each is offered; the
// agreed one comes into the downloads folder and "Портреты рынка" lists its patterns; the ticked ones
// open as pictures in child frames of the main window, the name "../EVIL" writes nothing outside the
// folder, and closing a viewer deletes its picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/messaging/ui/MarketPortraits.h"
#include "terminal/messaging/ui/PictureViewer.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace std::chrono_literals;

// The shown "Портреты рынка" whose list has that many patterns (the week's 5, the alert's 3); null when
// none is shown.
HWND PortraitsDialog(int patterns) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() ||
            platform::text::Utf8ToCp1251(widget->windowTitle().toStdString()) != "Портреты рынка")
            continue;
        const HWND window = platform::ui::WindowFromWidget(widget);
        if (SendMessage(GetDlgItem(window, CMarketPortraits::kList), LVM_GETITEMCOUNT, 0, 0) == patterns)
            return window;
    }
    return nullptr;
}

std::vector<CPictureViewer*> Viewers(mainframe::CMainFrame& frame) {
    std::vector<CPictureViewer*> viewers;
    for (IChildWindowConfiguration* child : frame.GetChildWindows())
        if (const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* viewer = dynamic_cast<CPictureViewer*>(childFrame->GetView()))
                viewers.push_back(viewer);
    return viewers;
}

std::vector<std::string> Pictures() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GetDownloadsFolder()))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The demo session's load, then at once its portraits, which the demo publishes last.
std::vector<std::string> PortraitsSoon(const testing_support::TempDir& folder) {
    const std::string demo = testing_support::ReadAll(program_test::Scenario("demo-session.txt"));
    const std::string notices = "# ---- the notices", portraits = "# ---- the week's market portrait";
    testing_support::WriteAll(folder.file("session.txt"),
                              demo.substr(0, demo.find(notices)) + demo.substr(demo.find(portraits)));
    std::vector<std::string> args = program_test::DemoMarket();
    args[std::find(args.begin(), args.end(), "--scenario") - args.begin() + 1] = folder.file("session.txt");
    return args;
}

TEST(PortraitsRun, APublishedPortraitIsOfferedListedAndItsTickedPatternsOpenAsPictures) {
    testing_support::TempDir folder;
    program_test::CDemoRun run(PortraitsSoon(folder));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        HWND window = nullptr;
        ASSERT_TRUE(program.PumpUntil([&] { return (window = PortraitsDialog(5)) != nullptr; }, 60s));
        EXPECT_EQ(std::count(run.boxes.begin(), run.boxes.end(),
                             "Открытие портрета рынка: Вам пришел файл с портретом рынка. Открыть?"),
                  1);
        const HWND list = GetDlgItem(window, CMarketPortraits::kList);
        EXPECT_EQ(program_test::ListCellText(list, 2, 0),
                  "../EVIL, Голова и плечи, неделя - 15.12.2026 10:30");
        program_test::Grab(platform::ui::WidgetOf(window), "portraits-dialog");
        const std::string portrait = GetDownloadsFolder() + "907_portrait-week.xml";
        EXPECT_TRUE(std::filesystem::exists(portrait));

        // WRYI twice, "../EVIL" and NFHH ticked.
        for (const int item : {0, 2, 3, 4}) {
            LVITEM state{};
            state.stateMask = LVIS_STATEIMAGEMASK;
            state.state = INDEXTOSTATEIMAGEMASK(2);
            SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
        }
        SendMessage(window, WM_COMMAND, IDOK, 0);
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program.PumpUntil([&] { return Viewers(frame).size() == 3; }, 10s));
        EXPECT_FALSE(std::filesystem::exists(portrait));
        EXPECT_EQ(Pictures(),
                  (std::vector<std::string>{"907_portrait-weekNFHH.png", "907_portrait-weekWRYI-2.png",
                                            "907_portrait-weekWRYI.png"}));
        EXPECT_FALSE(std::filesystem::exists(
            std::filesystem::path(GetDownloadsFolder()).parent_path().parent_path() / "EVIL.png"));
        const std::vector<std::string> events = program_test::Events(program);
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& event) {
            return event.find("\"../EVIL\"") != std::string::npos;
        }));
        std::vector<std::string> titles;
        for (CPictureViewer* viewer : Viewers(frame)) {
            titles.push_back(viewer->GetTitle());
            EXPECT_TRUE(viewer->GetPictureBox().HasPicture()) << viewer->GetTitle();
            EXPECT_EQ(viewer->GetPictureBox().GetPictureSize().cx, 480);
        }
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, (std::vector<std::string>{"NFHH, Двойное дно, неделя - 15.12.2026 10:30",
                                                    "WRYI, Голова и плечи, неделя - 15.12.2026 10:30",
                                                    "WRYI, Двойное дно, неделя - 15.12.2026 10:30"}));
        program.Pump(300ms);
        program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "portraits-viewers");

        // Esc in a viewer closes its frame and deletes its picture.
        CPictureViewer* first = Viewers(frame).front();
        const std::string picture = first->GetPicturePath();
        SendMessage(first->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return Viewers(frame).size() == 2; }, 10s));
        EXPECT_FALSE(std::filesystem::exists(picture));

        // The alert that follows is offered with its own text and opens its own list.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return std::count(run.boxes.begin(), run.boxes.end(),
                                  "Открытие портрета рынка: Вам пришел алерт по портрету рынка. Открыть?") ==
                           1 &&
                       PortraitsDialog(3) != nullptr;
            },
            30s));
        const HWND alert = PortraitsDialog(3);
        SendMessage(alert, WM_COMMAND, IDCANCEL, 0);
        EXPECT_FALSE(std::filesystem::exists(GetDownloadsFolder() + "908_portrait-alert.xml"));
    });
}

}  // namespace
