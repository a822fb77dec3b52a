// The dynamic orders manager over a started controller whose tables the server's answers fill, with
// the option desk beside it: the orders it hands to the gate, the cancels, and the rows it keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "terminal/dynamicorders/DynamicOrdersManager.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskTestSupport.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/tables/Table.h"
#include "common/TempDir.h"

namespace {

using options_test::Fields;
using options_test::FuturesRow;
using options_test::OptionRow;

// The client of the gate's answer and of OrderEcho by default; the kept file is expected to name
// it as client="7". A foreign order in these tests is kClient + 1.
constexpr int kClient = 7;

// The desk's catalog with the option orders and the futures' price change.
std::string DynamicCatalog() {
    std::string catalog = options_test::Catalog();
    // Puts the text in front of the first match. EXPECT_NE does not stop on a missing anchor, but
    // string::insert at npos then throws std::out_of_range, so a changed base catalog ends the
    // test instead of running it with half the columns.
    const auto insert = [&catalog](const std::string& before, const std::string& text) {
        const std::size_t at = catalog.find(before);
        EXPECT_NE(at, std::string::npos) << before;
        catalog.insert(at, text);
    };
    insert(" </acronyms>", R"(  <I_ORDERREF fieldtype="2" length="20"/><I_PRIVPRICE fieldtype="11"/>
)");
    // Column 14 is the one FuturesMove fills with the price change; the two numbers have to stay
    // equal.
    insert("</struct>\n  </QUOTES_PSFU>", R"(<I_PRIVPRICE num="14"/>)");
    // The column numbers here are the indices OrderEcho writes by, 0 to 11. Moving a column means
    // moving its field there too.
    insert(" </tables>",
           R"(  <ORDERS_PSOP type="11"><parents><PSOP/></parents><struct><I_RID num="0"/><I_SECCODE num="1"/>
   <I_QUANTITY num="2"/><I_PRICE num="3"/><I_DIRECTION num="4"/><I_ORDER_CONDITION num="5"/><I_CLIENT_NAME num="6"/>
   <I_REMAINDER_SIZE num="7"/><TRADEBOARD num="8"/><I_PRICESIZE num="9"/><I_ORDERREF num="10"/><I_ORDER_CODE num="11"/>
   </struct></ORDERS_PSOP>
)");
    return catalog;
}

struct SPlaced {
    SDynamicOrderPlacement order;
};

struct SDynamicBench {
    // `beforeLoad` sees the started bench before the server's load ends.
    explicit SDynamicBench(const std::function<void(SDynamicBench&)>& beforeLoad = {})
        : bench(0, DynamicCatalog(), {}, [this](CServerServiceFactories& services) {
              services.Set(EServerService::OptionCalculator, MakeOptionCalculatorFactory());
              services.Set(EServerService::DynamicOrders,
                           MakeDynamicOrdersFactory([this] { return Gate(); }));
          }) {
        // Entered in the model before Start, so the started services find the instrument there.
        // Only WR100C gets an entry; ZW50C comes through the table answers below alone.
        SSecurityInfo option("WR100C", "WR100C", "PSOP", 1, 11, 1, 0, "RUB", "", "N", "WRIPH7", "МануВо");
        bench.model->instruments["PSOP"].emplace("WR100C", option);
        // Started here and not in the initializer list: the gate's lambdas write to `placed`,
        // `posted` and the others, which are declared after `bench` and so are constructed after
        // it.
        bench.controller->Start();
        // Both pointers are borrowed from the controller, which `bench` holds; nothing here
        // deletes them.
        desk = bench.controller->GetCalculationOption();
        manager = &bench.controller->GetDynamicOrdersManager<CDynamicOrdersManager>();
        desk->AddEmitent("МануВо");
        // Two underlyings with an option on each, so a test can move one and check that orders on
        // the other stay. FuturesMove uses the row ids 1 and 3 again to update these same rows.
        Answer("QUOTES_PSFU",
               {FuturesRow(1, "WRIPH7", "МануВо", "102000"), FuturesRow(3, "ZWREM7", "СлобВо", "50000")});
        Answer("ALL_TRADES_PSFU", {Fields({{0, "1"}, {1, "WRIPH7"}, {2, "PSFU"}, {3, "102000"}})});
        Answer("QUOTES_PSOP", {OptionRow(11, "WR100C", "WRIPH7", "МануВо", "100000", 'y', "5045.9609", "20"),
                               OptionRow(21, "ZW50C", "ZWREM7", "СлобВо", "50000", 'y', "1500", "25")});
        Answer("SECURITIES_PSOP", {Fields({{0, "11"}, {1, "WR100C"}, {2, "МануВо"}}),
                                   Fields({{0, "21"}, {1, "ZW50C"}, {2, "СлобВо"}})});
        // The place for what must be there when the load ends: the tables are filled and the
        // manager exists, so a kept file and the server's orders can be set up before the
        // notification below.
        if (beforeLoad) beforeLoad(*this);
        bench.controller->NotifyDataLoadComplete();
    }

    // A gate that records instead of sending. The lambdas hold only `this` and read the members
    // when called, so a test can change `placeAnswer` halfway and the next placement gets the new
    // answer.
    SDynamicOrderGate Gate() {
        SDynamicOrderGate gate;
        gate.place = [this](const SDynamicOrderPlacement& order) {
            // Recorded before the answer is given, so a refused order counts in `placed` as well:
            // its size is the number of attempts, not of accepted orders.
            placed.push_back(order);
            return placeAnswer;
        };
        // True only says the request was taken. The order's end has to be played by the test with
        // an OrderEcho, which is what lets it look at the state between the two.
        gate.cancel = [this](const std::string&, const std::string&, std::int64_t code, int) {
            cancelled.push_back(code);
            return true;
        };
        // Held back until RunPosted, so a test can tell what happens inside a table notification
        // from what happens after it.
        gate.post = [this](std::function<void()> work) { posted.push_back(std::move(work)); };
        gate.showError = [this](const std::string&, const std::string& text) { errors.push_back(text); };
        gate.currentClient = [](int) { return kClient; };
        return gate;
    }
    // What the manager posted, run as the message loop would, until nothing more is posted.
    void RunPosted() {
        while (!posted.empty()) {
            // Taken out of the queue before it runs, because the work may post more; that goes to
            // the back and is run by this same loop. Work that posted itself again each time would
            // keep the loop from ending.
            auto work = std::move(posted.front());
            posted.pop_front();
            work();
        }
    }
    void Answer(const std::string& table, const std::vector<std::string>& rows) {
        // One row r for ORDERS_PSOP gives "|220^ORDERS_PSOP`0^r|"; further rows are joined on with
        // '^' before the closing '|'.
        std::string answer = "|220^" + table + "`0";
        for (const std::string& row : rows) answer += "^" + row;
        // A failed ASSERT leaves this helper only, not the test that called it, so later checks
        // may fail as a consequence: read the first failure.
        ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller, answer + "|")) << table;
    }
    QvDb2::CTable& Table(const char* name) { return bench.controller->Table(name); }

    // A row the editor would write, stored as it stores it.
    void NewVolatilityOrder(long long key, const char* code, double volatility, int quantity,
                            double tolerance) {
        // The state of a fresh order is condition 20 with order code -1, meaning no server order
        // is linked yet. Direction 3 is a buy, as the placement test checks, and I_MINSTEP carries
        // the tolerance: how far the price may move before the order is replaced.
        QvDb2::CTable& table = Table("DYNAMIC_ORDERS");
        QvDb2::CRow row(table);
        row.SetField(0, CVarType(key));
        row.TrySetField(table, "TRADEBOARD", CVarType("PSOP"));
        row.TrySetField(table, "I_SHORTNAME", CVarType(code));
        row.TrySetField(table, "I_QUANTITY", CVarType(quantity));
        row.TrySetField(table, "I_DIRECTION", CVarType(3));
        row.TrySetField(table, "I_MINSTEP", CVarType(tolerance));
        row.TrySetField(table, "I_VOLATILITY", CVarType(volatility));
        row.TrySetField(table, "I_ACCOUNT", CVarType("A1"));
        row.TrySetField(table, "I_ORDER_CONDITION", CVarType(20));
        row.TrySetField(table, "I_ORDER_CODE", CVarType(-1LL));
        // Storing through the data source, not into the table directly, raises the notification
        // the manager reacts to; its placement then waits in `posted`.
        ASSERT_TRUE(bench.controller->GetServerDataSource()->StoreNewRowAndExport(&table, &row, false, true));
    }
    void SetCondition(long long key, int condition) {
        // Only the key and the condition are set. The other fields are expected to keep their
        // values: the kept-row test withdraws an order this way and still reads WR100C and 30.05
        // afterwards.
        QvDb2::CTable& table = Table("DYNAMIC_ORDERS");
        QvDb2::CRow row(table);
        row.SetField(0, CVarType(key));
        row.TrySetField(table, "I_ORDER_CONDITION", CVarType(condition));
        bench.controller->GetServerDataSource()->StoreRowAndExport(&table, &row, false, true);
    }
    // The server's row of an option order.
    void OrderEcho(int rid, const char* reference, long long code, int condition, double price, int rest,
                   int client = kClient) {
        // The same rid again stands for a change of the same server order, a new rid for another
        // order. The quantity is fixed at 2 and `rest` is what is still untraded, so rest 1 means
        // one lot has gone. Reference and client together are what the manager links by.
        Answer("ORDERS_PSOP", {Fields({{0, std::to_string(rid)},
                                       {1, "WR100C"},
                                       {2, "2"},
                                       {3, std::to_string(price)},
                                       {4, "3"},
                                       {5, std::to_string(condition)},
                                       {6, std::to_string(client)},
                                       {7, std::to_string(rest)},
                                       {8, "PSOP"},
                                       {9, "2"},
                                       {10, reference},
                                       {11, std::to_string(code)}})});
    }
    void FuturesMove(const char* code, const char* last, const char* change) {
        // Compared as std::string because == on two char pointers would compare addresses. A code
        // other than WRIPH7 goes to row 3, so this helper serves just the two futures of the
        // constructor.
        Answer("QUOTES_PSFU", {Fields({{0, code == std::string("WRIPH7") ? "1" : "3"},
                                       {1, code},
                                       {2, "PSFU"},
                                       {3, last},
                                       {7, code},
                                       {14, change}})});
    }
    long long Field(long long key, const char* acronym) {
        QvDb2::CTable& table = Table("DYNAMIC_ORDERS");
        // Looked up anew on each call, so it shows what the notifications have left in the row by
        // now.
        return table.GetRow(CVarType(key)).GetField(table, acronym).GetInt64();
    }

    server_test::SControllerBench bench;
    CCalculationOption* desk = nullptr;
    CDynamicOrdersManager* manager = nullptr;
    std::vector<SDynamicOrderPlacement> placed;
    std::vector<std::int64_t> cancelled;
    std::deque<std::function<void()>> posted;
    std::vector<std::string> errors;
    // The gate's answer to a placement; false plays a refused order.
    bool placeAnswer = true;
};

// In doubles 0.3 / 0.1 is 2.9999999999999996, which a bare floor would turn into 0.2, so a
// quotient a rounding error below a whole step must count as that step. The allowance has to stay
// small: 0.29999999 is a ten-millionth of a step short of 0.3 and still goes down to 0.2. A step
// of 0 leaves the price as it is.
TEST(DynamicOrdersManager, PricesOnTheStepDownExactlyOnDecimalSteps) {
    struct SCase {
        double price, step, expected;
    } const cases[] = {{0.3, 0.1, 0.3},         {0.37, 0.05, 0.35}, {5045.9609, 1, 5045},
                       {123.456, 0.01, 123.45}, {7.2, 0, 7.2},      {0.29999999, 0.1, 0.2}};
    for (const SCase& c : cases)
        EXPECT_DOUBLE_EQ(CDynamicOrdersManager::RoundDownToStep(c.price, c.step), c.expected)
            << c.price << " on " << c.step;
}

TEST(DynamicOrdersManager, TheTheoreticalPriceIsTheDesksBlackScholesPrice) {
    SDynamicBench b;
    // QuantLib's BlackCalculator: S 102000, K 100000, 30 days, rate 10 %, 30.05 %: 5045.9609.
    EXPECT_NEAR(b.manager->GetTheoreticalPrice("PSOP", "WR100C", 30.05), 5045.9609, 0.01);
    // An unknown code gives NaN and not 0, so no price can't be mistaken for a price of nothing.
    EXPECT_TRUE(std::isnan(b.manager->GetTheoreticalPrice("PSOP", "NOSUCH", 30.05)));
}

TEST(DynamicOrdersManager, AVolatilityOrderIsPlacedOnceAfterTheNotificationAndLinksItsOwnOrderBack) {
    SDynamicBench b;
    b.NewVolatilityOrder(0, "WR100C", 30.05, 2, 5);
    EXPECT_TRUE(b.placed.empty()) << "nothing is sent inside the table's notification";
    b.RunPosted();
    ASSERT_EQ(b.placed.size(), 1u);
    const SDynamicOrderPlacement& order = b.placed[0];
    EXPECT_EQ(order.reference, "do0");
    // The theoretical 5045.9609 rounded down to the price step of 1.
    EXPECT_DOUBLE_EQ(order.price, 5045);
    EXPECT_EQ(order.quantity, 2);
    EXPECT_TRUE(order.buy);
    EXPECT_EQ(order.account, "A1");
    EXPECT_EQ(order.clientId, kClient);
    EXPECT_EQ(order.board, "PSOP");

    // A foreign client's order with the same reference and a reference of no row link nothing.
    b.OrderEcho(1, "do0", 900, 13, 5045, 2, kClient + 1);
    // The table has row 0 only, so "do5" names no row here.
    b.OrderEcho(2, "do5", 901, 13, 5045, 2);
    EXPECT_EQ(b.Field(0, "I_ORDER_CODE"), -1);
    // Reference and client both match now: the row takes the order's code in place of -1 and its
    // condition in place of 20.
    b.OrderEcho(3, "do0", 555, 13, 5045, 2);
    EXPECT_EQ(b.Field(0, "I_ORDER_CODE"), 555);
    EXPECT_EQ(b.Field(0, "I_ORDER_CONDITION"), 13);
    b.RunPosted();
    EXPECT_EQ(b.placed.size(), 1u) << "the linked row places nothing more";
}

// The queue the manager posts to outlives it (the program runs again in the same process): work still
// queued when the server stops does nothing.
TEST(DynamicOrdersManager, WorkStillQueuedWhenTheServerStopsDoesNothing) {
    SDynamicBench b;
    b.NewVolatilityOrder(0, "WR100C", 30.05, 2, 5);
    // Makes sure there is work to run; with an empty queue the test would pass without checking
    // anything.
    ASSERT_FALSE(b.posted.empty());
    b.bench.controller->Stop();
    b.RunPosted();
    EXPECT_TRUE(b.placed.empty());
}

// After a restart the table's keys begin at 0 again, while the server still holds the earlier run's
// orders "do0" and "do7": a new dynamic order is keyed after them, so a change of an old order (its
// cancel at the session's end) is never taken for the new one's, whose own echo links it.
TEST(DynamicOrdersManager, ANewOrdersKeyPassesTheEarlierRunsReferencesSoNoOldOrderLinksToIt) {
    SDynamicBench b;
    EXPECT_EQ(b.manager->NextKey(), 0);
    b.OrderEcho(1, "do0", 900, 13, 5000, 2);
    b.OrderEcho(2, "do7", 901, 13, 5000, 2);
    // A reference that isn't "do" and a number takes no part in the key: of 0 and 7 the highest is
    // 7, so the next key is 8.
    b.OrderEcho(3, "by hand", 902, 13, 5000, 2);
    const std::int64_t key = b.manager->NextKey();
    ASSERT_EQ(key, 8);
    b.NewVolatilityOrder(key, "WR100C", 30.05, 2, 5);
    EXPECT_EQ(b.manager->NextKey(), 9) << "the table's own rows count as well";
    b.RunPosted();
    ASSERT_EQ(b.placed.size(), 1u);
    EXPECT_EQ(b.placed[0].reference, "do8");
    // The old orders change while the new row is still unlinked, the moment at which a reused key
    // would have let one of them link to it.
    b.OrderEcho(1, "do0", 900, 15, 5000, 2);
    b.OrderEcho(2, "do7", 901, 15, 5000, 2);
    EXPECT_EQ(b.Field(key, "I_ORDER_CODE"), -1);
    EXPECT_EQ(b.Field(key, "I_ORDER_CONDITION"), 20);
    b.OrderEcho(4, "do8", 903, 13, 5045, 2);
    EXPECT_EQ(b.Field(key, "I_ORDER_CODE"), 903);
}

TEST(DynamicOrdersManager, ANewRowNotNewOrWithoutAPricePlacesNothing) {
    SDynamicBench b;
    // No price can be worked out for this code, so the order stops before the gate: `placed` stays
    // empty and one message names the code.
    b.NewVolatilityOrder(0, "NOSUCH", 30.05, 2, 5);
    b.RunPosted();
    EXPECT_TRUE(b.placed.empty());
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_NE(b.errors[0].find("NOSUCH"), std::string::npos);
}

TEST(DynamicOrdersManager, AFuturesMoveReplacesTheOrderWithItsRestOnlyAfterTheCancelCameBack) {
    SDynamicBench b;
    b.NewVolatilityOrder(0, "WR100C", 30.05, 2, 5);
    b.RunPosted();
    b.OrderEcho(3, "do0", 555, 13, 5045, 2);

    // The last price differs from the 102000 the table holds, but the change column says 0, and
    // that column decides whether the futures moved.
    b.FuturesMove("WRIPH7", "103000", "0");
    b.FuturesMove("ZWREM7", "51000", "1000");
    b.RunPosted();
    EXPECT_TRUE(b.cancelled.empty()) << "no price change, or another underlying";

    // Now the change is not 0 and the option's new price is more than the tolerance of 5 away from
    // 5045, so order 555 is cancelled. Placing the replacement at once could leave both orders
    // live and trade twice the quantity.
    b.FuturesMove("WRIPH7", "103000", "1000");
    b.RunPosted();
    ASSERT_EQ(b.cancelled, std::vector<std::int64_t>{555});
    EXPECT_EQ(b.placed.size(), 1u) << "the replacement waits for the cancel";
    b.FuturesMove("WRIPH7", "103100", "100");
    b.RunPosted();
    EXPECT_EQ(b.cancelled.size(), 1u) << "one cancel while it is awaited";

    // One lot traded before the cancel: the rest goes at the new price. The server's cancelled code
    // is 16 too, which the row takes without being mistaken for a withdrawal.
    b.OrderEcho(3, "do0", 555, 16, 5045, 1);
    b.RunPosted();
    ASSERT_EQ(b.placed.size(), 2u);
    EXPECT_EQ(b.placed[1].quantity, 1);
    // More than the tolerance above the old price, which is the condition for replacing at all.
    EXPECT_GT(b.placed[1].price, 5045 + 5);
    EXPECT_EQ(b.placed[1].reference, "do0");
    // The row is back in its unlinked state, so the echo of the replacement can link to it the way
    // the first one did.
    EXPECT_EQ(b.Field(0, "I_ORDER_CONDITION"), 20);
    EXPECT_EQ(b.Field(0, "I_ORDER_CODE"), -1);
    // A late echo of the replaced order leaves the row alone.
    b.OrderEcho(3, "do0", 555, 16, 5045, 1);
    EXPECT_EQ(b.Field(0, "I_ORDER_CONDITION"), 20);
}

TEST(DynamicOrdersManager, AMoveWithinTheToleranceLeavesTheOrderAndAFailedReplacementIsShown) {
    SDynamicBench b;
    // With a tolerance of 1e9 no price change of this size is enough, though the futures move is
    // the one that causes a cancel below.
    b.NewVolatilityOrder(0, "WR100C", 30.05, 2, 1e9);
    b.RunPosted();
    b.OrderEcho(3, "do0", 555, 13, 5045, 2);
    b.FuturesMove("WRIPH7", "103000", "1000");
    b.RunPosted();
    EXPECT_TRUE(b.cancelled.empty());

    SDynamicBench f;
    f.NewVolatilityOrder(0, "WR100C", 30.05, 2, 5);
    f.RunPosted();
    f.OrderEcho(3, "do0", 555, 13, 5045, 2);
    f.FuturesMove("WRIPH7", "103000", "1000");
    f.RunPosted();
    // Switched before the echo, since the replacement is sent as a result of the cancel coming
    // back. The first placement has been accepted by then.
    f.placeAnswer = false;
    f.OrderEcho(3, "do0", 555, 14, 5045, 2);
    f.RunPosted();
    // The first order and the refused attempt. After the refusal the row stays at the condition of
    // the echo instead of going back to 20, so it doesn't look like an order still to be placed.
    EXPECT_EQ(f.placed.size(), 2u);
    EXPECT_EQ(f.Field(0, "I_ORDER_CONDITION"), 14) << "the row keeps its reason";
    EXPECT_EQ(f.errors.size(), 1u);
}

TEST(DynamicOrdersManager, AWithdrawalCancelsTheLinkedOrderOnlyWhileItIsLive) {
    struct SCase {
        int orderCondition;
        bool cancels;
    } const cases[] = {{13, true}, {15, true}, {20, true}, {14, false}, {12, false}};
    for (const SCase& c : cases) {
        SDynamicBench b;
        b.NewVolatilityOrder(0, "WR100C", 30.05, 2, 5);
        b.RunPosted();
        b.OrderEcho(3, "do0", 555, c.orderCondition, 5045, 2);
        // 16 written into the row from this side is the request to withdraw; the same number in an
        // order's echo is the server's report of a cancel.
        b.SetCondition(0, 16);
        b.RunPosted();
        EXPECT_EQ(b.cancelled.size(), c.cancels ? 1u : 0u) << c.orderCondition;
    }
}

// What an earlier run kept of its order linked as 555 and live, read back at the next run's load (a
// restart, or a reconnect, whose tables start empty) over what the server holds of it by then.
TEST(DynamicOrdersManager, AKeptRowIsPutBackAndTakesWhatItsOrderBecameMeanwhile) {
    // Plays the earlier run and returns its file as text. Neither the link nor the withdrawal is
    // followed by RunPosted, and the file is read while that bench still runs, so the cases below
    // need it written at the change itself and not from the queue or at the stop.
    const auto keptBy = [](bool withdraw) {
        SDynamicBench earlier;
        earlier.NewVolatilityOrder(0, "WR100C", 30.05, 2, 5);
        earlier.RunPosted();
        earlier.OrderEcho(3, "do0", 555, 13, 5045, 2);
        if (withdraw) earlier.SetCondition(0, 16);
        return testing_support::ReadAll(earlier.manager->KeptRowsPath());
    };
    struct SCase {
        const char* label;
        bool withdrawn;      // the earlier run asked for the withdrawal, whose cancel had not come back
        int orderCondition;  // of order 555 now; 0: the server holds no order of the reference
        int client;
        int rowCondition;
        bool cancels;                   // the withdrawal's cancel sent again, or a futures move's
        std::vector<std::string> told;  // a part of each message, one message each
    } const cases[] = {
        {"live", false, 13, kClient, 13, true, {}},
        {"filled meanwhile",
         false,
         14,
         kClient,
         14,
         false,
         {"Динамическая заявка 0: завершена, пока её никто не сопровождал: заявка 555 исполнена"}},
        {"gone",
         false,
         0,
         kClient,
         16,
         false,
         {"Динамическая заявка 0: завершена: её заявки (ссылка do0) на сервере нет"}},
        {"another client's order",
         false,
         13,
         kClient + 1,
         16,
         false,
         {"Динамическая заявка 0: завершена: её заявки (ссылка do0) на сервере нет",
          "не сопровождает; снимите или измените их сами:\nпокупка  2 по 5045, заявка 555, ссылка do0"}},
        {"withdrawal asked", true, 13, kClient, 16, true, {}},
    };
    for (const SCase& c : cases) {
        const std::string kept = keptBy(c.withdrawn);
        // Runs before the load is reported complete, when the manager reads the file and compares
        // it with the orders the server has sent.
        SDynamicBench b([&](SDynamicBench& at) {
            testing_support::WriteAll(at.manager->KeptRowsPath(), kept);
            if (c.orderCondition) at.OrderEcho(3, "do0", 555, c.orderCondition, 5045, 2, c.client);
        });
        b.RunPosted();
        QvDb2::CTable& table = b.Table("DYNAMIC_ORDERS");
        ASSERT_EQ(table.GetRowCount(), 1u) << c.label;
        EXPECT_STREQ(table.GetRow(CVarType(0LL)).GetField(table, "I_SHORTNAME").GetString(), "WR100C")
            << c.label;
        EXPECT_DOUBLE_EQ(table.GetRow(CVarType(0LL)).GetField(table, "I_VOLATILITY").GetDouble(), 30.05)
            << c.label;
        EXPECT_EQ(b.Field(0, "I_ORDER_CONDITION"), c.rowCondition) << c.label;
        // The code is expected to stay 555 even where the order is gone or filled, so the row
        // still tells which order it was.
        EXPECT_EQ(b.Field(0, "I_ORDER_CODE"), 555) << c.label;
        EXPECT_EQ(b.errors.size(), c.told.size()) << c.label << ": " << ::testing::PrintToString(b.errors);
        for (const std::string& part : c.told) {
            bool found = false;
            for (const std::string& error : b.errors) found = found || error.find(part) != std::string::npos;
            EXPECT_TRUE(found) << c.label << ": " << part << " in " << ::testing::PrintToString(b.errors);
        }
        EXPECT_TRUE(b.placed.empty()) << c.label << ": a kept row places no first order again";

        b.FuturesMove("WRIPH7", "103000", "1000");
        b.RunPosted();
        // Looked at once, after both the load and the futures move, so it also checks that a
        // withdrawn order gets one cancel in all and not a second one from the move.
        EXPECT_EQ(b.cancelled, c.cancels ? std::vector<std::int64_t>{555} : std::vector<std::int64_t>{})
            << c.label;
        // The cancel comes back: a followed order is placed again at the new price as the client it
        // went as, a withdrawn one is not.
        b.OrderEcho(3, "do0", 555, 16, 5045, 2, c.client);
        b.RunPosted();
        // Only the "live" case qualifies: it was cancelled to be replaced, while "withdrawal
        // asked" was cancelled for good and the other three sent no cancel.
        const bool replaced = c.cancels && !c.withdrawn;
        ASSERT_EQ(b.placed.size(), replaced ? 1u : 0u) << c.label;
        if (replaced) {
            EXPECT_EQ(b.placed[0].reference, "do0");
            // The kept file has to carry the client, because the replacement goes out in a later
            // run than the first order.
            EXPECT_EQ(b.placed[0].clientId, kClient);
            EXPECT_EQ(b.placed[0].quantity, 2);
            EXPECT_GT(b.placed[0].price, 5045 + 5);
        }
    }
}

TEST(DynamicOrdersManager, TheRowsAreKeptAtEachChangeAndAFailedSaveIsToldOnce) {
    SDynamicBench b;
    const std::string path = b.manager->KeptRowsPath();
    EXPECT_EQ(path, b.bench.folder.folder() + "data/qv/dynamicorders.xml");
    // A folder in the file's place: no save can put the file there.
    std::filesystem::create_directory(path);
    // The new row and its link are two changes and so two failed saves, yet a single message is
    // expected; otherwise a full disk would show one at each change.
    b.NewVolatilityOrder(0, "WR100C", 30.05, 2, 0.5);
    b.RunPosted();
    b.OrderEcho(3, "do0", 555, 13, 5045, 2);
    b.RunPosted();
    ASSERT_EQ(b.errors.size(), 1u) << ::testing::PrintToString(b.errors);
    EXPECT_NE(b.errors[0].find("не сохранены"), std::string::npos) << b.errors[0];

    // Removes an empty folder only, so this also needs the failed saves to have left nothing
    // inside it. The next change of the row then writes the whole row, without having to make up
    // for the earlier failures.
    std::filesystem::remove(path);
    b.OrderEcho(3, "do0", 555, 15, 5045, 1);
    b.RunPosted();
    const std::string kept = testing_support::ReadAll(path);
    for (const char* part : {"windows-1251", "I_RID=\"0\"", "I_SHORTNAME=\"WR100C\"",
                             "I_VOLATILITY=\"30.05\"", "I_MINSTEP=\"0.5\"", "I_ORDER_CODE=\"555\"",
                             "I_ORDER_CONDITION=\"15\"", "client=\"7\"", "working=\"1\""})
        EXPECT_NE(kept.find(part), std::string::npos) << part << " in " << kept;
    // Still the one message from before: a save that succeeds shows nothing.
    EXPECT_EQ(b.errors.size(), 1u);
}

// ---- position orders ----

struct SPositionBench : SDynamicBench {
    // Gives the option a bid of 5000 and an ask of 5100, opens the empty group "G" the orders work
    // on, and reads one contract's Delta from the desk. Tests state targets as multiples of it, so
    // they don't depend on the model's exact value.
    SPositionBench() {
        Answer("QUOTES_PSOP", {Fields({{0, "11"}, {1, "WR100C"}, {2, "PSOP"}, {4, "5000"}, {5, "5100"}})});
        desk->AddEmptyPosition("G");
        QvDb2::CTable& options = Table("OPTION_CALCOPTION*");
        const std::int32_t key = options.FindIndexedKey("WR100C", "PSOP");
        delta = options.GetRow(CVarType(static_cast<int>(key)))
                    .GetField(options, "I_DELTA_CALCOPTION")
                    .GetDouble();
    }
    void NewPositionOrder(long long key, double target, double tolerance, const char* greek = "Delta",
                          double drift = 1e9, int driftType = 0) {
        // No quantity and no direction are set, as the manager works both out from the target. The
        // default drift of 1e9 is too wide to be reached, so an order runs once unless a test
        // narrows it.
        QvDb2::CTable& table = Table("DYNAMIC_ORDERS");
        QvDb2::CRow row(table);
        row.SetField(0, CVarType(key));
        row.TrySetField(table, "I_POSITION_NAME_CALCOPTION", CVarType("G"));
        row.TrySetField(table, "TRADEBOARD", CVarType("PSOP"));
        row.TrySetField(table, "I_SHORTNAME", CVarType("WR100C"));
        row.TrySetField(table, "I_MINSTEP", CVarType(tolerance));
        row.TrySetField(table, "I_PARAM_VALUE", CVarType(target));
        row.TrySetField(table, "I_PARAM_TYPE_CALCOPTION", CVarType(greek));
        row.TrySetField(table, "I_DIFFPARAM", CVarType(drift));
        row.TrySetField(table, "I_DIFFPARAM_TYPE", CVarType(driftType));
        row.TrySetField(table, "I_ACCOUNT", CVarType("A1"));
        row.TrySetField(table, "I_ORDER_CONDITION", CVarType(20));
        row.TrySetField(table, "I_ORDER_CODE", CVarType(-1LL));
        ASSERT_TRUE(bench.controller->GetServerDataSource()->StoreNewRowAndExport(&table, &row, false, true));
    }
    // The members of the group (its header aside).
    std::vector<double> Members() {
        QvDb2::CTable& modelled = Table("DIDEDEZ_CALCOPTION");
        std::vector<double> quantities;
        modelled.ForEachRow([&](const QvDb2::CRow& row) {
            // Type 0 is the group's header, which is no contract; counting it would make an empty
            // group look filled.
            if (row.GetField(modelled, "I_COLUMN_TYPE_CALCOPTION").GetLong() != 0)
                quantities.push_back(row.GetField(modelled, "I_QUANTITY_CALCOPTION").GetDouble());
        });
        return quantities;
    }
    double Previous(long long key) {
        QvDb2::CTable& table = Table("DYNAMIC_ORDERS");
        // The Greek's value the last run left the group with, from which a later drift is
        // measured.
        return table.GetRow(CVarType(key)).GetField(table, "I_PREVPARAM").GetDouble();
    }
    double delta = 0;
};

TEST(DynamicOrdersManager, APositionOrderStepsOneContractAPassAndKeepsTheNearerSide) {
    // Targets in contracts' Deltas: a third step past 1.9 is nearer than the second short of it, one
    // past 1.4 is not; within the tolerance nothing is traded; "delta" names the same Greek.
    struct SCase {
        const char* label;
        double target, tolerance;
        const char* greek;
        int lots;
    } const cases[] = {{"two lots", 1.9, 0.05, "Delta", 2},
                       {"one step back", 1.4, 0.05, "Delta", 1},
                       {"lower case", 1.9, 0.05, "delta", 2},
                       {"within tolerance", 0.01, 0.5, "Delta", 0}};
    // For 1.9 one contract is 0.9 short and two are 0.1 past, so two stay. For 1.4 one is 0.4
    // short and two are 0.6 past, so the second is taken back. For 0.01 the empty group is already
    // within 0.5 and no step is made.
    for (const SCase& c : cases) {
        SPositionBench b;
        // With a Delta near 0 the targets would shrink to nothing and the cases would no longer
        // differ.
        ASSERT_GT(b.delta, 0.1) << "the desk's call has a Delta";
        b.NewPositionOrder(0, c.target * b.delta, c.tolerance * b.delta, c.greek);
        b.RunPosted();
        EXPECT_EQ(b.Field(0, "I_ORDER_CONDITION"), 13) << c.label;
        if (c.lots == 0) {
            EXPECT_TRUE(b.placed.empty()) << c.label;
            EXPECT_NEAR(b.Previous(0), 0, 1e-9) << c.label;
            continue;
        }
        // The steps are made in the group first and go out as one order for their sum, not one
        // order per contract.
        ASSERT_EQ(b.placed.size(), 1u) << c.label;
        EXPECT_EQ(b.placed[0].quantity, c.lots) << c.label;
        EXPECT_TRUE(b.placed[0].buy) << c.label;
        EXPECT_DOUBLE_EQ(b.placed[0].price, 5100) << c.label << ": a buy at the ask";
        EXPECT_EQ(b.placed[0].reference, "do0") << c.label;
        EXPECT_EQ(b.Members(), std::vector<double>{static_cast<double>(c.lots)}) << c.label;
        // The Delta reached, not the one asked for: two contracts' against a target of 1.9.
        EXPECT_NEAR(b.Previous(0), c.lots * b.delta, 0.02) << c.label;
    }
}

TEST(DynamicOrdersManager, ARunThatOrdersNothingTakesItsStepsBack) {
    SPositionBench far;
    // A target of 40 contracts can't be reached one contract a pass before the limit, so the run
    // is given up with one message and without an order.
    far.NewPositionOrder(0, 40 * far.delta, 0.05 * far.delta);
    far.RunPosted();
    EXPECT_TRUE(far.placed.empty());
    EXPECT_TRUE(far.Members().empty()) << "eleven passes, then the steps go";
    ASSERT_EQ(far.errors.size(), 1u);
    EXPECT_NE(far.errors[0].find("10 позиций"), std::string::npos);

    // Here the steps do reach the target and the order goes out, but the gate refuses it. The
    // modelled contracts must go as well, or the group would count lots that were never bought.
    SPositionBench refused;
    refused.placeAnswer = false;
    refused.NewPositionOrder(0, 1.9 * refused.delta, 0.05 * refused.delta);
    refused.RunPosted();
    EXPECT_EQ(refused.placed.size(), 1u);
    EXPECT_TRUE(refused.Members().empty());
}

TEST(DynamicOrdersManager, ADriftRunsTheOrderAgainUpToTheDaysCap) {
    SPositionBench b;
    // The cap is asked from this source; here it allows one drift run a day. The first run of a
    // new order doesn't use it up.
    b.manager->SetDriftRunsSource([] { return 1; });
    // The drift limit is half a contract's Delta, so a single contract added to the group is
    // enough to pass it.
    b.NewPositionOrder(0, 1.9 * b.delta, 0.05 * b.delta, "Delta", 0.5 * b.delta);
    b.RunPosted();
    ASSERT_EQ(b.placed.size(), 1u);
    // Another contract of the same option in the group moves its Delta by one contract's.
    QvDb2::CTable& options = b.Table("OPTION_CALCOPTION*");
    const QvDb2::CRow desk =
        options.GetRow(CVarType(static_cast<int>(options.FindIndexedKey("WR100C", "PSOP"))));
    // The first run left two contracts; this makes three against a target of 1.9. The group is 1.1
    // over, so the second run has to sell.
    b.desk->AddPositionToDidedez("OPTION_CALCOPTION*", desk, 0, true, true, {"G", 1, -1, 0});
    b.RunPosted();
    EXPECT_EQ(b.placed.size(), 2u) << "the drift ran the order again";
    // The EXPECT above doesn't stop the test, so the size is checked again before element 1 is
    // read.
    if (b.placed.size() == 2) {
        EXPECT_FALSE(b.placed[1].buy) << "three lots sell back toward the target";
    }
    // The same shift as before and again past the limit; what holds the order back this time is
    // the cap alone.
    b.desk->AddPositionToDidedez("OPTION_CALCOPTION*", desk, 0, true, true, {"G", 1, -1, 0});
    b.RunPosted();
    EXPECT_EQ(b.placed.size(), 2u) << "the day's one drift run is spent";
}

}  // namespace
