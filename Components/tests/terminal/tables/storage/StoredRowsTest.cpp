#include "terminal/tables/StoredRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/tables/TableTestSupport.h"

namespace {

using QvDb2::CRow;
using QvDb2::CStoredRows;
using namespace tables_test;

// Key, name, price (cached: it filters), quantity; the records live in memory.
class StoredRowsTest : public ::testing::Test {
protected:
    StoredRowsTest() : rows("TRADES", "") {
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"I_QTY", VT_I4}});
        columns[2].filter = 1;
        rows.SetColumns(columns);
        rows.Attach(std::make_unique<CMemoryStore>(records));
    }

    static CRow Row(long long key, const char* name, double price) {
        return MakeRow({CVarType(key), Text(name), CVarType(price), CVarType(1)});
    }

    const CRow& Find(long long key) {
        const CRow* row = rows.Find(key, "test");
        EXPECT_NE(row, nullptr) << "key " << key;
        return *row;
    }

    // Key -> cached price.
    std::map<std::int64_t, double> Cached() const {
        std::map<std::int64_t, double> prices;
        rows.ForEachCached([&](std::int64_t key, std::uint32_t, const std::vector<CVarType>& values) {
            prices[key] = values.at(0).GetDouble();
        });
        return prices;
    }

    std::map<std::uint32_t, std::vector<unsigned char>> records;
    CStoredRows rows;
};

TEST_F(StoredRowsTest, AHandedOutRowStaysUntilTheOtherWorkingRowsHaveAllBeenRead) {
    constexpr long long kRows = 3 * CStoredRows::kWorkingRows;
    for (long long key = 0; key < kRows; ++key)
        ASSERT_TRUE(rows.Insert(Row(key, ("r" + std::to_string(key)).c_str(), 1.0)));
    const CRow* zero = &Find(0);
    // Read again before the others have all been read, the row is the most recent once more.
    for (int round = 0; round < 3; ++round) {
        for (long long key = 1; key < static_cast<long long>(CStoredRows::kWorkingRows); ++key)
            Find(key + round * static_cast<long long>(CStoredRows::kWorkingRows));
        ASSERT_EQ(&Find(0), zero) << "round " << round;
        EXPECT_STREQ(zero->GetField(1).GetString(), "r0");
    }
    // Every working row read after it: the oldest place is the one that is taken.
    std::vector<const CRow*> recent;
    for (long long key = 1; key < static_cast<long long>(CStoredRows::kWorkingRows); ++key)
        recent.push_back(&Find(kRows - key));
    Find(kRows - 16);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        EXPECT_EQ(recent[i]->GetField(0).GetInt64(), kRows - 1 - static_cast<long long>(i));
        EXPECT_EQ(&Find(kRows - 1 - static_cast<long long>(i)), recent[i]) << "still kept";
    }
    EXPECT_EQ(Find(0).GetField(1).GetString(), std::string("r0"));

    // A change reaches the working row it was handed out as; a deleted key is gone from both.
    const CRow& five = Find(5);
    const CRow* stored = nullptr;
    ASSERT_TRUE(rows.Change(MakeRow({CVarType(5LL), Text("five")}), &stored, nullptr,
                            [](const CRow&) { return true; }));
    EXPECT_EQ(stored, &five);
    EXPECT_STREQ(five.GetField(1).GetString(), "five");
    ASSERT_TRUE(rows.Delete(MakeRow({CVarType(5LL)})));
    EXPECT_EQ(rows.Find(5, "test"), nullptr);
    EXPECT_EQ(rows.GetCount(), static_cast<std::uint32_t>(kRows - 1));
}

TEST_F(StoredRowsTest, TheCacheHoldsWhatEachRecordHolds) {
    // Keys out of order: the cache is visited in key order all the same.
    for (const long long key : {30LL, 10LL, 20LL}) ASSERT_TRUE(rows.Insert(Row(key, "a", key / 10.0)));
    EXPECT_FALSE(rows.Insert(Row(10, "again", 9.0)));
    EXPECT_EQ(Cached(), (std::map<std::int64_t, double>{{10, 1.0}, {20, 2.0}, {30, 3.0}}));

    const CRow* stored = nullptr;
    CRow old;
    const auto accept = [](const CRow&) { return true; };
    // A change without the cached column leaves it; one with it, or with every field, takes it.
    ASSERT_TRUE(rows.Change(MakeRow({CVarType(20LL), Text("b")}), &stored, &old, accept));
    EXPECT_STREQ(old.GetField(1).GetString(), "a");
    ASSERT_TRUE(rows.Change(MakeRow({CVarType(10LL), CVarType(), CVarType(7.5)}), &stored, nullptr, accept));
    ASSERT_TRUE(rows.Change(Row(30, "c", 8.5), &stored, nullptr, accept));
    ASSERT_TRUE(rows.Change(Row(30, "c", 8.5), &stored, nullptr, accept)) << "the same values again";
    EXPECT_EQ(Cached(), (std::map<std::int64_t, double>{{10, 7.5}, {20, 2.0}, {30, 8.5}}));
    // A refused change writes nothing.
    EXPECT_FALSE(rows.Change(Row(20, "x", 99.0), &stored, nullptr, [](const CRow&) { return false; }));
    EXPECT_EQ(Cached().at(20), 2.0);
    EXPECT_STREQ(Find(20).GetField(1).GetString(), "b");

    // What the cache holds is what a new load of the records finds.
    const auto before = Cached();
    rows.Forget();
    rows.Load("test", [](const CRow&) {});
    EXPECT_EQ(Cached(), before);
    EXPECT_DOUBLE_EQ(Find(10).GetField(2).GetDouble(), 7.5);
}

TEST_F(StoredRowsTest, ARecordThatDoesNotDecodeLeavesTheRowsAsTheyWere) {
    ASSERT_TRUE(rows.Insert(Row(1, "one", 1.0)));
    ASSERT_TRUE(rows.Insert(Row(2, "two", 2.0)));
    const CRow& one = Find(1);
    records[2].resize(records[2].size() - 3);
    EXPECT_THROW(rows.Find(2, "test"), Win32::CException);
    EXPECT_STREQ(one.GetField(1).GetString(), "one");
    EXPECT_EQ(&Find(1), &one);

    CRow row = Row(7, "seven", 7.0);
    EXPECT_THROW(CStoredRows::DecodeRecord(records[2], row, "test"), Win32::CException);
    EXPECT_STREQ(row.GetField(1).GetString(), "seven");
    CStoredRows::DecodeRecord(records[1], row, "test");
    EXPECT_STREQ(row.GetField(1).GetString(), "one");
    EXPECT_EQ(row.GetFieldCount(), 4u);
}

}  // namespace
