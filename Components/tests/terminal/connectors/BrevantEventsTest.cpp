// The sinks of the broker's terminal's events: the tables a synchronised slot opens, rows read by the
// names of their Format's columns, rows that do not fit their format dropped, the slot events that
// post nothing, the S_DEALS check of the trades, and the COM errors of a handler in the connector log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/ComError.h"
#include "terminal/connectors/BrevantTestSupport.h"

namespace {

using brevant_test::SBrevantBench;

VARIANT EventLong(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// An array of the values, which it takes.
VARIANT EventArray(std::vector<VARIANT> values) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const LONG at = static_cast<LONG>(i);
        SafeArrayPutElement(v.parray, &at, &values[i]);
        VariantClear(&values[i]);
    }
    return v;
}

// The event as the server calls it, the arguments in call order (freed after); the handler's answer.
LONG FireEvent(IDispatch& sink, DISPID id, std::vector<VARIANT> arguments) {
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(sink.Invoke(id, IID{}, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    for (VARIANT& v : arguments) VariantClear(&v);
    return result.lVal;
}

// The decision: every table of the collection is visited, the four the router reads opened and
// activated, any other passed over.
TEST(BrevantEvents, ASynchronisedSlotOpensTheFourTablesItReadsWhereverTheyAre) {
    SBrevantBench b;
    b.Play("tables|SECURITIES,HOLDING,TRADES,ORDERS,TRDACC");
    b.settings.host_f.clear();
    ASSERT_NE(b.Start(), nullptr);
    const std::string sent = b.Sent();
    for (const char* table : {"TRDACC", "TRADES", "ORDERS", "HOLDING"}) {
        EXPECT_EQ(brevant_test::Count(sent, std::string("TableOpen(") + table + ", 0) = 0"), 1) << table;
        EXPECT_EQ(brevant_test::Count(sent, std::string("Activate(") + table + ", 0) = 0"), 1) << table;
        EXPECT_NE(b.Log().find(std::string(table) + " Activate(0) = 0"), std::string::npos) << table;
    }
    EXPECT_EQ(brevant_test::Count(sent, "SECURITIES"), 0);
}

// ORDERS rows are read by the names of the columns their Format gave, in whatever order: the Status
// letter's state, a strategy's reference kept and no other attributed.
TEST(BrevantEvents, OrderRowsAreReadByTheirColumnsNames) {
    SBrevantBench b;
    b.Play(
        "format|ORDERS|Status:s|ExtRef:s|OrderNo:l|SecCode:s|SecBoard:s|BuySell:s|Balance:i|Quantity:i|"
        "Price:r|Time:d");
    ASSERT_NE(b.Start(), nullptr);
    struct SCase {
        const char* status;
        const char* extRef;
        int condition;
        const char* reference;
    } cases[] = {
        {"A", "Str12", 20, "Str12"}, {"O", "12", 13, ""}, {"M", "", 14, ""},         {"W", "Str", 16, "Str"},
        {"N", "Str1", 129, "Str1"},  {"C", "x", 16, ""},  {"X", "Str2", 21, "Str2"},
    };
    long long number = 7100;
    for (const SCase& c : cases) {
        b.Play("add|0|ORDERS|" + std::string(c.status) + "|" + c.extRef + "|" + std::to_string(number) +
               "|WRYI|TQBR|S|3|5|3701|2024-06-03 11:00:00");
        ASSERT_TRUE(b.Has("LOCAL_EXT_ORDERS", number)) << c.status;
        EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", number, "I_ORDER_CONDITION"), c.condition) << c.status;
        EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", number, "I_EXTREF"), c.reference) << c.extRef;
        EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", number, "I_DIRECTION"), 4) << "a sell";
        EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", number, "I_REMAINDER_SIZE"), 3);
        ++number;
    }
    EXPECT_NE(
        b.Log().find("ORDERS; AddRow( 0) A 1) Str12 2) 7100 3) WRYI 4) TQBR 5) S 6) 3 7) 5 8) 3701 9) "),
        std::string::npos);
}

// The decision: a row whose values do not fit its table's format is logged and dropped, the rows
// after it read on; so is one that came before any Format.
TEST(BrevantEvents, ARowThatDoesNotFitItsFormatIsLoggedAndDropped) {
    SBrevantBench b;
    ASSERT_NE(b.Start(), nullptr);
    b.Play(
        "add|0|TRADES|9300|8300|2024-06-03 10:00:00|TQBR|WRYI|B|2"
        "\nadd|0|TRADES|9301|8301|2024-06-03 10:00:00|TQBR|WRYI|B|@s:два|3700|"
        "\nadd|0|TRADES|9302|8302|2024-06-03 10:00:00|TQBR|WRYI|B|2|3700|");
    EXPECT_FALSE(b.Has("LOCAL_EXT_DEALS", 9300));
    EXPECT_FALSE(b.Has("LOCAL_EXT_DEALS", 9301));
    ASSERT_TRUE(b.Has("LOCAL_EXT_DEALS", 9302));
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 9302, "I_PRICESIZE"), 2);
    const std::string log = b.Log();
    EXPECT_NE(log.find("has 7 values where its format has 9: dropped."), std::string::npos) << log;
    EXPECT_NE(log.find("the value of Quantity is not of its kind: dropped."), std::string::npos);

    CSlotTableEvents unformatted(b.router.get(), "ORDERS", 0);
    EXPECT_EQ(FireEvent(unformatted, Korvex::kTableAddRow,
                        {EventLong(1), EventLong(1), EventArray({EventLong(7200)})}),
              1);
    b.Settle();
    EXPECT_FALSE(b.Has("LOCAL_EXT_ORDERS", 7200));
}

// Slot events that change nothing: a Connected without a connection, a Disconnected of a slot that
// was not connected, a Synchronized while no router exists.
TEST(BrevantEvents, SlotEventsOfNoConsequencePostNothing) {
    SBrevantBench b;
    ASSERT_NE(b.Start(), nullptr);
    b.routes.errors.clear();
    const std::string before = b.Sent();
    CSlotEvents sink(b.router.get(), nullptr, 0, 0);
    EXPECT_EQ(FireEvent(sink, Korvex::kSlotConnected, {EventLong(0), EventLong(0)}), 0);
    EXPECT_FALSE(sink.IsConnected());
    EXPECT_EQ(FireEvent(sink, Korvex::kSlotDisconnected, {EventLong(0), EventLong(3)}), 0);
    b.routes.active = nullptr;
    EXPECT_EQ(FireEvent(sink, Korvex::kSlotSynchronized, {EventLong(0)}), 1);
    b.routes.active = b.router.get();
    b.Settle();
    EXPECT_TRUE(b.routes.errors.empty());
    EXPECT_EQ(b.Sent(), before) << "no table was opened";

    b.Play("error|0|7|нет связи с биржей");
    EXPECT_TRUE(
        b.Told("Сообщение коннектора Brevant: Brevant SlotFaceEvent::Error: Code(7) Desc: нет связи с биржей "
               "Slot(0)"));
}

// With the stock market's send-all-deals switch on, a trade the strategies had (S_DEALS) is dropped;
// without that table every trade is kept and the missing table reported once.
TEST(BrevantEvents, TheSendAllDealsSwitchDropsTheTradesTheStrategiesHad) {
    for (const bool deals : {true, false}) {
        SBrevantBench b(deals);
        b.settings.send_all_deals = 1;
        if (deals) b.bench.Store("S_DEALS", 1, {{"I_ORDER_CODE", CVarType(9400LL)}});
        ASSERT_NE(b.Start(), nullptr);
        b.Play(
            "add|0|TRADES|9400|8400|2024-06-03 10:00:00|TQBR|WRYI|B|2|3700|"
            "\nadd|0|TRADES|9401|8401|2024-06-03 10:00:00|TQBR|WRYI|B|2|3700|");
        EXPECT_EQ(b.Has("LOCAL_EXT_DEALS", 9400), !deals);
        EXPECT_TRUE(b.Has("LOCAL_EXT_DEALS", 9401));
        int reports = 0;
        for (const std::string& e : b.routes.errors) reports += e.find("S_DEALS") != std::string::npos;
        EXPECT_EQ(reports, deals ? 0 : 1);
    }
}

// A handler's COM error goes to the connector log with its code as a signed number, and the user is
// told; a writer without its router writes nothing.
TEST(BrevantEvents, AHandlersComErrorIsLoggedWithItsSignedCode) {
    SBrevantBench b;
    ASSERT_NE(b.Start(), nullptr);
    b.routes.errors.clear();
    CSlotTableEvents sink(b.router.get(), "TRADES", 0);
    FireEvent(sink, Korvex::kTableFormat, {EventLong(1), EventLong(5), VARIANT{}});
    b.Settle();
    const std::string log = b.Log();
    EXPECT_NE(
        log.find(
            "SlotTableEvents exception: event: Format HRESULT: -2147352571\nError Message: Type mismatch."),
        std::string::npos)
        << log;
    EXPECT_TRUE(b.Told("Ошибка Brevant. Исключение SlotTableEvents::Format. Type mismatch. Slot(-1)"));

    CKorvexAPILogWriter orphan(nullptr, "Orphan");
    orphan.LogComError(_com_error(E_FAIL), "Closed");
    EXPECT_EQ(orphan.Write("%s", "text"), 4);
    EXPECT_EQ(b.Log().find("Orphan"), std::string::npos);
}

}  // namespace
