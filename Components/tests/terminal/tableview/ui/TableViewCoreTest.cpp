// The view's look, header images, dragged rows, hot keys, help, totals strip, formula columns, the
// tickers prompt and the shared DDE/CSV manager.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewTestServer.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/Host.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"
#include "terminal/tableview/ui/TableView.h"

namespace tableview_core_test {

using tables_test::Text;
using testing_support::Host;
using testing_support::WaitUntil;

enum { KEY, NAME, PRICE };

// A totals strip of a fixed height whose life the test follows.
class FakeTotals : public ITotals, public platform::ui::WindowImpl {
public:
    struct SLog {
        int kind = 0;
        std::string market;
        bool destroyed = false;
        bool deleted = false;
    };
    FakeTotals(HWND parent, SLog& log) : m_parent(parent), m_log(log) {}
    ~FakeTotals() override { m_log.deleted = true; }

    bool Create() override {
        return WindowImpl::Create(m_parent, RECT{0, 0, 10, 10}, "totals", WS_CHILD) != nullptr;
    }
    int GetHeight() const override { return 24; }
    void Destroy() override {
        m_log.destroyed = true;
        DestroyWindow();
    }
    HWND GetHwnd() const override { return m_hWnd; }
    void OnViewChanged(QvDb2::CTableRepresentationBase&) override {}
    void OnViewReloaded(QvDb2::CTableRepresentationBase&) override {}
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }

private:
    HWND m_parent;
    SLog& m_log;
};

class CoreServer : public tableview_test::CQuotesTestServer {
public:
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string&, const std::string& text) override { logged.push_back(text); }
    void FindFormulaColumns(const std::string& table, std::vector<QvDb2::IColumn*>& columns) override {
        if (formulasThrow) throw Win32::CException("CFormulaSettings", "broken");
        if (table == "QUOTES") columns.push_back(&doubled);
    }
    bool IsCurrentClientKnown() override { return clientKnown; }
    std::unique_ptr<ITotals> CreateTotals(int kind, const std::string& market, HWND parent) override {
        totals.kind = kind;
        totals.market = market;
        return std::make_unique<FakeTotals>(parent, totals);
    }
    bool GetOnDemandTickers(const std::string&, SOnDemandTickers& state) override {
        if (!onDemand) return false;
        state = *onDemand;
        return true;
    }

    std::vector<std::string> logged;
    tableview_test::CTwicePrice doubled{"Doubled"};
    bool formulasThrow = false;
    bool clientKnown = false;
    FakeTotals::SLog totals;
    std::optional<SOnDemandTickers> onDemand;
};

class FakeHotKeys : public IHotKeysManager {
public:
    explicit FakeHotKeys(HACCEL table) : m_table(table) {}
    void AddHandler(IKeyHookHandler* handler) override {
        added.push_back(handler);
        handler->SetHotKeyTable(m_table);
    }
    void RemoveHandler(IKeyHookHandler* handler) override { removed.push_back(handler); }

    std::vector<IKeyHookHandler*> added, removed;

private:
    HACCEL m_table;
};

// The WM_COMMAND ids that reach a window.
class CommandRecorder : public platform::ui::WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) override {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        return FALSE;
    }
    std::vector<UINT> commands;
};

class TableViewCoreTest : public ::testing::Test {
protected:
    TableViewCoreTest() : table(server.MakeTable("QUOTES")) { server.catalog["QUOTES"] = {2, false, {}}; }

    std::unique_ptr<CTableView> Open(const TableViewOptions& options, IHotKeysManager* hotKeys = nullptr) {
        auto view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->SetHotKeysManager(hotKeys);
        view->Create(host.m_hWnd, RECT{0, 0, 400, 300});
        return view;
    }
    static TableViewOptions Quotes() {
        TableViewOptions options;
        options.table = "QUOTES";
        return options;
    }
    static HWND HeaderOf(const CTableView& view) {
        return reinterpret_cast<HWND>(SendMessage(view.GetList(), LVM_GETHEADER, 0, 0));
    }
    static RECT RectIn(HWND window, HWND parent) {
        RECT r{};
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    Host host{420, 320};
    CoreServer server;
    QvDb2::CTable& table;
};

TEST_F(TableViewCoreTest, TheListTakesTheTallestFontOfTheLookWhoseRowsGrowWithIt) {
    server.Insert(table, 1, "SBER", 1);
    auto rowHeight = [&](const TableViewOptions& options) {
        auto view = Open(options);
        EXPECT_NE(view->GetListFont(), nullptr);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(view->GetList(), WM_GETFONT, 0, 0)),
                  view->GetListFont());
        view->ApplyViewSettings();  // a second font replaces the first
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(view->GetList(), WM_GETFONT, 0, 0)),
                  view->GetListFont());
        testing_support::ClientOf(view->GetList())->grab();  // the row count comes with a paint
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(view->GetList(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        return row.bottom - row.top;
    };
    TableViewOptions plain = Quotes();
    plain.viewSettings.highlights.alert.font.lfHeight = -40;  // takes no part
    TableViewOptions tall = Quotes();
    tall.viewSettings.highlights.fall.font.lfHeight = -40;
    EXPECT_GT(rowHeight(tall), rowHeight(plain) + 10);
}

TEST_F(TableViewCoreTest, HeaderImagesShowTheSortDirectionAndTheFilterOfEachColumn) {
    server.Insert(table, 1, "SBER", 1);
    struct SCase {
        bool ascending;
        bool nameFiltered;
        int nameImage;
    };
    const SCase cases[] = {{true, false, 1}, {false, false, 2}, {true, true, 4}, {false, true, 5}};
    for (const SCase& c : cases) {
        TableViewOptions options = Quotes();
        options.useNumColumn = true;
        options.sort = NAME;
        options.order = c.ascending;
        QvDb2::CTableFilter filter;
        filter.SetFilterValue(table, "I_PRICE", CVarType(1.0));
        if (c.nameFiltered) filter.SetFilterValue(table, "I_NAME", Text("SBER"));
        options.filter = &filter;
        auto view = Open(options);
        const HWND header = HeaderOf(*view);
        ASSERT_NE(CTableView::GetHeaderImages(), nullptr) << "bitmap 253";
        // Six of its own; the order book's price column takes images 9 and 10 of the same bitmap.
        EXPECT_EQ(ImageList_GetImageCount(CTableView::GetHeaderImages()), 11);
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessage(header, HDM_GETIMAGELIST, 0, 0)),
                  CTableView::GetHeaderImages());
        // List column 0 is the number column; then KEY, NAME, PRICE.
        const int images[] = {0, 0, c.nameImage, 3};
        const int justify[] = {HDF_RIGHT, HDF_RIGHT, HDF_LEFT, HDF_RIGHT};
        for (int item = 0; item < 4; ++item) {
            HDITEM got{};
            got.mask = HDI_FORMAT | HDI_IMAGE;
            ASSERT_TRUE(
                SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&got)));
            EXPECT_EQ(got.fmt & HDF_JUSTIFYMASK, justify[item]) << item;
            EXPECT_EQ(got.fmt & HDF_IMAGE ? got.iImage : 0, images[item]) << item << " " << c.ascending;
            EXPECT_EQ(bool(got.fmt & HDF_IMAGE), images[item] != 0) << item;
        }
    }
}

TEST_F(TableViewCoreTest, ADraggedRowCarriesItsTableRowAndBaseColumnAndEveryFailureIsFalse) {
    server.Insert(table, 1, "SBER", 250.5);
    server.Insert(table, 2, "GAZP", 160);
    TableViewOptions options = Quotes();
    options.serverIndex = 1;
    options.sort = KEY;
    options.columns = {PRICE, NAME};
    auto view = Open(options);

    SDragDropData data;
    ASSERT_TRUE(view->GetRowDragData(1, 1, data));
    EXPECT_EQ(data.kind, SDragDropData::kTableRow);
    EXPECT_EQ(data.serverIndex, 1);
    EXPECT_EQ(data.sourceWindow, view->m_hWnd);
    EXPECT_EQ(data.name, "QUOTES");
    ASSERT_EQ(data.values.GetFieldCount(), 3u);
    EXPECT_STREQ(data.values.GetField(NAME).GetString(), "GAZP");
    EXPECT_EQ(data.column, NAME) << "the base column of displayed column 1";
    SDragDropData noColumn;
    EXPECT_TRUE(view->GetRowDragData(0, -1, noColumn));
    EXPECT_EQ(noColumn.column, -1);

    struct SCase {
        int row, column;
        const char* why;
    } failures[] = {{-1, 0, "above the rows"}, {2, 0, "past the rows"}, {0, 2, "no such displayed column"}};
    for (const SCase& c : failures) {
        SDragDropData failed;
        EXPECT_FALSE(view->GetRowDragData(c.row, c.column, failed)) << c.why;
    }
    CTableView unbound(options, server);
    SDragDropData failed;
    EXPECT_FALSE(unbound.GetRowDragData(0, 0, failed)) << "no window, no representation";
    EXPECT_EQ(failed.kind, SDragDropData::kTableRow);
}

TEST_F(TableViewCoreTest, HelpHotKeyGroupsAndRegistrationFollowTheTableKind) {
    const ACCEL keys[] = {{FVIRTKEY, VK_F4, 33001}};
    const HACCEL accelerators = CreateAcceleratorTable(keys, 1);
    struct SCase {
        int type;
        int help;
        bool registers;
        int group;
    };
    const SCase cases[] = {{1, 10007, true, 4},  {2, 10007, true, 4},  {9, 0, true, 7},
                           {10, 10019, true, 3}, {11, 10019, true, 7}, {12, 10019, false, 7},
                           {14, 10019, true, 7}, {15, 10019, true, 7}, {17, 10019, false, 7},
                           {34, 0, true, 7},     {16, 0, false, 7}};
    for (const SCase& c : cases) {
        server.catalog["QUOTES"] = {c.type, false, {}};
        FakeHotKeys hotKeys(accelerators);
        auto view = Open(Quotes(), &hotKeys);
        EXPECT_EQ(view->GetHelpId(), c.help) << c.type;
        EXPECT_EQ(view->GetHotKeyGroup(), c.group) << c.type;
        EXPECT_EQ(hotKeys.added.size(), c.registers ? 1u : 0u) << c.type;
        MSG key{view->GetList(), WM_KEYDOWN, VK_F4, 0, 0, {}};
        EXPECT_EQ(view->PreTranslateMessage(&key), c.registers) << "translates with the table handed";
        EXPECT_TRUE(KillTimer(view->m_hWnd, 1)) << "timer 1 runs while the window lives";
        IKeyHookHandler* handler = view.get();
        view.reset();
        EXPECT_EQ(hotKeys.removed, std::vector<IKeyHookHandler*>{handler}) << c.type;
    }
    DestroyAcceleratorTable(accelerators);
}

TEST_F(TableViewCoreTest, MarginTablesOpenTheirTotalsOnTheirOwnMarketAndTheStripSitsAtTheBottom) {
    server.MakeTable("MAIN_MARGIN");
    server.MakeTable("MAIN_MARGIN_TQ");
    server.clientKnown = true;
    struct SCase {
        const char* table;
        int kind;
        const char* market;
    } cases[] = {{"MAIN_MARGIN", kTotalsMargin, "EQBR"},
                 {"MAIN_MARGIN_TQ", kTotalsMargin, "TQBR"},
                 {"QUOTES", kTotalsOrders, "FOO"}};
    for (const SCase& c : cases) {
        server.totals = {};
        TableViewOptions options;
        options.table = c.table;
        options.market = "FOO";
        options.totals = c.kind;
        auto view = Open(options);
        ASSERT_NE(view->GetTotals(), nullptr) << c.table;
        EXPECT_EQ(server.totals.kind, c.kind);
        EXPECT_EQ(server.totals.market, c.market) << c.table;

        SendMessage(view->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
        const RECT strip = RectIn(view->GetTotals()->GetHwnd(), view->m_hWnd);
        EXPECT_EQ(strip.top, 176);
        EXPECT_EQ(strip.bottom, 200);
        EXPECT_EQ(strip.right - strip.left, 300);
        EXPECT_TRUE(IsWindowVisible(view->GetTotals()->GetHwnd()));
        EXPECT_EQ(RectIn(view->GetList(), view->m_hWnd).bottom, 176) << "the list above it";
        view.reset();
        EXPECT_TRUE(server.totals.destroyed);
        EXPECT_TRUE(server.totals.deleted);
    }

    server.clientKnown = false;
    server.totals = {};
    TableViewOptions margin;
    margin.table = "MAIN_MARGIN";
    margin.totals = kTotalsMargin;
    auto view = Open(margin);
    EXPECT_EQ(view->GetTotals(), nullptr) << "margin totals wait for the current client";
    EXPECT_EQ(server.totals.kind, 0);
}

TEST_F(TableViewCoreTest, FormulaColumnsOfTheStoreJoinTheViewAndTheirFailureOnlyLogs) {
    server.Insert(table, 1, "SBER", 2.5);
    auto view = Open(Quotes());
    testing_support::ClientOf(view->GetList())->grab();
    EXPECT_EQ(SendMessage(HeaderOf(*view), HDM_GETITEMCOUNT, 0, 0), 4) << "the three columns and the formula";
    EXPECT_TRUE(view->GetRepresentation()->IsDynamicColumn(3));
    EXPECT_TRUE(server.logged.empty());

    server.formulasThrow = true;
    auto failed = Open(Quotes());
    EXPECT_EQ(server.logged,
              std::vector<std::string>{"Ошибка применения формул. Не удалось добавить формулу в таблицу."});
    EXPECT_TRUE(failed->IsReady()) << "the view opens without them";
    EXPECT_EQ(SendMessage(HeaderOf(*failed), HDM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(TableViewCoreTest, AQuotesViewWithoutChosenTickersAsksForThem) {
    struct SCase {
        std::optional<SOnDemandTickers> state;
        bool asks;
        const char* why;
    };
    const SCase cases[] = {
        {SOnDemandTickers{2, true, false, false, false}, true, "the board has no block"},
        {SOnDemandTickers{1, true, true, true, false}, true, "a chosen block without tickers"},
        {SOnDemandTickers{1, true, true, true, true}, false, "tickers chosen"},
        {SOnDemandTickers{1, true, true, false, false}, false, "a block not chosen"},
        {SOnDemandTickers{1, false, false, false, false}, false, "no data on demand"},
        {SOnDemandTickers{10, true, false, false, false}, false, "not quotes or all trades"},
        {std::nullopt, false, "a table of no board"},
    };
    for (const SCase& c : cases) {
        server.onDemand = c.state;
        auto view = Open(Quotes());
        CommandRecorder recorder;
        recorder.SubclassWindow(view->m_hWnd);
        testing_support::Pump(30);
        const bool asked =
            std::find(recorder.commands.begin(), recorder.commands.end(), 41101u) != recorder.commands.end();
        EXPECT_EQ(asked, c.asks) << c.why;
        recorder.UnsubclassWindow();
    }
}

TEST_F(TableViewCoreTest, TheLastViewClosedDeletesTheSharedDdeManagerAndTheNextMakesANewOne) {
    ASSERT_EQ(CDdeCSVManager::GetUseCount(), 0);
    auto first = Open(Quotes());
    auto second = Open(Quotes());
    EXPECT_EQ(CDdeCSVManager::GetUseCount(), 2);
    ASSERT_NE(CDdeCSVManager::GetInstance(), nullptr);
    first.reset();
    EXPECT_NE(CDdeCSVManager::GetInstance(), nullptr);
    second.reset();
    EXPECT_EQ(CDdeCSVManager::GetInstance(), nullptr);
    auto third = Open(Quotes());
    EXPECT_NE(CDdeCSVManager::GetInstance(), nullptr);
    EXPECT_EQ(CDdeCSVManager::GetUseCount(), 1);
}

}  // namespace tableview_core_test
