// The ZeredI connector: the framing of the gateway's stream, the messages as Python's json reads what
// the router writes and as the router reads what Python's json writes, the mappings between the
// terminal's boards, states and positions and the gateway's, the life of a connection against a
// stand-in gateway in Python on the loopback, and the connector's settings element.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "common/ChildProcess.h"
#include "common/ForeignListener.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/UserHomes.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteTestSupport.h"
#include "terminal/connectors/ZeredIConnector.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/LogFile.h"
#include "platform/kernel/LoopbackPeer.h"

namespace zeredi_test {

using namespace std::chrono_literals;
using ZeredIClient::Json;

// The length counts the payload's bytes without the markers: {"a":1} has 7 bytes, so its frame is
// the start marker, the digit 7, the end marker and the payload, 10 bytes in all.
std::string Frame(const std::string& payload) {
    return std::string(1, ZeredIClient::kStartMarker) + std::to_string(payload.size()) +
           ZeredIClient::kEndMarker + payload;
}

TEST(ZeredIFraming, SplitsTheStreamIntoPayloadsAsTheyArrive) {
    const std::string a = Frame("{\"a\":1}"), b = Frame("{\"b\":2}");
    struct SCase {
        const char* name;
        // The reads go in order to one framer, which must carry an unfinished frame from one to
        // the next. In the three-read case the cuts at 2 and 7 fall after the length digit and
        // inside the payload. In the 3000-byte case the header takes 6 bytes, so the first read
        // brings 1024 bytes of payload and the other two the remaining 1000 and 976.
        std::vector<std::string> reads;
        std::vector<std::vector<std::string>> payloads;  // after each read
        // The least number of dropped pieces the case must report; zero means that there must be
        // none.
        int drops;
    } cases[] = {
        {"two frames in one read", {a + b}, {{"{\"a\":1}", "{\"b\":2}"}}, 0},
        {"one frame over three reads",
         {a.substr(0, 2), a.substr(2, 5), a.substr(7)},
         {{}, {}, {"{\"a\":1}"}},
         0},
        {"junk before a start marker goes with the frame", {"junk" + a}, {{"{\"a\":1}"}}, 0},
        {"a length above what arrived waits for the rest",
         {Frame(std::string(3000, 'x')).substr(0, 1030), std::string(1000, 'x'), std::string(976, 'x')},
         {{}, {}, {std::string(3000, 'x')}},
         0},
        {"a long frame over many reads, the next frame in its last",
         {Frame(std::string(100000, 'z')).substr(0, 50000),
          Frame(std::string(100000, 'z')).substr(50000) + b},
         {{}, {std::string(100000, 'z'), "{\"b\":2}"}},
         0},
        {"a length that is not decimal resynchronises at the next start",
         {std::string("\x1d") + "1x" + "\x1c" + "{}" + b},
         {{"{\"b\":2}"}},
         1},
        {"an empty length is dropped too", {std::string("\x1d\x1c") + b}, {{"{\"b\":2}"}}, 1},
        {"16 MiB and one byte is no frame",
         {std::string("\x1d") + std::to_string(ZeredIClient::kMaxFrameLength + 1) + "\x1c" + "xx" + b},
         {{"{\"b\":2}"}},
         1},
        {"exactly 16 MiB is one",
         {Frame(std::string(ZeredIClient::kMaxFrameLength, 'y'))},
         {{std::string(ZeredIClient::kMaxFrameLength, 'y')}},
         0},
    };
    for (const SCase& c : cases) {
        // A framer keeps bytes between calls, so each case has its own and cannot inherit a rest
        // from the case before.
        ZeredIClient::MessageFramer framer;
        std::vector<std::string> messages, dropped;
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            framer.SplitFrames(c.reads[i], messages, &dropped);
            EXPECT_EQ(messages, c.payloads[i]) << c.name << ", read " << i;
        }
        // The two conditions together say that at least c.drops pieces were reported and that the
        // list is empty exactly when the case expects no drop. A bad frame may therefore be
        // reported in more than one piece.
        EXPECT_EQ(static_cast<int>(dropped.size()) >= c.drops && (c.drops > 0) == !dropped.empty(), true)
            << c.name;
        // Nothing may stay buffered after the last read. This also covers the bytes behind a
        // refused length, such as the "xx" after the oversized one, which have to go with it.
        EXPECT_EQ(framer.Pending(), 0u) << c.name;
    }
}

TEST(ZeredIFraming, AFrameIsTheMarkersAroundItsDecimalLength) {
    ZeredIClient::MessageFramer framer;
    std::string text = "{\"header\":{}}";
    // AddFrame changes the string in place, putting the markers and the length in front. The text
    // has 13 bytes, hence the 13 expected below.
    framer.AddFrame(text);
    // The expected text is split into several literals because a hex escape takes every hex digit
    // that follows it: "\x1d13" in one literal would not be the marker followed by 13.
    EXPECT_EQ(text,
              "\x1d"
              "13"
              "\x1c"
              "{\"header\":{}}");
}

TEST(ZeredIMessages, PriceIsWrittenWithSeventeenDigitsInAnyLocale) {
    // The seventeen are significant digits, and trailing zeros are kept. 101.5 has three digits
    // before the point and so fourteen after it, while 393110 has six before and eleven after.
    EXPECT_EQ(ZeredIClient::FormatPrice(101.5), "101.50000000000000");
    EXPECT_EQ(ZeredIClient::FormatPrice(0.0), "0.0000000000000000");
    EXPECT_EQ(ZeredIClient::FormatPrice(393110), "393110.00000000000");
}

TEST(ZeredIMessages, ParsersTakeWhatJsonWroteAndRefuseWrongTypes) {
    // Wraps the members in a complete envelope of MsgType 2, so that a refusal below comes from
    // the body and not from the header.
    const auto body = [](const std::string& members) {
        return "{\"header\":{\"Version\":\"1.0\",\"MsgTime\":\"t\",\"MsgType\":2},\"body\":{" + members +
               "},\"footer\":{}}";
    };
    const std::string full =
        "\"id\":7,\"orderno\":70,\"action\":1,\"amount\":5,\"price\":101.5,\"type\":2,\"state\":5,"
        "\"exchange\":\"EQ\",\"security\":\"SBER\",\"mark_order_id\":42,\"dateTime\":\"2024-01-15T09:30:05\"";
    ZeredIClient::OrderParser order;
    order.Read(body(full));
    EXPECT_EQ(order.id, 7);
    // A field that holds a number takes an integer as well as a fraction. The reverse does not
    // hold: "orderno" written as 5.0 is refused below.
    EXPECT_EQ(order.amount, 5) << "an integer amount is a number";
    EXPECT_EQ(order.security, "SBER");
    EXPECT_EQ(order.mark_order_id, 42);

    // Only the throw is checked, not its reason. The last row adds a second "security" member to a
    // body that already has one, so the reader must meet the later, numeric value and refuse it.
    struct SCase {
        const char* name;
        std::string text;
    } refused[] = {
        {"not JSON", "{\"header\":"},
        {"not an object", "[1,2]"},
        {"no amount", body("\"id\":7,\"orderno\":70,\"action\":1,\"price\":1,\"type\":2,\"state\":5,"
                           "\"mark_order_id\":1")},
        {"orderno 5.0", body("\"id\":7,\"orderno\":5.0,\"action\":1,\"amount\":1,\"price\":1,\"type\":2,"
                             "\"state\":5,\"mark_order_id\":1")},
        {"a text of another type", body(full + ",\"security\":5")},
    };
    for (const SCase& c : refused) {
        // A new parser for each text keeps the fields of an earlier one from standing in for a
        // member that is absent here.
        ZeredIClient::OrderParser parser;
        EXPECT_THROW(parser.Read(c.text), std::exception) << c.name;
    }
    ZeredIClient::MessageFramer framer;
    EXPECT_TRUE(framer.ReadHeader(body(full)));
    EXPECT_EQ(framer.GetMsgType(), 2);
    EXPECT_EQ(framer.GetMsgTime(), "t");
    // The same framer has just read a good header of type 2. A failed read must reset the type to
    // -1, or the caller could handle the next message under the type of the last one.
    EXPECT_FALSE(framer.ReadHeader("{\"body\":{}}"));
    EXPECT_EQ(framer.GetMsgType(), -1);
}

TEST(ZeredIMappings, BoardsAndCodesTravelInTheGatewaysForm) {
    // Each row maps a board and code to the gateway's exchange and security. A futures code gains
    // "_FT". An option is named from its short ISIN, Si65000BC5 becoming Si65000BC15M, and without
    // one the exchange is still RTS_FUT but the security is empty. A board with no mapping leaves
    // both empty.
    struct SCase {
        const char* board;
        const char* code;
        const char* shortIsin;
        const char* exchange;
        const char* security;
    } cases[] = {
        {"TQBR", "SBER", "", "EQ", "SBER"},
        {"EQBR", "GAZP", "", "EQ", "GAZP"},
        {"CETS", "USD000UTSTOM", "", "CETS", "USD000UTSTOM"},
        {"PSFU", "SiM4", "", "RTS_FUT", "SiM4_FT"},
        {"PSOP", "Si65000BC5", "Si65000BC5", "RTS_FUT", "Si65000BC15M"},
        {"PSOP", "Si65000BC5", "", "RTS_FUT", ""},
        {"FEV", "EURUSD", "", "", ""},
    };
    for (const SCase& c : cases) {
        const SZeredIMarket m = ZeredIMarketOf(c.board, c.code, c.shortIsin);
        EXPECT_EQ(m.exchange, c.exchange) << c.board << " " << c.code;
        EXPECT_EQ(m.security, c.security) << c.board << " " << c.code;
    }
    std::string shortIsin;
    // The option mapping is undone here: Si65000BC15M has to give the same short ISIN that
    // produced it in the table. A code as short as SiM returns false instead of a partial result.
    ASSERT_TRUE(ZeredIOptionShortIsin("Si65000BC15M", shortIsin));
    EXPECT_EQ(shortIsin, "Si65000BC5") << "the way back";
    EXPECT_FALSE(ZeredIOptionShortIsin("SiM", shortIsin));

    // The number is taken from a source of the form "Str" plus digits; other text, such as
    // "ticket", gives 0, which is also what goes out as mark_id.
    EXPECT_EQ(ZeredIStrategyOf("Str42"), 42);
    EXPECT_EQ(ZeredIStrategyOf("ticket"), 0);
    std::string date, time;
    // The date parts are reordered from 2024-01-15 to 15.01.2024, and the time after the T is kept
    // as it is.
    EXPECT_TRUE(ZeredIDateTime("2024-01-15T09:30:05", date, time));
    EXPECT_EQ(date + " " + time, "15.01.2024 09:30:05");
    // Four inputs that must return false: a space in place of the T, an empty text, month 13 and
    // hour 25. The form alone is not enough, since the ranges of the parts count too.
    for (const char* bad : {"2024-01-15 09:30:05", "", "2024-13-15T09:30:05", "2024-01-15T25:00:00"})
        EXPECT_FALSE(ZeredIDateTime(bad, date, time)) << bad;
}

TEST(ZeredIMappings, GatewayStatesBecomeTheConditionsOfTheirRows) {
    // The index is the gateway's state, 0 to 10. State 5 gives condition 14 and state 7 gives 129,
    // the same values the router test finds in its stored rows. A new state needs an entry here
    // and a higher loop bound.
    const int conditions[] = {21, 13, 13, 16, 16, 14, 15, 129, 16, 16, 21};
    for (int state = 0; state <= 10; ++state) {
        SZeredIReport report;
        report.state = state;
        report.dateTime = "2024-01-15T09:30:05";
        SExtOrder order;
        std::string refusal;
        ASSERT_TRUE(MakeZeredIOrder(report, order, refusal)) << refusal;
        EXPECT_EQ(CRouter::OrderStatusToCondition(order.status), conditions[state]) << "state " << state;
        // States 0 and 10 both end in condition 21, so the condition alone would not show that
        // state 0 leaves the status bits empty.
        if (state == 0) {
            EXPECT_EQ(order.status, 0u);
        }
    }
}

// ---- over the loopback, against the stand-in gateway ----

// The orders catalog with what the router reads: the broker references of USERS, the stock quotes
// (QUOTES_TQ) and the futures (QUOTES_PSFU, SECURITIES_PSFU) the reports name, and S_DEALS.
std::string ZeredICatalog() {
    std::string document = orders_test::OrdersCatalog();
    // Puts the text in front of the first occurrence of the marker. EXPECT_NE does not leave the
    // function, so the second test of the position is needed: string::insert at npos would throw
    // out_of_range.
    const auto insert = [&](const std::string& before, const std::string& text) {
        const auto at = document.find(before);
        EXPECT_NE(at, std::string::npos) << before;
        if (at != std::string::npos) document.insert(at, text);
    };
    // The marker includes its leading space and must match the text of OrdersCatalog exactly,
    // otherwise the tables are not added and the expectation above fails.
    insert(" </tables>",
           R"(<USERS type="9"><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/><TRADEBOARD num="2"/>)"
           R"(<I_ACCOUNT num="3"/><I_BROKERREF num="4"/></struct></USERS>)"
           R"(<S_DEALS type="9"><struct><I_RID num="0"/><I_ORDER_CODE num="1"/></struct></S_DEALS>)"
           R"(<QUOTES_TQ type="1"><parents><TQBR/></parents><struct><I_RID num="0"/><I_NAME num="1"/>)"
           R"(<TRADEBOARD num="2"/><I_LAST num="3"/></struct></QUOTES_TQ>)"
           R"(<SECURITIES_PSFU type="4"><parents><PSFU/></parents><struct><I_RID num="0"/><I_NAME num="1"/>)"
           R"(<I_SHORTNAME num="2"/><I_LOTSIZE num="3"/></struct></SECURITIES_PSFU>)"
           R"(<QUOTES_PSFU type="1"><parents><PSFU/></parents><struct><I_RID num="0"/><I_NAME num="1"/>)"
           R"(<TRADEBOARD num="2"/><I_LAST num="3"/></struct></QUOTES_PSFU>)");
    return document;
}

using route_test::CQueuedRoutes;

// Builds a message in the form the gateway sends. Its header carries MsgTime, whereas the messages
// the router writes carry MsgDateTimeSending in that place.
Json Envelope(int type, Json body) {
    Json message = Json::object();
    message["header"] = Json{{"Version", "1.0"}, {"MsgTime", "2024.01.15 09:30:05"}, {"MsgType", type}};
    message["body"] = std::move(body);
    message["footer"] = Json::object();
    return message;
}

// The order number is derived from the id, so report 7 has orderno 70, and mark_order_id 42 comes
// back in the row as the reference Str42. The defaults name a share; the futures cases pass their
// own exchange and security.
Json OrderReport(int id, int state, const char* exchange = "EQ", const char* security = "SBER") {
    return Envelope(2, Json{{"id", id},
                            {"orderno", id * 10},
                            {"action", 1},
                            {"amount", 10},
                            {"price", 101.5},
                            {"type", 2},
                            {"state", state},
                            {"exchange", exchange},
                            {"security", security},
                            {"mark_order_id", 42},
                            {"dateTime", "2024-01-15T09:30:05"}});
}

// One step of the gateway's script. Each chunk is an object whose single key gives its form:
// "frame" for a message, "text" for a payload that need not be JSON, "raw" for bytes in hex.
Json Step(Json chunks, int pause = 0) { return Json{{"send", std::move(chunks)}, {"pause", pause}}; }
// The message is given bare and the gateway adds the markers and length, unlike a "raw" chunk,
// whose bytes must already contain them.
Json FrameOf(Json message) { return Json{{"frame", std::move(message)}}; }

// Everything a router test needs, for one gateway at a time. A test makes the bench, adjusts
// settings or tables, calls Start with a script and then pumps routes until the expected state
// shows, because what the router hands over takes effect only while the test's thread pumps.
struct SZeredIBench {
    SZeredIBench() : routes(bench) {
        // The connector log's folder.
        std::filesystem::create_directories(GetLogFolder());
        // The manager's state is shared by the whole process, so it is cleared before this bench
        // registers anything.
        ConnectorsManager::Reset();
        settings.Load(*Win32::CConfigNode::Create("ZeredI"));
        // The address of a member is registered. A test can therefore still change settings
        // afterwards, and the destructor has to call Reset while the member exists.
        ConnectorsSettings::RegisterSettings(&settings);
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::DefaultConnector() = "ZeredI";
        // These two rows are the source of the account list the router sends first: row 1 becomes
        // account0 with MC0001 and row 2 becomes account1 with SPBFUT01.
        bench.Store("USERS", 1,
                    {{"I_CLIENT_NAME", CVarType(100)},
                     {"TRADEBOARD", CVarType("TQBR")},
                     {"I_BROKERREF", CVarType("MC0001")}});
        bench.Store("USERS", 2,
                    {{"I_CLIENT_NAME", CVarType(100)},
                     {"TRADEBOARD", CVarType("PSFU")},
                     {"I_BROKERREF", CVarType("SPBFUT01")}});
        // Reports name only an exchange and a security. These rows let SBER of EQ be found on TQBR
        // and SiM4 of RTS_FUT on PSFU, and without them a report could not be given its board.
        bench.Quote("QUOTES_TQ", {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}});
        bench.Store("SECURITIES_TQBR", 11, {{"I_NAME", CVarType("SBER")}, {"I_SHORTNAME", CVarType("SBER")}});
        bench.Store(
            "SECURITIES_PSFU", 12,
            {{"I_NAME", CVarType("SiM4")}, {"I_SHORTNAME", CVarType("Si-6.24")}, {"I_LOTSIZE", CVarType(1)}});
        bench.Quote("QUOTES_PSFU", {{"I_NAME", CVarType("SiM4")}, {"TRADEBOARD", CVarType("PSFU")}});
    }
    ~SZeredIBench() {
        // The order matters: the router goes first, then the work it queued runs while the tables
        // and routes still exist, and only then are the registrations dropped. The two global
        // settings are put back last for the tests that follow.
        ConnectorsManager::ReleaseRouter();
        routes.Pump(0ms);
        ConnectorsManager::Reset();
        ConnectorsSettings::ConnectorsEnabled() = false;
        ConnectorsSettings::DefaultConnector() = "QV";
    }
    // The gateway plays `steps` once the router connects to it.
    bool Start(const Json& steps) {
        // The stream is a temporary and is closed at the end of this statement, so the whole
        // script is on disk before the gateway starts and reads it.
        std::ofstream(folder.folder() + "script.json") << steps.dump();
        gateway = std::make_unique<testing_support::CChildProcess>(std::vector<std::string>{
            "python3", ZEREDI_GATEWAY, folder.folder() + "script.json", folder.folder() + "received.jsonl"});
        // The gateway chooses its port and prints it. From "listening 40123" the text after the
        // tenth character, 40123, becomes the port; any other first line makes Start return false.
        const std::string line = gateway->ReadLine(10000);
        if (line.rfind("listening ", 0) != 0) return false;
        info.SetPort(std::stoi(line.substr(10)));
        // The port is set before the connector is registered and the router created, so the router
        // connects to this gateway.
        ConnectorsManager::RegisterConnector(&info);
        // True means only that a router of the expected type exists. The connection is made on its
        // own time, so a test that needs it waits for status 2 or for a row.
        return ConnectorsManager::CreateRouter() && Router();
    }
    // Null when no router is active, as after ReleaseRouter, or when the active one is of another
    // type. A reference taken from it is good only until the release.
    CRouter_ZeredI* Router() { return dynamic_cast<CRouter_ZeredI*>(ConnectorsManager::GetActiveRouter()); }
    // What the gateway has received, each read back by Python's json.
    std::vector<Json> Received() {
        // If the gateway has not made its file yet the list is empty, so a test can call this
        // repeatedly until the expected count is there.
        std::ifstream in(folder.folder() + "received.jsonl");
        std::vector<Json> lines;
        std::string line;
        while (std::getline(in, line)) lines.push_back(Json::parse(line));
        return lines;
    }
    // The connector log, whole once the router has gone (it is not flushed after each write).
    std::string LoggedAfterRelease() {
        CRouter_ZeredI* router = Router();
        // The path is copied before the release because the log belongs to the router. With no
        // router active, the path kept earlier is used.
        const std::string path = router && router->GetLog() ? router->GetLog()->GetPath() : logPath;
        ConnectorsManager::ReleaseRouter();
        // Work the router queued while it was ending runs here, before the file is read. The
        // caller can no longer use Router() afterwards, so status checks come before this call.
        routes.Pump(50ms);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void KeepLogPath() {
        if (CRouter_ZeredI* router = Router(); router && router->GetLog())
            logPath = router->GetLog()->GetPath();
    }
    QvDb2::CTable& Table(const char* name) { return bench.Table(name); }
    // Looks through the rows for the key, so a key that is not there is an ordinary false. The
    // tests use it to wait for a row before Text or Number reads it.
    bool Has(const char* table, long long key) {
        bool found = false;
        QvDb2::CTable& t = Table(table);
        t.ForEachRow(
            [&](const QvDb2::CRow& row) { found = found || row.GetField(t, "I_RID").GetInt64() == key; });
        return found;
    }
    std::string Text(const char* table, long long key, const char* acronym) {
        QvDb2::CTable& t = Table(table);
        return t.GetRow(CVarType(key)).GetField(t, acronym).GetString();
    }
    double Number(const char* table, long long key, const char* acronym) {
        QvDb2::CTable& t = Table(table);
        return t.GetRow(CVarType(key)).GetField(t, acronym).GetDouble();
    }

    // Members are built in this order and destroyed in reverse. The homes come first so that the
    // log folder is found inside them, and bench precedes routes, which is constructed from it.
    app_testing::CUserHomes homes;
    testing_support::TempDir folder;
    orders_test::SOrdersBench bench{0, true, ZeredICatalog()};
    CQueuedRoutes routes;
    CZeredIConnectorSettings settings;
    ZeredI_connector_info info;
    std::unique_ptr<testing_support::CChildProcess> gateway;
    std::string logPath;
};

// A new order for 10 lots in direction 1, with the code used as short name too. Type 2 goes out as
// mktlimit 0 and type 1 as mktlimit 1, and the source "Str42" goes out as mark_id 42.
SOrderDescription Request(const char* board, const char* code, int type, double price, const char* source) {
    SOrderDescription d;
    d.requestKind = 1;
    d.board = board;
    d.boardKnown = 1;
    d.secCode = d.shortName = code;
    d.known = SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
    d.direction = 1;
    d.orderType = type;
    d.price = price;
    d.quantity = 10;
    d.source = source;
    return d;
}

// Python's json reads each message the router wrote: the members in their order, compact, an empty
// footer, the price written as '%#.17g' writes it; the account list comes first, of USERS' rows.
TEST(ZeredIRouter, OutgoingMessagesReadBackWithTheirMembersInOrder) {
    SZeredIBench b;
    // The message of type 0 is what turns the router's status to 2. The count of 4 covers the
    // account list and the three requests delivered below.
    ASSERT_TRUE(b.Start(Json::array(
        {Json{{"send", Json::array({FrameOf(Envelope(0, Json::object()))})}}, Json{{"wait_for", 4}}})));
    CRouter_ZeredI& router = *b.Router();
    ASSERT_TRUE(b.routes.PumpUntil([&] { return router.get_status() == 2; }));
    // The second argument tells a new order from a cancellation: false here leads to message 100,
    // true below to message 101, which carries the order number and no price.
    ASSERT_TRUE(router.Deliver(Request("TQBR", "SBER", 2, 101.5, "Str42"), false, "101.5"));
    ASSERT_TRUE(router.Deliver(Request("TQBR", "SBER", 1, 0, "ticket"), false, ""));
    SOrderDescription cancel = Request("PSFU", "SiM4", 2, 0, "");
    // The number is larger than 32 bits can hold, so a narrowing anywhere on the way would change
    // the digits in the written message.
    cancel.orderNumber = 1234567890123LL;
    ASSERT_TRUE(router.Deliver(cancel, true, ""));
    std::vector<Json> got;
    // The predicate also keeps the last list read in got. As it ends at exactly four messages, the
    // loop below stays within the four expected entries.
    ASSERT_TRUE(b.routes.PumpUntil([&] { return (got = b.Received()).size() == 4; }));

    // Names are held in arrays because their order is under test, and comparing objects would not
    // show it. Json::array is written out since nlohmann's library turns a brace list of pairs
    // starting with a string into an object. The body's entry is null because its names differ by
    // message.
    const Json envelope =
        Json::array({Json::array({"header", {"Version", "MsgDateTimeSending", "MsgType"}}),
                     Json::array({"body", nullptr}), Json::array({"footer", Json::array()})});
    struct SExpected {
        int type;
        std::vector<std::string> members;
        // Compared as text, not as parsed values, so the digits of the price, the missing blanks
        // and the empty footer are all fixed.
        const char* tail;  // the body and footer as written
    } expected[] = {
        {102, {"account0", "account1"}, R"("body":{"account0":"MC0001","account1":"SPBFUT01"},"footer":{}})"},
        {100,
         {"exchange", "security", "action", "quantity", "mktlimit", "price", "mark_id"},
         R"("body":{"exchange":"EQ","security":"SBER","action":1,"quantity":10,"mktlimit":0,)"
         R"("price":101.50000000000000,"mark_id":42},"footer":{}})"},
        {100,
         {"exchange", "security", "action", "quantity", "mktlimit", "price", "mark_id"},
         R"("body":{"exchange":"EQ","security":"SBER","action":1,"quantity":10,"mktlimit":1,)"
         R"("price":0.0000000000000000,"mark_id":0},"footer":{}})"},
        {101,
         {"exchange", "security", "mktlimit", "orderid"},
         R"("body":{"exchange":"RTS_FUT","security":"SiM4_FT","mktlimit":0,"orderid":1234567890123},)"
         R"("footer":{}})"},
    };
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Json& g = got[i];
        const SExpected& e = expected[i];
        const std::string payload = g["payload"];
        EXPECT_TRUE(g["compact"].get<bool>()) << payload;
        ASSERT_EQ(g["pairs"].size(), 3u) << payload;
        EXPECT_EQ(g["pairs"][0], envelope[0]) << payload;
        EXPECT_EQ(g["pairs"][1][0], "body");
        EXPECT_EQ(g["pairs"][1][1], Json(e.members)) << payload;
        EXPECT_EQ(g["pairs"][2], envelope[2]) << payload;
        // The closing brace in the pattern makes the number match as a whole and also requires
        // MsgType to be the last member of the header.
        EXPECT_NE(payload.find("\"MsgType\":" + std::to_string(e.type) + "}"), std::string::npos) << payload;
        EXPECT_EQ(payload.substr(payload.find("\"body\"")), e.tail);
        // Messages 102 and 101 have no price and give null here, so the pair is compared only for
        // the two orders.
        if (!g["price"].is_null()) {
            EXPECT_EQ(g["price"][0], g["price"][1]) << payload;
        }
    }
}

// Frames cut anyhow by the gateway's writes and messages the parsers refuse (an order report nested
// twenty thousand deep among them): each refused one is skipped and logged, the connection stays up and
// the good ones around them reach the tables.
TEST(ZeredIRouter, BrokenMessagesAreSkippedAndTheConnectionStays) {
    SZeredIBench b;
    const std::string report = OrderReport(1, 1).dump();
    const std::string frame = Frame(report);
    Json hex = Json::array();
    // The report is between 100 and 999 bytes long, so its length has three digits. The first cut,
    // after 3 bytes, leaves the marker and two digits: a router that took those two as the length
    // would split the stream wrongly.
    for (const std::string& part : {frame.substr(0, 3), frame.substr(3, 40), frame.substr(43)}) {
        std::ostringstream out;
        // Each byte must give two digits, so values below 16 get a leading zero. The loop variable
        // is unsigned char because a negative char would be printed as a long int value.
        for (unsigned char c : part) out << std::hex << (c < 16 ? "0" : "") << static_cast<int>(c);
        hex.push_back(Json{{"raw", out.str()}});
    }
    Json missingAmount = OrderReport(3, 1);
    missingAmount["body"].erase("amount");
    Json fractionalNumber = OrderReport(4, 1);
    // The value is stored as a double and is therefore written as 5.0, which stays a fraction in
    // the text the router reads.
    fractionalNumber["body"]["orderno"] = 5.0;
    const Json unknown = Envelope(77, Json::object());
    // Written by hand as text with 20000 arrays inside each other. A parser that recursed at each
    // level could exhaust its stack, so the router has to stop at its depth limit, which the log
    // line checked below gives as 64.
    const std::string deep = R"({"header":{"Version":"1.0","MsgType":2},"body":)" + std::string(20000, '[') +
                             std::string(20000, ']') + R"(,"footer":{}})";
    ASSERT_TRUE(b.Start(Json::array({
        Step(Json::array({FrameOf(Envelope(0, Json::object()))})),
        Step(hex, 50),
        Step(Json::array({Json{{"text", "not json at all"}}, FrameOf(missingAmount), FrameOf(fractionalNumber)})),
        Step(Json::array({Json{{"raw", "1d31781c7b7d"}}, Json{{"text", deep}}})),
        // An unknown type first and last in one read: both skipped.
        Json{{"send", Json::array({Json{{"raw", [&] {
                                                       // All three frames go into a single raw chunk, so
                                                       // the good report with id 2 sits between two
                                                       // messages of type 77. Skipping one message must not
                                                       // throw away the rest of the same read.
                                                       std::string both = Frame(unknown.dump()) +
                                                                          Frame(OrderReport(2, 5).dump()) +
                                                                          Frame(unknown.dump());
                                                       std::ostringstream out;
                                                       for (unsigned char c : both)
                                                           out << std::hex << (c < 16 ? "0" : "")
                                                               << static_cast<int>(c);
                                                       return out.str();
                                                   }()}}})}},
        Step(Json::array({FrameOf(OrderReport(6, 2))})),
        Json{{"hold", true}},
    })));
    // Report 6 is sent last, so its row shows that everything before it has been handled. Only
    // then do the checks that rows 3 and 4 are absent mean anything.
    ASSERT_TRUE(b.routes.PumpUntil([&] { return b.Has("LOCAL_EXT_ORDERS", 6); }));
    EXPECT_TRUE(b.Has("LOCAL_EXT_ORDERS", 1)) << "the frame cut over three writes";
    EXPECT_TRUE(b.Has("LOCAL_EXT_ORDERS", 2)) << "between two unknown types";
    EXPECT_FALSE(b.Has("LOCAL_EXT_ORDERS", 3));
    EXPECT_FALSE(b.Has("LOCAL_EXT_ORDERS", 4));
    EXPECT_EQ(b.Router()->get_status(), 2) << "still connected";
    // Read last, because it releases the router; the status above could not be asked for
    // afterwards.
    const std::string log = b.LoggedAfterRelease();
    EXPECT_NE(log.find("SKIPPED: not JSON"), std::string::npos);
    EXPECT_NE(log.find("SKIPPED: no \"amount\""), std::string::npos);
    EXPECT_NE(log.find("SKIPPED: \"orderno\" is not an integer"), std::string::npos);
    EXPECT_NE(log.find("SKIPPED: MsgType 77"), std::string::npos);
    EXPECT_NE(log.find("DROPPED: frame length 1x"), std::string::npos);
    EXPECT_NE(log.find("SKIPPED: nested deeper than 64"), std::string::npos);
}

// A client whose reading ends by an exception no parser expected: its connection is dropped and its
// end told, as when the gateway goes, and the thread is gone.
TEST(ZeredIClient, AReaderThatEndsDropsItsConnectionAndSaysSo) {
    class CThrowingClient : public ZeredIClient::CClient {
    public:
        using CClient::CClient;
        // The disconnect must happen in this class's destructor. If it were left to the base, the
        // reader thread could call onMessage or onDisconnect after the overriding part of the
        // object was gone.
        ~CThrowingClient() override { Disconnect(); }
        std::string GetName() const override { return "throwing client"; }
        // Written by the reader thread and read by the test's thread, hence atomic.
        std::atomic<bool> disconnected{false};

    protected:
        // An int is thrown because it does not derive from std::exception, so a handler for that
        // type alone would let it pass and the thread's end would terminate the program.
        bool onMessage(const std::string&) override { throw 42; }
        void onDisconnect() override { disconnected = true; }
    };
    testing_support::TempDir folder;
    std::ofstream(folder.file("script.json"))
        << Json::array({Step(Json::array({FrameOf(Envelope(0, Json::object()))})), Json{{"hold", true}}}).dump();
    // The client is used directly here, without the connector manager, so the gateway is started
    // by hand in the way the bench's Start does it.
    testing_support::CChildProcess gateway(
        {"python3", ZEREDI_GATEWAY, folder.file("script.json"), folder.file("received.jsonl")});
    const std::string line = gateway.ReadLine(10000);
    ASSERT_EQ(line.rfind("listening ", 0), 0u) << line;
    CThrowingClient client(std::stoi(line.substr(10)));
    ASSERT_TRUE(client.Connect());
    // Waits up to 5 s in steps of 10 ms and goes on as soon as the reader has stopped.
    for (int i = 0; i < 500 && client.IsRunning(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(client.IsRunning());
    EXPECT_TRUE(client.disconnected);
    EXPECT_FALSE(client.Send("x", 1, false)) << "no connection is left to write to";
}

// Reports become rows: the state's condition, the board the model knows, a report of one id twice
// one row; futures resolve back from "_FT"; positions of EQ and RTS_FUT are stored, CETS is not;
// with the send-all-deals flag a trade S_DEALS holds is not stored.
TEST(ZeredIRouter, ReportsTradesAndPositionsBecomeRows) {
    SZeredIBench b;
    // Set through the registered member before the router is made, so the very first trade is
    // already checked against S_DEALS.
    b.settings.send_all_deals = 1;
    // Trade 501 is in the table and must be left out, while 500 is not in it and must be stored.
    // The key compared is I_ORDER_CODE, not the row number 1.
    b.bench.Store("S_DEALS", 1, {{"I_ORDER_CODE", CVarType(501LL)}});
    // Action 2 ends up as direction 4 in the row. The fractional amount shows the rounding: 3.9
    // becomes a size of 3, not 4.
    const auto trade = [](int number, const char* exchange, const char* security) {
        return FrameOf(Envelope(3, Json{{"tradeno", number},
                                        {"orderno", 70},
                                        {"exchange", exchange},
                                        {"security", security},
                                        {"action", 2},
                                        {"amount", 3.9},
                                        {"price", 250.25},
                                        {"datetime", "2024-01-15T10:11:12"}}));
    };
    // The amount carries its sign, so a short position of -7 must reach the table as -7.
    const auto position = [](const char* exchange, const char* security, double amount) {
        return FrameOf(Envelope(4, Json{{"portfolio", "MC0001"},
                                        {"exchange", exchange},
                                        {"security", security},
                                        {"amount", amount},
                                        {"type", 1}}));
    };
    ASSERT_TRUE(b.Start(Json::array({
        Step(Json::array({FrameOf(Envelope(0, Json::object())), FrameOf(OrderReport(7, 1)),
                          FrameOf(OrderReport(7, 5)), FrameOf(OrderReport(8, 7, "RTS_FUT", "SiM4_FT")),
                          FrameOf(OrderReport(9, 1, "RTS_FUT", "SiM")), trade(500, "EQ", "SBER"),
                          trade(501, "EQ", "SBER"), position("RTS_FUT", "SiM4_FT", 5),
                          position("CETS", "USD000UTSTOM", 1), position("EQ", "SBER", -7)})),
        Json{{"hold", true}},
    })));
    // The positions are last in the script and the EQ one is the very last, so two portfolio rows
    // mean that the orders and trades before them have been read. The further 200 ms give a row
    // that should not be there, such as the CETS one, time to appear.
    ASSERT_TRUE(b.routes.PumpUntil([&] { return b.Table("LOCAL_EXT_PORTFOLIO").GetRowCount() >= 2; }));
    b.routes.Pump(200ms);
    const char* orders = "LOCAL_EXT_ORDERS";
    EXPECT_EQ(b.Table(orders).GetRowCount(), 2u) << "one row of id 7, none of the short futures code";
    // Id 7 was reported with state 1 and then with state 5. The row shows condition 14, that of
    // the later report.
    EXPECT_EQ(b.Number(orders, 7, "I_ORDER_CONDITION"), 14);
    EXPECT_EQ(b.Number(orders, 7, "I_ORDER_CODE"), 70);
    EXPECT_EQ(b.Text(orders, 7, "TRADEBOARD"), "TQBR");
    EXPECT_EQ(b.Text(orders, 7, "I_EXTREF"), "Str42");
    EXPECT_EQ(b.Text(orders, 7, "I_DATE"), "15.01.2024");
    EXPECT_EQ(b.Number(orders, 8, "I_ORDER_CONDITION"), 129);
    EXPECT_EQ(b.Text(orders, 8, "TRADEBOARD"), "PSFU");

    const char* deals = "LOCAL_EXT_DEALS";
    EXPECT_TRUE(b.Has(deals, 500));
    EXPECT_FALSE(b.Has(deals, 501)) << "S_DEALS holds it";
    EXPECT_EQ(b.Number(deals, 500, "I_PRICE"), 250.25);
    EXPECT_EQ(b.Text(deals, 500, "I_DATE"), "15.01.2024");
    EXPECT_EQ(b.Number(deals, 500, "I_PRICESIZE"), 3) << "3.9 lots taken toward zero";
    EXPECT_EQ(b.Number(deals, 500, "I_DIRECTION"), 4) << "a sell";

    QvDb2::CTable& portfolio = b.Table("LOCAL_EXT_PORTFOLIO");
    std::vector<std::string> stored;
    portfolio.ForEachRow([&](const QvDb2::CRow& row) {
        stored.push_back(std::string(row.GetField(portfolio, "TRADEBOARD").GetString()) + " " +
                         row.GetField(portfolio, "I_NAME").GetString() + " " +
                         row.GetField(portfolio, "I_CURRENT_PORTFOLIO").GetString());
    });
    // The order in which a table visits its rows is not part of the test, so the texts are sorted
    // before they are compared.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"PSFU SiM4 5", "TQBR SBER -7"}));
    EXPECT_NE(b.LoggedAfterRelease().find("REFUSED: \"security\" SiM of RTS_FUT is too short"),
              std::string::npos);
}

TEST(ZeredIRouter, SendAllDealsDropsEveryTradeWithoutTheDealsTable) {
    app_testing::CUserHomes homes;
    orders_test::SOrdersBench bench;  // its catalog has no S_DEALS
    route_test::CTestRoutes routes(bench);
    CZeredIConnectorSettings settings;
    ConnectorsSettings::RegisterSettings(&settings);
    // With the flag clear the table is not needed and the deal counts as not sent. With the flag
    // set and no table to look in, the answer turns to true for the same number, so the trade is
    // held back instead of being stored twice.
    EXPECT_FALSE(IsZeredIDealSentAlready(5)) << "the flag clear";
    settings.send_all_deals = 1;
    EXPECT_TRUE(IsZeredIDealSentAlready(5));
    // The registered settings are a local object, so the registration is dropped before the test
    // returns.
    ConnectorsManager::Reset();
}

// The life of a connection: MsgType 1 takes the status away and later reports still come; a
// gateway that goes is a disconnect; without a gateway the router is disconnected at once; a router
// whose gateway is silent goes within 2 s.
TEST(ZeredIRouter, TheStatusFollowsTheGatewayAndTheSocket) {
    {
        SZeredIBench b;
        // The pauses of 300 ms keep the stages apart, so the polling below can see status 2 before
        // the type 1 message takes it to 0.
        ASSERT_TRUE(b.Start(Json::array({
            Step(Json::array({FrameOf(Envelope(0, Json::object()))})),
            Json{{"sleep", 300}},
            Step(Json::array({FrameOf(Envelope(1, Json::object()))})),
            Json{{"sleep", 300}},
            Step(Json::array({FrameOf(OrderReport(21, 1))})),
            Json{{"sleep", 300}},
            Json{{"close", true}},
        })));
        CRouter_ZeredI& router = *b.Router();
        ASSERT_TRUE(b.routes.PumpUntil([&] { return router.get_status() == 2; }));
        ASSERT_TRUE(b.routes.PumpUntil([&] { return router.get_status() == 0; }));
        ASSERT_TRUE(b.routes.PumpUntil([&] { return b.Has("LOCAL_EXT_ORDERS", 21); }))
            << "reports after MsgType 1";
        // Status 0 does not mean that the socket is closed: it was already 0 while report 21
        // arrived. The end of the connection shows in IsRunning.
        ASSERT_TRUE(b.routes.PumpUntil([&] { return !router.IsRunning(); })) << "the gateway closed";
        EXPECT_FALSE(router.Deliver(Request("TQBR", "SBER", 1, 0, ""), false, "")) << "no connection";
    }
    {
        SZeredIBench b;
        // A port nothing listens on: the gateway's, taken and let go.
        ASSERT_TRUE(b.Start(Json::array({Json{{"close", true}}})));
        b.gateway->Stop();
        // The first router has to end before it is released, so that the log and status examined
        // below belong to the second one.
        b.routes.PumpUntil([&] { return !b.Router()->IsRunning(); });
        ConnectorsManager::ReleaseRouter();
        b.routes.Pump(50ms);
        // The connector is still registered with the old port, so the new router tries exactly the
        // port that was let go.
        ASSERT_TRUE(ConnectorsManager::CreateRouter());
        CRouter_ZeredI& router = *b.Router();
        ASSERT_TRUE(b.routes.PumpUntil([&] { return !router.IsRunning(); }));
        EXPECT_EQ(router.get_status(), 0);
        EXPECT_NE(b.LoggedAfterRelease().find("FAILED: Connection failed"), std::string::npos);
    }
    {
        SZeredIBench b;
        ASSERT_TRUE(b.Start(Json::array({Json{{"hold", true}}})));
        b.routes.Pump(200ms);
        // The time includes running the queued work, and steady_clock is used because a change of
        // the system time cannot disturb it.
        const auto start = std::chrono::steady_clock::now();
        ConnectorsManager::ReleaseRouter();
        b.routes.Pump(0ms);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the silent gateway's router went";
    }
}

// A program of another user took the gateway's port first: the router closes the connection before
// anything goes to it, says why in its log and to the user, and never shows as connected. A user the
// settings trust is talked to.
TEST(ZeredIRouter, AGatewayPortHeldByAnotherUserGetsNothing) {
    // The listener is given a valid message of type 0, the one that would set status 2 if the
    // router read and accepted it. The status check below therefore fails if the owner of the port
    // is not looked at first.
    testing_support::CForeignListener squatter(0, Frame(Envelope(0, Json::object()).dump()));
    if (!squatter.IsUp()) GTEST_SKIP() << "only root can run a program as another user here";
    {
        SZeredIBench b;
        // Start is not used because it would launch a gateway with a port of its own. The same
        // steps are done by hand with the port of the listener.
        b.info.SetPort(squatter.Port());
        ConnectorsManager::RegisterConnector(&b.info);
        ASSERT_TRUE(ConnectorsManager::CreateRouter() && b.Router());
        EXPECT_EQ(squatter.ReceivedOnEnd(10000), 0) << "closed at once, nothing sent";
        CRouter_ZeredI& router = *b.Router();
        ASSERT_TRUE(b.routes.PumpUntil([&] { return !router.IsRunning(); }));
        // Work that the router queued late runs before the status is read, so a change to 2
        // arriving after the close would still be noticed.
        b.routes.Pump(100ms);
        EXPECT_NE(router.get_status(), 2);
        EXPECT_FALSE(router.Deliver(Request("TQBR", "SBER", 1, 0, ""), false, ""));
        EXPECT_NE(b.LoggedAfterRelease().find("FAILED: порт " + std::to_string(squatter.Port()) +
                                              " занят программой пользователя nobody (uid 65534)"),
                  std::string::npos);
    }
    // The list is global to the process, not part of the bench, and is set before the router is
    // created so that it already applies when the connection is checked.
    platform::SetTrustedLoopbackUsers("nobody");
    SZeredIBench b;
    b.info.SetPort(squatter.Port());
    ConnectorsManager::RegisterConnector(&b.info);
    ASSERT_TRUE(ConnectorsManager::CreateRouter() && b.Router());
    CRouter_ZeredI& router = *b.Router();
    const bool connected = b.routes.PumpUntil([&] { return router.get_status() == 2; });
    platform::SetTrustedLoopbackUsers("");
    EXPECT_TRUE(connected) << "a trusted user's gateway";
}

TEST(ZeredISettings, TheElementLoadsWithDefaultsAndSavesInItsOrder) {
    app_testing::CUserHomes homes;
    CZeredIConnectorSettings untouched;
    // Before any Load the strategy texts are empty. Loading an element without attributes turns
    // each into "0", which is why the two join to "00" below.
    EXPECT_EQ(untouched.strategyid + untouched.strategyid_f, "") << "without the element";
    CZeredIConnectorSettings s;
    // The 9 is the length of the text without its terminating zero.
    s.Load(*Win32::CConfigNode::LoadFromMemory("<ZeredI/>", 9));
    EXPECT_EQ(s.strategyid + s.strategyid_f, "00");
    EXPECT_EQ(s.send_all_deals + s.send_all_deals_f + s.load_deals_on_connect + s.load_deals_on_connect_f, 0);
    const char* stored =
        "<ZeredI strategyid=\"7\" send_all_deals=\"1\" strategyid_f=\"8\" load_deals_on_connect_f=\"1\"/>";
    // Loading again into the same object replaces its values, and the attributes this element
    // leaves out, send_all_deals_f and load_deals_on_connect, come out as 0 in the saved file.
    s.Load(*Win32::CConfigNode::LoadFromMemory(stored, std::strlen(stored)));
    auto root = Win32::CConfigNode::Create("Connectors");
    EXPECT_FALSE(s.Save(*root->AddChild("ZeredI"))) << "never a change";
    const std::string path = homes.Dir().file("saved.xml");
    root->Save(path.c_str());
    EXPECT_EQ(testing_support::Shell("xmllint --noout '" + path + "' 2>&1").status, 0);
    const auto read = testing_support::Shell(
        "python3 -c \"import sys, xml.etree.ElementTree as E; z = "
        "E.parse(sys.argv[1]).getroot().find('ZeredI');"
        " print(list(z.attrib.items()))\" '" +
        path + "'");
    // The settings file keeps an element's attributes by name, whatever order they were set in.
    EXPECT_EQ(read.output,
              "[('load_deals_on_connect', '0'), ('load_deals_on_connect_f', '1'), ('send_all_deals', '1'), "
              "('send_all_deals_f', '0'), ('strategyid', '7'), ('strategyid_f', '8')]\n");
}

}  // namespace zeredi_test
