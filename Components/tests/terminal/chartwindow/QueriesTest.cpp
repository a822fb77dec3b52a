/*
 * Checks the lookups behind the chart's commands: which command ids belong to the chart, which
 * period item the menu ticks, and the values appended to a row edit request. SServerTables stands
 * for the server's side with a positions table and a quotes table, the latter reached through an
 * index family. Both append functions return false and add nothing when they find no matching row
 * or get no table.
 */
#include "terminal/chartwindow/Queries.h"

#include <gtest/gtest.h>

#include "terminal/tables/DataSource.h"
#include "terminal/tables/RowEditRequest.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"

namespace {

using namespace tables_test;

// The ids are not one range: 33102 and 33104 are the chart's while 33103 between them is not, and
// 33163 is refused right beside 33164.
TEST(ChartQueries, TheToolBarsCommandsAreTheChartsOwn) {
    for (const unsigned id : {119u, 204u, 226u, 227u, 32942u, 32943u, 33097u, 33099u, 33100u, 33101u, 33102u,
                              33104u, 33105u, 33164u, 33170u, 33175u, 33471u, 33583u, 33585u})
        EXPECT_TRUE(IsChartCommand(id)) << id;
    for (const unsigned id : {33176u, 33103u, 33163u, 33106u, 32941u, 0u})
        EXPECT_FALSE(IsChartCommand(id)) << id;
    EXPECT_TRUE(IsChartCommand(0x10000u | 33097u)) << "the notification code does not count";
}

// Days, weeks and months come with period 1 here, not in minutes. 0 means that no item is ticked,
// as for 2 or 120 minutes, which the menu does not offer, and for a point and figure chart.
TEST(ChartQueries, ThePeriodMenuChecksTheIntervalsItem) {
    const struct {
        int type, period;
        bool pointAndFigure;
        unsigned item;
    } cases[] = {
        {1, 1, false, 33222},  {1, 1, true, 0},       {2, 1, false, 33223}, {2, 5, false, 33224},
        {2, 15, false, 33226}, {2, 60, false, 33229}, {2, 2, false, 0},     {2, 120, false, 0},
        {3, 1, false, 33230},  {4, 1, false, 33231},  {5, 1, false, 33232}, {6, 1, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeriodMenuCommand(c.type, c.period, c.pointAndFigure), c.item) << c.type << " " << c.period;
}

// A positions table (code, client, both position columns) and a quotes family indexed by code and board.
struct SServerTables {
    SServerTables() : sink(journal), source(&sink) {
        const auto positionColumns = MakeColumns(VT_I4, {{"I_SHORTNAME", VT_BSTR},
                                                         {"I_CLIENT_NAME", VT_UI4},
                                                         {"I_CURRENT_PORTFOLIO", VT_R8},
                                                         {"I_PLANNED", VT_R8}});
        positions = source.CreateTable("POSITIONS", "", positionColumns.data(),
                                       static_cast<int>(positionColumns.size()), false, false, true, false);
        positions->Open();
        const auto quoteColumns =
            MakeColumns(VT_I4, {{"I_SECCODE", VT_BSTR}, {"TRADEBOARD", VT_BSTR}, {"I_LAST", VT_R8}});
        quotes = source.CreateTable("SECURITIES", "", quoteColumns.data(),
                                    static_cast<int>(quoteColumns.size()), false, false, true, false);
        quotes->Open();
        // Made while quotes is open but still empty, so rows stored later by Quote have to reach
        // the family by themselves.
        family = source.CreateIndexTable(*quotes, 1);
    }
    // ASSERT_TRUE returns from the function it stands in, so this must stay void, and a failure
    // here ends the helper but not the test that called it.
    void Position(int key, const char* code, unsigned client, double current, double planned) {
        ASSERT_TRUE(source.StoreNewRow(
            *positions,
            MakeRow({CVarType(key), Text(code), CVarType(client), CVarType(current), CVarType(planned)}),
            false, true));
    }
    void Quote(int key, const char* code, const char* board, double last) {
        ASSERT_TRUE(source.StoreNewRow(
            *quotes, MakeRow({CVarType(key), Text(code), Text(board), CVarType(last)}), false, true));
    }
    // The code is the request's first value and the board is kept apart, so a successful append
    // makes the value count 2.
    static SEditRowRequest Request(const char* code, const char* market) {
        SEditRowRequest request;
        request.m_strMarket = market;
        request.m_values.push_back(Text(code));
        return request;
    }

    // Journal, sink and source depend on each other in this order, and members are built as
    // declared.
    Journal journal;
    CRecordingSink sink;
    CRecordingDataSource source;
    QvDb2::CTable* positions = nullptr;
    QvDb2::CTable* quotes = nullptr;
    QvDb2::CTable* family = nullptr;
};

// The sign is 0 for a position below zero and 1 otherwise, so GAZP's 0 gives 1. The derivatives
// flag picks the column: SBER holds -5 now and 3 planned, which gives 0 without the flag and 1
// with it. Client 9 has no row, so nothing is appended.
TEST(ChartQueries, ThePositionSignIsTheCurrentClientsOne) {
    SServerTables f;
    // Another client's short position comes first and does not count.
    f.Position(1, "SBER", 8, -100, -100);
    f.Position(2, "SBER", 7, -5, 3);
    f.Position(3, "GAZP", 7, 0, 0);
    const struct {
        const char* code;
        bool derivatives;
        long client;
        bool appended;
        int sign;
    } cases[] = {
        {"SBER", false, 7, true, 0},  {"SBER", true, 7, true, 1},   {"GAZP", false, 7, true, 1},
        {"SBER", false, 9, false, 0}, {"LKOH", false, 7, false, 0},
    };
    for (const auto& c : cases) {
        // The function appends to the request, so each case needs a new one for the count of
        // values to mean anything.
        SEditRowRequest request = SServerTables::Request(c.code, "TQBR");
        EXPECT_EQ(AppendPositionSign(f.positions, c.derivatives, c.client, request), c.appended) << c.code;
        ASSERT_EQ(request.m_values.size(), c.appended ? 2u : 1u);
        if (c.appended) {
            EXPECT_EQ(request.m_values[1].GetLong(), c.sign) << c.code << " " << c.derivatives;
        }
    }
    SEditRowRequest request = SServerTables::Request("SBER", "TQBR");
    EXPECT_FALSE(AppendPositionSign(nullptr, false, 7, request));
    EXPECT_FALSE(AppendPositionSign(f.quotes, false, 7, request)) << "no position columns";
}

// The same code is quoted on two boards. The request names SMAL, so 251.0 is expected, although
// the TQBR quote of 250.5 was stored first.
TEST(ChartQueries, TheLastPriceIsTheInstrumentsQuoteOnItsBoard) {
    SServerTables f;
    f.Quote(10, "SBER", "TQBR", 250.5);
    f.Quote(11, "SBER", "SMAL", 251.0);
    SEditRowRequest request = SServerTables::Request("SBER", "SMAL");
    ASSERT_TRUE(AppendLastPrice(f.family, request));
    ASSERT_EQ(request.m_values.size(), 2u);
    EXPECT_DOUBLE_EQ(request.m_values[1].GetDouble(), 251.0);

    // A code without a quote leaves the request as it was, still with one value, which the null
    // family call below then reuses.
    SEditRowRequest unknown = SServerTables::Request("GAZP", "TQBR");
    EXPECT_FALSE(AppendLastPrice(f.family, unknown));
    EXPECT_EQ(unknown.m_values.size(), 1u);
    EXPECT_FALSE(AppendLastPrice(nullptr, unknown));
}

}  // namespace
