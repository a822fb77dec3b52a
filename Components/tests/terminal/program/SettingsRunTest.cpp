// The settings sheet in the running program: its command opens it over the main window with the
// demo server on the connection page, and OK stores a switch in the settings and in config.xml
// without the demo server's address; a proxy chosen on the connection page carries the next login.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "common/TempDir.h"
#include "common/UiDialog.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/LoopbackPeer.h"
#include "terminal/protocol/RealProxies.h"
#include "terminal/res/settings/Resource.h"

using program_test::CDemoRun;
using program_test::EditSettings;
using testing_support::WindowText;
using namespace std::chrono_literals;

namespace {

// Reads one item of a combo box on the page. CB_GETLBTEXT carries no buffer size, so the item must
// fit in 256 bytes with its terminator. The buffer starts zeroed, so the result is an empty string
// when nothing is written for the index.
std::string ComboText(HWND page, int id, int index) {
    char text[256] = {};
    SendDlgItemMessage(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

TEST(SettingsRun, TheSettingsCommandOpensTheSheetAndOkStoresTheConfirmations) {
    CDemoRun run;
    // Filled while the sheet is up and compared after the run. An ASSERT inside a lambda leaves
    // only that lambda, so after an early failure the checks below still run, on empty strings.
    std::string caption, address, user;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // The starting state matters: with the warning off here, finding it on after OK shows that
        // the click made the change.
        EXPECT_FALSE(program.GetController()->GetSettings()->IsWarningOn("order"));
        EditSettings(program, -1, [&](HWND sheet, HWND) {
            caption = WindowText(sheet);
            const HWND servers = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            address = ComboText(servers, IDC_SRV_ADDRESSES, 0);
            user = WindowText(GetDlgItem(servers, IDC_SRV_USER));
            ASSERT_TRUE(program_test::ClickSheetTab(sheet, 3));
            // The current page is asked for again because the tab click changed it; the handle in
            // servers still belongs to the connection page.
            const HWND warnings = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            program_test::ClickControl(GetDlgItem(warnings, 1203));
        });
        EXPECT_TRUE(program.GetController()->GetSettings()->IsWarningOn("order"));
        // The demo server stands in memory still.
        EXPECT_EQ(program.GetController()->GetSettings()->m_servers[0].Connection.hosts.size(), 1u);
    });
    EXPECT_EQ(caption, "Настройки");
    EXPECT_EQ(address, run.Address() + " (demo)");
    EXPECT_EQ(user, "trader");
    const std::string config = testing_support::ReadAll(GetConfigFilePath());
    EXPECT_NE(config.find("<order Value=\"1\""), std::string::npos) << config;
    // The port's digits are looked for in the whole file, so the demo address is caught under
    // whatever element it might be written.
    EXPECT_EQ(config.find(std::to_string(run.Port())), std::string::npos) << config;
}

TEST(SettingsRun, AProxyChosenOnTheConnectionPageCarriesTheNextLogin) {
    // Declared before the proxies and the run, so it is destroyed last: the proxies are given this
    // folder and their logs are read from it.
    testing_support::TempDir dir;
    const int dantePort = protocol_test::FreePort();
    const auto dante = protocol_test::StartDante(dir, dantePort);
    ASSERT_EQ(dante->Error(), "") << testing_support::ReadAll(dir.file("danted.log"));
    const int httpPort = protocol_test::FreePort();
    const auto http = protocol_test::StartTinyproxy(dir, httpPort);
    ASSERT_EQ(http->Error(), "");

    struct SCase {
        int type;  // the proxy type combo's item
        int port;
        bool authenticate;
        // The log's name in the temporary folder, which also labels the case in failure messages.
        const char* log;
    };
    // Both cases share one session of the program, so the second starts from a login made with the
    // first proxy's settings.
    const SCase cases[] = {{QvComm2::CProxySettings::Socks5, dantePort, false, "danted.log"},
                           {QvComm2::CProxySettings::HttpConnect, httpPort, true, "tinyproxy.log"}};
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        for (const SCase& c : cases) {
            EditSettings(program, -1, [&](HWND sheet, HWND) {
                const HWND servers = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                // The same number picks the combo's item and is compared with the stored type
                // below, so the items must stand in the order of the enum's values.
                EXPECT_TRUE(program_test::ChooseInCombo(GetDlgItem(servers, IDC_PROXY_TYPE), c.type));
                program_test::Retype(servers, IDC_PROXY_ADDRESS, "127.0.0.1");
                program_test::Retype(servers, IDC_PROXY_PORT, std::to_string(c.port).c_str());
                // The mark is set before the login is typed, since it decides whether those fields
                // are enabled.
                program_test::CheckMark(servers, IDC_PROXY_AUTH, c.authenticate);
                // The login's fields are greyed unless the proxy asks for one.
                EXPECT_EQ(::IsWindowEnabled(GetDlgItem(servers, IDC_PROXY_USER)) != FALSE, c.authenticate);
                if (c.authenticate) {
                    program_test::Retype(servers, IDC_PROXY_USER, "trader");
                    program_test::Retype(servers, IDC_PROXY_PASSWORD, "s3cret");
                }
            });
            const QvComm2::CProxySettings& proxy = program.GetController()->GetSettings()->m_servers[0].Proxy;
            EXPECT_EQ(proxy.type, c.type);
            EXPECT_EQ(proxy.port, c.port);

            // One command serves both ways: given while connected it disconnects, and given again
            // below it connects.
            ASSERT_TRUE(program_test::ChooseCommand(program, mainframe::ID_FILE_CONNECT));
            // Disconnected, and the loss of the connection handled before the next connect.
            CServerController& server = program.GetBinding(0)->GetController();
            // Without this wait the login check after the second command could be met by the old
            // session, before the new proxy was used at all.
            ASSERT_TRUE(program.PumpUntil(
                [&] {
                    return server.GetConnectionState() == CServerController::kDisconnected &&
                           !server.IsLoggedIn();
                },
                20s));
            ASSERT_TRUE(program_test::ChooseCommand(program, mainframe::ID_FILE_CONNECT));
            // A failure here does not end the case, so the proxy's log is still read and printed
            // below.
            EXPECT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s))
                << c.log;
            // The proxy passed a connect to the simulator's port.
            const std::string log = testing_support::ReadAll(dir.file(c.log));
            // A login made directly, past the proxy, would satisfy the check above as well; the
            // simulator's port in this proxy's own log tells the two apart.
            EXPECT_NE(log.find(std::to_string(run.Port())), std::string::npos) << c.log << "\n" << log;
        }
    });
    // The boxes are gathered over the whole run, so an error told during either case fails the
    // test here.
    for (const std::string& box : run.boxes) EXPECT_EQ(box.find("Ошибка"), std::string::npos) << box;
}
