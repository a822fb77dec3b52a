// The order ticket's maximum quantity (the classic formula with margin, a buy on TQBR) over a server
// controller whose ORDERS_TQ holds 10^5 active orders of the client, with the client's money and
// holding rows, reserves, margin values, margin list, liquidity and limit type, beside a peer that
// keeps the same rows in plain vectors, sums the same order columns in one loop and applies the same
// formula.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "terminal/orders/TicketFigures.h"
#include "terminal/server/OrdersTestSupport.h"

namespace {

// With the orders dealt over ten instruments, the ticket's own gets every tenth one, 10000 of the
// 100000; the rest have to be read and passed over.
constexpr int kActiveOrders = 100000;
constexpr int kInstruments = 10;
constexpr LONG kLotSize = 10;
constexpr long long kClient = 1;
// The list serves twice: OrderCondition deals these values to the orders and the peer's filter
// accepts exactly them, so in the peer no order falls out by its condition. A change of its length
// has to be carried into the 5 of OrderCondition.
constexpr int kConditions[] = {12, 13, 15, 26, 30};
const char* const kBoard = "TQBR";

// The number is padded to four digits, so instrument 3 is "S0003". The stored rows and the peer's
// rows both take their names from here, which is what makes them match.
std::string Code(int instrument) {
    char text[16];
    std::snprintf(text, sizeof text, "S%04d", instrument);
    return text;
}
double Last(int instrument) { return 250 + instrument; }

// Order n: its instrument, condition, direction (3 buy, 4 sell) and remainder, spread so that no
// filter of the ticket picks a stride of them.
int OrderInstrument(int n) { return n % kInstruments; }
// Order 13 traced through these functions: instrument 3, condition index 13 / 7 = 1 and so 13, 13
// / 3 = 4 is even and so a sell (4), size 1 + 4 = 5, rubles 5 * 10 * 253 = 12650, income 0.5.
int OrderCondition(int n) { return kConditions[(n / 7) % 5]; }
int OrderDirection(int n) { return (n / 3) % 2 ? 3 : 4; }
double OrderSize(int n) { return 1 + n % 9; }
double OrderRubles(int n) { return OrderSize(n) * kLotSize * Last(OrderInstrument(n)); }
// Sizes and rubles are whole numbers and incomes are halves, so doubles hold their sums exactly
// and the order of adding does not matter. The comparison of the two results with != leans on
// that.
double OrderIncome(int n) { return 0.5 * (n % 4); }

// The client's figures both sides read.
constexpr double kMoney = 5e7, kHolding = 4000;
constexpr double kMV = 2, kCM = 0.8, kCPR = 6e7, kSM = 2e6, kMM = 5e7, kCP = 6e7;
constexpr double kLiquidity = 0.9;
// Each array holds remainder, accrued income (NKD) and commission in this order; SServer stores
// them by position and the peer adds up all three.
struct SReserve {
    const char* board;
    double buy[3], sell[3];
};
// The buy sides come to 100250 for TQBR and 70030 for EQBR. The peer takes both, 170280, off the
// free money, but only the TQBR row goes into its board's own reserve inputs.
constexpr SReserve kReserves[] = {{"TQBR", {1e5, 200, 50}, {3e4, 100, 20}},
                                  {"EQBR", {7e4, 0, 30}, {0, 0, 0}}};

// The orders catalog with the tables the ticket's figures read: reserves, margin values of TQBR,
// the margin list and liquidity, the clients' margin and ruble-limit columns, and the orders'
// accrued income.
std::string Catalog() {
    std::string document = orders_test::OrdersCatalog();
    // Inserts before the first `mark` that follows `after`, so the same closing tag can be aimed
    // at in different tables. If either text is not found, the position is npos and insert throws
    // std::out_of_range, so a changed base catalog stops the bench instead of leaving a table out.
    auto insertBefore = [&](const std::string& after, const std::string& mark, const std::string& text) {
        document.insert(document.find(mark, document.find(after)), text);
    };
    insertBefore(
        "<acronyms>", " </acronyms>",
        R"(<I_BUY_REMAINDER fieldtype="11"/><I_BUY_NKD fieldtype="11"/><I_BUY_COMMISSION fieldtype="11"/>)"
        R"(<I_SELL_REMAINDER fieldtype="11"/><I_SELL_NKD fieldtype="11"/><I_SELL_COMMISSION fieldtype="11"/>)"
        R"(<I_CURRENT_MARGIN fieldtype="11"/><I_SHARES_MARGIN fieldtype="11"/><I_MONEY_MARGIN fieldtype="11"/>)"
        R"(<I_MARGIN_TRADES fieldtype="9"/><I_MARGIN_LIST fieldtype="9"/><I_RURTYPE fieldtype="9"/>)"
        R"(<I_LIQUIDITY fieldtype="11"/>)");
    // The first closing struct tag after the opening of CLIENTS is that table's own, so the
    // columns land there and not in a later table. The same holds for ORDERS_TQ below.
    insertBefore("<CLIENTS type", "</struct>",
                 R"(<I_RURTYPE num="7"/><I_MARGIN_TRADES num="8"/><I_MARGIN_LIST num="9"/>)");
    insertBefore("<ORDERS_TQ type", "</struct>", R"(<I_DOHPRO num="7"/>)");
    insertBefore(
        "<tables>", " </tables>",
        R"(<COMMON_SUM type="9"><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/><I_INSTRUMENT_TYPE num="2"/>)"
        R"(<TRADEBOARD num="3"/><I_BUY_REMAINDER num="4"/><I_BUY_NKD num="5"/><I_BUY_COMMISSION num="6"/>)"
        R"(<I_SELL_REMAINDER num="7"/><I_SELL_NKD num="8"/><I_SELL_COMMISSION num="9"/></struct></COMMON_SUM>)"
        R"(<MARGIN_TQ type="16"><parents><TQBR/></parents><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/>)"
        R"(<I_MARGIN_VALUE num="2"/><I_CURRENT_MARGIN num="3"/><I_CURRENT_PORTFOLIO_RUB num="4"/>)"
        R"(<I_SHARES_MARGIN num="5"/><I_MONEY_MARGIN num="6"/><I_CURRENT_PORTFOLIO num="7"/></struct></MARGIN_TQ>)"
        R"(<MARGIN_WHITE_LIST type="9"><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/><I_NAME num="2"/>)"
        R"(<I_MARGIN_TRADES num="3"/></struct></MARGIN_WHITE_LIST>)"
        R"(<LIQUIDITY type="9"><struct><I_RID num="0"/><I_NAME num="1"/><I_LIQUIDITY num="2"/></struct></LIQUIDITY>)");
    return document;
}

// The server's rows, stored as the server's would be on a started controller of that catalog with the
// account model and the program's services.
struct SServer {
    SServer() {
        // The counter gives out 1 to 46 across the tables. The CLIENTS row stays outside it: its
        // key is kClient, the value the other rows carry in I_CLIENT_NAME.
        long long key = 1;
        Store("RS8", key++,
              {{"TRADEBOARD", CVarType(kBoard)},
               {"I_OPEN_TYPE", CVarType(1)},
               {"I_CURRENT_TYPE", CVarType(1)},
               {"I_ORDERLOT", CVarType(134)}});
        Store("LIMIT_TYPES", key++,
              {{"I_CLIENT_NAME", CVarType(kClient)},
               {"TRADEBOARD", CVarType(kBoard)},
               {"I_TYPE", CVarType(1)},
               {"I_PARAM1", CVarType(0)},
               {"I_PARAM2", CVarType(0)}});
        Store("CLIENTS", kClient,
              {{"I_CLIENT_FULLNAME", CVarType("client 1")},
               {"I_BROKER_STATUS", CVarType(0)},
               {"I_BROKER_CODE", CVarType(0)},
               {"I_RURTYPE", CVarType(0)},
               {"I_MARGIN_TRADES", CVarType(3)},
               {"I_MARGIN_LIST", CVarType(0)}});
        // Instrument type 1 marks the money row and type 2 the holdings below; the peer tells its
        // positions apart by the same two values.
        Store("PORTFOLIO_TQ", key++,
              {{"I_CLIENT_NAME", CVarType(kClient)},
               {"I_NAME", CVarType("RUB")},
               {"I_SHORTNAME", CVarType("RUB")},
               {"I_INSTRUMENT_TYPE", CVarType(1)},
               {"I_CURRENT_PORTFOLIO", CVarType(kMoney)},
               {"I_TOTAL", CVarType(kMoney)}});
        // Every instrument gets the full set of rows, not just the ticket's, so the lookups by
        // name have others to pass over.
        for (int i = 0; i < kInstruments; ++i) {
            const std::string code = Code(i);
            Store("SECURITIES_TQBR", key++,
                  {{"I_NAME", CVarType(code.c_str())},
                   {"I_SHORTNAME", CVarType(code.c_str())},
                   {"I_LOTSIZE", CVarType(kLotSize)}});
            Quote("QUOTES_TQBR", {{"I_NAME", CVarType(code.c_str())},
                                  {"TRADEBOARD", CVarType(kBoard)},
                                  {"I_LAST", CVarType(Last(i))},
                                  {"I_PREVCLOSE", CVarType(Last(i) - 1)}});
            Store("PORTFOLIO_TQ", key++,
                  {{"I_CLIENT_NAME", CVarType(kClient)},
                   {"I_NAME", CVarType(code.c_str())},
                   {"I_SHORTNAME", CVarType(code.c_str())},
                   {"I_INSTRUMENT_TYPE", CVarType(2)},
                   {"I_CURRENT_PORTFOLIO", CVarType(kHolding)},
                   {"I_TOTAL", CVarType(kHolding)}});
            Store("MARGIN_WHITE_LIST", key++,
                  {{"I_CLIENT_NAME", CVarType(kClient)},
                   {"I_NAME", CVarType(code.c_str())},
                   {"I_MARGIN_TRADES", CVarType(3)}});
            Store("LIQUIDITY", key++,
                  {{"I_NAME", CVarType(code.c_str())}, {"I_LIQUIDITY", CVarType(kLiquidity)}});
        }
        // The row of EQBR, a board the ticket does not trade on, shows whether reserves are
        // counted across boards: without it the total and the board's own sum would be equal.
        for (const SReserve& r : kReserves)
            Store("COMMON_SUM", key++,
                  {{"I_CLIENT_NAME", CVarType(kClient)},
                   {"I_INSTRUMENT_TYPE", CVarType(1)},
                   {"TRADEBOARD", CVarType(r.board)},
                   {"I_BUY_REMAINDER", CVarType(r.buy[0])},
                   {"I_BUY_NKD", CVarType(r.buy[1])},
                   {"I_BUY_COMMISSION", CVarType(r.buy[2])},
                   {"I_SELL_REMAINDER", CVarType(r.sell[0])},
                   {"I_SELL_NKD", CVarType(r.sell[1])},
                   {"I_SELL_COMMISSION", CVarType(r.sell[2])}});
        // The same constants go straight into the peer's inputs, so a changed figure reaches both
        // sides at once.
        Store("MARGIN_TQ", key++,
              {{"I_CLIENT_NAME", CVarType(kClient)},
               {"I_MARGIN_VALUE", CVarType(kMV)},
               {"I_CURRENT_MARGIN", CVarType(kCM)},
               {"I_CURRENT_PORTFOLIO_RUB", CVarType(kCPR)},
               {"I_SHARES_MARGIN", CVarType(kSM)},
               {"I_MONEY_MARGIN", CVarType(kMM)},
               {"I_CURRENT_PORTFOLIO", CVarType(kCP)}});
        // Order keys run from 1000 to 100999, above every key the counter has given out.
        for (int n = 0; n < kActiveOrders; ++n) {
            const std::string code = Code(OrderInstrument(n));
            Store("ORDERS_TQ", 1000 + n,
                  {{"I_CLIENT_NAME", CVarType(kClient)},
                   {"I_NAME", CVarType(code.c_str())},
                   {"I_ORDER_CONDITION", CVarType(OrderCondition(n))},
                   {"I_DIRECTION", CVarType(OrderDirection(n))},
                   {"I_REMAINDER_SIZE", CVarType(OrderSize(n))},
                   {"I_REMAINDER_RUB_VOLUME", CVarType(OrderRubles(n))},
                   {"I_DOHPRO", CVarType(OrderIncome(n))}});
        }
    }

    void Store(const char* tableName, long long key, const orders_test::Values& values) {
        bench.Store(tableName, key, values);
    }
    void Quote(const char* tableName, const orders_test::Values& values) { bench.Quote(tableName, values); }

    // The default initialiser runs before the constructor's body, so the controller and its
    // catalog exist by the time the first row is stored.
    orders_test::SOrdersBench bench{0, false, Catalog()};
};

// The ticket's context: a buy of the fourth instrument at its last price.
constexpr int kTicketInstrument = 3;

// Filled on the first call and kept until the program ends. The benchmark library may call a
// function several times to settle its iteration count, and each call would otherwise store the
// 100000 orders again.
SServer& Server() {
    static SServer server;
    return server;
}

// The instrument is looked up in the model, so the server's rows must be stored first; calling
// Server() beforehand sees to that. The price equals the stored last price, 253.
QvOrder::SOrderContext Context(const QvModel::CModel& model) {
    QvOrder::SOrderContext c;
    c.market = kBoard;
    c.instrument = model.GetInstrument(kBoard, Code(kTicketInstrument));
    c.price = Last(kTicketInstrument);
    c.client = static_cast<ULONG>(kClient);
    c.buy = true;
    return c;
}

// The peer's figure, for the check that both sides compute the same quantity.
double g_peerQuantity = -1;

// Server, figures and context are made before the loop, so the timing covers the calculation
// alone. The data stay unchanged between iterations, so each one has to give the same quantity.
void MaxQuantity_Ours(benchmark::State& state) {
    SServer& server = Server();
    QvOrder::CTicketFigures figures(*server.bench.controller, *server.bench.model);
    const QvOrder::SOrderContext context = Context(*server.bench.model);
    double quantity = 0;
    for (auto _ : state) {
        // SkipWithError does not leave the loop by itself, hence the break.
        if (!figures.CalcMaxQuantity(context, true, false, quantity)) {
            state.SkipWithError("the maximum quantity was not computed");
            break;
        }
        benchmark::DoNotOptimize(quantity);
    }
    // A negative figure means that the peer has not run, as when a filter picks this benchmark
    // alone; the check is then left out. Otherwise the two must agree to the last bit, with no
    // tolerance.
    if (g_peerQuantity >= 0 && quantity != g_peerQuantity) state.SkipWithError("ours and the peer's differ");
    state.counters["quantity"] = quantity;
    // Items are all the active orders, not just the tenth that match, so the rate reads as orders
    // scanned per second and compares directly with the peer's.
    state.SetItemsProcessed(state.iterations() * kActiveOrders);
    state.SetLabel("orders");
}

void MaxQuantity_Peer(benchmark::State& state) {
    struct SOrder {
        long long client;
        std::string name;
        int condition, direction;
        double size, rubles, income;
    };
    struct SPosition {
        long long client;
        std::string name;
        int type;
        double total;
    };
    // Orders and positions are built outside the timed loop, as the server's rows are; each
    // iteration then builds the inputs afresh and repeats the whole sum.
    std::vector<SOrder> orders;
    orders.reserve(kActiveOrders);
    for (int n = 0; n < kActiveOrders; ++n)
        orders.push_back({kClient, Code(OrderInstrument(n)), OrderCondition(n), OrderDirection(n),
                          OrderSize(n), OrderRubles(n), OrderIncome(n)});
    std::vector<SPosition> portfolio = {{kClient, "RUB", 1, kMoney}};
    for (int i = 0; i < kInstruments; ++i) portfolio.push_back({kClient, Code(i), 2, kHolding});
    const std::string name = Code(kTicketInstrument);
    const double price = Last(kTicketInstrument);
    double quantity = 0;
    for (auto _ : state) {
        QvOrder::SClassicInputs in;
        in.buy = true;
        in.margin = true;
        in.M = in.MV = kMV, in.CM = kCM, in.CPR = kCPR, in.CP = kCP, in.SM = kSM, in.MM = kMM;
        double money = 0, holding = 0;
        for (const SPosition& p : portfolio) {
            if (p.client != kClient) continue;
            if (p.type == 1) money += p.total;
            // A holding is assigned, not added, since a name has one position row; money rows are
            // summed.
            if (p.type == 2 && p.name == name) holding = p.total;
        }
        // The client's ruble type is not 140: its free money counts the reserves of every board.
        double allReserves = 0;
        for (const SReserve& r : kReserves) {
            const double buy = r.buy[0] + r.buy[1] + r.buy[2];
            allReserves += buy;
            // The std::string makes this a comparison of text; two plain char pointers would be
            // compared by address.
            if (r.board == std::string(kBoard)) {
                in.BR += buy;
                in.SR += r.sell[0] + r.sell[1] + r.sell[2];
            }
        }
        double pendingSells = 0;
        for (const SOrder& o : orders) {
            if (o.client != kClient || o.name != name ||
                std::find(std::begin(kConditions), std::end(kConditions), o.condition) ==
                    std::end(kConditions))
                continue;
            const bool buy = o.direction == 3;
            // Only sells under conditions 13 and 15 tie up the holding. Sells under the other
            // conditions still count in the ruble volume and accrued income below.
            if (!buy && (o.condition == 13 || o.condition == 15)) pendingSells += o.size;
            if (buy) {
                in.buyRemainder += o.size;
                in.buyAccrued += o.income;
                in.buyRubVolume += o.rubles;
            } else {
                in.sellRubVolume += o.rubles;
                in.sellAccrued += o.income;
            }
        }
        // Free money is 50000000 - 170280 = 49829720 and a lot costs 10 * 253 = 2530, about
        // 19695.5 lots before truncation.
        in.Bmax = QvOrder::Truncated(QvOrder::Quotient(money - allReserves, kLotSize * price));
        // The pending sells of this instrument add up to 7148 against a holding of 4000, so the
        // dividend is -3148 and this input is negative with the present data.
        in.Smax = QvOrder::Truncated(QvOrder::Quotient(holding - pendingSells, kLotSize));
        in.L = kLiquidity;
        in.PV = holding;
        in.LV = kLotSize * Last(kTicketInstrument);
        // A formula without a result counts as 0 here, whereas ours reports a failed calculation
        // as an error.
        quantity = QvOrder::ClassicMaxQuantity(in).value_or(0);
        benchmark::DoNotOptimize(quantity);
    }
    // Kept after the loop for the check in MaxQuantity_Ours; repeated calls write the same figure,
    // as the data are fixed.
    g_peerQuantity = quantity;
    state.counters["quantity"] = quantity;
    state.SetItemsProcessed(state.iterations() * kActiveOrders);
    state.SetLabel("orders");
}

// The peer first, so that ours is checked against its figure.
BENCHMARK(MaxQuantity_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(MaxQuantity_Ours)->Unit(benchmark::kMillisecond);

}  // namespace
