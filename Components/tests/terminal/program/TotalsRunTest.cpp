// The totals strips under the demo views of the running program, opened with the strip asked for as
// the menu openers ask for it: each shows the sums of the rows it stands for.
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/Totals.h"

namespace {

using namespace program_test;

std::string ItemText(HWND dialog, int id) {
    char text[128] = {};
    GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

// The decimal sums of the lists, each added exactly by Python and written as the English locale
// writes a number with two decimals.
std::vector<std::string> DecimalSums(const std::vector<std::vector<std::string>>& lists) {
    std::string program = "from decimal import Decimal as D\n";
    for (const auto& list : lists) {
        program += "print(sum([D('0')";
        for (const std::string& value : list) program += ", D('" + value + "')";
        program += "]))\n";
    }
    const auto result = testing_support::Shell("python3 -c \"" + program + "\"");
    std::vector<std::string> sums;
    std::string line;
    for (const char c : result.output) {
        if (c != '\n') {
            line += c;
            continue;
        }
        sums.push_back(QLocale(QLocale::English)
                           .toString(QString::fromStdString(line).toDouble(), 'f', 2)
                           .toStdString());
        line.clear();
    }
    return sums;
}

std::unique_ptr<TableViewOptions> TotalsView(const std::string& table, int totals) {
    auto options = std::make_unique<TableViewOptions>();
    options->table = table;
    options->market = "TQBR";
    options->totals = totals;
    return options;
}

CTableView* ViewOf(program::CProgram& program, HWND list) {
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows()) {
        const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child);
        auto* view = frame ? dynamic_cast<CTableView*>(frame->GetView()) : nullptr;
        if (view && view->GetList() == list) return view;
    }
    return nullptr;
}

// The buy and sell sums of the active orders among the view's rows, as the strip should show them.
std::vector<std::string> ShownOrderSums(CTableView& view) {
    QvDb2::CTableRepresentationBase& rows = *view.GetRepresentation();
    std::vector<std::vector<std::string>> lists(2);
    for (unsigned i = 0; i < rows.GetCachedRowCount(); ++i) {
        QvDb2::CRow row;
        QvDb2::CTable& table = rows.GetTableAndRow(i, &row, nullptr);
        const ULONG condition = row.GetField(table, "I_ORDER_CONDITION").GetULong();
        const ULONG direction = row.GetField(table, "I_DIRECTION").GetULong();
        const bool active =
            condition == 12 || condition == 13 || condition == 15 || condition == 26 || condition == 30;
        if (active && (direction == 3 || direction == 4))
            lists[direction == 3 ? 0 : 1].push_back(
                row.GetField(table, "I_REMAINDER_RUB_VOLUME").GetString());
    }
    return DecimalSums(lists);
}

TEST(TotalsRun, TheOrdersViewShowsTheBuyAndSellSumsOfTheActiveOrdersItShows) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const HWND list = OpenTableView(program, TotalsView("ORDERS_TQ", kTotalsOrders), 12);
        CTableView* view = ViewOf(program, list);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetTotals(), nullptr);
        const HWND strip = view->GetTotals()->GetHwnd();
        ASSERT_TRUE(IsWindow(strip));
        EXPECT_EQ(ItemText(strip, IDC_TOTALS_BUY_CAPTION), "Ит.на пок(руб) :");
        EXPECT_EQ(ItemText(strip, IDC_TOTALS_SELL_CAPTION), "Ит.на прод(руб) :");
        // Orders may fill while the quotes move: the strip follows within a tick of its timer.
        std::vector<std::string> expected;
        const bool matched = program.PumpUntil(
            [&] {
                expected = ShownOrderSums(*view);
                return expected.size() == 2 && ItemText(strip, IDC_TOTALS_BUY) == expected[0] &&
                       ItemText(strip, IDC_TOTALS_SELL) == expected[1];
            },
            20s);
        EXPECT_TRUE(matched) << ItemText(strip, IDC_TOTALS_BUY) << " / " << ItemText(strip, IDC_TOTALS_SELL);
        program_test::Grab(platform::ui::WidgetOf(GetParent(view->m_hWnd)), "totals-orders-run");
    });
}

// The rows of a table of the demo server, as the program holds them.
std::vector<QvDb2::CRow> RowsOf(program::CProgram& program, const std::string& name, QvDb2::CTable** table) {
    QvDb2::CDataSource* source = program.GetBinding(0)->GetController().GetDataSource();
    *table = source ? source->FindTable(name.c_str()) : nullptr;
    std::vector<QvDb2::CRow> rows;
    if (*table) (*table)->GetAllRows(rows);
    return rows;
}

// The deals totals of the board for the clients: each summed column of their rows of the board.
std::vector<std::string> DealsSums(program::CProgram& program, const std::set<ULONG>& clients) {
    QvDb2::CTable* table = nullptr;
    const std::vector<QvDb2::CRow> rows = RowsOf(program, "TOTALS_TQ", &table);
    const char* columns[] = {
        "I_BOUGHT", "I_SOLD", "I_VOLRUB", "I_BROKER_COMMISSION", "I_EXCHANGE_COMMISSION", "I_COMMISSION"};
    std::vector<std::vector<std::string>> lists(6);
    for (const QvDb2::CRow& row : rows) {
        if (std::string(row.GetField(*table, "TRADEBOARD").GetString()) != "TQBR" ||
            !clients.count(row.GetField(*table, "I_CLIENT_NAME").GetULong()))
            continue;
        for (int c = 0; c < 6; ++c) lists[c].push_back(row.GetField(*table, columns[c]).GetString());
    }
    return DecimalSums(lists);
}

std::vector<std::string> DealsShown(HWND strip) {
    std::vector<std::string> shown;
    for (const int id : {IDC_TOTALS_BOUGHT, IDC_TOTALS_SOLD, IDC_TOTALS_VOLRUB, IDC_TOTALS_BROKER_FEE,
                         IDC_TOTALS_EXCHANGE_FEE, IDC_TOTALS_FEE})
        shown.push_back(ItemText(strip, id));
    return shown;
}

// The filter goes with the record, whose receiver frees both.
std::unique_ptr<TableViewOptions> ClientsView(const std::string& table, int totals,
                                              std::initializer_list<ULONG> clients, bool isNot) {
    auto options = TotalsView(table, totals);
    const int column = 6;  // I_CLIENT_NAME of the demo's orders and deals
    auto filter = std::make_unique<QvDb2::CTableFilter>();
    for (const ULONG client : clients) filter->SetFilterValueAt(column, CVarType(client));
    filter->Set_IsNotAt(column, isNot);
    options->filter = filter.release();
    return options;
}

HWND StripOf(program::CProgram& program, HWND list) {
    CTableView* view = ViewOf(program, list);
    return view && view->GetTotals() ? view->GetTotals()->GetHwnd() : nullptr;
}

// A view of the deals totals table: with no client in its filter the strip sums the broker's row, the
// one client of the board that no other listed client is under; filtered on clients, their rows,
// without a client whose broker is among them.
TEST(TotalsRun, TheDealsAndFilteredOrdersViewsSumTheClientsTheyShow) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const HWND all = StripOf(program, OpenTableView(program, TotalsView("DEALS_TQ", kTotalsDeals), 2));
        ASSERT_TRUE(IsWindow(all));
        EXPECT_EQ(ItemText(all, IDC_TOTALS_VOLRUB_CAPTION), "Оборот(руб) :");
        EXPECT_EQ(DealsShown(all), DealsSums(program, {1}));

        const HWND two =
            StripOf(program, OpenTableView(program, ClientsView("DEALS_TQ", kTotalsDeals, {2, 3}, false), 2));
        EXPECT_EQ(DealsShown(two), DealsSums(program, {2, 3}));
        const HWND one =
            StripOf(program, OpenTableView(program, ClientsView("DEALS_TQ", kTotalsDeals, {1, 2}, false), 0));
        EXPECT_EQ(DealsShown(one), DealsSums(program, {1}));

        // Orders of a client without any, and of every client but that one.
        const HWND empty =
            StripOf(program, OpenTableView(program, ClientsView("ORDERS_TQ", kTotalsOrders, {3}, false), 0));
        EXPECT_EQ(ItemText(empty, IDC_TOTALS_BUY), "0.00");
        EXPECT_EQ(ItemText(empty, IDC_TOTALS_SELL), "0.00");
        const HWND list = OpenTableView(program, ClientsView("ORDERS_TQ", kTotalsOrders, {3}, true), 12);
        CTableView* view = ViewOf(program, list);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<std::string> sums = ShownOrderSums(*view);
                return ItemText(StripOf(program, list), IDC_TOTALS_BUY) == sums[0] &&
                       ItemText(StripOf(program, list), IDC_TOTALS_SELL) == sums[1];
            },
            20s));
    });
}

// The TQ portfolio view sums the money and share rows it shows: the positions now, at the opening with
// the net value, and their difference; the margin view shows the board's margin totals.
TEST(TotalsRun, ThePortfolioAndMarginViewsShowTheirTotals) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const HWND list = OpenTableView(program, TotalsView("PORTFOLIO_TQ", kTotalsPortfolio), 6);
        CTableView* view = ViewOf(program, list);
        ASSERT_NE(view, nullptr);
        const HWND strip = StripOf(program, list);
        ASSERT_TRUE(IsWindow(strip));
        EXPECT_EQ(ItemText(strip, IDC_TOTALS_CURRENT_CAPTION), "Итого(руб):");
        EXPECT_EQ(ItemText(strip, IDC_TOTALS_ENTRY_CAPTION), "Ит.вход(руб) :");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(strip, IDC_TOTALS_FOURTH)));

        QvDb2::CTableRepresentationBase& rows = *view->GetRepresentation();
        std::vector<std::vector<std::string>> lists(3);
        // Rows the terminal adds for the instruments of orders have no values in roubles yet.
        const auto number = [](const CVarType& value) {
            const std::string text = value.GetString();
            return text.empty() ? std::string("0") : text;
        };
        for (unsigned i = 0; i < rows.GetCachedRowCount(); ++i) {
            QvDb2::CRow row;
            QvDb2::CTable& table = rows.GetTableAndRow(i, &row, nullptr);
            const LONG type = row.GetField(table, "I_INSTRUMENT_TYPE").GetLong();
            if (type != 1 && type != 2) continue;
            lists[0].push_back(number(row.GetField(table, "I_TOTAL_RUB")));
            lists[1].push_back(number(row.GetField(table, "I_OPEN_PORTFOLIO_RUB")));
            lists[1].push_back(number(row.GetField(table, "I_NETTO")));
            lists[2].push_back(number(row.GetField(table, "I_TOTAL_RUB")));
            lists[2].push_back(std::string("-") + number(row.GetField(table, "I_OPEN_PORTFOLIO_RUB")));
            lists[2].push_back(std::string("-") + number(row.GetField(table, "I_NETTO")));
        }
        for (std::string& value : lists[2])
            if (value.rfind("--", 0) == 0) value = value.substr(2);
        const std::vector<std::string> sums = DecimalSums(lists);
        EXPECT_EQ(ItemText(strip, IDC_TOTALS_CURRENT), sums[0]);
        EXPECT_EQ(ItemText(strip, IDC_TOTALS_ENTRY), sums[1]);
        EXPECT_EQ(ItemText(strip, IDC_TOTALS_YIELD), sums[2]);
        program_test::Grab(platform::ui::WidgetOf(GetParent(view->m_hWnd)), "totals-portfolio-run");

        const HWND margin =
            StripOf(program, OpenTableView(program, TotalsView("MAIN_MARGIN_TQ", kTotalsMargin), 3));
        ASSERT_TRUE(IsWindow(margin));
        QvDb2::CTable* table = nullptr;
        const std::vector<QvDb2::CRow> totals = RowsOf(program, "TOTAL_MARGIN_TQ", &table);
        ASSERT_EQ(totals.size(), 1u);
        const std::pair<int, const char*> shown[] = {{1261, "I_SHARES_POS_RUB"}, {1263, "I_MONEY_POS"},
                                                     {1265, "I_MONEY_DEBT"},     {1267, "I_SHARES_DEBT_RUB"},
                                                     {1269, "I_TOTAL_DEBT_RUB"}, {1271, "I_R1"},
                                                     {1273, "I_AVG_MARGIN"}};
        for (const auto& [id, acronym] : shown)
            EXPECT_EQ(ItemText(margin, id),
                      DecimalSums({{totals[0].GetField(*table, acronym).GetString()}})[0])
                << acronym;
    });
}

}  // namespace
