// The router orders: who asks the user before an order goes, the one send of an order through the
// active router, what a strategy's order tells the strategies, the cancel without a router, and the
// completion of an order's instrument and client from the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/connectors/RouteTestSupport.h"
#include "terminal/foundation/Exception.h"

namespace {

// Drives orders and look-ups against recorded services: the bench holds the model and controller,
// the routes hand them out with a recording router, and a test sets the answers, acts, then reads
// back what was recorded. Constructing the struct registers its routes as the shared route
// services, which an order's send reaches without being given them. A bench therefore has to exist
// before an order is sent, and only one should be alive at a time.
struct SOrdersBench {
    SOrdersBench() : routes(bench) {}
    // A limit buy of 3 lots at 250 whose instrument and board are already known. The client has an
    // id but no code, and no source is set, so tests that depend on a strategy fill that in.
    static SOrderDescription Buy() {
        SOrderDescription d;
        d.requestKind = 1;
        d.direction = 1;
        d.orderType = 2;
        d.price = 250;
        d.quantity = 3;
        d.quantityFlags = STradeFigures::kLotsGiven;
        d.known = SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
        d.shortName = d.secCode = "SBER";
        d.boardKnown = 1;
        d.board = "TQBR";
        d.clientId = 5;
        return d;
    }
    // Declared before the routes because they keep a reference to it. Destruction runs the other
    // way, so the services are unregistered and the instrument cache cleared while the model still
    // exists.
    orders_test::SOrdersBench bench;
    route_test::CTestRoutes routes;
};

// The strategy's mode outranks the general warning: mode 1 asks for a buy but lets a sell pass,
// and mode 0 stays silent even with the warning on. Sources such as "Str", "panel" or an empty one
// follow the warning, while "Str0" is not asked about. A false mayConfirm suppresses the question
// in both of its rows.
TEST(RouterOrders, TheConfirmationFollowsTheSourceTheSideAndTheSettings) {
    struct SCase {
        bool mayConfirm;
        const char* source;
        std::int32_t direction;
        int mode;  // the strategy's confirmation mode; -1: none kept
        bool warning;
        bool asks;
    } cases[] = {
        {true, "Str7", 2, 1, false, false},
        {true, "Str7", 1, 1, false, true},
        {true, "Str7", 2, 2, false, true},
        {true, "Str7", 1, 3, false, true},
        {true, "Str7", 1, 0, true, false},
        {true, "Str0", 1, -1, true, false},
        {true, "Str", 1, -1, true, true},
        {true, "Str", 1, -1, false, false},
        {true, "", 2, -1, true, true},
        {true, "panel", 2, -1, false, false},
        {false, "", 1, -1, true, false},
        {false, "Str7", 1, 3, true, false},
        // Names no strategy: never waved through.
        {true, "StrX", 1, -1, false, true},
        // An order of no side is always asked.
        {true, "", 0, -1, false, true},
        {true, "Str7", 0, 1, false, true},
    };
    for (const SCase& c : cases) {
        // A new bench for each row, so a mode kept for strategy 7 cannot leak into the next one.
        SOrdersBench b;
        b.routes.settings.SetWarning("order", c.warning);
        if (c.mode >= 0) b.routes.settings.GetStrategyTradeSettings(7).AutoSignal = c.mode;
        SOrderDescription d = SOrdersBench::Buy();
        d.mayConfirm = c.mayConfirm;
        d.source = c.source;
        d.direction = c.direction;
        EXPECT_EQ(d.NeedsConfirmation(b.routes), c.asks) << c.source << " " << c.direction << " " << c.mode;
        // The order object takes no services here, so this also checks that it reaches the
        // registered ones and agrees with its description.
        EXPECT_EQ(COrder(d).NeedsConfirmation(), c.asks) << c.source;
    }
}

TEST(RouterOrders, AnOrderGoesOnceThroughTheActiveRouter) {
    SOrdersBench b;
    b.routes.settings.SetWarning("order", true);
    const std::unique_ptr<COrder> order = CreateOrder(SOrdersBench::Buy());
    b.routes.confirm = false;
    EXPECT_FALSE(order->send()) << "declined";
    EXPECT_TRUE(b.routes.router->sent.empty());
    b.routes.confirm = true;
    EXPECT_TRUE(order->send());
    // The third attempt fails before the user is asked: confirmations stay at 2, one for the
    // declined send and one for the accepted one.
    EXPECT_FALSE(order->send()) << "sent already";
    // The recording router notes an order before it answers, so a count of 1 proves that neither
    // the declined nor the repeated send got as far as the router.
    EXPECT_EQ(b.routes.router->sent.size(), 1u);
    EXPECT_EQ(b.routes.confirmations, 2);
    ASSERT_EQ(b.routes.errors.size(), 1u) << "the second send is logged";

    // The panel's order never asks; a refused send can be tried again.
    b.routes.router->accept = false;
    // This factory returns a plain pointer that is given back through ReleaseOrder, unlike
    // CreateOrder, whose result owns the order. The second release below reports false instead of
    // releasing again.
    COrder* panel = CreatePanelPosOrder(SOrdersBench::Buy());
    EXPECT_FALSE(panel->send());
    b.routes.router->accept = true;
    EXPECT_TRUE(panel->send());
    EXPECT_EQ(b.routes.confirmations, 2);
    EXPECT_TRUE(ReleaseOrder(panel));
    EXPECT_FALSE(ReleaseOrder(panel));

    // From here the services return a null active router. A send reports that by returning false,
    // a cancel by throwing, so callers have to handle both.
    b.routes.router.reset();
    EXPECT_FALSE(CreateOrder(SOrdersBench::Buy())->send()) << "no router";
    EXPECT_THROW(ConnectionManager::CancelOrder(order.get()), Win32::CException);
}

TEST(RouterOrders, AStrategysSignalOrderIsReportedSentOnlyOnceTheRouterTookIt) {
    SOrdersBench b;
    SOrderDescription d = SOrdersBench::Buy();
    d.source = "Str12";
    d.clientId = 4711;
    d.quantity = -3;
    d.mayConfirm = false;
    b.routes.router->accept = false;
    COrder* refused = CreateTmSignalOrder(d);
    // The reference joins the strategy number cut from "Str12", the short name and the client id.
    EXPECT_EQ(refused->GetReference(), "12_SBER_4711");
    EXPECT_FALSE(refused->send());
    // The whole list is compared, so a refusal must release the strategy's lock and must not
    // report an order or register it.
    EXPECT_EQ(b.routes.strategies.calls, (std::vector<std::string>{"unlock 12_SBER_4711"}));

    b.routes.strategies.calls.clear();
    b.routes.router->accept = true;
    d.direction = 2;
    // The refused order is still alive, so two orders with the same reference exist at once until
    // both are released at the end.
    COrder* sent = CreateTmSignalOrder(d);
    EXPECT_TRUE(sent->send());
    // Order matters here: the strategy's lots are set first, then the outside order is registered.
    // The quantity of -3 arrives with its sign.
    EXPECT_EQ(b.routes.strategies.calls, (std::vector<std::string>{"order 12_SBER_4711 -3", "register Str12 SBER"}));
    ReleaseOrder(refused);
    ReleaseOrder(sent);
}

TEST(RouterOrders, AnInstrumentIsCompletedFromTheModelAndOnlyAFoundBoardIsKept) {
    SOrdersBench b;
    // The routes return this same model, so markets and instruments added to it are what the
    // look-up sees.
    QvModel::CModel& model = *b.bench.model;
    model.AddServerMarket("TQBR");
    SOrderInstrument futures;
    futures.known = SOrderInstrument::kSecCodeKnown;
    futures.secCode = "GAZP";
    futures.marketKind = SOrderInstrument::kFuturesQuotes;
    EXPECT_FALSE(connectors::ResolveOrderInstrument(b.routes, futures));
    EXPECT_FALSE(futures.boardKnown) << "a failed look-up leaves the order unresolved";
    EXPECT_EQ(futures.lotSize, 0);

    // Copied after the failed look-up, so it starts with the code GAZP but no board or lot size.
    SOrderInstrument share = futures;
    share.marketKind = SOrderInstrument::kAnyServerMarket;
    EXPECT_FALSE(connectors::ResolveOrderInstrument(b.routes, share));
    // The instrument comes with a later load: the failure was not kept.
    model.AddInstrument("TQBR",
                        SSecurityInfo("GAZP", "GAZP", "TQBR", 10, 3, 0.01, 0, "RUB", "", "N", "", ""));
    // Asserted, because the fields read below are filled only by a successful look-up.
    ASSERT_TRUE(connectors::ResolveOrderInstrument(b.routes, share));
    EXPECT_EQ(share.board, "TQBR");
    EXPECT_EQ(share.lotSize, 10);
    EXPECT_EQ(share.priceFormat, "%.2lf");
    EXPECT_EQ(share.shortName, "GAZP");
    // The futures key is its own: the share's board is not taken for it.
    EXPECT_FALSE(connectors::ResolveOrderInstrument(b.routes, futures));
}

TEST(RouterOrders, AClientIsCompletedByItsCodeUnlessTwoClientsShareIt) {
    SOrdersBench b;
    // C5 leads to one client, C6 to both 6 and 7, so only C5 can be turned back into an id.
    b.routes.codes = {{5, "C5"}, {6, "C6"}, {7, "C6"}};
    SOrderClient byId;
    byId.clientId = 5;
    EXPECT_TRUE(connectors::ResolveOrderClient(b.routes, byId));
    EXPECT_EQ(byId.clientCode, "C5");
    SOrderClient byCode;
    byCode.clientCode = "C5";
    EXPECT_TRUE(connectors::ResolveOrderClient(b.routes, byCode));
    EXPECT_EQ(byCode.clientId, 5);
    SOrderClient shared;
    shared.clientCode = "C6";
    EXPECT_FALSE(connectors::ResolveOrderClient(b.routes, shared));
    // The id stays at -1, meaning no client, rather than becoming the first match, 6.
    EXPECT_EQ(shared.clientId, -1);
    // Only the ambiguous code shows an error; the two successful look-ups add none.
    EXPECT_EQ(b.routes.errors.size(), 1u);
}

}  // namespace
