// The order import over a started controller of the server tests' catalog (NEW_ORDER an order
// transaction, MOVE_ORDER not one, ORDERS_TQ a table) and an SQLite table of rows to import.
#include "terminal/export/ImportOrders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using testing_support::Shell;

class ImportOrdersTest : public ::testing::Test {
protected:
    ImportOrdersTest() {
        bench.controller->Start();
        Sql("create table orders (record_id integer, status integer, transaction_name text, I_SECCODE text, "
            "I_PRICE text, I_QUANTITY text)");
        SImportOrdersHost host;
        host.server = [this] { return bench.controller.get(); };
        host.log = [this](int kind, const std::string& text) {
            log.push_back(std::to_string(kind) + " " + text);
        };
        host.tick = [this] { return now; };
        host.connected = [this] { return connected; };
        host.send = [this](QvOrder::SOrderAction& action) {
            const QvOrder::SGateOrder& order = action.orders.at(0);
            QvDb2::CTable& table = bench.controller->Table(order.transaction.c_str());
            std::string text = order.transaction + " " + order.row.GetField(table, "I_SECCODE").GetString();
            for (const QvOrder::SFigure& figure : order.figures)
                text += " " + figure.field + "=" + figure.typed;
            sent.push_back(text);
            if (onSend) onSend();
            return sendAnswer;
        };
        import = std::make_unique<CImportOrders>(std::move(host));
        settings.ConnectionString = "DRIVER=SQLite3;Database=" + database;
        settings.TableName = "orders";
        settings.Active = true;
    }

    std::string Sql(const std::string& statement) {
        const auto result = Shell("sqlite3 '" + database + "' \"" + statement + "\" 2>&1");
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    }
    std::string Statuses() { return Sql("select record_id || ':' || status from orders order by record_id"); }

    server_test::SControllerBench bench;
    std::string database = bench.folder.file("orders.db");
    std::vector<std::string> log;
    std::vector<std::string> sent;
    std::function<void()> onSend;
    bool sendAnswer = true;
    bool connected = true;
    DWORD now = 1000000;
    SImportOrdersSettings settings;
    std::unique_ptr<CImportOrders> import;
};

TEST_F(ImportOrdersTest, RowsGoOnceEachAcrossAFailureInTheMiddleOfAPass) {
    Sql("insert into orders values (1, 0, 'NEW_ORDER', 'SBER', '100.5', '3'), (2, 0, 'new_order', 'GAZP', "
        "'', '1'), "
        "(3, 0, 'NEW_ORDER', 'LKOH', '7000', '2'), (4, 1, 'NEW_ORDER', 'DONE', '1', '1')");
    // The table goes away while the second order is being sent: the pass fails at the third row.
    onSend = [this] {
        if (sent.size() == 2) Sql("alter table orders rename to away");
    };
    import->AssignSettings(settings);
    import->Start();
    EXPECT_FALSE(import->IsRunning());
    // An empty price goes to the gate to be refused there, as a limit order's missing price.
    EXPECT_EQ(sent, (std::vector<std::string>{"NEW_ORDER SBER I_PRICE=100.5 I_QUANTITY=3",
                                              "NEW_ORDER GAZP I_PRICE= I_QUANTITY=1"}));
    Sql("alter table away rename to orders");
    EXPECT_EQ(Statuses(), "1:1\n2:1\n3:0\n4:1\n");

    onSend = nullptr;
    now += 29999;
    import->ProcessNewOrders();
    EXPECT_EQ(sent.size(), 2u) << "no restart before 30 s";
    now += 1;
    import->ProcessNewOrders();
    EXPECT_TRUE(import->IsRunning());
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], "NEW_ORDER LKOH I_PRICE=7000 I_QUANTITY=2");
    EXPECT_EQ(Statuses(), "1:1\n2:1\n3:1\n4:1\n");
    import->ProcessNewOrders();
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(log.back(), "5 Импортировано и обработано заявок: 1");
}

TEST_F(ImportOrdersTest, RowsWithoutATransactionOrOffTheListAreSkippedAndMarked) {
    Sql("insert into orders values (1, 0, NULL, 'SBER', '1', '1'), (2, 0, 'MOVE_ORDER', 'SBER', '1', '1'), "
        "(3, 0, 'ORDERS_TQ', 'SBER', '1', '1'), (4, 0, 'NEW_ORDER', 'SBER', '1', '1')");
    import->AssignSettings(settings);
    import->Start();
    EXPECT_TRUE(import->IsRunning());
    EXPECT_EQ(sent, (std::vector<std::string>{"NEW_ORDER SBER I_PRICE=1 I_QUANTITY=1"}));
    EXPECT_EQ(Statuses(), "1:1\n2:1\n3:1\n4:1\n");
    std::string warnings;
    for (const std::string& line : log)
        if (line[0] == '2') warnings += line + "\n";
    EXPECT_NE(warnings.find("'1' без транзакции"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("'MOVE_ORDER' не разрешена"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("'ORDERS_TQ' не разрешена"), std::string::npos) << warnings;
    // Only the row that went counts as imported.
    EXPECT_NE(std::find(log.begin(), log.end(), "5 Импортировано и обработано заявок: 1"), log.end());
    EXPECT_NE(warnings.find("Пропущено или отклонено записей импорта заявок: 3"), std::string::npos)
        << warnings;

    // A list of the user's own lets other transactions through, never a table.
    Sql("insert into orders values (5, 0, 'MOVE_ORDER', 'GAZP', '1', '1'), (6, 0, 'ORDERS_TQ', 'X', '1', "
        "'1'), "
        "(7, 0, 'NEW_ORDER', 'Y', '1', '1')");
    settings.AllowedTransactions = "MOVE_ORDER, ORDERS_TQ";
    import->Stop();
    import->AssignSettings(settings);
    import->Start();
    EXPECT_EQ(sent.back(), "MOVE_ORDER GAZP I_PRICE=1");
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(ImportOrdersTest, AnOrderThatCouldNotGoForALostConnectionComesAgain) {
    Sql("insert into orders values (1, 0, 'NEW_ORDER', 'SBER', '1', '1'), (2, 0, 'NEW_ORDER', 'GAZP', '1', "
        "'1')");
    sendAnswer = false;
    onSend = [this] { connected = false; };
    import->AssignSettings(settings);
    import->Start();
    EXPECT_EQ(sent.size(), 1u) << "the rest waits for the connection";
    EXPECT_EQ(Statuses(), "1:0\n2:0\n");
    import->ProcessNewOrders();
    EXPECT_EQ(sent.size(), 1u) << "no pass while the server is away";

    connected = true;
    sendAnswer = true;
    onSend = nullptr;
    import->ProcessNewOrders();
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(Statuses(), "1:1\n2:1\n");

    // The gate's own refusal stands: the row is done with.
    Sql("insert into orders values (3, 0, 'NEW_ORDER', 'LKOH', '-1', '1')");
    sendAnswer = false;
    import->ProcessNewOrders();
    EXPECT_EQ(Statuses(), "1:1\n2:1\n3:1\n");
}

TEST_F(ImportOrdersTest, TheRealGateRefusesWhileTheServerIsDownAndTheRowStays) {
    Sql("insert into orders values (1, 0, 'NEW_ORDER', 'SBER', '100', '1')");
    SImportOrdersHost host;
    host.server = [this] { return bench.controller.get(); };
    host.log = [this](int kind, const std::string& text) {
        log.push_back(std::to_string(kind) + " " + text);
    };
    import = std::make_unique<CImportOrders>(std::move(host));
    import->AssignSettings(settings);
    import->Start();
    EXPECT_EQ(Statuses(), "1:0\n");
    bool told = false;
    for (const std::string& line : log) told |= line.find("нет связи") != std::string::npos;
    EXPECT_TRUE(told) << ::testing::PrintToString(log);
    EXPECT_TRUE(bench.controller->notSent.empty());
}

// Nobody is there to answer an import's question: a quantity above the client's maximum is refused
// with the limit that holds, told in the import's log, and nothing goes.
TEST_F(ImportOrdersTest, AQuantityAboveTheClientsMaximumIsRefusedAndLogged) {
    Sql("alter table orders add column I_SECBOARD text");
    Sql("insert into orders values (1, 0, 'NEW_ORDER', 'SBER', '100', '11', 'TQBR')");
    bench.controller->m_loggedIn = true;
    QvOrder::SetQuantityLimit([](CServerController&, const QvOrder::SGateOrder&) { return 10LL; });
    SImportOrdersHost host;
    host.server = [this] { return bench.controller.get(); };
    host.log = [this](int kind, const std::string& text) {
        log.push_back(std::to_string(kind) + " " + text);
    };
    import = std::make_unique<CImportOrders>(std::move(host));
    import->AssignSettings(settings);
    import->Start();
    QvOrder::SetQuantityLimit(nullptr);
    bool told = false;
    for (const std::string& line : log)
        told |= line.find("Количество 11 больше максимального для заявки (10).") != std::string::npos;
    EXPECT_TRUE(told) << ::testing::PrintToString(log);
    EXPECT_TRUE(bench.controller->notSent.empty());
}

TEST_F(ImportOrdersTest, StartChecksTheColumnsAndTheSettings) {
    Sql("create table bad (record_id integer, Status integer)");
    settings.TableName = "bad";
    import->AssignSettings(settings);
    import->Start();
    EXPECT_FALSE(import->IsRunning());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              "0 QvAdmin::CImportOrders::Start. В таблице импорта отсутствуют обязательные поля: status;  "
              "transaction_name; ");

    // No connection string: nothing is opened and nothing is told.
    log.clear();
    settings.ConnectionString.clear();
    settings.Interval = 0;
    import->AssignSettings(settings);
    EXPECT_EQ(import->GetImportSettings().Interval, 1);
    import->Start();
    now += 60000;
    import->ProcessNewOrders();
    EXPECT_TRUE(log.empty());
    import->Stop();
    import->Stop();
    EXPECT_TRUE(log.empty()) << "a stopped import tells no stop";
}

}  // namespace
