// The totals strips: their numbers as the English locale writes them, the factory's choice by kind and
// market, the orders strip's client filters and its one pass per timer tick, the deals strip's
// broker chains, and the portfolio strip's rows by type and REPO flag and its layout.
#include <gtest/gtest.h>

#include <QLocale>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ViewTestServer.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/res/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/representations/TableRepresentation.h"
#include "terminal/tableview/ui/TotalsPanels.h"

namespace totals_test {

using tables_test::MakeColumns;
using tables_test::MakeRow;
using tables_test::Text;
using testing_support::Host;

// Stands in for the server the strips query: the answers come from the maps below, which a test
// fills before it builds or notifies a strip. The maps are read at the moment of the call, so a
// later change shows up at the strip's next query.
class CTotalsServer : public tableview_test::CQuotesTestServer {
public:
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string&, const std::string&) override {}
    // An unregistered pair gives an empty name, not an error. That is how the factory test reaches
    // the deals case with no totals table: PSFU has no entry for type 13.
    std::string GetMarketTableName(const std::string& market, int type) override {
        const auto found = tables.find({market, type});
        return found == tables.end() ? std::string() : found->second;
    }
    // The counter goes up before the lookup, so a call for an unknown table counts as a pass too.
    // Together with the per-client query it lets a test count recalculations whichever of the two
    // the strip uses.
    bool GetOrderTotals(const std::string& table, SOrderTotals& totals) override {
        ++passes;
        if (!tableTotals.count(table)) return false;
        totals = tableTotals[table];
        return true;
    }
    // For a table other than ORDERS the output map is left as the caller passed it.
    void GetClientOrderTotals(const std::string& table,
                              std::map<std::int64_t, SOrderTotals>& totals) override {
        ++passes;
        if (table == "ORDERS") totals = clientTotals;
    }
    // An unknown client gives -1, while 0 is a stored value: the deals fixture gives it to client
    // 1, the top of its chain.
    std::int64_t GetClientBrokerCode(std::int64_t client) override {
        const auto found = brokers.find(client);
        return found == brokers.end() ? -1 : found->second;
    }
    bool HasRepoLimits(std::int64_t client, const std::string&) override { return repo.count(client) != 0; }
    std::string GetTableMarketCode(const std::string&) override { return "TQBR"; }
    QvDb2::CDataSource* GetMainDataSource() override { return &source; }

    std::map<std::pair<std::string, int>, std::string> tables;
    std::map<std::string, SOrderTotals> tableTotals;
    std::map<std::int64_t, SOrderTotals> clientTotals;
    std::map<std::int64_t, std::int64_t> brokers;
    std::set<std::int64_t> repo;
    int passes = 0;
};

// Shares its name with the imported tables_test::Text, which makes a cell value; the arguments
// pick the overload. The buffer starts zeroed, so a missing control reads as an empty string, and
// text beyond 127 characters is cut.
std::string Text(HWND dialog, int id) {
    char text[128] = {};
    GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

// Converts the control's screen rectangle to the dialog's client coordinates. The count of 2 makes
// MapWindowPoints treat the RECT as two points, its top left and bottom right corners.
RECT RectIn(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class TotalsPanelsTest : public ::testing::Test {
protected:
    TotalsPanelsTest() { res::RegisterAll(); }
    // Passes a null from the factory through, so a test that expects a strip dereferences the
    // result at its own risk. The check is EXPECT_TRUE because the ASSERT macros return without a
    // value and can't be used in a function that returns one.
    std::unique_ptr<ITotals> Make(int kind, const std::string& market) {
        std::unique_ptr<ITotals> totals = CreateTotals(kind, market, host.m_hWnd, server);
        if (totals) {
            EXPECT_TRUE(totals->Create());
        }
        return totals;
    }
    // Puts a VT_I8 key in front of the given columns, so the first listed column has index 1. This
    // is why the filters below set the client at index 1 and why rows start with a long long key.
    // The reference is to a table made by the server's data source, so it must not be used after
    // the fixture is gone.
    QvDb2::CTable& Table(const char* name, const std::vector<std::pair<const char*, VARTYPE>>& columns) {
        auto made = MakeColumns(VT_I8, columns);
        QvDb2::CTable* table = server.source.CreateTable(name, "", made.data(), static_cast<int>(made.size()),
                                                         false, true, true, false);
        table->Open();
        return *table;
    }
    // A failed ASSERT_TRUE returns from this helper, not from the test that called it; the test
    // goes on with the row missing.
    void Insert(QvDb2::CTable& table, const std::vector<CVarType>& values) {
        ASSERT_TRUE(server.source.StoreNewRow(table, MakeRow(values), false, false));
    }
    std::unique_ptr<QvDb2::CTableRepresentationBase> View(const char* table,
                                                          const QvDb2::CTableFilter* filter) {
        return std::unique_ptr<QvDb2::CTableRepresentationBase>(
            QvDb2::CreateTableRepresentation(server.source, table, nullptr, filter, 0, true, true));
    }

    // Declared before the server, so it is built first and destroyed last. The strips are locals
    // of the test bodies and are gone before either of them.
    Host host;
    CTotalsServer server;
};

TEST_F(TotalsPanelsTest, NumbersHaveTwoDecimalsAndCommaGroupsAsTheEnglishLocaleWritesThem) {
    // The values cover both signs, zero, an amount just below and one exactly at the first comma,
    // and fractions that need rounding or padding.
    for (const double value : {1234567.891, -0.5, 0.0, 7.0, 999.0, 1000.0, -1234.5, 12.344, 1e9, -98765.4321})
        EXPECT_EQ(FormatTotalsNumber(value), QLocale(QLocale::English).toString(value, 'f', 2).toStdString())
            << value;
    EXPECT_EQ(FormatTotalsNumber(1234567.891), "1,234,567.89");
    EXPECT_EQ(FormatTotalsNumber(-0.5), "-0.50");
    // Rounding happens before grouping: the carry turns three integer digits into four, and the
    // comma must appear.
    EXPECT_EQ(FormatTotalsNumber(999.999), "1,000.00");
}

TEST_F(TotalsPanelsTest, TheFactoryMakesTheStripOfTheKindWithTheMarketsCaptions) {
    server.tables[{"TQBR", 13}] = "TOTALS_TQ";
    server.tables[{"KASE", 13}] = "TOTALS_KASE";
    server.tables[{"TQBR", 10}] = "PORTFOLIO_TQ";
    server.tables[{"KASE", 10}] = "PORTFOLIO_KASE";
    server.tables[{"SPBX", 10}] = "PORTFOLIO_SPBX";

    const auto orders = Make(kTotalsOrders, "TQBR");
    EXPECT_EQ(Text(orders->GetHwnd(), IDC_TOTALS_BUY_CAPTION), "Ит.на пок(руб) :");
    EXPECT_EQ(orders->GetHeight(), 20);
    const auto ordersKzt = Make(kTotalsOrders, "KASE");
    EXPECT_EQ(Text(ordersKzt->GetHwnd(), IDC_TOTALS_SELL_CAPTION), "Ит.на прод(KZT) :");
    const auto dealsKzt = Make(kTotalsDeals, "KASE");
    EXPECT_EQ(Text(dealsKzt->GetHwnd(), IDC_TOTALS_VOLRUB_CAPTION), "Оборот(KZT) :");
    EXPECT_EQ(dealsKzt->GetHeight(), 35);
    EXPECT_EQ(CreateTotals(kTotalsDeals, "PSFU", host.m_hWnd, server), nullptr) << "no totals table";
    // The market has its tables here, so it is the unknown kind alone that gives null.
    EXPECT_EQ(CreateTotals(9, "TQBR", host.m_hWnd, server), nullptr);

    const auto kase = Make(kTotalsPortfolio, "KASE");
    EXPECT_EQ(Text(kase->GetHwnd(), IDC_TOTALS_ENTRY_CAPTION), "Ит.вход(KZT) :");
    EXPECT_EQ(Text(kase->GetHwnd(), IDC_TOTALS_CURRENT_CAPTION), "Ит.тек(KZT) :");
    // The strip is made without Create, so the variant must already be settled by the factory.
    const auto other = CreateTotals(kTotalsPortfolio, "SPBX", host.m_hWnd, server);
    EXPECT_EQ(dynamic_cast<CTotalsPortfolio&>(*other).GetVariant(), 3);
    EXPECT_EQ(dynamic_cast<CTotalsPortfolio&>(*CreateTotals(kTotalsPortfolio, "TQBR", host.m_hWnd, server))
                  .GetVariant(),
              0);
}

class OrdersTotalsTest : public TotalsPanelsTest {
protected:
    OrdersTotalsTest() : orders(Table("ORDERS", {{"I_CLIENT_NAME", VT_I4}})) {
        Insert(orders, {CVarType(1LL), CVarType(7)});
        server.tableTotals["ORDERS"] = {1000.5, 200.25};
        server.clientTotals = {{7, {100, 10}}, {8, {20, 2}}, {9, {3, 0.5}}};
    }
    QvDb2::CTableFilter Clients(std::initializer_list<int> clients, bool isNot) {
        QvDb2::CTableFilter filter;
        for (const int client : clients) filter.SetFilterValueAt(1, CVarType(client));
        filter.Set_IsNotAt(1, isNot);
        return filter;
    }
    QvDb2::CTable& orders;
};

TEST_F(OrdersTotalsTest, TheSumsFollowTheViewsClientFilter) {
    struct SCase {
        const char* what;
        std::vector<int> clients;
        bool isNot;
        const char* buy;
        const char* sell;
    };
    // With 8 excluded, clients 7 and 9 remain: 100 + 3 = 103 bought and 10 + 0.5 = 10.5 sold.
    const SCase cases[] = {
        {"the table's totals", {}, false, "1,000.50", "200.25"},
        {"two clients", {7, 8}, false, "120.00", "12.00"},
        {"a client the model does not know adds nothing", {7, 42}, false, "100.00", "10.00"},
        {"every client but one", {8}, true, "103.00", "10.50"},
    };
    for (const SCase& c : cases) {
        QvDb2::CTableFilter filter;
        for (const int client : c.clients) filter.SetFilterValueAt(1, CVarType(client));
        if (!c.clients.empty()) filter.Set_IsNotAt(1, c.isNot);
        const auto view = View("ORDERS", &filter);
        // Each case needs a new strip, because a strip calculates at once just for its first
        // notification and later ones wait for the timer.
        const auto strip = Make(kTotalsOrders, "TQBR");
        strip->OnViewChanged(*view);
        EXPECT_EQ(Text(strip->GetHwnd(), IDC_TOTALS_BUY), c.buy) << c.what;
        EXPECT_EQ(Text(strip->GetHwnd(), IDC_TOTALS_SELL), c.sell) << c.what;
    }
}

TEST_F(OrdersTotalsTest, NotificationsAfterTheFirstWaitForTheTimersTickAndCostOnePass) {
    const QvDb2::CTableFilter none;
    const QvDb2::CTableFilter some = Clients({7}, false);
    const auto all = View("ORDERS", &none);
    const auto one = View("ORDERS", &some);
    const auto strip = Make(kTotalsOrders, "TQBR");
    const HWND window = strip->GetHwnd();
    strip->OnViewChanged(*all);
    EXPECT_EQ(server.passes, 1) << "the first one is calculated at once";
    EXPECT_EQ(Text(window, IDC_TOTALS_BUY), "1,000.50");
    strip->OnViewChanged(*one);
    strip->OnViewReloaded(*all);
    strip->OnViewChanged(*one);
    EXPECT_EQ(server.passes, 1);
    EXPECT_EQ(Text(window, IDC_TOTALS_BUY), "1,000.50");
    // SendMessage calls the window procedure directly and returns when it is done, so the tick
    // needs no message loop or real waiting, and the checks below see its result.
    SendMessage(window, WM_TIMER, CTotalsOrders::kTimer, 0);
    EXPECT_EQ(server.passes, 2);
    EXPECT_EQ(Text(window, IDC_TOTALS_BUY), "100.00") << "the newest representation";
    SendMessage(window, WM_TIMER, CTotalsOrders::kTimer, 0);
    EXPECT_EQ(server.passes, 2) << "nothing pending";
}

class DealsTotalsTest : public TotalsPanelsTest {
protected:
    DealsTotalsTest()
        : totals(Table("TOTALS_TQ", {{"I_CLIENT_NAME", VT_I4},
                                     {"TRADEBOARD", VT_BSTR},
                                     {"I_BOUGHT", VT_R8},
                                     {"I_SOLD", VT_R8},
                                     {"I_BROKER_COMMISSION", VT_R8},
                                     {"I_EXCHANGE_COMMISSION", VT_R8},
                                     {"I_COMMISSION", VT_R8}})),
          deals(Table("DEALS", {{"I_CLIENT_NAME", VT_I4}})) {
        server.tables[{"TQBR", 13}] = "TOTALS_TQ";
        // Keys run from 1 in list order, so client 2's TQBR row has key 3, which the deletion test
        // relies on. The bought amounts use a different decimal place for each client, so a sum
        // reveals which rows went in: 230 can only be clients 2 and 3.
        long long key = 1;
        for (const auto& [client, board, bought] :
             std::vector<std::tuple<int, const char*, double>>{{0, "TQBR", 100000},
                                                               {1, "TQBR", 1000},
                                                               {2, "TQBR", 200},
                                                               {3, "TQBR", 30},
                                                               {4, "TQBR", 4},
                                                               {2, "PSFU", 50000}})
            Insert(totals, {CVarType(key++), CVarType(client), Text(board), CVarType(bought),
                            CVarType(bought / 2), CVarType(1.0), CVarType(0.5), CVarType(1.5)});
        // One deal per client, keys 11 to 14. An excluding filter needs these rows, since its
        // clients are found from the rows the view still shows.
        for (int client = 1; client <= 4; ++client)
            Insert(deals, {CVarType(10LL + client), CVarType(client)});
        // 2 and 3 are clients of 1; 4 of 3.
        server.brokers = {{1, 0}, {2, 1}, {3, 1}, {4, 3}};
    }
    // Runs the whole path, from filter to view to a new strip to the text shown. The filter is
    // declared first and so outlives the view built from it.
    std::string Bought(std::initializer_list<int> clients, bool isNot = false) {
        QvDb2::CTableFilter filter;
        for (const int client : clients) filter.SetFilterValueAt(1, CVarType(client));
        if (clients.size()) filter.Set_IsNotAt(1, isNot);
        const auto view = View("DEALS", &filter);
        const auto strip = Make(kTotalsDeals, "TQBR");
        strip->OnViewChanged(*view);
        return Text(strip->GetHwnd(), IDC_TOTALS_BOUGHT);
    }
    QvDb2::CTable& totals;
    QvDb2::CTable& deals;
};

TEST_F(DealsTotalsTest, ClientsUnderAnotherListedClientAreLeftOutAndOnlyTheBoardsRowsCount) {
    EXPECT_EQ(Bought({}), "1,000.00") << "everyone reaches 1; client 0 is not a client";
    // Client 1 stands above both but isn't listed, so both count: 200 + 30. Client 2's 50000 on
    // PSFU stays out.
    EXPECT_EQ(Bought({2, 3}), "230.00");
    EXPECT_EQ(Bought({1, 2}), "1,000.00");
    // Client 4 is left out because its broker 3 is listed; its own 4.00 is not added.
    EXPECT_EQ(Bought({3, 4}), "30.00");
    EXPECT_EQ(Bought({2, 4}), "204.00") << "4 reaches 3 and 1, neither listed";
    EXPECT_EQ(Bought({1}, true), "230.00") << "the clients of the rows shown: 2, 3 and 4 under 3";
}

TEST_F(DealsTotalsTest, ABrokerChainThatComesBackEndsTheWalk) {
    server.brokers = {{2, 3}, {3, 2}, {4, 5}, {5, 4}};
    // The walk from 2 goes to 3 and back to 2. Coming back to the starting client doesn't count as
    // being under a listed one, so 2 and 4 both stay in: 200 + 4.
    EXPECT_EQ(Bought({2, 4}), "204.00");
    // Both are left out, so no client remains and the strip shows N/A, not a zero sum.
    EXPECT_EQ(Bought({2, 3}), "N/A") << "each reaches the other";
}

TEST_F(DealsTotalsTest, AMissingColumnHidesItsPairAndADeletedRowTakesItsShareAway) {
    QvDb2::CTableFilter filter;
    filter.SetFilterValueAt(1, CVarType(2));
    const auto view = View("DEALS", &filter);
    const auto strip = Make(kTotalsDeals, "TQBR");
    const HWND window = strip->GetHwnd();
    // IsWindowVisible also requires the parents to be visible. Without this call the two checks
    // for hidden controls would pass for the wrong reason; the check on the bought value guards
    // against that.
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(Text(window, IDC_TOTALS_BOUGHT), "N/A") << "no view yet";
    strip->OnViewChanged(*view);
    EXPECT_EQ(Text(window, IDC_TOTALS_SOLD), "100.00");
    EXPECT_EQ(Text(window, IDC_TOTALS_FEE), "1.50");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_TOTALS_VOLRUB_CAPTION)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_TOTALS_VOLRUB)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, IDC_TOTALS_BOUGHT)));

    // Key 3 is client 2's TQBR row. The strip gets no view notification and no tick after this, so
    // it must follow changes in the totals table itself. The client is still selected but has no
    // row left, hence 0.00 and not N/A.
    ASSERT_TRUE(server.source.StoreDeletedRow(totals, totals.GetRow(CVarType(3LL)), false, false));
    EXPECT_EQ(Text(window, IDC_TOTALS_BOUGHT), "0.00");
}

class PortfolioTotalsTest : public TotalsPanelsTest {
protected:
    PortfolioTotalsTest()
        : portfolio(Table("PORTFOLIO_TQ", {{"I_CLIENT_NAME", VT_I4},
                                           {"I_INSTRUMENT_TYPE", VT_I4},
                                           {"I_TOTAL_RUB", VT_R8},
                                           {"I_TOTAL_WITH_REPO_RUB", VT_R8},
                                           {"I_OPEN_PORTFOLIO_RUB", VT_R8},
                                           {"I_NETTO", VT_R8}})) {
        server.tables[{"TQBR", 10}] = "PORTFOLIO_TQ";
    }
    QvDb2::CTable& portfolio;
};

// Types 1 and 2 count and type 3 does not; its 99999 values would spoil each sum if it slipped in.
// Clients without the REPO flag have tiny values in the REPO column, so reading the wrong column
// shows up as well.
TEST_F(PortfolioTotalsTest, TqRowsOfMoneyAndSharesCountWithTheirClientsRepoValues) {
    Insert(portfolio, {CVarType(1LL), CVarType(2), CVarType(1), CVarType(1000.0), CVarType(1.0),
                       CVarType(900.0), CVarType(-10.0)});
    Insert(portfolio, {CVarType(2LL), CVarType(2), CVarType(2), CVarType(500.0), CVarType(2.0),
                       CVarType(450.0), CVarType(0.0)});
    Insert(portfolio, {CVarType(3LL), CVarType(5), CVarType(2), CVarType(70.0), CVarType(7000.0),
                       CVarType(60.0), CVarType(0.0)});
    Insert(portfolio, {CVarType(4LL), CVarType(2), CVarType(3), CVarType(99999.0), CVarType(99999.0),
                       CVarType(99999.0), CVarType(99999.0)});
    server.repo = {5};
    const auto view = View("PORTFOLIO_TQ", nullptr);
    const auto strip = Make(kTotalsPortfolio, "TQBR");
    const HWND window = strip->GetHwnd();
    EXPECT_EQ(Text(window, IDC_TOTALS_CURRENT_CAPTION), "Итого(руб):");
    // A reload as the first notification also calculates at once; no tick is sent here.
    strip->OnViewReloaded(*view);
    EXPECT_EQ(Text(window, IDC_TOTALS_CURRENT), "8,500.00") << "1000 + 500 + client 5's REPO value";
    // The open values plus the netto: 900 + 450 + 60 = 1410, less 10. The yield below is the
    // current total minus this, 8500 - 1400 = 7100.
    EXPECT_EQ(Text(window, IDC_TOTALS_ENTRY), "1,400.00");
    EXPECT_EQ(Text(window, IDC_TOTALS_YIELD), "7,100.00");

    // Each value is at least 7 pixels a character of the longest caption wide, and each column starts
    // 20 pixels after the value before it.
    const RECT entry = RectIn(window, IDC_TOTALS_ENTRY);
    const RECT current = RectIn(window, IDC_TOTALS_CURRENT);
    const RECT yield = RectIn(window, IDC_TOTALS_YIELD);
    // size() counts bytes, not letters, so the bound depends on the encoding of the literal: 14
    // characters give 98 pixels when each takes one byte.
    EXPECT_GE(entry.right - entry.left, 7 * static_cast<int>(std::string("Ит.вход(руб) :").size()));
    EXPECT_EQ(current.left, entry.right + 20);
    EXPECT_EQ(yield.left, current.right + 20);
    EXPECT_EQ(RectIn(window, IDC_TOTALS_YIELD_CAPTION).left, yield.left);
}

// This strip is given its figures directly, in the order result, margin, position, limit. It needs
// no view, and no table is registered for its market.
TEST_F(TotalsPanelsTest, TheFevStripShowsTheFourFiguresTheViewPushes) {
    const auto strip = Make(kTotalsPortfolioFev, "FEV");
    const double values[4] = {-1234.5, 0.125, 1e6, 42};
    dynamic_cast<CTotalsPortfolioFev&>(*strip).SetValues(values);
    const HWND window = strip->GetHwnd();
    EXPECT_EQ(Text(window, IDC_TOTALS_FEV_RESULT), "-1,234.50");
    // 0.125 is exact in binary, so this is a true tie; rounding half to even would give 0.12.
    EXPECT_EQ(Text(window, IDC_TOTALS_FEV_MARGIN), "0.13") << "the printed digits round half up";
    EXPECT_EQ(Text(window, IDC_TOTALS_FEV_POSITION), "1,000,000.00");
    EXPECT_EQ(Text(window, IDC_TOTALS_FEV_LIMIT), "42.00");
}

}  // namespace totals_test
