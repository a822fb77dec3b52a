// The ZeredI gateway as the simulator plays it: what a new order of the demo market makes of the
// last login's client, taken or refused.

#include "ZeredIGateway.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Options.h"
#include "Tables.h"
#include "platform/text/Text.h"

namespace {

using GatewayJson = nlohmann::ordered_json;

const std::string kGatewayScenarios = std::string(TESSAMAR_SCENARIOS) + "/";

std::string GatewayNewOrder(const char* exchange, const char* security, double quantity, double price,
                            int mktlimit) {
    GatewayJson message;
    message["header"] = GatewayJson{{"Version", "1.0"}, {"MsgType", 100}};
    message["body"] =
        GatewayJson{{"exchange", exchange}, {"security", security}, {"action", 1}, {"quantity", quantity},
                    {"mktlimit", mktlimit}, {"price", price},       {"mark_id", 7}};
    message["footer"] = GatewayJson::object();
    return message.dump();
}

// The demo market, its trader the last login; the gateway on a free port, trading WRYI on a step of 10.
struct SGatewayBench {
    SGatewayBench() {
        const market_sim::SOptions options = market_sim::ParseOptions(
            {"--catalog", kGatewayScenarios + "demo-catalog.xml", "--data",
             kGatewayScenarios + "demo-market.txt", "--zeredi-gateway", "1", "--zeredi-step", "WRYI=10"});
        tables.LoadCatalog(options.catalog);
        for (const market_sim::SStep& row : options.data) tables.Set(row.table, row.key, row.fields);
        market_sim::NoteLogin("trader");
        gateway = std::make_unique<market_sim::CZeredIGateway>(tables, 0, options.zerediSteps);
    }
    std::size_t OrderRows() const {
        std::size_t rows = 0;
        for (const std::string& table : tables.TablesOfType(11)) rows += tables.Rows(table).size();
        return rows;
    }
    market_sim::CServerTables tables;
    std::unique_ptr<market_sim::CZeredIGateway> gateway;
};

// A refused new order is an order report of state 7 that keeps the request's side, lots, price and
// mark, has no exchange number and an id of the gateway's own, then the reason as an error; the desk
// places nothing.
TEST(ZeredIGateway, ANewOrderTheBoardCannotTakeIsReportedRefusedWithItsReason) {
    SGatewayBench bench;
    const std::size_t before = bench.OrderRows();
    const struct {
        const char* exchange;
        const char* security;
        double quantity;
        double price;
        const char* reason;
    } cases[] = {
        {"RTS_FUT", "WRIPH7", 1, 393110, "Инструмент RTS_FUT WRIPH7 не торгуется."},
        {"EQ", "WRYX", 2, 3700, "Инструмент WRYX не найден"},
        {"EQ", "WRYI", 0, 3700, "Количество должно быть больше нуля"},
        {"EQ", "WRYI", 2, 3701, "Цена 3701 не кратна шагу цены 10"},
        {"RTS_FUT", "WRIPH7_FT", 1, 393110.5, "Цена 393110.5 не кратна шагу цены 1"},
    };
    std::vector<long long> ids;
    for (const auto& c : cases) {
        const std::vector<std::string> answers =
            bench.gateway->Answer(GatewayNewOrder(c.exchange, c.security, c.quantity, c.price, 0));
        ASSERT_EQ(answers.size(), 2u) << c.reason;
        const GatewayJson report = GatewayJson::parse(answers[0]);
        EXPECT_EQ(report["header"]["MsgType"], 2);
        const GatewayJson& body = report["body"];
        EXPECT_EQ(body["state"], 7) << c.reason;
        EXPECT_EQ(body["orderno"], 0);
        EXPECT_EQ(body["mark_order_id"], 7);
        EXPECT_EQ(body["action"], 1);
        EXPECT_EQ(body["amount"], c.quantity);
        EXPECT_EQ(body["price"], c.price);
        EXPECT_EQ(body["security"], c.security);
        ids.push_back(body["id"].get<long long>());
        const GatewayJson error = GatewayJson::parse(answers[1]);
        EXPECT_EQ(error["header"]["MsgType"], 200);
        EXPECT_EQ(platform::text::Utf8ToCp1251(error["body"]["text"].get<std::string>()), c.reason);
    }
    EXPECT_EQ(bench.OrderRows(), before) << "nothing reached the desk";
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[0] + static_cast<long long>(i));
    EXPECT_GT(ids[0], 1000000000) << "apart from the desk's order codes";
}

// On the step, and at the market at any price, the order goes to the desk and comes back active or
// filled under its order code.
TEST(ZeredIGateway, AnOrderOnTheStepOrAtTheMarketIsPlaced) {
    SGatewayBench bench;
    for (const int mktlimit : {0, 1}) {
        const std::vector<std::string> answers =
            bench.gateway->Answer(GatewayNewOrder("EQ", "WRYI", 2, mktlimit ? 3701 : 3700, mktlimit));
        ASSERT_FALSE(answers.empty());
        const GatewayJson report = GatewayJson::parse(answers[0]);
        EXPECT_EQ(report["header"]["MsgType"], 2) << answers[0];
        EXPECT_NE(report["body"]["state"], 7);
        EXPECT_GT(report["body"]["orderno"].get<long long>(), 0);
    }
}

}  // namespace
