// What the BEX order pages decide: the instruments by issuer, settlement code and paying date, the
// REPO term over the board's calendar, the amount, lots, price and discount, the initiator firms, the
// cancel's transaction and the order row of each kind.
#include "terminal/orders/BexOrder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/Shell.h"

namespace {

using namespace QvOrder;
using namespace std::chrono;

constexpr year_month_day Day(int y, unsigned m, unsigned d) {
    return year_month_day{year{y}, month{m}, day{d}};
}

TEST(BexInstruments, AnIssuerNarrowsTheCodesAndACodeItsPayingDatesInDateOrder) {
    CBexInstruments instruments;
    // Issuer names with a "-": the three parts are kept apart, never split from a joined name.
    instruments.Add("ОФЗ-26207", "Y2", "15.01.2027", "B1", 2, kBexAddressed);
    instruments.Add("ОФЗ-26207", "Y0", "01.02.2027", "B2", 3, kBexAddressed);
    instruments.Add("ОФЗ-26207", "Y0", "15.01.2027", "B3", 2, kBexAddressed);
    instruments.Add("ОФЗ-26207", "Y0", "28.12.2026", "B4", 1, kBexAddressed);
    instruments.Add("Волга-Фин", "Y1", "10.02.2027", "V1", 2, kBexAddressed);

    EXPECT_EQ(instruments.SettleCodes("ОФЗ-26207"), (std::vector<std::string>{"Y0", "Y2"}));
    EXPECT_EQ(instruments.SettleCodes("Нет"), std::vector<std::string>{});
    // By date, not by text: 28.12.2026 before 15.01.2027 before 01.02.2027.
    EXPECT_EQ(instruments.PayDates("ОФЗ-26207", "Y0"),
              (std::vector<std::string>{"28.12.2026", "15.01.2027", "01.02.2027"}));
    EXPECT_EQ(instruments.PayDates("ОФЗ-26207", "Y2"), std::vector<std::string>{"15.01.2027"});

    EXPECT_EQ(instruments.Find("ОФЗ-26207", "15.01.2027", "Y0"), "B3");
    // A non-addressed instrument is listed by date but names no instrument of an addressed order.
    EXPECT_EQ(instruments.Find("ОФЗ-26207", "28.12.2026", "Y0"), "");
    const auto key = instruments.Locate("B2");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->issuer, "ОФЗ-26207");
    EXPECT_EQ(key->payDate, "01.02.2027");
    EXPECT_EQ(key->settleCode, "Y0");
    EXPECT_FALSE(instruments.Locate("B4").has_value());
}

TEST(BexInstruments, TheKindChoosesTheInstrumentTypes) {
    for (const auto& [type, kind, fits] :
         std::vector<std::tuple<int, int, bool>>{{1, kBexAddressed, false},
                                                 {2, kBexAddressed, true},
                                                 {3, kBexAddressed, true},
                                                 {1, kBexNonAddressed, true},
                                                 {2, kBexNonAddressed, false},
                                                 {2, 0, false}})
        EXPECT_EQ(CBexInstruments::TypeFitsKind(type, kind), fits) << type << " " << kind;
}

TEST(BexTerm, CountsFromTheSettlementDayOverTheCalendar) {
    // Wednesday 16.12.2026; the calendar closes Monday 04.01.2027 (210), opens Saturday 19.12.2026 (211)
    // and closes Tuesday 22.12.2026 with a status that opens nothing (100).
    const std::map<year_month_day, int> calendar = {
        {Day(2027, 1, 4), 210}, {Day(2026, 12, 19), 211}, {Day(2026, 12, 22), 100}};
    const BexCalendarStatus status = [&](year_month_day d) {
        const auto found = calendar.find(d);
        return found == calendar.end() ? 0 : found->second;
    };
    const year_month_day today = Day(2026, 12, 16);
    const struct {
        const char* date;
        const char* code;
        int term;
    } cases[] = {
        {"21.12.2026", "Y0", 5},   // from today
        {"21.12.2026", "T0", 5},   // not a Yn code: from today
        {"21.12.2026", "Y01", 5},  // three characters: from today
        {"21.12.2026", "Y1", 4},   // Thursday 17th
        {"21.12.2026", "Y2", 3},   // Friday 18th
        {"24.12.2026", "Y3", 5},   // Saturday 19th trades
        {"16.12.2026", "Y0", 0},   // not after the start
        {"10.12.2026", "Y1", 0},  {"бред", "Y0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BexTermDays(c.date, c.code, today, status), c.term) << c.date << " " << c.code;
    // From Friday 18th: Saturday 19th (211), then Monday 21st, then Wednesday 23rd (Tuesday closed).
    EXPECT_EQ(AddBexTradingDays(Day(2026, 12, 18), 3, status), Day(2026, 12, 23));
    // Friday 01.01.2027 plus one: the weekend and the closed Monday go by.
    EXPECT_EQ(AddBexTradingDays(Day(2027, 1, 1), 1, status), Day(2027, 1, 5));
    EXPECT_FALSE(IsBexTradingDay(Day(2026, 12, 20), 0)) << "a Sunday without a row";
    EXPECT_TRUE(IsBexTradingDay(Day(2026, 12, 20), 212));
    EXPECT_TRUE(IsBexTradingDay(Day(2026, 12, 20), 209));
    EXPECT_FALSE(IsBexTradingDay(Day(2026, 12, 21), 210));
}

TEST(BexTerm, AgreesWithPythonsDatetimeOverAYearOfPayingDates) {
    // Python counts the term of every paying date of 2027 for the codes Y0 to Y3 from 30.12.2026,
    // with weekends closed but for the working Saturday 09.01.2027 and the holiday Monday 04.01.2027.
    const auto result = testing_support::Shell(
        "python3 -c 'import datetime as d\n"
        "t=d.date(2026,12,30); op={d.date(2027,1,9)}; cl={d.date(2027,1,4)}\n"
        "def tr(x): return x in op or (x not in cl and x.weekday()<5)\n"
        "def add(x,k):\n"
        " for i in range(k):\n"
        "  x+=d.timedelta(1)\n"
        "  while not tr(x): x+=d.timedelta(1)\n"
        " return x\n"
        "for k in range(4):\n"
        " s=add(t,k)\n"
        " for i in range(365):\n"
        "  p=d.date(2027,1,1)+d.timedelta(i)\n"
        "  print(max(0,(p-s).days), end=\" \")'");
    std::istringstream numbers(result.output);
    std::vector<int> expected;
    for (int n; numbers >> n;) expected.push_back(n);
    ASSERT_EQ(expected.size(), 4u * 365) << result.output;
    const BexCalendarStatus status = [](year_month_day d) {
        if (d == Day(2027, 1, 9)) return 211;
        if (d == Day(2027, 1, 4)) return 210;
        return 0;
    };
    for (int k = 0; k < 4; ++k) {
        sys_days paying{Day(2027, 1, 1)};
        for (int i = 0; i < 365; ++i, paying += days{1}) {
            const year_month_day p{paying};
            char text[16];
            std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(p.day()),
                          static_cast<unsigned>(p.month()), static_cast<int>(p.year()));
            ASSERT_EQ(BexTermDays(text, "Y" + std::to_string(k), Day(2026, 12, 30), status),
                      expected[k * 365 + i])
                << text << " Y" << k;
        }
    }
}

TEST(BexAmounts, KeepLotsAmountPriceAndDiscountInStep) {
    EXPECT_DOUBLE_EQ(BexAmount(3, 10, 98.5), 2955);
    EXPECT_EQ(BexLotsForAmount(2960, 98.5, 10), 3);
    // Price times lot size of 0: no lots rather than a division by zero.
    EXPECT_FALSE(BexLotsForAmount(2960, 0, 10).has_value());
    EXPECT_FALSE(BexLotsForAmount(2960, 98.5, 0).has_value());
    EXPECT_DOUBLE_EQ(BexPriceForDiscount(10, 100), 90);
    ASSERT_TRUE(BexDiscount(90, 100).has_value());
    EXPECT_DOUBLE_EQ(*BexDiscount(90, 100), 10);
    EXPECT_FALSE(BexDiscount(90, 0).has_value());
    // The C number format whatever the locale, never cut to six digits or given an exponent.
    for (const auto& [value, text] : std::vector<std::pair<double, const char*>>{{90, "90"},
                                                                                 {98.75, "98.75"},
                                                                                 {1234.567, "1234.567"},
                                                                                 {1234567, "1234567"},
                                                                                 {0.1 + 0.2, "0.3"},
                                                                                 {-2.5, "-2.5"},
                                                                                 {0, "0"}})
        EXPECT_EQ(BexNumberText(value), text) << value;
}

TEST(BexFirms, TheInitiatorsFollowQvBestAndTheUserTables) {
    const std::vector<SBexFirm> firms = {{"MC1", "Альфа"}, {"MC2", "Бета"}, {"MC3", "Гамма"}};
    const std::vector<SBexUser> users = {
        {2, "MC2", "Другой"}, {3, "MC1", "Чужой"}, {2, "MC3", "Иванов"}, {2, "MC1", "Прочий"}};
    const std::vector<std::string> info = {"MC3", "MC1", "MC3"};

    SBexInitiators best = ChooseBexInitiators(firms, true, &users, &info, 2, "Иванов");
    EXPECT_EQ(best.firms, (std::vector<size_t>{1, 2, 0}));
    EXPECT_EQ(best.selected, 1) << "the last row naming the user's full name";
    best = ChooseBexInitiators(firms, true, &users, &info, 2, "Никто");
    EXPECT_EQ(best.selected, -1);
    best = ChooseBexInitiators(firms, true, nullptr, &info, 2, "Иванов");
    EXPECT_EQ(best.firms, (std::vector<size_t>{0, 1, 2})) << "without BEX_USERS every firm";

    SBexInitiators plain = ChooseBexInitiators(firms, false, &users, &info, 2, "Иванов");
    EXPECT_EQ(plain.firms, (std::vector<size_t>{0, 2, 2})) << "a firm as often as the rows name it";
    EXPECT_EQ(plain.selected, 0);
    plain = ChooseBexInitiators(firms, false, &users, nullptr, 2, "Иванов");
    EXPECT_EQ(plain.firms, (std::vector<size_t>{0, 1, 2})) << "without BEX_USERS_INFO every firm";
}

TEST(BexCancel, ChoosesTheCancelTransactionOfTheBoard) {
    const struct {
        int kind, system;
        const char* board;
        int type;
        const char* parent;
    } cases[] = {{1, 24, "OTCB", 4, "BROK"},
                 {0, 25, "FEV", 4, "FEV"},
                 {0, 24, "FEV", 2, "FEV"},
                 {0, 25, "BEX", 2, "BEX"},
                 {0, 24, "BEX", 2, "BEX"}};
    for (const auto& c : cases) {
        const SBexCancelChoice choice = ChooseCancelTransaction(c.kind, c.system, c.board);
        EXPECT_EQ(choice.type, c.type) << c.board;
        EXPECT_EQ(choice.parent, c.parent) << c.board;
    }
}

}  // namespace
