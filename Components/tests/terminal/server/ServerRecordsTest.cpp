// The alert list of a server connection, the small records of the controller with their orderings,
// and the updater through which the planned-portfolio calculators store their rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "terminal/app/ProgramController.h"
#include "terminal/protocol/catalog/CatalogObject.h"
#include "terminal/server/DataSourceUpdater.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;

// Global because the replacement post function is a plain function pointer and can carry no state.
// It outlives each fixture, so the fixture empties it before use.
std::vector<std::tuple<HWND, UINT>> g_posts;

BOOL RecordPost(HWND window, UINT message, WPARAM, LPARAM) {
    g_posts.emplace_back(window, message);
    return TRUE;
}

class CCountingAlerts : public CAlertController {
public:
    std::vector<std::string> alerted;

protected:
    // Called from Add whether or not a window is registered, which is why "first" is noted
    // although nothing was posted for it.
    void OnAlert(const SAlertInfo& alert) override { alerted.push_back(alert.text); }
};

SAlertInfo Alert(const char* table, LONG key, const char* text) {
    SAlertInfo alert;
    alert.tableName = table;
    alert.rowKey = key;
    alert.text = text;
    return alert;
}

class ServerAlertList : public ::testing::Test {
protected:
    ServerAlertList() {
        g_posts.clear();
        app::SetPostMessageFunction(&RecordPost);
    }
    // Takes the recorder out again, so that tests running later in the same process do not post
    // into this list.
    ~ServerAlertList() override { app::SetPostMessageFunction(nullptr); }

    // An invented handle that is only passed along and compared; RecordPost receives the posts, so
    // no real window is needed.
    HWND window = reinterpret_cast<HWND>(0x1234);
    CCountingAlerts alerts;
};

TEST_F(ServerAlertList, AddsInOrderAndPostsOnlyToARegisteredWindow) {
    // Add returns the index of the new entry, 0 and then 1, and an alert added before SetNotify is
    // not posted afterwards.
    EXPECT_EQ(alerts.Add(Alert("MONEY_DEMAND", 5, "first")), 0);
    EXPECT_TRUE(g_posts.empty());
    alerts.SetNotify(window, 1234);
    EXPECT_EQ(alerts.Add(Alert("TRANSACTIONS", 6, "second")), 1);
    EXPECT_EQ(alerts.alerted, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(g_posts, (std::vector<std::tuple<HWND, UINT>>{{window, 1234}}));

    // Filled with a marker text first, so the checks can tell a written record from one left
    // alone. With two alerts, index 1 is returned as 1 and fills the record, while index 2 gives
    // -1 and leaves the marker.
    SAlertInfo out = Alert("untouched", 0, "untouched");
    EXPECT_EQ(alerts.GetAt(1, out), 1);
    EXPECT_EQ(out.text, "second");
    out = Alert("untouched", 0, "untouched");
    EXPECT_EQ(alerts.GetAt(2, out), -1);
    EXPECT_EQ(out.text, "untouched");
    EXPECT_EQ(SAlertInfo().title, "Alert");
}

TEST_F(ServerAlertList, RemovesByIndexOrByTableAndKeyTheFirstOneOnly) {
    alerts.Add(Alert("MONEY_DEMAND", 5, "a"));
    alerts.Add(Alert("TRANSACTIONS", 5, "b"));
    alerts.Add(Alert("MONEY_DEMAND", 5, "c"));
    alerts.SetNotify(window, 77);

    // Three entries make 0 to 2 the valid indexes, so both ends of the range are tried. A refused
    // removal posts nothing.
    EXPECT_FALSE(alerts.RemoveAt(3));
    EXPECT_FALSE(alerts.RemoveAt(-1));
    EXPECT_TRUE(g_posts.empty());
    // The key and the table name must both match, and the name is compared with its case. Of the
    // two entries that do match below, "a" goes and "c" stays.
    EXPECT_FALSE(alerts.RemoveByKey("MONEY_DEMAND", 6));
    EXPECT_FALSE(alerts.RemoveByKey("money_demand", 5));
    EXPECT_TRUE(alerts.RemoveByKey("MONEY_DEMAND", 5));
    std::vector<SAlertInfo> left;
    alerts.CopyAll(left);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].text, "b");
    EXPECT_EQ(left[1].text, "c");
    EXPECT_TRUE(alerts.RemoveAt(0));
    EXPECT_EQ(alerts.GetCount(), 1);
    // One post for each of the two removals that succeeded. The three additions came before the
    // window was registered.
    EXPECT_EQ(g_posts.size(), 2u);
}

TEST(ServerRecords, MarketRecordsMoveTheIdOfServerMarketsAndCountPiecesOnPsfuAndPsop) {
    const struct {
        const char* code;
        int kind;
        int id;
        int expectedId;
        int orderLot;
    } cases[] = {
        {"PSFU", 0, 5, 5, 133},
        {"PSOP", 1, 5, static_cast<int>(5u + 0xF0000000u), 133},
        {"PSFUX", 0, 5, 5, 134},
        {"psfu", 0, 5, 5, 134},
        {"", 1, -1, static_cast<int>(0xEFFFFFFFu), 134},
    };
    // Kind 1 adds 0xF0000000 to the id in 32 bits: 5 becomes 0xF0000005, and -1 wraps to
    // 0xEFFFFFFF. Kind 0 keeps the id. The lot of 133 needs the exact code, so "PSFUX" and "psfu"
    // get 134.
    for (const auto& c : cases) {
        const QvModel::CMarket market(c.code, "name", c.kind, c.id);
        EXPECT_EQ(market.id, c.expectedId) << c.code;
        EXPECT_EQ(market.orderLot, c.orderLot) << c.code;
    }
    const QvModel::CMarket unknown;
    // The same value as 0xEFFFFFFF read as a signed number: a default market is of kind 1 and
    // carries the shifted -1.
    EXPECT_EQ(unknown.id, -268435457);
    EXPECT_EQ(unknown.kind, 1);

    const SSecurityInfo missing;
    EXPECT_EQ(missing.rowId, -1);
    EXPECT_EQ(missing.lotSize, 0);
    EXPECT_DOUBLE_EQ(missing.minStep, 1e-6);
    EXPECT_EQ(missing.primary, "N");
}

TEST(ServerRecords, KeysOrderByTheirNumberThenTheirTextsAndMarketsByRank) {
    std::vector<SPositionKey> positions = {{2, "a"}, {1, "b"}, {1, "a"}, {-1, "z"}};
    std::sort(positions.begin(), positions.end());
    // The number is compared first and as signed, so -1 leads in spite of its text "z"; the texts
    // decide only between the two keys numbered 1.
    EXPECT_EQ(positions.front().number, -1);
    EXPECT_EQ(positions[1].text, "a");
    EXPECT_EQ(positions[2].text, "b");

    // By the client, then the second text, then the first.
    std::vector<SPlannedPortfolioKey> planned = {{2, "A", "x"}, {1, "B", "y"}, {1, "A", "y"}, {1, "C", "x"}};
    // Within client 1 the second text "x" puts C ahead of A and B, which share "y" and are then
    // ordered by their first text. Client 2 comes last although its second text is "x".
    std::sort(planned.begin(), planned.end());
    std::vector<std::string> order;
    for (const SPlannedPortfolioKey& key : planned)
        order.push_back(std::to_string(key.client) + key.first + key.second);
    EXPECT_EQ(order, (std::vector<std::string>{"1Cx", "1Ay", "1By", "2Ax"}));
    // Texts compare as bytes: a Cyrillic letter after every Latin one.
    EXPECT_TRUE((SPositionKey{1, "z"} < SPositionKey{1, "а"}));

    QvMeta::CMarket ranked("TQBR", "Stocks");
    ranked.LoadFromAttributes("TQBR", {{"rank", "5"}});
    QvMeta::CMarket unranked("EQBR", "Stocks");
    // Without a rank attribute the market gets 1000. The lower rank goes first, so 5 precedes it,
    // and the reversed question must be answered with false.
    unranked.LoadFromAttributes("EQBR", {});
    EXPECT_EQ(unranked.GetRank(), 1000);
    EXPECT_TRUE(IsMarketRankedBefore(&ranked, &unranked));
    EXPECT_FALSE(IsMarketRankedBefore(&unranked, &ranked));
}

TEST(ServerRecords, ConnectionRecordsCompareWhatTheSubscriptionAfterLoginDependsOn) {
    SLastConnInfo current;
    current.login = "trader";
    current.host = "10.0.0.1";
    current.port = 2900;
    current.session = 7;
    current.date = 86400;
    current.language = "ru";
    SLastConnInfo last = current;
    // These three fields differ between the records and must not affect equality.
    last.cryptoKey = "key";
    last.lastEntry = "10:00 01.01.2026";
    last.enteredLogin = "other";
    EXPECT_TRUE(current == last);
    const std::vector<std::function<void(SLastConnInfo&)>> changes = {
        [](SLastConnInfo& r) { r.login = "x"; },     [](SLastConnInfo& r) { r.host = "x"; },
        [](SLastConnInfo& r) { r.port = 1; },        [](SLastConnInfo& r) { r.disk = true; },
        [](SLastConnInfo& r) { r.session = 8; },     [](SLastConnInfo& r) { r.date = 0; },
        [](SLastConnInfo& r) { r.language = "en"; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each round starts from a fresh copy, so exactly one field differs and a field left out
        // of the comparison cannot hide behind another. The index printed on failure names the
        // change.
        SLastConnInfo changed = current;
        changes[i](changed);
        EXPECT_TRUE(changed != current) << i;
    }
}

TEST(ServerRecords, ThePlannedPortfolioUpdaterKeepsItsRowsLocalAndFeedsTheExport) {
    SControllerBench bench;
    bench.controller->Start();
    // Starting the controller may write to the journal; clearing it leaves only the updater's own
    // two entries for the final comparison.
    bench.rows.clear();
    QvDb2::CTable& portfolio = bench.controller->Table("PORTFOLIO_TQ");
    IDataSourceUpdater& updater = bench.controller->GetDataSourceUpdater();

    const QvDb2::CRow made = MakeRow(portfolio, 30,
                                     {{"I_CLIENT_NAME", CVarType(7)},
                                      {"I_SHORTNAME", Text("Sber")},
                                      {"I_SECCODE", Text("SBER")},
                                      {"I_CURRENT_PORTFOLIO", CVarType(10.0)}});
    EXPECT_TRUE(updater.Insert(portfolio, made, 0, 0));
    const auto& planned = bench.controller->GetPlannedPortfolioRows();
    ASSERT_EQ(planned.size(), 1u);
    // The key is put together from the row and its table: client 7 from I_CLIENT_NAME, then the
    // table name, then the code from I_SECCODE. The mapped value is the row's id, 30.
    EXPECT_EQ(planned.begin()->first.client, 7u);
    EXPECT_EQ(planned.begin()->first.first, "PORTFOLIO_TQ");
    EXPECT_EQ(planned.begin()->first.second, "SBER");
    EXPECT_EQ(planned.begin()->second, 30);
    EXPECT_EQ(bench.controller->GetLocalRows()["PORTFOLIO_TQ"].count(30), 1u);

    // A partial row with one field set. The update merges it into the kept row, so the portfolio
    // becomes 12.5 while the short name from the insert remains.
    const QvDb2::CRow changed = MakeRow(portfolio, 30, {{"I_CURRENT_PORTFOLIO", CVarType(12.5)}});
    EXPECT_TRUE(updater.Update(portfolio, changed, 0, 0));
    const QvDb2::CRow& kept = bench.controller->GetLocalRows()["PORTFOLIO_TQ"][30];
    EXPECT_DOUBLE_EQ(kept.GetField(portfolio, "I_CURRENT_PORTFOLIO").GetDouble(), 12.5);
    EXPECT_EQ(std::string(kept.GetField(portfolio, "I_SHORTNAME").GetString()), "Sber");
    // The same value is read through the table, which shows that the local copy and the table's
    // row agree after the update.
    EXPECT_DOUBLE_EQ(portfolio.GetRow(CVarType(30u)).GetField(portfolio, "I_CURRENT_PORTFOLIO").GetDouble(),
                     12.5);
    EXPECT_EQ(bench.rows, (Journal{"new PORTFOLIO_TQ 30", "changed PORTFOLIO_TQ 30"}));
}

}  // namespace
