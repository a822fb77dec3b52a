// The consumer registry: which consumers hear which notification, the one-table cache, failures
// written to "ErrorLog.txt", and consumers that come and go during a pass.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/ControllerTestSupport.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/tables/Table.h"

namespace {

using controller_test::CRecorder;
using QvController::CDataConsumerSupport;
using Events = std::vector<std::string>;

// A table outside any data source, with a key column and one more.
std::unique_ptr<QvDb2::CTable> MakeTable(const char* name, bool withGeneration = true) {
    auto table = std::make_unique<QvDb2::CTable>(nullptr, name, "", -1, true, false);
    const QvDb2::CColumn columns[] = {{0, "0", VT_I4, "I_RID", 0, "", 0, 0, true, 0, false, false},
                                      {1, "1", VT_BSTR, "I_NAME", 0, "", 0, 0, true, 0, false, false}};
    // The count must match the array above it. Column 0 is the integer key and column 1 a text.
    table->SetColumns(columns, 2);
    // Without this call the table carries only its name, which lets a test hand the registry a
    // second table "A" that has no generation.
    if (withGeneration) QvController::AssignTableGeneration(*table);
    return table;
}

// The width matches the two columns of MakeTable. Only the key is set, and it is the number that
// shows up in the recorded events, as in "update A 1 new" for Row(1).
QvDb2::CRow Row(int key) {
    QvDb2::CRow row(2);
    row.SetField(0, CVarType(key));
    return row;
}

// Runs in a folder of its own, where "ErrorLog.txt" lands.
class ConsumerRegistry : public ::testing::Test {
protected:
    // The old folder is remembered before the change, so TearDown has a path to return to even
    // when chdir fails. A failed ASSERT here also keeps the test body from running.
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        ASSERT_EQ(::chdir(dir.folder().c_str()), 0);
    }
    // Runs before the fixture's members are destroyed, so the process has already left the folder
    // when `dir` goes.
    void TearDown() override { std::filesystem::current_path(m_previous); }
    // Sends one of each notification in a fixed order, and the expected event lists rely on that
    // order. The first four name a table, the last two do not.
    void Everything(QvDb2::CTable& table) {
        support.DoUpdate(table, Row(1), Row(1), false);
        support.NotifyRowDeleted(table, Row(1));
        support.NotifyTableCleared(table);
        support.NotifyTableLoaded(table);
        support.NotifyDataLoadComplete();
        support.NotifyDisconnected();
    }
    std::string ErrorLog() { return testing_support::ReadAll(dir.file("ErrorLog.txt")); }

    testing_support::TempDir dir;
    // Consumers in the tests are locals of the test body, so they are destroyed while this
    // registry still exists.
    CDataConsumerSupport support;
    std::filesystem::path m_previous;
};

TEST_F(ConsumerRegistry, TableNotificationsReachActiveConsumersOfTheTableAndTheRestReachEveryone) {
    const auto table = MakeTable("A");
    CRecorder holder(&support, {"A"});
    CRecorder other(&support, {"B"});
    CRecorder none(&support);
    CRecorder disabled(&support, {"A"});
    disabled.Disable();
    // With no support it is registered nowhere, so naming table A brings it nothing, not even the
    // notifications without a table.
    CRecorder orphan(nullptr, {"A"});
    Everything(*table);
    EXPECT_EQ(holder.Take(), (Events{"update A 1 new", "deleted A 1", "cleared A", "loaded A",
                                     "load complete", "disconnected"}));
    // One holds another table, one holds none and one is disabled. All three miss the four table
    // notifications, yet the two without a table reach even the disabled one.
    for (CRecorder* c : {&other, &none, &disabled})
        EXPECT_EQ(c->Take(), (Events{"load complete", "disconnected"}));
    EXPECT_EQ(orphan.Take(), Events{});
    // Nothing is replayed on enabling; later changes arrive.
    disabled.Enable();
    // The first row is the new state and the second the old one. The event shows key 2 from the
    // first, and the flag `true` turns "new" into "changed".
    support.DoUpdate(*table, Row(2), Row(1), true);
    EXPECT_EQ(disabled.Take(), Events{"update A 2 changed"});
}

TEST_F(ConsumerRegistry, TheOneTableCacheFollowsAddAndRemoveAndTheTablesIdentity) {
    const auto a = MakeTable("A");
    const auto b = MakeTable("B");
    const auto plain = MakeTable("A", false);
    CRecorder consumer(&support, {"A"});
    // Each update names a different table from the one before, so an answer kept for the previous
    // table cannot serve the next. Four updates give three events: B has no consumer, while
    // `plain` is matched by its name alone.
    for (QvDb2::CTable* t : {a.get(), b.get(), a.get(), plain.get()})
        support.DoUpdate(*t, Row(1), Row(1), false);
    EXPECT_EQ(consumer.Take(), (Events{"update A 1 new", "update A 1 new", "update A 1 new"}));
    // B was just answered no from the cache.
    support.DoUpdate(*b, Row(2), Row(2), false);
    // Adding a table must discard the remembered "nobody" for B. Otherwise row 3 would be lost
    // just as row 2 was.
    consumer.AddTable("B");
    support.DoUpdate(*b, Row(3), Row(3), false);
    EXPECT_EQ(consumer.Take(), Events{"update B 3 new"});
    // Again no consumer of B, and then one that comes with it.
    consumer.RemoveTable("B");
    support.DoUpdate(*b, Row(2), Row(2), false);
    {
        // Here the new holder arrives by construction and not through AddTable, so registering has
        // to drop the cached answer as well.
        CRecorder late(&support, {"B"});
        support.DoUpdate(*b, Row(3), Row(3), false);
        EXPECT_EQ(late.Take(), Events{"update B 3 new"});
    }
    // `late` has been destroyed and must no longer be among B's consumers. An answer kept from row
    // 3 would still point at it.
    support.DoUpdate(*b, Row(2), Row(2), false);
    EXPECT_EQ(consumer.Take(), Events{});
    // A null name drops all of the consumer's tables at once. B was already removed above, so A is
    // the one that goes here.
    consumer.RemoveTable(nullptr);
    EXPECT_FALSE(consumer.HasTable("A"));
    EXPECT_FALSE(consumer.HasTable("B"));
    support.DoUpdate(*a, Row(4), Row(4), false);
    EXPECT_EQ(consumer.Take(), Events{});

    // A table freed and another made at the same address is another table for the cache.
    consumer.AddTable("X");
    // Raw storage with placement new guarantees that all three tables stand at one address, which
    // two heap allocations would not. Each is ended by an explicit destructor call before the next
    // is built.
    alignas(QvDb2::CTable) unsigned char storage[sizeof(QvDb2::CTable)];
    const QvDb2::CColumn key{0, "0", VT_I4, "I_RID", 0, "", 0, 0, true, 0, false, false};
    auto* x = new (storage) QvDb2::CTable(nullptr, "X", "", -1, true, false);
    x->SetColumns(&key, 1);
    QvController::AssignTableGeneration(*x);
    support.DoUpdate(*x, Row(5), Row(5), false);
    x->~CTable();
    auto* y = new (storage) QvDb2::CTable(nullptr, "Y", "", -1, true, false);
    y->SetColumns(&key, 1);
    QvController::AssignTableGeneration(*y);
    support.DoUpdate(*y, Row(6), Row(6), false);
    y->~CTable();
    // Y reached no one; the X made where it stood does.
    x = new (storage) QvDb2::CTable(nullptr, "X", "", -1, true, false);
    x->SetColumns(&key, 1);
    QvController::AssignTableGeneration(*x);
    support.DoUpdate(*x, Row(7), Row(7), false);
    x->~CTable();
    // Key 6 would appear if Y had been given X's cached consumers, and key 7 would be missing if
    // the second X had been given Y's empty answer.
    EXPECT_EQ(consumer.Take(), (Events{"update X 5 new", "update X 7 new"}));
}

TEST_F(ConsumerRegistry, RowsAlternatingBetweenTablesReachEachTablesConsumersAsTheyComeAndGo) {
    const auto a = MakeTable("A");
    const auto b = MakeTable("B");
    CRecorder ofA(&support, {"A"});
    CRecorder ofB(&support, {"B"});
    // Table A gets `key` and table B gets `key + 1`, so alternate(5) sends row 5 to A and row 6 to
    // B. Using odd arguments keeps the numbers of the two tables apart.
    auto alternate = [&](int key) {
        support.DoUpdate(*a, Row(key), Row(key), false);
        support.DoUpdate(*b, Row(key + 1), Row(key + 1), false);
    };
    alternate(1);
    alternate(3);
    EXPECT_EQ(ofA.Take(), (Events{"update A 1 new", "update A 3 new"}));
    EXPECT_EQ(ofB.Take(), (Events{"update B 2 new", "update B 4 new"}));
    // A consumer that comes, one that takes another table and one that goes are heard at once.
    auto late = std::make_unique<CRecorder>(&support, std::vector<const char*>{"B"});
    ofA.AddTable("B");
    alternate(5);
    EXPECT_EQ(ofA.Take(), (Events{"update A 5 new", "update B 6 new"}));
    EXPECT_EQ(ofB.Take(), Events{"update B 6 new"});
    EXPECT_EQ(late->Take(), Events{"update B 6 new"});
    // One consumer of B is destroyed and the other drops the table, both right after B was served.
    // Row 8 must then reach only `ofA`, which took B earlier.
    late.reset();
    ofB.RemoveTable("B");
    alternate(7);
    EXPECT_EQ(ofA.Take(), (Events{"update A 7 new", "update B 8 new"}));
    EXPECT_EQ(ofB.Take(), Events{});
}

TEST_F(ConsumerRegistry, AFailingConsumerIsWrittenToTheErrorLogAndTheOthersAreServed) {
    const auto table = MakeTable("ORDERS");
    struct SCase {
        std::function<void()> fail;
        const char* text;
    };
    // One case for each kind of thing that can be thrown, down to a plain int. The percent sign
    // must come out unchanged, which it would not if the message were used as a format string. For
    // the error code only the prefix is given, so the system's own text is not compared.
    const SCase cases[] = {
        {[] { throw Win32::CWin32Exception("place", 2); }, "Win32::CWin32Exception: "},
        {[] { throw Win32::CException("place", "bad 100% value"); }, "Win32::CException: bad 100% value"},
        {[] { throw std::runtime_error("broken"); }, "std::exception: broken"},
        {[] { throw 7; }, "unknown exception"},
    };
    for (const SCase& c : cases) {
        // The log is appended to, so it is removed for each case. Otherwise the check on how the
        // log begins would look at the first case's record.
        std::filesystem::remove(dir.file("ErrorLog.txt"));
        std::vector<std::unique_ptr<CRecorder>> consumers;
        for (int i = 0; i < 3; ++i)
            consumers.push_back(std::make_unique<CRecorder>(&support, std::vector<const char*>{"ORDERS"}));
        // The middle one of three fails, so both a consumer registered before it and one
        // registered after it can be checked.
        consumers[1]->onUpdate = [&](const QvDb2::CRow&) { c.fail(); };
        // Updates are still recorded normally here; only the delete and the clear throw. Together
        // with consumers[1] this gives one failure in each of the three passes below.
        struct CThrowingOnTables : CRecorder {
            using CRecorder::CRecorder;
            void OnRowDeleted(QvDb2::CTable&, const QvDb2::CRow&) override {
                throw Win32::CException("w", "gone");
            }
            void OnTableCleared(QvDb2::CTable&) override { throw Win32::CException("w", "empty"); }
        } onTables(&support, {"ORDERS"});
        support.DoUpdate(*table, Row(1234), Row(1234), false);
        support.NotifyRowDeleted(*table, Row(1234));
        support.NotifyTableCleared(*table);
        for (int i : {0, 2})
            EXPECT_EQ(consumers[i]->Take(),
                      (Events{"update ORDERS 1234 new", "deleted ORDERS 1234", "cleared ORDERS"}))
                << c.text;
        const std::string log = ErrorLog();
        // rfind from position 0 can match only at the very start, so a result of 0 means the log
        // begins with this text.
        EXPECT_EQ(log.rfind(std::string("ConsumersUpdate \"DoUpdate\" ") + c.text, 0), 0u) << log;
        EXPECT_NE(log.find("Time: \r\n\r\n"), std::string::npos);
        // Records follow each other with no break: the message "gone" runs straight into the
        // "Time: " of its own record. The count 2 is the number of fields in Row(1234), and the ID
        // is its key. The clear below passes no row, so its counts are 0.
        EXPECT_NE(
            log.find(
                "\r\nTable: ORDERS\r\nRow count: 2\r\nSourceRow count: 2\r\nRow ID: 1234\r\nSourceRow ID: "
                "1234\r\nConsumersUpdate \"OnRowDeleted\" Win32::CException: goneTime: "),
            std::string::npos)
            << log;
        EXPECT_NE(log.find("ConsumersUpdate \"OnTableCleared\" Win32::CException: emptyTime: "),
                  std::string::npos);
        EXPECT_NE(log.find("Table: ORDERS\r\nRow count: 0\r\nSourceRow count: 0\r\n"), std::string::npos);
    }
}

TEST_F(ConsumerRegistry, WithoutAWritableErrorLogAFailureChangesNothingElse) {
    const auto table = MakeTable("A");
    std::filesystem::create_directory(dir.file("ErrorLog.txt"));  // a folder cannot be appended to
    CRecorder failing(&support, {"A"});
    CRecorder other(&support, {"A"});
    failing.onUpdate = [](const QvDb2::CRow&) { throw Win32::CException("w", "x"); };
    // The exception must stay inside DoUpdate even though the log cannot be opened. If it escaped,
    // the test would fail on this line.
    support.DoUpdate(*table, Row(1), Row(1), false);
    EXPECT_EQ(other.Take(), Events{"update A 1 new"});
}

TEST_F(ConsumerRegistry, ConsumersMayComeAndGoDuringAPass) {
    const auto table = MakeTable("A");
    // Every consumer of the pass that began is served unless it left; one that came waits for the next.
    std::vector<std::unique_ptr<CRecorder>> consumers;
    for (int i = 0; i < 4; ++i)
        consumers.push_back(std::make_unique<CRecorder>(&support, std::vector<const char*>{"A"}));
    std::unique_ptr<CRecorder> newcomer;
    std::vector<CRecorder*> left;
    for (auto& c : consumers) {
        CRecorder* self = c.get();
        // `self` is captured by value because the loop's own variable ends with each turn. Every
        // consumer gets the same handler, so the test does not depend on which one is served
        // first.
        c->onUpdate = [&, self](const QvDb2::CRow&) {
            // `newcomer` doubles as the flag that the change was made, so the handler acts once
            // and does nothing in the second pass.
            if (newcomer) return;
            newcomer = std::make_unique<CRecorder>(&support, std::vector<const char*>{"A"});
            // Every other consumer leaves; this one stays.
            for (auto& o : consumers)
                if (o.get() != self) {
                    left.push_back(o.get());
                    // The consumers are only taken out of the registry and stay alive, so their
                    // events can still be counted afterwards.
                    support.Unregister(o.get());
                }
        };
    }
    support.DoUpdate(*table, Row(1), Row(1), false);
    int served = 0;
    for (auto& c : consumers) served += static_cast<int>(c->Take().size());
    // Four took part, and the first one served removed the other three before their turn.
    EXPECT_EQ(served, 1);
    EXPECT_EQ(newcomer->Take(), Events{});
    support.DoUpdate(*table, Row(2), Row(2), false);
    EXPECT_EQ(newcomer->Take(), Events{"update A 2 new"});
    for (CRecorder* c : left) support.Register(c);  // so that their destructors find them
}

TEST_F(ConsumerRegistry, AConsumerThatDropsTheTableDuringAPassIsNotToldOfIt) {
    const auto table = MakeTable("A");
    support.DoUpdate(*table, Row(1), Row(1), false);  // the holders of A are known before the pass
    std::vector<std::unique_ptr<CRecorder>> consumers;
    for (int i = 0; i < 4; ++i)
        consumers.push_back(std::make_unique<CRecorder>(&support, std::vector<const char*>{"A"}));
    // All four are served here, so the pass for row 3 starts from an already known list of
    // holders. Their events are taken out below before counting.
    support.DoUpdate(*table, Row(2), Row(2), false);
    bool dropped = false;
    for (auto& c : consumers) {
        c->Take();
        CRecorder* self = c.get();
        c->onUpdate = [&, self](const QvDb2::CRow&) {
            if (dropped) return;
            // Unlike the test before, the others stay registered and only give up the table. The
            // pass must therefore check the table again before each call, or four events would be
            // counted instead of one.
            dropped = true;
            for (auto& o : consumers)
                if (o.get() != self) o->RemoveTable("A");
        };
    }
    support.DoUpdate(*table, Row(3), Row(3), false);
    int served = 0;
    for (auto& c : consumers) served += static_cast<int>(c->Take().size());
    EXPECT_EQ(served, 1);
    // True while at least one consumer holds the table, here the one that dropped the others. It
    // turns false once the last holder lets go.
    EXPECT_TRUE(support.ConsumersTakeOldRow(*table));
    for (auto& c : consumers) c->RemoveTable("A");
    EXPECT_FALSE(support.ConsumersTakeOldRow(*table));
}

TEST_F(ConsumerRegistry, TheLoadFlagChangesBeforeTheConsumersAreTold) {
    struct CWatch : QvController::CDataConsumer {
        using CDataConsumer::CDataConsumer;
        std::vector<bool> seen;
        // The flag is read inside the call itself, so `seen` keeps what a consumer would find at
        // that moment: true after the load, false after the disconnect.
        void OnDataLoadComplete() override { seen.push_back(GetSupport()->IsDataLoadComplete()); }
        void OnDisconnected() override { seen.push_back(GetSupport()->IsDataLoadComplete()); }
    } watch(&support);
    EXPECT_FALSE(support.IsDataLoadComplete());
    support.NotifyDataLoadComplete();
    support.NotifyDisconnected();
    EXPECT_EQ(watch.seen, (std::vector<bool>{true, false}));
}

}  // namespace
