/*
 * Checks the custom sort predicates of the table views, the factories that make them and the menus
 * by kind, and the default key commands of a menu. A predicate gets entries that carry a row key,
 * and most of the predicates here read the fields through a representation that must be set first.
 * The monitor orders are compared with a reference sort over 300 random rows, the calculator's
 * orders with short lists worked out by hand. Each of these lists also holds a key without a row,
 * which has to end up last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/representations/TableRepresentation.h"
#include "terminal/tableview/TableViewContextMenu.h"

namespace {

using tables_test::MakeColumns;
using tables_test::MakeRow;

// A table of (direction, price, state) rows and its representation, which the predicates read.
class SortPredicates : public ::testing::Test {
protected:
    SortPredicates() : source(nullptr) {
        auto columns =
            MakeColumns(VT_I8, {{"I_DIRECTION", VT_I4}, {"I_PRICE", VT_R8}, {"I_ORDER_CONDITION", VT_I4}});
        table = source.CreateTable("ORDERS", "", columns.data(), static_cast<int>(columns.size()), false,
                                   true, true, false);
        table->Open();
        // The seed is fixed, so every run sorts the same rows in the same starting order.
        std::mt19937 random(7);
        for (long long key = 1; key <= 300; ++key)
            source.StoreNewRow(*table,
                               MakeRow({CVarType(key), CVarType(static_cast<long>(3 + random() % 2)),
                                        CVarType(static_cast<double>(random() % 20)),
                                        CVarType(static_cast<long>(12 + random() % 4))}),
                               false, false);
        // The representation is connected after the rows are stored, and it refers to the table by
        // name.
        representation = std::make_unique<QvDb2::CTableRepresentation>(source, "ORDERS", nullptr, nullptr);
        representation->Connect();
        for (long long key = 1; key <= 300; ++key) entries.push_back({key, CVarType(), 0});
        entries.push_back({999, CVarType(), 0});  // a row the table does not have
        // Shuffled so that neither the key order nor the last place of key 999 is there before
        // sorting.
        std::shuffle(entries.begin(), entries.end(), random);
    }
    // Sorted by the predicate, against a stable sort by the fields read directly.
    template <class Expected>
    void Check(QvDb2::CCustomSortLess& less, Expected&& expected) {
        // An entry holds only the key, so the predicate needs the representation before the first
        // comparison to reach the fields.
        less.SetRepresentation(representation.get());
        std::vector<QvDb2::SRepresentationEntry> sorted = entries;
        // The lambda calls the predicate through its reference. Passed directly, it would be taken
        // by value as the base class and lose the order of the derived one.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const auto& a, const auto& b) { return less(a, b); });
        std::vector<QvDb2::SRepresentationEntry> reference = entries;
        // Both sorts are stable and start from the same sequence, so rows that compare equal keep
        // the same order in both. Without that the key by key comparison would fail on ties, and 2
        // directions with 20 prices give many ties among 300 rows.
        std::stable_sort(reference.begin(), reference.end(), expected);
        ASSERT_EQ(sorted.size(), reference.size());
        for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i].key, reference[i].key) << i;
        EXPECT_EQ(sorted.back().key, 999) << "an unreadable row sorts last";
        // Sorting needs a strict order, in which no entry comes before itself. This covers the
        // entry without a row as well.
        for (const auto& a : entries) EXPECT_FALSE(less(a, a)) << "irreflexive";
    }
    double Field(long long key, const char* acronym) {
        // Key 999 has no row to read. The value 1e300 is above every stored one, so the reference
        // sort puts it last too.
        return key == 999 ? 1e300 : table->GetField(key, acronym).GetDouble();
    }

    tables_test::CRecordingDataSource source;
    QvDb2::CTable* table = nullptr;
    std::unique_ptr<QvDb2::CTableRepresentation> representation;
    std::vector<QvDb2::SRepresentationEntry> entries;
};

TEST_F(SortPredicates, TheOrderQueueSortsByDirectionThenPriceAndTransactionsByStateNewestFirst) {
    CCustomSortLessMonitorOrderBook queue;
    Check(queue, [&](const auto& a, const auto& b) {
        const double da = Field(a.key, "I_DIRECTION"), db = Field(b.key, "I_DIRECTION");
        return da != db ? da < db : Field(a.key, "I_PRICE") < Field(b.key, "I_PRICE");
    });
    CCustomSortLessTransactions transactions;
    Check(transactions, [&](const auto& a, const auto& b) {
        const double ca = Field(a.key, "I_ORDER_CONDITION"), cb = Field(b.key, "I_ORDER_CONDITION");
        // Within one state the higher key comes first. Keys do not repeat, so this order has no
        // ties.
        return ca != cb ? ca < cb : a.key > b.key;
    });
}

TEST(SortFactory, SavedRowsComeFirstInTheirOrderAndUnknownKindsSortNothing) {
    CCustomSortLessRowsOrder order;
    // Each pair is a row key and its saved place, so the order asked for is 30, 10, 20.
    order.SetRowsOrder({{30, 0}, {10, 1}, {20, 2}});
    std::vector<QvDb2::SRepresentationEntry> entries{
        {5, {}, 0}, {20, {}, 0}, {10, {}, 0}, {30, {}, 0}, {1, {}, 0}};
    std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) { return order(a, b); });
    std::vector<long long> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    // Keys 5 and 1 have no saved place. They follow the saved rows, in ascending order of key.
    EXPECT_EQ(keys, (std::vector<long long>{30, 10, 20, 1, 5}));

    // An unknown kind gives a null pointer and not a neutral predicate, so a caller has to check
    // before using it.
    for (const int kind : {0, 7}) EXPECT_EQ(CreateCustomSortLess(kind), nullptr) << kind;
    for (const int kind : {3, 4, 5, 6}) EXPECT_EQ(CreateCustomSortLess(kind)->GetParameter(), kind);
    for (const int kind : {0, 1, 4, 12, 20, 27, 28})
        EXPECT_EQ(CreateTableViewContextMenu(kind), nullptr) << kind;
}

// The calculator's orders over rows of one table: the keys in the order the predicate gives, the
// unreadable key 99 last.
std::vector<long long> CalculatorOrder(int kind, const std::vector<std::pair<const char*, VARTYPE>>& fields,
                                       const std::vector<std::vector<CVarType>>& rows) {
    tables_test::CRecordingDataSource source(nullptr);
    auto columns = MakeColumns(VT_I8, fields);
    QvDb2::CTable* table = source.CreateTable("DESK", "", columns.data(), static_cast<int>(columns.size()),
                                              false, true, true, false);
    table->Open();
    // Key 99 starts in front, so its last place is the work of the predicate and not of the stable
    // sort. The rows have to stay fewer than 99, or one of them would take this key.
    std::vector<QvDb2::SRepresentationEntry> entries{{99, {}, 0}};
    for (const std::vector<CVarType>& values : rows) {
        // The key is the size of entries before the push. With 99 already in the list the first
        // row gets 1, so an expected key is the position of its row in the test, counted from 1.
        std::vector<CVarType> row{CVarType(static_cast<long long>(entries.size()))};
        row.insert(row.end(), values.begin(), values.end());
        source.StoreNewRow(*table, MakeRow(row), false, false);
        entries.push_back({static_cast<long long>(entries.size()), {}, 0});
    }
    QvDb2::CTableRepresentation representation(source, "DESK", nullptr, nullptr);
    representation.Connect();
    std::unique_ptr<QvDb2::CCustomSortLess> less = CreateCustomSortLess(kind);
    less->SetRepresentation(&representation);
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const auto& a, const auto& b) { return (*less)(a, b); });
    std::vector<long long> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    return keys;
}

TEST(SortFactory, TheDeskOrdersSeriesByExpirySettlementAndStrikeAndPositionsByNameHeaderFirst) {
    // The dates are texts, and byte by byte "01.12.2027" would come before "15.03.2027". In the
    // first check rows 5, 3 and 2 share the earliest expiry: 5 and 3 have settlement 173 and
    // strikes 0 and 105, and 2 follows with 174 in spite of its strike 0. Rows 1, 6 and 4 then
    // come by date alone.
    const CVarType call("15.03.2027"), later("15.06.2027"), december("01.12.2027"), next("31.01.2028");
    // Expiries in date order ("01.12.2027" after "15.06.2027", "31.01.2028" after both), then the
    // settlement, then the strike.
    EXPECT_EQ(CalculatorOrder(kSortCalculationOptions,
                              {{"I_PDATE", VT_BSTR}, {"I_SETTLETYPE", VT_UI4}, {"I_STRIKE", VT_R8}},
                              {{later, CVarType(173u), CVarType(100.0)},
                               {call, CVarType(174u), CVarType(0.0)},
                               {call, CVarType(173u), CVarType(105.0)},
                               {next, CVarType(173u), CVarType(90.0)},
                               {call, CVarType(173u), CVarType(0.0)},
                               {december, CVarType(173u), CVarType(90.0)}}),
              (std::vector<long long>{5, 3, 2, 1, 6, 4, 99}));
    // Without a settlement column, the strike decides among equal expiries.
    EXPECT_EQ(CalculatorOrder(kSortCalculationOptions, {{"I_PDATE", VT_BSTR}, {"I_STRIKE", VT_R8}},
                              {{call, CVarType(110.0)}, {call, CVarType(95.0)}, {call, CVarType(0.0)}}),
              (std::vector<long long>{3, 2, 1, 99}));
    // Column type 0 is the header. "WRIPH7" comes first because Latin letters have lower bytes
    // than Cyrillic ones. Then come the header and member of "Стр", rows 4 and 3, and those of
    // "Стрэддл", rows 2 and 1.
    for (const int kind : {kSortCalculationPortfolio, kSortCalculationModule})
        EXPECT_EQ(CalculatorOrder(
                      kind, {{"I_POSITION_NAME_CALCOPTION", VT_BSTR}, {"I_COLUMN_TYPE_CALCOPTION", VT_I4}},
                      {{CVarType("Стрэддл"), CVarType(1)},
                       {CVarType("Стрэддл"), CVarType(0)},
                       {CVarType("Стр"), CVarType(1)},
                       {CVarType("Стр"), CVarType(0)},
                       {CVarType("WRIPH7"), CVarType(1)}}),
                  (std::vector<long long>{5, 4, 3, 2, 1, 99}))
            << "byte-wise, a prefix first; the header before its members: " << kind;
}

// The interface's default answers.
TEST(TableContextMenu, KeyCommandsAreAddForMinusAndDeleteForPoint) {
    // Overrides only the building and the command handling, so GetKeyCommand answers with what the
    // interface itself provides.
    struct CMenu : ITableViewContextMenu {
        void BuildMenu(SEditRowRequest&, HMENU) override {}
        LRESULT OnCommand(TableViewOptions&, SEditRowRequest&, UINT, UINT, HWND, bool&,
                          CTableView*) override {
            return 0;
        }
    } menu;
    EXPECT_EQ(menu.GetKeyCommand('-'), 32776u);
    EXPECT_EQ(menu.GetKeyCommand('.'), 32775u);
    // A key without a command gives 0, which is therefore no command number.
    EXPECT_EQ(menu.GetKeyCommand('x'), 0u);
}

}  // namespace
