// What the demo market's session shows a user who has switched the notices on: the notice of the new
// message, the boxes of the reached stop-loss and alert, the requests in the event log with their
// alarm, the trader's margin call, and the alerts of the withdrawal and the margin call gone once the
// request is carried out and the call settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/TempDir.h"
#include "common/UiInput.h"
#include "platform/sound/Sound.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/messaging/MessageLog.h"
#include "terminal/messaging/ui/NewMsgDlg.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/messaging/Resource.h"

namespace {

using namespace std::chrono_literals;
using platform::sound::CRecordingBackend;

class CRecordingSound {
public:
    CRecordingSound() { platform::sound::SetBackend(&backend); }
    ~CRecordingSound() { platform::sound::SetBackend(nullptr); }
    CRecordingBackend backend;
};

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(AlertsRun, TheDemoSessionShowsTheNoticesAndTheRequestsWithTheirAlarm) {
    CRecordingSound sound;
    program_test::CDemoRun run;
    // As README says: the two warnings and the withdrawals' alarm (once each, the speaker).
    testing_support::WriteAll(GetConfigFilePath(),
                              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<QvAdmin>"
                              "<Warnings><talking Value=\"1\"/><take_stop_alert_go Value=\"1\"/></Warnings>"
                              "<Alarms><TRANSACTIONS Value=\"1\" WavePath=\"\"/></Alarms></QvAdmin>\n");
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CServerController& server = program.GetBinding(0)->GetController();
        auto& log = server.GetMessageLog();
        auto* notice = dynamic_cast<CNewMsgDlg*>(&log.GetNotice());
        ASSERT_NE(notice, nullptr);
        // The demo market's request 602 waits from the load on, and its margin call is active from the
        // end of the load; the session adds a withdrawal and a transfer.
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetAlertList().GetCount() == 4; }, 30s));
        ASSERT_TRUE(program.PumpUntil([&] { return run.boxes.size() >= 2; }, 10s)) << run.boxes.size();

        ASSERT_TRUE(notice->IsOpen());
        char text[256] = {};
        ::GetDlgItemText(notice->GetWindow(), IDC_NEW_MESSAGE_COUNT, text, sizeof text);
        // The operator's two messages, Smirnov's two, and the demo's four files: the one awaiting
        // signature, the tariffs, the signed agreement and the script.
        EXPECT_STREQ(text, "В переговорной системе 8 новых сообщений.");

        EXPECT_TRUE(HasLine(run.boxes,
                            "Оповещение: Условие по стоплоссу по инструменту  МануВол на рынке  "
                            "Акции Т+ по уровню  251.50 достигнуто."))
            << run.boxes.front();
        EXPECT_TRUE(HasLine(run.boxes,
                            "Оповещение: Условие по алерту по инструменту:  ПромВол на рынке:  "
                            "Акции Т+ по уровню:  118.25 достигнуто."))
            << run.boxes.back();

        const std::vector<std::string> events = program_test::Events(program);
        EXPECT_TRUE(HasLine(events,
                            "Внимание!: Запрос на вывод средств От \"Петрова Анна Сергеевна\" со "
                            "счета \"L01-00000F01\" по распоряжению № 1077"));
        EXPECT_TRUE(HasLine(events,
                            "Внимание!: Запрос на перевод средств Клиент Иванов Иван Петрович просит "
                            "перевести рублевые средства с Акции Т+ на Фьючерсы"));
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& line) {
            return line.rfind("Маржинальное требование: ", 0) == 0 &&
                   line.find(" 42.5 %") != std::string::npos;
        }));
        const CRecordingBackend::SCall beep{CRecordingBackend::SCall::kTone, {}, 1000, 200};
        const std::vector<CRecordingBackend::SCall> calls = sound.backend.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), beep), 2);

        // Carried out: the session's withdrawal's alert goes, the transfer's and request 602's stay.
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetAlertList().GetCount() == 3; }, 30s));
        std::vector<std::pair<std::string, LONG>> left;
        for (int i = 0; i < 3; ++i) {
            SAlertInfo alert;
            ASSERT_EQ(server.GetAlertList().GetAt(i, alert), i);
            left.emplace_back(alert.tableName, alert.rowKey);
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::pair<std::string, LONG>>{
                            {"MONEY_DEMAND", 801}, {"RUR_TRANSACTIONS", 1}, {"TRANSACTIONS", 602}}));
        // Settled: the margin call's alert goes.
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetAlertList().GetCount() == 2; }, 30s));
        EXPECT_LT(server.GetAlertList().FindAlert("MONEY_DEMAND", 801), 0);
    });
}

// The repeating alarms of the stop-loss, the alert and the withdrawal are queued while they sound; a
// click on the event's view silences its own, and the alerts' reminder at each status tick does not
// queue them again.
TEST(AlertsRun, AClickOnTheViewOfAnEventStopsItsRepeatingSound) {
    CRecordingSound sound;
    program_test::CDemoRun run;
    testing_support::WriteAll(GetConfigFilePath(),
                              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<QvAdmin><Alarms>"
                              "<stoploss_deployment Value=\"2\" WavePath=\"\"/>"
                              "<alert_deployment Value=\"2\" WavePath=\"\"/>"
                              "<TRANSACTIONS Value=\"2\" WavePath=\"\"/></Alarms></QvAdmin>\n");
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CContinuousSoundController* player = program.GetController()->GetSoundPlayer();
        ASSERT_NE(player, nullptr);
        const auto jobs = [&] {
            std::vector<std::string> keys;
            for (const SSoundJob& job : player->GetJobs()) keys.push_back(std::to_string(job.kind) + job.key);
            std::sort(keys.begin(), keys.end());
            return keys;
        };
        const std::vector<std::string> all = {"11STOPLOSS_TQ", "2", "9STOPLOSS_TQ"};
        ASSERT_TRUE(program.PumpUntil([&] { return jobs() == all; }, 30s)) << jobs().size();

        const auto click = [&](const char* table) {
            auto options = std::make_unique<TableViewOptions>();
            options->table = table;
            const HWND list = program_test::OpenTableView(program, std::move(options), 1);
            ASSERT_NE(list, nullptr) << table;
            ui_input::Click(list, POINT{5, 30});
        };
        click("STOPLOSS_TQ");
        EXPECT_EQ(jobs(), std::vector<std::string>{"2"});
        // Once the session's withdrawal has come with its own alarm, the withdrawals' view silences it.
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetAlertList().GetCount() == 4; }, 30s));
        click("TRANSACTIONS");
        EXPECT_TRUE(jobs().empty()) << jobs().front();
        // The withdrawal still waits: its reminder sounds at the ticks, and queues nothing.
        const auto ticks = std::chrono::steady_clock::now() + 2500ms;
        program.PumpUntil([&] { return std::chrono::steady_clock::now() > ticks; }, 5s);
        EXPECT_GT(server.GetAlertList().GetCount(), 0);
        EXPECT_TRUE(jobs().empty());
    });
}

}  // namespace
