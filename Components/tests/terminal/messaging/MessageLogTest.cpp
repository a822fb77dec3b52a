// The message log over the demo catalog's MESSAGES and FILES_INFO: what counts, and how the user is
// told (the notice, or the alarm "new_message"), with the notice's choices; then the notice window
// itself, offscreen.
#include "terminal/messaging/MessageLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/UserHomes.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/messaging/ui/NewMsgDlg.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using server_test::MakeRow;
using Values = std::vector<std::pair<const char*, CVarType>>;

class CFakeNotice : public INewMessageNotice {
public:
    std::vector<std::string> calls;
    bool open = false;
    int choice = kNone;
    int minutes = 0;
    bool openTalkingSystem = false;

    void Create(int count, HWND, CMessageLogController*) override {
        calls.push_back("create " + std::to_string(count));
        open = true;
    }
    bool IsOpen() const override { return open; }
    void SetCount(int count) override { calls.push_back("count " + std::to_string(count)); }
    void Destroy() override { open = false; }
    int GetChoice() const override { return choice; }
    int GetMinutes() const override { return minutes; }
    bool GetOpenTalkingSystem() const override { return openTalkingSystem; }
};

std::string DemoCatalog(const std::string& cut = "") {
    std::string catalog = testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml");
    if (!cut.empty()) catalog.erase(catalog.find(cut), cut.size());
    return catalog;
}

// A started controller of the demo catalog with its message log in its slot; the rows are stored by
// the test.
class MessageLog : public ::testing::Test {
protected:
    explicit MessageLog(const std::string& cut = "", bool window = false)
        : bench(0, DemoCatalog(cut), {}, [this, window](CServerServiceFactories& factories) {
              SMessageLogServices services;
              services.clock = [this] { return now; };
              services.talkingSystemInactive = [this] { return !talkingInFront; };
              factories.Set(EServerService::MessageLog,
                            MakeMessageLogFactory(
                                [this, window]() -> std::unique_ptr<INewMessageNotice> {
                                    if (window) return std::make_unique<CNewMsgDlg>();
                                    auto made = std::make_unique<CFakeNotice>();
                                    notice = made.get();
                                    return made;
                                },
                                services));
          }) {
        SetUpProgramFolders();
        bench.host.settings = &settings;
        settings.SetWarning("talking", true);
        bench.controller->Start();
        log = &bench.controller->GetMessageLog();
    }

    void Message(long long key, int block, int blocks, int incoming = 1, int unread = 1) {
        Values values = {{"I_BLOCK_NUMBER", CVarType(block)},
                         {"I_BLOCK_QUANTITY", CVarType(blocks)},
                         {"I_INCOMING_FLAG", CVarType(incoming)}};
        if (bench.controller->Table("MESSAGES").GetColumnIndex("I_UNREAD", -1) >= 0)
            values.emplace_back("I_UNREAD", CVarType(unread));
        Store("MESSAGES", key, values);
    }
    void File(long long key, int flag) { Store("FILES_INFO", key, {{"I_FLAG", CVarType(flag)}}); }
    void Store(const char* tableName, long long key, const Values& values) {
        QvDb2::CTable& table = bench.controller->Table(tableName);
        bench.controller->GetDataSource()->StoreRow(table, MakeRow(table, key, values), false, false);
    }
    void Loaded() { bench.controller->NotifyDataLoadComplete(); }
    std::vector<std::string>& Alarms() { return bench.host.alarms; }

    app_testing::CUserHomes homes;
    CSettings settings;
    server_test::SControllerBench bench;
    CFakeNotice* notice = nullptr;
    CMessageLogController* log = nullptr;
    std::int64_t now = 1'000'000;
    bool talkingInFront = false;
};

class MessageLogWithoutUnread : public MessageLog {
protected:
    MessageLogWithoutUnread() : MessageLog("<I_UNREAD num=\"4\"/>") {}
};

TEST_F(MessageLog, AMessageCountsOnceAtItsLastBlockWhateverTheOrder) {
    Message(1, 3, 3);
    Message(1, 1, 3);
    Message(1, 2, 3);
    EXPECT_EQ(log->GetUnreadCount(), 1);
    // Outgoing, read, or a file in another state: not counted; a new file is.
    Message(2, 1, 1, 0);
    Message(3, 1, 1, 1, 0);
    File(1, 1);
    File(2, 3);
    EXPECT_EQ(log->GetUnreadCount(), 1);
    File(3, 0);
    EXPECT_EQ(log->GetUnreadCount(), 2);
    // A changed row never counts.
    Message(4, 1, 1);
    Message(4, 1, 1);
    File(3, 0);
    EXPECT_EQ(log->GetUnreadCount(), 3);
    // Counted while loading: one notice at the end of the load, none before.
    EXPECT_TRUE(notice->calls.empty());
    Loaded();
    EXPECT_EQ(notice->calls, (std::vector<std::string>{"create 3"}));
    EXPECT_TRUE(Alarms().empty());
}

TEST_F(MessageLogWithoutUnread, EveryIncomingLastBlockCountsWhenTheTableHasNoUnreadColumn) {
    Message(1, 1, 1);
    Message(2, 2, 2);
    Message(3, 1, 1, 0);
    EXPECT_EQ(log->GetUnreadCount(), 2);
}

TEST_F(MessageLog, AnOpenNoticeTakesTheNewNumberAndOtherwiseTheAlarmSounds) {
    Loaded();
    EXPECT_TRUE(notice->calls.empty()) << "nothing to tell at the end of the load";
    Message(1, 1, 1);
    Message(2, 1, 1);
    EXPECT_EQ(notice->calls, (std::vector<std::string>{"create 1", "count 2"}));
    EXPECT_TRUE(Alarms().empty());
    // The talking system in front, or "talking" off: the alarm only.
    notice->open = false;
    talkingInFront = true;
    Message(3, 1, 1);
    talkingInFront = false;
    settings.SetWarning("talking", false);
    Message(4, 1, 1);
    EXPECT_EQ(Alarms(), (std::vector<std::string>(2, "new_message 1 ")));
    EXPECT_EQ(notice->calls.size(), 2u);
    // The controller's disconnect clears the count; the consumer's own notification does not.
    bench.controller->NotifyDisconnected();
    EXPECT_EQ(log->GetUnreadCount(), 4);
    bench.controller->Disconnect(false, false, true);
    EXPECT_EQ(log->GetUnreadCount(), 0);
}

TEST_F(MessageLog, TheNoticesChoicesSwitchItOffForAWhileOrForGood) {
    Loaded();
    const struct {
        int choice;
        int minutes;
        bool open;
        bool talkingAfter;
        std::int64_t end;  // after the choice
    } cases[] = {
        {INewMessageNotice::kNotifyNext, 5, true, true, 0},
        {INewMessageNotice::kSwitchOff, 15, false, false, 1'000'000 + 15 * 60},
        {INewMessageNotice::kSwitchOff, 2'000'000'000, false, false, 1'000'000 + 10080 * 60},
        {INewMessageNotice::kSwitchOff, -7, false, false, 1'000'000},
        {INewMessageNotice::kStop, 5, false, false, 0},
    };
    for (const auto& c : cases) {
        settings.SetWarning("talking", true);
        Alarms().clear();
        bench.host.posted.clear();
        log->ClearUnread();
        Message(100 + c.choice * 10 + (c.minutes & 7), 1, 1);
        notice->choice = c.choice;
        notice->minutes = c.minutes;
        notice->openTalkingSystem = c.open;
        log->OnNoticeClosed();
        EXPECT_EQ(settings.IsWarningOn("talking"), c.talkingAfter) << c.choice << " " << c.minutes;
        EXPECT_EQ(log->GetUnreadCount(), c.open ? 0 : 1);
        EXPECT_EQ(bench.host.posted.size(), c.open ? 1u : 0u);
        if (c.open) {
            EXPECT_EQ(std::get<0>(bench.host.posted.front()), 0x0400u + 59);
        }
        // The alarm is raised last in every case.
        EXPECT_EQ(Alarms(), (std::vector<std::string>{"new_message 1 "}));
        if (c.choice == INewMessageNotice::kSwitchOff) {
            EXPECT_EQ(log->GetSwitchOffEnd(), c.end) << c.minutes;
        }
        // Leave no switch-off running for the next case.
        now += 20000 * 60;
        Message(900 + c.choice * 10 + (c.minutes & 7), 1, 1);
        now = 1'000'000;
        notice->open = false;
    }
}

TEST_F(MessageLog, ASwitchOffHoldsUntilItsEndAlsoAtTheEndOfALoad) {
    Loaded();
    Message(1, 1, 1);
    notice->open = false;
    notice->choice = INewMessageNotice::kSwitchOff;
    notice->minutes = 10;
    log->OnNoticeClosed();
    Alarms().clear();
    notice->calls.clear();

    now += 9 * 60;
    Message(2, 1, 1);
    bench.controller->NotifyDisconnected();
    Loaded();
    EXPECT_TRUE(notice->calls.empty());
    EXPECT_TRUE(Alarms().empty());
    EXPECT_FALSE(settings.IsWarningOn("talking"));

    now += 60;
    Message(3, 1, 1);
    EXPECT_TRUE(settings.IsWarningOn("talking"));
    EXPECT_FALSE(log->IsSwitchedOff());
    EXPECT_EQ(notice->calls, (std::vector<std::string>{"create 3"}));
}

TEST_F(MessageLog, DeletedWhileSwitchedOffItGivesTheWarningBack) {
    Loaded();
    Message(1, 1, 1);
    notice->choice = INewMessageNotice::kSwitchOff;
    notice->minutes = 30;
    log->OnNoticeClosed();
    EXPECT_FALSE(settings.IsWarningOn("talking"));
    bench.controller.reset();
    EXPECT_TRUE(settings.IsWarningOn("talking"));
}

// ---- the notice window ----

class NewMsgDlgTest : public MessageLog {
protected:
    NewMsgDlgTest() : MessageLog("", true) {
        dialog = dynamic_cast<CNewMsgDlg*>(&log->GetNotice());
        Loaded();
    }
    std::string CountText() {
        char text[256] = {};
        ::GetDlgItemText(dialog->GetWindow(), IDC_NEW_MESSAGE_COUNT, text, sizeof text);
        return text;
    }
    void Click(int id) { ::SendMessage(dialog->GetWindow(), WM_COMMAND, static_cast<WPARAM>(id), 0); }
    void Check(int id, bool on) {
        ::SendMessage(::GetDlgItem(dialog->GetWindow(), id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED,
                      0);
    }

    CNewMsgDlg* dialog = nullptr;
};

TEST_F(NewMsgDlgTest, TheNoticeCountsWhatArrivesAndOkHandsOverTheChoice) {
    Message(1, 1, 1);
    ASSERT_TRUE(dialog->IsOpen());
    EXPECT_EQ(CountText(), "В переговорной системе 1 новых сообщений.");
    EXPECT_EQ(::IsDlgButtonChecked(dialog->GetWindow(), IDC_NEW_MESSAGE_NEXT), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(dialog->GetWindow(), IDC_NEW_MESSAGE_OPEN), BST_CHECKED);
    Message(2, 1, 1);
    EXPECT_EQ(CountText(), "В переговорной системе 2 новых сообщений.");
    EXPECT_TRUE(Alarms().empty());

    Check(IDC_NEW_MESSAGE_NEXT, false);
    Check(IDC_NEW_MESSAGE_SWITCH_OFF, true);
    Check(IDC_NEW_MESSAGE_OPEN, false);
    ::SetDlgItemText(dialog->GetWindow(), IDC_NEW_MESSAGE_MINUTES, "15 мин");
    Click(IDOK);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetChoice(), INewMessageNotice::kSwitchOff);
    EXPECT_EQ(dialog->GetMinutes(), 15);
    EXPECT_FALSE(dialog->GetOpenTalkingSystem());
    EXPECT_TRUE(log->IsSwitchedOff());
    EXPECT_EQ(log->GetUnreadCount(), 2);
    EXPECT_EQ(Alarms(), (std::vector<std::string>{"new_message 1 "}));
}

TEST_F(NewMsgDlgTest, EscapeClosesTheNoticeWithoutAnEffect) {
    Message(1, 1, 1);
    ASSERT_TRUE(dialog->IsOpen());
    Check(IDC_NEW_MESSAGE_NEXT, false);
    Check(IDC_NEW_MESSAGE_STOP, true);
    Click(IDCANCEL);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetChoice(), INewMessageNotice::kNone);
    EXPECT_TRUE(settings.IsWarningOn("talking"));
    EXPECT_TRUE(Alarms().empty());
    EXPECT_EQ(log->GetUnreadCount(), 1);
    // The next message opens it again.
    Message(2, 1, 1);
    ASSERT_TRUE(dialog->IsOpen());
    EXPECT_EQ(CountText(), "В переговорной системе 2 новых сообщений.");
}

}  // namespace
