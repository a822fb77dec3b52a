// The QUIK router against our stand-in of the terminal's transaction library: the transaction texts
// key by key, the history file's lines, the binding of a library that lacks an entry point, the
// connection events and status, and the order and trade reports of the library's thread becoming
// rows of LOCAL_EXT_ORDERS and LOCAL_EXT_DEALS on the GUI thread, never after the router went.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/kernel/Module.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/app/UserHomes.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/QuikConnector.h"
#include "terminal/connectors/RouteTestSupport.h"

namespace {

// Each key of a transaction text with its value; a key twice or a pair without "=" fails.
std::map<std::string, std::string> Keys(const std::string& text) {
    std::map<std::string, std::string> keys;
    // The text must hold at least one character, since its last one is read here. A closing ";"
    // leaves nothing after it, so getline ends with the last real pair and gives no empty one.
    EXPECT_EQ(text.back(), ';') << text;
    std::istringstream in(text);
    std::string pair;
    while (std::getline(in, pair, ';')) {
        const auto eq = pair.find('=');
        EXPECT_NE(eq, std::string::npos) << text;
        // Without this a pair such as "ACCOUNT" would go on with npos: both substr calls would
        // give the whole word, and the map would hold it as key and value alike.
        if (eq == std::string::npos) continue;
        // emplace keeps the first value and reports false for a repeated key:
        // "QUANTITY=1;QUANTITY=2;" fails here and leaves 1 in the map.
        EXPECT_TRUE(keys.emplace(pair.substr(0, eq), pair.substr(eq + 1)).second) << text;
    }
    return keys;
}

// The board decides the class code: PSFU becomes SPBFUT, PSOP becomes SPBOPT, BEX becomes SPBXM
// and TQBR stays as it is. The demo mode turns TQBR into QJSIM but leaves BEX at SPBXM. A market
// order has an empty price in its fields and is sent with PRICE=0, and an empty client code leaves
// out the whole CLIENT_CODE pair.
TEST(QuikTransactions, OrderTextsCarryTheClassAccountAndClientOfTheirMarket) {
    struct SCase {
        const char* name;
        // The rows below fill it in this order: board, security code, buy, market order, price
        // text, quantity, transaction id, account, client code, demo mode.
        SQuikOrderFields fields;
        const char* text;  // null: refused
    } cases[] = {
        {"stock market buy",
         {"TQBR", "SBER", true, true, "", 10, 123, "L01", "C1", false},
         "ACTION=NEW_ORDER;CLASSCODE=TQBR;SECCODE=SBER;OPERATION=B;TYPE=M;PRICE=0;QUANTITY=10;TRANS_ID=123;"
         "ACCOUNT=L01;CLIENT_CODE=C1;"},
        {"options limit sell",
         {"PSOP", "RI100000BL", false, false, "1250.5", 2, 7, "SPBFUT001", "", false},
         "ACTION=NEW_ORDER;CLASSCODE=SPBOPT;SECCODE=RI100000BL;OPERATION=S;TYPE=L;PRICE=1250.5;QUANTITY=2;"
         "TRANS_ID=7;ACCOUNT=SPBFUT001;"},
        {"stock board in the demo mode",
         {"TQBR", "GAZP", true, false, "160.25", 1, 8, "L01", "C1", true},
         "ACTION=NEW_ORDER;CLASSCODE=QJSIM;SECCODE=GAZP;OPERATION=B;TYPE=L;PRICE=160.25;QUANTITY=1;TRANS_ID="
         "8;"
         "ACCOUNT=L01;CLIENT_CODE=C1;"},
        {"BEX keeps its class in the demo mode",
         {"BEX", "AAPL", true, true, "", 3, 9, "B1", "K1", true},
         "ACTION=NEW_ORDER;CLASSCODE=SPBXM;SECCODE=AAPL;OPERATION=B;TYPE=M;PRICE=0;QUANTITY=3;TRANS_ID=9;"
         "ACCOUNT=B1;CLIENT_CODE=K1;"},
        {"empty client code",
         {"PSFU", "RIH4", true, true, "", 1, 10, "F1", "", false},
         "ACTION=NEW_ORDER;CLASSCODE=SPBFUT;SECCODE=RIH4;OPERATION=B;TYPE=M;PRICE=0;QUANTITY=1;TRANS_ID=10;"
         "ACCOUNT=F1;"},
        {"an account that would add a key",
         {"TQBR", "SBER", true, true, "", 1, 11, "L01;ACCOUNT=X", "", false},
         nullptr},
        {"a client code with =", {"TQBR", "SBER", true, true, "", 1, 12, "L01", "C=1", false}, nullptr},
        {"a derivatives board without a class",
         {"ETFU", "X", true, true, "", 1, 13, "F1", "", false},
         nullptr},
    };
    for (const SCase& c : cases) {
        std::string text, refusal;
        const bool made = MakeQuikOrderText(c.fields, text, refusal);
        EXPECT_EQ(made, c.text != nullptr) << c.name;
        // For a refused case only the presence of a reason counts, not its words. The continue is
        // needed because c.text is null here and the comparison below would read it as a string.
        if (!c.text) {
            EXPECT_FALSE(refusal.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(text.find(' '), std::string::npos) << c.name;
        // Called for the checks inside it; the map it returns is not used. It proves that the
        // whole text splits into pairs with no key repeated.
        Keys(text);
    }
    std::string text, refusal;
    ASSERT_TRUE(MakeQuikCancelText("PSFU", false, 456, 789, text, refusal));
    EXPECT_EQ(text, "ACTION=KILL_ORDER;CLASSCODE=SPBFUT;TRANS_ID=456;ORDER_KEY=789;");
    // UXOP is refused for want of a class code, as ETFU is among the orders above.
    EXPECT_FALSE(MakeQuikCancelText("UXOP", false, 1, 2, text, refusal));
}

// What the terminal's library answered, on its own thread.
struct SStandInReplies {
    // Take runs on the library's thread while the test clears and reads the codes on its own, so
    // both sides hold this lock whenever they touch the list.
    std::mutex lock;
    std::vector<std::pair<int, std::string>> codes;  // reply code, text
    // The callback is a plain function pointer with no argument for an owner, so it can reach its
    // storage only through something static. Being one object for the whole process, it keeps old
    // replies until they are cleared.
    static SStandInReplies& Of() {
        static SStandInReplies replies;
        return replies;
    }
    static void Take(std::int32_t, std::int32_t, std::int32_t code, std::uint32_t, double, const char* text) {
        std::lock_guard<std::mutex> guard(Of().lock);
        // Building a std::string from a null pointer is undefined, so a reply without a text is
        // kept as an empty one.
        Of().codes.emplace_back(code, text ? text : "");
    }
};

// The stand-in refuses what the terminal would: a text it cannot read at once, with its code and the
// key at fault; an order it read but the terminal refuses by a reply with code 4 and the reason.
TEST(QuikStandIn, RefusesAnUnreadableTextAtOnceAndAnOrderTheTerminalRefusesByItsReply) {
    using Reply = void (*)(std::int32_t, std::int32_t, std::int32_t, std::uint32_t, double, const char*);
    using Call = std::int32_t (*)(std::int32_t*, char*, std::uint32_t);
    HMODULE library = LoadLibrary(TRANS2QUIK_STANDIN);
    ASSERT_NE(library, nullptr);
    const auto play = reinterpret_cast<int (*)(const char*)>(GetProcAddress(library, "StandIn_Play"));
    const auto wait = reinterpret_cast<int (*)(int)>(GetProcAddress(library, "StandIn_Wait"));
    // In such decorated names the number after "@" is the size of the arguments in bytes on the
    // 32-bit platform: four arguments of four bytes make 16, and the three of DISCONNECT make 12.
    // GetProcAddress needs the name exactly, with its underscore and its number.
    const auto setReply = reinterpret_cast<std::int32_t (*)(Reply, std::int32_t*, char*, std::uint32_t)>(
        GetProcAddress(library, "_TRANS2QUIK_SET_TRANSACTIONS_REPLY_CALLBACK@16"));
    const auto connect = reinterpret_cast<std::int32_t (*)(const char*, std::int32_t*, char*, std::uint32_t)>(
        GetProcAddress(library, "_TRANS2QUIK_CONNECT@16"));
    const auto send = reinterpret_cast<std::int32_t (*)(const char*, std::int32_t*, char*, std::uint32_t)>(
        GetProcAddress(library, "_TRANS2QUIK_SEND_ASYNC_TRANSACTION@16"));
    const auto disconnect = reinterpret_cast<Call>(GetProcAddress(library, "_TRANS2QUIK_DISCONNECT@12"));
    // Stops before any call through a null pointer; a library lacking just one of the names ends
    // the test here.
    ASSERT_TRUE(play && wait && setReply && connect && send && disconnect);
    testing_support::TempDir terminal;
    std::int32_t extended = 0;
    char message[128] = {};
    // OLD is listed before the connection, SBER and GAZP after it. The case with TRANS_ID=16 then
    // expects OLD to be unknown, so what was listed earlier must not outlive the connect.
    ASSERT_EQ(play("reset\nsecurity|TQBR|OLD|1"), 0);
    ASSERT_EQ(wait(5000), 1);
    // The callback goes in before the connection and the first transaction, so that no reply can
    // come while there is nobody to take it.
    setReply(&SStandInReplies::Take, &extended, message, sizeof message);
    ASSERT_EQ(connect(terminal.folder().c_str(), &extended, message, sizeof message), 0);
    ASSERT_EQ(play("security|TQBR|SBER|0.01\nsecurity|TQBR|GAZP|1"), 0);
    ASSERT_EQ(wait(5000), 1);

    const std::string order = "ACTION=NEW_ORDER;CLASSCODE=";
    struct SCase {
        std::string text;
        int result;         // of the call; 5 also its extended code
        int reply;          // the reply's code, 0 for none
        const char* words;  // in the message or the reply
    } cases[] = {
        {order + "TQBR;SECCODE=SBER;OPERATION=B;TYPE=L;PRICE=250.17;QUANTITY=3;TRANS_ID=1;", 0, 0, ""},
        {order + "TQBR;SECCODE=SBER;OPERATION=B;TYPE=M;PRICE=0;QUANTITY=3;TRANS_ID=2;", 0, 0, ""},
        {order + "SPBFUT;SECCODE=ANY;OPERATION=S;TYPE=L;PRICE=1.5;QUANTITY=1;TRANS_ID=3;", 0, 0,
         "an unlisted class takes any"},
        {order + "TQBR;SECCODE=ABCD;OPERATION=B;TYPE=L;PRICE=10;QUANTITY=1;TRANS_ID=4;", 0, 4,
         "Инструмент ABCD не найден в классе TQBR"},
        {order + "TQBR;SECCODE=OLD;OPERATION=B;TYPE=L;PRICE=10;QUANTITY=1;TRANS_ID=16;", 0, 4,
         "Инструмент OLD не найден"},
        {order + "TQBR;SECCODE=GAZP;OPERATION=B;TYPE=L;PRICE=160;QUANTITY=0;TRANS_ID=5;", 0, 4,
         "Количество должно быть больше нуля"},
        {order + "TQBR;SECCODE=GAZP;OPERATION=B;TYPE=L;PRICE=160.5;QUANTITY=1;TRANS_ID=6;", 0, 4,
         "Цена 160.5 не кратна шагу цены 1"},
        {order + "TQBR;SECCODE=SBER;OPERATION=B;TYPE=L;PRICE=250.175;QUANTITY=1;TRANS_ID=7;", 0, 4,
         "не кратна шагу цены 0.01"},
        {order + "TQBR;SECCODE=SBER;OPERATION=B;TYPE=L;PRICE=250,17;QUANTITY=1;TRANS_ID=8;", 5, 0,
         "Ошибка в тексте транзакции: PRICE"},
        {order + "TQBR;SECCODE=SBER;OPERATION=X;TYPE=L;PRICE=250;QUANTITY=1;TRANS_ID=9;", 5, 0, "OPERATION"},
        {order + "TQBR;SECCODE=SBER;OPERATION=B;TYPE=L;PRICE=250;QUANTITY=1;TRANS_ID=10", 5, 0,
         "\";\" в конце"},
        {order + "TQBR;SECCODE=SBER;OPERATION=B;PRICE=250;QUANTITY=1;QUANTITY=2;TRANS_ID=11;", 5, 0,
         "QUANTITY"},
        {order + "TQBR;SECCODE=SBER;OPERATION=B;PRICE=250;QUANTITY=1;TRANS_ID=12;ACCOUNT;", 5, 0, "ACCOUNT"},
        {order + "TQBR;OPERATION=B;PRICE=250;QUANTITY=1;TRANS_ID=13;", 5, 0, "SECCODE"},
        {"ACTION=MOVE_ORDERS;CLASSCODE=TQBR;TRANS_ID=14;", 5, 0, "ACTION"},
        {"ACTION=KILL_ORDER;CLASSCODE=TQBR;TRANS_ID=15;ORDER_KEY=12a;", 5, 0, "ORDER_KEY"},
    };
    for (const SCase& c : cases) {
        {
            // The inner block gives the lock back before the send. If it were held on, the
            // library's thread would block in Take, the wait below would not see it idle, and the
            // second guard in this same pass would lock the mutex twice on one thread.
            std::lock_guard<std::mutex> guard(SStandInReplies::Of().lock);
            SStandInReplies::Of().codes.clear();
        }
        // Neither value can pass for an answer: the cases expect 0 or 5 in the extended code, so
        // -1 shows a call that did not write it, and the emptied message cannot match with the
        // words of the case before.
        extended = -1;
        message[0] = '\0';
        EXPECT_EQ(send(c.text.c_str(), &extended, message, sizeof message), c.result) << c.text;
        EXPECT_EQ(extended, c.result) << c.text;
        // A reply comes from another thread after the call has returned. Only once the library is
        // idle does an empty list mean that no reply was sent.
        ASSERT_EQ(wait(5000), 1);
        // Held to the end of the pass, because replies below is a reference into the shared list
        // and not a copy.
        std::lock_guard<std::mutex> guard(SStandInReplies::Of().lock);
        const auto& replies = SStandInReplies::Of().codes;
        if (c.result != 0) {
            EXPECT_NE(std::string(message).find(c.words), std::string::npos) << c.text << ": " << message;
            EXPECT_TRUE(replies.empty()) << c.text;
        } else if (c.reply != 0) {
            ASSERT_EQ(replies.size(), 1u) << c.text;
            EXPECT_EQ(replies[0].first, c.reply) << c.text;
            EXPECT_NE(replies[0].second.find(c.words), std::string::npos)
                << c.text << ": " << replies[0].second;
        } else {
            // The words are not looked at in this branch; in the SPBFUT case they only note why
            // the order passes, as no security of that class was listed.
            EXPECT_TRUE(replies.empty()) << c.text << ": nothing refused";
        }
    }
    // The order matters: the connection ends, the callback is taken back and the script is reset
    // while the library is still loaded. All the function pointers above point into it and are
    // dead after FreeLibrary.
    disconnect(&extended, message, sizeof message);
    setReply(nullptr, &extended, message, sizeof message);
    play("reset");
    FreeLibrary(library);
}

TEST(QuikTransactions, HistoryLinesGiveTheirFourValuesAndKeepBlanks) {
    std::uint32_t id = 0;
    SQuikTransaction entry;
    // The line reads date, time, transaction id, key, reference and client. The first two are
    // needed for the line to be read but are not handed back.
    ASSERT_TRUE(ReadQuikHistoryLine("2024.01.15 09:30:05 123 5_SBER_100 Str5 100", id, entry));
    EXPECT_EQ(id, 123u);
    EXPECT_EQ(entry.key, "5_SBER_100");
    EXPECT_EQ(entry.reference, "Str5");
    EXPECT_EQ(entry.client, 100);
    // One value short: the client id is missing, and the line is refused instead of being read
    // with a client of 0.
    EXPECT_FALSE(ReadQuikHistoryLine("2024.01.15 09:30:05 123 5_SBER_100 Str5", id, entry));
    EXPECT_FALSE(ReadQuikHistoryLine("garbage", id, entry));

    // Both the key and the reference contain a blank, which is also what separates the values of a
    // line. Writing and reading have to agree on how a blank is kept, or this entry would come
    // back with its values shifted.
    const SQuikTransaction blank{"7_Сбер ао_4294967297", "Str 7", 4294967297LL};
    // QuikHistoryLine starts at the id, so the date and time are put in front by hand.
    ASSERT_TRUE(ReadQuikHistoryLine("2024.01.15 09:30:05 " + QuikHistoryLine(77, blank), id, entry));
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(entry.key, blank.key);
    EXPECT_EQ(entry.reference, blank.reference);
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1. The key is text and still ends with the
    // full number, as checked above.
    EXPECT_EQ(entry.client, 1) << "only the low half of the client id is kept";
}

TEST(QuikTransactions, NewIdsArePositiveAndNeverOnesTheTableHolds) {
    const std::uint32_t first = CRouter_Quik::NewTransId();
    // Takes the id that plain counting would give next, so the second call must step over an entry
    // that is already there.
    QuikTransactions()[first + 1] = {"k", "Str1", 1};
    const std::uint32_t second = CRouter_Quik::NewTransId();
    EXPECT_NE(second, first + 1);
    // The upper bound is the largest signed 32-bit value: an id within it stays positive when it
    // is handled as a signed number.
    for (std::uint32_t id : {first, second}) EXPECT_TRUE(id > 0 && id <= 0x7FFFFFFFu) << id;
    // The table is shared by the whole process, and an entry left here would be found by later
    // tests.
    QuikTransactions().clear();
}

TEST(QuikAccounts, ReportsAreTheUsersByTheAccountsListOrTheMarketsFields) {
    CQuikConnectorSettings s;
    s.account = "L01", s.code = "C1", s.acc_f = "F1", s.acc_bex = "B1", s.client_code_bex = "K1";
    // An entry is type, client code, account and strategy id; type 0 stands for the stock market
    // and 2 for BEX, as the lookups below show.
    s.accounts = {{0, "C9", "L09", "3"}, {2, "K8", "B8", "4"}};
    EXPECT_TRUE(s.IsOwnStockAccount("L01", "C1"));
    EXPECT_TRUE(s.IsOwnStockAccount("L09", "C9"));
    // L09 and C1 are both known, but not as a pair: the list has L09 with C9, and the market's own
    // fields have L01 with C1. The account and the code must come from the same source.
    EXPECT_FALSE(s.IsOwnStockAccount("L09", "C1"));
    EXPECT_TRUE(s.IsOwnDerivativesAccount("F1"));
    EXPECT_FALSE(s.IsOwnDerivativesAccount("L01"));
    // A BEX entry of the list is matched by its account alone, whatever the code. The market's own
    // fields are stricter, so B1 with K2 fails below, where K1 would be needed.
    EXPECT_TRUE(s.IsOwnBexAccount("B8", "anything"));
    EXPECT_FALSE(s.IsOwnBexAccount("B1", "K2"));
    std::string account, code;
    ASSERT_TRUE(s.FindStrategyAccount(0, "3", account, code));
    EXPECT_EQ(account + "/" + code, "L09/C9");
    s.strategyid_f = "5";
    // The first argument is the market, here 1 for derivatives. That market has no client code, so
    // the code comes back empty and the joined text is "F1/"; it must also overwrite the "C9" left
    // from the call before.
    ASSERT_TRUE(s.FindStrategyAccount(1, "5", account, code));
    EXPECT_EQ(account + "/" + code, "F1/");
    // The same strategy id in another market finds nothing: "5" was set for derivatives only.
    EXPECT_FALSE(s.FindStrategyAccount(0, "5", account, code));
}

// The "Quik" element: defaults for what it lacks, its Accounts list sorted without repeats, and all
// of it written back where xmllint and Python's reader find every value.
TEST(QuikSettings, TheElementLoadsWithDefaultsAndSavesEveryValue) {
    app_testing::CUserHomes homes;
    // The first and the third account are the same, and the second has no type, which then reads
    // as 0. The folder and the strategy ids are left out to bring up their defaults.
    const char* stored =
        "<Quik code=\"C1\" acc_f=\"F1\" send_shortname_f=\"1\"><Accounts>"
        "<account type=\"2\" code=\"K\" account=\"B\" strategyid=\"4\"/>"
        "<account code=\"C9\" account=\"L9\" strategyid=\"3\"/>"
        "<account type=\"2\" code=\"K\" account=\"B\" strategyid=\"4\"/></Accounts></Quik>";
    CQuikConnectorSettings s;
    s.Load(*Win32::CConfigNode::LoadFromMemory(stored, std::strlen(stored)));
    EXPECT_EQ(s.dir, "./");
    // Joined to check three defaults at once: each of the ids is "0".
    EXPECT_EQ(s.strategyid + s.strategyid_f + s.strategyid_bex, "000");
    EXPECT_EQ(s.code, "C1");
    EXPECT_EQ(s.send_shortname_f, 1);
    ASSERT_EQ(s.accounts.size(), 2u);
    // The stored list starts with the BEX account, so this holds only if loading sorts by type and
    // does not keep the order of the file.
    EXPECT_EQ(s.accounts[0].account, "L9") << "stock entries first";
    EXPECT_EQ(s.accounts[1].type, 2);

    auto root = Win32::CConfigNode::Create("Connectors");
    // A fresh element has no folder, which counts as the default one. While s.dir is "./" the
    // result is false; with "/opt/квик" the same kind of element gives true below, so the result
    // depends on the folder and does not just tell that the save was done.
    EXPECT_FALSE(s.Save(*Win32::CConfigNode::Create("Quik"))) << "nothing stored: the default folder";
    EXPECT_FALSE(CQuikConnectorSettings().Save(*Win32::CConfigNode::Create("Quik"))) << "never loaded";
    s.dir = "/opt/квик";
    EXPECT_TRUE(s.Save(*root->AddChild("Quik"))) << "nothing stored: another folder";
    const std::string path = homes.Dir().file("saved.xml");
    root->Save(path.c_str());
    EXPECT_EQ(testing_support::Shell("xmllint --noout '" + path + "' 2>&1").status, 0);
    // Python reads the file without any of the program's own XML code, so an error that writing
    // and reading share cannot hide. The path goes in single quotes and so must not contain one.
    const auto read = testing_support::Shell(
        "python3 -c \"import sys, xml.etree.ElementTree as E; q = "
        "E.parse(sys.argv[1]).getroot().find('Quik');"
        " print(q.get('code'), q.get('acc_f'), q.get('send_shortname_f'), q.get('strategyid_bex'),"
        " [(a.get('type'), a.get('account'), a.get('strategyid')) for a in q.find('Accounts')])\" '" +
        path + "'");
    // Attributes come back as text, hence the quotes around the numbers. The type '0' of L9,
    // missing in the stored element, is now written out, and strategyid_bex has its default 0.
    EXPECT_EQ(read.output, "C1 F1 1 0 [('0', 'L9', '3'), ('2', 'B', '4')]\n");
    CQuikConnectorSettings again;
    again.Load(*Win32::CConfigNode::Load(path.c_str())->FindChild("Quik"));
    // The folder is checked here only, as the Python line does not print it; its letters outside
    // ASCII must come through the file unchanged.
    EXPECT_EQ(again.dir, s.dir);
    EXPECT_EQ(again.accounts, s.accounts);
}

// The orders catalog with what the QUIK router reads of the broker's server: the user type of CLIENTS,
// the broker references of USERS, the traders' signal rights, and the stock quotes table of the demo
// class code.
std::string QuikCatalog() {
    std::string document = orders_test::OrdersCatalog();
    // Puts the text in front of the first place where the anchor is found. If the base catalog
    // changes and the anchor is gone, the test fails with the anchor's text instead of an
    // exception from insert at npos.
    const auto insert = [&](const std::string& before, const std::string& text) {
        const auto at = document.find(before);
        EXPECT_NE(at, std::string::npos) << before;
        if (at != std::string::npos) document.insert(at, text);
    };
    insert(" </acronyms>", R"(<I_ISALERT fieldtype="9"/><I_ALLOW_SIGNALS fieldtype="9"/>)");
    // The anchor runs over a line break and its indentation, so it matches only while the base
    // catalog is laid out in just this way.
    insert(R"(</struct>
  </CLIENTS>)",
           R"(<I_ISALERT num="7"/>)");
    insert(" </tables>",
           R"(<USERS type="9"><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/><TRADEBOARD num="2"/>)"
           R"(<I_ACCOUNT num="3"/><I_BROKERREF num="4"/></struct></USERS>)"
           R"(<TRADERS type="9"><struct><I_RID num="0"/><I_BROKER_CODE num="1"/><I_CLIENT_NAME num="2"/>)"
           R"(<I_ALLOW_SIGNALS num="3"/></struct></TRADERS>)"
           R"(<QUOTES_TQ type="1"><parents><TQBR/></parents><struct><I_RID num="0"/><I_NAME num="1"/>)"
           R"(<TRADEBOARD num="2"/><I_LAST num="3"/></struct></QUOTES_TQ>)");
    return document;
}

// Strategies whose keys are locked while the test says so, writing down what the router releases.
class CLockingStrategies : public route_test::CRecordingStrategies {
public:
    bool locked = false;
    // Writes the question down before answering, so a test also sees a key that was asked about
    // and then left alone. Ready is the opposite of locked: true means that the key does not wait.
    bool IsPortfolioReady(const std::string& key, std::int64_t order) override {
        calls.push_back("ready? " + key + " " + std::to_string(order));
        return !locked;
    }
    void CancelLimitedOrderTimerByKey(const std::string& key) override { calls.push_back("timer " + key); }
};

// The route services of the bench, with work posted from the library's thread kept for the test's
// thread, as the program's queue does.
class CQueuedRoutes : public route_test::CTestRoutes {
public:
    using CTestRoutes::CTestRoutes;
    // Called on the library's thread as well as the test's; the work is only stored here and runs
    // later inside Drain.
    void PostToGui(std::function<void()> work) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posted.push_back(std::move(work));
    }
    // Runs what the library's thread posted until it is idle and nothing is left.
    void Drain() {
        // The bound keeps a library that never goes idle from hanging the test. After 100 rounds
        // Drain returns without a failure of its own, and the checks that follow it then show what
        // is missing.
        for (int round = 0; round < 100; ++round) {
            // Idle first: what it posted before it went idle is then in the queue.
            const bool idle = m_wait(100) == 1;
            std::deque<std::function<void()>> posted;
            {
                // The queue is emptied into a local one and the lock is given back before the work
                // runs. Work that posts again would otherwise lock the same mutex twice on this
                // thread.
                std::lock_guard<std::mutex> guard(m_lock);
                posted.swap(m_posted);
            }
            for (auto& work : posted) work();
            // A round that ran something is followed by another, because that work may have made
            // the library report more. Only an idle library together with an empty batch ends the
            // loop.
            if (idle && posted.empty()) return;
        }
    }
    connectors::IStrategyOrders& GetStrategies() override { return locking; }
    // Must be set before the first Drain, as calling an empty std::function throws. SQuikBench
    // puts the library's wait here before it starts a router.
    std::function<int(int)> m_wait;
    CLockingStrategies locking;

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_posted;
};

using PlayFn = int (*)(const char*);
using WaitFn = int (*)(int);
using SentFn = int (*)(char*, int);

struct SQuikBench {
    SQuikBench() : routes(bench) {
        ConnectorsManager::Reset();
        // Loading an empty element fills in the defaults, and the fields the tests count on are
        // set over them.
        settings.Load(*Win32::CConfigNode::Create("Quik"));
        settings.dir = quikFolder.folder();
        settings.acc_f = "SPBFUT001";
        settings.account = "L01";
        settings.code = "C1";
        // Registered by address, so the settings have to stay in place for as long as a router may
        // read them. Tests change the fields through the bench, even with a router running.
        ConnectorsSettings::RegisterSettings(&settings);
        library = LoadLibrary(TRANS2QUIK_STANDIN);
        play = reinterpret_cast<PlayFn>(GetProcAddress(library, "StandIn_Play"));
        wait = reinterpret_cast<WaitFn>(GetProcAddress(library, "StandIn_Wait"));
        sent = reinterpret_cast<SentFn>(GetProcAddress(library, "StandIn_Sent"));
        routes.m_wait = wait;
        // The router's history file, quikorders.dat, goes into this folder.
        std::filesystem::create_directories(homes.Data());
        // The loaded library may still hold the script of an earlier test, and the transaction
        // table belongs to the whole process, so both are brought back to empty.
        play("reset");
        QuikTransactions().clear();
    }
    ~SQuikBench() {
        // The router goes first, while the library and the settings it works with are still there.
        router.reset();
        FreeLibrary(library);
        ConnectorsManager::Reset();
        QuikTransactions().clear();
    }
    void Start() {
        // Loads the same library as the bench, so scripts played through the bench's pointers
        // reach this router. The new router is made before the assignment drops an old one; a test
        // that starts twice resets the pointer first, so that the two never live together.
        router = std::make_unique<CRouter_Quik>(TRANS2QUIK_STANDIN);
        routes.Drain();
    }
    void Play(const std::string& script) {
        // A failed ASSERT leaves only this helper, not the test that called it; the Drain is then
        // skipped and the test goes on.
        ASSERT_EQ(play(script.c_str()), 0) << script;
        routes.Drain();
    }
    std::string Sent() {
        // The call without a buffer gives the size, closing zero included. With nothing sent the
        // size is 1, and dropping that zero below leaves an empty string.
        std::string text(static_cast<std::size_t>(sent(nullptr, 0)), '\0');
        sent(text.data(), static_cast<int>(text.size()));
        text.pop_back();
        return text;
    }
    QvDb2::CTable& Table(const char* name) { return bench.Table(name); }
    bool Has(const char* name, long long key) {
        bool found = false;
        QvDb2::CTable& table = Table(name);
        // Looks through the whole table by the value of I_RID; once found, the "found ||" keeps
        // the answer through the rows that follow.
        table.ForEachRow(
            [&](const QvDb2::CRow& row) { found = found || row.GetField(table, "I_RID").GetInt64() == key; });
        return found;
    }
    // The logged-in user 100: of type 1 ("TM" users), or 2 (its deals feed a strategy); a broker
    // (status 2) sends for other clients only by their traders' rights.
    void User(int type, int brokerStatus = 0) {
        // Stored under the same key 100 on each call, so a test can turn the user into another
        // type halfway by calling this again.
        bench.Store("CLIENTS", 100,
                    {{"I_CLIENT_FULLNAME", CVarType("client 100")},
                     {"I_BROKER_STATUS", CVarType(brokerStatus)},
                     {"I_ISALERT", CVarType(type == 2 ? 118 : 119)}});
        bench.controller->SetOwnClientId(100);
    }
    void UserRow(long long key, long long client, const char* board, const char* account, const char* ref) {
        // The account column holds the strategy's number as text, so "7" serves an order from
        // "Str7"; the reference is what the order is then sent with.
        bench.Store("USERS", key,
                    {{"I_CLIENT_NAME", CVarType(client)},
                     {"TRADEBOARD", CVarType(board)},
                     {"I_ACCOUNT", CVarType(account)},
                     {"I_BROKERREF", CVarType(ref)}});
    }
    // The keys of the transaction the library was handed last.
    std::map<std::string, std::string> LastSent() {
        std::string all = Sent();
        // The library's list ends with a line break. Left in place, it would be the one rfind
        // finds, and the last line would come out empty.
        if (!all.empty() && all.back() == '\n') all.pop_back();
        const auto line = all.rfind('\n');
        // With a single transaction there is no line break left and the whole text is the line;
        // otherwise the last line begins one character after the break.
        return Keys(line == std::string::npos ? all : all.substr(line + 1));
    }
    QvDb2::CRow Row(const char* table, long long key) { return Table(table).GetRow(CVarType(key)); }
    std::string Text(const char* table, long long key, const char* acronym) {
        return Row(table, key).GetField(Table(table), acronym).GetString();
    }
    double Number(const char* table, long long key, const char* acronym) {
        return Row(table, key).GetField(Table(table), acronym).GetDouble();
    }

    app_testing::CUserHomes homes;
    testing_support::TempDir quikFolder;
    orders_test::SOrdersBench bench{0, true, QuikCatalog()};
    // Made from the bench, and members are built in the order they are declared, so it has to stay
    // below it.
    CQueuedRoutes routes;
    CQuikConnectorSettings settings;
    HMODULE library = nullptr;
    PlayFn play = nullptr;
    WaitFn wait = nullptr;
    SentFn sent = nullptr;
    std::unique_ptr<CRouter_Quik> router;
};

TEST(QuikRouter, ALibraryWithoutTheSynchronousTransactionIsRefused) {
    SQuikBench b;
    EXPECT_THROW(CRouter_Quik router(TRANS2QUIK_OLD), ConnectorsManager::wrongQuikFunc);
    // A file that cannot be loaded ends in the same exception as a library lacking the entry
    // point, so a caller has one type to catch. It comes out of the constructor, and no router is
    // left behind.
    EXPECT_THROW(CRouter_Quik router("/nonexistent/trans2quik.so"), ConnectorsManager::wrongQuikFunc);
}

TEST(QuikRouter, ConnectionEventsSetTheStateAndStatus) {
    SQuikBench b;
    b.Start();
    // The stand-in reports the library connected at once, with the terminal on its server.
    EXPECT_TRUE(b.router->IsConnected());
    EXPECT_EQ(b.router->get_status(), 2);
    // The terminal's own state drops the status from 2 to 1. It stays in force through the events
    // below, and "dll|11" at the end brings the status to 0.
    b.Play("quik|9");
    EXPECT_EQ(b.router->get_status(), 1);
    b.Play("event|9|сервер недоступен");
    EXPECT_FALSE(b.router->IsConnected());
    b.Play("event|8|");
    EXPECT_TRUE(b.router->IsConnected());
    // A code that none of the other steps use also ends the connection: the state was true just
    // before.
    b.Play("event|42|");
    EXPECT_FALSE(b.router->IsConnected());
    b.Play("event|10|");
    EXPECT_FALSE(b.router->IsConnected()) << "the terminal is still off its server";
    b.Play("dll|11");
    EXPECT_EQ(b.router->get_status(), 0);
}

TEST(QuikRouter, OrderReportsBecomeRowsWithTheConditionOfTheirState) {
    SQuikBench b;
    b.Start();
    struct SCase {
        int status;
        const char* price;
        int condition;
        double rowPrice;
    } cases[] = {{1, "105.5", 13, 105.5}, {2, "105.5", 16, 105.5}, {3, "105.5", 14, 105.5}, {1, "0", 13, 0}};
    long long number = 9001;
    for (const SCase& c : cases) {
        // After the price come the remainder 2, two values this test does not check, the status
        // and the full quantity 5; then the date, the time, the account and an empty client code.
        b.Play("order|0|55|" + std::to_string(number) + "|SPBFUT|RIH4|" + c.price + "|2|0|1|" +
               std::to_string(c.status) + "|5|20240115|93005|SPBFUT001|");
        const char* t = "LOCAL_EXT_ORDERS";
        ASSERT_TRUE(b.Has(t, number)) << c.status;
        EXPECT_EQ(b.Number(t, number, "I_ORDER_CONDITION"), c.condition) << c.status;
        EXPECT_EQ(b.Number(t, number, "I_PRICE"), c.rowPrice) << c.status;
        EXPECT_EQ(b.Text(t, number, "TRADEBOARD"), "PSFU");
        // The time comes as the number 93005, which has lost its leading zero; it must be filled
        // up to six digits before it is cut into hours, minutes and seconds.
        EXPECT_EQ(b.Text(t, number, "I_TIME"), "09:30:05");
        EXPECT_EQ(b.Text(t, number, "I_DATE"), "15.01.2024");
        // The test never calls User, and the reports are treated as those of a type 2 user: only
        // the user's accounts count, and id 55 is written as "Str55".
        EXPECT_EQ(b.Text(t, number, "I_EXTREF"), "Str55");
        EXPECT_EQ(b.Number(t, number, "I_PRICESIZE"), 5);
        EXPECT_EQ(b.Number(t, number, "I_REMAINDER_SIZE"), 2);
        ++number;
    }
    const std::uint32_t rows = b.Table("LOCAL_EXT_ORDERS").GetRowCount();
    // Another account's report is not the user's.
    b.Play("order|0|56|9100|SPBFUT|RIH4|100|0|0|0|1|1|20240115|93005|SPBFUT999|");
    // Comparing the counts also catches a row that was stored under another number than 9100.
    EXPECT_EQ(b.Table("LOCAL_EXT_ORDERS").GetRowCount(), rows);
}

// A reply links its order number to the transaction, as "Str" and the id, only when the terminal
// took it with an order number; a refused one links nothing.
TEST(QuikRouter, OnlyAnAcceptedReplyWithAnOrderNumberLinksTheOrder) {
    SQuikBench b;
    b.Start();
    struct SCase {
        // The fields are the result, an extended code, the reply's code, the transaction id, the
        // order number and the text. An order is linked only with result 0, code 3 and a real
        // number: 0 means none, and so does 4294967295, the largest unsigned 32-bit value.
        const char* reply;
        long long number;
        bool linked;
    } cases[] = {
        {"reply|0|0|3|71|9601|Заявка зарегистрирована", 9601, true},
        {"reply|0|0|3|72|0|Заявка без номера", 0, false},
        {"reply|0|0|4|73|9603|Недостаточно средств", 9603, false},
        {"reply|1|0|3|74|9604|Ошибка", 9604, false},
        {"reply|0|0|3|75|4294967295|Номер неизвестен", 4294967295LL, false},
    };
    for (const SCase& c : cases) {
        b.Play(c.reply);
        EXPECT_EQ(b.Has("LOCAL_EXT_ORDERS", c.number), c.linked) << c.reply;
    }
    // Counts the whole table, so a row made under some other key by one of the four refused cases
    // would show too.
    EXPECT_EQ(b.Table("LOCAL_EXT_ORDERS").GetRowCount(), 1u);
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", 9601, "I_EXTREF"), "Str71");
}

TEST(QuikRouter, ReportsSentAgainAfterAReconnectReplaceTheirRows) {
    SQuikBench b;
    b.Start();
    const std::string reports =
        "order|0|60|9200|TQBR|SBER|250|0|2500|0|3|10|20240115|100000|L01|C1\n"
        "trade|0|7200|9200|TQBR|SBER|250|10|2500|0|20240115|100001|0|L01|C1\n";
    b.Play(reports);
    // The rows live in the bench and not in the router, so they are still there when the second
    // router receives the same reports. The numbers 9200 and 7200 serve as row keys, and the
    // second delivery writes over the first.
    b.router->drop_connection();
    b.router.reset();
    b.Start();
    b.Play(reports);
    EXPECT_EQ(b.Table("LOCAL_EXT_ORDERS").GetRowCount(), 1u);
    ASSERT_EQ(b.Table("LOCAL_EXT_DEALS").GetRowCount(), 1u);
    ASSERT_TRUE(b.Has("LOCAL_EXT_DEALS", 7200));
    EXPECT_EQ(b.Text("LOCAL_EXT_DEALS", 7200, "TRADEBOARD"), "TQBR");
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 7200, "I_ORDER_CODE"), 9200);
    EXPECT_EQ(b.Text("LOCAL_EXT_DEALS", 7200, "I_DATE"), "15.01.2024");
}

TEST(QuikRouter, NothingReachesARouterAfterItWasDetached) {
    SQuikBench b;
    b.Start();
    b.router->detach();
    // The router still exists, only detached. Play waits until the library is idle and runs all
    // posted work, so the empty table below is not just a matter of looking too early.
    b.Play("order|0|61|9300|TQBR|SBER|250|0|2500|0|1|10|20240115|100000|L01|C1");
    EXPECT_EQ(b.Table("LOCAL_EXT_ORDERS").GetRowCount(), 0u);
}

TEST(QuikRouter, TheRouterMayGoWhileTheLibrarysThreadIsInsideAReport) {
    SQuikBench b;
    b.Start();
    // Goes to the library directly, as the bench's Play would wait for the report to finish. The
    // pause below is shorter than the slowed report, which puts the router's deletion in the
    // middle of it.
    ASSERT_EQ(b.play("slow|200\norder|0|62|9400|TQBR|SBER|250|0|2500|0|1|10|20240115|100000|L01|C1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    b.router.reset();
    EXPECT_EQ(b.wait(5000), 1);
    // Runs what the report may have posted before or after the router went; such work must find no
    // router and leave the table empty.
    b.routes.Drain();
    EXPECT_EQ(b.Table("LOCAL_EXT_ORDERS").GetRowCount(), 0u);
}

TEST(QuikRouter, AcceptedStrategyTransactionsAreRememberedAndReplied) {
    SQuikBench b;
    b.Start();
    SOrderDescription d;
    d.board = "TQBR", d.secCode = "SBER", d.shortName = "SBER";
    // Direction 2 is sent as "S", and order type 2 goes with a price of its own; the tests with
    // type 1 hand Deliver an empty price.
    d.direction = 2, d.orderType = 2, d.quantity = 4, d.clientId = 100, d.source = "Str5";
    std::string failure;
    ASSERT_TRUE(b.router->Deliver(d, false, "250.5", failure)) << failure;
    // Cuts the line break at the end of the list. Only one transaction was sent, so the rest is
    // its text and ends with ";" as Keys requires.
    const auto keys = Keys(b.Sent().substr(0, b.Sent().size() - 1));
    EXPECT_EQ(keys.at("OPERATION"), "S");
    EXPECT_EQ(keys.at("PRICE"), "250.5");
    EXPECT_EQ(keys.at("ACCOUNT"), "L01");
    EXPECT_EQ(keys.at("CLIENT_CODE"), "C1");
    const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(keys.at("TRANS_ID")));
    ASSERT_EQ(QuikTransactions().count(id), 1u);
    // The key joins the strategy's number, the security and the client: "Str5", SBER and 100 give
    // "5_SBER_100".
    EXPECT_EQ(QuikTransactions()[id].key, "5_SBER_100");
    // Read while the router is still alive, so the line has to reach the file when the transaction
    // is accepted and not only at shutdown.
    std::ifstream history(b.homes.Data() + "quikorders.dat");
    std::string line;
    ASSERT_TRUE(std::getline(history, line));
    EXPECT_NE(line.find(std::to_string(id) + " 5_SBER_100 Str5 100"), std::string::npos) << line;

    // A library's refusal sends nothing that is remembered.
    QuikTransactions().clear();
    ASSERT_EQ(b.play("send|0|5|отказ"), 0);
    b.wait(1000);
    EXPECT_FALSE(b.router->Deliver(d, false, "250.5", failure));
    EXPECT_TRUE(QuikTransactions().empty());
}

// A user of type 1 sends with the broker references of its USERS rows for the order's market and its
// strategy's account: a derivatives order's account, a stock or BEX order's client code; a reference
// "Not assigned" or no row at all gives the settings' value, and a row for "ALL" stands for any account.
TEST(QuikRouter, ATypeOneUsersCodesAreItsBrokerReferencesForTheMarket) {
    SQuikBench b;
    b.settings.acc_bex = "B1", b.settings.client_code_bex = "K1";
    b.User(1);
    // Strategy 7 finds its own row. Strategy 8 finds one without a usable reference and gets
    // acc_f, and strategy 9 gets it too, since its row belongs to client 200.
    b.UserRow(1, 100, "PSFU", "7", "SPBFUT007");
    b.UserRow(2, 100, "PSFU", "8", "Not assigned");
    b.UserRow(3, 100, "TQBR", "ALL", "C-ALL");
    // An empty account fits only an order without a strategy. "Str3" on BEX does not match it,
    // there is no "ALL" row for this market, and so the settings' K1 is sent.
    b.UserRow(4, 100, "BEX", "", "K-BEX");
    b.UserRow(5, 200, "PSFU", "9", "SPBFUT200");
    b.UserRow(6, 100, "TQBR", "4", "C-4");
    b.Start();
    struct SCase {
        const char* board;
        const char* source;
        const char* account;
        const char* clientCode;  // null: none sent
    } cases[] = {
        {"PSFU", "Str7", "SPBFUT007", nullptr},
        {"PSFU", "Str8", "SPBFUT001", nullptr},  // "Not assigned"
        {"PSFU", "Str9", "SPBFUT001", nullptr},  // another client's row
        {"TQBR", "Str4", "L01", "C-4"},
        {"TQBR", "Str5", "L01", "C-ALL"},  // no row for the account: the "ALL" one
        {"TQBR", "", "L01", "C-ALL"},
        {"BEX", "", "B1", "K-BEX"},
        {"BEX", "Str3", "B1", "K1"},
    };
    for (const SCase& c : cases) {
        SOrderDescription d;
        d.board = c.board, d.secCode = d.shortName = "X";
        d.direction = 1, d.orderType = 1, d.quantity = 1, d.clientId = 100, d.source = c.source;
        std::string failure;
        ASSERT_TRUE(b.router->Deliver(d, false, "", failure)) << c.board << c.source << failure;
        const auto keys = b.LastSent();
        EXPECT_EQ(keys.at("ACCOUNT"), c.account) << c.board << " " << c.source;
        // Tells a missing key from an empty value: "none" stands for no CLIENT_CODE pair in the
        // text at all.
        const std::string code = keys.count("CLIENT_CODE") ? keys.at("CLIENT_CODE") : "none";
        EXPECT_EQ(code, c.clientCode ? c.clientCode : "none") << c.board << " " << c.source;
    }
}

// Whose reports they are: a user of type 1 takes every report of a transaction (none with id 0),
// whatever its account, and names an order by its strategy's reference or else by its transaction
// id; a user of type 2 takes only its accounts' reports, by "Str" and the id, and with "send all
// deals" only the first report of an order.
TEST(QuikRouter, ReportsAreTheUsersByItsTypeAndAccounts) {
    SQuikBench b;
    b.settings.acc_bex = "B1", b.settings.client_code_bex = "K1";
    b.Start();
    // Only id 56 is a strategy's transaction. Its report takes the name "Str5", while 55 and 57
    // are not in the table and are named by the bare number.
    QuikTransactions()[56] = {"5_RIH4_100", "Str5", 100};
    struct SCase {
        // The mode is the first value of the report. With "send all deals" set, a type 2 user
        // loses the report of mode 1 and keeps that of mode 0; without it, mode 2 is taken as
        // well.
        int type, sendAll, mode, id;
        const char* account;
        const char* extRef;  // null: dropped
    } orders[] = {
        {1, 0, 0, 0, "SPBFUT001", nullptr},  {1, 0, 0, 55, "SPBFUT999", "55"},
        {1, 0, 0, 56, "SPBFUT999", "Str5"},  {1, 1, 2, 57, "SPBFUT001", "57"},
        {2, 1, 1, 58, "SPBFUT001", nullptr}, {2, 1, 0, 59, "SPBFUT001", "Str59"},
        {2, 0, 2, 60, "SPBFUT001", "Str60"}, {2, 0, 0, 61, "SPBFUT999", nullptr},
    };
    long long number = 9500;
    for (const SCase& c : orders) {
        // The user and the setting change under a running router, so both must be read anew for
        // each report and not remembered from the start.
        b.User(c.type);
        b.settings.send_all_deals = c.sendAll;
        b.Play("order|" + std::to_string(c.mode) + "|" + std::to_string(c.id) + "|" + std::to_string(number) +
               "|SPBFUT|RIH4|100|1|100|0|1|1|20240115|93005|" + c.account + "|");
        ASSERT_EQ(b.Has("LOCAL_EXT_ORDERS", number), c.extRef != nullptr) << c.type << " " << c.id;
        if (c.extRef) {
            EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", number, "I_EXTREF"), c.extRef) << c.id;
        }
        ++number;
    }
    struct STrade {
        int type;
        const char* account;
        const char* client;
        bool taken;
    } trades[] = {{1, "B9", "K9", true}, {2, "B9", "K9", false}, {2, "B1", "K1", true}};
    for (const STrade& t : trades) {
        b.User(t.type);
        // The deals name order 9500, whose report was dropped in the first case above, so a deal
        // is taken without a row for its order.
        b.Play("trade|0|" + std::to_string(number) + "|9500|SPBXM|AAPL|180|2|360|1|20240115|93006|0|" +
               t.account + "|" + t.client);
        ASSERT_EQ(b.Has("LOCAL_EXT_DEALS", number), t.taken) << t.type << " " << t.account;
        if (t.taken) {
            EXPECT_EQ(b.Text("LOCAL_EXT_DEALS", number, "TRADEBOARD"), "BEX");
        }
        ++number;
    }
}

// A user of type 1 links a reply only to a strategy's transaction: the order row gets the
// strategy's reference and client; a refused one releases the strategy's key while it waits.
TEST(QuikRouter, ATypeOneUsersRepliesLinkOrReleaseItsStrategysTransactions) {
    SQuikBench b;
    b.User(1);
    b.Start();
    QuikTransactions()[81] = {"5_SBER_100", "Str5", 100};
    QuikTransactions()[82] = {"6_GAZP_100", "Str6", 100};
    QuikTransactions()[83] = {"7_LKOH_100", "Str7", 100};
    // Makes the keys wait, so the refused reply has something to release.
    b.routes.locking.locked = true;
    b.Play(
        "reply|0|0|3|81|9701|Заявка зарегистрирована\n"
        "reply|0|0|3|84|9704|Чужая заявка\n"
        "reply|0|0|4|82|0|Недостаточно средств");
    ASSERT_TRUE(b.Has("LOCAL_EXT_ORDERS", 9701));
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", 9701, "I_EXTREF"), "Str5");
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", 9701, "I_CLIENT_NAME"), 100);
    EXPECT_FALSE(b.Has("LOCAL_EXT_ORDERS", 9704)) << "not a transaction of a strategy";
    // The list is compared whole: the two accepted replies ask about no key. The refused one asks,
    // unlocks and stops the timer, whose name joins the reference "Str6" with the security GAZP
    // from the key.
    const std::vector<std::string> released = {"ready? 6_GAZP_100 0", "unlock 6_GAZP_100", "timer Str6GAZP"};
    EXPECT_EQ(b.routes.locking.calls, released);

    // A key that does not wait is left alone.
    b.routes.locking.locked = false;
    b.routes.locking.calls.clear();
    // A result other than 0 is a failure even with code 3. The router asks about the key, hears
    // that it is ready and does nothing more.
    b.Play("reply|1|0|3|83|0|Ошибка");
    EXPECT_EQ(b.routes.locking.calls, std::vector<std::string>{"ready? 7_LKOH_100 0"});
    EXPECT_EQ(b.Table("LOCAL_EXT_ORDERS").GetRowCount(), 1u);
}

// A strategy's order the library cannot read, or the terminal refuses by its reply, is written to the
// strategy's log with its key and the library's text; nothing is remembered of the unread one.
TEST(QuikRouter, AStrategysRefusedOrderIsWrittenToItsLog) {
    SQuikBench b;
    testing_support::TempDir logs;
    b.routes.locking.log =
        std::make_unique<Win32::CLogFile>("TMStrategyLog", true, logs.folder().c_str(), 0, nullptr);
    b.User(1);
    b.Start();
    b.Play("security|TQBR|GAZP|1");
    SOrderDescription d;
    d.board = "TQBR", d.secCode = d.shortName = "SBER";
    d.direction = 1, d.orderType = 2, d.quantity = 1, d.clientId = 100, d.source = "Str5";
    std::string failure;
    // The scripted answer serves one call only: the first Deliver gets it, and the same order goes
    // through on the second.
    b.Play("send|5|5|Ошибка в тексте транзакции: PRICE");
    EXPECT_FALSE(b.router->Deliver(d, false, "250", failure));
    EXPECT_NE(
        b.routes.locking.Logged().find("5_SBER_100. Transaction failed: Ошибка в тексте транзакции: PRICE"),
        std::string::npos)
        << b.routes.locking.Logged();
    EXPECT_TRUE(QuikTransactions().empty());

    ASSERT_TRUE(b.router->Deliver(d, false, "250", failure)) << "read, and sent to the terminal";
    // Deliver could only tell that the text was read. The refusal comes later as a reply, and the
    // log line is written once that reply has been handled.
    b.routes.Drain();
    EXPECT_NE(b.routes.locking.Logged().find(
                  "5_SBER_100. Transaction failed: Инструмент SBER не найден в классе TQBR"),
              std::string::npos)
        << b.routes.locking.Logged();
    EXPECT_EQ(b.Table("LOCAL_EXT_ORDERS").GetRowCount(), 0u);
}

// The demo class code names a stock by its security code: the report's board is the one whose
// quotes table lists that code, and the row gets the instrument's short name.
TEST(QuikRouter, ADemoClassReportFindsTheBoardOfItsSecurityCode) {
    SQuikBench b;
    // I_NAME holds the code the report carries, and I_SHORTNAME what the row is expected to show.
    b.bench.Store(
        "SECURITIES_TQBR", 1,
        {{"I_NAME", CVarType("WRYI")}, {"I_SHORTNAME", CVarType("МануВол")}, {"I_LOTSIZE", CVarType(10)}});
    b.Start();
    b.Play(
        "order|0|91|9801|QJSIM|WRYI|3700|0|37000|0|1|1|20240115|93005|L01|C1\n"
        "order|0|92|9802|QJSIM|NONE|3700|0|37000|0|1|1|20240115|93005|L01|C1");
    ASSERT_TRUE(b.Has("LOCAL_EXT_ORDERS", 9801));
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", 9801, "TRADEBOARD"), "TQBR");
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", 9801, "I_SHORTNAME"), "МануВол");
    // An unknown code does not drop the report: the order gets its row all the same, with the
    // board left empty.
    ASSERT_TRUE(b.Has("LOCAL_EXT_ORDERS", 9802));
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", 9802, "TRADEBOARD"), "") << "a code no quotes table knows";
}

// A broker sends for a client only when the client's trader row allows signals and the client has
// a USERS row; otherwise the order is not readied, nothing reaches the library and the strategy log
// says which row is missing.
TEST(QuikRouter, ABrokerSendsForAClientOnlyWithTheTradersRight) {
    SQuikBench b;
    testing_support::TempDir logs;
    b.routes.locking.log =
        std::make_unique<Win32::CLogFile>("TMStrategyLog", true, logs.folder().c_str(), 0, nullptr);
    b.User(1, 2);
    b.Start();
    SOrderDescription d;
    d.board = "TQBR", d.secCode = d.shortName = "SBER";
    d.direction = 1, d.orderType = 1, d.quantity = 1, d.clientId = 300;
    // Makes a new order for each try, so nothing a refusal may have set on one carries over to the
    // next.
    const auto prepare = [&] {
        COrder order(d);
        return b.router->order_prepare(&order);
    };
    const std::string noTrader =
        "Rows not found in \"TRADERS\" with I_BROKER_CODE = 100, I_CLIENT_NAME = 300, I_ALLOW_SIGNALS = 33";
    EXPECT_FALSE(prepare()) << "no trader row";
    EXPECT_NE(b.routes.locking.Logged().find(noTrader), std::string::npos) << b.routes.locking.Logged();
    b.bench.Store("TRADERS", 1,
                  {{"I_BROKER_CODE", CVarType(100)},
                   {"I_CLIENT_NAME", CVarType(300)},
                   {"I_ALLOW_SIGNALS", CVarType(32)}});
    // The row now fits the broker and the client, but 32 is not enough and 33 is required, the
    // value the log line names.
    EXPECT_FALSE(prepare()) << "no right to signals";
    b.bench.Store("TRADERS", 1,
                  {{"I_BROKER_CODE", CVarType(100)},
                   {"I_CLIENT_NAME", CVarType(300)},
                   {"I_ALLOW_SIGNALS", CVarType(33)}});
    EXPECT_FALSE(prepare()) << "no USERS row of the client";
    EXPECT_NE(b.routes.locking.Logged().find("Row not found in \"USERS\" with I_CLIENT_NAME = 300"),
              std::string::npos);
    // Covers all three refused tries at once: none of them handed the library a transaction.
    EXPECT_EQ(b.Sent(), "");
    b.UserRow(1, 300, "TQBR", "", "R300");
    const std::size_t before = b.routes.locking.Logged().size();
    // The result is left unchecked on purpose of scope: only the log is compared, which must not
    // grow once both the trader row and the USERS row are there.
    prepare();
    EXPECT_EQ(b.routes.locking.Logged().size(), before) << "allowed: nothing more in the log";
}

}  // namespace
