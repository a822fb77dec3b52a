// The live refresh of a table view: what row events do to the list, the spreadsheet export and the
// current instrument, and what the view tells the main window.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/controls/Host.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using tables_test::MakeColumns;
using tables_test::MakeRow;
using tables_test::Text;
using testing_support::ClientOf;
using testing_support::Host;
using testing_support::WaitUntil;

// The columns of the tables here: a key, an instrument code, its board and a price.
enum { EV_KEY, EV_CODE, EV_BOARD, EV_PRICE };

// What the view asked of its exporter, in order.
class JournalExcelExport : public ITableViewExcelExport {
public:
    // The journal is held by reference and belongs to the server, so entries outlast the exporter:
    // the "stop" written while a view is being destroyed can still be read afterwards.
    explicit JournalExcelExport(std::vector<std::string>& journal) : m_journal(journal) {}
    void ApplySettings(const STableViewExcelExport& settings) override {
        m_journal.push_back("apply " + settings.sheet);
        m_settings = settings;
    }
    STableViewExcelExport GetSettings() const override { return m_settings; }
    bool IsExportOn() const override { return on; }
    // Tells a representation that exists from a null pointer or an empty unique_ptr. Only the
    // binding is recorded; starting does not touch `on`.
    void Start(std::unique_ptr<QvDb2::CTableRepresentationBase>* representation) override {
        m_journal.push_back(representation && *representation ? "start" : "start unbound");
    }
    // Stopping leaves `on` as it was, so IsExportOn answers what the user chose and not whether an
    // export is running.
    void Stop() override { m_journal.push_back("stop"); }
    void QueueFullExport(bool throttle) override { m_journal.push_back(throttle ? "full 1" : "full 0"); }
    void QueueRowExport(int row) override { m_journal.push_back("row " + std::to_string(row)); }
    // The user switches the export on in the dialog.
    void ShowSettings() override {
        m_journal.push_back("settings");
        on = true;
    }
    void SetNumberColumn(bool numbered) override {
        m_journal.push_back(numbered ? "numbered" : "unnumbered");
    }

    // Public so that a test can put the export in the "on" state without going through
    // ShowSettings and its journal entry.
    bool on = false;

private:
    std::vector<std::string>& m_journal;
    STableViewExcelExport m_settings;
};

// The server a view talks to here: it owns a working data source, so stored rows reach the view as
// real row events, and it keeps logged text, warnings and exporter calls in plain vectors for the
// tests to compare or clear.
class EventsServer : public ITableViewServer {
public:
    EventsServer() : source(nullptr) {}

    QvDb2::CDataSource& GetDataSource() override { return source; }
    // Catalogue and parameter lookups fail for every name, so a view here works from its options
    // and from the table itself.
    bool FindCatalogTable(const std::string&, STableCatalogInfo&) override { return false; }
    bool GetServerParameter(const std::string&, std::string&) override { return false; }
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string& caption, const std::string& text) override {
        logged.push_back(caption + ": " + text);
    }
    // Exporters made for different views write into the same journal. A test that cares about one
    // step clears `exports` just before it.
    std::unique_ptr<ITableViewExcelExport> CreateExcelExport() override {
        return std::make_unique<JournalExcelExport>(exports);
    }
    void ShowWarning(const std::string& caption, const std::string& text) override {
        warnings.emplace_back(caption, text);
    }
    std::string GetCellHint(const std::string& table, const std::string& code,
                            const std::string& acronym) override {
        // Looked up with find and not with operator[], so asking about a cell without a hint adds
        // no entry. An absent key yields an empty string, which leaves the list's ordinary tip in
        // place.
        const auto found = hints.find(table + "/" + code + "/" + acronym);
        return found == hints.end() ? std::string() : found->second;
    }

    // The column order must agree with the EV_ constants and with the values Store puts in a row:
    // the VT_I8 key, then code, board and price.
    QvDb2::CTable& MakeTable(const char* name) {
        auto columns =
            MakeColumns(VT_I8, {{"I_SECCODE", VT_BSTR}, {"TRADEBOARD", VT_BSTR}, {"I_PRICE", VT_R8}});
        QvDb2::CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()),
                                                  false, true, true, false);
        table->Open();
        return *table;
    }
    // Fills all four columns, so an update through this method writes code, board and price
    // together; a test that needs a partial change builds its own row. The ASSERT returns from
    // Store only, so after a failure the calling test runs on.
    void Store(QvDb2::CTable& table, long long key, const char* code, double price, bool update = false) {
        const QvDb2::CRow row = MakeRow({CVarType(key), Text(code), Text("TQBR"), CVarType(price)});
        ASSERT_TRUE(update ? source.StoreUpdatedRow(table, row, false, false)
                           : source.StoreNewRow(table, row, false, false));
    }

    tables_test::CRecordingDataSource source;
    std::vector<std::string> exports;
    std::vector<std::string> logged;
    std::vector<std::pair<std::string, std::string>> warnings;
    std::map<std::string, std::string> hints;  // by "table/code/acronym"
};

// The LVM_SETITEMCOUNT flags a list receives.
class ItemCountFlagsRecorder : public platform::ui::WindowImpl {
public:
    std::vector<LPARAM> flags;
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT&) override {
        // Only noted here. Returning FALSE passes the message on, so the list still takes the new
        // count.
        if (message == LVM_SETITEMCOUNT) flags.push_back(lParam);
        return FALSE;
    }
};

// Views are locals of the tests, so they are destroyed while the host window and the server, both
// members of the fixture, are still alive.
class TableViewEventsTest : public ::testing::Test {
protected:
    std::unique_ptr<CTableView> Open(const char* table, int sort, std::vector<int> columns = {}) {
        TableViewOptions options;
        options.table = table;
        options.sort = sort;
        // An empty list means "not specified" and keeps the default columns of the options.
        if (!columns.empty()) options.columns = std::move(columns);
        auto view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 400, 300});
        // The first paint is done here, so a test starts from a list that has been drawn once.
        Paint(*view);
        return view;
    }
    // grab renders the widget into a picture at once, without waiting for the event loop to
    // deliver a paint.
    static void Paint(const CTableView& view) { ClientOf(view.GetList())->grab(); }
    static int Top(const CTableView& view) {
        return static_cast<int>(SendMessage(view.GetList(), LVM_GETTOPINDEX, 0, 0));
    }
    static int Selected(const CTableView& view) {
        // Starting from item -1 makes the search include row 0. The answer is -1 when nothing is
        // selected.
        return static_cast<int>(
            SendMessage(view.GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    static RECT Cell(const CTableView& view, int row, int column) {
        // The message takes its question from the rectangle it fills: `left` holds the part wanted
        // and `top` the subitem, here the column.
        RECT r{LVIR_LABEL, column, 0, 0};
        SendMessage(view.GetList(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                    reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static LPARAM Centre(const RECT& r) { return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    JournalExcelExport& ExportOf(const CTableView& view) {
        // The cast holds because EventsServer creates no other kind of exporter.
        return *static_cast<JournalExcelExport*>(view.GetExcelExport());
    }

    Host host{420, 320};
    EventsServer server;
};

// Keys 10, 20, ... 1000 in key order, the list scrolled to row 20; each case inserts one more key.
TEST_F(TableViewEventsTest, AnInsertedRowKeepsTheTopRowAndRepaintsTheWholeListOnlyWhenItLandsOnThePage) {
    // The cases share one table and run in order, so each index counts the keys inserted before
    // it. 55 follows the five keys 10 to 50 and gets index 5; 255 follows 25 keys and the 55,
    // index 26; 955 follows 95 keys and both earlier ones, index 97. Reordering the cases changes
    // the indexes.
    struct Case {
        long long key;
        int index;
        LPARAM flags;
        const char* where;
    } cases[] = {
        {55, 5, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL, "above the page"},
        {255, 26, LVSICF_NOSCROLL, "on the page"},
        {955, 97, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL, "below the page"},
    };
    QvDb2::CTable& table = server.MakeTable("QUOTES");
    for (long long key = 10; key <= 1000; key += 10) server.Store(table, key, "X", 1);
    auto view = Open("QUOTES", EV_KEY);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(view->GetList(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // LVM_SCROLL counts in pixels in a report list, so the height of row 0 is measured first and
    // multiplied by 20 rows.
    SendMessage(view->GetList(), LVM_SCROLL, 0, 20 * (row.bottom - row.top));
    ASSERT_EQ(Top(*view), 20);
    const int perPage = static_cast<int>(SendMessage(view->GetList(), LVM_GETCOUNTPERPAGE, 0, 0));
    // The page height depends on the font. This makes sure that the page starting at row 20
    // reaches index 26 but not index 97; otherwise the expected flags would belong to other cases.
    ASSERT_TRUE(20 + perPage >= 26 && 20 + perPage < 97) << "the middle case on the page, the last below";

    ItemCountFlagsRecorder recorder;
    // Attached only after filling and scrolling, so the counts sent while the view was opened are
    // not recorded.
    recorder.SubclassWindow(view->GetList());
    for (const Case& c : cases) {
        recorder.flags.clear();
        server.Store(table, c.key, "NEW", 1);
        ASSERT_EQ(view->GetRepresentation()->GetRowKey(static_cast<unsigned>(c.index)), c.key) << c.where;
        Paint(*view);
        // Comparing with a vector of one element also checks that the insertion and the paint
        // after it sent a single item count, not several.
        EXPECT_EQ(recorder.flags, std::vector<LPARAM>{c.flags}) << c.where;
        EXPECT_EQ(Top(*view), 20) << c.where;
    }
    // The recorder is declared after the view and dies first, so it lets go of the list while the
    // list still exists.
    recorder.UnsubclassWindow();
}

// Two insertions of a view exported whole, `gap` seconds apart, after the export was switched on
// (which counts as a column change); after a warning, a third one a second later.
TEST_F(TableViewEventsTest, ALargeViewExportedWholeTwiceWithinFiveSecondsWarnsOnceAfterAColumnChange) {
    // The limit is tested from both sides with two columns: 758 + 2 rows give 1520 cells, over
    // 1500, while 748 + 2 rows give exactly 1500 and stay silent. The third case keeps the 1520
    // cells and changes only the gap.
    struct Case {
        int rowsBefore;  // two columns shown: 758 rows become 760, 1520 cells
        int gap;
        size_t warnings;
        const char* why;
    } cases[] = {
        {758, 3, 1, "1520 cells, 3 seconds apart"},
        {748, 3, 0, "1500 cells are not more than 1500"},
        {758, 5, 0, "5 seconds apart"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case gives it a table and a view of its own, so no earlier export
        // time or warning carries over.
        const std::string name = "BIG" + std::to_string(n++);
        QvDb2::CTable& table = server.MakeTable(name.c_str());
        for (int key = 1; key <= c.rowsBefore; ++key) server.Store(table, key, "X", key);
        auto view = Open(name.c_str(), EV_KEY, {EV_CODE, EV_PRICE});
        std::time_t now = 1000;
        // The view reads the time through this function. Adding to `now` moves its clock, so the
        // test waits for no real seconds.
        view->SetClock([&now] { return now; });
        view->ToggleExcelExport();
        // Drops whatever switching on may have reported, so only warnings caused by the insertions
        // are counted.
        server.warnings.clear();
        server.Store(table, c.rowsBefore + 1, "Y", 1);
        now += c.gap;
        server.Store(table, c.rowsBefore + 2, "Y", 1);
        ASSERT_EQ(server.warnings.size(), c.warnings) << c.why;
        if (!c.warnings) continue;
        EXPECT_EQ(server.warnings[0],
                  std::make_pair(std::string("Предупреждение"),
                                 std::string("Вы пытаетесь постоянно целиком экспортировать в Excel "
                                             "достаточно большую таблицу. Возможны задержки получения "
                                             "данных Excel.")));
        now += 1;
        // The view is now at 761 rows, or 1522 cells, and only a second has passed, so size and
        // time both call for a warning. The count stays at 1 because the column change has already
        // been warned about.
        server.Store(table, c.rowsBefore + 3, "Y", 1);
        EXPECT_EQ(server.warnings.size(), 1u) << "once for the column change";
    }
}

TEST_F(TableViewEventsTest, ARowThatMovesInTheOrderOfALargeExportedViewWarnsWithTheLongerTextAtOnce) {
    QvDb2::CTable& table = server.MakeTable("SORTED");
    // 760 rows by two columns are 1520 cells from the start; updates add no rows, so the size is
    // over the limit for both moves.
    for (int key = 1; key <= 760; ++key) server.Store(table, key, "X", key);
    auto view = Open("SORTED", EV_PRICE, {EV_CODE, EV_PRICE});
    view->ToggleExcelExport();
    server.exports.clear();

    // The view is ordered by price, so a new price moves the row. Key 5 goes from index 4 to 759,
    // behind the 760 that was highest; key 6 then takes index 4 and goes behind key 5 with 6000.
    server.Store(table, 5, "X", 5000, true);  // to the end of the price order
    server.Store(table, 6, "X", 6000, true);
    ASSERT_EQ(server.warnings.size(), 1u) << "the first move clears the column change";
    EXPECT_EQ(server.warnings[0].first, "Предупреждение");
    EXPECT_EQ(server.warnings[0].second,
              "Вы пытаетесь постоянно целиком экспортировать в Excel достаточно большую таблицу. Это может "
              "быть связано с сортировкой по постоянно обновляемому полю. Возможны задержки получения "
              "данных Excel.");
    // A move shifts the rows between the old and the new place, so the journal shows a full export
    // for each move and no "row" entry.
    EXPECT_EQ(server.exports, (std::vector<std::string>{"full 1", "full 1"})) << "throttled by the exporter";
}

TEST_F(TableViewEventsTest, AChangedRowOffThePageIsNeitherRepaintedNorExported) {
    QvDb2::CTable& table = server.MakeTable("QUOTES");
    for (int key = 1; key <= 100; ++key) server.Store(table, key, "X", key);
    auto view = Open("QUOTES", EV_KEY);
    view->ToggleExcelExport();
    server.exports.clear();
    // Lets paints still pending from the opening through before the counter is attached; they
    // would be counted as caused by the change.
    testing_support::Pump(50);
    testing_support::MessageCounter paints(WM_PAINT);
    paints.SubclassWindow(view->GetList());

    // Key 90 is row 89, well below the first page. The order is by key, so a new code and price
    // leave the row where it is.
    server.Store(table, 90, "CHANGED", 1, true);
    // An absent repaint can only be checked after giving it time to arrive.
    testing_support::Pump(50);
    EXPECT_EQ(paints.seen, 0);
    EXPECT_TRUE(server.exports.empty());

    // Key 2 is row 1, on the page. The export is journaled before Store returns, while the paint
    // comes through the event loop and has to be waited for.
    server.Store(table, 2, "CHANGED", 1, true);
    EXPECT_EQ(server.exports, std::vector<std::string>{"row 1"});
    EXPECT_TRUE(WaitUntil([&] { return paints.seen > 0; }));
    paints.UnsubclassWindow();

    // The view asks once which rows are shown for changes that come together: scrolled by the user
    // between two of them, the second is measured against the new page.
    QWidget* client = ClientOf(view->GetList());
    auto* list = client->findChild<QAbstractScrollArea*>();
    // The scroll area may be inside the client widget or around it: children are searched first,
    // then the widget itself and its parents.
    for (QWidget* w = client; !list && w; w = w->parentWidget()) list = qobject_cast<QAbstractScrollArea*>(w);
    ASSERT_NE(list, nullptr);
    server.exports.clear();
    // Nothing pumps events from here to the last check, so the four changes come together. Key 3
    // is row 2 and is exported; key 100 is row 99, off the page, and is not.
    server.Store(table, 3, "CHANGED", 1, true);
    server.Store(table, 100, "CHANGED", 1, true);
    EXPECT_EQ(server.exports, std::vector<std::string>{"row 2"});
    // triggerAction moves the bar the way a user's action does, announcing the action as well as
    // the new value.
    list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    server.Store(table, 100, "CHANGED AGAIN", 1, true);
    server.Store(table, 3, "CHANGED AGAIN", 1, true);
    // The journal was not cleared after the scroll, so "row 2" is still the first entry. The new
    // one is "row 99", and the second change of key 3 adds nothing because row 2 has left the
    // page.
    EXPECT_EQ(server.exports, (std::vector<std::string>{"row 2", "row 99"}));
}

// The areas the list is asked to paint, as its WM_PAINT sees them.
class PaintAreaRecorder : public platform::ui::WindowImpl {
public:
    std::vector<RECT> areas;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT&) override {
        if (message != WM_PAINT) return FALSE;
        PAINTSTRUCT paint{};
        // rcPaint is the part of the window that needs painting. The FALSE below still hands the
        // message to the list.
        if (BeginPaint(window, &paint)) areas.push_back(paint.rcPaint);
        EndPaint(window, &paint);
        return FALSE;
    }
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The list as it is on the screen, and as a paint of the whole list makes it.
QImage Shown(HWND list) {
    QWidget* client = ClientOf(list);
    QWidget* top = client->window();
    const QPoint at = client->mapTo(top, QPoint(0, 0));
    // Takes the pixels already on the screen, at the list's place in its top-level window, without
    // asking the list to draw. Cells left stale by a partial repaint would therefore show up here
    // and not in Painted.
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), client->width(), client->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
// QImage comparison takes the format into account, so both pictures are brought to RGB32 before
// they are compared.
QImage Painted(HWND list) { return ClientOf(list)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST_F(TableViewEventsTest, AChangedRowRepaintsTheCellsItsChangeWritesAndShowsWhatAWholePaintShows) {
    QvDb2::CTable& table = server.MakeTable("QUOTES");
    for (int key = 1; key <= 5; ++key) server.Store(table, key, "X", key);
    auto view = Open("QUOTES", EV_KEY);
    // The first paint must have reached the screen before recording begins, or its area would be
    // taken for that of the first change.
    testing_support::Pump(50);
    PaintAreaRecorder recorder;
    recorder.SubclassWindow(view->GetList());
    // The smallest rectangle around both. The key cell lies outside it as long as only the written
    // cells go in.
    const auto unite = [](RECT a, const RECT& b) {
        return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
    };
    // An empty CVarType leaves its column unwritten. The first change names key 2, which is row 1,
    // and carries only a price, so just that one cell should be repainted.
    struct Case {
        QvDb2::CRow change;
        int row;
        std::vector<int> cells;
    } cases[] = {
        {MakeRow({CVarType(2LL), CVarType(), CVarType(), CVarType(7.5)}), 1, {EV_PRICE}},
        {MakeRow({CVarType(4LL), Text("CODE"), CVarType(), CVarType()}), 3, {EV_CODE}},
        // Every column but the key, which a change never writes.
        {MakeRow({CVarType(5LL), Text("NEW"), Text("SPBX"), CVarType(9.25)}),
         4,
         {EV_CODE, EV_BOARD, EV_PRICE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        recorder.areas.clear();
        // Goes to the source directly because Store would fill every column and widen the
        // repainted area.
        ASSERT_TRUE(server.source.StoreUpdatedRow(table, c.change, false, false));
        ASSERT_TRUE(WaitUntil([&] { return !recorder.areas.empty(); }));
        RECT expected = Cell(*view, c.row, c.cells.front());
        for (const int cell : c.cells) expected = unite(expected, Cell(*view, c.row, cell));
        EXPECT_TRUE(SameRect(recorder.areas.front(), expected))
            << recorder.areas.front().left << "," << recorder.areas.front().top << " "
            << recorder.areas.front().right << "," << recorder.areas.front().bottom;
        // The area alone does not prove the result: the screen after the partial repaint must
        // equal a complete drawing, pixel for pixel.
        EXPECT_EQ(Shown(view->GetList()), Painted(view->GetList()));
    }
    recorder.UnsubclassWindow();
}

// By price: GAZP 150, SBER 300, LKOH 7000; SBER is the current instrument, followed.
TEST_F(TableViewEventsTest, MovingRowsKeepTheCurrentInstrumentSelectedUntilTheTableIsCleared) {
    QvDb2::CTable& table = server.MakeTable("SECURITIES");
    server.Store(table, 1, "SBER", 300);
    server.Store(table, 2, "GAZP", 150);
    server.Store(table, 3, "LKOH", 7000);
    auto view = Open("SECURITIES", EV_PRICE);
    view->SetCurrentInstrument({EV_CODE, EV_BOARD, "SBER", "TQBR"});
    view->SetFollowInstrument(true);
    // Row 1 is SBER in price order, so the selection and the current instrument start out on the
    // same row.
    view->SelectRow(1, false);

    // The price 50 sorts before GAZP's 150, so AFLT takes row 0 and every other row moves down by
    // one.
    server.Store(table, 4, "AFLT", 50);  // SBER moves to row 2
    EXPECT_EQ(Selected(*view), 2);
    Paint(*view);

    // Clearing makes the view forget its instrument. Following is not switched off by the test, so
    // what follows shows that the same code coming back does not become current by itself.
    server.source.ClearTable(table);
    EXPECT_FALSE(view->GetCurrentInstrument().IsKnown());
    Paint(*view);
    server.Store(table, 1, "SBER", 300);
    Paint(*view);
    view->SelectRow(0, false);
    // 150 sorts before 300, so GAZP takes row 0. With no instrument known the selection stays on
    // the index and is now on GAZP.
    server.Store(table, 2, "GAZP", 150);  // SBER moves to row 1, the selection stays
    EXPECT_EQ(Selected(*view), 0);
}

TEST_F(TableViewEventsTest, TheMainWindowHearsActivationTheExportStateAndTheRefreshCommand) {
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> heard;
    // Returning true with result 0 swallows the message; false leaves other messages to the host's
    // usual handling.
    host.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != WM_TABLEVIEW_ROW_ACTIVATION && message != WM_TABLEVIEW_EXPORT_STATE &&
            message != WM_COMMAND)
            return false;
        heard.emplace_back(message, wParam, lParam);
        result = 0;
        return true;
    };
    QvDb2::CTable& table = server.MakeTable("QUOTES");
    for (int key = 1; key <= 60; ++key) server.Store(table, key, "X", key);
    auto view = Open("QUOTES", EV_KEY);
    const auto self = reinterpret_cast<LPARAM>(view->m_hWnd);
    view->SelectRow(40, false);
    // Set directly, so activation has an export to report although none was started.
    ExportOf(*view).on = true;

    SendMessage(view->m_hWnd, WM_MDIACTIVATE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return heard.size() == 2; }));
    // The order is part of the check: row activation first, then the export state, with 1 for "on"
    // and the view's own window to tell views apart.
    EXPECT_EQ(heard, (std::vector<std::tuple<UINT, WPARAM, LPARAM>>{{WM_TABLEVIEW_ROW_ACTIVATION, 0, 0},
                                                                    {WM_TABLEVIEW_EXPORT_STATE, 1, self}}));
    EXPECT_EQ(Selected(*view), 40);
    EXPECT_EQ(Top(*view), 0) << "selected again without scrolling";

    heard.clear();
    // The view answers its command 43200 by giving the host command 32940. The check does not
    // wait, so that must happen before SendMessage returns.
    SendMessage(view->m_hWnd, WM_COMMAND, 43200, 0);
    EXPECT_EQ(heard, (std::vector<std::tuple<UINT, WPARAM, LPARAM>>{{WM_COMMAND, 32940, 0}}));
}

TEST_F(TableViewEventsTest, TheExportCommandStartsAnExportLeftOnAgainOverTheWholeView) {
    std::vector<std::pair<WPARAM, LPARAM>> states;
    host.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != WM_TABLEVIEW_EXPORT_STATE) return false;
        states.emplace_back(wParam, lParam);
        result = 0;
        return true;
    };
    server.MakeTable("QUOTES");
    auto view = Open("QUOTES", EV_KEY);
    EXPECT_EQ(server.exports, std::vector<std::string>{"apply "}) << "saved off: not started";
    server.exports.clear();
    // The settings come first, and the double switches `on` there. The view then stops, sets the
    // number column, starts and queues a full unthrottled export, in that order.
    SendMessage(view->m_hWnd, WM_COMMAND, 33098, 0);
    EXPECT_EQ(server.exports,
              (std::vector<std::string>{"settings", "stop", "unnumbered", "start", "full 0"}));
    ASSERT_TRUE(WaitUntil([&] { return !states.empty(); }));
    EXPECT_EQ(states[0], std::make_pair(WPARAM{1}, reinterpret_cast<LPARAM>(view->m_hWnd)));

    server.exports.clear();
    // Applying settings to a running export neither stops nor starts it; only the number column
    // and the contents are sent again.
    view->ApplyViewSettings();
    EXPECT_EQ(server.exports, (std::vector<std::string>{"unnumbered", "full 0"}))
        << "a new look is exported whole";

    server.exports.clear();
    // Destroyed by hand so that the last journal entry can be checked inside the test.
    view.reset();
    EXPECT_EQ(server.exports, std::vector<std::string>{"stop"}) << "the window's end stops the export";
}

TEST_F(TableViewEventsTest, AViewSavedWithItsExportOnExportsAgainOverItsRepresentation) {
    server.MakeTable("QUOTES");
    TableViewOptions options;
    options.table = "QUOTES";
    options.exportExcel.exportOn = 1;
    options.exportExcel.sheet = "Котировки";
    // Built without Open because the saved export settings have to be in the options before the
    // view is constructed.
    CTableView view(options, server, host.m_hWnd);
    view.Create(host.m_hWnd, RECT{0, 0, 400, 300});
    // Guards the two indexes below. Entries after the start are left open.
    ASSERT_GE(server.exports.size(), 2u);
    EXPECT_EQ(server.exports[0], "apply Котировки");
    EXPECT_EQ(server.exports[1], "start") << "bound to the view's representation";
}

// The list hands its mouse to the view, which drags the block of cells and lets the list select rows.
TEST_F(TableViewEventsTest, APressDragAndReleaseOnTheListSelectsABlockOfCellsThatHoverLeavesAlone) {
    QvDb2::CTable& table = server.MakeTable("QUOTES");
    for (int key = 1; key <= 8; ++key) server.Store(table, key, "X", key);
    auto view = Open("QUOTES", EV_KEY);
    const HWND list = view->GetList();
    ITableViewCustomDraw& drawer = *view->GetCustomDrawer();

    const RECT pressed = Cell(*view, 2, 1);
    // The press goes through Qt's own mouse events on the client widget, so the list handles it as
    // well and selects row 2; the later steps are sent as window messages.
    QTest::mousePress(ClientOf(list), Qt::LeftButton, {},
                      QPoint((pressed.left + pressed.right) / 2, (pressed.top + pressed.bottom) / 2));
    EXPECT_TRUE(drawer.IsTracking());
    EXPECT_TRUE(drawer.IsAnchorCell(2, 1));
    // The block runs from the anchor (2, 1) to (4, 2), so cell (3, 2) lies inside it although the
    // mouse never stopped there.
    SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, Centre(Cell(*view, 4, 2)));
    EXPECT_TRUE(drawer.IsCellSelected(3, 2)) << "the block follows the drag";
    // No move to row 5 comes before this, so the release itself has to extend the block from row 4
    // to its own position.
    SendMessage(list, WM_LBUTTONUP, 0, Centre(Cell(*view, 5, 2)));  // released before the move got there
    EXPECT_FALSE(drawer.IsTracking());
    EXPECT_TRUE(drawer.IsCellSelected(5, 2));
    EXPECT_EQ(Selected(*view), 2) << "the list saw the press";

    // No button is held, so this is hovering. Were it taken for a drag, the block would end at (6,
    // 0) and lose cell (5, 2).
    SendMessage(list, WM_MOUSEMOVE, 0, Centre(Cell(*view, 6, 0)));
    SendMessage(list, WM_MOUSEMOVE, 0, MAKELPARAM(5, 299));  // below the rows
    EXPECT_TRUE(drawer.IsCellSelected(5, 2)) << "the block keeps its end";
    EXPECT_FALSE(drawer.IsCellSelected(6, 2));
}

// The list's tip over a cell the server explains is the server's reason; anywhere else it says how
// rows are dragged, as before.
TEST_F(TableViewEventsTest, TheTipOverACellTheServerExplainsIsItsReasonAndTheDragHintElsewhere) {
    auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_IV", VT_R8}});
    QvDb2::CTable* desk = server.source.CreateTable(
        "DESK", "", columns.data(), static_cast<int>(columns.size()), false, true, true, false);
    desk->Open();
    for (const auto& [key, code] : {std::pair{1LL, "A"}, std::pair{2LL, "B"}})
        ASSERT_TRUE(
            server.source.StoreNewRow(*desk, MakeRow({CVarType(key), Text(code), CVarType()}), false, false));
    // The key is built as GetCellHint builds it, so exactly one cell is explained: I_IV in the row
    // whose code is B.
    server.hints["DESK/B/I_IV"] = "Нет цены для расчёта";
    auto view = Open("DESK", EV_KEY);
    const HWND list = view->GetList();
    const auto tip = [&] {
        char text[256] = {};
        TOOLINFO tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = view->m_hWnd;
        // A tool is found by its owner window and id together; here the owner is the view and the
        // id is the list's handle.
        tool.uId = reinterpret_cast<UINT_PTR>(list);
        tool.lpszText = text;
        SendMessage(view->GetToolTip(), TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&tool));
        return std::string(text);
    };
    // Read before any mouse move, so this is the list's ordinary tip, to which the other cells are
    // compared.
    const std::string dragHint = tip();
    ASSERT_NE(dragHint.find("Ctrl"), std::string::npos);
    const int columnCount = static_cast<int>(
        SendMessage(reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
    ASSERT_GE(columnCount, 2);
    std::map<std::string, int> seen;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < columnCount; ++column) {
            SendMessage(list, WM_MOUSEMOVE, 0, Centre(Cell(*view, row, column)));
            // The move has to come first, since it is what makes the view choose the text.
            // Counting by row and text shows how many cells of a row gave the same tip.
            ++seen[std::to_string(row) + ":" + tip()];
        }
    SendMessage(list, WM_MOUSEMOVE, 0, MAKELPARAM(5, 299));  // below the rows
    ++seen["below:" + tip()];
    // The row of B is asked of the representation, so the test does not depend on the sort order.
    const std::string reasonRow =
        view->GetRepresentation()->GetBaseField(0, "I_NAME").GetString() == std::string("B") ? "0" : "1";
    EXPECT_EQ(seen[reasonRow + ":Нет цены для расчёта"], 1) << "one cell of B's row";
    EXPECT_EQ(seen[(reasonRow == "0" ? "1:" : "0:") + dragHint], columnCount) << "A's row explains nothing";
    EXPECT_EQ(seen["below:" + dragHint], 1);
}

TEST_F(TableViewEventsTest, AViewOpenedBeforeItsTableShowsItsColumnsOnceTheTableComes) {
    auto view = Open("LATER", EV_KEY);
    // The header's handle is taken while it has no columns and used again later: the columns
    // appear in the same window, without the view being opened again.
    const HWND header = reinterpret_cast<HWND>(SendMessage(view->GetList(), LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 0);
    QvDb2::CTable& table = server.MakeTable("LATER");
    server.Store(table, 1, "SBER", 1);
    Paint(*view);
    // The four are the key and the three columns of MakeTable; the options named none.
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0), 1);
}

}  // namespace
