// The Transaq connector's documents as the router's parser takes them on the GUI thread: order states
// and what is not written, orders recognised before and after the connection is reported (with the
// history file), the connection states and their messages, client accounts, positions, trades sent
// again, securities reported again, and an entity in a document the library's thread received.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/connectors/TxmlTestSupport.h"
#include "terminal/res/Resource.h"
#include "terminal/tables/values/RowSet.h"

namespace {

using txml_test::STxmlBench;

// One order of the first TQBR share (secid 11), its transaction id and number, with `extra` elements.
std::string OrderXml(long long transaction, long long number, const std::string& extra) {
    // `extra` lands between the secid and the side, so a caller can add a status, a result or
    // nothing. A number of 0 gives an order that has no number yet. The rest is fixed: a sell of 4
    // at 3830 with 1 left.
    return "<order transactionid=\"" + std::to_string(transaction) + "\"><orderno>" + std::to_string(number) +
           "</orderno><secid>11</secid>" + extra +
           "<buysell>S</buysell><time>15.01.2024 10:00:01</time><price>3830</price><quantity>4</quantity>"
           "<balance>1</balance></order>";
}

// Strategies whose keys wait for their orders, writing down what the router lets go.
class CWaitingStrategies : public route_test::CRecordingStrategies {
public:
    // Answering false keeps the strategy waiting for its order, and the router is then expected to
    // unlock the key. The question is recorded as well, so that its place before the unlock can be
    // checked.
    bool IsPortfolioReady(const std::string& key, std::int64_t) override {
        calls.push_back("ready? " + key);
        return false;
    }
    // This key joins the source and the short name with nothing between them, as in Str7МануВол,
    // while IsPortfolioReady is asked about the signal key 7_МануВол_-1.
    void CancelLimitedOrderTimerByKey(const std::string& key) override { calls.push_back("timer " + key); }
    void SynchronizeOnConnect() override { calls.push_back("synchronize"); }
};

// Eleven orders go in as one document, transactions 501 to 511 in table order, and a second walk
// over the same table checks the row of each. A status word like спящая is not dropped: it is
// written with 21.
TEST(TxmlAnswers, OrderStatesGiveTheirConditionAndAnOrderWithoutStateIsNotWritten) {
    STxmlBench b;
    b.Start();
    struct SCase {
        const char* status;  // null: no element
        int condition;       // 0: not written
    } cases[] = {{"matched", 14},   {"removed", 129},   {"wait", 13},      {"active", 13},
                 {"cancelled", 16}, {"forwarding", 13}, {"inactive", 129}, {"refused", 16},
                 {"спящая", 21},    {"none", 0},        {nullptr, 0}};
    long long id = 501;
    std::string orders;
    for (const SCase& c : cases) {
        // The key must be there before the document is parsed: once connected, an order whose
        // transaction has no key is taken for another terminal's and gets no row.
        TxmlTransactionKeys()[id] = "Str5";
        orders += OrderXml(id, id + 9000, c.status ? std::string("<status>") + c.status + "</status>" : "");
        ++id;
    }
    b.Parse("<orders>" + orders + "</orders>");
    // The ids start over because a row is matched to its case by position: matched is 501, removed
    // is 502, and the order with no status is 511.
    id = 501;
    for (const SCase& c : cases) {
        const char* name = c.status ? c.status : "no status";
        // Both sides are booleans, so a missing row and an unwanted one fail alike. It is an
        // ASSERT because the reads below need the row to exist.
        ASSERT_EQ(b.Has("LOCAL_EXT_ORDERS", id), c.condition != 0) << name;
        if (c.condition) {
            EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", id, "I_ORDER_CONDITION"), c.condition) << name;
            EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", id, "I_ORDER_CODE"), id + 9000) << name;
        }
        ++id;
    }
    const long long matched = 501;
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", matched, "TRADEBOARD"), "TQBR")
        << "found in QUOTES_TQ by short name";
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", matched, "I_SHORTNAME"), "МануВол");
    // The single time element, 15.01.2024 10:00:01, is split between two fields, date and time.
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", matched, "I_DATE"), "15.01.2024");
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", matched, "I_TIME"), "10:00:01");
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", matched, "I_EXTREF"), "Str5");
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", matched, "I_PRICE"), 3830);
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", matched, "I_DIRECTION"), 4) << "sell";
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", matched, "I_REMAINDER_SIZE"), 1);
    // An order with the status none leaves no row, yet the user hears of it, with the status in
    // the message. The refusal in the next test shows its result text there instead.
    EXPECT_TRUE(b.Told("Ошибка выставления заявки.\nstatus = none"));
}

// What is skipped, what is told and who hears of it: the connector's refusal with no number, an
// unknown security or market, an order of another terminal; an order on its way without a number yet
// is neither written nor a failure.
TEST(TxmlAnswers, RefusedOrdersAreToldAndTheirStrategyLetGo) {
    STxmlBench b;
    b.Start();
    // Transaction 699 gets no key, which is what makes its order another terminal's.
    for (long long id : {601, 602, 603, 604, 605}) TxmlTransactionKeys()[id] = "Str7";
    // Each order stops at a different point: 601 is refused without a number, 602 names a secid
    // that is not listed, 603 one whose market 9 is unknown, 604 is still on its way and 699 has
    // no key. The trade element at the end is no order and must add nothing.
    b.Parse("<orders>" + OrderXml(601, 0, "<status>rejected</status><result>Недостаточно средств</result>") +
            "<order "
            "transactionid=\"602\"><orderno>9602</orderno><secid>99</secid><status>active</status></order>" +
            "<order "
            "transactionid=\"603\"><orderno>9603</orderno><secid>41</secid><status>active</status></order>" +
            OrderXml(604, 0, "<status>forwarding</status>") + OrderXml(699, 9699, "<status>active</status>") +
            "<trade/></orders>");
    EXPECT_EQ(b.Table("LOCAL_EXT_ORDERS").GetRowCount(), 0u);
    EXPECT_TRUE(b.Told("Ошибка выставления заявки.\nНедостаточно средств"));
    EXPECT_TRUE(b.Told("Ошибка обработки заявки. Неизвестный код инструмента.\nsecid = 99"));
    EXPECT_TRUE(b.Told("Ошибка обработки заявки. Неизвестный рынок.\nmarketid = 9"));
    // count is used and not operator[], which would itself add the number being looked for.
    EXPECT_EQ(TxmlOrderNumberKeys().count(9699), 0u) << "another terminal's order";
}

TEST(TxmlAnswers, TheStrategiesHearOfAFailedOrderByItsSignalKey) {
    struct SStrategyRoutes : route_test::CQueuedRoutes {
        using CQueuedRoutes::CQueuedRoutes;
        connectors::IStrategyOrders& GetStrategies() override { return waiting; }
        CWaitingStrategies waiting;
    };
    STxmlBench b;
    b.Start();
    // In place of the bench's services while it lives.
    SStrategyRoutes routes(b.bench);
    // `routes` is declared after the bench and so is destroyed before it; the router it points to
    // still belongs to the bench.
    routes.active = b.router.get();
    routes.connector = "TXML";
    TxmlTransactionKeys()[701] = "Str7";
    TxmlTransactionKeys()[702] = "Str8";
    b.Parse("<orders>" + OrderXml(701, 0, "<status>rejected</status><result>Отказ</result>") +
            OrderXml(702, 0, "<status>watching</status>") + "</orders>");
    // The whole list is compared, so the order of the calls matters and a call for Str8 would
    // fail. In the signal key the 7 comes from Str7 and МануВол from secid 11.
    EXPECT_EQ(routes.waiting.calls,
              (std::vector<std::string>{"ready? 7_МануВол_-1", "unlock 7_МануВол_-1", "timer Str7МануВол"}))
        << "an order still on its way (702) is not a failure";
}

TEST(TxmlAnswers, OrdersBeforeTheConnectionAreKnownByTheHistoryFile) {
    STxmlBench b;
    const std::string history = GetTxmlOrderHistoryPath();
    // The file has to be filled before Start, since the replayed orders arrive while it connects.
    // The current time keeps the line within the two days a history line lives.
    testing_support::WriteAll(history, TxmlOrderHistoryLine(std::time(nullptr), "9001", "Str7") + "\r\n");
    // The connector replays the day's orders before it says it is connected.
    b.Start(std::string("connect|<orders>") + OrderXml(77, 9001, "<status>matched</status>") +
            OrderXml(78, 9002, "<status>matched</status>") + "</orders>");
    // The history knows this order by its number, 9001, while the row is found by its transaction,
    // 77.
    ASSERT_TRUE(b.Has("LOCAL_EXT_ORDERS", 77));
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", 77, "I_EXTREF"), "Str7");
    EXPECT_FALSE(b.Has("LOCAL_EXT_ORDERS", 78)) << "not in the history";
    // If 77 were missing, operator[] would add it with an empty key, and the comparison would
    // still fail.
    EXPECT_EQ(TxmlTransactionKeys()[77], "Str7") << "its later updates are known by the transaction";

    // Connected: an order this run did not send is not taken, one it knows is, and goes to the file.
    b.Parse("<orders>" + OrderXml(78, 9002, "<status>cancelled</status>") +
            OrderXml(77, 9001, "<status>cancelled</status>") + "</orders>");
    EXPECT_FALSE(b.Has("LOCAL_EXT_ORDERS", 78));
    // The second report changes the row already there: matched gave 14, cancelled gives 16.
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", 77, "I_ORDER_CONDITION"), 16);
    const std::string lines = testing_support::ReadAll(history);
    // The first and the last place found differ only if the text is there at least twice: once
    // from the line written above and once from the router. With no match both are npos, which are
    // equal, so that fails too.
    EXPECT_NE(lines.find("=9001=Str7\r\n"), lines.rfind("=9001=Str7\r\n")) << lines;

    // Not connected again: an empty list empties the file.
    b.router->SetRouterConnected(false);
    b.Parse("<orders/>");
    EXPECT_EQ(testing_support::ReadAll(history), "");
}

TEST(TxmlAnswers, HistoryLinesTooShortOrOlderThanTwoDaysAreDroppedAndTheOldOnesClearTheFile) {
    // There is no bench in this test, so the home folders are set up here and the data folder is
    // made before the history file is written into it.
    app_testing::CUserHomes homes;
    std::filesystem::create_directories(homes.Data());
    // The map is shared by the whole test program: keys left by an earlier test would break the
    // exact comparison below. It is cleared again at the end so that none are left for the next.
    TxmlOrderNumberKeys().clear();
    // One reading of the clock serves both the lines and the load, so the ages are exact: 3600
    // seconds is recent, while 3 * 86400 = 259200 is past the two-day limit of 172800.
    const std::time_t now = std::time(nullptr);
    const std::string recent = TxmlOrderHistoryLine(now - 3600, "9101", "Str1");
    // The date and time take 19 characters, =1= takes 3 and Str takes 3. At 25 the line is still
    // too short, so number 1 must not appear in the map.
    const std::string shortest = "2024.01.15 09:30:05=1=Str";  // 25 characters
    ASSERT_EQ(shortest.size(), 25u);
    // An order number of 0, an empty key and a line of garbage each cost only their own line. A
    // space inside the key is allowed, so Str 5 is kept whole.
    const std::string lines =
        recent + "\r\n" + shortest + "\r\n" + TxmlOrderHistoryLine(now - 3 * 86400, "9102", "Str2") + "\r\n" +
        TxmlOrderHistoryLine(now, "0", "Str3") + "\r\n" + TxmlOrderHistoryLine(now, "9104", "") + "\r\n" +
        TxmlOrderHistoryLine(now, "9105", "Str 5") + "\r\n" + "garbage line of some length\r\n";
    testing_support::WriteAll(GetTxmlOrderHistoryPath(), lines);
    LoadTxmlOrderHistory(now);
    EXPECT_EQ(TxmlOrderNumberKeys(), (std::map<std::int64_t, std::string>{{9101, "Str1"}, {9105, "Str 5"}}));
    // The recent line for 9101 leaves the file together with the old one, though its key has been
    // loaded into the map.
    EXPECT_EQ(testing_support::ReadAll(GetTxmlOrderHistoryPath()), "")
        << "a line three days old clears the file";

    testing_support::WriteAll(GetTxmlOrderHistoryPath(), recent + "\r\n");
    LoadTxmlOrderHistory(now);
    EXPECT_EQ(testing_support::ReadAll(GetTxmlOrderHistoryPath()), recent + "\r\n") << "nothing old: kept";
    TxmlOrderNumberKeys().clear();
}

// The documents are parsed in turn on one router, so each meets the state the one before it left.
TEST(TxmlAnswers, ServerStatusesSetTheStateAndTellTheUser) {
    STxmlBench b;
    // The router is built directly and not by Start, so its connect is still only posted when the
    // first document is parsed.
    b.router = std::make_unique<CRouter_TXML>();
    b.routes.active = b.router.get();
    // Before the connect even went: a disconnection is nothing to tell.
    b.Parse("<server_status connected=\"false\"/>");
    EXPECT_TRUE(b.routes.errors.empty());
    EXPECT_EQ(b.router->get_status(), 0);
    struct SCase {
        const char* document;
        int status;
        // This is checked apart from the status because the two can differ: while the connection
        // is being recovered the status stays 2, but IsConnected is already false.
        bool connected;
        const char* message;
    } cases[] = {
        {"<server_status id=\"3\" connected=\"true\"/>", 2, true,
         "Сообщение коннектора Transaq: Состояние соединения с сервером TXML ID:3 Подключен"},
        {"<server_status id=\"3\" connected=\"true\" recover=\"true\">сбой</server_status>", 2, false,
         "Сообщение коннектора Transaq: Состояние соединения с сервером TXML ID:3 Попытка восстановить "
         "соединение: сбой"},
        {"<server_status connected=\"false\">обрыв</server_status>", 0, false,
         "Сообщение коннектора Transaq: Отключен от сервера TXML IDunknown Отключен: обрыв"},
        {"<server_status id=\"4\" connected=\"error\">Неверный пароль</server_status>", 0, false,
         "Сообщение коннектора Transaq: Ошибка соединения с сервером TXML ID:4 Ошибка: Неверный пароль"},
    };
    for (const SCase& c : cases) {
        // Cleared for each document, so the comparison below proves that it gave exactly one
        // message.
        b.routes.errors.clear();
        b.Parse(c.document);
        EXPECT_EQ(b.router->get_status(), c.status) << c.document;
        EXPECT_EQ(b.router->IsConnected(), c.connected) << c.document;
        EXPECT_EQ(b.routes.errors, std::vector<std::string>{c.message}) << c.document;
    }
    b.Settle();
    const std::string sent = b.Sent();
    // Both commands are sought as one text, which also checks their order and that nothing was
    // sent between them.
    EXPECT_NE(
        sent.find("<command id=\"get_securities\" />\n<command id=\"get_connector_version\"></command>\n"),
        std::string::npos)
        << "asked for once connected: " << sent;
    EXPECT_EQ(b.router->get_login(), "2.16.1.0") << "the connector's version";
}

TEST(TxmlAnswers, ClientsFillTheEmptyAccountOfTheirMarketAndTheAccountList) {
    STxmlBench b;
    b.Start();
    // One account is emptied and the other is set, to show both outcomes: market 7 may fill
    // account_bex, but market 4 finds account_f taken and must leave it.
    b.settings.account_bex.clear();
    b.settings.account_f = "F-KEPT";
    b.Parse("<client id=\"B-1\"><type>spot</type><currency>RUB</currency><market>7</market></client>");
    EXPECT_EQ(b.router->clients["B-1"].currency, "RUB");
    b.Parse("<client id=\"B-2\"><market>7</market></client>");
    b.Parse("<client id=\"F-1\"><market>4</market></client>");
    b.Parse("<client id=\"X-1\"><market>2</market></client>");
    // B-1 comes a second time and must neither get a second entry nor lose its first place in the
    // list.
    b.Parse("<client id=\"B-1\"><market>7</market></client>");
    EXPECT_EQ(b.settings.account_bex, "B-1") << "filled once, while empty";
    EXPECT_EQ(b.settings.account_f, "F-KEPT");
    using Entries = std::vector<std::pair<std::string, int>>;
    // Markets 7 and 4 are listed with their own numbers, market 2 as 0.
    EXPECT_EQ(b.settings.clients, (Entries{{"B-1", 7}, {"B-2", 7}, {"F-1", 4}, {"X-1", 0}}));
    b.Parse("<client id=\"B-2\" remove=\"true\"><market>7</market></client>");
    EXPECT_EQ(b.settings.clients, (Entries{{"B-1", 7}, {"F-1", 4}, {"X-1", 0}}));
    EXPECT_EQ(b.router->clients.count("B-2"), 0u);
}

TEST(TxmlAnswers, PositionsOfTheThreeKindsBecomeRowsOfTheirBoards) {
    STxmlBench b;
    b.Start();
    // Four positions go in but three rows are expected, as the money position gets none here.
    b.Parse(
        "<positions><sec_position><client>C1</client><shortname>МануВол</shortname><saldo>10</saldo></"
        "sec_position>"
        "<forts_position><client>F1</client><seccode>WRIPH7</seccode><totalnet>-2</totalnet></forts_position>"
        "<bex_position><client>B1</client><seccode>B207Y0A1</seccode><totalnet>5</totalnet></bex_position>"
        "<money_position><client>C1</client><saldo>100</saldo></money_position></positions>");
    QvDb2::CTable& table = b.Table("LOCAL_EXT_PORTFOLIO");
    std::vector<QvDb2::CRow> rows;
    table.GetAllRows(rows);
    std::vector<std::string> got;
    for (const QvDb2::CRow& row : rows)
        got.push_back(std::string(row.GetField(table, "TRADEBOARD").GetString()) + " " +
                      row.GetField(table, "I_NAME").GetString() + " " +
                      row.GetField(table, "I_SHORTNAME").GetString() + " " +
                      row.GetField(table, "I_CURRENT_PORTFOLIO").GetString() + " " +
                      row.GetField(table, "I_CLIENT_NAME").GetString() + " " +
                      std::to_string(row.GetField(table, "I_INSTRUMENT_TYPE").GetInt64()));
    // The order of the rows in the table is no part of the check, so the texts are sorted before
    // they are compared.
    std::sort(got.begin(), got.end());
    // Only the share's position brings a short name. For WRIPH7 it has to be found by the code,
    // and for B207Y0A1 it equals the code. None of the documents' positions names its board.
    EXPECT_EQ(got,
              (std::vector<std::string>{"BEX B207Y0A1 B207Y0A1 5 B1 2", "PSFU WRIPH7 МануВо-03.27 -2 F1 2",
                                        "TQBR МануВол МануВол 10 C1 2"}));
}

TEST(TxmlAnswers, ATradeSentAgainKeepsItsOneRow) {
    STxmlBench b;
    b.Start();
    const std::string trade =
        "<trades><trade><secid>21</secid><tradeno>7001</tradeno><orderno>9001</orderno><board>FUT</board>"
        "<client>F1</client><buysell>B</buysell><time>15.01.2024 10:00:02</time><brokerref>Str5</brokerref>"
        "<value>786220</value><comission>1.5</comission><price>393110</price><quantity>2</quantity>"
        "<yield>0</yield><accruedint>0</accruedint><tradetype>T</tradetype><currentpos>2</currentpos></trade>"
        "<trade><secid>99</secid><tradeno>7002</tradeno><orderno>9002</orderno><price>1</price>"
        "<quantity>1</quantity></trade></trades>";
    b.Parse(trade);
    b.Parse(trade);
    // Two documents of two trades each must give 2 rows and not 4.
    ASSERT_EQ(b.Table("LOCAL_EXT_DEALS").GetRowCount(), 2u) << "an unknown security's trade is stored too";
    // The trade says FUT, but the row carries PSFU. The code WRIPH7 is not in the trade at all and
    // has to be found by secid 21.
    EXPECT_EQ(b.Text("LOCAL_EXT_DEALS", 7001, "TRADEBOARD"), "PSFU");
    EXPECT_EQ(b.Text("LOCAL_EXT_DEALS", 7001, "I_SECCODE"), "WRIPH7");
    EXPECT_EQ(b.Text("LOCAL_EXT_DEALS", 7001, "I_DATE"), "15.01.2024");
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 7001, "I_ORDER_CODE"), 9001);
    // This is the price of one contract, not the trade's value of 786220, which is 393110 * 2.
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 7001, "I_PRICE"), 393110);
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 7001, "I_PRICESIZE"), 2);
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 7001, "I_DIRECTION"), 3) << "buy";
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 7001, "I_COMMISSION"), 1.5);
    // `at` throws if the router did not keep the trade, so this checks the stored record as well
    // as its currentpos element.
    EXPECT_TRUE(b.router->data.trades.at(7001).hasCurrentPos);
}

// A security reported again keeps its one place in the lists an order finds it by; one that changed
// its short name leaves the old name's list.
TEST(TxmlAnswers, SecuritiesReportedAgainReplaceTheirRecords) {
    STxmlBench b;
    b.Start();
    b.Parse(txml_test::kSecurities);
    b.Parse(txml_test::kSecurities);
    // A reference into the router's data, so the checks after the later document see what it
    // changed.
    const auto& byName = b.router->data.byShortName;
    // Securities 11 and 12 share this name. A list that grew with each report would hold more than
    // 2.
    ASSERT_EQ(byName.at("МануВол").size(), 2u);
    EXPECT_EQ(byName.at("МануВол").front()->secid, 11) << "in the order they first came";
    EXPECT_EQ(b.router->data.byMarket.at("1").size(), 3u);
    // Security 11 now comes inactive, with a new name and a lot of 1000. The name must be taken
    // and the lot must not.
    b.Parse(
        "<securities><security secid=\"11\" active=\"false\"><seccode>WRYI</seccode><market>1</market>"
        "<shortname>МануВол-old</shortname><lotsize>1000</lotsize></security></securities>");
    EXPECT_EQ(byName.at("МануВол").size(), 1u);
    // With 11 gone from the list, 12 moves to the front, the place an order by this name takes its
    // security from.
    EXPECT_EQ(byName.at("МануВол").front()->secid, 12);
    EXPECT_EQ(byName.at("МануВол-old").size(), 1u);
    EXPECT_EQ(b.router->data.securities.at(11)->lotsize, 10) << "an inactive security keeps its lot";
    EXPECT_EQ(b.router->data.byMarketCode.at("1").size(), 3u);
}

// The library's thread hands the document on as received but for a bare "&": an entity stays one.
TEST(TxmlAnswers, AnEntityInADocumentStaysAndABareAmpersandIsTaken) {
    STxmlBench b;
    res::RegisterAll();
    b.Start();
    b.routes.errors.clear();
    // The & in AT&T begins no entity, so it is escaped before the parser sees it and comes back as
    // it was. The four entities are decoded once, to <, >, Я and &.
    b.Play("doc|<error>AT&T &lt;сбой&gt; &#1071; &amp;</error>");
    EXPECT_EQ(b.routes.errors, std::vector<std::string>{"Системное сообщение Transaq: AT&T <сбой> Я &"});
    EXPECT_EQ(b.router->lastError, "AT&T <сбой> Я &");
    // Only a complete entity is left alone. A name with no semicolon, an empty name, a # with no
    // digits and an x followed by no hex digit all have their & escaped.
    EXPECT_EQ(EscapeBareAmpersands("a&b &lt; &#12; &#x1F; &x &; &#; &#xZ;"),
              "a&amp;b &lt; &#12; &#x1F; &amp;x &amp;; &amp;#; &amp;#xZ;");
}

}  // namespace
