// The page a view reads before each paint, its cell texts, the main frame's messages, the header's
// filter pop-up and sort, and the texts of a copy.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ViewTestServer.h"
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

class CCellsServer : public tableview_test::CQuotesTestServer {
public:
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string& caption, const std::string& text) override {
        logged.push_back(caption + ": " + text);
    }
    // Dictionary 1: 1 "Покупка", 2 "Продажа"; dictionary 2 knows nothing.
    bool TranslateValue(unsigned dictionary, CVarType& value, bool back) override {
        if (dictionary != 1) {
            value = Text("");
            return true;
        }
        const std::string text = value.GetString();
        if (!back) {
            value = Text(text == "1" ? "Покупка" : text == "2" ? "Продажа" : "");
            return true;
        }
        value = Text(text == "Покупка" ? "1" : text == "Продажа" ? "2" : "");
        return true;
    }
    bool ApplyClientFilter(const std::string& table, QvDb2::CTableFilter& filter) override {
        ++clientFilters;
        if (!follows) return false;
        filter.SetFilterValue(*source.GetTable(table.c_str()), "I_NAME", Text("GAZP"));
        return true;
    }

    // Columns after the key: I_NAME, I_PRICE (number mode `mode`), I_DIRECTION (dictionary 1),
    // I_STRATEGYID (dictionary 2), TRADEBOARD.
    QvDb2::CTable& Make(const char* name, int type, int mode = 0) {
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR},
                                           {"I_PRICE", VT_R8},
                                           {"I_DIRECTION", VT_I4},
                                           {"I_STRATEGYID", VT_I4},
                                           {"TRADEBOARD", VT_BSTR}});
        columns[2].viewtype = mode;
        columns[3].linked = 1;
        columns[4].linked = 2;
        QvDb2::CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()),
                                                  false, true, true, false);
        table->Open();
        catalog[name] = {type, false, {}};
        return *table;
    }
    void Add(QvDb2::CTable& table, long long key, const char* name, double price, long direction = 1,
             const char* board = "TQBR") {
        ASSERT_TRUE(
            source.StoreNewRow(table,
                               MakeRow({CVarType(key), Text(name), CVarType(price), CVarType(direction),
                                        CVarType(static_cast<long>(key)), Text(board)}),
                               false, false));
    }

    std::vector<std::string> logged;
    bool follows = true;
    int clientFilters = 0;
};

enum ECellsColumn { kKeyColumn, kNameColumn, kPriceColumn, kDirectionColumn, kStrategyColumn, kBoardColumn };

class TableViewCellsTest : public ::testing::Test {
protected:
    std::unique_ptr<CTableView> Open(const char* table, int height = 300, TableViewOptions options = {}) {
        options.table = table;
        auto view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 500, height});
        return view;
    }
    static void Paint(const CTableView& view) { ClientOf(view.GetList())->grab(); }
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
    static int Count(const CTableView& view) {
        return static_cast<int>(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0));
    }

    Host host{520, 320};
    CCellsServer server;
};

// The page starts at the top row and holds a page and two rows more, but no rows past the last.
TEST_F(TableViewCellsTest, ThePageHoldsTheRowsFromTheTopNoFurtherThanTheLast) {
    QvDb2::CTable& table = server.Make("QUOTES", 2);
    for (int key = 1; key <= 10; ++key) server.Add(table, key, "A", key);
    auto tall = Open("QUOTES");
    Paint(*tall);
    EXPECT_EQ(tall->GetPage().first, 0);
    EXPECT_EQ(tall->GetPage().rows.size(), 10u) << "ten rows with room for more";

    auto low = Open("QUOTES", 90);
    Paint(*low);
    const int perPage = static_cast<int>(SendMessage(low->GetList(), LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_LT(perPage + 2, 10);
    EXPECT_EQ(low->GetPage().rows.size(), static_cast<size_t>(perPage + 2));
    SendMessage(low->GetList(), LVM_ENSUREVISIBLE, 9, FALSE);
    Paint(*low);
    const int top = static_cast<int>(SendMessage(low->GetList(), LVM_GETTOPINDEX, 0, 0));
    ASSERT_GT(top, 0);
    EXPECT_EQ(low->GetPage().first, top);
    EXPECT_EQ(low->GetPage().rows.size(), static_cast<size_t>(10 - top)) << "the item count minus the top";
    EXPECT_EQ(low->GetPage().keys.back(), 10);
}

// Number modes of the column: 1 percent with two decimals, 2 plain, others grouped by thousands;
// dictionary columns show their texts, or the value when the dictionary has none, except that a
// strategy of S_TRADES without a name shows as "*" and its number.
TEST_F(TableViewCellsTest, CellsFollowTheNumberModeOfTheirColumnAndTheirDictionary) {
    const struct {
        int mode;
        const char* text;
    } modes[] = {{0, "1,234,567.5"}, {1, "123456750.00"}, {2, "1234567.5"}, {7, "1,234,567.5"}};
    for (const auto& m : modes) {
        const std::string name = "T" + std::to_string(m.mode);
        server.Add(server.Make(name.c_str(), 2, m.mode), 1, "A", 1234567.5, 2);
        auto view = Open(name.c_str());
        Paint(*view);
        EXPECT_EQ(Cell(*view, 0, kPriceColumn), m.text) << m.mode;
        EXPECT_EQ(Cell(*view, 0, kDirectionColumn), "Продажа");
        EXPECT_EQ(Cell(*view, 0, kStrategyColumn), "1") << "no text in the dictionary";
    }
    server.Add(server.Make("S_TRADES", 3), 4, "A", 1, 3);
    auto trades = Open("S_TRADES");
    Paint(*trades);
    EXPECT_EQ(Cell(*trades, 0, kStrategyColumn), "*4");
    EXPECT_EQ(Cell(*trades, 0, kDirectionColumn), "3") << "no text for 3";
}

TEST_F(TableViewCellsTest, ALinkedInstrumentIsSelectedAndTheSelectedOneReported) {
    QvDb2::CTable& table = server.Make("SECURITIES", 1);
    server.catalog["SECURITIES*"] = {1, false, {}};
    server.Add(table, 1, "SBER", 1, 1, "TQBR");
    server.Add(table, 2, "GAZP", 2, 1, "TQBR");
    server.Add(table, 3, "GAZP", 3, 1, "SMAL");
    auto view = Open("SECURITIES*");
    Paint(*view);
    CTableView::SLinkRecord link{"SMAL", "GAZP"};
    EXPECT_EQ(view->OnFrameMessage(WM_USER + 403, reinterpret_cast<WPARAM>(&link), 0), -1);
    EXPECT_EQ(SendMessage(view->GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    EXPECT_EQ(view->GetCurrentInstrument().code, "GAZP");

    view->SelectRow(0, false);
    CTableView::SLinkRecord reported;
    EXPECT_EQ(view->OnFrameMessage(WM_USER + 404, reinterpret_cast<WPARAM>(&reported), 0), 1);
    EXPECT_EQ(reported.board, "TQBR");
    EXPECT_EQ(reported.code, "SBER") << "a table family names its rows by I_SECCODE, else I_NAME";

    QvDb2::CTable& deals = server.Make("DEALS", 3);
    server.Add(deals, 1, "SBER", 1);
    auto other = Open("DEALS");
    EXPECT_EQ(other->OnFrameMessage(WM_USER + 403, reinterpret_cast<WPARAM>(&link), 0), -1);
    EXPECT_EQ(other->OnFrameMessage(WM_USER + 404, reinterpret_cast<WPARAM>(&reported), 0), -1);
}

// The client question of the single-window mode: a view that follows the client re-filters itself
// and answers its frame window; the risk parameters answer at once, unfiltered.
TEST_F(TableViewCellsTest, AViewThatFollowsTheClientFiltersItselfAndAnswersItsFrame) {
    QvDb2::CTable& table = server.Make("PORTFOLIO_PSFU", 11);
    server.Add(table, 1, "SBER", 1);
    server.Add(table, 2, "GAZP", 2);
    auto view = Open("PORTFOLIO_PSFU");
    Paint(*view);
    EXPECT_EQ(view->OnFrameMessage(WM_USER + 37, 0, 0), reinterpret_cast<LRESULT>(host.m_hWnd));
    Paint(*view);
    EXPECT_EQ(Count(*view), 1);
    server.follows = false;
    EXPECT_EQ(view->OnFrameMessage(WM_USER + 37, 0, 0), 0);

    TableViewOptions risk;
    risk.title = "Риск-параметры FORTS";
    auto riskView = Open("PORTFOLIO_PSFU", 300, risk);
    server.follows = true;
    const int asked = server.clientFilters;
    EXPECT_EQ(riskView->OnFrameMessage(WM_USER + 37, 0, 0), reinterpret_cast<LRESULT>(host.m_hWnd));
    EXPECT_EQ(server.clientFilters, asked);
    Paint(*riskView);
    EXPECT_EQ(Count(*riskView), 2);
}

// The pop-up of a dictionary column lists texts and the view filters by the values behind them; the
// states of ORDERS are offered even when no order has them.
TEST_F(TableViewCellsTest, TheFilterPopUpListsTextsAndPresetsAndFiltersByStoredValues) {
    QvDb2::CTable& table = server.Make("ORDERS", 3);
    server.Add(table, 1, "SBER", 1, 1);
    server.Add(table, 2, "GAZP", 2, 2);
    server.Add(table, 3, "LKOH", 3, 2);
    auto view = Open("ORDERS");
    Paint(*view);
    std::unordered_set<std::string> offered;
    view->SetFilterPopupRunner(
        [&](const std::unordered_set<std::string>& values, std::set<std::string>& chosen, bool, bool&) {
            offered = values;
            chosen = {"Продажа"};
            return true;
        });
    ASSERT_TRUE(view->ShowColumnFilterPopup(kDirectionColumn));
    EXPECT_EQ(offered, (std::unordered_set<std::string>{"Покупка", "Продажа"}));
    Paint(*view);
    EXPECT_EQ(Count(*view), 2);
    std::set<std::string> stored;
    ASSERT_TRUE(view->GetRepresentation()->GetColumnFilter(kDirectionColumn, stored, nullptr, nullptr));
    EXPECT_EQ(stored, std::set<std::string>{"2"});

    // The order states are of I_ORDER_CONDITION, which this table lacks: its names column has none.
    view->SetFilterPopupRunner(
        [&](const std::unordered_set<std::string>& values, std::set<std::string>&, bool, bool&) {
            offered = values;
            return false;
        });
    ASSERT_TRUE(view->ShowColumnFilterPopup(kNameColumn));
    EXPECT_EQ(offered.size(), 2u) << "the rows the other columns' filters let through";
    Paint(*view);
    EXPECT_EQ(Count(*view), 2) << "cancel changes nothing";
}

// A new filter on the trades of the dealers' table retitles the view's frame: the frame reads the
// caption from wParam.
TEST_F(TableViewCellsTest, FilteringTheDealersTradesRetitlesTheFrame) {
    QvDb2::CTable& table = server.Make("S_TRADES", 3);
    server.Add(table, 1, "SBER", 1, 1);
    server.Add(table, 2, "GAZP", 2, 2);
    auto view = Open("S_TRADES");
    Paint(*view);
    std::string caption;
    host.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_USER + 73) return false;
        caption = wParam ? reinterpret_cast<const char*>(wParam) : "(none)";
        result = 0;
        return true;
    };
    view->SetFilterPopupRunner(
        [](const std::unordered_set<std::string>&, std::set<std::string>& chosen, bool, bool&) {
            chosen = {"Продажа"};
            return true;
        });
    ASSERT_TRUE(view->ShowColumnFilterPopup(kDirectionColumn));
    host.onMessage = nullptr;
    EXPECT_EQ(caption, "Трейды");
}

TEST_F(TableViewCellsTest, TheOrderStatesAreOfferedForTheStateColumnOfOrders) {
    auto columns = MakeColumns(VT_I8, {{"I_ORDER_CONDITION", VT_I4}});
    QvDb2::CTable* table =
        server.source.CreateTable("ORDERS", "", columns.data(), 2, false, true, true, false);
    table->Open();
    server.catalog["ORDERS"] = {3, false, {}};
    ASSERT_TRUE(server.source.StoreNewRow(*table, MakeRow({CVarType(1LL), CVarType(12L)}), false, false));
    auto view = Open("ORDERS");
    std::unordered_set<std::string> offered;
    view->SetFilterPopupRunner(
        [&](const std::unordered_set<std::string>& values, std::set<std::string>&, bool, bool&) {
            offered = values;
            return false;
        });
    ASSERT_TRUE(view->ShowColumnFilterPopup(1));
    EXPECT_EQ(offered.size(), 14u);
    EXPECT_TRUE(offered.count("129"));
}

// A header click sorts; the view's own row order (kind 6) ends with it.
TEST_F(TableViewCellsTest, ClickingAHeaderEndsTheManualRowOrderAndSortsByTheColumn) {
    QvDb2::CTable& table = server.Make("QUOTES", 2);
    server.Add(table, 1, "B", 3);
    server.Add(table, 2, "C", 1);
    server.Add(table, 3, "A", 2);
    TableViewOptions options;
    options.customSort = 6;
    auto view = Open("QUOTES", 300, options);
    ASSERT_NE(view->GetRepresentation()->GetCustomSort(), nullptr);
    view->SetClickedColumn(kNameColumn);
    ASSERT_TRUE(view->SortByColumn(true));
    EXPECT_EQ(view->GetRepresentation()->GetCustomSort(), nullptr);
    EXPECT_EQ(view->GetOptions().customSort, 0);
    Paint(*view);
    EXPECT_EQ(Cell(*view, 0, kNameColumn), "A");
    EXPECT_EQ(Cell(*view, 2, kNameColumn), "C");
    ASSERT_TRUE(view->SortByColumn(false));
    Paint(*view);
    EXPECT_EQ(Cell(*view, 0, kNameColumn), "C");
}

// Whole rows as the table holds them, or the chosen cells, tab between cells and a line feed between
// rows; a tab or line feed inside a value does not start another cell.
TEST_F(TableViewCellsTest, ACopyIsTheSelectedRowsOrCellsWithTheirSeparatorsKeptInPlace) {
    QvDb2::CTable& table = server.Make("QUOTES", 2);
    server.Add(table, 1, "A\tB", 1.5, 1);
    server.Add(table, 2, "C\nD", 2, 2);
    auto view = Open("QUOTES");
    Paint(*view);
    std::string text, links;
    view->GetCustomDrawer()->Select(0, 1, false);
    view->BuildCopyTexts(text, links);
    EXPECT_EQ(text, "1\tA B\t1.5\t1\t1\tTQBR\n2\tC D\t2\t2\t2\tTQBR");
    EXPECT_TRUE(links.empty()) << "no link server runs";

    view->GetCustomDrawer()->ClearSelection();
    view->GetCustomDrawer()->BeginSelection(0, kNameColumn);
    view->GetCustomDrawer()->SetEndCell(1, kPriceColumn);
    view->BuildCopyTexts(text, links);
    EXPECT_EQ(text, "A B\t1.5\nC D\t2");
}

}  // namespace
