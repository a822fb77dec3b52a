// The order-book monitor over tables of its own: books shared by key, quotes kept and changed,
// rows and ladders, and what the feed makes of a history stamp it cannot place.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/OrderBookMonitor.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

// Builds a table that has columns but no rows: the tests hand quotes straight to the monitor
// through UpdateRow. TRADEBOARD stands last in the list, so stopping the loop at 3 instead of 4
// gives a table without boards; keep it last if columns are added.
std::unique_ptr<QvDb2::CTable> MakeTable(const char* name, bool withBoard) {
    auto table = std::make_unique<QvDb2::CTable>(nullptr, name, "", -1, false, false);
    std::vector<QvDb2::CColumn> columns;
    const char* acronyms[] = {"I_RID", "I_NAME", "I_PRICE", "TRADEBOARD"};
    for (unsigned i = 0; i < (withBoard ? 4u : 3u); ++i)
        columns.emplace_back(i, acronyms[i], i == 0 ? VT_I8 : VT_BSTR, acronyms[i], 8, "", 0, 0, true, 10,
                             false, false);
    table->SetColumns(columns.data(), static_cast<int>(columns.size()));
    return table;
}

// A monitor that finds its tables in its own list and writes down each subscribe and unsubscribe
// hook as text, so a test can compare the whole sequence at once. BOOK has a board column and
// PLAIN has none, which covers both ways of forming a book's key.
class CMonitor : public COrderBookMonitor {
public:
    CMonitor() {
        m_tables.push_back(MakeTable("BOOK", true));
        m_tables.push_back(MakeTable("PLAIN", false));
    }
    // Entries in the order of the hook calls: + or -, then table/board/code, then " first" or "
    // last" when the flag is set. A board that plays no part in the key is logged empty, as in
    // "+PLAIN//X first".
    std::vector<std::string> calls;
    // Tables the connection no longer has (a new catalog came).
    std::set<std::string> gone;

protected:
    // A name in gone is hidden before the list is searched, but the table object itself lives on.
    // Pointers handed out earlier stay valid, and clearing gone brings the same table back.
    const QvDb2::CTable* FindTable(const std::string& name) const override {
        if (gone.count(name)) return nullptr;
        for (const auto& table : m_tables)
            if (table->GetName() == name) return table.get();
        return nullptr;
    }
    // The flag is counted per table, not per book or per monitor: with BOOK/TQBR/X open,
    // BOOK/SMAL/X comes without it, while the first book of PLAIN has it again.
    void OnSubscribe(const std::string& table, const std::string& board, const std::string& code,
                     bool first) override {
        calls.push_back("+" + table + "/" + board + "/" + code + (first ? " first" : ""));
    }
    // The counterpart for leaving: the flag marks the table's last open book, whatever other
    // tables still have open.
    void OnUnsubscribe(const std::string& table, const std::string& board, const std::string& code,
                       bool last) override {
        calls.push_back("-" + table + "/" + board + "/" + code + (last ? " last" : ""));
    }

private:
    // Held through unique_ptr so that the raw pointers from FindTable do not move when the vector
    // grows.
    std::vector<std::unique_ptr<QvDb2::CTable>> m_tables;
};

class CViewer : public IOrderBookViewer {
public:
    void OnOrderBookChanged(COrderBookSubscription*) override { ++changes; }
    int changes = 0;
};

// A full quote with a fixed time and date. The key decides whether UpdateRow meets a known quote
// or a new one, so tests that want several quotes in one table must pass different keys.
std::unique_ptr<SOrderBookQuote> Quote(std::int64_t key, double price, int volume, int side,
                                       const char* maker = nullptr) {
    auto quote = std::make_unique<SOrderBookQuote>();
    quote->key = key;
    quote->time = CVarType("10:00:01");
    quote->date = CVarType("16.12.2026");
    quote->price = CVarType(price);
    quote->volume = CVarType(volume);
    quote->side = CVarType(side);
    // Without a maker the field keeps its default value, and the row then counts as having no
    // market maker when rows are filtered.
    if (maker) quote->marketMaker = CVarType(maker);
    return quote;
}

TEST(OrderBookMonitor, ViewersShareABookByKeyAndTheLastOneDropsIt) {
    CMonitor monitor;
    CViewer a, b;
    // An unknown table gives no book and also no hook call: the list compared at the end starts
    // with BOOK.
    EXPECT_EQ(monitor.Subscribe({"NONE", "TQBR", "X"}, &a), nullptr);
    COrderBookSubscription* book = monitor.Subscribe({"BOOK", "TQBR", "X"}, &a);
    ASSERT_NE(book, nullptr);
    // Joining a book for the first time does not notify the viewer; only the repeated call below
    // does.
    EXPECT_EQ(a.changes, 0);
    // Twice the same viewer: told, and held once.
    EXPECT_EQ(monitor.Subscribe({"BOOK", "TQBR", "X"}, &a), book);
    EXPECT_EQ(a.changes, 1);
    EXPECT_EQ(monitor.Subscribe({"BOOK", "TQBR", "X"}, &b), book);
    EXPECT_EQ(book->GetViewerCount(), 2u);
    // Another board is another book; in a table without boards every board shares one.
    COrderBookSubscription* other = monitor.Subscribe({"BOOK", "SMAL", "X"}, &a);
    EXPECT_NE(other, book);
    COrderBookSubscription* plain = monitor.Subscribe({"PLAIN", "TQBR", "X"}, &a);
    EXPECT_EQ(monitor.Subscribe({"PLAIN", "SMAL", "X"}, &b), plain);
    // The quote names no board, yet it reaches the book that was asked for under TQBR, because
    // PLAIN's key leaves the board out.
    monitor.UpdateRow("PLAIN", "", "X", Quote(1, 10, 5, 0), true);
    std::vector<SOrderBookRow> rows;
    EXPECT_EQ(plain->GetRows(rows), 1u);

    // The viewer b still holds this book, so nothing is logged here and the pointer stays usable.
    // SMAL then closes without "last", since TQBR is still open, and b's leaving closes TQBR as
    // the last of BOOK. PLAIN keeps its viewers and has no "-" entry.
    monitor.Unsubscribe(book, &a);
    monitor.Unsubscribe(other, &a);
    monitor.Unsubscribe(book, &b);
    EXPECT_EQ(monitor.calls,
              (std::vector<std::string>{"+BOOK/TQBR/X first", "+BOOK/SMAL/X", "+PLAIN//X first",
                                        "-BOOK/SMAL/X", "-BOOK/TQBR/X last"}));
}

TEST(OrderBookMonitor, AViewerLeavesItsBookAlsoWhenTheBooksTableWent) {
    CMonitor monitor;
    CViewer left, later;
    COrderBookSubscription* book = monitor.Subscribe({"BOOK", "TQBR", "X"}, &left);
    ASSERT_NE(book, nullptr);
    // From here FindTable returns null for BOOK, so Unsubscribe has to find and drop the book
    // without looking up its table.
    monitor.gone.insert("BOOK");
    monitor.Unsubscribe(book, &left);
    monitor.gone.clear();
    // The table is back: a new book, which knows nothing of the viewer that left.
    COrderBookSubscription* again = monitor.Subscribe({"BOOK", "TQBR", "X"}, &later);
    ASSERT_NE(again, nullptr);
    // The count is checked rather than the pointer, as a new book may be allocated at the address
    // of the old one.
    EXPECT_EQ(again->GetViewerCount(), 1u);
    monitor.UpdateRow("BOOK", "TQBR", "X", Quote(1, 10, 5, 0), true);
    // Had the old viewer stayed registered, the update above would have counted here too.
    EXPECT_EQ(left.changes, 0);
    EXPECT_EQ(later.changes, 1);
    EXPECT_EQ(monitor.calls,
              (std::vector<std::string>{"+BOOK/TQBR/X first", "-BOOK/TQBR/X last", "+BOOK/TQBR/X first"}));
}

TEST(OrderBookMonitor, ChangesKeepWhatTheyLeaveEmptyAndInsertOnlyWhereAllowed) {
    CMonitor monitor;
    CViewer viewer;
    COrderBookSubscription* book = monitor.Subscribe({"BOOK", "TQBR", "X"}, &viewer);
    // Two updates that must leave no trace: key 1 is unknown and inserting is not allowed, and
    // code Y may insert but has no open book to go to. Neither notifies the viewer.
    monitor.UpdateRow("BOOK", "TQBR", "X", Quote(1, 10, 5, 0), false);
    monitor.UpdateRow("BOOK", "TQBR", "Y", Quote(2, 10, 5, 0), true);
    std::vector<SOrderBookRow> rows;
    EXPECT_EQ(book->GetRows(rows), 0u);
    EXPECT_EQ(viewer.changes, 0);

    monitor.UpdateRow("BOOK", "TQBR", "X", Quote(1, 10, 5, 0), true);
    // Only the key and the side are set. The fields left empty must not overwrite the stored ones,
    // so price 10, volume 5 and the time survive while the side goes from 0 to 1.
    auto change = std::make_unique<SOrderBookQuote>();
    change->key = 1;
    change->side = CVarType(1);
    monitor.UpdateRow("BOOK", "TQBR", "X", std::move(change), false);
    ASSERT_EQ(book->GetRows(rows), 1u);
    EXPECT_EQ(rows[0].price, 10);
    EXPECT_EQ(rows[0].volume, 5);
    EXPECT_EQ(rows[0].side, 1);
    EXPECT_STREQ(rows[0].time, "10:00:01");
    EXPECT_EQ(viewer.changes, 2);

    // Deleting needs only the table and the key; the monitor finds the book that holds the quote.
    monitor.DeleteRow("BOOK", 1);
    EXPECT_EQ(book->GetRows(rows), 0u);
    monitor.UpdateRow("BOOK", "TQBR", "X", Quote(3, 11, 5, 0), true);
    monitor.ClearTable("BOOK");
    EXPECT_EQ(book->GetRows(rows), 0u);
    // Insert, change, delete, insert and clear notify once each, which makes 5.
    EXPECT_EQ(viewer.changes, 5);
}

// Quote keys are the table's own: the same key in another table is another quote, and a book's
// quotes go with the book while the other books of its table keep theirs.
TEST(OrderBookMonitor, QuotesBelongToTheirTableAndGoWithTheirBook) {
    CMonitor monitor;
    CViewer x, y, plain, again;
    COrderBookSubscription* bookX = monitor.Subscribe({"BOOK", "TQBR", "X"}, &x);
    COrderBookSubscription* bookY = monitor.Subscribe({"BOOK", "TQBR", "Y"}, &y);
    COrderBookSubscription* plainX = monitor.Subscribe({"PLAIN", "", "X"}, &plain);
    monitor.UpdateRow("BOOK", "TQBR", "X", Quote(1, 10, 5, 0), true);
    monitor.UpdateRow("BOOK", "TQBR", "Y", Quote(2, 20, 5, 0), true);
    monitor.UpdateRow("PLAIN", "", "X", Quote(1, 30, 5, 0), true);
    auto change = std::make_unique<SOrderBookQuote>();
    change->key = 1;
    change->volume = CVarType(7);
    // Board and code are empty, so the key alone must lead to the quote. Key 1 exists in BOOK as
    // well, and its volume has to stay 5.
    monitor.UpdateRow("PLAIN", "", "", std::move(change), false);
    std::vector<SOrderBookRow> rows;
    ASSERT_EQ(bookX->GetRows(rows), 1u);
    EXPECT_EQ(rows[0].volume, 5);
    ASSERT_EQ(plainX->GetRows(rows), 1u);
    EXPECT_EQ(rows[0].volume, 7);
    // Key 2 is known in BOOK but not in PLAIN, so this deletes nothing.
    monitor.DeleteRow("PLAIN", 2);
    EXPECT_EQ(bookY->GetRows(rows), 1u);

    monitor.Unsubscribe(bookX, &x);
    // Key 1 went with its book, so this update finds nothing to change and x stays at 1. Key 2 is
    // still known, which gives y its second change: the insert, then this one.
    monitor.UpdateRow("BOOK", "", "", Quote(1, 11, 6, 0), false);
    monitor.UpdateRow("BOOK", "", "", Quote(2, 21, 6, 0), false);
    EXPECT_EQ(x.changes, 1);
    EXPECT_EQ(y.changes, 2);
    ASSERT_EQ(bookY->GetRows(rows), 1u);
    EXPECT_EQ(rows[0].price, 21);
    // The book again starts without the quote that went with it, and takes it anew.
    COrderBookSubscription* bookX2 = monitor.Subscribe({"BOOK", "TQBR", "X"}, &again);
    EXPECT_EQ(bookX2->GetRows(rows), 0u);
    monitor.UpdateRow("BOOK", "TQBR", "X", Quote(1, 12, 8, 0), true);
    ASSERT_EQ(bookX2->GetRows(rows), 1u);
    EXPECT_EQ(rows[0].price, 12);
    EXPECT_EQ(again.changes, 1);
}

TEST(OrderBookMonitor, RowsFilterByMarketMaker) {
    CMonitor monitor;
    CViewer viewer;
    COrderBookSubscription* book = monitor.Subscribe({"BOOK", "PSFU", "X"}, &viewer);
    monitor.UpdateRow("BOOK", "PSFU", "X", Quote(1, 10, 5, 0, "A"), true);
    monitor.UpdateRow("BOOK", "PSFU", "X", Quote(2, 11, 5, 0, "B"), true);
    monitor.UpdateRow("BOOK", "PSFU", "X", Quote(3, 12, 5, 0), true);
    std::vector<SOrderBookRow> rows;
    const std::set<std::string> none, a{"A"};
    // An empty set means no filter, so the quote without a maker is returned too. A set with names
    // leaves out the other makers and the quotes that have none.
    EXPECT_EQ(book->GetRows(rows, &none), 3u);
    ASSERT_EQ(book->GetRows(rows, &a), 1u);
    EXPECT_STREQ(rows[0].marketMaker, "A");
    EXPECT_TRUE(rows[0].hasMarketMaker);
}

TEST(OrderBookMonitor, LaddersSpanTheQuotesOnTheGrid) {
    // One ladder request and its result. Where from and to are both 0, the bounds come from the
    // lowest and highest quote.
    struct SCase {
        const char* what;
        std::vector<double> prices;
        double from, to, step;
        std::vector<double> levels;  // the prices of the records
        std::vector<int> volumes;
        // Two more than the number of levels: 3 levels give 5. It is computed for a refused ladder
        // as well: from 10 to 11 by 0.00005 is 20,000 steps, so 20,001 levels and a size of
        // 20,003, while GetLadder returns 0. Without a step both are 0.
        std::size_t size;  // GetLadderSize
    };
    const SCase cases[] = {
        {"the quotes' own step", {10, 10.5, 11}, 0, 0, 0.5, {10, 10.5, 11}, {1, 1, 1}, 5},
        {"half the step: empty levels between",
         {10, 10.5, 11},
         0,
         0,
         0.25,
         {10, 10.25, 10.5, 10.75, 11},
         {1, 0, 1, 0, 1},
         7},
        {"bounds wider than the quotes", {10, 10.5}, 9.5, 11, 0.5, {9.5, 10, 10.5, 11}, {0, 1, 1, 0}, 6},
        // The nearest level takes an off-grid quote, and a level's quotes add up; later quotes still land.
        {"an off-grid quote", {10, 10.4, 10.5, 11}, 0, 0, 0.5, {10, 10.5, 11}, {1, 2, 1}, 5},
        {"no step", {10, 11}, 0, 0, 0, {}, {}, 0},
        {"20,000 levels or more are refused", {10, 11}, 0, 0, 0.00005, {}, {}, 20003},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CMonitor monitor;
        CViewer viewer;
        COrderBookSubscription* book = monitor.Subscribe({"BOOK", "TQBR", "X"}, &viewer);
        // Each quote needs a key of its own; a repeated one would change the earlier quote instead
        // of adding to the level.
        std::int64_t key = 1;
        // Out of order on purpose: the ladder sorts them.
        for (auto it = c.prices.rbegin(); it != c.prices.rend(); ++it)
            monitor.UpdateRow("BOOK", "TQBR", "X", Quote(key++, *it, 1, 0), true);
        std::vector<SOrderBookRow> rows;
        // Asserted, not just expected, because the loop below indexes levels and volumes by row.
        ASSERT_EQ(book->GetLadder(rows, c.from, c.to, c.step), c.levels.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(rows[i].price, c.levels[i], 1e-9) << i;
            // Every quote has volume 1, so a level's volume is the number of quotes that landed on
            // it: 10.4 lies 0.8 of a step above 10, rounds to 10.5 and makes that level 2.
            EXPECT_EQ(rows[i].volume, c.volumes[i]) << i;
        }
        EXPECT_EQ(book->GetLadderSize(c.from, c.to, c.step), c.size);
    }
}

TEST(OrderBookMonitor, RowOrderPutsBidsFirstWithPricesRising) {
    std::vector<SOrderBookRow> rows(5);
    const std::pair<int, double> values[] = {{1, 10.2}, {0, 10.1}, {1, 10.3}, {0, 9.9}, {0, 10.0}};
    // The rows start mixed: side 0 holds 10.1, 9.9 and 10.0, side 1 holds 10.2 and 10.3. Side is
    // compared before price, so the three of side 0 come first, each side rising.
    for (int i = 0; i < 5; ++i) rows[i].side = values[i].first, rows[i].price = values[i].second;
    std::stable_sort(rows.begin(), rows.end(), OrderBookRowBefore);
    const double expected[] = {9.9, 10.0, 10.1, 10.2, 10.3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].price, expected[i]);
}

TEST(OrderBookFeed, AStampWithoutALocalTimeGivesMinusOnesAndZeros) {
    std::string time, date;
    // FormatStamp is static, so no consumer or connection is needed. A stamp that cannot be turned
    // into a local time still fills both strings in their usual shape.
    COrderBookMonitorConsumer::FormatStamp(-5, time, date);
    EXPECT_EQ(time, "-01:-01:-01");
    EXPECT_EQ(date, "00.00.0000");
}

}  // namespace
