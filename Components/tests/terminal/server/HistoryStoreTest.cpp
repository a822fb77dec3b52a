// The history cache's files: the header block and its index, days skipped and today left out, values
// read back exactly, ranges read from an indexed day, damaged and truncated files, a full index, and
// file names that stay in their folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/server/HistoryTestSupport.h"

namespace {

using namespace history_test;

// The fixed number 3 is the one under which the store gathers rows until Write. The table and the
// cache key go into the file's name, so requests that differ only in their range share one file.
SHistoryRequest Chart(TimeValue from, TimeValue to) {
    SHistoryRequest request;
    request.kind = 8;
    request.number = 3;
    request.table = "TRADES_H";
    request.cacheKey = "SBER";
    request.columns = {4, 5};
    request.from = from;
    request.to = to;
    return request;
}

// The values follow the order of the columns 4 and 5 set by Chart. A row for a request with other
// columns has to be built differently.
SHistoryRow Row(TimeValue time, double last, long long lots) {
    SHistoryRow row;
    row.time = time;
    row.values = {CVarType(last), CVarType(lots)};
    return row;
}

// Hands rows to the store as one block with its header.
void Gather(CCacheImpl& store, const SHistoryRequest& request, const std::vector<SHistoryRow>& rows) {
    // The first, empty row stands where a real block has its header, and the store keeps only the
    // rows after it. The block is gone when this function returns, while Write comes later, so
    // Append must take copies.
    std::vector<SHistoryRow> block(1);
    block.insert(block.end(), rows.begin(), rows.end());
    store.Append(request, SHistoryRows{kHistoryRows, static_cast<int>(block.size()), block.data()});
}

// The order of the members matters. The zone is set first, the folder has to exist before its path
// is handed to the store, and the log must outlive the store, whose callback writes to it.
struct SStoreBench {
    CZone zone{"Europe/Berlin"};
    testing_support::TempDir folder;
    std::vector<std::string> log;
    CCacheImpl store{folder.folder() + "history/", [this](const std::string& text) { log.push_back(text); }};
};

TEST(HistoryStore, WritesTheHeaderBlockAndIndexesEveryDayFromTheStart) {
    SStoreBench b;
    // Around the change to summer time: 31 March 2024 has 23 hours.
    const TimeValue d = At(30, 3, 2024);
    SHistoryRequest request = Chart(d, At(2, 4, 2024, 23));
    Gather(
        b.store, request,
        {Row(At(30, 3, 2024, 10), 1.5, 1), Row(At(31, 3, 2024, 10), 0.1, 2), Row(At(2, 4, 2024, 10), 3, 3)});
    b.store.Write(request);
    const std::string path = b.store.GetFilePath(request);
    const std::string file = testing_support::ReadAll(path);
    ASSERT_GT(file.size(), kHistoryHeaderSize);
    // The header block has a fixed size: the index, filled up with spaces, and a line end as its
    // last byte. Rows therefore begin at the same offset however many days are indexed.
    EXPECT_EQ(file[kHistoryHeaderSize - 1], '\n');
    EXPECT_EQ(file[kHistoryHeaderSize - 2], ' ');
    const CCacheImpl::Index index = b.store.ReadIndex(path);
    ASSERT_EQ(index.size(), 4u);
    std::vector<TimeValue> days;
    for (const auto& [day, offset] : index) days.push_back(day);
    EXPECT_EQ(days, (std::vector<TimeValue>{d, At(31, 3, 2024), At(1, 4, 2024), At(2, 4, 2024)}));
    // 1 April has no rows but lies between days that do, so it is indexed with the offset of 2
    // April. Reading from it then starts at the next row there is.
    EXPECT_EQ(index.at(At(1, 4, 2024)), index.at(At(2, 4, 2024))) << "a day without rows points at the next";
    EXPECT_EQ(index.at(d), kHistoryHeaderSize);
    // Each line is the time and the values, each followed by a tab, then a line end. Doubles get
    // up to 17 significant digits, enough to read back the same value, which is why 0.1 appears as
    // 0.10000000000000001.
    EXPECT_EQ(file.substr(kHistoryHeaderSize),
              std::to_string(At(30, 3, 2024, 10)) + "\t1.5\t1\t\n" + std::to_string(At(31, 3, 2024, 10)) +
                  "\t0.10000000000000001\t2\t\n" + std::to_string(At(2, 4, 2024, 10)) + "\t3\t3\t\n");
    // Write uses up the rows gathered under the request's number, so a later answer with the same
    // number starts from nothing.
    EXPECT_EQ(b.store.GetGatheredCount(3), 0u);

    // Read back from an indexed day: the header, then the rows as R8 and I8, the values exact.
    SHistoryBlock block;
    b.store.ReadRange(request, At(31, 3, 2024), At(2, 4, 2024, 23), block);
    ASSERT_EQ(block.rows.size(), 3u);
    EXPECT_EQ(block.rows[0].values[0].GetLong(), 4);
    EXPECT_EQ(block.rows[1].values[0].GetType(), VT_R8);
    EXPECT_EQ(block.rows[1].values[0].GetDouble(), 0.1);
    EXPECT_EQ(block.rows[1].values[1].GetType(), VT_I8);
    EXPECT_EQ(block.rows[2].time, At(2, 4, 2024, 10));
    // The cached range and what a request lacks.
    EXPECT_TRUE(b.store.IsFullyCovered(Chart(At(31, 3, 2024), At(2, 4, 2024, 20))));
    EXPECT_TRUE(b.store.IsPartlyCovered(Chart(At(31, 3, 2024), At(5, 4, 2024))));
    EXPECT_TRUE(b.store.StartsAfterCache(Chart(At(3, 4, 2024), At(5, 4, 2024))));
    SHistoryRequest missing;
    b.store.GetMissingRange(Chart(At(31, 3, 2024), At(5, 4, 2024)), missing);
    // The file ends with 2 April, so the missing part starts at the midnight after it, even though
    // the request itself begins on 31 March.
    EXPECT_EQ(missing.from, At(3, 4, 2024));
}

TEST(HistoryStore, NeverWritesTodayAndAppendsOnlyTheDayAfterTheFile) {
    SStoreBench b;
    const TimeValue today = GetDayStart(std::time(nullptr));
    // Stepping back day by day keeps to local midnights. Subtracting three times 86400 seconds
    // would miss by an hour across a clock change.
    const TimeValue d3 = GetPreviousDayStart(GetPreviousDayStart(GetPreviousDayStart(today)));
    SHistoryRequest request = Chart(d3, today + 3600 * 12);
    Gather(b.store, request, {Row(d3 + 60, 1, 1), Row(today + 60, 2, 2), Row(d3 + 120, 3, 3)});
    b.store.Write(request);
    SHistoryBlock block;
    b.store.Load(request, block);
    ASSERT_EQ(block.rows.size(), 3u) << "rows are put in time order first; today's are left out";
    // The request reaches into today, but the file claims only the days up to its last written
    // row. The past days after d3 had no rows and are not counted as cached.
    EXPECT_EQ(b.store.GetCachedRange(request).second, d3);

    // The next day appends; a request two days after the file starts it anew.
    const TimeValue d2 = GetNextDayStart(d3);
    SHistoryRequest next = Chart(d2, today - 1);
    Gather(b.store, next, {Row(d2 + 5, 4, 4)});
    b.store.Write(next);
    EXPECT_EQ(b.store.GetCachedRange(next), std::make_pair(d3, d2));
    // The file ends with d2, so only a request that starts on the following day would join it.
    // This one starts a day later still, and appending it would hide the hole between them.
    SHistoryRequest gap = Chart(GetNextDayStart(GetNextDayStart(d2)), today - 1);
    EXPECT_FALSE(b.store.StartsAfterCache(gap));
    Gather(b.store, gap, {Row(gap.from - 100, 9, 9)});
    b.store.Write(gap);
    EXPECT_EQ(b.store.GetCachedRange(gap), std::make_pair(TimeValue(0), TimeValue(0)))
        << "rewritten from the request's start, and its rows are today's";
}

TEST(HistoryStore, ARequestOpenAtEitherEndCoversOnlyWhatTheFileHolds) {
    SStoreBench b;
    const TimeValue d4 = DaysAgo(4), d3 = DaysAgo(3), d2 = DaysAgo(2);
    // Written by a request open at its start: the file begins with its first row's day.
    SHistoryRequest openStart = Chart(0, d2 - 1);
    Gather(b.store, openStart, {Row(d4 + 60, 1, 1), Row(d3 + 60, 2, 2)});
    b.store.Write(openStart);
    EXPECT_EQ(b.store.GetCachedRange(openStart), std::make_pair(d4, d3));
    EXPECT_TRUE(b.store.IsFullyCovered(Chart(d4, d3 + 3600)));

    // Open at its end: the file holds its beginning, the server the rest.
    SHistoryRequest openEnd = Chart(d3, 0);
    EXPECT_FALSE(b.store.Covers(openEnd));
    EXPECT_FALSE(b.store.IsFullyCovered(openEnd));
    EXPECT_TRUE(b.store.IsPartlyCovered(openEnd));
    SHistoryRequest missing;
    b.store.GetMissingRange(openEnd, missing);
    // An open end stays open in the missing range: its to remains 0, and only its from moves to
    // the day after the file's last.
    EXPECT_EQ(std::make_pair(missing.from, missing.to), std::make_pair(d2, TimeValue(0)));
    SHistoryBlock block;
    b.store.Load(openEnd, block);
    ASSERT_EQ(block.rows.size(), 2u);
    EXPECT_EQ(block.rows[1].time, d3 + 60);
    // What the server adds extends the file by its past days.
    Gather(b.store, openEnd, {Row(d3 + 60, 2, 2), Row(d2 + 60, 3, 3), Row(DaysAgo(0) + 60, 4, 4)});
    b.store.Write(openEnd);
    EXPECT_EQ(b.store.GetCachedRange(openEnd), std::make_pair(d4, d2));
    b.store.Load(Chart(d4, 0), block);
    // The header and one row for each of d4, d3 and d2. Load replaces what the block held before,
    // so the two rows of the earlier load are not counted in.
    ASSERT_EQ(block.rows.size(), 4u);
    EXPECT_EQ(block.rows[3].values[0].GetDouble(), 3);
}

// Write, read, write: the same bytes, for values of every kind the lines hold.
TEST(HistoryStore, AFileReadBackAndWrittenAgainIsTheSameBytes) {
    const TimeValue d = At(4, 3, 2024);
    // Two days after d, so that the case with an empty day between its rows has 5 March without
    // any.
    const TimeValue d2 = GetNextDayStart(GetNextDayStart(d));
    auto row = [](TimeValue time, std::vector<CVarType> values) {
        SHistoryRow r;
        r.time = time;
        r.values = std::move(values);
        return r;
    };
    // 9007199254740993 is 2 to the power of 53 plus 1, which a double cannot hold, so the volume
    // must never pass through one. The swapped columns put an integer where the first case has a
    // double, and the empty values check that a missing one keeps its place in the line.
    const struct {
        const char* name;
        std::vector<std::int32_t> columns;
        std::vector<SHistoryRow> rows;
    } cases[] = {
        {"doubles of every size and a 64-bit volume",
         {4, 5},
         {row(d + 60, {CVarType(0.1), CVarType(9007199254740993LL)}),
          row(d + 61, {CVarType(-1.2345678901234567e-300), CVarType(-5LL)}),
          row(d + 62, {CVarType(1e300), CVarType(0LL)})}},
        {"an integer column first, a double last", {5, 4}, {row(d + 60, {CVarType(7), CVarType(250.25)})}},
        {"values a row did not carry",
         {4, 5, 6},
         {row(d + 60, {CVarType(), CVarType(2LL), CVarType()}),
          row(d + 61, {CVarType(1.5), CVarType(), CVarType(3LL)})}},
        {"days without rows between days with rows",
         {4, 5},
         {row(d + 60, {CVarType(1.0), CVarType(1LL)}), row(d2 + 60, {CVarType(2.0), CVarType(2LL)})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SStoreBench first, second;
        SHistoryRequest request = Chart(d, GetNextDayStart(d2) - 1);
        request.columns = c.columns;
        Gather(first.store, request, c.rows);
        first.store.Write(request);
        SHistoryBlock block;
        first.store.Load(request, block);
        ASSERT_EQ(block.rows.size(), c.rows.size() + 1);
        // The loaded block begins with a header and Gather adds one of its own, so the first row
        // is left out.
        Gather(second.store, request, {block.rows.begin() + 1, block.rows.end()});
        second.store.Write(request);
        const std::string written = testing_support::ReadAll(first.store.GetFilePath(request));
        EXPECT_GT(written.size(), kHistoryHeaderSize);
        EXPECT_EQ(testing_support::ReadAll(second.store.GetFilePath(request)), written);
        EXPECT_TRUE(first.log.empty() && second.log.empty());
    }
}

TEST(HistoryStore, DamagedAndTruncatedFilesAndTheOlderNumberForm) {
    SStoreBench b;
    SHistoryRequest request = Chart(At(4, 3, 2024), At(5, 3, 2024, 23));
    Gather(b.store, request, {Row(At(4, 3, 2024, 10), 2.5, 1), Row(At(5, 3, 2024, 10), 3.5, 2)});
    b.store.Write(request);
    const std::string path = b.store.GetFilePath(request);
    std::string file = testing_support::ReadAll(path);

    // Six significant digits, as an older writer left them, read as well.
    testing_support::WriteAll(path, file + std::to_string(At(5, 3, 2024, 11)) + "\t1.23457e-05\t7\t\n");
    SHistoryBlock block;
    b.store.ReadRange(request, At(4, 3, 2024), At(5, 3, 2024, 23), block);
    ASSERT_EQ(block.rows.size(), 4u);
    EXPECT_EQ(block.rows[3].values[0].GetDouble(), 1.23457e-05);

    // A last line cut by the end of the file ends the reading.
    testing_support::WriteAll(path, file + std::to_string(At(5, 3, 2024, 11)) + "\t1.2");
    b.store.ReadRange(request, At(4, 3, 2024), At(5, 3, 2024, 23), block);
    EXPECT_EQ(block.rows.size(), 3u);

    testing_support::WriteAll(path, file + std::to_string(At(5, 3, 2024, 11)) + "\tgarbage\t\n");
    // A finished line with an unreadable value is an error, unlike the cut one above. The text is
    // compared because std::ios_base::failure, thrown for a file that cannot be opened, is also a
    // std::runtime_error and would be caught here too.
    try {
        b.store.ReadRange(request, At(4, 3, 2024), At(5, 3, 2024, 23), block);
        ADD_FAILURE() << "a damaged line is reported";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "History file read failure");
    }
    std::remove(path.c_str());
    EXPECT_THROW(b.store.ReadRange(request, 0, 0, block), std::ios_base::failure);
    EXPECT_FALSE(b.store.IsFullyCovered(request)) << "a missing file covers nothing";
}

TEST(HistoryStore, AFullIndexEndsTheFileInsteadOfOverwritingRows) {
    SStoreBench b;
    const TimeValue first = At(1, 1, 2020);
    std::vector<SHistoryRow> rows;
    TimeValue day = first;
    // The row for day i has the value i, so a loaded row tells which day it came from. After the
    // loop, day is the midnight following the last row and serves as the request's end.
    for (int i = 0; i < 1400; ++i, day = GetNextDayStart(day)) rows.push_back(Row(day + 3600, i, i));
    SHistoryRequest request = Chart(first, day);
    Gather(b.store, request, rows);
    b.store.Write(request);
    const std::string path = b.store.GetFilePath(request);
    const CCacheImpl::Index index = b.store.ReadIndex(path);
    ASSERT_GT(index.size(), 500u);
    ASSERT_LT(index.size(), 1400u);
    // The last byte of the header block is its line end, so the index may fill at most one byte
    // less than the block. Days that no longer fit are left out together with their rows.
    EXPECT_LE(CCacheImpl::FormatIndex(index).size(), kHistoryHeaderSize - 1);
    // Every indexed day's row is there, in order, and nothing else.
    SHistoryBlock block;
    b.store.Load(request, block);
    ASSERT_EQ(block.rows.size(), index.size() + 1);
    for (std::size_t i = 1; i < block.rows.size(); ++i)
        ASSERT_EQ(block.rows[i].values[0].GetDouble(), i - 1.0);
}

TEST(HistoryStore, FileNamesStayInTheFolderAndAnUnopenedFileIsLogged) {
    SStoreBench b;
    SHistoryRequest request = Chart(At(4, 3, 2024), At(4, 3, 2024, 23));
    request.table = "../TRADES";
    request.cacheKey = "SB/ER\\1 Сбер";
    request.conditions.push_back({1, "=", CVarType("60")});
    const std::string path = b.store.GetFilePath(request);
    // The last slash in the path is the one that closes the folder, so nothing from the table or
    // the key has added a further level.
    EXPECT_EQ(path.rfind('/'), b.store.GetFolder().size() - 1) << path;
    EXPECT_EQ(path.substr(b.store.GetFolder().size()),
              "..%2FTRADES_SB%2FER%5C1%20\xd0\xa1\xd0\xb1\xd0\xb5\xd1\x80_"
              "072B030BA126B2F4B2374F342BE9ED44");
    SHistoryRequest other = request;
    other.conditions[0].value = CVarType("300");
    // The conditions are part of the name, so requests for the same instrument with other
    // conditions do not share a file.
    EXPECT_NE(b.store.GetFilePath(other), path);

    ASSERT_EQ(::mkdir(b.store.GetFolder().c_str(), 0700), 0);
    // The file's name is taken by a folder that cannot be removed.
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    // The file inside keeps the folder from being removed, so the store can neither open the path
    // nor clear it. Write then reports one line to the log and throws nothing.
    testing_support::WriteAll(path + "/inside", "x");
    Gather(b.store, request, {Row(At(4, 3, 2024, 10), 1, 1)});
    b.store.Write(request);
    ASSERT_EQ(b.log.size(), 1u);
    EXPECT_NE(b.log[0].find("cannot be"), std::string::npos) << b.log[0];
}

}  // namespace
