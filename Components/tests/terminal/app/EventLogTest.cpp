/*
 * These tests cover the event log's two outputs: the journal in memory, read by index, and the
 * file on disk, which takes only some kinds of event. AddEvent feeds both, and the file waits for
 * SetUp to name it and for the first event that belongs in it. The journal and the log file each
 * take a clock, and the fixture gives both the same test clock, so that stamps, event times and
 * the change of day can be foretold. Texts are compared in CP1251 though the file is UTF-8, so
 * reading goes through a conversion.
 */
#include "terminal/app/EventLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/kernel/Time.h"
#include "terminal/app/ProgramController.h"

using testing_support::ReadAll;

namespace {

namespace fs = std::filesystem;

// Counts occurrences that do not overlap. The search moves on by the length of the sought text, so
// that text must not be empty.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The clock the test turns: the events' times and the file's days follow it. It starts two seconds
// before the end of the real day, since the log file judges its own age by the file's real time.
SYSTEMTIME g_logNow{};
void TestClock(SYSTEMTIME* time) { *time = g_logNow; }

// Keeps the real date and sets the time to 23:59:58, so that three seconds are enough to reach the
// next day.
void StartBeforeMidnight() {
    ::GetLocalTime(&g_logNow);
    g_logNow.wHour = 23;
    g_logNow.wMinute = 59;
    g_logNow.wSecond = 58;
    g_logNow.wMilliseconds = 0;
}

void CrossMidnight() {
    FILETIME t;
    ::SystemTimeToFileTime(&g_logNow, &t);
    // FILETIME counts units of 100 ns, so 10'000'000 of them make a second. Adding 3 seconds to
    // 23:59:58 gives 00:00:01, and the conversion back carries into the day, month and year.
    t = platform::TicksToFileTime(platform::FileTimeToTicks(t) + 3ull * 10'000'000);
    ::FileTimeToSystemTime(&t, &g_logNow);
}

// "dd.mm.yyyy hh:mm:ss" of the test clock, as the log writes it.
std::string Stamp() {
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", g_logNow.wDay, g_logNow.wMonth, g_logNow.wYear,
                  g_logNow.wHour, g_logNow.wMinute, g_logNow.wSecond);
    return text;
}

int g_notifications = 0;
// Counts only the message the test registers, so posts with another number do not disturb the
// total.
BOOL CountPost(HWND, UINT message, WPARAM, LPARAM) {
    if (message == 0xC123) ++g_notifications;
    return TRUE;
}

class EventLog : public testing::Test {
protected:
    void SetUp() override {
        StartBeforeMidnight();
        // The log file's clock is static and outlasts the test, so the former one is kept for
        // TearDown to put back. The controller's own clock goes with m_log.
        m_previousClock = Win32::CLogFile::SetClock(TestClock);
        m_log.SetClock(TestClock);
    }
    void TearDown() override { Win32::CLogFile::SetClock(m_previousClock); }

    // The log folder as the program names it, with its trailing separator.
    void SetUpFile(CEventLogController& log) { log.SetUp(m_dir.folder(), "events", 100); }
    // The file is UTF-8 on disk; read back in the program's code page.
    std::string File() const { return platform::text::Utf8ToCp1251(ReadAll(m_dir.file("events.log"))); }

    // Declared before m_log and so destroyed after it: the folder is still there while the log is
    // being taken down.
    testing_support::TempDir m_dir;
    CEventLogController m_log;
    Win32::CLogFile::Clock m_previousClock = nullptr;
};

}  // namespace

TEST_F(EventLog, EmptyCaptionsGetTheKindsTextAndIndicesCountFromZero) {
    // AddEvent returns the index of the new event in the journal, which GetEvent takes below.
    EXPECT_EQ(m_log.AddEvent(kEventError, "failed", ""), 0);
    EXPECT_EQ(m_log.AddEvent(kEventInfo, "note", ""), 1);
    EXPECT_EQ(m_log.AddEvent(kEventWarning, "own", "Заявка"), 2);
    SLogEvent event;
    ASSERT_TRUE(m_log.GetEvent(0, event));
    EXPECT_EQ(event.caption, "Ошибка.");
    EXPECT_EQ(event.time.wSecond, 58);
    ASSERT_TRUE(m_log.GetEvent(1, event));
    EXPECT_EQ(event.caption, "Внимание!");
    ASSERT_TRUE(m_log.GetEvent(2, event));
    EXPECT_EQ(event.caption, "Заявка");
    EXPECT_EQ(event.kind, kEventWarning);

    SetUpFile(m_log);
    EXPECT_EQ(m_log.GetCount(), 0) << "Init empties the journal";
    // Numbering begins again at 0 after SetUp, so an index obtained before it no longer names the
    // same event.
    EXPECT_EQ(m_log.AddEvent(kEventInfo, "again", ""), 0);
}

TEST_F(EventLog, OnlyErrorsAndSystemAndConnectorMessagesReachTheFileMadeAtTheFirst) {
    SetUpFile(m_log);
    m_log.AddEvent(kEventWarning, "warning text", "");
    EXPECT_FALSE(fs::exists(m_dir.file("events.log"))) << "no file before the first file event";
    m_log.AddEvent(kEventError, "error text", "Связь");
    m_log.AddEvent(kEventSystemMessage, "system text", "S");
    m_log.AddEvent(kEventConnectorMessage, "connector text", "C");
    m_log.AddEvent(kEventDebug, "debug text", "");
    const std::string file = File();
    // A line in the file is the stamp, the caption and the text, parted by single spaces. The
    // clock stands still here, so Stamp() still gives the time of the event.
    EXPECT_NE(file.find(Stamp() + " Связь error text"), std::string::npos) << file;
    EXPECT_NE(ReadAll(m_dir.file("events.log")).find(platform::text::Cp1251ToUtf8("Связь error text")),
              std::string::npos)
        << "the system's tools read the file as UTF-8";
    EXPECT_NE(file.find("S system text"), std::string::npos);
    EXPECT_NE(file.find("C connector text"), std::string::npos);
    EXPECT_EQ(file.find("warning text"), std::string::npos);
    EXPECT_EQ(file.find("debug text"), std::string::npos);
    EXPECT_EQ(m_log.GetCount(), 5) << "the journal has them all";
}

// The journal is the trader's: what names the code, and the program's English, go to the file only.
TEST_F(EventLog, AProgrammersDiagnosticGoesToTheFileOnly) {
    // With the file named first, a diagnostic can be looked up in it right after it is added.
    SetUpFile(m_log);
    const struct {
        int kind;
        const char* caption;
        const char* text;
        bool diagnostic;
    } cases[] = {
        {kEventWarning, "CServerValuation", "PORTFOLIO_TQ: the table has I_PLANNED_PORTFOLIO", true},
        {kEventInfo, "QvDb2::CDataSource::FindTable", "Failed to find table ORDERS in schema", true},
        {kEventWarning, "Error while saving last conn info", "disk full", true},
        {kEventError, "CTabEdit_Users", "Сервер не знает таблицы USERS_LIST", false},
        {kEventError, "CConfigNode::Load", "Cannot open xml file a.xml", false},
        {kEventWarning, "Связь", "Соединение с сервером потеряно", false},
        {kEventWarning, "", "Empty stoploss order type", false},
        {kEventWarning, "SSL", "Сертификат сервера просрочен", false},
        {kEventSystemMessage, "Server", "Trading is halted", false},
        {kEventConnectorMessage, "QUIK", "connected", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(CEventLogController::IsDiagnostic(c.kind, c.caption, c.text), c.diagnostic);
        // The count is taken anew for each case, because only the cases that are not diagnostics
        // raise it.
        const int before = m_log.GetCount();
        const int index = m_log.AddEvent(c.kind, c.text, c.caption);
        EXPECT_EQ(m_log.GetCount(), before + (c.diagnostic ? 0 : 1));
        // A diagnostic has no place in the journal, so AddEvent returns a negative index for it.
        // Callers must not pass that on as a position.
        EXPECT_EQ(index < 0, c.diagnostic);
        if (c.diagnostic) {
            EXPECT_NE(File().find(std::string(c.caption) + " " + c.text), std::string::npos);
        }
    }
    // An error the code named: the text stays, under the kind's caption.
    SLogEvent users, load;
    // The three diagnostics took no index, so the two errors that follow them stand at 0 and 1.
    ASSERT_TRUE(m_log.GetEvent(0, users));
    ASSERT_TRUE(m_log.GetEvent(1, load));
    EXPECT_EQ(users.caption + ": " + users.text, "Ошибка.: Сервер не знает таблицы USERS_LIST");
    EXPECT_EQ(load.caption + ": " + load.text, "Ошибка.: Cannot open xml file a.xml");
}

TEST_F(EventLog, EventsBeforeInitAreWrittenOnceTheFileIsNamed) {
    m_log.AddEvent(kEventError, "while loading settings", "");
    m_log.AddEvent(kEventInfo, "not for the file", "");
    // Events are held in memory until the file has a name; nothing may be written under a
    // makeshift one.
    EXPECT_TRUE(fs::is_empty(m_dir.path()));
    SetUpFile(m_log);
    m_log.AddEvent(kEventError, "after", "");
    const std::string file = File();
    // find gives npos, the largest value, for a text that is missing, so this comparison also
    // fails when the early error was lost.
    EXPECT_LT(file.find("while loading settings"), file.find("after"));
    EXPECT_EQ(file.find("not for the file"), std::string::npos);
    EXPECT_EQ(fs::directory_iterator(m_dir.path())->path().filename(), "events.log") << "one file, named";
}

TEST_F(EventLog, JournalKeepsTheNewestAndTheFileKeepsAll) {
    CEventLogController log(3);
    log.SetClock(TestClock);
    SetUpFile(log);
    // The returned index goes on counting past the capacity of 3. Event 4 has index 4, though the
    // journal then holds only 2, 3 and 4.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(log.AddEvent(kEventError, "event " + std::to_string(i), ""), i);
    EXPECT_EQ(log.GetCount(), 5);
    EXPECT_EQ(log.GetFirstIndex(), 2);
    SLogEvent event;
    // Index 1 has been dropped and index 5 is not there yet; GetEvent refuses both.
    EXPECT_FALSE(log.GetEvent(1, event));
    EXPECT_FALSE(log.GetEvent(5, event));
    ASSERT_TRUE(log.GetEvent(4, event));
    EXPECT_EQ(event.text, "event 4");
    EXPECT_EQ(Count(File(), "event "), 5u);
}

TEST_F(EventLog, FileMovesToItsArchiveWhenTheClockCrossesMidnight) {
    SetUpFile(m_log);
    m_log.AddEvent(kEventError, "late", "");
    // Taken before the clock moves, since Stamp() reads the clock at the time of the call.
    const std::string lateStamp = Stamp();
    char day[16];
    // The archive is named after the day that ended, so this too must be built before midnight is
    // crossed. The 1 in the file name below is the first archive of that day.
    std::snprintf(day, sizeof day, "%04d%02d%02d", g_logNow.wYear, g_logNow.wMonth, g_logNow.wDay);
    CrossMidnight();
    // It is this write that moves the old file away: the new day's event must land in a fresh
    // events.log and not in the archive.
    m_log.AddEvent(kEventError, "early", "");
    SLogEvent event;
    ASSERT_TRUE(m_log.GetEvent(1, event));
    EXPECT_EQ(event.time.wHour, 0);
    EXPECT_EQ(event.time.wSecond, 1);
    const std::string archive =
        platform::text::Utf8ToCp1251(ReadAll(m_dir.file(std::string("events.") + day + ".1.log")));
    EXPECT_NE(archive.find(lateStamp + " Ошибка. late"), std::string::npos) << archive;
    EXPECT_EQ(archive.find("early"), std::string::npos);
    EXPECT_NE(File().find(Stamp() + " Ошибка. early"), std::string::npos) << File();
}

TEST_F(EventLog, ThreadsAddingTheirFirstErrorsAtOnceShareOneFile) {
    SetUpFile(m_log);
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, and each thread appends to its own inner
    // vector, so the test needs no lock of its own.
    std::vector<std::vector<int>> indices(8);
    // t is captured by value, because the loop goes on changing it while the threads run.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                indices[t].push_back(m_log.AddEvent(kEventError, "from a thread", ""));
        });
    // The results may be read only after all the threads have ended.
    for (auto& thread : threads) thread.join();
    std::set<int> all;
    for (const auto& some : indices) all.insert(some.begin(), some.end());
    // 8 threads times 50 events make 400. That many different indices with 399 as the largest
    // means that none was handed out twice.
    EXPECT_EQ(all.size(), 400u);
    EXPECT_EQ(*all.rbegin(), 399);
    EXPECT_EQ(Count(File(), "Ошибка. from a thread"), 400u);
}

TEST_F(EventLog, RegisteredWindowIsToldOfEveryEventAndOfTheEmptying) {
    g_notifications = 0;
    app::SetPostMessageFunction(CountPost);
    // Added before a window is registered, so it must not be counted later.
    m_log.AddEvent(kEventInfo, "unseen", "");
    m_log.SetNotify(reinterpret_cast<HWND>(0x42), 0xC123);
    m_log.AddEvent(kEventInfo, "one", "");
    m_log.AddEvent(kEventError, "two", "");
    SetUpFile(m_log);
    // Two events and the emptying done by SetUp make three.
    EXPECT_EQ(g_notifications, 3);
    m_log.SetNotify(nullptr, 0xC123);
    m_log.AddEvent(kEventInfo, "three", "");
    EXPECT_EQ(g_notifications, 3);
    // The fixture's TearDown does not reset the post function, so the test does it itself.
    app::SetPostMessageFunction(nullptr);
}
