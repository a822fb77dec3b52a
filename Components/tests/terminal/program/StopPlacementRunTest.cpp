// Conditional orders placed from a level of the extended order book in the running program against
// the demo market: the row each placement writes reaches the simulator and comes back in the board's
// table, the direction follows the level, and every refusal is shown with nothing sent.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "terminal/app/AdminController.h"
#include "terminal/orderbook/OrderBookEx.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

using namespace program_test;

// The value is converted in a local copy of the field. A field that cannot become text and one
// that holds no text both come back as "", so an expected "" also stands for an unset field.
std::string PlacedField(const QvDb2::CRow& row, QvDb2::CTable& table, const char* acronym) {
    CVarType value = row.GetField(table, acronym);
    if (!value.ChangeType(VT_BSTR) || !value.GetString()) return "";
    return value.GetString();
}

// The fields of the table's row at that level (the field `levelField` holds `level`); empty when none.
std::vector<std::string> PlacedRow(program::CProgram& program, const char* name, const char* levelField,
                                   const std::string& level, std::initializer_list<const char*> fields) {
    // The table must exist in the first server's data source, since the found pointer is
    // dereferenced at once.
    QvDb2::CTable& table = *program.GetBinding(0)->GetController().GetServerDataSource()->FindTable(name);
    std::vector<QvDb2::CRow> rows;
    table.GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        // Levels are compared as text, so the caller has to format the level exactly as the table
        // gives it back. The first matching row wins, which is why the placements looked up in one
        // table by one level field need different levels.
        if (PlacedField(row, table, levelField) != level) continue;
        std::vector<std::string> values;
        for (const char* field : fields) values.push_back(PlacedField(row, table, field));
        return values;
    }
    return {};
}

// Opening yields only success or failure, so the view is then searched for among the frame's
// children. A child of another kind fails one of the casts and is passed over; nullptr means the
// book was refused or not found.
COrderBookViewEx* OpenBook(program::CProgram& program) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    if (!frame.OpenOrderBookEx(0, "TQBR", "WRYI")) return nullptr;
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        auto* book = childFrame ? dynamic_cast<COrderBookViewEx*>(childFrame->GetView()) : nullptr;
        if (book && book->GetCode() == "WRYI") return book;
    }
    return nullptr;
}

TEST(StopPlacementRun, TheBooksLevelsPlaceAStopLossATakeProfitAndAnAlertThatReachTheServer) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CQvAdminController& admin = *program.GetController();
        // These two settings make the placements ask first, so that the text of the confirmation
        // can be checked below. The alert asks as well, without a setting being changed here.
        admin.GetSettings()->SetWarning("stoploss", true);
        admin.GetSettings()->SetWarning("takeprofit", true);
        COrderBookViewEx* book = OpenBook(program);
        ASSERT_NE(book, nullptr);
        EXPECT_FALSE(::IsStopLossUnavailable()) << "TQBR has its stop tables";
        const std::vector<double> last = {program_test::WaitForLastPrice(program, "TQBR", "WRYI")};
        // Both levels are multiples of this price; at zero they would coincide at 0 and lie on
        // neither side of it.
        ASSERT_GT(last[0], 0);
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        const std::string format = book->GetPriceFormat();
        // Far from the last price, so that the walk does not reach them while the test looks, and on
        // WRYI's step of 1: half an odd price would be rounded one way in the order and another here.
        const double below = std::floor(last[0] * 0.5), above = std::floor(last[0] * 1.5);
        // With a last price of 101, below is floor(50.5) = 50 and above is floor(151.5) = 151. The
        // same format goes into the placements, so these texts match both the box and the table
        // rows.
        const std::string belowText = orderbook::FormatPrice(format, below);
        const std::string aboveText = orderbook::FormatPrice(format, above);

        // Boxes may have come up during login or loading, so the checks count from here instead of
        // from zero.
        const size_t boxes = run.boxes.size();
        ASSERT_TRUE(
            orderbook::PlaceStopLoss(client, "TQBR", "WRYI", below, format, 2, false, "", 0, false, 0, 0));
        ASSERT_EQ(run.boxes.size(), boxes + 1);
        // This refers to an element inside run.boxes, so it is used up before the next placement
        // adds another box.
        const std::string& summary = run.boxes.back();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test.
        EXPECT_EQ(
            summary.rfind("Подтверждение: Вы уверены, что хотите выставить стоплосс с параметрами:\n", 0), 0u)
            << summary;
        // Each line is looked for separately, so their order is not checked. The leading line
        // break ties each text to the start of a line.
        for (const std::string& line : std::vector<std::string>{
                 "\nУсловие: При достижении ценового уровня ниже или равно", "\nУровень рынка: " + belowText,
                 "\n\nВыставить заявку", "\nСчет: L01-00000F00", "\nНаправление: Продажа",
                 "\nТип заявки: Рыночная", "\nКоличество: 2"})
            EXPECT_NE(summary.find(line), std::string::npos) << line << " in " << summary;

        ASSERT_TRUE(orderbook::PlaceTakeProfit(client, "TQBR", "WRYI", above, format, 3, 1.5, true, "", 0,
                                               false, 0, 0));
        // The alert shares its level and its table with the stop-loss. The two rows are told apart
        // by the field that holds the level: I_ALERT_LEVEL here, I_MARKET_LEVEL for the stop.
        ASSERT_TRUE(orderbook::PlaceAlert(client, "TQBR", "WRYI", below, format, 0));
        EXPECT_EQ(run.boxes.size(), boxes + 3) << "each placement asks once";

        std::vector<std::string> stop, take, alert;
        // All three rows are read again on every pass until none is empty. A timeout does not end
        // the test, so the comparisons below still show which row is absent.
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                stop = PlacedRow(program, "STOPLOSS_TQ", "I_MARKET_LEVEL", belowText,
                                 {"I_DIRECTION", "I_SYSTEM", "I_ORDER_EXECUTION_TERM", "I_STOPKIND",
                                  "I_CANCELFLAG", "I_ORDER_TYPE", "I_USE_MARGIN", "I_ACCOUNT", "I_BROKERREF",
                                  "I_NAME", "I_PRICESIZE", "I_ORDER_TRADEBOARD", "TRADEBOARD", "I_PRICE"});
                take = PlacedRow(program, "TAKEPROFIT_TQ", "I_ACTIVATION_PRICE", aboveText,
                                 {"I_DIRECTION", "I_DEFLECTION", "I_USE_MARGIN", "I_PRICESIZE", "I_NAME"});
                alert = PlacedRow(program, "STOPLOSS_TQ", "I_ALERT_LEVEL", belowText,
                                  {"I_DIRECTION", "I_SYSTEM", "I_ORDER_TYPE", "I_NAME"});
                return !stop.empty() && !take.empty() && !alert.empty();
            },
            20s))
            << "the server's echo brings each row into its table";
        // The values follow the order of the fields requested above. Direction 4 is the sale named
        // in the box, and the last value, I_PRICE, is empty because the stop was placed without a
        // price and goes at market.
        EXPECT_EQ(stop, (std::vector<std::string>{"4", "1", "48", "135", "138", "33", "119", "L01-00000F00",
                                                  "TR01", "WRYI", "2", "TQBR", "TQBR", ""}));
        // The level above the last price gives direction 3, the opposite of the stop's. The flag
        // after the deflection is true here and false for the stop, hence 118 against 119 in
        // I_USE_MARGIN.
        EXPECT_EQ(take, (std::vector<std::string>{"3", "1.5", "118", "3", "WRYI"}));
        EXPECT_EQ(alert, (std::vector<std::string>{"4", "2", "33", "WRYI"}));
    });
}

TEST(StopPlacementRun, EachRefusalIsShownAndSendsNothing) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CQvAdminController& admin = *program.GetController();
        // With the question switched off, a false result comes from the refusal itself and not
        // from an answer in a box.
        admin.GetSettings()->SetWarning("stoploss", false);
        const std::vector<double> last = {program_test::WaitForLastPrice(program, "TQBR", "WRYI")};
        ASSERT_GT(last[0], 0);
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        QvDb2::CTable& stops =
            *program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("STOPLOSS_TQ");
        // The table may already hold rows, so the final check is relative to this count.
        const size_t rows = stops.GetRowCount();
        const auto lastError = [&] { return admin.GetLastErrorRecord().text; };

        struct SCase {
            const char* what;
            int client;
            const char* code;
            double level;
            const char* shown;
        } cases[] = {
            {"a level at the last price", client, "WRYI", last[0], "равен цене последней сделки"},
            {"a client without an account", 987654, "WRYI", last[0] * 0.5, "Отсутствует счет у клиента"},
            {"an instrument without a quote", client, "NOSUCH", 10, "Нет котировки инструмента NOSUCH"},
        };
        // Nothing is pumped between reading the last price and this loop, because the first case
        // needs its level to equal that price still. The other cases each spoil one argument: the
        // client or the instrument.
        for (const SCase& c : cases) {
            EXPECT_FALSE(orderbook::PlaceStopLoss(c.client, "TQBR", c.code, c.level, "%.2lf", 1, false, "", 0,
                                                  false, 0, 0))
                << c.what;
            EXPECT_NE(lastError().find(c.shown), std::string::npos) << c.what << ": " << lastError();
        }

        // A board without a take-profit table: the take-profit is refused in a box, the alert still goes.
        ::SetConditionalOrdersAvailability(true, false);
        const size_t boxes = run.boxes.size();
        // The level itself would be acceptable, so only the availability switched off above can
        // refuse this. The refusal appears as a box, unlike the ones read from the last error
        // record.
        EXPECT_FALSE(orderbook::PlaceTakeProfit(client, "TQBR", "WRYI", last[0] * 1.5, "%.2lf", 1, 1, false,
                                                "", 0, false, 0, 0));
        ASSERT_EQ(run.boxes.size(), boxes + 1);
        EXPECT_EQ(run.boxes.back(),
                  "Внимание, пользователь!: При работе с данным рынком не доступна функция выставления "
                  "тейк-профитов.");
        // Alerts go into the stop-loss table, so this one adds the single row expected below. The
        // availability is state outside this test and is put back right after.
        EXPECT_TRUE(orderbook::PlaceAlert(client, "TQBR", "WRYI", last[0] * 2, "%.2lf", 0));
        ::SetConditionalOrdersAvailability(true, true);
        EXPECT_TRUE(program.PumpUntil([&] { return stops.GetRowCount() > rows; }, 10s));
        // The wait above ends at the first new row. Pumping a little longer gives a row from a
        // refused placement time to arrive and break the exact count.
        program.Pump(500ms);
        EXPECT_EQ(stops.GetRowCount(), rows + 1) << "only the alert was sent";
    });
}

TEST(StopPlacementRun, AFuturesStopWithoutAPriceGoesAtThePriceLimitOfItsSide) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        program.GetController()->GetSettings()->SetWarning("stoploss", false);
        CServerController& server = program.GetBinding(0)->GetController();
        std::vector<double> quote;
        // The fields arrive in the order requested, and quote[0] is read only once the call has
        // succeeded.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return server.GetQuoteFields("PSFU", "WRIPH7", {"I_LAST", "I_MINLIMIT", "I_MAXLIMIT"},
                                             quote) &&
                       quote[0] > 0;
            },
            20s));
        // The expected rows below repeat these two limits as text, so a change to the demo
        // market's limits has to be made in both places.
        EXPECT_EQ(quote[1], 353799);
        EXPECT_EQ(quote[2], 432422);
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        // Direction 0 leaves the side to the level, while 3 forces it: the second case lies below
        // the last price, yet goes as 3 at the upper limit, 432422. No price given means the limit
        // of the side, but a given price of 0 leaves I_PRICE empty.
        struct SCase {
            double level;
            bool priceGiven;
            double price;
            int direction;
            std::vector<std::string> row;  // I_DIRECTION, I_PRICE, I_ORDER_REMAINDER_EXECUTION, I_ACCOUNT
        } cases[] = {
            {quote[0] * 0.97, false, 0, 0, {"4", "353799", "35", "SPBFUT00A01"}},
            {quote[0] * 0.96, false, 0, 3, {"3", "432422", "35", "SPBFUT00A01"}},
            {quote[0] * 1.05, true, 0, 0, {"3", "", "35", "SPBFUT00A01"}},
            {quote[0] * 1.06, true, 400000, 0, {"3", "400000", "35", "SPBFUT00A01"}},
        };
        for (const SCase& c : cases) {
            ASSERT_TRUE(orderbook::PlaceStopLoss(client, "PSFU", "WRIPH7", c.level, "%.0lf", 1, false, "", 0,
                                                 c.priceGiven, c.price, c.direction));
            // Each case has its own multiple of the last price, so its text finds its own row:
            // from 400000 they would be 388000, 384000, 420000 and 424000.
            const std::string level = orderbook::FormatPrice("%.0lf", c.level);
            std::vector<std::string> row;
            EXPECT_TRUE(program.PumpUntil(
                [&] {
                    row = PlacedRow(program, "STOPLOSS_PSFU", "I_MARKET_LEVEL", level,
                                    {"I_DIRECTION", "I_PRICE", "I_ORDER_REMAINDER_EXECUTION", "I_ACCOUNT"});
                    return !row.empty();
                },
                20s))
                << level;
            // After a timeout the row is empty and fails here too, and the loop goes on to the
            // next case.
            EXPECT_EQ(row, c.row) << level;
        }
    });
}

}  // namespace
