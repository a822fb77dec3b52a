// What the controller recomputes of each portfolio row the server sends: the clients' variation margin
// of PORTFOLIO_PSFU into their money rows, the planned position with the active orders (and with the
// orders a placeholder row held), and the lot columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/server/DataSourceUpdater.h"
#include "terminal/server/ValuationTestSupport.h"

namespace {

using namespace valuation_test;

class PortfolioRows : public ::testing::Test {
protected:
    PortfolioRows() {
        bench.Instrument("SECURITIES_EQBR", 1, "GAZP", 10);
        bench.Quote("QUOTES_EQBR", {{"I_NAME", CVarType("GAZP")},
                                    {"TRADEBOARD", CVarType("EQBR")},
                                    {"I_LAST", CVarType(160.0)},
                                    {"I_LOTSIZE", CVarType(10)}});
        bench.Instrument("SECURITIES_EQBR", 2, "NOLOT", 0);
        bench.Quote(
            "QUOTES_EQBR",
            {{"I_NAME", CVarType("NOLOT")}, {"TRADEBOARD", CVarType("EQBR")}, {"I_LOTSIZE", CVarType(0)}});
    }

    // A futures position or money row of client 5.
    void Futures(long long key, LONG type, double vm, double current = 1, const char* ref = "R1") {
        bench.Store("PORTFOLIO_PSFU", key,
                    {{"I_CLIENT_NAME", CVarType(5)},
                     {"I_BROKERREF", CVarType(ref)},
                     {"I_NAME", CVarType(type == 1 ? "MONEY" : "RIZ6")},
                     {"I_INSTRUMENT_TYPE", CVarType(type)},
                     {"I_VM", CVarType(vm)},
                     {"I_CURRENT_PORTFOLIO", CVarType(current)},
                     {"I_PLANNED_PORTFOLIO", CVarType(0.0)},
                     {"I_IN_BUY_ORDERS", CVarType(0.0)},
                     {"I_IN_SELL_ORDERS", CVarType(0.0)},
                     {"I_CREATE_OR_OPEN", CVarType(0)}});
    }
    double Margin(long long key) { return bench.Number("PORTFOLIO_PSFU", key, "I_VM"); }

    SValuationBench bench;
};

TEST_F(PortfolioRows, TheVariationMarginOfAClientsPositionsGoesIntoItsMoneyRow) {
    std::vector<double> mirrored;
    bench.Valuation().SetPortfolioMirror([&](QvDb2::CTable& table, const QvDb2::CRow& row) {
        mirrored.push_back(row.GetField(table, "I_CURRENT_PORTFOLIO").GetDouble());
    });
    auto& sums = bench.controller->GetVariationMarginSums();
    const SPositionKey client{5, "R1"};

    Futures(1, 2, 100);  // before the money row: the sum starts with it
    EXPECT_EQ(sums.at(client), 100);
    Futures(10, 1, 999);  // the server's figure gives way to the sum
    EXPECT_EQ(Margin(10), 100);
    Futures(2, 2, 50);
    EXPECT_EQ(Margin(10), 150);
    Futures(1, 2, 130);  // a change adds the difference
    EXPECT_EQ(Margin(10), 180);
    Futures(1, 2, 130, 4);  // the margin did not move: the sum stays
    EXPECT_EQ(Margin(10), 180);
    EXPECT_EQ(bench.Number("PORTFOLIO_PSFU", 1, "I_PLANNED_PORTFOLIO"), 4);
    Futures(10, 1, 0);  // a server update of the money row gets the sum written back
    EXPECT_EQ(Margin(10), 180);
    Futures(3, 2, 7, 1, "R2");  // another broker reference is another sum
    EXPECT_EQ(sums.at(SPositionKey{5, "R2"}), 7);
    EXPECT_EQ(Margin(10), 180);

    // After a reload forgot the sums, the first change counts the whole new margin.
    sums.clear();
    Futures(1, 2, 140, 4);
    EXPECT_EQ(sums.at(client), 140);
    EXPECT_EQ(Margin(10), 140);
    // Clearing the table forgets the sums and the money row: the next margin change of a position
    // makes no money row of its own, with no client or instrument.
    bench.controller->GetDataSource()->ClearTable(bench.Table("PORTFOLIO_PSFU"));
    EXPECT_TRUE(sums.empty());
    Futures(1, 2, 150, 4);
    EXPECT_EQ(bench.Table("PORTFOLIO_PSFU").GetRowCount(), 1u);
    Futures(11, 1, 0);
    EXPECT_EQ(Margin(11), 150);
    Futures(1, 2, 160, 4);  // the money row the server sent again is the one kept up
    EXPECT_EQ(Margin(11), 160);
    // Each position row reaches the mirror, before and after its planned position.
    EXPECT_FALSE(mirrored.empty());
    EXPECT_EQ(mirrored.back(), 4);
}

TEST_F(PortfolioRows, ThePlannedPositionCountsTheOrdersByKindOfRow) {
    bench.Store("CURRENCY", 1, {{"I_CURRCODE", CVarType("USD")}, {"I_RATE", CVarType(92.5)}});
    const struct {
        const char* table;
        LONG type;
        const char* name;
        double current;
        double total;
        double expected;
    } cases[] = {
        // current (or the T+ total) + buys - sells; money and currencies the other way round
        {"PORTFOLIO_EQ", 2, "GAZP", 100, 0, 120},
        {"PORTFOLIO_EQ", 0, "GAZP", 100, 0, 120},
        {"PORTFOLIO_EQ", 1, "MONEY", 1000, 0, 980},
        {"PORTFOLIO_EQ", 3, "GAZP", 100, 0, 55},  // no planned position of its own
        {"PORTFOLIO_TQ", 2, "SBER", 100, 90, 110},
        {"PORTFOLIO_TQ", 2, "USD", 100, 90, 70},
        {"PORTFOLIO_PSFU", 2, "RIZ6", 5, 0, 25},
    };
    long long key = 1;
    for (const auto& c : cases) {
        Values values = {
            {"I_CLIENT_NAME", CVarType(5)},          {"I_NAME", CVarType(c.name)},
            {"I_INSTRUMENT_TYPE", CVarType(c.type)}, {"I_CURRENT_PORTFOLIO", CVarType(c.current)},
            {"I_PLANNED_PORTFOLIO", CVarType(55.0)}, {"I_IN_BUY_ORDERS", CVarType(30.0)},
            {"I_IN_SELL_ORDERS", CVarType(10.0)},    {"I_CREATE_OR_OPEN", CVarType(0)}};
        if (std::string(c.table) == "PORTFOLIO_TQ") values.push_back({"I_TOTAL", CVarType(c.total)});
        bench.Store(c.table, key, values);
        EXPECT_EQ(bench.Number(c.table, key, "I_PLANNED_PORTFOLIO"), c.expected) << c.table << " " << c.name;
        ++key;
    }
}

TEST_F(PortfolioRows, APlaceholdersOrdersMoveOntoThePositionThatReplacesIt) {
    QvDb2::CTable& table = bench.Table("PORTFOLIO_EQ");
    IDataSourceUpdater& updater = bench.controller->GetDataSourceUpdater();
    // Placeholders of client 5 for GAZP and for its money, as the planned-portfolio calculation makes
    // them for instruments with orders and no position.
    updater.Insert(table,
                   server_test::MakeRow(table, 900,
                                        {{"I_CLIENT_NAME", CVarType(5)},
                                         {"I_NAME", CVarType("GAZP")},
                                         {"I_INSTRUMENT_TYPE", CVarType(2)},
                                         {"I_IN_BUY_ORDERS", CVarType(20.0)},
                                         {"I_IN_SELL_ORDERS", CVarType(5.0)}}),
                   0, 0);
    updater.Insert(table,
                   server_test::MakeRow(table, 901,
                                        {{"I_CLIENT_NAME", CVarType(5)},
                                         {"I_NAME", CVarType("Рубли")},
                                         {"I_INSTRUMENT_TYPE", CVarType(1)},
                                         {"I_IN_BUY_ORDERS", CVarType(300.0)},
                                         {"I_IN_SELL_ORDERS", CVarType(0.0)}}),
                   0, 0);
    ASSERT_EQ(table.GetRowCount(), 2u);

    const auto position = [&](long long key, const char* name, LONG type, double current) {
        bench.Store("PORTFOLIO_EQ", key,
                    {{"I_CLIENT_NAME", CVarType(5)},
                     {"I_NAME", CVarType(name)},
                     {"I_INSTRUMENT_TYPE", CVarType(type)},
                     {"I_CURRENT_PORTFOLIO", CVarType(current)},
                     {"I_PLANNED_PORTFOLIO", CVarType(0.0)},
                     {"I_IN_BUY_ORDERS", CVarType(1.0)},
                     {"I_IN_SELL_ORDERS", CVarType(2.0)},
                     {"I_CREATE_OR_OPEN", CVarType(0)}});
    };
    position(1, "GAZP", 2, 10);
    EXPECT_EQ(bench.Number("PORTFOLIO_EQ", 1, "I_IN_BUY_ORDERS"), 21);
    EXPECT_EQ(bench.Number("PORTFOLIO_EQ", 1, "I_IN_SELL_ORDERS"), 7);
    EXPECT_EQ(bench.Number("PORTFOLIO_EQ", 1, "I_PLANNED_PORTFOLIO"), 10 + 21 - 7);
    // The money row finds its placeholder under the rubles' name, whatever it is called itself.
    position(2, "MONEY", 1, 1000);
    EXPECT_EQ(bench.Number("PORTFOLIO_EQ", 2, "I_PLANNED_PORTFOLIO"), 1000 + 2 - 301);
    // The placeholders are gone from the table, the index and the kept rows.
    EXPECT_EQ(table.GetRowCount(), 2u);
    EXPECT_TRUE(bench.controller->GetPlannedPortfolioRows().empty());
    EXPECT_TRUE(bench.controller->GetLocalRows()["PORTFOLIO_EQ"].empty());
    // A second row of the instrument finds no placeholder any more.
    position(3, "GAZP", 2, 10);
    EXPECT_EQ(bench.Number("PORTFOLIO_EQ", 3, "I_PLANNED_PORTFOLIO"), 10 + 1 - 2);
}

TEST_F(PortfolioRows, LotColumnsAreInLotsOfTheInstrumentsBoard) {
    const auto row = [&](const char* table, long long key, const char* name, LONG type, double planned) {
        bench.Store(table, key,
                    {{"I_CLIENT_NAME", CVarType(5)},
                     {"I_NAME", CVarType(name)},
                     {"I_INSTRUMENT_TYPE", CVarType(type)},
                     {"I_OPEN_PORTFOLIO", CVarType(50.0)},
                     {"I_CURRENT_PORTFOLIO", CVarType(100.0)},
                     {"I_PLANNED_PORTFOLIO", CVarType(planned)},
                     {"I_IN_BUY_ORDERS", CVarType(30.0)},
                     {"I_IN_SELL_ORDERS", CVarType(10.0)},
                     {"I_CREATE_OR_OPEN", CVarType(0)}});
    };
    const auto lots = [&](const char* table, long long key) {
        std::string out;
        for (const char* column :
             {"I_OPEN_PORTFOLIO_LOT", "I_CURRENT_PORTFOLIO_LOT", "I_PLANNED_PORTFOLIO_LOT",
              "I_IN_BUY_ORDERS_LOT", "I_IN_SELL_ORDERS_LOT"}) {
            const CVarType value = bench.Field(table, key, column);
            out += value.HasValue() ? std::to_string(value.GetDouble()).substr(0, 4) : std::string("-");
            out += " ";
        }
        return out;
    };
    row("PORTFOLIO_EQ", 1, "GAZP", 2, 120);  // planned as the server has it: stored all the same
    EXPECT_EQ(lots("PORTFOLIO_EQ", 1), "5.00 10.0 12.0 3.00 1.00 ");
    row("PORTFOLIO_EQ", 2, "GAZP", 1, 0);  // odd types keep the plain values
    EXPECT_EQ(lots("PORTFOLIO_EQ", 2), "50.0 100. 80.0 30.0 10.0 ");
    row("PORTFOLIO_EQ", 3, "GAZP", 4, 0);  // even types of 3 and more too
    EXPECT_EQ(lots("PORTFOLIO_EQ", 3), "5.00 10.0 0.00 3.00 1.00 ");
    row("PORTFOLIO_EQ", 4, "OTHER", 2, 0);  // no instrument of the board: lots of 1
    EXPECT_EQ(lots("PORTFOLIO_EQ", 4), "50.0 100. 120. 30.0 10.0 ");
    row("PORTFOLIO_EQ", 5, "NOLOT", 2, 0);  // a lot size of 0 leaves them empty
    EXPECT_EQ(lots("PORTFOLIO_EQ", 5), "- - - - - ");
    row("PORTFOLIO_PSFU", 1, "RIZ6", 2, 0);  // futures count in pieces
    EXPECT_EQ(lots("PORTFOLIO_PSFU", 1), "50.0 100. 120. 30.0 10.0 ");
    bench.BoardTypes("EQBR", 1, 1, 133);  // a board whose quantities are pieces
    row("PORTFOLIO_EQ", 6, "GAZP", 2, 0);
    EXPECT_EQ(lots("PORTFOLIO_EQ", 6), "50.0 100. 120. 30.0 10.0 ");
}

// The load sends positions before the instruments they are in: until the load ends they count in lots
// of 1, and its end counts them in the lots of their board.
TEST_F(PortfolioRows, TheEndOfTheLoadCountsThePositionsThatCameFirstInTheirLots) {
    const auto position = [&](long long key, const char* name) {
        bench.Store("PORTFOLIO_EQ", key,
                    {{"I_CLIENT_NAME", CVarType(5)},
                     {"I_NAME", CVarType(name)},
                     {"I_INSTRUMENT_TYPE", CVarType(2)},
                     {"I_OPEN_PORTFOLIO", CVarType(480.0)},
                     {"I_CURRENT_PORTFOLIO", CVarType(480.0)},
                     {"I_PLANNED_PORTFOLIO", CVarType(480.0)},
                     {"I_IN_BUY_ORDERS", CVarType(0.0)},
                     {"I_IN_SELL_ORDERS", CVarType(0.0)},
                     {"I_CREATE_OR_OPEN", CVarType(0)}});
    };
    position(1, "LATE");
    position(2, "GAZP");
    EXPECT_DOUBLE_EQ(bench.Number("PORTFOLIO_EQ", 1, "I_CURRENT_PORTFOLIO_LOT"), 480);
    bench.Instrument("SECURITIES_EQBR", 3, "LATE", 10);
    bench.Quote(
        "QUOTES_EQBR",
        {{"I_NAME", CVarType("LATE")}, {"TRADEBOARD", CVarType("EQBR")}, {"I_LOTSIZE", CVarType(10)}});
    bench.controller->OnInitialLoadEnd();
    for (const char* column : {"I_OPEN_PORTFOLIO_LOT", "I_CURRENT_PORTFOLIO_LOT", "I_PLANNED_PORTFOLIO_LOT"})
        EXPECT_DOUBLE_EQ(bench.Number("PORTFOLIO_EQ", 1, column), 48) << column;
    EXPECT_DOUBLE_EQ(bench.Number("PORTFOLIO_EQ", 2, "I_CURRENT_PORTFOLIO_LOT"), 48);
}

}  // namespace
