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

#include "common/TempDir.h"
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
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace std::chrono_literals;

using ticket_test::FillTicket;
using ticket_test::OpenTicket;
using ticket_test::TicketText;

using program_test::ClickButton;
using program_test::Retype;

// The item of the "C" button's menu chosen; one the menu should not offer looked for and not found.
void Calculate(HWND dialog, const std::string& item, bool offered = true) {
    ui_input::CMenuChoice choice({item});
    ClickButton(dialog, IDC_TICKET_CALCULATOR);
    testing_support::WaitUntil([&] { return choice.Done(); }, 2000);
    EXPECT_TRUE(choice.Opened()) << "no menu opened";
    EXPECT_EQ(choice.Chosen(), offered) << item << ": " << choice.Failure();
}
constexpr const char* kMaximum = "Максимальный объём заявки";
constexpr const char* kOwnMoney = "Количество на свои рубли";
constexpr const char* kForSum = "Количество на сумму";

TEST(OrderTicketFiguresRun, TheCalculatorMenuFillsTheQuantityFromTheTradersMoneyAndHoldings) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTabEdit_Order2* ticket = ticket_test::OpenTqbrTicket(program);
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        ASSERT_TRUE(program_test::ChooseInComboByPrefix(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT), "WRYI"));
        Retype(dialog, IDC_TICKET_PRICE, "3800");
        Retype(dialog, IDC_TICKET_QUANTITY, "10");

        // 10 lots of 10 at 3800, settled by price.
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_ORDER_SUM), "380000");
        const std::string margin = TicketText(dialog, IDC_TICKET_PLANNED_MARGIN);
        EXPECT_EQ(margin.rfind("План. маржа: ", 0), 0u) << margin;
        // A bigger order leaves less margin.
        Retype(dialog, IDC_TICKET_QUANTITY, "400");
        EXPECT_NE(TicketText(dialog, IDC_TICKET_PLANNED_MARGIN), margin);
        EXPECT_LT(ticket->GetPlannedMargin(), 100);

        // The maximum: 1500000 of money less the 203136 the demo's active buys reserve, at 38000 a lot.
        Calculate(dialog, kMaximum);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "34");
        // Own roubles: the money less what the buy orders hold.
        Retype(dialog, IDC_TICKET_QUANTITY, "");
        Calculate(dialog, kOwnMoney);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "34");
        // A sum of 100000 buys two lots.
        Retype(dialog, IDC_TICKET_ORDER_SUM, "100000");
        Calculate(dialog, kForSum);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "2");
        // The most the trader can sell: 470 shares in lots of 10.
        ClickButton(dialog, IDC_TICKET_SELL);
        Calculate(dialog, kMaximum);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "47");
        if (QWidget* widget = platform::ui::WidgetOf(dialog))
            program_test::Grab(widget->window(), "order-ticket-figures");

        // The sticky quantity comes into the next ticket.
        ClickButton(dialog, IDC_TICKET_STICKY);
        EXPECT_TRUE(ticket->IsStickyQuantity());
        EXPECT_EQ(program.GetController()->GetStickyOrderValue(), 47);
        ClickButton(dialog, IDCANCEL);
        program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s);
        CTabEdit_Order2* next = ticket_test::PressNewOrderKey(program);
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
// one is given; the own-money quantity empty where the menu does not offer it.
std::pair<std::string, std::string> BuyFigures(program::CProgram& program, int client = -1,
                                               bool ownOffered = true) {
    const HWND dialog = FillTicket(program, "WRYI", "3800", "");
    if (!dialog || (client >= 0 && !program.GetController()->SetCurrentClient(client))) return {};
    Calculate(dialog, kMaximum);
    const std::string maximum = TicketText(dialog, IDC_TICKET_QUANTITY);
    Retype(dialog, IDC_TICKET_QUANTITY, "");
    Calculate(dialog, kOwnMoney, ownOffered);
    const std::string own = TicketText(dialog, IDC_TICKET_QUANTITY);
    ClickButton(dialog, IDCANCEL);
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
        ClickButton(OpenTicket(program)->GetEditorWindow(), IDCANCEL);
        ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));
        program.GetController()->GetSettings()->SetWarning("order", false);
        // 1296864 free at 38000 a lot.
        EXPECT_EQ(BuyFigures(program), std::make_pair(std::string("34"), std::string("34")));

        // 10 lots of 10 at 3700, under WRYI's last 3828: 370000 held.
        const HWND dialog = FillTicket(program, "WRYI", "3700", "10");
        ASSERT_NE(dialog, nullptr);
        ClickButton(dialog, IDOK);
        // What the trader's money row holds in orders, and the server's reserve of the board.
        const auto held = [&] {
            return std::make_pair(Figure(program, "PORTFOLIO_TQ", 300, "I_IN_BUY_ORDERS"),
                                  Figure(program, "COMMON_SUM", 1, "I_BUY_REMAINDER"));
        };
        ASSERT_TRUE(program.PumpUntil([&] { return held() == std::make_pair(573136.0, 573136.0); }, 20s))
            << held().first << " " << held().second;
        // 926864 free.
        EXPECT_EQ(BuyFigures(program), std::make_pair(std::string("24"), std::string("24")));

        // For another client, who has no money on the board, the maximum is that client's; that client's
        // limits are of type 201, whose menu has no own-money item.
        EXPECT_EQ(BuyFigures(program, 3, false), std::make_pair(std::string("0"), std::string("")));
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

// On the T+ bond board a bond priced in percent (settlement type 112) costs that share of its face
// value plus its accrued income: 10 of PCOB at 99.5 with 12.3 accrued are (1000 / 100 x 99.5 + 12.3)
// x 10 = 10073, and 10000 buys 9.93 of them, shown as 9; 10000 buys 10000 / (1000 / 100 x 98 + 15) =
// 10.05 of RVOB, shown as 10. The board's valuation type (7) values a lot the same way, so the most
// the trader's free money (1500000 less the 203136 its buys reserve) buys of RVOB is 1303.
TEST(OrderTicketFiguresRun, TheBondBoardsFiguresCountTheFaceValueAndTheAccruedIncome) {
    program_test::CDemoRun run(StillDemoMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQOB"));
        struct SCase {
            const char* code;
            const char* price;
            const char* quantity;
            const char* sum;
            const char* forTenThousand;
            const char* maximum;
        };
        for (const SCase& c : {SCase{"PCOB", "99.5", "10", "10073.00", "9", "1287"},
                               SCase{"RVOB", "98", "10", "9950.00", "10", "1303"},
                               SCase{"KMOB", "101.24", "1", "1020.80", "9", "1270"}}) {
            SCOPED_TRACE(c.code);
            const HWND dialog = FillTicket(program, c.code, c.price, c.quantity);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(TicketText(dialog, IDC_EDITOR_INSTRUMENT), c.code);
            EXPECT_EQ(TicketText(dialog, IDC_TICKET_ORDER_SUM), c.sum);
            Retype(dialog, IDC_TICKET_ORDER_SUM, "10000");
            Calculate(dialog, kForSum);
            EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), c.forTenThousand);
            Calculate(dialog, kMaximum);
            EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), c.maximum);
            EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
            if (std::string(c.code) == "PCOB")
                if (QWidget* widget = platform::ui::WidgetOf(dialog))
                    program_test::Grab(widget->window(), "order-ticket-bond");
            ClickButton(dialog, IDCANCEL);
            program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s);
        }
    });
}

// The ticket's portfolio command opens the FEV market's portfolio view of the logged-in trader
// (client 2), with the portfolio's drawer, menu and totals; the other client's row stays out.
TEST(OrderTicketFiguresRun, ThePortfolioCommandShowsTheTradersFevPortfolio) {
    testing_support::TempDir folder;
    testing_support::WriteAll(folder.file("fev.xml"), R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1">
 <markets><FEV name="FEV" markets_group="SHARES" rank="70"/></markets>
 <tables>
  <PORTFOLIO_FEV type="10" name="FEV">
   <parents><FEV/></parents>
   <struct><I_RID num="0"/><I_CLIENT_NAME num="1"/><I_NAME num="2"/><I_CURRENT_PORTFOLIO num="3"/><TRADEBOARD num="4"/><I_INSTRUMENT_TYPE num="5"/></struct>
  </PORTFOLIO_FEV>
 </tables>
</catalog>
)");
    testing_support::WriteAll(folder.file("fev.txt"),
                              "data PORTFOLIO_FEV 1 1=2 2=USD 3=1000 4=FEV 5=1\n"
                              "data PORTFOLIO_FEV 2 1=2 2=EUR 3=500 4=FEV 5=1\n"
                              "data PORTFOLIO_FEV 3 1=3 2=USD 3=70 4=FEV 5=1\n");
    program_test::CDemoRun run(
        program_test::DemoMarket({"--catalog", folder.file("fev.xml"), "--data", folder.file("fev.txt"),
                                  "--server-param", "QV_MARKETS=TQBR,FEV"}));
    run.Run([&](program::CProgram& program) {
        CTabEdit_Order2* ticket = ticket_test::OpenTqbrTicket(program);
        ASSERT_NE(ticket, nullptr);
        // The ticket's layout has no button of the command: it is sent as the button's click would.
        ::SendMessage(ticket->GetEditorWindow(), WM_COMMAND, MAKEWPARAM(IDC_TICKET_PORTFOLIO, BN_CLICKED), 0);
        CTableView* view = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                view = program_test::FindTableView(*program.GetFrame(), "PORTFOLIO_FEV");
                return view && ::SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) == 2;
            },
            10s));
        EXPECT_EQ(view->GetOptions().market, "FEV");
        EXPECT_EQ(view->GetOptions().draw, 5);
        EXPECT_EQ(view->GetOptions().ctxMenu, 1);
        EXPECT_EQ(view->GetOptions().totals, 4);
    });
}

}  // namespace
