// Rows dragged within a view: where the dragged row lands, what is refused, the order saved and
// restored (by key, or by instrument for quotes), and a header sort ending it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ViewTestServer.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/res/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using Keys = std::vector<std::int64_t>;
using tables_test::MakeColumns;
using tables_test::MakeRow;
using tables_test::Text;

class COrderServer : public tableview_test::CQuotesTestServer {
public:
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string& caption, const std::string& text) override {
        logged.push_back(caption + ": " + text);
    }
    // Columns after the key: I_NAME, I_PRICE, TRADEBOARD.
    QvDb2::CTable& Make(const char* name, int type) {
        // The key is column 0, so MakeRow in Add must list its values in the order key, name,
        // price, board.
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"TRADEBOARD", VT_BSTR}});
        QvDb2::CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()),
                                                  false, true, true, false);
        table->Open();
        catalog[name] = {type, false, {}};
        return *table;
    }
    void Add(QvDb2::CTable& table, std::int64_t key, const std::string& name, double price,
             const char* board = "TQBR") {
        // A failed ASSERT leaves just this helper. The calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(source.StoreNewRow(table,
                                       MakeRow({CVarType(static_cast<long long>(key)), Text(name.c_str()),
                                                CVarType(price), Text(board)}),
                                       false, false));
    }
    std::vector<std::string> logged;
};

class TableViewRowsOrderTest : public ::testing::Test {
protected:
    void SetUp() override { res::RegisterAll(); }
    // The options are taken by value, so setting the table name here doesn't reach the caller's
    // copy. The paint at the end lets the list know its rows before a test selects or measures
    // one.
    std::unique_ptr<CTableView> Open(const char* table, TableViewOptions options = {}) {
        options.table = table;
        auto view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 500, 400});
        Paint(*view);
        return view;
    }
    // The list takes its row count at its next paint.
    static void Paint(const CTableView& view) { testing_support::ClientOf(view.GetList())->grab(); }
    // Paints first, since a row added after the last paint isn't yet known to the list.
    static void Select(const CTableView& view, int row) {
        Paint(view);
        LVITEM item{};
        // The mask names the bits to change and the state gives their new values. Other state bits
        // of the row stay as they are.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = item.stateMask;
        SendMessage(view.GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                    reinterpret_cast<LPARAM>(&item));
    }
    // Gives the middle of a displayed row in the list's client coordinates.
    static POINT PointOfRow(const CTableView& view, int row) {
        RECT rect{};
        // LVM_GETITEMRECT reads the wanted part of the row from left and then overwrites the whole
        // rectangle, so this must be set before the call.
        rect.left = LVIR_BOUNDS;
        SendMessage(view.GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                    reinterpret_cast<LPARAM>(&rect));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static SDragDropData RowOf(CTableView& view, int row) {
        SDragDropData data;
        EXPECT_TRUE(view.GetRowDragData(row, -1, data));
        return data;
    }
    // Drags the displayed row `from` onto the displayed row `to`.
    static bool Drag(CTableView& view, int from, int to, bool shift = false) {
        // The row is selected before its drag data are taken, as it would be when a user picks it
        // up.
        Select(view, from);
        const POINT at = PointOfRow(view, to);
        const bool over = view.OnDragOver(RowOf(view, from), at, shift);
        // The drop is tried even when the drag over was refused. Both results are kept, and both
        // must be true for a move.
        const bool dropped = view.OnDrop(at, shift);
        Paint(view);
        return over && dropped;
    }
    // Reads the keys in display order. The count comes from the list control and is as old as its
    // last paint, so callers paint after a change.
    static Keys Shown(CTableView& view) {
        Keys keys;
        QvDb2::CTableRepresentationBase* representation = view.GetRepresentation();
        const int count = static_cast<int>(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0));
        for (int d = 0; d < count; ++d) keys.push_back(representation->GetRowKey(static_cast<unsigned>(d)));
        return keys;
    }
    // Makes consecutive keys with the names S100, S101 and so on and prices in steps of 10. With
    // firstKey 1 the name's number is the key plus 99.
    void Fill(QvDb2::CTable& table, int count, std::int64_t firstKey = 1) {
        for (int i = 0; i < count; ++i)
            server.Add(table, firstKey + i, "S" + std::to_string(100 + i), 10.0 * (i + 1));
    }

    // Declared first and so destroyed last. The views are locals of the tests and are gone before
    // both members.
    testing_support::Host host{520, 420};
    COrderServer server;
};

TEST_F(TableViewRowsOrderTest, ADraggedRowLandsAfterTheTargetGoingDownAndBeforeItGoingUp) {
    struct SCase {
        const char* name;
        bool descending;
        int from;
        int to;
        Keys shown;
    };
    // In the first case key 3 at index 2 goes onto key 6 at index 5 and lands after it. In the
    // second, key 6 goes up onto key 3 and lands before it. The third starts from 8 down to 1, so
    // index 2 is key 6 and index 5 is key 3; the rule follows the displayed order and not the
    // keys.
    const SCase cases[] = {
        {"2 onto 5", false, 2, 5, {1, 2, 4, 5, 6, 3, 7, 8}},
        {"5 onto 2", false, 5, 2, {1, 2, 6, 3, 4, 5, 7, 8}},
        {"2 onto 5, sorted the other way", true, 2, 5, {8, 7, 5, 4, 3, 6, 2, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        QvDb2::CTable& table = server.Make("ORDERS", 11);
        Fill(table, 8);
        auto view = Open("ORDERS");
        if (c.descending) {
            // The column is chosen first, because SortByColumn takes just the direction. False
            // gives the descending order.
            view->SetClickedColumn(0);
            ASSERT_TRUE(view->SortByColumn(false));
            Paint(*view);
        }
        ASSERT_TRUE(Drag(*view, c.from, c.to));
        EXPECT_EQ(Shown(*view), c.shown);
        EXPECT_EQ(view->GetOptions().customSort, kSortRowsOrder);
        EXPECT_EQ(view->GetRepresentation()->GetColumnSortState(0), 0) << "no column shows a sort arrow";
        // The view must let go of the table before it is removed. The next case then makes a table
        // of the same name with its rows in their first order.
        view.reset();
        server.source.RemoveTable(&table);
    }
}

TEST_F(TableViewRowsOrderTest, ForeignRowsTheRowItselfAndShiftMoveNothing) {
    QvDb2::CTable& table = server.Make("ORDERS", 11);
    Fill(table, 6);
    auto view = Open("ORDERS");
    // Both views show the same table, so the drag data differ by the window they come from and not
    // by the row.
    auto other = Open("ORDERS");
    const Keys before = Shown(*view);

    Select(*view, 1);
    EXPECT_FALSE(view->OnDragOver(RowOf(*other, 1), PointOfRow(*view, 4), false)) << "from another window";
    EXPECT_FALSE(view->OnDragOver(RowOf(*view, 1), PointOfRow(*view, 1), false)) << "onto itself";
    // The marker is -1 when no row is a drop target, so a refused drag leaves no mark behind.
    EXPECT_EQ(view->GetCustomDrawer()->GetDropMarker(), -1);
    EXPECT_FALSE(view->OnDrop(PointOfRow(*view, 1), false));

    // Shift selects the rows from the dragged one to the one under the mouse and moves nothing.
    EXPECT_TRUE(view->OnDragOver(RowOf(*view, 1), PointOfRow(*view, 4), true));
    // Dragging from row 1 to row 4 selects both ends and the rows between. The drag over is
    // accepted, yet the drop returns false because nothing is moved.
    EXPECT_EQ(view->GetCustomDrawer()->GetSelectedRows(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(view->GetCustomDrawer()->GetDropMarker(), 4);
    EXPECT_FALSE(view->OnDrop(PointOfRow(*view, 4), true));
    EXPECT_EQ(Shown(*view), before);
    EXPECT_EQ(view->GetOptions().customSort, kSortNone);

    // A view with a sorter of its own keeps it.
    TableViewOptions sorted;
    sorted.customSort = kSortTransactions;
    auto transactions = Open("ORDERS", sorted);
    Select(*transactions, 1);
    EXPECT_FALSE(transactions->OnDrop(PointOfRow(*transactions, 4), false));
    EXPECT_EQ(transactions->GetOptions().customSort, kSortTransactions);
}

// Keys beyond 32 bits come back whole, and every row of the order is saved.
TEST_F(TableViewRowsOrderTest, AnOrderOfOtherTablesIsSavedWholeByKey) {
    QvDb2::CTable& table = server.Make("ORDERS", 11);
    // The first key is 2^40 + 1, whose low 32 bits are just 1. An order cut to 32 bits would come
    // back as keys 1 to 150 and fail the comparison.
    const std::int64_t first = (std::int64_t{1} << 40) + 1;
    Fill(table, 150, first);
    auto view = Open("ORDERS");
    // The last of 150 rows goes up onto the first and lands before it, so key first + 149 leads
    // the order.
    ASSERT_TRUE(Drag(*view, 149, 0));
    const Keys moved = Shown(*view);
    ASSERT_EQ(moved.front(), first + 149);

    const std::unique_ptr<Win32::CConfigNode> element = view->CreateConfigDataNode(false);
    // The pointer belongs to the element's tree and is good for as long as the element lives.
    const Win32::CConfigNode* rows = element->FindChild("rows_order");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetChildCount(), 150);
    EXPECT_EQ(static_cast<std::int64_t>(rows->GetChild(0)->GetAttributeUInt64("id", 0)), first + 149);

    auto restored = Open("ORDERS");
    // The order is loaded into a view that is already open, and the paint after it brings the list
    // up to date before the rows are read.
    restored->LoadState(element.get());
    Paint(*restored);
    EXPECT_EQ(Shown(*restored), moved);
    EXPECT_EQ(restored->GetOptions().customSort, kSortRowsOrder);
}

// Quotes keep their order by board and code: 150 instruments are saved whole; restored where some
// are missing, the found rows take their saved places and the rest wait for their rows.
TEST_F(TableViewRowsOrderTest, AQuotesOrderIsKeptByInstrumentAndWaitsForMissingRows) {
    QvDb2::CTable& table = server.Make("QUOTES", 1);
    Fill(table, 150);
    auto view = Open("QUOTES");
    // Key 1, S100, goes down onto key 6 and lands after it at index 5. S101 to S105 each move up
    // one place to 0 to 4, and S106 onwards keep theirs.
    ASSERT_TRUE(Drag(*view, 0, 5));
    EXPECT_EQ(Shown(*view)[5], 1);
    const std::unique_ptr<Win32::CConfigNode> element = view->CreateConfigDataNode(false);
    const Win32::CConfigNode* rows = element->FindChild("rows_order");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetChildCount(), 150);
    EXPECT_EQ(std::string(rows->GetChild(5)->GetAttribute("seccode", "")), "S100");
    EXPECT_EQ(std::string(rows->GetChild(0)->GetAttribute("market", "")), "TQBR");
    view.reset();
    server.source.RemoveTable(&table);

    // The table comes again with other keys and without S101 and S100 (saved at 0 and 5).
    QvDb2::CTable& reloaded = server.Make("QUOTES", 1);
    // The new keys start at 1002, so a match by key would find nothing. Board and code are what
    // link these rows to the saved places.
    for (int i = 2; i < 150; ++i) server.Add(reloaded, 1000 + i, "S" + std::to_string(100 + i), 1.0);
    auto restored = Open("QUOTES");
    restored->LoadState(element.get());
    Paint(*restored);
    std::map<std::int64_t, int> expected;
    // S102 to S105 were saved at 1 to 4, one less than i, and from S106 on the place equals i.
    // Places 0 and 5 stay free for the two missing instruments, so the places have gaps.
    for (int i = 2; i < 150; ++i) expected[1000 + i] = i <= 5 ? i - 1 : i;
    EXPECT_EQ(restored->GetRowsOrder(), expected);
    // The instrument order still has all 150 entries, including the two without a row. That is how
    // a row arriving later can find its place.
    EXPECT_EQ(restored->GetInstrumentOrder().at("TQBR").size(), 150u);
    EXPECT_EQ(restored->GetInstrumentOrder().at("TQBR").at("S100"), 5);

    server.Add(reloaded, 5000, "S100", 1.0);
    Paint(*restored);
    EXPECT_EQ(restored->GetRowsOrder().at(5000), 5);
    // S100 has place 5 but is shown at index 4, because place 0 still waits for S101 and just four
    // rows come before it.
    EXPECT_EQ(Shown(*restored)[4], 5000);
}

TEST_F(TableViewRowsOrderTest, SortingByAHeaderEndsTheManualOrder) {
    QvDb2::CTable& table = server.Make("ORDERS", 11);
    Fill(table, 5);
    auto view = Open("ORDERS");
    // Key 1 lands after key 4, which gives 2, 3, 4, 1, 5. The ascending sort below therefore has
    // something to undo.
    ASSERT_TRUE(Drag(*view, 0, 3));
    view->SetClickedColumn(0);
    ASSERT_TRUE(view->SortByColumn(true));
    Paint(*view);
    EXPECT_EQ(view->GetOptions().customSort, kSortNone);
    EXPECT_EQ(Shown(*view), (Keys{1, 2, 3, 4, 5}));
    // With no manual order left, the saved element has no rows_order child at all, not an empty
    // one.
    EXPECT_EQ(view->CreateConfigDataNode(false)->FindChild("rows_order"), nullptr);
}

}  // namespace
