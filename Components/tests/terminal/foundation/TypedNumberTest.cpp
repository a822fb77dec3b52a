// A typed number is read one way: the point, and the comma where the desktop's locale does not group
// thousands with it, as the decimal mark; spaces grouping the whole part in threes; a sign only in
// front; anything else no number. A field without one is refused by name.
#include "terminal/foundation/TypedNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The process's locale and the desktop's (the environment the terminal reads its settings from), for
// the life of the object; false `ok` when the locale is not installed here.
class CDesktopLocale {
public:
    explicit CDesktopLocale(const char* name) : m_before(std::setlocale(LC_ALL, nullptr)) {
        if (const char* all = std::getenv("LC_ALL")) m_environment = all;
        ok = std::setlocale(LC_ALL, name) != nullptr;
        ::setenv("LC_ALL", name, 1);
    }
    ~CDesktopLocale() {
        std::setlocale(LC_ALL, m_before.c_str());
        if (m_environment)
            ::setenv("LC_ALL", m_environment->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
    bool ok = false;

private:
    std::string m_before;
    std::optional<std::string> m_environment;
};

constexpr double kNone = -12345;  // not a number
constexpr double kEmpty = -54321;

struct SReading {
    const char* typed;
    double c, ru, en;  // what it reads as under C, ru_RU.UTF-8 and en_US.UTF-8
};

const SReading kReadings[] = {
    {"1000.5", 1000.5, 1000.5, 1000.5},
    {"1000,5", 1000.5, 1000.5, kNone},  // en_US groups thousands with the comma
    {" 12,25\t", 12.25, 12.25, kNone},
    {"3,7", 3.7, 3.7, kNone},
    {"1 339", 1339, 1339, 1339},
    {"1\xA0"
     "339",
     1339, 1339, 1339},
    {"1 230,5", 1230.5, 1230.5, kNone},
    {"12 345 678.25", 12345678.25, 12345678.25, 12345678.25},
    {"-3", -3, -3, -3},
    {"+2", 2, 2, 2},
    {",5", 0.5, 0.5, kNone},
    {"7.", 7, 7, 7},
    {"", kEmpty, kEmpty, kEmpty},
    {"   ", kEmpty, kEmpty, kEmpty},
    // A gap that does not part threes is a slip, not a group.
    {"13 39", kNone, kNone, kNone},
    {"1 0000", kNone, kNone, kNone},
    {"1  339", kNone, kNone, kNone},
    {"1 339 ,5", kNone, kNone, kNone},
    {"1,5 000", kNone, kNone, kNone},
    // The tables' own form is not the typed one: its comma groups (see ShownNumberText).
    {"1,000.5", kNone, kNone, kNone},
    {"1.2.3", kNone, kNone, kNone},
    {"1e3", kNone, kNone, kNone},
    {"1e20", kNone, kNone, kNone},
    {"100000000000000000000", kNone, kNone, kNone},  // beyond what a double holds exactly
    {"0x10", kNone, kNone, kNone},
    {"inf", kNone, kNone, kNone},
    {"nan", kNone, kNone, kNone},
    {"-", kNone, kNone, kNone},
    {".", kNone, kNone, kNone},
    {"12abc", kNone, kNone, kNone},
    {"--3", kNone, kNone, kNone},
    {"3-", kNone, kNone, kNone},
    {"- 3", kNone, kNone, kNone},
};

TEST(TypedNumber, ReadsTheDecimalMarksAndGroupsOfTheDesktopAndNothingElse) {
    const struct {
        const char* locale;
        double SReading::*expected;
    } locales[] = {{"C", &SReading::c}, {"ru_RU.UTF-8", &SReading::ru}, {"en_US.UTF-8", &SReading::en}};
    int tried = 0;
    for (const auto& l : locales) {
        const CDesktopLocale locale(l.locale);
        if (!locale.ok) continue;
        ++tried;
        for (const SReading& r : kReadings) {
            const double expected = r.*l.expected;
            const std::optional<double> read = ReadTypedNumber(r.typed);
            if (expected == kEmpty) {
                EXPECT_FALSE(read.has_value()) << l.locale << ": " << r.typed;
                continue;
            }
            ASSERT_TRUE(read.has_value()) << l.locale << ": " << r.typed;
            if (expected == kNone)
                EXPECT_TRUE(std::isnan(*read)) << l.locale << ": " << r.typed << " read as " << *read;
            else
                EXPECT_EQ(*read, expected) << l.locale << ": " << r.typed;
        }
    }
    EXPECT_GE(tried, 1);
}

TEST(TypedNumber, TheWrittenFormKeepsEveryTypedDigitWithThePoint) {
    const CDesktopLocale locale("ru_RU.UTF-8");
    if (!locale.ok) GTEST_SKIP() << "no ru_RU.UTF-8 locale here";
    EXPECT_EQ(TypedNumberText(" 1 230,50 "), "1230.50");
    EXPECT_EQ(TypedNumberText("-1\xA0"
                              "000"),
              "-1000");
    EXPECT_EQ(TypedNumberText(" 12abc "), "12abc");
}

TEST(TypedNumber, TheTablesFormReadsTheSameInEveryLocale) {
    const struct {
        const char* shown;
        const char* number;  // null: not in the tables' form
    } cases[] = {
        {"1,000", "1000"},
        {"3,814", "3814"},
        {"3,814.5", "3814.5"},
        {"1000", "1000"},
        {"-1,234,567.25", "-1234567.25"},
        {"55.68", "55.68"},
        {"1,00", nullptr},
        {"1 000", nullptr},
        {"3,7", nullptr},
        {"12abc", nullptr},
    };
    for (const char* name : {"C", "ru_RU.UTF-8", "en_US.UTF-8"}) {
        const CDesktopLocale locale(name);
        if (!locale.ok) continue;
        for (const auto& c : cases) {
            const std::optional<std::string> number = ShownNumberText(c.shown);
            if (c.number)
                EXPECT_EQ(number.value_or("none"), c.number) << name << ": " << c.shown;
            else
                EXPECT_FALSE(number) << name << ": " << c.shown;
        }
    }
}

TEST(TypedNumber, AFieldWithoutANumberIsRefusedByItsName) {
    struct SCase {
        const char* typed;
        bool whole;
        const char* refusal;  // empty: read
        double value;
    } const cases[] = {
        {"1500,50", false, "", 1500.5},
        {"", false, "Поле «Сумма» не заполнено.", 0},
        {"15OO", false, "Значение «15OO» поля «Сумма» не является числом.", 0},
        {" 1 500 ", false, "", 1500},
        {"15 00", false, "Значение «15 00» поля «Сумма» не является числом.", 0},
        {"99999999999999999999", false, "Значение «99999999999999999999» поля «Сумма» слишком велико.", 0},
        {"3", true, "", 3},
        {"1,5", true, "Значение «1,5» поля «Сумма» не является целым числом.", 0},
    };
    for (const SCase& c : cases) {
        double value = -1;
        EXPECT_EQ(ReadTypedField("Сумма", c.typed, value, c.whole), c.refusal) << c.typed;
        EXPECT_EQ(value, *c.refusal ? -1 : c.value) << c.typed;
    }
}

}  // namespace
