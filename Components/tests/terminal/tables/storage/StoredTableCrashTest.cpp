// Disk-stored tables whose writer dies: a process killed while it stores rows, then the table opened
// again by the next run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/storage/BerkeleyEnvironment.h"

namespace {

using QvDb2::CTable;
using testing_support::TempDir;
using namespace tables_test;

// Key -> price; every row's name is "r" and its key (NameOf).
using Rows = std::map<long long, double>;

int RunQuietly(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output->append(buffer, n);
    return pclose(pipe);
}

std::string NameOf(long long key) {
    std::string name = "r";
    name += std::to_string(key);
    return name;
}

// The table TRADES of the folder, opened by a data source of its own.
struct STrades {
    explicit STrades(const TempDir& dir) : table(Open(source, dir)) {}

    static CTable& Open(CRecordingDataSource& source, const TempDir& dir) {
        const auto columns =
            MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"I_TXID", VT_UI4}});
        CTable* table = source.CreateTable("TRADES", dir.path().c_str(), columns.data(),
                                           static_cast<int>(columns.size()), false, false, true, true);
        table->Open();
        return *table;
    }

    std::vector<long long> Keys() const {
        std::vector<long long> keys;
        table.ForEachCachedRow(
            [&](std::int64_t key, std::uint32_t, const std::vector<CVarType>&) { keys.push_back(key); });
        return keys;
    }

    bool Insert(long long key, double price, const std::string& name = std::string()) {
        const std::string text = name.empty() ? NameOf(key) : name;
        return table.insertRow(MakeRow({CVarType(key), Text(text.c_str()), CVarType(price), CVarType(1u)}),
                               true);
    }

    Journal journal;
    CRecordingSink sink{journal};
    CRecordingDataSource source{&sink};
    CTable& table;
};

Rows ReadRows(STrades& trades, std::string* fault) {
    Rows rows;
    for (const long long key : trades.Keys()) {
        const QvDb2::CRow row = trades.table.GetRow(CVarType(key));
        if (row.GetField(1).GetString() != NameOf(key))
            *fault += "row " + std::to_string(key) + " has the name " + row.GetField(1).GetString() + "\n";
        rows[key] = row.GetField(2).GetDouble();
    }
    return rows;
}

// The child: stores rows until it is killed. Before each store it writes "B op key price" into `out`,
// after it "E"; a refused store ends the child with status 3.
[[noreturn]] void WriteUntilKilled(const TempDir& dir, int out, unsigned seed) {
    STrades trades(dir);
    if (!trades.table.IsOpen()) _exit(2);
    trades.source.loadDbData(trades.table);
    std::vector<long long> keys = trades.Keys();
    long long next = keys.empty() ? 1 : keys.back() + 1;
    std::mt19937 random(seed);
    for (unsigned step = 0;; ++step) {
        const unsigned pick = random() % 10;
        char op = 'I';
        long long key = next;
        double price = static_cast<double>(seed) + step / 1000.0;
        if (!keys.empty() && pick >= 6) {
            const std::size_t at = random() % keys.size();
            key = keys[at];
            op = pick >= 9 ? 'D' : 'C';
            if (op == 'D') keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
        }
        char line[96];
        const int length = std::snprintf(line, sizeof line, "B %c %lld %.17g\n", op, key, price);
        if (write(out, line, static_cast<std::size_t>(length)) != length) _exit(4);
        bool stored = false;
        if (op == 'I') {
            stored = trades.Insert(key, price);
            keys.push_back(key);
            ++next;
        } else if (op == 'C') {
            stored = trades.table.changeRow(MakeRow({CVarType(key), CVarType(), CVarType(price)}), nullptr,
                                            nullptr, true);
        } else {
            stored = trades.table.deleteRow(MakeRow({CVarType(key)}), true);
        }
        if (!stored) _exit(3);
        if (write(out, "E\n", 2) != 2) _exit(4);
    }
}

// What the killed child reported: the stores it finished, applied to the rows, and the rows as they
// would be had the store it died in been finished too.
struct SReport {
    int finished = 0;
    bool unfinished = false;
    Rows ifFinished;
};

void ApplyStore(char op, long long key, double price, Rows& rows) {
    if (op == 'D')
        rows.erase(key);
    else
        rows[key] = price;
}

SReport Apply(const std::string& text, Rows& rows) {
    SReport report;
    std::istringstream lines(text);
    std::string word;
    char op = 0;
    long long key = 0;
    double price = 0;
    while (lines >> word) {
        if (word == "B") {
            lines >> op >> key >> price;
            report.unfinished = true;
        } else if (word == "E" && report.unfinished) {
            ApplyStore(op, key, price, rows);
            report.unfinished = false;
            ++report.finished;
        }
    }
    if (report.unfinished) {
        report.ifFinished = rows;
        ApplyStore(op, key, price, report.ifFinished);
    }
    return report;
}

// Counts the finished stores ("E" lines) of the child's report.
int FinishedStores(const std::string& reported) {
    int count = 0;
    for (std::size_t at = reported.find("E\n"); at != std::string::npos; at = reported.find("E\n", at + 2))
        ++count;
    return count;
}

TEST(StoredTableCrashTest, AWriterKilledAtAnyMomentLosesNoStoredRow) {
    std::string where;
    if (RunQuietly("command -v db5.3_verify", &where) != 0) GTEST_SKIP() << "db5.3-util is not installed";
    TempDir dir;
    Rows expected;
    std::mt19937 random(20240611);
    int stores = 0;
    int planned = 0;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(dir, fds[1], static_cast<unsigned>(run + 1));
        }
        close(fds[1]);
        // Every fifth writer is killed after a short while, most often as it opens and recovers the
        // file; the others once they have reported a number of finished stores, in the middle of the
        // next one. What the test checks does not depend on how fast the machine is.
        std::string reported;
        char buffer[65536];
        if (run % 5 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        } else {
            const int after = 1 + static_cast<int>(random() % 8);
            planned += after;
            while (FinishedStores(reported) < after) {
                const ssize_t n = read(fds[0], buffer, sizeof buffer);
                if (n <= 0) break;
                reported.append(buffer, static_cast<std::size_t>(n));
            }
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << WEXITSTATUS(status);
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            reported.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);

        const SReport report = Apply(reported, expected);
        stores += report.finished;

        auto trades = std::make_unique<STrades>(dir);
        ASSERT_TRUE(trades->table.IsOpen());
        QvDb2::SLoadReport load;
        trades->source.loadDbData(trades->table, &load);
        ASSERT_FALSE(load.failed) << load.error;
        std::string fault;
        const Rows rows = ReadRows(*trades, &fault);
        EXPECT_EQ(fault, "");
        // The store the writer died in is either whole in the file or not there at all.
        if (report.unfinished && rows == report.ifFinished) expected = report.ifFinished;
        ASSERT_EQ(rows, expected);
        const std::string path = trades->table.GetFilePath();
        trades.reset();

        std::string output;
        ASSERT_EQ(RunQuietly("db5.3_verify '" + path + "'", &output), 0) << output;
    }
    // The runs stored rows, and the checks saw them.
    EXPECT_GE(stores, planned);
    EXPECT_FALSE(expected.empty());
}

int LogFiles(const TempDir& dir) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        count += entry.path().filename().string().rfind("log.", 0) == 0 ? 1 : 0;
    return count;
}

// Settings for the environments opened in its lifetime.
class CSettingsScope {
public:
    explicit CSettingsScope(const QvDb2::SStorageSettings& settings) { QvDb2::SetStorageSettings(settings); }
    ~CSettingsScope() { QvDb2::SetStorageSettings(QvDb2::SStorageSettings()); }
};

TEST(StoredTableLogTest, LogFilesThatRecoveryNoLongerNeedsGo) {
    TempDir dir;
    {
        QvDb2::SStorageSettings small;
        small.logFileBytes = 256 << 10;
        small.checkpointKBytes = 256;
        CSettingsScope scope(small);
        STrades trades(dir);
        ASSERT_TRUE(trades.table.IsOpen());
        // About 7 MB of log, some thirty files of it.
        const std::string name(200, 'n');
        int most = 0;
        for (long long key = 1; key <= 10000; ++key) {
            ASSERT_TRUE(trades.Insert(key, 1.0, name));
            if (key % 500 == 0) most = std::max(most, LogFiles(dir));
        }
        EXPECT_LE(most, 3);
        ASSERT_TRUE(trades.table.changeRow(MakeRow({CVarType(7LL), CVarType(), CVarType(2.5)}), nullptr,
                                           nullptr, true));
    }
    EXPECT_LE(LogFiles(dir), 2);

    STrades trades(dir);
    trades.source.loadDbData(trades.table);
    EXPECT_EQ(trades.table.GetRowCount(), 10000u);
    EXPECT_DOUBLE_EQ(trades.table.GetRow(CVarType(7)).GetField(2).GetDouble(), 2.5);
}

TEST(StoredTableLogTest, FilesWhoseLogIsGoneStillOpen) {
    TempDir dir;
    {
        STrades trades(dir);
        for (long long key = 1; key <= 100; ++key) ASSERT_TRUE(trades.Insert(key, 1.0));
    }
    // The folder copied without its log, or the log deleted.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("log.", 0) == 0) std::filesystem::remove(entry.path());
    for (int opening = 0; opening < 2; ++opening) {
        STrades trades(dir);
        ASSERT_TRUE(trades.table.IsOpen()) << opening;
        trades.source.loadDbData(trades.table);
        EXPECT_EQ(trades.table.GetRowCount(), 100u - opening);
        // Changed under the new log, which the next opening keeps.
        ASSERT_TRUE(trades.table.deleteRow(MakeRow({CVarType(static_cast<long long>(opening + 1))}), true));
    }
}

TEST(StoredTableLogTest, AFolderServesOneProcessAtATime) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        STrades trades(dir);
        if (write(fds[1], "o", 1) != 1) _exit(4);
        pause();
        _exit(0);
    }
    close(fds[1]);
    char opened = 0;
    ASSERT_EQ(read(fds[0], &opened, 1), 1);
    {
        STrades trades(dir);
        EXPECT_FALSE(trades.table.IsOpen());
        EXPECT_NE(trades.table.GetOpenError().find("is in use by another process"), std::string::npos)
            << trades.table.GetOpenError();
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);
    EXPECT_TRUE(STrades(dir).table.IsOpen());
}

}  // namespace
