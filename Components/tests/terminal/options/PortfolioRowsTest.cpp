// PORTFOLIO_CALCOPTION over a loaded desk: which positions become members, their signed position
// Greeks (against QuantLib), the group headers that total them, and how a position change and a
// futures tick re-price them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskBench.h"
#include "terminal/options/DeskTestSupport.h"

namespace {

using options_test::Catalog;
using options_test::Fields;
using options_test::SDeskBench;

// "~n`value" of a position: key, client, code (short name and name), instrument type, planned.
std::string Position(int key, const char* code, const char* board, const char* planned, int type = 2) {
    // The code fills both the short name and the name, so Member can find the row by it. Type 2 is
    // the usual case here; the last test passes 0 and 1. The planned amount is signed text,
    // negative for a short.
    return Fields({{0, std::to_string(key)},
                   {1, "2"},
                   {2, code},
                   {3, board},
                   {4, code},
                   {5, std::to_string(type)},
                   {6, planned}});
}

struct SPortfolioBench : SDeskBench {
    SPortfolioBench() : SDeskBench(Catalog("I_LAST", true, true)) {}

    void LoadWith(const std::vector<std::string>& futures, const std::vector<std::string>& options) {
        engine->AddEmitent("МануВо");
        // The positions are answered inside the callback, so they arrive as part of the load and
        // are already there when it completes.
        Load([&] {
            Answer("PORTFOLIO_PSFU", futures);
            Answer("PORTFOLIO_PSOP", options);
        });
    }
    QvDb2::CTable& Desk() { return Table("PORTFOLIO_CALCOPTION"); }
    // The rows of a group: its header first when it has one.
    std::vector<QvDb2::CRow> Rows(bool headers) {
        std::vector<QvDb2::CRow> rows;
        Desk().ForEachRow([&](const QvDb2::CRow& row) {
            // Column type 0 marks a header, as in the modelled table; other values are members.
            if ((row.GetField(Desk(), "I_COLUMN_TYPE_CALCOPTION").GetLong() == 0) == headers)
                rows.push_back(row);
        });
        return rows;
    }
    QvDb2::CRow Member(const char* code) {
        for (const QvDb2::CRow& row : Rows(false))
            if (std::string(row.GetField(Desk(), "I_NAME").GetString()) == code) return row;
        // A row without fields stands for "not found", so callers can test GetFieldCount before
        // reading from it.
        return {};
    }
    double Value(const QvDb2::CRow& row, const char* acronym) {
        return row.GetField(Desk(), acronym).GetDouble();
    }
};

TEST(PortfolioRows, OptionPositionsCarrySignedGreeksOfTheirQuantityAsQuantLibGivesThem) {
    SPortfolioBench b;
    b.LoadWith({}, {Position(1, "WR100P", "PSOP", "-3"), Position(2, "WR100C", "PSOP", "2")});
    ASSERT_TRUE(b.engine->HasPortfolio());
    ASSERT_EQ(b.Rows(false).size(), 2u);
    const QvDb2::CRow put = b.Member("WR100P");
    ASSERT_NE(put.GetFieldCount(), 0u);
    // A short put gains as the futures rise; the desk's own row shows the put's delta unsigned.
    EXPECT_GT(b.Value(put, "I_DELTA_CALCOPTION"), 0);
    EXPECT_GT(b.Option("WR100P", "I_DELTA_CALCOPTION").GetDouble(), 0);
    // The group is named after the option's underlying futures, not after the option.
    EXPECT_EQ(std::string(put.GetField(b.Desk(), "I_POSITION_NAME_CALCOPTION").GetString()), "WRIPH7");
    EXPECT_EQ(std::string(put.GetField(b.Desk(), "I_EMITENT_CALCOPTION").GetString()), "МануВо");
    EXPECT_EQ(b.Value(put, "I_DATE_EX_CALCOPTION"), 30);
    EXPECT_EQ(b.Value(put, "I_GO_CALCOPTION"), 0) << "no margin library";

    // The analytic Greeks at the desk's defaults (rate 10, volatility 25), S 102000, K 100000, 30 days.
    const auto reference = testing_support::Shell(R"(/usr/bin/python3 -c '
import math, QuantLib as ql
years = 30 * 0.002739
discount = math.exp(-0.10 * years)
for kind, q in ((ql.Option.Put, -3), (ql.Option.Call, 2)):
    c = ql.BlackCalculator(ql.PlainVanillaPayoff(kind, 100000), 102000 / discount, 0.25 * math.sqrt(years), discount)
    print(q * c.delta(102000), q * c.gamma(102000), q * c.vega(years) / 100, -q * c.theta(102000, years) * 0.002739)
')");
    // The script uses the desk's own scale: 30 * 0.002739 = 0.08217 years, vega per point of
    // volatility, theta per day with its sign turned. If Python or QuantLib fails, the test stops
    // here and shows the output.
    ASSERT_EQ(reference.status, 0) << reference.output;
    // One row for each printed line: delta, gamma, vega, theta. The put comes first, so the order
    // of codes below has to match the order of the script's loop.
    double expected[2][4];
    // sscanf returns how many numbers it filled. Anything but 8 would leave part of the array
    // uninitialised.
    ASSERT_EQ(std::sscanf(reference.output.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &expected[0][0],
                          &expected[0][1], &expected[0][2], &expected[0][3], &expected[1][0], &expected[1][1],
                          &expected[1][2], &expected[1][3]),
              8);
    const char* codes[] = {"WR100P", "WR100C"};
    for (int i = 0; i < 2; ++i) {
        const QvDb2::CRow row = b.Member(codes[i]);
        // Finite differences over a ruble and a point of volatility, rounded as the desk rounds.
        EXPECT_NEAR(b.Value(row, "I_DELTA_CALCOPTION"), expected[i][0], 0.03) << codes[i];
        EXPECT_NEAR(b.Value(row, "I_GAMMA_CALCOPTION"), expected[i][1], 2e-6) << codes[i];
        // Vega and theta are allowed a share of their own size, 2 and 5 percent, while delta and
        // gamma above have fixed limits.
        EXPECT_NEAR(b.Value(row, "I_VEGA_CALCOPTION"), expected[i][2], std::fabs(expected[i][2]) * 0.02)
            << codes[i];
        EXPECT_NEAR(b.Value(row, "I_THETA_CALCOPTION"), expected[i][3], std::fabs(expected[i][3]) * 0.05)
            << codes[i];
    }
}

TEST(PortfolioRows, PositionsOfOneFuturesMakeOneHeaderOfTheirRoundedSums) {
    SPortfolioBench b;
    // Three positions belong to WRIPH7, the futures itself and two options on it. ZW50C is there
    // to be left out, so three members are expected from four positions.
    b.LoadWith({Position(7, "WRIPH7", "PSFU", "5")},
               {Position(1, "WR100P", "PSOP", "-3"), Position(2, "WR100C", "PSOP", "2"),
                Position(3, "ZW50C", "PSOP", "1")});
    const std::vector<QvDb2::CRow> headers = b.Rows(true);
    ASSERT_EQ(headers.size(), 1u) << "ZW50C's underlying is not chosen";
    ASSERT_EQ(b.Rows(false).size(), 3u);
    const QvDb2::CRow futures = b.Member("WRIPH7");
    // One futures has a delta of 1, so the position's delta is its quantity, and the other Greeks
    // are zero.
    EXPECT_EQ(b.Value(futures, "I_DELTA_CALCOPTION"), 5);
    for (const char* zero : {"I_GAMMA_CALCOPTION", "I_THETA_CALCOPTION", "I_VEGA_CALCOPTION"})
        EXPECT_EQ(b.Value(futures, zero), 0) << zero;
    const QvDb2::CRow& header = headers[0];
    for (const char* acronym :
         {"I_DELTA_CALCOPTION", "I_THETA_CALCOPTION", "I_VEGA_CALCOPTION", "I_GAMMA_CALCOPTION"}) {
        double sum = 0;
        for (const QvDb2::CRow& member : b.Rows(false)) sum += b.Value(member, acronym);
        // Gamma is so small that two digits would turn it into zero, so it keeps six. The header
        // rounds the sum of the members' already rounded values; summing unrounded ones could
        // differ in the last digit.
        const int digits = std::string(acronym) == "I_GAMMA_CALCOPTION" ? 6 : 2;
        EXPECT_DOUBLE_EQ(b.Value(header, acronym), CBlackScholes::RoundToDigits(sum, digits)) << acronym;
    }
    // The title is built from the futures' code, the trade day and the days to expiry. The space
    // before the closing bracket is part of the text.
    EXPECT_EQ(std::string(header.GetField(b.Desk(), "I_NAME").GetString()),
              "WRIPH7 16.12.2026 (До экспирации 30 )");
    EXPECT_EQ(b.Value(header, "I_EXTRACTED_CALCOPTION"), 1);
}

TEST(PortfolioRows, TheHeadersNearestMaturityIsTheEarliestDateNotTheSmallestText) {
    SPortfolioBench b;
    b.LoadWith({}, {Position(1, "WR100P", "PSOP", "-3")});
    // A second expiry whose text sorts first: 01.02.2027 after 15.01.2027.
    b.Answer("QUOTES_PSOP", {Fields({{0, "14"},
                                     {1, "WR100P2"},
                                     {2, "PSOP"},
                                     {3, "2500"},
                                     {7, "WR100P2"},
                                     {8, "WRIPH7"},
                                     {9, "МануВо"},
                                     {10, "100000"},
                                     {11, std::to_string('z')},
                                     {12, "22"},
                                     {15, "173"},
                                     {16, "01.02.2027"},
                                     {17, "16.12.2026"}})});
    // The position arrives after the quote that describes its option. The new member is 47 days
    // from expiry, so a header that took the latest arrival would show 47, and one that compared
    // dates as text would pick 01.02.2027 too.
    b.Answer("PORTFOLIO_PSOP", {Position(2, "WR100P2", "PSOP", "-1")});
    const std::vector<QvDb2::CRow> headers = b.Rows(true);
    ASSERT_EQ(headers.size(), 1u);
    CVarType maturity = headers[0].GetField(b.Desk(), "I_PDATE_CALCOPTION");
    // The value is turned into text before GetString, so the check does not depend on how the
    // table holds a date.
    ASSERT_TRUE(maturity.ChangeType(VT_BSTR));
    EXPECT_STREQ(maturity.GetString(), "15.01.2027");
    EXPECT_EQ(b.Value(headers[0], "I_DATE_EX_CALCOPTION"), 30);
}

// A futures whose quote gives no expiry takes its series': the latest expiry among the options written
// on it, with that option's trade day. It shows on the desk and counts in the client's position and in a
// modelled one, whose headers once showed 0 days; a futures that gives its own keeps it.
TEST(PortfolioRows, AFuturesWithoutAnExpiryTakesItsSeriesOnTheDeskAndInThePositions) {
    SPortfolioBench b;
    b.engine->AddEmitent("МануВо");
    b.Load([&] {
        b.Answer(
            "QUOTES_PSFU",
            {Fields({{0, "4"}, {1, "WRIPM7"}, {2, "PSFU"}, {3, "103000"}, {7, "WRIPM7"}, {8, "МануВо"}})});
        // The option with the earlier expiry, 15.03.2027, comes second. Taking the last option
        // read would give March, so June shows that the dates are compared.
        b.Answer("QUOTES_PSOP", {options_test::OptionRow(31, "WRM100C", "WRIPM7", "МануВо", "100000", 'y',
                                                         "6100", "25", "15.06.2027"),
                                 options_test::OptionRow(32, "WRM100P", "WRIPM7", "МануВо", "100000", 'z',
                                                         "2900", "25", "15.03.2027")});
        b.Answer("PORTFOLIO_PSFU", {Position(7, "WRIPM7", "PSFU", "-1"), Position(8, "WRIPH7", "PSFU", "2")});
    });
    const auto text = [](CVarType value) {
        return std::string(value.ChangeType(VT_BSTR) ? value.GetString() : "");
    };
    // From 16.12.2026 to 15.06.2027 is 181 days. WRIPH7 is the control case: it keeps its own
    // expiry, 30 days away.
    const struct {
        const char* futures;
        const char* expiry;
        int days;
    } cases[] = {{"WRIPM7", "15.06.2027", 181}, {"WRIPH7", "15.01.2027", 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(text(b.Futures(c.futures, "I_PDATE")), c.expiry) << c.futures;
        EXPECT_EQ(text(b.Futures(c.futures, "I_DATE")), "16.12.2026") << c.futures;
        EXPECT_EQ(b.Value(b.Member(c.futures), "I_DATE_EX_CALCOPTION"), c.days) << c.futures;
        // The desk now has a header for both futures, so the right one is searched for by its full
        // title and no row order is assumed.
        bool headed = false;
        for (const QvDb2::CRow& header : b.Rows(true))
            if (text(header.GetField(b.Desk(), "I_NAME")) ==
                std::string(c.futures) + " 16.12.2026 (До экспирации " + std::to_string(c.days) + " )")
                headed = true;
        EXPECT_TRUE(headed) << c.futures;

        // A group of its own for each futures keeps the rows of one case out of the other's
        // checks.
        const std::string group = std::string("model ") + c.futures;
        b.engine->AddEmptyPosition(group);
        // The loop below checks just the rows it finds, so the key has to prove first that the
        // member was made.
        ASSERT_GE(b.engine->AddPositionToDidedez("FUTURES_CALCOPTION*",
                                                 b.Row("FUTURES_CALCOPTION", c.futures, "PSFU"), 0, true,
                                                 true, {group, 1}),
                  0);
        QvDb2::CTable& modelled = b.Table("DIDEDEZ_CALCOPTION");
        modelled.ForEachRow([&](const QvDb2::CRow& row) {
            if (text(row.GetField(modelled, "I_POSITION_NAME_CALCOPTION")) != group) return;
            // This runs for the group's header as well as its member, so both have to carry the
            // expiry taken from the series.
            EXPECT_EQ(row.GetField(modelled, "I_DATE_EX_CALCOPTION").GetDouble(), c.days) << group;
            EXPECT_EQ(text(row.GetField(modelled, "I_PDATE_CALCOPTION")), c.expiry) << group;
        });
    }
}

// An option modelled from the client's portfolio is shown under its issuer, as one from the desk is:
// the modulator's views are filtered on it, and a member without one dropped out of sight with the new
// position it headed.
TEST(PortfolioRows, AnOptionModelledFromThePortfolioOrTheDeskKeepsItsIssuer) {
    SPortfolioBench b;
    b.LoadWith({}, {Position(1, "WR100P", "PSOP", "-3")});
    const struct {
        const char* table;
        QvDb2::CRow row;
    } sources[] = {{"PORTFOLIO_CALCOPTION", b.Member("WR100P")},
                   {"OPTION_CALCOPTION*", b.Row("OPTION_CALCOPTION", "WR100P", "PSOP")}};
    QvDb2::CTable& modelled = b.Table("DIDEDEZ_CALCOPTION");
    for (const auto& source : sources) {
        // An empty row would mean that the source table lacks the option, and adding it would then
        // test nothing.
        ASSERT_NE(source.row.GetFieldCount(), 0u) << source.table;
        const std::string group = std::string("from ") + source.table;
        b.engine->AddEmptyPosition(group);
        ASSERT_GE(b.engine->AddPositionToDidedez(source.table, source.row, 0, true, true, {group, -3}), 0);
        // The rows are counted because the issuer check sits inside the loop: with no matching row
        // it would never run. Two are expected, the header and its one member.
        int rows = 0;
        modelled.ForEachRow([&](const QvDb2::CRow& row) {
            if (std::string(row.GetField(modelled, "I_POSITION_NAME_CALCOPTION").GetString()) != group)
                return;
            ++rows;
            EXPECT_EQ(std::string(row.GetField(modelled, "I_EMITENT_CALCOPTION").GetString()), "МануВо")
                << group << " row " << row.GetField(0).GetLong();
        });
        EXPECT_EQ(rows, 2) << group;
    }
}

TEST(PortfolioRows, APositionChangeKeepsTheMembersKeyAndFoldingAndTheHeaderWaitsForAPriceMove) {
    SPortfolioBench b;
    b.LoadWith({}, {Position(1, "WR100P", "PSOP", "-3"), Position(2, "WR100C", "PSOP", "2")});
    QvDb2::CRow put = b.Member("WR100P");
    const LONG key = put.GetField(0).GetLong();
    // The user folds the group.
    put.SetField(b.Desk().GetColumnIndex("I_EXTRACTED_CALCOPTION", -1), CVarType(0));
    ASSERT_TRUE(b.bench.controller->GetServerDataSource()->StoreRowAndExport(&b.Desk(), &put, false, false));
    // Both values are noted before the position changes: the header's to show that it stays put,
    // the member's to show that it doubles.
    const double headerDelta = b.Value(b.Rows(true)[0], "I_DELTA_CALCOPTION");
    const double putDelta = b.Value(put, "I_DELTA_CALCOPTION");

    // A partial answer: just the key and the planned amount, which goes from -3 to -6. The fields
    // not sent, such as the code and the type, have to survive for the row to be priced.
    b.Answer("PORTFOLIO_PSOP", {Fields({{0, "1"}, {6, "-6"}})});
    put = b.Member("WR100P");
    EXPECT_EQ(put.GetField(0).GetLong(), key);
    EXPECT_EQ(b.Value(put, "I_EXTRACTED_CALCOPTION"), 0);
    // Rounded values do not double exactly: 1.234 is shown as 1.23 and doubles to 2.46, while
    // 2.468 is shown as 2.47. Hence the slack of just over a hundredth.
    EXPECT_NEAR(b.Value(put, "I_DELTA_CALCOPTION"), 2 * putDelta, 0.011);
    EXPECT_EQ(b.Rows(false).size(), 2u);
    // Exact equality is meant: the header still shows the total for -3 puts, as no price has moved
    // yet.
    EXPECT_EQ(b.Value(b.Rows(true)[0], "I_DELTA_CALCOPTION"), headerDelta);

    // The futures move: members and header are priced again.
    b.Answer("QUOTES_PSFU", {Fields({{0, "1"}, {1, "WRIPH7"}, {2, "PSFU"}, {3, "95000"}})});
    // The futures fall from 102000 to 95000, below the strike of 100000, so a single put's delta
    // grows in size, and with -6 puts the position's delta rises with it.
    const double moved = b.Value(b.Member("WR100P"), "I_DELTA_CALCOPTION");
    EXPECT_GT(moved, 2 * putDelta) << "a put deeper in the money";
    double sum = 0;
    for (const QvDb2::CRow& member : b.Rows(false)) sum += b.Value(member, "I_DELTA_CALCOPTION");
    // The header has caught up: its total now includes the changed quantity as well as the new
    // price.
    EXPECT_DOUBLE_EQ(b.Value(b.Rows(true)[0], "I_DELTA_CALCOPTION"), CBlackScholes::RoundToDigits(sum, 2));
}

TEST(PortfolioRows, UnpricedInstrumentTypesAreLeftOutOrKeptWithoutAHeader) {
    SPortfolioBench b;
    b.LoadWith({Position(7, "WRIPH7", "PSFU", "4", 1)}, {Position(1, "WR100P", "PSOP", "-3", 0)});
    // The option of type 0 is left out; the futures of type 1 is kept, but heads no group.
    ASSERT_EQ(b.Rows(false).size(), 1u);
    // The type passed is 1, not the usual 2, yet the futures still counts with its full quantity
    // as delta.
    EXPECT_EQ(b.Value(b.Member("WRIPH7"), "I_DELTA_CALCOPTION"), 4);
    EXPECT_TRUE(b.Rows(true).empty());
}

}  // namespace
