// The frame's small dialogs in the running program: the password change against a demo market that
// names its users (the dialog's checks, the change sent, the connection dropped by the server, the
// new password stored once the next login with it is accepted), and the about box.
#include <gtest/gtest.h>

#include <string>

#include "common/UiDialog.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/res/dialogs/Resource.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

namespace {

std::string ItemText(HWND dialog, int id) { return testing_support::WindowText(GetDlgItem(dialog, id)); }
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

const std::string& StoredPassword() {
    return GetAdminController()->GetSettings()->m_servers[0].Connection.Passwd;
}

}  // namespace

TEST(FrameDialogsRun, TheDialogChecksBothEntriesAndTheNextLoginStoresTheNewPassword) {
    CDemoRun run(program_test::DemoMarket({"--user", "trader:old-pass"}));
    run.Peers().demoPassword = "old-pass";
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // Each entry typed, with the check it shows (null: hidden) and whether the new entries and OK
        // are open after it.
        struct SStep {
            int edit;
            const char* text;
            int check;
            const char* shows;
            bool newOpen;
            bool okOpen;
        };
        const SStep steps[] = {
            {IDC_PASSWORD_CURRENT, "old-pas", IDC_PASSWORD_CURRENT_CHECK, "Неверный пароль", false, false},
            {IDC_PASSWORD_NEW, "n3w-pass", IDC_PASSWORD_MATCH, nullptr, false, false},
            // Equal entries under a wrong current password leave OK closed.
            {IDC_PASSWORD_CONFIRM, "n3w-pass", IDC_PASSWORD_MATCH, "Значения совпадают", false, false},
            {IDC_PASSWORD_CURRENT, "old-pass", IDC_PASSWORD_CURRENT_CHECK, "Верный пароль", true, true},
            {IDC_PASSWORD_CONFIRM, "n3w-pasS", IDC_PASSWORD_MATCH, "Значения не совпадают", true, false},
            {IDC_PASSWORD_CONFIRM, "", IDC_PASSWORD_MATCH, nullptr, true, false},
            {IDC_PASSWORD_CONFIRM, "n3w-pass", IDC_PASSWORD_MATCH, "Значения совпадают", true, true},
            // A right password changed to a wrong one closes everything again.
            {IDC_PASSWORD_CURRENT, "old-passs", IDC_PASSWORD_CURRENT_CHECK, "Неверный пароль", false, false},
            {IDC_PASSWORD_CURRENT, "", IDC_PASSWORD_CURRENT_CHECK, nullptr, false, false},
            {IDC_PASSWORD_CURRENT, "old-pass", IDC_PASSWORD_CURRENT_CHECK, "Верный пароль", true, true},
        };
        const bool shown = program_test::OnModal(program, 33079, "Изменение пароля", [&](HWND dialog) {
            EXPECT_FALSE(Shown(dialog, IDC_PASSWORD_CURRENT_CHECK));
            EXPECT_FALSE(Enabled(dialog, IDC_PASSWORD_NEW));
            EXPECT_FALSE(Enabled(dialog, IDOK));
            for (const SStep& step : steps) {
                SCOPED_TRACE(std::to_string(step.edit) + " \"" + step.text + "\"");
                SetDlgItemText(dialog, step.edit, step.text);
                EXPECT_EQ(Shown(dialog, step.check), step.shows != nullptr);
                if (step.shows) EXPECT_EQ(ItemText(dialog, step.check), step.shows);
                EXPECT_EQ(Enabled(dialog, IDC_PASSWORD_NEW), step.newOpen);
                EXPECT_EQ(Enabled(dialog, IDC_PASSWORD_CONFIRM), step.newOpen);
                EXPECT_EQ(Enabled(dialog, IDOK), step.okOpen);
                if (!step.okOpen) {
                    SendMessage(dialog, WM_COMMAND, IDOK, 0);
                    EXPECT_TRUE(IsWindowVisible(dialog)) << "OK acts only when it may";
                }
            }
            program_test::Grab(platform::ui::FindWindow(dialog)->widget, "change-password");
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
        });
        ASSERT_TRUE(shown);
        // The server drops the connection; until a login takes the new password the old one is kept.
        ASSERT_TRUE(program.PumpUntil([&] { return !CDemoRun::LoggedInAndLoaded(program); }, 20s));
        EXPECT_EQ(StoredPassword(), "old-pass");
        // Connected again as the reconnection would.
        if (program.GetBinding(0)->GetConnectionState() == CServerController::kLostWaitingToReconnect)
            program.GetBinding(0)->Connect();
        ASSERT_TRUE(program.PumpUntil([&] { return StoredPassword() != "old-pass"; }, 60s));
        EXPECT_EQ(StoredPassword(), "n3w-pass");
        EXPECT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s))
            << "the reconnection logs in with the new password";
        for (const std::string& event : program_test::Events(program))
            EXPECT_EQ(event.find("n3w-pass"), std::string::npos) << event;
    });
}

TEST(FrameDialogsRun, TheAboutCommandShowsTheProgramsName) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        std::string name;
        EXPECT_TRUE(program_test::OnModal(program, 57664, "About", [&](HWND about) {
            name = ItemText(about, IDC_ABOUT_PROGRAM);
            SendMessage(about, WM_COMMAND, IDOK, 0);
        }));
        EXPECT_EQ(name, "Tessamar");
    });
}
