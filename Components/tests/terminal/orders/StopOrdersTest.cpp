// The conditional orders' decisions without a window: the checks of the stop-loss and take-profit
// forms, the rows they become, the quantity from a position, the alert level's price grid (against
// Python's decimal arithmetic) and the conditional cancellation's row.
#include "terminal/orders/StopOrders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/res/orders/StopResource.h"

namespace {

using namespace QvOrder;

// A form that passes both checks, so each case below starts from a fresh one and breaks only what
// it names. Fields not set here keep their defaults, and the cases lean on them: the plain
// stop-loss row expects a buy with its level and price in use. The figures have decimal commas on
// purpose, since the rows must carry "101,5" as "101.5".
SStopForm Filled() {
    SStopForm form;
    form.hasAccounts = true;
    form.instrument = "WRYI";
    form.account = "L01-00000F00  -  TR01";
    form.price = "101,5";
    form.quantity = "3";
    form.level = "100,25";
    form.deflection = "1,5";
    form.instrumentName = "WRYI";
    form.orderName = "WRYI";
    form.orderShortName = "WRYI";
    form.orderBoard = "TQBR";
    form.board = "TQBR";
    form.marketPrice = false;
    return form;
}

// The fields by acronym as text ("-" for a field not set).
std::map<std::string, std::string> ByAcronym(const SRowFields& fields) {
    std::map<std::string, std::string> texts;
    for (const auto& [acronym, value] : fields) {
        // ChangeType converts in place and the fields are const, so the conversion works on a
        // copy.
        CVarType copy(value);
        EXPECT_TRUE(copy.ChangeType(VT_BSTR)) << acronym;
        // The map would silently keep the last of two values, so a repeated acronym has to be
        // caught before the assignment.
        EXPECT_EQ(texts.count(acronym), 0u) << acronym << " set twice";
        // A std::string may not be built from a null pointer, so a null string becomes an empty
        // text.
        texts[acronym] = copy.GetString() ? copy.GetString() : "";
    }
    return texts;
}

// The row's fields with its figures as the gate writes them (no step known).
std::map<std::string, std::string> ByAcronym(const SRowFields& fields, std::vector<SFigure> figures) {
    std::map<std::string, std::string> texts = ByAcronym(fields);
    // The figures were taken by value because the check gets a modifiable figure, and its written
    // text is read only afterwards. An empty answer from CheckFigure means the figure was
    // accepted.
    for (SFigure& figure : figures) {
        EXPECT_EQ(CheckFigure(figure, SFigureRules()), "") << figure.field;
        EXPECT_EQ(texts.count(figure.field), 0u) << figure.field << " set twice";
        texts[figure.field] = figure.written;
    }
    return texts;
}

// Tells a field that was left out ("-") from one set to an empty text (""), so a table of
// expectations can also demand absence.
std::string Field(const std::map<std::string, std::string>& fields, const char* acronym) {
    const auto it = fields.find(acronym);
    return it == fields.end() ? "-" : it->second;
}

// Runs each case through both forms, because they share most checks but differ on the level, the
// deflection and the position. An expected id of 0 means the form is accepted.
TEST(StopOrderForms, TheFirstFailedCheckNamesItsMessageAndWhoOwnsItsBox) {
    struct {
        const char* what;
        std::function<void(SStopForm&)> change;
        unsigned stopLoss;
        unsigned takeProfit;
        bool owned;
    } cases[] = {
        {"filled", [](SStopForm&) {}, 0, 0, false},
        {"no accounts, nothing else either",
         [](SStopForm& f) {
             // Two things are missing at once, which pins the order of the checks: the account
             // message must win over the missing instrument.
             f.hasAccounts = false;
             f.instrument.clear();
         },
         IDS_ORDER_NEED_ACCOUNT, IDS_ORDER_NEED_ACCOUNT, true},
        {"no instrument", [](SStopForm& f) { f.instrument.clear(); }, IDS_ORDER_NO_INSTRUMENT,
         IDS_ORDER_NO_INSTRUMENT, false},
        {"no account", [](SStopForm& f) { f.account.clear(); }, IDS_ORDER_NO_ACCOUNT, IDS_ORDER_NO_ACCOUNT,
         false},
        {"no price", [](SStopForm& f) { f.price.clear(); }, IDS_ORDER_NO_PRICE, IDS_ORDER_NO_PRICE, false},
        {"no price at the market price",
         [](SStopForm& f) {
             f.price.clear();
             f.marketPrice = true;
         },
         0, 0, false},
        {"no quantity", [](SStopForm& f) { f.quantity.clear(); }, IDS_ORDER_NO_QUANTITY,
         IDS_ORDER_NO_QUANTITY, false},
        {"no level", [](SStopForm& f) { f.level.clear(); }, IDS_STOP_NO_LEVEL, IDS_STOP_NO_ACTIVATION, false},
        {"no level where the level is off",
         [](SStopForm& f) {
             // Switching the level off frees only the stop-loss from it; the take-profit still
             // asks for its activation price.
             f.level.clear();
             f.levelEnabled = false;
         },
         0, IDS_STOP_NO_ACTIVATION, true},
        {"no deflection", [](SStopForm& f) { f.deflection.clear(); }, 0, IDS_STOP_NO_DEFLECTION, true},
        {"by position without a position",
         [](SStopForm& f) {
             // A quantity of "0" is refused only by the stop-loss, which works by position here;
             // the take-profit check lets the same form through.
             f.positionKind = true;
             f.quantity = "0";
         },
         IDS_STOP_POSITION_NONE, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SStopForm form = Filled();
        c.change(form);
        const SFormRefusal stop = CheckStopLossForm(form);
        const SFormRefusal take = CheckTakeProfitForm(form);
        EXPECT_EQ(stop.textId, c.stopLoss);
        EXPECT_EQ(take.textId, c.takeProfit);
        // Ownership means something only for a refusal, so an accepted form is not asked about it.
        if (stop) {
            EXPECT_EQ(stop.ownedByEditor, c.owned);
        }
        // One flag serves both forms, and where both refuse it describes the stop-loss. With no
        // level the stop-loss expects false, while the take-profit's own activation message
        // expects true in the case after it, so comparing both there would clash.
        if (take && !stop) {
            EXPECT_EQ(take.ownedByEditor, c.owned);
        }
    }
}

TEST(StopOrderRows, TheStopLossRowCarriesTheCodesOfTheForm) {
    struct {
        const char* what;
        std::function<void(SStopForm&)> change;
        std::map<std::string, std::string> expected;  // "-": not set
    } cases[] = {
        {"a plain buy at a price level",
         [](SStopForm&) {},
         {{"I_DIRECTION", "3"},
          {"I_ACCOUNT", "L01-00000F00"},
          {"I_BROKERREF", "TR01"},
          {"I_ORDER_EXECUTION_TERM", "48"},
          {"I_USE_MARGIN", "118"},
          {"I_STOPKIND", "135"},
          {"I_SYSTEM", "1"},
          {"I_CANCELFLAG", "-"},
          {"I_PRICE", "101.5"},
          {"I_MARKET_LEVEL", "100.25"},
          {"I_ORDER_TYPE", "33"},
          {"I_ORDER_REMAINDER_EXECUTION", "-"},
          {"I_SROK", "-"}}},
        {"a sell by position on a derivatives board, at the counter price, locked and expiring",
         [](SStopForm& f) {
             // Many switches are turned together here, so a wrong code in this case is to be
             // traced to its switch by comparison with the plain buy: the direction goes from 3 to
             // 4, the stop kind from 135 to 136, the margin code from 118 to 119.
             f.buy = false;
             f.positionKind = true;
             f.cancelWithPosition = true;
             f.derivatives = true;
             f.marketPrice = true;
             f.lockChecked = true;
             f.useMargin = false;
             f.expires = true;
             f.expiry = "25.12.2026";
         },
         {{"I_DIRECTION", "4"},
          {"I_STOPKIND", "136"},
          {"I_CANCELFLAG", "137"},
          {"I_USE_MARGIN", "119"},
          {"I_ORDER_TYPE", "32"},
          {"I_ORDER_REMAINDER_EXECUTION", "36"},
          {"I_SROK", "25.12.2026"}}},
        {"the allowed margin: no level, no price, no lock offered",
         [](SStopForm& f) {
             // With the level and the price disabled their texts are still filled in the form, yet
             // neither may reach the row.
             f.term = kTermMarginAllowed;
             f.levelEnabled = false;
             f.priceEnabled = false;
             f.lockVisible = false;
         },
         {{"I_ORDER_EXECUTION_TERM", "49"},
          {"I_MARKET_LEVEL", "-"},
          {"I_PRICE", "-"},
          {"I_ORDER_TYPE", "-"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SStopForm form = Filled();
        c.change(form);
        // The row comes in two halves, codes from StopLossFields and prices from StopFigures, and
        // joining them also proves that no acronym is in both. The stop kind is a separate
        // argument, so it must be chosen to agree with positionKind.
        const auto fields =
            ByAcronym(StopLossFields(form, form.positionKind ? kStopKindPosition : kStopKindPlain),
                      StopFigures(form, false));
        // Only the listed acronyms are compared; a field missing from the table may have any value
        // without failing the case.
        for (const auto& [acronym, value] : c.expected)
            EXPECT_EQ(Field(fields, acronym.c_str()), value) << acronym;
    }
}

// The true passed to StopFigures is what turns the same level text into I_ACTIVATION_PRICE and
// adds I_DEFLECTION, where the stop-loss gets I_MARKET_LEVEL.
TEST(StopOrderRows, TheTakeProfitRowHasItsLevelAndDeflectionAndNoStopCodes) {
    SStopForm form = Filled();
    form.derivatives = true;
    const auto fields = ByAcronym(TakeProfitFields(form), StopFigures(form, true));
    EXPECT_EQ(Field(fields, "I_ACTIVATION_PRICE"), "100.25");
    EXPECT_EQ(Field(fields, "I_DEFLECTION"), "1.5");
    EXPECT_EQ(Field(fields, "I_ORDER_REMAINDER_EXECUTION"), "35");
    for (const char* absent : {"I_SYSTEM", "I_STOPKIND", "I_ORDER_EXECUTION_TERM", "I_ORDER_TYPE",
                               "I_CANCELFLAG", "I_MARKET_LEVEL"})
        EXPECT_EQ(Field(fields, absent), "-") << absent;
}

TEST(StopOrderPosition, TheQuantityIsThePositionInLotsAndAShortOneIsBoughtBack) {
    struct {
        double position;
        int lot;
        bool inLots;
        bool known;
        long long quantity;
        bool buy;
    } cases[] = {
        {-15, 10, true, true, 1, true},  // towards zero
        {7, 1, false, true, 7, false},   // PSFU counts pieces
        {7, 0, false, true, 7, false},   // the lot does not matter there
        {25, 10, true, true, 2, false},  {0, 10, true, true, 0, false},
        {-15, 0, true, false, 0, false},  // refused, not divided by 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const SPositionQuantity q = QuantityFromPosition(c.position, c.lot, c.inLots);
        EXPECT_EQ(q.known, c.known);
        // Without a known quantity the other two results carry no meaning, so they are left
        // uncompared.
        if (!c.known) continue;
        EXPECT_EQ(q.quantity, c.quantity);
        EXPECT_EQ(q.buy, c.buy);
    }
}

// The flag picks the noun, false for a stop-loss and true for an alert. The texts are compared
// whole, including the space before the question mark.
TEST(StopOrderRemoval, TheQuestionNamesTheKindAndTheKeyAndFinishedStopsStay) {
    EXPECT_EQ(StopRemovalQuestion(false, 42), "Вы уверены, что хотите снять стоплосс №42 ?");
    EXPECT_EQ(StopRemovalQuestion(true, 7), "Вы уверены, что хотите снять алерт №7 ?");
    EXPECT_EQ(TakeProfitRemovalQuestion(9), "Вы уверены, что хотите снять тейкпрофит №9 ?");
    for (int condition : {14, 16, 31}) EXPECT_TRUE(IsStopOver(condition)) << condition;
    for (int condition : {0, 20, 21, 22}) EXPECT_FALSE(IsStopOver(condition)) << condition;
}

// A step of 0.25 has its first digit in the tenths, so the grid is 0.1, and 0.0025 gives 0.001.
// From 1 upwards the grid stays 1, even for a step of 10, and a zero step falls back to 0.1.
TEST(AlertLevelGrid, TheDecimalStepIsTheFirstDigitOfTheMinimumStep) {
    const std::pair<double, double> cases[] = {{0.01, 0.01}, {0.05, 0.01}, {0.25, 0.1}, {0.0025, 0.001},
                                               {0.1, 0.1},   {1, 1},       {10, 1},     {0, 0.1}};
    // The tolerance scales with the grid, because a fixed one loose enough for 1 would say little
    // about 0.001.
    for (const auto& [step, grid] : cases) EXPECT_NEAR(GetDecimalStep(step), grid, grid * 1e-9) << step;
    EXPECT_EQ(RoundHalfUp(2.5), 3);
    // Halves go up, not away from zero: -2.5 becomes -2, where std::round would give -3.
    EXPECT_EQ(RoundHalfUp(-2.5), -2);
    EXPECT_EQ(RoundHalfUp(-2.6), -3);
}

TEST(AlertLevelGrid, SnapsAsDecimalArithmeticDoesAndASnappedLevelIsNeverWrittenAgain) {
    // The pairs mix levels on and off the grid. With step 0.25 the grid is 0.1, so 101.23 is
    // 1012.3 grid units and snaps to 101.2. With step 10 the grid is 1 and -3.5 goes up to -3. The
    // level 0.3 lies on the grid of 0.1, although in binary 0.3 / 0.1 comes out just below 3.
    const std::pair<const char*, const char*> cases[] = {
        {"0.05", "101.23"}, {"0.25", "101.23"},  {"10", "1234.5"}, {"0.1", "0.3"},      {"0.01", "5.005"},
        {"0.25", "101.25"}, {"1", "7.5"},        {"10", "-3.5"},   {"0.1", "1.15"},     {"0.05", "99.999"},
        {"0.5", "0.7"},     {"0.001", "3.1415"}, {"0.1", "0.7"},   {"0.25", "12.3456"},
    };
    // Python's decimal: the grid is the step's leading digit's place (1 from 1 up); half goes up.
    std::string script =
        "import sys\nfrom decimal import Decimal as D, ROUND_FLOOR\n"
        "for a in sys.argv[1:]:\n"
        " s,l=a.split(':');s=D(s);l=D(l)\n"
        " g=D(1) if s>=1 else D(1).scaleb(s.adjusted())\n"
        " q=l/g\n"
        " off=q!=q.to_integral_value()\n"
        " n=(q+D('0.5')).to_integral_value(ROUND_FLOOR)*g if off else l\n"
        " print(int(off), n)\n";
    // The script goes to the shell inside double quotes, so it must use single quotes only and
    // hold no dollar sign or backtick.
    std::string command = "python3 -c \"" + script + "\"";
    for (const auto& [step, level] : cases) command += std::string(" ") + step + ":" + level;
    const auto result = testing_support::Shell(command);
    // Without a working python3 there is nothing to compare with, so the test stops and shows the
    // command's output.
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream lines(result.output);
    for (const auto& [step, level] : cases) {
        SCOPED_TRACE(std::string(step) + " " + level);
        int off = 0;
        double expected = 0;
        // The script prints one line for each argument, in order. A line that can't be read would
        // shift the later pairs, so the test ends there.
        ASSERT_TRUE(lines >> off >> expected);
        double snapped = 0;
        // The result tells whether the level was off the grid. The output is set either way: for a
        // level already on the grid it is that level.
        EXPECT_EQ(SnapToGrid(std::atof(level), std::atof(step), snapped), off != 0);
        EXPECT_NEAR(snapped, expected, 1e-9);
        // What was written lies on the grid: the change it makes writes nothing.
        char written[32];
        // Fifteen significant digits drop the binary tail of the snapped value, so 101.2 is
        // written as such.
        std::snprintf(written, sizeof written, "%.*g", 15, snapped);
        double again = 0;
        EXPECT_FALSE(SnapToGrid(std::atof(written), std::atof(step), again)) << written;
    }
}

TEST(ConditionalCancellation, EveryAllChoiceLeavesItsFieldOut) {
    SCancelConditions all;
    all.board = "TQBR";
    all.allClients = all.allInstruments = all.allDirections = all.anyPrice = true;
    const auto board = ByAcronym(CancelConditionFields(all));
    // The count is what proves that none of the four conditions left a field behind; looking up
    // the board alone would not show it.
    EXPECT_EQ(board.size(), 1u);
    EXPECT_EQ(Field(board, "TRADEBOARD"), "TQBR");
    EXPECT_FALSE(CancelPriceFigure(all).has_value());

    SCancelConditions some;
    some.board = "TQBR";
    some.clientId = 17;
    some.instrument = "WRYI";
    some.buy = false;
    // A level of -1 is an ordinary value here and must be written, not taken for "no level".
    some.level = -1;
    some.price = "101,5";
    std::optional<SFigure> price = CancelPriceFigure(some);
    ASSERT_TRUE(price.has_value());
    // The price travels as a figure apart from the other fields, which is why it is added here and
    // why its absence was checked separately above.
    const auto fields = ByAcronym(CancelConditionFields(some), {*price});
    EXPECT_EQ(Field(fields, "I_CLIENT_NAME"), "17");
    EXPECT_EQ(Field(fields, "I_NAME"), "WRYI");
    EXPECT_EQ(Field(fields, "I_DIRECTION"), "4");
    EXPECT_EQ(Field(fields, "I_MARKET_LEVEL"), "-1");
    EXPECT_EQ(Field(fields, "I_PRICE"), "101.5");
}

}  // namespace

// The default account counts only if the switch, the market and the client all agree; otherwise
// the first item is taken. The account is compared with the beginning of the item regardless of
// case, so "l01-00000f02" finds item 1. The default "X" finds nothing, though the second item ends
// with that letter.
TEST(StopOrderAccounts, TheTradeSettingsChooseTheAccountOnlyForTheirMarketAndClient) {
    const std::vector<std::string> items = {"L01-00000F00  -  TR01", "L01-00000F02  -  TR01X"};
    STradeSettings trade;
    trade.UseDefaultAccount = true;
    trade.DefaultAccount = "l01-00000f02";
    trade.DefaultMarket = "Акции Т+";
    trade.DefaultClient = "Иванов Иван Петрович";
    struct SCase {
        const char* what;
        std::function<void(STradeSettings&)> change;
        std::string market;
        int item;
    } cases[] = {
        {"all as the settings say, letters in another case", [](STradeSettings&) {}, "Акции Т+", 1},
        {"the switch off", [](STradeSettings& t) { t.UseDefaultAccount = false; }, "Акции Т+", 0},
        {"no default account", [](STradeSettings& t) { t.DefaultAccount.clear(); }, "Акции Т+", 0},
        {"another market", [](STradeSettings&) {}, "Фьючерсы", 0},
        {"another client", [](STradeSettings& t) { t.DefaultClient = "Петрова Анна Сергеевна"; }, "Акции Т+",
         0},
        {"no item begins so", [](STradeSettings& t) { t.DefaultAccount = "X"; }, "Акции Т+", 0},
    };
    for (const SCase& c : cases) {
        // Each case changes its own copy, so one case's change does not leak into the next.
        STradeSettings settings = trade;
        c.change(settings);
        EXPECT_EQ(QvOrder::DefaultAccountItem(settings, c.market, "Иванов Иван Петрович", items), c.item)
            << c.what;
    }
    // With no items there is no first one to fall back on, so the answer is -1 and not 0.
    EXPECT_EQ(QvOrder::DefaultAccountItem(trade, "Акции Т+", "Иванов Иван Петрович", {}), -1);
}
