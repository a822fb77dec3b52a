// A typed number is read one way whatever the desktop's locale: a point or a comma as the decimal
// mark, blanks around it dropped, anything else no number; a field without one is refused by name.
#include "terminal/foundation/TypedNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

struct SReading {
    const char* typed;
    bool empty;   // reads as no text at all
    bool number;  // reads as the value below
    double value;
};

const SReading kReadings[] = {
    {"1000,5", false, true, 1000.5},
    {"1000.5", false, true, 1000.5},
    {" 12,25\t", false, true, 12.25},
    {"-3", false, true, -3},
    {"+2", false, true, 2},
    {",5", false, true, 0.5},
    {"7,", false, true, 7},
    {"", true, false, 0},
    {"   ", true, false, 0},
    // A thousands' gap is not guessed at: "1 000" may be a slip of "1000" or of "1,000".
    {"1 000", false, false, 0},
    {"1\xA0"
     "000",
     false, false, 0},
    {"1,000.5", false, false, 0},
    {"1.2.3", false, false, 0},
    {"1e3", false, false, 0},
    {"0x10", false, false, 0},
    {"inf", false, false, 0},
    {"nan", false, false, 0},
    {"-", false, false, 0},
    {",", false, false, 0},
    {"12abc", false, false, 0},
    {"--3", false, false, 0},
    {"3-", false, false, 0},
};

void ExpectReadings() {
    for (const SReading& r : kReadings) {
        const std::optional<double> read = ReadTypedNumber(r.typed);
        if (r.empty) {
            EXPECT_FALSE(read.has_value()) << r.typed;
            continue;
        }
        ASSERT_TRUE(read.has_value()) << r.typed;
        if (r.number)
            EXPECT_EQ(*read, r.value) << r.typed;
        else
            EXPECT_TRUE(std::isnan(*read)) << r.typed << " read as " << *read;
    }
}

TEST(TypedNumber, APointOrACommaIsTheDecimalMarkAndAnythingElseIsNoNumber) { ExpectReadings(); }

TEST(TypedNumber, TheReadingDoesNotFollowTheDesktopsLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "no ru_RU.UTF-8 locale here";
    ExpectReadings();
    std::setlocale(LC_ALL, before.c_str());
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
        {" 1 500 ", false, "Значение «1 500» поля «Сумма» не является числом.", 0},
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
