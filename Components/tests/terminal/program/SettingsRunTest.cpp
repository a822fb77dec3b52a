// The settings sheet in the running program: its command opens it over the main window with the
// demo server on the connection page, and OK stores a switch in the settings and in config.xml
// without the demo server's address.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <string>

#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/program/ProgramTestSupport.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

namespace {

std::string Text(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

std::string ComboText(HWND page, int id, int index) {
    char text[256] = {};
    SendDlgItemMessage(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

TEST(SettingsRun, TheSettingsCommandOpensTheSheetAndOkStoresTheConfirmations) {
    CDemoRun run;
    std::string caption, address, user;
    bool done = false;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        EXPECT_FALSE(program.GetController()->GetSettings()->IsWarningOn("order"));
        // The sheet is modal: a timer of the test drives it once it shows.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const HWND sheet = GetActiveWindow();
            if (!sheet || Text(sheet) != "Настройки") return;
            timer.stop();
            caption = Text(sheet);
            const HWND servers = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            address = ComboText(servers, 1361, 0);
            user = Text(GetDlgItem(servers, 1323));
            SendMessage(sheet, PSM_SETCURSEL, 3, 0);
            const HWND warnings = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            SendMessage(GetDlgItem(warnings, 1203), BM_CLICK, 0, 0);
            SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            done = true;
        });
        timer.start(20);
        ::PostMessage(program.GetMainWindow(), WM_COMMAND, 33018, 0);
        program.PumpUntil([&] { return done; }, 20s);
        program.Pump(200ms);
        EXPECT_TRUE(program.GetController()->GetSettings()->IsWarningOn("order"));
        // The demo server stands in memory still.
        EXPECT_EQ(program.GetController()->GetSettings()->m_servers[0].Connection.hosts.size(), 1u);
    });
    EXPECT_EQ(caption, "Настройки");
    EXPECT_EQ(address, run.Address() + " (demo)");
    EXPECT_EQ(user, "trader");
    const std::string config = testing_support::ReadAll(GetConfigFilePath());
    EXPECT_NE(config.find("<order Value=\"1\""), std::string::npos) << config;
    EXPECT_EQ(config.find(std::to_string(run.Port())), std::string::npos) << config;
}
