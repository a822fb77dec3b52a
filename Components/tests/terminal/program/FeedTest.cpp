// The live feed through the running program: a burst of the simulator's generated row changes
// reaches the server's table whole and in order per key, while the main window keeps answering what
// is posted to it; the table copies a change's old row only while something reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "terminal/app/CallbackQueue.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/GeneratedFeed.h"
#include "terminal/server/ServerDataSource.h"

namespace {

using namespace program_test;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 1000;
// A burst of a few seconds at the rate the window thread must stay answering through; the session
// bench runs the same path at full size.
constexpr int kRate = 100000;
constexpr int kChanges = 5 * kRate;
// How long a post to the window thread may wait, and how often one is posted.
constexpr long long kAnswerMilliseconds = 100;
constexpr auto kPostEvery = std::chrono::milliseconds(10);

// Writes down how long it waited between its post and its run on the GUI thread.
class CStamp : public CustomCallback {
public:
    explicit CStamp(std::vector<long long>& waits) : m_waits(waits), m_posted(Clock::now()) {}
    void Run() override {
        m_waits.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_posted).count());
        delete this;
    }

private:
    std::vector<long long>& m_waits;  // GUI thread only
    Clock::time_point m_posted;
};

TEST(Feed, ABurstOfChangesReachesTheTableWholeAndInOrderWhileTheMainWindowAnswers) {
    CDemoRun run({"--catalog", Scenario("demo-catalog.xml"), "--table", "SECURITIES_TQBR", "--rows",
                  std::to_string(kRows), "--rate", std::to_string(kRate), "--changes",
                  std::to_string(kChanges)});
    run.Run([&](program::CProgram& program) {
        CServerControllerBinding* binding = program.GetBinding(0);
        ASSERT_NE(binding, nullptr);
        // Watching from before the load ends, when the changes begin.
        protocol_test::CGeneratedFeedChecker feed(&binding->GetController(), "SECURITIES_TQBR", "I_MINSTEP");
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));

        std::vector<long long> waits;
        std::atomic<bool> done{false};
        std::thread poster([&] {
            while (!done) {
                CCustomCallbackQueue::Instance().Post(new CStamp(waits));
                std::this_thread::sleep_for(kPostEvery);
            }
        });
        const bool all = program.PumpUntil([&] { return feed.changes >= kChanges; }, 120s);
        done = true;
        poster.join();
        program.Pump(50ms);
        ASSERT_TRUE(all) << feed.changes;

        EXPECT_EQ(feed.changes, static_cast<std::uint64_t>(kChanges));
        EXPECT_EQ(feed.outOfOrder, 0u);
        EXPECT_EQ(feed.Mismatches(kChanges, kRows), 0);
        QvDb2::CTable* table = binding->GetController().GetDataSource()->FindTable("SECURITIES_TQBR");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(feed.StoredMismatches(*table, kChanges, kRows), 0);
        // The window thread answers what is posted to it between drains, all through the burst: a
        // thread the burst starves answers seconds late. The tail is bounded; one in a hundred may
        // wait longer (a loaded machine holds any thread up now and then).
        ASSERT_GE(waits.size(), 100u);
        std::sort(waits.begin(), waits.end());
        const long long tail = waits[waits.size() - 1 - waits.size() / 100];
        EXPECT_LE(tail, kAnswerMilliseconds)
            << "ms at the 99th percentile; the median " << waits[waits.size() / 2] << " ms, the longest "
            << waits.back() << " ms of " << waits.size();
    });
}

TEST(Feed, AChangeKeepsItsOldRowOnlyForAReaderOfIt) {
    CDemoRun run({"--catalog", Scenario("demo-catalog.xml"), "--table", "SECURITIES_TQBR", "--rows", "100",
                  "--rate", "5000", "--changes", "1000000"});
    run.Run([&](program::CProgram& program) {
        CServerControllerBinding* binding = program.GetBinding(0);
        ASSERT_NE(binding, nullptr);
        CServerController& controller = binding->GetController();
        protocol_test::CGeneratedFeedChecker plain(&controller, "SECURITIES_TQBR", "I_MINSTEP");
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // The program's own readers of old rows: the orders' and positions' counts.
        const struct {
            const char* table;
            bool reads;
        } tables[] = {
            {"SECURITIES_TQBR", false}, {"QUOTES_TQ", false}, {"ORDERS_TQ", true}, {"PORTFOLIO_TQ", true}};
        for (const auto& t : tables) {
            QvDb2::CTable* table = controller.GetDataSource()->FindTable(t.table);
            ASSERT_NE(table, nullptr) << t.table;
            EXPECT_EQ(controller.TakesOldRow(*table), t.reads) << t.table;
        }

        ASSERT_TRUE(program.PumpUntil([&] { return plain.changes >= 500; }, 60s)) << plain.changes;
        EXPECT_EQ(plain.oldRows, 0u) << "of " << plain.changes << " changes nobody reads the old row of";

        protocol_test::CGeneratedFeedChecker reader(&controller, "SECURITIES_TQBR", "I_MINSTEP");
        reader.readsOldRows = true;
        ASSERT_TRUE(program.PumpUntil([&] { return reader.changes >= 500; }, 60s)) << reader.changes;
        EXPECT_EQ(reader.oldRows, reader.changes);
        EXPECT_EQ(reader.wrongOldRows, 0u);
        EXPECT_EQ(plain.outOfOrder, 0u);
    });
}

TEST(Feed, AWindowThreadThatTakesNothingPausesTheReadingAndTheUsersLogSaysSo) {
    CDemoRun run({"--catalog", Scenario("demo-catalog.xml"), "--table", "SECURITIES_TQBR", "--rows", "1000",
                  "--rate", "10000000", "--changes", "1000000"});
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const std::string log = GetLogFolder() + "feed.log";
        const auto says = [&](const char* text) {
            return testing_support::ReadAll(log).find(text) != std::string::npos;
        };
        // The window thread busy elsewhere: the connection thread fills the queue to its bound.
        const auto end = Clock::now() + 60s;
        while (!says("reading paused") && Clock::now() < end) std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(says("reading paused")) << log;
        EXPECT_TRUE(program.PumpUntil([&] { return says("reading resumed"); }, 60s)) << log;
    });
}

}  // namespace
