// The simulated server's tables and a session that subscribes, asks for the catalog and a table,
// and sends row requests, spoken to as the terminal speaks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "Options.h"
#include "Scenario.h"
#include "Tables.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/foundation/PackedData.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/MessageReader.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/comm/Socket.h"

namespace {

using protocol_test::CSimulator;
using protocol_test::Notation;
using protocol_test::Wire;

// Read by the tests directly and also given to the simulator process, so a downloaded catalog can
// be compared with the same file.
const std::string kCatalog = std::string(TESSAMAR_SCENARIOS) + "/test-catalog.xml";

TEST(ServerTables, WritesRowsSnapshotsAndEnvelopesAsTheTerminalReadsThem) {
    // The key goes out twice, after the table and as field 0. Fields come in ascending number
    // whatever order they were given in, and an empty value leaves the bare number without its
    // separator.
    EXPECT_EQ(Notation(market_sim::RowFrame(2, "T", 7, {{3, ""}, {1, "a"}})), "|2^T^7~0`7~1`a~3`|");
    // A frame of type 1 carries the key alone and drops the fields passed in; the key here does
    // not fit 32 bits.
    EXPECT_EQ(Notation(market_sim::RowFrame(1, "T", 5000000000LL, {{1, "a"}})), "|1^T^5000000000|");
    EXPECT_EQ(Notation(market_sim::RowFrame(4, "T", 0, {})), "|4^T|");
    // With two rows to a frame, three rows make a frame of two, a frame of one and a bare frame
    // that tells the reader the snapshot is over.
    const std::vector<std::string> frames =
        market_sim::SnapshotFrames(201, "T", {{{0, "1"}}, {{0, "2"}, {1, "b"}}, {{0, "3"}}}, 2);
    std::vector<std::string> shown;
    for (const std::string& f : frames) shown.push_back(Notation(f));
    EXPECT_EQ(shown, (std::vector<std::string>{"|201^T^~0`1^~0`2~1`b|", "|201^T^~0`3|", "|201^T|"}));
    // The inner frame loses its own first and last separator, as the envelope supplies them.
    EXPECT_EQ(Notation(market_sim::Envelope("u", Wire("|4^T|"))), "|500^qv`u.u.qv`1^1^4^T|");
}

TEST(ServerTables, GeneratesRowsByFieldTypeAndCyclesItsChangesOverThem) {
    market_sim::CServerTables tables;
    tables.LoadCatalog(testing_support::ReadAll(kCatalog));
    ASSERT_NE(tables.Info("ORDERS"), nullptr);
    EXPECT_TRUE(tables.Info("ORDERS")->addressed);
    EXPECT_TRUE(tables.Info("NEW_ORDER")->transaction);
    EXPECT_NE(tables.Info("LOCAL_EXT_ORDERS"), nullptr) << "the built-in catalog is merged";
    tables.Generate("SECURITIES", 3);
    // Generated keys start at 1, and the values follow from the key, so row 2 is the same on every
    // run.
    const market_sim::SFields row = tables.Row("SECURITIES", 2);
    EXPECT_EQ(row.at(0), "2");
    EXPECT_EQ(row.at(1), "R2");          // text
    EXPECT_EQ(row.at(3), "102.5");       // double
    EXPECT_EQ(row.at(6), "15.12.2026");  // date
    // The serial number alone picks the row: serials 0, 1 and 2 give keys 1, 2 and 3, and serial 3
    // wraps round to key 1.
    std::vector<std::int64_t> keys;
    for (std::uint64_t serial = 0; serial < 4; ++serial) {
        std::int64_t key = 0;
        market_sim::SFields change;
        ASSERT_TRUE(tables.NextChange("SECURITIES", serial, key, change));
        EXPECT_EQ(change.count(1), 0u) << "texts stay";
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::int64_t>{1, 2, 3, 1}));
    EXPECT_THROW(tables.Generate("NOWHERE", 1), std::runtime_error);
}

// The demo account fits the test catalog: every row names a table of it and only fields of that
// table's structure (a wrong number would be dropped silently by the terminal).
TEST(ServerTables, TheDemoDataFillsTablesOfTheTestCatalogWithTheirOwnFields) {
    market_sim::CServerTables tables;
    tables.LoadCatalog(testing_support::ReadAll(kCatalog));
    const auto options =
        market_sim::ParseOptions({"--data", std::string(TESSAMAR_SCENARIOS) + "/demo-data.txt"});
    // Without this an empty data file would pass the loop below with nothing checked.
    ASSERT_FALSE(options.data.empty());
    std::set<std::string> filled;
    for (const market_sim::SStep& row : options.data) {
        const market_sim::STableInfo* info = tables.Info(row.table);
        ASSERT_NE(info, nullptr) << row.table;
        for (const auto& [number, value] : row.fields)
            EXPECT_EQ(info->fields.count(number), 1u) << row.table << " " << row.key << " field " << number;
        filled.insert(row.table);
    }
    for (const char* table : {"CLIENTS", "QVMARKETS", "USERS", "RS8", "MAIN_MARGIN", "CURRENCY_RATE_TO_RUR",
                              "LIMIT_TYPES", "ORDERS", "ORDERS_PSFU", "PORTFOLIO"})
        EXPECT_EQ(filled.count(table), 1u) << table;
    EXPECT_EQ(tables.Info("ORDERS_PSFU")->type, 11);
    EXPECT_EQ(tables.Info("PORTFOLIO")->type, 10);
}

TEST(ServerTables, ScenarioRowStepsNameTheirTableKeyAndFields) {
    // Spaces separate the fields of a row, so a space within a value is written as \x20.
    const auto steps = market_sim::ParseScenario(
        platform::text::Cp1251ToUtf8("data T 1 1=Сбер 2=a\\x20b\ninsert T 2\nchange T 5000000000 3=\npartial "
                                     "T 1 1=x\ndelete T 2\nclear T\n"
                                     "await load\nstart QUOTES\n"));
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[0].kind, market_sim::SStep::Data);
    EXPECT_EQ(steps[0].fields, (market_sim::SFields{{1, "Сбер"}, {2, "a b"}}));
    EXPECT_EQ(steps[2].key, 5000000000LL);
    // A field with nothing after the equals sign is present with an empty value, which differs
    // from a field left out.
    EXPECT_EQ(steps[2].fields.at(3), "");
    EXPECT_EQ(steps[5].kind, market_sim::SStep::Clear);
    EXPECT_EQ(steps[6].kind, market_sim::SStep::AwaitLoad);
    EXPECT_EQ(steps[7].kind, market_sim::SStep::Start);
    EXPECT_EQ(steps[7].table, "QUOTES");
    // An escape that decodes to a separator is refused in a row's value, since on the wire it
    // would split the row in the wrong place.
    const struct {
        const char* text;
        const char* error;
    } faults[] = {
        {"insert\n", "line 1: a table name is missing"},
        {"change T\n", "line 1: a row key is missing"},
        {"change T x1\n", "line 1: not a row key: x1"},
        {"insert T 1 a=1\n", "line 1: not NUM=VALUE: a=1"},
        {"insert T 1 1=\\x1E\n", "line 1: separator in a value: 1=\\x1E"},
        {"delete T 1 1=a\n", "line 1: delete takes the table and the key"},
        {"clear T 1\n", "line 1: clear takes the table alone"},
        {"await login\n", "line 1: await takes load"},
        {"start\n", "line 1: start takes one table"},
    };
    for (const auto& f : faults) {
        try {
            market_sim::ParseScenario(f.text);
            ADD_FAILURE() << f.text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), f.error);
        }
    }
}

// A client without the controller: its socket and the terminal's frame reader.
class CClient {
public:
    explicit CClient(int port)
        : m_input(m_socket, nullptr, 0, nullptr), m_reader(m_input, nullptr, nullptr, nullptr) {
        m_socket.Create();
        m_socket.Connect("127.0.0.1", port);
    }
    // Takes notation, not wire bytes, and may hold several frames side by side that go out in one
    // send.
    void Send(const std::string& notation) {
        const std::string bytes = Wire(notation);
        m_socket.Send(bytes.data(), static_cast<int>(bytes.size()), 100);
    }
    // Waits for a whole frame and copies its bytes before giving the message back with Release. An
    // error of the stream leaves as an exception and ends the test.
    std::string Next() {
        QvComm2::CMessage* m = m_reader.GetMessage(nullptr, true);
        std::string frame = m->GetFrame();
        m->Release();
        return frame;
    }

private:
    // The order of declaration matters: the stream is built on the socket and the reader on the
    // stream, and they are destroyed in reverse.
    QvComm2::CSocket m_socket;
    QvComm2::CTcpInputStream m_input;
    QvComm2::CMessageReader m_reader;
};

TEST(ServerTables, AnswersSubscriptionsTheCatalogRequestTablesAndRowRequests) {
    testing_support::TempDir dir;
    // The later steps build on these rows: the next ORDERS key is expected to be 10 because 9 is
    // taken here, and the change of CLIENTS 1 starts from these values.
    testing_support::WriteAll(dir.file("play.txt"),
                              "data CLIENTS 1 1=C1 2=Ivanov 3=1\ndata ORDERS 9 3=SBER\n");
    CSimulator sim({"--catalog", kCatalog, "--scenario", dir.file("play.txt")});
    ASSERT_NE(sim.Port(), 0);
    CClient client(sim.Port());
    EXPECT_EQ(Notation(client.Next()), "|200^2004|");
    client.Send("|100^1`trader`x|");
    EXPECT_EQ(Notation(client.Next()), "|200^1|");

    // Five requests in one send bring six frames in the order of asking. The first gets no answer,
    // a table with rows gets its rows and a closing frame, and EMPTY gets the closing frame alone.
    // A request that came in an envelope is answered in the same envelope.
    client.Send("|100^54||101^CLIENTS||500^qv`trader.trader.qv`1^1^101^ORDERS||105^EMPTY||100^50`EODL|");
    for (const char* expected : {"|201^CLIENTS^~0`1~1`C1~2`Ivanov~3`1|", "|201^CLIENTS|",
                                 "|500^qv`trader.trader.qv`1^1^201^ORDERS^~0`9~3`SBER|",
                                 "|500^qv`trader.trader.qv`1^1^201^ORDERS|", "|205^EMPTY|", "|200^50`EODL|"})
        EXPECT_EQ(Notation(client.Next()), expected);

    // A client with the catalog's version gets the bare answer alone; with another version the
    // catalog comes in numbered blocks of its packed document, closed by the bare answer.
    client.Send("|120^CATALOG`0~0~3~4^~1`=ALL~2`!1|");
    EXPECT_EQ(Notation(client.Next()), "|220^CATALOG`0|");
    client.Send("|120^CATALOG`0~0~3~4^~1`=ALL~2`!0|");
    // The blocks are pieces of one packed document, so they are joined in order of arrival and
    // unpacked only after the last.
    std::string packed;
    for (;;) {
        const std::string answer = client.Next();
        QvComm2::CMessage* m = new QvComm2::CMessage(answer.data(), static_cast<int>(answer.size()));
        const int size = m->GetSize();
        // Three leading fields are followed by groups of five, the fifth of which holds the packed
        // piece. With 8 fields the loop takes field 7 and stops; the bare answer has 4, so it adds
        // nothing and ends the outer loop.
        for (int i = 3; i + 4 < size; i += 5) packed += m->GetFieldText(i + 4);
        m->Release();
        if (size == 4) break;
    }
    std::vector<BYTE> document;
    Win32::Unpack(std::vector<BYTE>(packed.begin(), packed.end()), document);
    EXPECT_EQ(std::string(document.begin(), document.end()), testing_support::ReadAll(kCatalog));

    // The number after the table name is repeated in both frames of the answer.
    client.Send("|120^CLIENTS`17|");
    EXPECT_EQ(Notation(client.Next()), "|220^CLIENTS`17^~0`1~1`C1~2`Ivanov~3`1|");
    EXPECT_EQ(Notation(client.Next()), "|220^CLIENTS`17|");

    // Row requests come back as rows once stored; an order the desk refuses is told why.
    client.Send("|2^NEW_ORDER`~1`SBER|");
    // Only the start is compared, so the wording of the refusal may change freely.
    EXPECT_EQ(Notation(client.Next()).rfind("|200^507^", 0), 0u);
    client.Send("|500^qv`trader.trader.qv`1^1^2^ORDERS`~3`GAZP~6`5|");
    // A request without a key gets the next free one, which is also written into the row as field
    // 0.
    EXPECT_EQ(Notation(client.Next()), "|500^qv`trader.trader.qv`1^1^2^ORDERS^10~0`10~3`GAZP~6`5|");
    client.Send("|3^CLIENTS`1~0`1~3`0|");
    // The change named only fields 0 and 3, yet the answer carries the whole stored row, with the
    // name and code kept from before.
    EXPECT_EQ(Notation(client.Next()), "|3^CLIENTS^1~0`1~1`C1~2`Ivanov~3`0|");
    client.Send("|1^CLIENTS`1|");
    EXPECT_EQ(Notation(client.Next()), "|1^CLIENTS^1|");
}

// The server time table of the demo market: the rows of the boards asked for, then, once it is
// started, those rows alone with the current time every second.
TEST(ServerTables, TheServerTimeTableTicksTheBoardsAskedForOnceStarted) {
    const std::string demo = std::string(TESSAMAR_SCENARIOS) + "/";
    CSimulator sim({"--catalog", demo + "demo-catalog.xml", "--data", demo + "demo-market.txt"});
    ASSERT_NE(sim.Port(), 0);
    CClient client(sim.Port());
    EXPECT_EQ(Notation(client.Next()), "|200^2004|");
    client.Send("|100^1`trader`x|");
    EXPECT_EQ(Notation(client.Next()), "|200^1|");

    // The first request gets no answer of its own. The second asks for the rows whose field 1
    // equals TQBR, so one row comes, with the time from the data file, and then the closing frame.
    client.Send("|123^TESYSTIME`0||122^TESYSTIME`0`1`OR^=~1`TQBR|");
    EXPECT_EQ(Notation(client.Next()), "|205^TESYSTIME^~0`1~1`TQBR~2`15.12.2026 10:00:00|");
    EXPECT_EQ(Notation(client.Next()), "|205^TESYSTIME|");
    client.Send("|106^TESYSTIME|");
    // Two ticks show that the updates go on; the key is still that of the row asked for.
    for (int tick = 0; tick < 2; ++tick) {
        const std::string frame = Notation(client.Next());
        // "dd.mm.yyyy hh:mm:ss".
        ASSERT_EQ(frame.rfind("|3^TESYSTIME^1~0`1~2`", 0), 0u) << frame;
        const std::string time = frame.substr(std::string("|3^TESYSTIME^1~0`1~2`").size());
        // The time depends on when the test runs, so only its length is compared, the closing
        // separator included.
        EXPECT_EQ(time.size(), std::string("15.12.2026 10:00:00|").size()) << frame;
    }
}

}  // namespace

namespace {

// The frames a client gets until one holds `part` (true), or `most` frames went by.
bool SeeFrame(CClient& client, const std::string& part, std::vector<std::string>* seen = nullptr,
              int most = 400) {
    // The limit is in frames, not seconds: Next waits as long as nothing arrives.
    for (int i = 0; i < most; ++i) {
        const std::string frame = Notation(client.Next());
        // Stored before the comparison, so after a success the last element is the frame that
        // matched; the check of the followed portfolio relies on that.
        if (seen) seen->push_back(frame);
        if (frame.find(part) != std::string::npos) return true;
    }
    return false;
}

// The own-server connector's login of the strategies demo: a scenario of its own, its own view of a
// client's row over the one market, a repeated insert under new keys with a time of its own, and a
// portfolio that follows the market's positions as another session changes them.
TEST(ServerTables, ALoginPlaysItsOwnScenarioWithItsOwnRowsOverTheOneMarket) {
    const std::string scenarios = std::string(TESSAMAR_SCENARIOS) + "/";
    testing_support::TempDir dir;
    // The first two lines take effect once for the login, while the insert and the pause of 100 ms
    // after repeat are played over and over. CLIENTS 2 uses a key the market data has as well,
    // which sets the login's own row against the shared one.
    testing_support::WriteAll(dir.file("own.txt"),
                              "data CLIENTS 2 1=TR01 4=trader_qv 8=2\n"
                              "follow S_PORTFOLIO PORTFOLIO_TQ\n"
                              "repeat\n"
                              "insert S_SIGNALS + 1=1 2=2 3=NFHH 8={now+3600}\n"
                              "pause 100\n");
    // Only trader_qv is given a scenario; the other login sees the market data as loaded.
    CSimulator sim({"--catalog", scenarios + "demo-catalog.xml", "--catalog",
                    scenarios + "strategies-catalog.xml", "--data", scenarios + "demo-market.txt", "--data",
                    scenarios + "strategies-market.txt", "--scenario-for",
                    "trader_qv=" + dir.file("own.txt")});
    ASSERT_NE(sim.Port(), 0) << sim.Process().Error();
    CClient trader(sim.Port()), qv(sim.Port());
    // The answers to the CLIENTS request are left unread here, because frames of the running
    // scenario may come between them; they are gathered below by content.
    for (auto [client, login] : {std::pair{&trader, "trader"}, std::pair{&qv, "trader_qv"}}) {
        EXPECT_EQ(Notation(client->Next()), "|200^2004|");
        client->Send(std::string("|100^1`") + login + "`x|");
        EXPECT_EQ(Notation(client->Next()), "|200^1|");
        client->Send("|101^CLIENTS|");
    }
    std::vector<std::string> traderSees, qvSees;
    // A frame with rows has ^ after the table name, so this text is found only in the closing
    // frame and the rows before it are collected.
    ASSERT_TRUE(SeeFrame(trader, "|201^CLIENTS|", &traderSees));
    ASSERT_TRUE(SeeFrame(qv, "|201^CLIENTS|", &qvSees));
    const auto holds = [](const std::vector<std::string>& frames, const std::string& part) {
        for (const std::string& f : frames)
            if (f.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(holds(traderSees, "~0`2~1`TR01~2`")) << traderSees.front();
    EXPECT_TRUE(holds(traderSees, "~4`trader~"));
    EXPECT_FALSE(holds(traderSees, "trader_qv"));
    // Field 2 of the market's row is gone: the login's row replaces the shared one as a whole and
    // is not merged with it.
    EXPECT_TRUE(holds(qvSees, "~0`2~1`TR01~4`trader_qv~8`2"));
    // The ~ after the name keeps trader_qv from counting as trader.
    EXPECT_FALSE(holds(qvSees, "~4`trader~"));

    // New keys each round, good for an hour from when each row went.
    std::vector<std::int64_t> keys;
    // Frames of other tables are passed over, and the limit of 400 keeps a scenario that does not
    // repeat from holding the loop for good.
    for (int i = 0; i < 400 && keys.size() < 2; ++i) {
        const std::string frame = Notation(qv.Next());
        if (frame.rfind("|2^S_SIGNALS^", 0) != 0) continue;
        // The prefix |2^S_SIGNALS^ is 13 characters long, and atoll stops at the first character
        // after the key that is not a digit.
        keys.push_back(std::atoll(frame.c_str() + 13));
        const std::size_t at = frame.find("~8`");
        ASSERT_NE(at, std::string::npos) << frame;
        std::tm parts{};
        // The value begins three characters on, after the field mark, and a date with its time
        // takes 19: ten for the date, a space and eight for the time.
        ASSERT_NE(strptime(frame.substr(at + 3, 19).c_str(), "%Y.%m.%d %H:%M:%S", &parts), nullptr) << frame;
        parts.tm_isdst = -1;
        // Compared with the clock at reading, so the margin has to cover the time a frame waited
        // unread.
        EXPECT_NEAR(static_cast<double>(std::mktime(&parts) - std::time(nullptr)), 3600, 30) << frame;
    }
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_GT(keys[1], keys[0]);

    // The trader's position of NFHH (PORTFOLIO_TQ 303) moves: the follower's strategy portfolio
    // follows it.
    trader.Send("|3^PORTFOLIO_TQ`303~3`12|");
    // The trader's own echo is awaited first, which shows the change was taken before the follower
    // is looked at.
    EXPECT_TRUE(SeeFrame(trader, "|3^PORTFOLIO_TQ^303"));
    std::vector<std::string> followed;
    EXPECT_TRUE(SeeFrame(qv, "|3^S_PORTFOLIO^1~", &followed));
    EXPECT_NE(followed.back().find("~4`12"), std::string::npos) << followed.back();
    EXPECT_FALSE(holds(followed, "|3^S_PORTFOLIO^2~"));  // Petrova holds nothing: her row stays
}

}  // namespace
