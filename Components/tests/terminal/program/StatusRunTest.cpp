// What the running program's status bar shows against the demo market: the exchange clocks with the
// server's times of the boards shown.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace std::chrono_literals;

// What a clock reads before it has a server time. The test waits for a text different from this
// one to know that a time has arrived.
constexpr const char* kNoServerTime = "--:--:--";

// Checks the shape and not the range: "99:99:99" passes, while "--:--:--" has its colons in place
// but fails on the digits.
bool IsClockText(const std::string& text) {
    // The length is tested first, so the fixed positions read here and below exist.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    for (size_t i : {0, 1, 3, 4, 6, 7})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

TEST(StatusRun, TheExchangeClocksShowTheServersTimesOnceSwitchedOnWhileLoggedIn) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        // Goes through the frame's command, as a menu choice does. Each clock command is a toggle,
        // which the end of the test relies on.
        const auto command = [&](UINT id) { program_test::ChooseCommand(program, id); };
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        // Logged in, the server sends no time until a clock asks for it.
        program.PumpUntil([] { return false; }, 1500ms);
        // The predicate above is constantly false, so that wait runs its full 1500 ms. A time sent
        // unasked would have had this long to show up.
        EXPECT_EQ(frame.GetExchangeTime(), kNoServerTime);

        command(mainframe::ID_VIEW_EXCHANGE_TIME);
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetExchangeTime() != kNoServerTime; }, 10s));
        EXPECT_TRUE(IsClockText(frame.GetExchangeTime())) << frame.GetExchangeTime();
        EXPECT_EQ(frame.GetFortsTime(), kNoServerTime) << "only the clocks shown are asked for";
        // The board's time ticks every second.
        const std::string first = frame.GetExchangeTime();
        // One received time would satisfy the check above. A second, different text shows that
        // times keep coming.
        EXPECT_TRUE(program.PumpUntil([&] { return frame.GetExchangeTime() != first; }, 10s));

        command(mainframe::ID_VIEW_FORTS_TIME);
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetFortsTime() != kNoServerTime; }, 10s));
        EXPECT_TRUE(IsClockText(frame.GetFortsTime())) << frame.GetFortsTime();
        // Read after the FORTS clock has its time, so a later change can be credited to updates
        // that arrive with both boards asked for.
        const std::string exchange = frame.GetExchangeTime();
        EXPECT_TRUE(program.PumpUntil([&] { return frame.GetExchangeTime() != exchange; }, 10s))
            << "asking for the second board keeps the first one";
        // The two clocks may be updated at different moments, so they get up to 5 s to agree. The
        // result is not asserted, as the pane is compared with each clock's own text.
        program.PumpUntil([&] { return frame.GetExchangeTime() == frame.GetFortsTime(); }, 5s);
        // No messages are pumped between this read and the comparison, so the pane and the two
        // clocks are seen at the same moment.
        const std::string pane = frame.GetStatusBar().GetPaneText(mainframe::ID_PANE_CLOCK);
        EXPECT_NE(pane.find("МБ: " + frame.GetExchangeTime() + " FORTS: " + frame.GetFortsTime()),
                  std::string::npos)
            << pane;

        // Connected, the connect command's prompt says it disconnects; a closing menu leaves "...".
        const HMENU menu = frame.GetWorkingMenu();
        ::SendMessage(frame.m_hWnd, WM_MENUSELECT, MAKEWPARAM(mainframe::ID_FILE_CONNECT, 0),
                      reinterpret_cast<LPARAM>(menu));
        // SendMessage returns after the frame has handled WM_MENUSELECT, so the pane can be read
        // at once.
        EXPECT_EQ(frame.GetStatusBar().GetPaneText(platform::ui::ID_DEFAULT_PANE),
                  "Отключение от сервера системы");
        ::SendMessage(frame.m_hWnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        // Flags of 0xFFFF with a null menu handle are how Windows reports that a menu has closed.
        EXPECT_EQ(frame.GetStatusBar().GetPaneText(platform::ui::ID_DEFAULT_PANE), "...");

        // The commands that switched two clocks on now switch them off. The local clock was not
        // touched before, so an empty pane also shows that it was on from the start.
        for (UINT clock :
             {mainframe::ID_VIEW_LOCAL_TIME, mainframe::ID_VIEW_EXCHANGE_TIME, mainframe::ID_VIEW_FORTS_TIME})
            command(clock);
        EXPECT_EQ(frame.GetStatusBar().GetPaneText(mainframe::ID_PANE_CLOCK), "");
    });
}

}  // namespace
