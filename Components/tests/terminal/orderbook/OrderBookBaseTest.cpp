// What the book windows share: the price format of their instrument, the book order of levels, the
// time-or-date rule, and the classic fast order panel's transaction of a board.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/orderbook/FastOrderRules.h"
#include "terminal/orderbook/OrderBookViewBase.h"

namespace {

// The tests pin down what the order book windows rely on: a price format that is cached per view,
// the ordering of levels, the choice between time and date, and the fields of a fast order. A
// small subclass hands the base class whichever model the test supplies, so the format is worked
// out without a window. The remaining checks call free functions on hand-built rows and inputs,
// and share no state between tests.
class CView : public COrderBookViewBase {
public:
    // Keeps only the model's address, so the model must outlive the view. The board and code here
    // have to match what Instrument() registers, or the lookup finds nothing.
    explicit CView(QvModel::CModel& model) : COrderBookViewBase(0, "TQBR", "WRYI03"), m_model(&model) {}
    ~CView() = default;
    // Swaps the model without touching the cached format, which lets a test tell a kept format
    // from a recomputed one.
    void Use(QvModel::CModel& model) { m_model = &model; }

protected:
    QvModel::CModel* GetModel() const override { return m_model; }

private:
    QvModel::CModel* m_model;
};

SSecurityInfo Instrument(double step) {
    return SSecurityInfo("WRYI", "WRYI03", "TQBR", 10, 1, step, 0, "", "", "N", "", "");
}

TEST(OrderBookViewBase, ThePriceFormatFollowsTheStepOnceTheModelKnowsTheInstrument) {
    QvModel::CModel model(nullptr);
    CView view(model);
    // The six-decimal fallback must not be cached, or the same view could not switch to two
    // decimals below.
    EXPECT_STREQ(view.GetPriceFormat(), "%.6lf") << "unknown: six decimals";
    model.AddInstrument("TQBR", Instrument(0.01));
    EXPECT_STREQ(view.GetPriceFormat(), "%.2lf") << "asked again once the model knows it";

    // Kept until the window resets it.
    QvModel::CModel whole(nullptr);
    whole.AddInstrument("TQBR", Instrument(5));
    CView other(whole);
    EXPECT_STREQ(other.GetPriceFormat(), "%.0lf");
    QvModel::CModel finer(nullptr);
    finer.AddInstrument("TQBR", Instrument(0.001));
    // The format from step 5 has already been read, so it survives the new model; after the reset,
    // step 0.001 gives three decimals.
    other.Use(finer);
    EXPECT_STREQ(other.GetPriceFormat(), "%.0lf");
    other.ResetPriceFormat();
    EXPECT_STREQ(other.GetPriceFormat(), "%.3lf");
}

TEST(OrderBookRows, SortInBookOrderAndShowTheirTimeOnlyOnTheirDay) {
    std::vector<SOrderBookRow> rows(4);
    const std::pair<int, double> levels[] = {{1, 101.5}, {0, 101.0}, {1, 102.0}, {0, 100.5}};
    for (size_t i = 0; i < rows.size(); ++i) std::tie(rows[i].side, rows[i].price) = levels[i];
    // Side 0 comes first and prices rise within each side, so the best bid 101.0 ends up next to
    // the best ask 101.5.
    std::stable_sort(rows.begin(), rows.end(), OrderBookRowBefore);
    std::vector<std::pair<int, double>> sorted;
    for (const SOrderBookRow& row : rows) sorted.emplace_back(row.side, row.price);
    EXPECT_EQ(sorted, (std::vector<std::pair<int, double>>{{0, 100.5}, {0, 101.0}, {1, 101.5}, {1, 102.0}}));

    const SOrderBookRow fresh;
    EXPECT_EQ(fresh.ownVolume + fresh.ownCount + fresh.conditionalVolume + fresh.conditionalCount +
                  fresh.stopVolume + fresh.stopCount,
              0);
    EXPECT_EQ(fresh.alertId, static_cast<std::uint32_t>(-1));

    SOrderBookRow row;
    std::snprintf(row.time, sizeof row.time, "10:15:00");
    std::snprintf(row.date, sizeof row.date, "16.12.2026");
    EXPECT_STREQ(TimeOrDate(row, "16.12.2026"), "10:15:00");
    EXPECT_STREQ(TimeOrDate(row, "17.12.2026"), "16.12.2026");

    const SOrderBookExportData snapshot;
    EXPECT_EQ(snapshot.supersede, 1);
    EXPECT_TRUE(snapshot.columns.empty() && snapshot.rows.empty() && snapshot.text.empty());
}

// Collects the fields by acronym so that tests can look up values in any order and check that one
// is absent; a repeated acronym would keep its last value.
std::map<std::string, std::string> Fields(const orderbook::SFastOrderInput& input) {
    std::map<std::string, std::string> fields;
    for (const auto& [acronym, value] : orderbook::FastOrderFields(input)) fields[acronym] = value;
    return fields;
}

TEST(FastOrderRules, TheClassicPanelsTransactionOfEachBoard) {
    struct SCase {
        const char* board;
        bool broker;
        bool settle205;
        bool buy;
        const char* price;
        const char* transaction;
        int operation;
        const char* buySell;
        const char* orderType;
        const char* sentPrice;
    };
    // The decimal comma in "12,5" must go out as a point. PFTS has its own side words and order
    // type, and the two PSFU rows show settle205 turning operation 1 into 7.
    const SCase cases[] = {
        {"TQBR", false, false, true, "12,5", "NEW_ORDER", 1, "B", "L", "12.5"},
        {"PFTS", false, false, true, "3", "PFTSADDORDER", 1, "BID", "2", "3"},
        {"PFTS", false, false, false, "3", "PFTSADDORDER", 1, "ASK", "2", "3"},
        {"PSFU", false, true, false, "95000", "FUT_ORDER", 7, "S", "M", "95000"},
        {"PSFU", false, false, true, "95000", "FUT_ORDER", 1, "B", "M", "95000"},
        {"RPMO", false, false, true, "1", "REPO", 5, "B", "L", "1"},
        {"OTCX", true, false, true, "7", "BROK_ORDER", 3, "B", "L", "7"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.board);
        EXPECT_EQ(orderbook::FastOrderOperation(c.board, c.broker, c.settle205), c.operation);
        // The initializers are positional, so reordering the struct's string members would shift
        // these values without a compile error.
        orderbook::SFastOrderInput input{c.board, "WRYI", c.buy, c.price, "", "R1", "S01", c.transaction};
        const std::map<std::string, std::string> fields = Fields(input);
        EXPECT_EQ(fields.at("I_BUYSELL"), c.buySell);
        EXPECT_EQ(fields.at("I_MKTLIMIT"), c.orderType);
        EXPECT_EQ(fields.at("I_PRICE"), c.sentPrice);
        EXPECT_EQ(fields.at("I_USE_MARGIN"), "118");
        EXPECT_EQ(fields.at("I_ACCOUNT"), "S01");
        EXPECT_EQ(fields.at("I_BROKERREF"), "R1");
        // The size flag belongs to PFTSADDORDER alone; for other transactions it must be missing,
        // not merely empty.
        EXPECT_EQ(fields.count("I_SIZEFLAG"), std::string(c.transaction) == "PFTSADDORDER" ? 1u : 0u);
    }
    orderbook::SFastOrderInput unnamed{"TQBR", "", true, "1", "2", "", "", "NEW_ORDER"};
    EXPECT_EQ(Fields(unnamed).count("I_SECCODE"), 0u) << "no short name, no code";

    EXPECT_TRUE(orderbook::IsQuantityOptionalBoard("RPMO"));
    EXPECT_TRUE(orderbook::IsQuantityOptionalBoard("PFTS"));
    EXPECT_FALSE(orderbook::IsQuantityOptionalBoard("TQBR"));
    // Empty text, text that is not a number and a tiny 0.000000001 all count as zero, while 0.5
    // does not.
    for (const char* zero : {"", "0", "abc", "0.000000001"})
        EXPECT_TRUE(orderbook::IsPanelZero(orderbook::ReadPanelNumber(zero))) << zero;
    EXPECT_FALSE(orderbook::IsPanelZero(orderbook::ReadPanelNumber("0.5")));
}

}  // namespace
