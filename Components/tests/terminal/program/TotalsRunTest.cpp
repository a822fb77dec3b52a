// The totals strips under the demo views of the running program, opened with the strip asked for as
// the menu openers ask for it: each shows the sums of the rows it stands for.
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <map>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/tableview/Resource.h"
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
        Grab(platform::ui::WidgetOf(GetParent(view->m_hWnd)), "totals-orders-run");
    });
}

}  // namespace
