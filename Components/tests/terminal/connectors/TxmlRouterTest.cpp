// The Transaq router and its library binder against our stand-in of the connector library: the
// version and entry points a library must have, its Initialize refusing, the route's status through a
// connection, what a disconnect sends, the commands of an order and a cancel as the library receives
// them (UTF-8, the settings' accounts), the library's documents reaching only the router that was
// there when they came, and every buffer the library handed out released.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/connectors/TxmlCommands.h"
#include "terminal/connectors/TxmlTestSupport.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/res/Resource.h"
#include "terminal/tables/values/RowSet.h"

namespace {

using txml_test::STxmlBench;

bool Contains(const std::vector<std::string>& messages, const std::string& part) {
    for (const std::string& m : messages)
        if (m.find(part) != std::string::npos) return true;
    return false;
}

TEST(TxmlBinder, OnlyALibraryOfTheRightVersionWithItsFiveEntriesIsBound) {
    STxmlBench b;
    res::RegisterAll();
    TransaqDll& library = TransaqDll::Instance();
    struct SCase {
        const char* file;
        const char* told;  // the first message
    } cases[] = {
        {TXMLCONNECTOR_OLD,
         "Сообщение коннектора Transaq: Не удается подключить txmlconnector.dll. Необходима версия не ниже "
         "2.16.1.0"},
        {TXMLCONNECTOR_INCOMPLETE, "Transaq TXMLUnInitialize: "},
        {"/nonexistent/txmlconnector.so",
         "Сообщение коннектора Transaq: Внимание! Не удается обнаружить библиотеку txmlconnector.dll."},
    };
    for (const SCase& c : cases) {
        b.routes.errors.clear();
        library.SetLibraryName(c.file);
        EXPECT_FALSE(library.ConnectToDll(false)) << c.file;
        EXPECT_FALSE(library.IsLoaded()) << c.file;
        ASSERT_FALSE(b.routes.errors.empty()) << c.file;
        EXPECT_EQ(b.routes.errors.front().rfind(c.told, 0), 0u) << b.routes.errors.front();
    }
    EXPECT_TRUE(Contains(b.routes.errors, "Transaq LoadLibrary: ")) << "a missing file cannot be loaded";

    library.SetLibraryName(TXMLCONNECTOR_STANDIN);
    b.routes.errors.clear();
    b.Play("initfail|нет каталога");
    EXPECT_FALSE(library.ConnectToDll(false));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_TRUE(b.routes.errors.empty()) << "a refused Initialize is not told";
    EXPECT_EQ(b.outstanding(), 0) << "its error text was released";

    ASSERT_TRUE(library.ConnectToDll(true));
    EXPECT_EQ(b.initialized(), 1);
    EXPECT_TRUE(library.ConnectToDll(false)) << "bound already";
    EXPECT_TRUE(library.Unload());
    EXPECT_EQ(b.initialized(), 0) << "UnInitialize came first";
    EXPECT_FALSE(library.Unload());
    EXPECT_TRUE(library.TryLoad());
    EXPECT_FALSE(library.IsLoaded()) << "a probe leaves no half-bound library";
    library.SetLibraryName("/nonexistent/txmlconnector.so");
    EXPECT_FALSE(library.TryLoad());
}

TEST(TxmlBinder, WithoutTheLibraryNothingIsSentAndTheAnswerSaysSo) {
    STxmlBench b;
    TXML::OutputGetSecurities command;
    EXPECT_FALSE(TransaqDll::Instance().Send(command));
    ASSERT_NE(command.GetAnswer(), nullptr);
    EXPECT_STREQ(command.GetAnswer()->FindChild("message")->GetText(),
                 "Библиотека коннектора Transaq не загружена.");
    std::unique_ptr<Win32::CConfigNode> answer;
    EXPECT_FALSE(TransaqDll::Instance().SendText(TXML::kDisconnectCommand, answer));
    EXPECT_EQ(b.Sent(), "");
}

TEST(TxmlRouter, WithoutALoginOrHostThereIsNoRouterAndNoLibrary) {
    STxmlBench b;
    for (std::string* field : {&b.settings.login, &b.settings.host}) {
        const std::string kept = *field;
        field->clear();
        EXPECT_THROW(CRouter_TXML router, ConnectorsManager::NoLoginInfo);
        EXPECT_FALSE(TransaqDll::Instance().IsLoaded());
        *field = kept;
    }
}

TEST(TxmlRouter, TheStatusFollowsTheConnectionAndADisconnectGoesOnlyFromALiveOne) {
    STxmlBench b;
    b.Play(std::string("connect|") + txml_test::kMarkets);
    b.router = std::make_unique<CRouter_TXML>();
    b.routes.active = b.router.get();
    EXPECT_EQ(b.router->get_status(), 0) << "the connect is posted";
    ASSERT_TRUE(b.routes.PumpUntil([&] { return b.router->get_status() == 3; }));
    const std::string connect = b.LastSent();
    EXPECT_NE(connect.find("<login>trader</login><password>secret</password><host>127.0.0.1</host>"
                           "<port>3900</port>"),
              std::string::npos)
        << connect;
    ASSERT_TRUE(b.routes.PumpUntil([&] { return b.router->get_status() == 2; }));

    // Connected: the strategies hear of it and the connector is told.
    struct SCase {
        const char* state;  // a server status that leaves the router there; null: connected
        int status;
        bool sends;
    } cases[] = {{nullptr, 2, true},
                 {"<server_status connected=\"false\"/>", 0, false},
                 {"<server_status connected=\"error\"/>", 0, false}};
    for (const SCase& c : cases) {
        if (c.state) b.Parse(c.state);
        EXPECT_EQ(b.router->get_status(), c.status);
        const std::string before = b.Sent();
        b.router->drop_connection();
        const bool sent = b.Sent() != before;
        EXPECT_EQ(sent, c.sends) << (c.state ? c.state : "connected");
        if (sent) {
            EXPECT_EQ(b.LastSent(), TXML::kDisconnectCommand);
        }
    }
    // Connecting (the connector has not answered yet) also disconnects.
    b.router->connectionState = TXML::Parser::kConnecting;
    b.router->drop_connection();
    EXPECT_EQ(b.LastSent(), TXML::kDisconnectCommand);

    // The connector's log has the commands, with no password in it.
    b.Settle();
    const std::string log = testing_support::ReadAll(b.router->GetLog()->GetPath());
    EXPECT_NE(log.find("<password>********</password>"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);
    EXPECT_NE(log.find("Callback"), std::string::npos);
}

TEST(TxmlRouter, ARefusedConnectIsToldWithTheConnectorsMessage) {
    STxmlBench b;
    b.Play("answer|connect|<result success=\"false\"><message>Неверный логин</message></result>");
    b.router = std::make_unique<CRouter_TXML>();
    b.routes.active = b.router.get();
    b.routes.Pump(std::chrono::milliseconds(0));
    EXPECT_EQ(b.routes.errors,
              std::vector<std::string>{"Сообщение коннектора Transaq: Ошибка при формировании команды "
                                       "подключения!: Неверный логин"});
    EXPECT_EQ(b.router->get_status(), 3) << "the connector said nothing of the connection";
}

// What the library receives is the command's CP1251 text in UTF-8, as iconv makes it; the order's
// client is the settings' account of its market, and only a derivatives order goes without credit.
TEST(TxmlRouter, AnOrderGoesWithTheFirstSecurityOfItsNameAndTheAccountOfItsMarket) {
    STxmlBench b;
    b.Start();
    struct SCase {
        const char* board;
        const char* shortName;
        int type;
        const char* text;
    } cases[] = {
        {"TQBR", "МануВол", 2,
         "<command "
         "id=\"neworder\"><secid>11</secid><client>TXML-TQ-01</client><price>3830.5</price><usecredit/>"
         "<quantity>4</quantity><brokerref>Str5</brokerref><buysell>S</buysell></command>"},
        {"PSFU", "МануВо-03.27", 2,
         "<command id=\"neworder\"><secid>21</secid><client>TXML-FO-01</client><price>3830.5</price>"
         "<quantity>4</quantity><brokerref>Str5</brokerref><buysell>S</buysell></command>"},
        {"BEX", "B207Y0A1", 1,
         "<command id=\"neworder\"><secid>31</secid><client>TXML-SPB-01</client><bymarket/><usecredit/>"
         "<quantity>4</quantity><brokerref>Str5</brokerref><buysell>S</buysell></command>"},
    };
    testing_support::TempDir folder;
    for (const SCase& c : cases) {
        SOrderDescription d;
        d.board = c.board;
        d.shortName = c.shortName;
        d.orderType = c.type;
        d.direction = 2;
        d.quantity = 4;
        d.source = "Str5";
        ASSERT_TRUE(b.router->Deliver(d, false, "3830.5")) << c.board;
        EXPECT_EQ(b.LastSent(), c.text) << c.board;
    }
    // The bytes the library got, against iconv's UTF-8 of the text sent.
    testing_support::WriteAll(folder.file("sent.txt"), cases[0].text);
    const auto utf8 = testing_support::Shell("iconv -f CP1251 -t UTF-8 '" + folder.file("sent.txt") + "'");
    std::string raw(static_cast<std::size_t>(b.sent(nullptr, 0)), '\0');
    b.sent(raw.data(), static_cast<int>(raw.size()));
    EXPECT_NE(raw.find(utf8.output + "\n"), std::string::npos);
    EXPECT_EQ(TxmlTransactionKeys().size(), 3u) << "each accepted order's transaction id keeps its key";
    for (const auto& [id, key] : TxmlTransactionKeys()) EXPECT_EQ(key, "Str5") << id;

    // A name the connector does not list goes nowhere.
    SOrderDescription unknown;
    unknown.board = "TQBR", unknown.shortName = "Нет такого", unknown.orderType = 1, unknown.quantity = 1;
    const std::string before = b.Sent();
    EXPECT_FALSE(b.router->Deliver(unknown, false, ""));
    EXPECT_EQ(b.Sent(), before);
    EXPECT_TRUE(b.Told("Инструмент не найден в коннекторе TXML"));
    EXPECT_TRUE(b.Told("Сообщение коннектора Transaq: Ошибка при выставлении заявки"));
}

TEST(TxmlRouter, TheConnectorsAnswerDecidesWhatAnOrderOrCancelDid) {
    STxmlBench b;
    b.Start();
    SOrderDescription d;
    d.board = "TQBR", d.shortName = "ПромВол", d.orderType = 2, d.direction = 1, d.quantity = 1;
    d.source = "Str9";
    // Taken without a transaction id: it went, and is not sent again for lack of one.
    b.Play("answer|neworder|<result success=\"true\"/>");
    EXPECT_TRUE(b.router->Deliver(d, false, "1336"));
    EXPECT_TRUE(TxmlTransactionKeys().empty());
    b.Play("answer|neworder|<result success=\"false\"><message>Недостаточно средств</message></result>");
    EXPECT_FALSE(b.router->Deliver(d, false, "1336"));
    EXPECT_TRUE(b.Told("Сообщение коннектора Transaq: Ошибка при выставлении заявки: Недостаточно средств"));

    // The stand-in leaves the order active; the cancel names its transaction id.
    b.Play("fill|0");
    ASSERT_TRUE(b.router->Deliver(d, false, "1336"));
    ASSERT_EQ(TxmlTransactionKeys().size(), 1u);
    const std::int64_t id = TxmlTransactionKeys().begin()->first;
    b.Settle();
    ASSERT_TRUE(b.Has("LOCAL_EXT_ORDERS", id));
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", id, "I_ORDER_CONDITION"), 13);
    SOrderDescription cancel;
    cancel.board = "TQBR", cancel.orderNumber = id;
    ASSERT_TRUE(b.router->Deliver(cancel, true, ""));
    EXPECT_EQ(b.LastSent(), "<command id=\"cancelorder\"><transactionid>" + std::to_string(id) +
                                "</transactionid></command>");
    b.Settle();
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", id, "I_ORDER_CONDITION"), 16);
    EXPECT_FALSE(b.router->Deliver(cancel, true, ""));
    EXPECT_TRUE(b.Told("Сообщение коннектора Transaq: Ошибка при снятии заявки: Заявка не найдена"));
    EXPECT_EQ(b.outstanding(), 0) << "every answer and document released";
}

// The stand-in refuses a new order as the connector does, success="false" and the reason in the
// message: a field it cannot read, a secid it never listed, a quantity not above 0, a price off the
// step. The router tells the user the reason.
TEST(TxmlStandIn, RefusesAnOrderItCannotReadOrTheServerWouldRefuse) {
    STxmlBench b;
    b.Play("security|11|TQBR|3700|1\nsecurity|31|BEX|100|0.01");
    b.Start();
    const auto send = reinterpret_cast<char* (*)(const char*)>(GetProcAddress(b.library, "SendCommand"));
    const auto release = reinterpret_cast<bool (*)(char*)>(GetProcAddress(b.library, "FreeMemory"));
    ASSERT_TRUE(send && release);
    const auto order = [](const std::string& body) {
        return "<command id=\"neworder\">" + body + "<client>TXML-TQ-01</client></command>";
    };
    struct SCase {
        std::string command;
        const char* refusal;  // null: taken
    } cases[] = {
        {order("<secid>11</secid><price>3700</price><quantity>2</quantity><buysell>B</buysell>"), nullptr},
        {order("<secid>31</secid><price>99.87</price><quantity>1</quantity><buysell>S</buysell>"), nullptr},
        {order("<secid>11</secid><bymarket/><quantity>2</quantity><buysell>S</buysell>"), nullptr},
        {order("<secid>13</secid><price>3700</price><quantity>2</quantity><buysell>B</buysell>"),
         "Инструмент с secid 13 не найден"},
        {order("<secid>11</secid><price>3700</price><quantity>0</quantity><buysell>B</buysell>"),
         "Количество должно быть больше нуля"},
        {order("<secid>11</secid><price>3700.5</price><quantity>1</quantity><buysell>B</buysell>"),
         "Цена 3700.5 не кратна шагу цены 1"},
        {order("<secid>31</secid><price>99.875</price><quantity>1</quantity><buysell>B</buysell>"),
         "Цена 99.875 не кратна шагу цены 0.01"},
        {order("<secid>11</secid><price>3700,0</price><quantity>1</quantity><buysell>B</buysell>"),
         "Неверное значение поля price"},
        {order("<secid>11</secid><quantity>1</quantity><buysell>B</buysell>"),
         "Неверное значение поля price"},
        {order("<secid>11</secid><price>3700</price><quantity>1.5</quantity><buysell>B</buysell>"),
         "Неверное значение поля quantity"},
        {order("<secid>11</secid><price>3700</price><quantity>1</quantity>"),
         "Неверное значение поля buysell"},
        {order("<secid>WRYI</secid><price>3700</price><quantity>1</quantity><buysell>B</buysell>"),
         "Неверное значение поля secid"},
    };
    for (const SCase& c : cases) {
        char* answer = send(c.command.c_str());
        ASSERT_NE(answer, nullptr);
        const std::string text = platform::text::Utf8ToCp1251(answer);
        release(answer);
        if (!c.refusal) {
            EXPECT_NE(text.find("success=\"true\""), std::string::npos) << c.command << ": " << text;
            continue;
        }
        EXPECT_EQ(text,
                  std::string("<result success=\"false\"><message>") + c.refusal + "</message></result>")
            << c.command;
    }
    b.Settle();

    testing_support::TempDir logs;
    b.routes.strategies.log =
        std::make_unique<Win32::CLogFile>("TMStrategyLog", true, logs.folder().c_str(), 0, nullptr);
    SOrderDescription d;
    d.board = "TQBR", d.shortName = "МануВол", d.orderType = 2, d.direction = 1, d.quantity = 1;
    d.source = "Str7";
    EXPECT_FALSE(b.router->Deliver(d, false, "3700.5"));
    EXPECT_TRUE(b.Told("Ошибка при выставлении заявки: Цена 3700.5 не кратна шагу цены 1"));
    EXPECT_NE(
        b.routes.strategies.Logged().find("Str7_МануВол. Order failed: Цена 3700.5 не кратна шагу цены 1"),
        std::string::npos)
        << b.routes.strategies.Logged();
    EXPECT_TRUE(TxmlTransactionKeys().empty());
}

// A document is shown to the router that was attached when it came, and no other; one that cannot be
// read is told once and the connection stays.
TEST(TxmlRouter, DocumentsReachOnlyTheRouterTheyCameFor) {
    STxmlBench b;
    b.Start();
    b.routes.errors.clear();
    b.Play("doc|<orders><order>");
    EXPECT_EQ(b.routes.errors.size(), 1u);
    EXPECT_EQ(b.router->get_status(), 2);

    // A document delivered for this router, its work still queued when a next router comes: the next
    // one never sees it.
    TxmlTransactionKeys()[801] = "Str1";
    const std::string order =
        "<orders><order transactionid=\"801\"><orderno>9801</orderno><secid>11</secid><status>active</status>"
        "</order></orders>";
    ASSERT_EQ(b.play(("doc|" + order).c_str()), 0);
    EXPECT_EQ(b.wait(10000), 1);
    auto next = std::make_unique<CRouter_TXML>();
    b.router.reset();
    b.routes.active = next.get();
    next->SetRouterConnected(true);
    b.routes.Pump(std::chrono::milliseconds(0));
    EXPECT_FALSE(b.Has("LOCAL_EXT_ORDERS", 801));
    EXPECT_TRUE(TransaqDll::Instance().IsLoaded()) << "the router that went left the library to the new one";
    EXPECT_EQ(b.initialized(), 1);
    b.Play("doc|" + order);
    EXPECT_TRUE(b.Has("LOCAL_EXT_ORDERS", 801)) << "what comes now is the new router's";

    // The router goes while the library's thread waits to deliver: nothing arrives after it.
    ASSERT_EQ(b.play(("slow|300\ndoc|" + order).c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    next.reset();
    EXPECT_FALSE(TransaqDll::Instance().IsLoaded());
    EXPECT_EQ(b.initialized(), 0);
    EXPECT_EQ(b.wait(10000), 1);
    b.routes.Pump(std::chrono::milliseconds(0));
    EXPECT_EQ(b.outstanding(), 0);
}

}  // namespace
