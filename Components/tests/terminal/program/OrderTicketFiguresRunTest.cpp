// The ticket's figures in the running program against the demo market: the "C" menu's commands fill
// the quantity from the demo trader's TQBR money, reserves and holdings, the planned margin and the
// order sum follow price and quantity, the sticky button keeps a quantity for the next ticket, and a
// placed buy leaves the next ticket less money.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/orders/TicketFigures.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

using ticket_test::FillTicket;
using ticket_test::kNewOrderKey;
using ticket_test::OpenTicket;
using ticket_test::TicketText;

void Command(HWND dialog, int id, WORD code = BN_CLICKED) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

TEST(OrderTicketFiguresRun, TheCalculatorMenuFillsTheQuantityFromTheTradersMoneyAndHoldings) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTabEdit_Order2* ticket = ticket_test::OpenTqbrTicket(program);
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        ::SendDlgItemMessage(dialog, IDC_EDITOR_INSTRUMENT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>("WRYI"));
        Command(dialog, IDC_EDITOR_INSTRUMENT, CBN_SELCHANGE);
        ::SetDlgItemText(dialog, IDC_TICKET_PRICE, "3800");
        ::SetDlgItemText(dialog, IDC_TICKET_QUANTITY, "10");

        // 10 lots of 10 at 3800, settled by price.
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_ORDER_SUM), "380000.000000");
        const std::string margin = TicketText(dialog, IDC_TICKET_PLANNED_MARGIN);
        EXPECT_EQ(margin.rfind("План. маржа: ", 0), 0u) << margin;
        // A bigger order leaves less margin.
        ::SetDlgItemText(dialog, IDC_TICKET_QUANTITY, "400");
        EXPECT_NE(TicketText(dialog, IDC_TICKET_PLANNED_MARGIN), margin);
        EXPECT_LT(ticket->GetPlannedMargin(), 100);

        // The maximum: 1500000 of money less the 203136 the demo's active buys reserve, at 38000 a lot.
        Command(dialog, ID_ORDER_MAX_VOLUME, 0);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "34");
        // Own roubles: the money less what the buy orders hold.
        ::SetDlgItemText(dialog, IDC_TICKET_QUANTITY, "");
        Command(dialog, ID_ORDER_QUANTITY_FOR_OWN_MONEY, 0);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "34");
        // A sum of 100000 buys two lots.
        ::SetDlgItemText(dialog, IDC_TICKET_ORDER_SUM, "100000");
        Command(dialog, ID_ORDER_QUANTITY_FOR_SUM, 0);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "2");
        // The most the trader can sell: 470 shares in lots of 10.
        Command(dialog, IDC_TICKET_SELL);
        Command(dialog, ID_ORDER_MAX_VOLUME, 0);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "47");
        if (QWidget* widget = platform::ui::WidgetOf(dialog))
            program_test::Grab(widget->window(), "order-ticket-figures");

        // The sticky quantity comes into the next ticket.
        Command(dialog, IDC_TICKET_STICKY);
        EXPECT_TRUE(ticket->IsStickyQuantity());
        EXPECT_EQ(program.GetController()->GetStickyOrderValue(), 47);
        Command(dialog, IDCANCEL);
        program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s);
        ::SendMessage(program.GetMainWindow(), WM_COMMAND, kNewOrderKey, 0);
        CTabEdit_Order2* next = OpenTicket(program);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(TicketText(next->GetEditorWindow(), IDC_TICKET_QUANTITY), "47");
    });
}

// A field of a row as the program holds it; -1 without the row.
double Figure(program::CProgram& program, const char* name, unsigned key, const char* field) {
    QvDb2::CTable* table = program.GetBinding(0)->GetController().GetServerDataSource()->FindTable(name);
    std::vector<QvDb2::CRow> rows;
    table->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows)
        if (row.GetField(0).GetULong() == key) return row.GetField(*table, field).GetDouble();
    return -1;
}

// The maximum and own-money quantities of a WRYI buy at 3800 in a fresh ticket, for that client when
// one is given.
std::pair<std::string, std::string> BuyFigures(program::CProgram& program, int client = -1) {
    const HWND dialog = FillTicket(program, "WRYI", "3800", "");
    if (!dialog || (client >= 0 && !program.GetController()->SetCurrentClient(client))) return {};
    Command(dialog, ID_ORDER_MAX_VOLUME, 0);
    const std::string maximum = TicketText(dialog, IDC_TICKET_QUANTITY);
    ::SetDlgItemText(dialog, IDC_TICKET_QUANTITY, "");
    Command(dialog, ID_ORDER_QUANTITY_FOR_OWN_MONEY, 0);
    const std::string own = TicketText(dialog, IDC_TICKET_QUANTITY);
    Command(dialog, IDCANCEL);
    program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s);
    return {maximum, own};
}

// A buy the ticket places rests below the market: the simulator reserves its money and the program
// counts it into what the money row holds in orders, so the next ticket's maximum and own-money
// quantities are what is left of the money.
TEST(OrderTicketFiguresRun, APlacedBuyLowersTheMaximumAndOwnMoneyOfTheNextTicket) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_NE(ticket_test::OpenTqbrTicket(program), nullptr);
        Command(OpenTicket(program)->GetEditorWindow(), IDCANCEL);
        ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));
        program.GetController()->GetSettings()->SetWarning("order", false);
        // 1296864 free at 38000 a lot.
        EXPECT_EQ(BuyFigures(program), std::make_pair(std::string("34"), std::string("34")));

        // 10 lots of 10 at 3700, under WRYI's last 3828: 370000 held.
        const HWND dialog = FillTicket(program, "WRYI", "3700", "10");
        ASSERT_NE(dialog, nullptr);
        Command(dialog, IDOK);
        // What the trader's money row holds in orders, and the server's reserve of the board.
        const auto held = [&] {
            return std::make_pair(Figure(program, "PORTFOLIO_TQ", 300, "I_IN_BUY_ORDERS"),
                                  Figure(program, "COMMON_SUM", 1, "I_BUY_REMAINDER"));
        };
        ASSERT_TRUE(program.PumpUntil([&] { return held() == std::make_pair(573136.0, 573136.0); }, 20s))
            << held().first << " " << held().second;
        // 926864 free.
        EXPECT_EQ(BuyFigures(program), std::make_pair(std::string("24"), std::string("24")));

        // For another client, who has no money on the board, the maximum is that client's; own money
        // stays the trader's.
        EXPECT_EQ(BuyFigures(program, 3), std::make_pair(std::string("0"), std::string("24")));
    });
}

// The demo market with its prices still: the figures below are worked out from the loaded last prices.
std::vector<std::string> StillDemoMarket() {
    std::vector<std::string> args = program_test::DemoMarket();
    const auto rate = std::find(args.begin(), args.end(), "--rate");
    if (rate != args.end()) args.erase(rate, rate + 2);
    return args;
}

// The classic maximum over the demo's tables (TQBR, МануВол at 3800, the trader, client 2): without
// margin credit the lots its free money (1500000 less the reserve 203136) and its 470 shares give;
// with it, the buy is (CPR M - SM M - BR M + (M-1) CP + (M-1) BR) / (M - (M-1) L) over the lot value
// 38280 and the sell ((CP - LP L + CPR + SR)(M-1) L + (LP - (SM + SR) L) M) over
// (M - (M-1) L) x 3828 x 10, with M 2, L 0.5, CPR 1500000, CP 16000000, SM 30200, LP 470 x 38280 and
// the reserves BR 203136 and SR 2587200; worked out in Python's decimal. The broker, client 1, has
// limit type 201 and takes the discount calculator instead: no holdings, so what it may put in is its
// free margin money (900000 current less 100000 planned and 5000 of commission) over the discount in
// its squared form (МануВол its own 20/30 percent, ПромВол the plan's lowest step 30, АртеВол the
// clearing house's 50/60), in whole lots at the last price.
TEST(OrderTicketFiguresRun, TheMaximumQuantityTakesTheClientsBranchOverTheServersTables) {
    struct SCase {
        ULONG client;
        const char* code;
        bool buy;
        bool useMargin;
        double expected;
    };
    const SCase cases[] = {
        {2, "WRYI", true, false, 34},
        {2, "WRYI", false, false, 47},
        {2, "WRYI", true, true, 12490976.0 / 38280},
        {2, "WRYI", false, true, 38911500.0 / 57420},
        {1, "WRYI", true, false, 57},
        {1, "WRYI", true, true, 57},
        {1, "WRYI", false, false, 30},
        {1, "CCIT", true, false, 11},
        {1, "NFHH", true, false, 538},
        {1, "NFHH", false, false, 259},
    };
    program_test::CDemoRun run(StillDemoMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CServerController& server = program.GetBinding(0)->GetController();
        const QvModel::CModel& model = program.GetBinding(0)->GetModel();
        ASSERT_EQ(model.GetLimitTypes(1, "TQBR").limitType, 201u);
        ASSERT_EQ(model.GetLimitTypes(2, "TQBR").limitType, 0u);
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.client) + " " + c.code + (c.buy ? " buy" : " sell") +
                         (c.useMargin ? " on margin" : ""));
            QvOrder::SOrderContext context;
            context.market = "TQBR";
            context.instrument = model.GetInstrumentBySecCode("TQBR", c.code);
            ASSERT_FALSE(context.instrument.shortName.empty());
            context.price = 3800;
            context.client = c.client;
            context.buy = c.buy;
            QvOrder::CTicketFigures figures(server, model);
            std::vector<std::string> logged;
            figures.SetLog([&](const std::string& text, const std::string&) { logged.push_back(text); });
            double quantity = -1;
            EXPECT_TRUE(figures.CalcMaxQuantity(context, c.useMargin, false, quantity));
            EXPECT_NEAR(quantity, c.expected, 1e-9);
            EXPECT_TRUE(logged.empty()) << "every table it reads is there: " << logged.front();
            EXPECT_FALSE(figures.HasMessage());
        }
    });
}

}  // namespace
