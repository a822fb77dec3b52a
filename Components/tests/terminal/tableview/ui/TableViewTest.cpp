/*
 * Opens CTableView windows over in-memory tables inside a test host window, sends them window
 * messages and row events, and checks what the list control and its painted pixels then show.
 * FakeServer supplies the tables, a catalog entry per table name and recorders for what a view
 * reports back. The fixture joins the two: Open builds a view in the host, Paint renders its list,
 * and Count and Cell read the list through its messages. Row events reach the list at a paint, so
 * a test changes the table, calls Paint and only then reads the result.
 */
#include "terminal/tableview/ui/TableView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ViewTestServer.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ToolTip.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"
#include "terminal/tables/TableTestSupport.h"

namespace {

using tables_test::MakeColumns;
using tables_test::MakeRow;
using tables_test::Text;
using testing_support::ClientOf;
using testing_support::Host;
using testing_support::MessageCounter;
using testing_support::WaitUntil;

// Zero-based column positions in a QUOTES row, in the order MakeRow is given the values. They
// serve as display columns too only while the view shows the table's columns in order with no
// number column in front.
enum { KEY, NAME, PRICE };

// A server controller with one data source and a catalog of table name -> type.
class FakeServer : public tableview_test::CQuotesTestServer {
public:
    // Only notes the name, so a test can tell which views asked for a release and in what order.
    void ReleaseTable(const std::string& name) override { released.push_back(name); }
    void LogError(const std::string& caption, const std::string& text) override {
        logged.push_back(caption + ": " + text);
    }
    // Overwrites the value with the dictionary number and the direction, so the result shows which
    // call arrived: dictionary 2 gives "2 text" forwards and "2 back" backwards. It accepts
    // whatever it gets, so a refusal seen by a test comes from the view itself.
    bool TranslateValue(unsigned dictionary, CVarType& value, bool back) override {
        value = Text((std::to_string(dictionary) + (back ? " back" : " text")).c_str());
        return true;
    }

    // Looks up the exact pair of formula name and row key. A miss returns false and leaves the
    // caller's highlight as it was.
    bool GetFormulaHighlight(const std::string& formula, std::int64_t rowKey,
                             SFormulaCellHighlight& highlight) override {
        const auto it = highlights.find({formula, rowKey});
        if (it == highlights.end()) return false;
        highlight = it->second;
        return true;
    }

    // ASSERT_TRUE needs a function that returns void, and a failure leaves this helper only; the
    // calling test goes on, with the failure recorded.
    void Change(QvDb2::CTable& table, long long key, const char* name, double price) {
        ASSERT_TRUE(source.StoreUpdatedRow(table, MakeRow({CVarType(key), Text(name), CVarType(price)}),
                                           false, false));
    }
    // The row carries just its key, which is enough for the source to find the row to delete.
    void Delete(QvDb2::CTable& table, long long key) {
        ASSERT_TRUE(source.StoreDeletedRow(table, MakeRow({CVarType(key)}), false, false));
    }

    std::vector<std::string> released;
    std::vector<std::string> logged;
    // Keyed by formula name and row key, not by the row's position in the list.
    std::map<std::pair<std::string, std::int64_t>, SFormulaCellHighlight> highlights;
};

using tableview_test::CTwicePrice;

class TableViewTest : public ::testing::Test {
protected:
    // The table reference is bound by a call on server, so server has to be declared before it.
    // The catalog entry gives QUOTES type 2; its second value, false here, is the one that puts a
    // view in disk mode.
    TableViewTest() : table(server.MakeTable("QUOTES")) { server.catalog["QUOTES"] = {2, false, {}}; }

    // The window comes from Create, not from the constructor, so a caller gets a view whose list
    // already exists. A filter that options points to has to live until this returns.
    std::unique_ptr<CTableView> Open(const TableViewOptions& options) {
        auto view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 400, 300});
        return view;
    }
    // A view of QUOTES over that many rows, painted once.
    std::unique_ptr<CTableView> OpenOverRows(int rows, const char* name) {
        // Keys run from 1 to rows and the price equals the key, so row index n holds key n + 1 as
        // long as the order is by key.
        for (int key = 1; key <= rows; ++key) server.Insert(table, key, name, key);
        TableViewOptions options;
        options.table = "QUOTES";
        auto view = Open(options);
        Paint(*view);
        return view;
    }
    // grab() renders the widget at once, without waiting for the event loop, and that paint is
    // where the view passes pending row events on to its list.
    static void Paint(const CTableView& view) { ClientOf(view.GetList())->grab(); }
    // This is the list's own count, which stays behind the table's until the next paint.
    static LRESULT Count(const CTableView& view) {
        return SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0);
    }
    // LVM_GETITEMTEXT takes the row in wParam and the column in the item. The buffer starts
    // zeroed, so an empty cell reads as ""; text beyond 63 characters is cut.
    static std::string Cell(const CTableView& view, int row, int column) {
        char buffer[64] = {};
        LVITEM item{};
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendMessage(view.GetList(), LVM_GETITEMTEXT, static_cast<WPARAM>(row),
                    reinterpret_cast<LPARAM>(&item));
        return buffer;
    }

    // Members are destroyed in reverse order, so the host window outlives the server. A view is a
    // local of its test and is gone before either.
    Host host{420, 320};
    FakeServer server;
    QvDb2::CTable& table;
};

TEST_F(TableViewTest, OpensOverTheTableWithItsFilterSortAndColumnsAndKeepsNoFilterPointer) {
    server.Insert(table, 1, "SBER", 250.5);
    server.Insert(table, 2, "GAZP", 160.0);
    server.Insert(table, 3, "LKOH", 7000.0);
    TableViewOptions options;
    options.table = "QUOTES";
    options.sort = NAME;
    options.columns = {NAME, PRICE};
    // Sizes are keyed by the table's column, not by its place on screen: PRICE is column 2 of the
    // table, and its width of 90 is read back below from display column 1.
    options.sizes[PRICE] = 90;
    auto filter = std::make_unique<QvDb2::CTableFilter>();
    // Two values for one column widen the filter: a row passes with either name, so two of the
    // three rows remain, and the sort by name puts GAZP ahead of SBER.
    filter->SetFilterValue(table, "I_NAME", Text("SBER"));
    filter->SetFilterValue(table, "I_NAME", Text("GAZP"));
    options.filter = filter.get();

    auto view = Open(options);
    filter.reset();  // the opener frees its filter once the view is open
    Paint(*view);

    EXPECT_EQ(view->GetOptions().filter, nullptr);
    EXPECT_EQ(view->GetTableType(), 2);
    EXPECT_EQ(view->GetNameColumn(), "I_NAME");
    ASSERT_EQ(Count(*view), 2);
    EXPECT_EQ(Cell(*view, 0, 0), "GAZP");
    EXPECT_EQ(Cell(*view, 1, 0), "SBER");
    const HWND header = reinterpret_cast<HWND>(SendMessage(view->GetList(), LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(view->GetList(), LVM_GETCOLUMNWIDTH, 1, 0), 90) << "the saved width";

    // The filter object is already gone, yet later rows are still filtered: SBER passes and AFLT
    // does not, so the count goes from 2 to 3.
    server.Insert(table, 4, "SBER", 1.0);
    server.Insert(table, 5, "AFLT", 1.0);  // filtered out
    Paint(*view);
    EXPECT_EQ(Count(*view), 3);
}

TEST_F(TableViewTest, AnEmptyColumnListShowsTheCatalogDefaultsAndTheNumberColumnShiftsTheRest) {
    server.Insert(table, 1, "SBER", 250.5);
    TableViewOptions options;
    options.table = "QUOTES";
    options.useNumColumn = true;
    auto view = Open(options);
    Paint(*view);
    // The empty list is replaced by the single entry -1, not by the default columns written out
    // one by one.
    EXPECT_EQ(view->GetOptions().columns, std::vector<int>{-1});
    // True maps a display column to a table column and false maps back. With the number column at
    // display 0, display 1 is table column 0 and table column 0 is display 1.
    EXPECT_EQ(view->MapColumnIndex(1, true), 0);
    EXPECT_EQ(view->MapColumnIndex(0, false), 1);
    // rfind with position 0 is a prefix test: the text has to begin with "1 ", and what follows is
    // left open.
    EXPECT_EQ(Cell(*view, 0, 0).rfind("1 ", 0), 0u) << "the row number";
    EXPECT_NE(Cell(*view, 0, 1), "") << "the first table column after it";
}

TEST_F(TableViewTest, InsertsChangesAndDeletesReachTheListOnceAtTheNextPaint) {
    TableViewOptions options;
    options.table = "QUOTES";
    options.sort = KEY;
    auto view = Open(options);
    Paint(*view);
    // Attached after the opening paint, so the count messages of that paint are not included and
    // seen starts at 0.
    MessageCounter counts(LVM_SETITEMCOUNT);
    counts.SubclassWindow(view->GetList());

    for (int key = 1; key <= 50; ++key) server.Insert(table, key, "X", key);
    EXPECT_EQ(Count(*view), 0) << "nothing before the paint";
    Paint(*view);
    EXPECT_EQ(Count(*view), 50);
    EXPECT_EQ(counts.seen, 1) << "fifty insertions, one count change";
    EXPECT_EQ(SendMessage(view->GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0)
        << "the first rows of an empty list focus row 0";

    // With the sort by key, key 3 is at row index 2. The change arrives with the paint, but the
    // row count is the same and no further LVM_SETITEMCOUNT is sent.
    server.Change(table, 3, "CHANGED", 3);
    Paint(*view);
    EXPECT_EQ(Cell(*view, 2, NAME), "CHANGED");
    EXPECT_EQ(counts.seen, 1) << "a change moves no count";

    // Both deletions are taken in by one paint: 50 rows become 48, key 3 moves from index 2 to
    // index 0, and the counter goes from 1 to 2.
    server.Delete(table, 1);
    server.Delete(table, 2);
    Paint(*view);
    EXPECT_EQ(Count(*view), 48);
    EXPECT_EQ(Cell(*view, 0, NAME), "CHANGED");
    EXPECT_EQ(counts.seen, 2);
    counts.UnsubclassWindow();
}

TEST_F(TableViewTest, ABurstOfRowEventsCostsTwoPaintsAtMost) {
    auto view = OpenOverRows(20, "X");
    // Lets paints left over from opening the view run out before the counter is attached, or they
    // would be charged to the burst.
    testing_support::Pump(50);
    MessageCounter paints(WM_PAINT);
    paints.SubclassWindow(view->GetList());

    // 1 + round % 20 stays within the existing keys 1 to 20, while keys 100 to 199 are new, so the
    // burst is 100 changes and 100 insertions and the list ends with 20 + 100 = 120 rows.
    for (int round = 0; round < 100; ++round) {
        server.Change(table, 1 + round % 20, "Y", round);
        server.Insert(table, 100 + round, "Z", round);
    }
    // The wait ends at the first paint; the pump after it gives any later ones time to arrive,
    // without which the upper bound would be checked too soon.
    ASSERT_TRUE(WaitUntil([&] { return paints.seen > 0; }));
    testing_support::Pump(50);
    // The count the list takes at the paint invalidates it once more: two paints for the burst.
    EXPECT_LE(paints.seen, 2) << "two hundred events";
    EXPECT_EQ(Count(*view), 120);
    paints.UnsubclassWindow();
}

TEST_F(TableViewTest, ACompositeViewShowsTheRowsOfAllItsTables) {
    QvDb2::CTable& second = server.MakeTable("QUOTES_TQ");
    server.Insert(table, 1, "SBER", 1);
    server.Insert(second, 2, "GAZP", 2);
    server.Insert(second, 3, "LKOH", 3);
    TableViewOptions options;
    // options.table stays empty here: a nonzero composite kind together with the definition says
    // what to show. The view then reports 5 as its type, although QUOTES itself is type 2 in the
    // catalog.
    options.composite = 5;
    options.compositeDefinition.name = "ALL_QUOTES";
    options.compositeDefinition.tables = {{1, "QUOTES", {}}, {2, "QUOTES_TQ", {}}};
    auto view = Open(options);
    Paint(*view);
    EXPECT_EQ(view->GetTableType(), 5) << "the composite kind";
    EXPECT_EQ(Count(*view), 3);
    server.Insert(second, 4, "AFLT", 4);
    Paint(*view);
    EXPECT_EQ(Count(*view), 4);
}

TEST_F(TableViewTest, ADiskViewSortedByAColumnWithoutADiskIndexSortsByColumn0) {
    server.MakeTable("ARCHIVE");
    // The true in the second place makes this a disk table. It has no disk index for PRICE, so the
    // requested sort by column 2 is replaced in the options by column 0.
    server.catalog["ARCHIVE"] = {41, true, {}};
    TableViewOptions options;
    options.table = "ARCHIVE";
    options.sort = PRICE;
    auto view = Open(options);
    EXPECT_TRUE(view->IsDiskMode());
    EXPECT_EQ(view->GetOptions().sort, 0);
}

TEST_F(TableViewTest, NumbersAlignRightExceptAFirstUnsignedColumnAndDictionaryColumns) {
    // The VT_I8 key takes index 0, so I_A to I_D are columns 1 to 4, the numbers used for the
    // property and for the view's column list.
    auto columns = MakeColumns(VT_I8, {{"I_A", VT_UI4}, {"I_B", VT_UI4}, {"I_C", VT_R8}, {"I_D", VT_I4}});
    columns[4].SetProperty(1005, CVarType(3));  // shown through a dictionary
    QvDb2::CTable* typed = server.source.CreateTable(
        "TYPED", "", columns.data(), static_cast<int>(columns.size()), false, true, true, false);
    // This table is created on the source directly and not through MakeTable, so it is opened by
    // hand before a view uses it.
    typed->Open();
    TableViewOptions options;
    options.table = "TYPED";
    options.columns = {1, 2, 3, 4};
    auto view = Open(options);
    // I_A is unsigned and first, so left; I_B is unsigned but not first, so right; I_C is a
    // floating number, so right; I_D is a number shown through a dictionary, so left.
    const int expected[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_LEFT};
    for (int c = 0; c < 4; ++c) {
        LVCOLUMN column{};
        column.mask = LVCF_FMT;
        SendMessage(view->GetList(), LVM_GETCOLUMN, static_cast<WPARAM>(c),
                    reinterpret_cast<LPARAM>(&column));
        // The mask drops the other format flags, so that just the alignment is compared.
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, expected[c]) << "column " << c;
    }
}

TEST_F(TableViewTest, TheListHasTheViewsHeaderControlAndTheDragHint) {
    TableViewOptions options;
    options.table = "QUOTES";
    auto view = Open(options);
    EXPECT_EQ(view->GetHeader().m_hWnd,
              reinterpret_cast<HWND>(SendMessage(view->GetList(), LVM_GETHEADER, 0, 0)));
    ASSERT_NE(view->GetToolTip(), nullptr);
    EXPECT_EQ(SendMessage(view->GetToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    char text[200] = {};
    TOOLINFO tool{};
    // A tooltip control finds a tool by its window and id together, so both must match what the
    // view registered: the view's window, with the list's handle as the id.
    tool.cbSize = sizeof tool;
    tool.hwnd = view->m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(view->GetList());
    tool.lpszText = text;
    SendMessage(view->GetToolTip(), TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::string(text).rfind("Зажмите Ctrl", 0), 0u);
}

TEST_F(TableViewTest, TranslatesThroughTheServersDictionariesButNeverDictionary0OrAnEmptyValue) {
    TableViewOptions options;
    options.table = "QUOTES";
    // Create is not called: translation goes from the view to the server and needs no window.
    CTableView view(options, server);
    CVarType value(5);
    // FakeServer would have returned true and changed the value, so false and an untouched 5 show
    // that the view stopped the call before the server.
    EXPECT_FALSE(view.Translate(0, value));
    EXPECT_EQ(value.GetLong(), 5);
    CVarType empty;
    EXPECT_FALSE(view.TranslateBack(2, empty));
    EXPECT_TRUE(view.Translate(2, value));
    EXPECT_STREQ(value.GetString(), "2 text");
    EXPECT_TRUE(view.TranslateBack(2, value));
    EXPECT_STREQ(value.GetString(), "2 back");
}

TEST_F(TableViewTest, OnlyTheRowUnderADragShowsTheDropMarkerAtItsTopEdge) {
    for (int key = 1; key <= 8; ++key) server.Insert(table, key, "", key);
    TableViewOptions options;
    options.table = "QUOTES";
    options.columns = {NAME, PRICE};
    options.viewSettings.useGrid = true;
    // White grid lines and empty names keep other black pixels off the row edges, so the black
    // counted there belongs to the marker.
    options.viewSettings.hGridColor = options.viewSettings.vGridColor = RGB(255, 255, 255);
    auto view = Open(options);
    Paint(*view);
    view->GetCustomDrawer()->SetDropMarker(5, true);
    const QImage image = ClientOf(view->GetList())->grab().toImage();
    // Counts the pixels of one image line that are exactly black; blended shades do not count.
    auto blackOnLine = [&](int y) {
        int black = 0;
        for (int x = 0; x < image.width(); ++x) black += image.pixelColor(x, y) == QColor(0, 0, 0);
        return black;
    };
    // LVM_GETITEMRECT reads the wanted part of the item from the left field and then overwrites
    // the whole rectangle, so each RECT has to start with the LVIR_ code.
    RECT row5{LVIR_BOUNDS, 0, 0, 0}, row4{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(view->GetList(), LVM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&row5));
    SendMessage(view->GetList(), LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&row4));
    // The pen is 2 pixels wide about the edge, which the grid line then paints over.
    EXPECT_GT(blackOnLine(row5.top - 1) + blackOnLine(row5.top + 1), 5) << "the dotted marker";
    for (int y = row4.top - 1; y <= row4.top + 1; ++y) EXPECT_EQ(blackOnLine(y), 0) << "the row above";
    EXPECT_EQ(blackOnLine(row5.bottom - 1), 0) << "the bottom edge";
}

TEST_F(TableViewTest, ShiftHeldDownAnchorsTheRowSelectionOnce) {
    auto view = OpenOverRows(8, "");
    view->SelectRow(2, false);
    // The first Shift press takes the current row, 2, as the start of the range and selects it.
    SendMessage(view->GetList(), WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_EQ(view->GetCustomDrawer()->GetStartRow(), 2);
    EXPECT_EQ(view->GetCustomDrawer()->GetSelectedRows(), std::vector<int>{2});
    view->SelectRow(5, false);
    // Bit 30 of lParam says that the key was already down. Without that check the repeat would
    // move the start from row 2 to row 5 and the range would lose its origin.
    SendMessage(view->GetList(), WM_KEYDOWN, VK_SHIFT, 1 << 30);  // the key repeats
    EXPECT_EQ(view->GetCustomDrawer()->GetStartRow(), 2);
    EXPECT_EQ(view->GetCustomDrawer()->GetSelectedRows(), std::vector<int>{2});
}

TEST_F(TableViewTest, AMinimisedViewMovesNothingAndARestoredOneFillsItsClientWithTheList) {
    TableViewOptions options;
    options.table = "QUOTES";
    auto view = Open(options);
    auto listSize = [&] {
        RECT r{};
        GetClientRect(view->GetList(), &r);
        return std::make_pair(r.right - r.left, r.bottom - r.top);
    };
    // The view lays out its list from the size in the message, so sending WM_SIZE is enough and
    // the window itself is not resized.
    SendMessage(view->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 120));
    const auto restored = listSize();
    // A minimised window reports a size of 0 by 0. Following it would collapse the list, so the
    // view has to ignore this kind of WM_SIZE and keep the previous layout.
    SendMessage(view->m_hWnd, WM_SIZE, 1 /* SIZE_MINIMIZED */, MAKELPARAM(0, 0));
    EXPECT_EQ(listSize(), restored);
    SendMessage(view->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 150));
    EXPECT_GT(listSize().first, restored.first);
}

TEST_F(TableViewTest, ClosingReleasesOnlyATableOfCatalogType41) {
    server.MakeTable("HISTORY");
    // The disk flag is false as it is for QUOTES, so the type alone tells the two tables apart
    // when their views close.
    server.catalog["HISTORY"] = {41, false, {}};
    for (const char* name : {"QUOTES", "HISTORY"}) {
        TableViewOptions options;
        options.table = name;
        auto view = Open(options);
        SendMessage(view->m_hWnd, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(server.released, std::vector<std::string>{"HISTORY"});
}

TEST_F(TableViewTest, TheMainWindowHearsTheExportStateOnCloseAndOnDestruction) {
    std::vector<WPARAM> states;
    // Returning false leaves the other messages to the host's usual handling; true ends the
    // handling with the given result.
    host.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_TABLEVIEW_EXPORT_STATE) return false;
        states.push_back(wParam);
        result = 0;
        return true;
    };
    TableViewOptions options;
    options.table = "QUOTES";
    auto view = Open(options);
    SendMessage(view->m_hWnd, WM_CLOSE, 0, 0);
    view.reset();
    // The expected states are 0 from the close and 2 from the destruction, in that order. The wait
    // allows for notices that arrive through the message loop.
    ASSERT_TRUE(WaitUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(states, (std::vector<WPARAM>{0, 2}));
}

// A menu that refuses command 40001 with an exception and answers other commands with 7, a value
// that shows whether the result travels back through WM_COMMAND.
class ThrowingMenu : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest&, HMENU) override {}
    LRESULT OnCommand(TableViewOptions&, SEditRowRequest&, UINT, UINT command, HWND, bool&,
                      CTableView*) override {
        if (command == 40001) throw Win32::CException("ContextMenu", "refused");
        return 7;
    }
};

TEST_F(TableViewTest, TableMenuCommandsReachTheMenuAndTheirErrorsAreLogged) {
    TableViewOptions options;
    options.table = "QUOTES";
    auto view = Open(options);
    view->SetContextMenu(std::make_unique<ThrowingMenu>());
    EXPECT_EQ(SendMessage(view->m_hWnd, WM_COMMAND, 40000, 0), 7);
    // The exception must not leave the window procedure: the view catches it, logs its caption and
    // text, and answers 0.
    EXPECT_EQ(SendMessage(view->m_hWnd, WM_COMMAND, 40001, 0), 0);
    EXPECT_EQ(server.logged, std::vector<std::string>{"ContextMenu: refused"});

    // ThrowingMenu does not touch the options, so the workspace is set by the view: command 41003
    // gives workspace 3.
    SendMessage(view->m_hWnd, WM_COMMAND, 41003, 0);
    EXPECT_EQ(view->GetOptions().workspace, 3);
}

// Records the template name and kind in place of applying the template, so the test sees what got
// through the view's check of the table type.
class TemplateView : public CTableView {
public:
    using CTableView::CTableView;
    void ApplyTemplate(int kind, const std::string& name) override {
        applied.push_back(name + " " + std::to_string(kind));
    }
    std::vector<std::string> applied;
};

TEST_F(TableViewTest, AnApplyTemplateRecordReachesTheViewWhichFreesIt) {
    TableViewOptions options;
    options.table = "QUOTES";
    TemplateView view(options, server, host.m_hWnd);
    view.Create(host.m_hWnd, RECT{0, 0, 200, 100});
    auto record = std::make_unique<STableViewTemplateApply>();
    record->name = "Котировки";
    // The view's own type is 2, so this record has to be dropped. It is posted first: once the
    // second one has been applied, this one has been handled too, and its absence from the list is
    // conclusive.
    record->tableType = 7;
    ASSERT_TRUE(CTableView::PostApplyTemplate(view.m_hWnd, std::move(record), 6));
    // The first record was moved into the call, which took ownership of it, so a second post needs
    // a new one.
    record = std::make_unique<STableViewTemplateApply>();
    record->name = "Котировки";
    record->tableType = view.GetTableType();
    ASSERT_TRUE(CTableView::PostApplyTemplate(view.m_hWnd, std::move(record), 6));
    ASSERT_TRUE(WaitUntil([&] { return !view.applied.empty(); }));
    EXPECT_EQ(view.applied, std::vector<std::string>{"Котировки 6"})
        << "a view of another table type takes none";
    EXPECT_FALSE(CTableView::PostApplyTemplate(nullptr, std::make_unique<STableViewTemplateApply>()))
        << "and a record that cannot be posted is freed, not lost";
}

TEST_F(TableViewTest, AWindowOfATableOutsideTheCatalogStillOpens) {
    server.MakeTable("LOCAL");
    // LOCAL gets no catalog entry, so the view falls back to type 0 and an empty name column,
    // while its rows are shown as usual.
    server.Insert(*server.source.GetTable("LOCAL"), 1, "A", 1);
    TableViewOptions options;
    options.table = "LOCAL";
    auto view = Open(options);
    Paint(*view);
    EXPECT_EQ(view->GetTableType(), 0);
    EXPECT_EQ(view->GetNameColumn(), "");
    EXPECT_EQ(Count(*view), 1);
}

// The colour in the middle of a row's first cell, in the list's own pixels.
QColor RowColour(const QImage& image, const CTableView& view, int row) {
    // The left field carries the LVIR_ code in and the result out. Sampling one pixel below the
    // top avoids the grid line of the row above, which lies on this row's top edge.
    RECT bounds{LVIR_LABEL, 0, 0, 0};
    SendMessage(view.GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
    return image.pixelColor((bounds.left + bounds.right) / 2 + 20, bounds.top + 1);
}

// A COLORREF keeps red in its lowest byte, so it is taken apart channel by channel instead of
// being passed to QColor as one number.
QColor FromColorRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST_F(TableViewTest, GrabsShowRowEvenRowFocusSelectionAndGridColours) {
    for (int key = 1; key <= 6; ++key) server.Insert(table, key, "", key);
    TableViewOptions options;
    options.table = "QUOTES";
    options.columns = {NAME, PRICE};
    STableViewSettings& look = options.viewSettings;
    look.rows.row.color = RGB(250, 240, 200);
    look.rows.even.color = RGB(200, 230, 250);
    look.rows.useEvenMark = true;
    look.rows.focus.color = RGB(0, 90, 0);
    look.useGrid = true;
    look.hGridColor = look.vGridColor = RGB(255, 0, 255);
    auto view = Open(options);
    QWidget* list = ClientOf(view->GetList())->parentWidget();
    // A widget has the focus only in an active window, and the focus colour depends on it, so the
    // window is activated first and the focus is awaited before anything is painted.
    list->window()->activateWindow();
    SetFocus(view->GetList());
    ASSERT_TRUE(WaitUntil([&] { return list->hasFocus(); }));
    Paint(*view);
    view->GetCustomDrawer()->Select(3, -1, false);  // a row chosen with Ctrl

    QWidget* client = ClientOf(view->GetList());
    const QImage image = client->grab().toImage();
    // The even mark counts rows from 1, so indexes 1 and 3 are even and index 2 is plain. The
    // selected row 3 takes the even colour less 100 in each channel: 200, 230, 250 becomes 100,
    // 130, 150.
    EXPECT_EQ(RowColour(image, *view, 0), FromColorRef(look.rows.focus.color)) << "row 0 has the focus";
    EXPECT_EQ(RowColour(image, *view, 2), FromColorRef(look.rows.row.color));
    EXPECT_EQ(RowColour(image, *view, 1), FromColorRef(look.rows.even.color));
    EXPECT_EQ(RowColour(image, *view, 3), FromColorRef(RGB(100, 130, 150))) << "even, darkened by 100";

    // For LVM_GETSUBITEMRECT the top field carries the column number in, here 1, beside the LVIR_
    // code in left.
    RECT second{LVIR_BOUNDS, 1, 0, 0};
    SendMessage(view->GetList(), LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(image.pixelColor(second.left, (second.top + second.bottom) / 2), QColor(255, 0, 255))
        << "the drawer's own vertical grid line";
    EXPECT_EQ(image.pixelColor(second.left + 10, second.bottom), QColor(255, 0, 255))
        << "and its horizontal one";
}

// Display column 3 is the formula "Twice"; rows 0, 1, 2 hold the keys 1, 2, 3. The steps run in order
// on one drawer, which carries the last formula that colours whole rows from cell to cell.
TEST_F(TableViewTest, FormulaHighlightsColourTheirCellOrTheRestOfTheirRow) {
    for (int key = 1; key <= 3; ++key) server.Insert(table, key, "", key);
    TableViewOptions options;
    options.table = "QUOTES";
    auto view = Open(options);
    CTwicePrice twice("Twice");
    // The three table columns take display columns 0 to 2, so the added formula lands on 3.
    view->GetRepresentation()->AddDynamicColumn({&twice});
    ASSERT_TRUE(view->GetRepresentation()->IsDynamicColumn(3));
    // In order: a text colour, the background checked below, and whether the formula colours its
    // whole row or just its own cell.
    const SFormulaCellHighlight wholeRow{RGB(1, 1, 1), RGB(0, 200, 0), true};
    const SFormulaCellHighlight cellOnly{RGB(2, 2, 2), RGB(0, 0, 200), false};
    server.highlights[{"Twice", 1}] = wholeRow;
    server.highlights[{"Twice", 2}] = cellOnly;
    server.highlights[{"Twice", 3}] = wholeRow;
    auto* drawer = dynamic_cast<CCustomDrawerBase*>(view->GetCustomDrawer());
    ASSERT_NE(drawer, nullptr);

    struct Step {
        int row, column;
        bool applies;
        COLORREF background;
        const char* why;
    };
    // Row 2 shows why the order matters: key 3 has a whole-row highlight, yet its NAME cell stays
    // plain, because the last formula cell seen was on row 1 and coloured only itself. Once the
    // formula cell of row 2 is visited, the drawer carries a whole-row formula again.
    const Step steps[] = {
        {0, NAME, false, 0, "no formula column seen yet"},
        {0, 3, true, RGB(0, 200, 0), "the formula's own cell"},
        {0, PRICE, true, RGB(0, 200, 0), "a plain cell of a row the formula colours whole"},
        {1, 3, true, RGB(0, 0, 200), "a formula that colours only its cell"},
        {2, NAME, false, 0, "that formula colours no plain cell"},
        {2, 3, true, RGB(0, 200, 0), "whole rows again"},
        {7, NAME, false, 0, "a row past the last"},
    };
    for (const Step& step : steps) {
        // The record is filled by hand as the list would send it before painting a cell, so the
        // drawer's decision is checked without any painting.
        NMLVCUSTOMDRAW record{};
        record.nmcd.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPREPAINT;
        record.nmcd.dwItemSpec = static_cast<DWORD_PTR>(step.row);
        record.iSubItem = step.column;
        // A colour that none of the highlights uses: a step that does not apply has to leave it in
        // place.
        record.clrTextBk = RGB(9, 9, 9);
        EXPECT_EQ(drawer->ApplyFormulaHighlight(record), step.applies) << step.why;
        EXPECT_EQ(record.clrTextBk, step.applies ? step.background : RGB(9, 9, 9)) << step.why;
    }
}

}  // namespace
