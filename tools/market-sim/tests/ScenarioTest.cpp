/*
 * Feeds scenario text to ParseScenario and compares the steps it returns, or the message of the
 * error it throws, with what the text should give. Time placeholders, the match of a request
 * against a refusal and the frame notation are checked by calling their functions directly, with
 * no simulator process or socket. Text with Cyrillic is turned into UTF-8 before parsing, while
 * the bytes expected in a step stay in CP1251.
 */
#include "Scenario.h"

#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>
#include <utility>

#include "platform/text/Text.h"

namespace {

using market_sim::SStep;

TEST(Scenario, ParsesEveryStep) {
    // Scenario files are UTF-8; the literals here are CP1251.
    const auto steps = market_sim::ParseScenario(platform::text::Cp1251ToUtf8(
        "# greeting after the login\nstatus 507 Сервер работает\n\nframe "
        "|201^SECURITIES~1`SBER`\\x7C~|\r\npause 250\n  ping  \ncompress\nframe |100^50|\nclose\n"));
    // Nine lines give seven steps, since the comment and the blank line yield none; the assert
    // also stops the test before an index past the end. The CR before a line's end and the spaces
    // around ping are dropped.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].kind, SStep::Status);
    EXPECT_EQ(steps[0].number, 507);
    EXPECT_EQ(steps[0].bytes, "Сервер работает");  // CP1251 on both sides
    EXPECT_EQ(steps[1].kind, SStep::Frame);
    // In the notation | ^ ~ ` stand for the octal bytes 034, 035, 036 and 037, so a real | inside
    // a value has to be written as \x7C.
    EXPECT_EQ(steps[1].bytes, "\034201\035SECURITIES\0361\037SBER\037|\036\034");
    EXPECT_EQ(steps[2].kind, SStep::Pause);
    EXPECT_EQ(steps[2].number, 250);
    EXPECT_EQ(steps[3].kind, SStep::Ping);
    EXPECT_EQ(steps[4].kind, SStep::Compress);
    EXPECT_EQ(steps[6].kind, SStep::Close);
}

TEST(Scenario, RepeatsFollowsAndTakesTheNextKeyAndTheTimeWhenPlayed) {
    const auto steps = market_sim::ParseScenario(
        "follow S_PORTFOLIO PORTFOLIO_TQ\nrepeat\ninsert S_SIGNALS + 8={now+3600} 9={now} 10={now+x}\npause "
        "10\n");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].kind, SStep::Follow);
    EXPECT_EQ(steps[0].table, "S_PORTFOLIO");
    EXPECT_EQ(steps[0].bytes, "PORTFOLIO_TQ");
    EXPECT_EQ(steps[1].kind, SStep::Repeat);
    // The + is kept as a marker; no number is settled at parsing.
    EXPECT_EQ(steps[2].key, SStep::kNextKey);
    EXPECT_EQ(steps[2].fields.at(8), "{now+3600}");  // expanded as the row goes, not as it is read
    EXPECT_EQ(market_sim::ExpandTime("{now+x}"), "{now+x}");
    EXPECT_EQ(market_sim::ExpandTime("later"), "later");
    // Read before ExpandTime looks at the clock itself, hence a tolerance of 5 seconds rather than
    // equality.
    const std::time_t now = std::time(nullptr);
    for (const auto& [value, offset] :
         {std::pair{"{now}", 0}, std::pair{"{now+3600}", 3600}, std::pair{"{now-60}", -60}}) {
        const std::string text = market_sim::ExpandTime(value);
        std::tm parts{};
        ASSERT_NE(strptime(text.c_str(), "%Y.%m.%d %H:%M:%S", &parts), nullptr) << text;
        // strptime leaves the daylight saving flag alone; -1 makes mktime work it out for that
        // date, where the zero from the initializer would shift a summer time by an hour.
        parts.tm_isdst = -1;
        EXPECT_NEAR(static_cast<double>(std::mktime(&parts) - now), offset, 5) << value;
    }
}

// A data row's time of day is of the moment the file is read, kept within that day.
TEST(Scenario, ADataRowsTimeOfDayIsOfTheReadingKeptWithinTheDay) {
    const std::time_t now = std::time(nullptr);
    const auto steps = market_sim::ParseScenario(
        "data T 1 1={time} 2={time-86400} 3={time+86400} 4={time+x} 5=10:00:01\ninsert T 2 1={time}\n");
    ASSERT_EQ(steps.size(), 2u);
    std::tm local{};
    localtime_r(&now, &local);
    std::tm read{};
    ASSERT_NE(strptime(steps[0].fields.at(1).c_str(), "%H:%M:%S", &read), nullptr) << steps[0].fields.at(1);
    const int ofDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    EXPECT_NEAR(read.tm_hour * 3600 + read.tm_min * 60 + read.tm_sec, ofDay, 5);
    // A whole day back is before midnight at whatever time the test runs, and a whole day ahead is
    // past the end, so both limits are reached without a fixed clock.
    EXPECT_EQ(steps[0].fields.at(2), "00:00:00");
    EXPECT_EQ(steps[0].fields.at(3), "23:59:59");
    // An offset that is not a number leaves the placeholder as it was written, with no error.
    EXPECT_EQ(steps[0].fields.at(4), "{time+x}");
    EXPECT_EQ(steps[0].fields.at(5), "10:00:01");
    EXPECT_EQ(steps[1].fields.at(1), "{time}") << "only a data row, read once";
}

TEST(Scenario, NamesTheLineOfAFault) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"ping\nsend |1|\n", "line 2: unknown step: send"},
        {"pause soon\n", "line 1: not a number: soon"},
        {"pause -5\n", "line 1: not a number: -5"},
        {"frame 100^50|\n", "line 1: a frame begins and ends with |"},
        {"\n\nframe |1^\\x4|\n", "line 3: bad escape at \\x4|"},
        {"status 200 a\\x1Cb\nstatus x\n", "line 2: not a number: x"},
        {"ping now\n", "line 1: ping takes no argument"},
        {"change T + 1=a\n", "line 1: not a row key: +"},
        {"follow S_PORTFOLIO\n", "line 1: follow takes the following table and the positions table"},
        {"repeat\npause 5\nrepeat\n", "line 3: a scenario repeats once"},
        {"repeat\ninsert T + 1=a\n", "the steps after repeat need a pause"},
        {"repeat\npause 0\n", "the steps after repeat need a pause"},
    };
    // A text that parses without an error is reported too, otherwise its case would pass
    // unnoticed.
    for (const auto& c : cases) {
        try {
            market_sim::ParseScenario(c.text);
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(Scenario, ARefusalHoldsItsTableValuesAndTextAndTakesOnlyMatchingRequests) {
    const auto steps = market_sim::ParseScenario(
        platform::text::Cp1251ToUtf8("refuse DISCOUNT_PLAN 4=150 2=7 Дисконт больше 100%\n"));
    ASSERT_EQ(steps.size(), 1u);
    const SStep& refusal = steps[0];
    EXPECT_EQ(refusal.kind, SStep::Refuse);
    EXPECT_EQ(refusal.bytes, "Дисконт больше 100%");
    // Values are compared as numbers, so 150.00 matches 150 while 15 and 150x do not. Fields the
    // refusal does not name are ignored, a named one that is absent prevents the match, and the
    // table name has to be equal in full.
    const struct {
        const char* table;
        market_sim::SFields fields;
        bool refused;
    } cases[] = {
        {"DISCOUNT_PLAN", {{2, "7"}, {4, "150"}, {5, "10"}}, true},
        {"DISCOUNT_PLAN", {{2, "7"}, {4, "150.00"}}, true},
        {"DISCOUNT_PLAN", {{2, "7"}, {4, "15"}}, false},
        {"DISCOUNT_PLAN", {{4, "150"}}, false},
        {"DISCOUNT_PLAN", {{2, "7"}, {4, "150x"}}, false},
        {"DISCOUNT", {{2, "7"}, {4, "150"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(market_sim::Refuses(refusal, c.table, c.fields), c.refused)
            << c.table << " " << c.fields.size();
    // A refusal without its text is a fault of the file.
    EXPECT_THROW(market_sim::ParseScenario("refuse DISCOUNT_PLAN 4=150\n"), std::runtime_error);
}

TEST(Scenario, NotationRoundTrips) {
    // An octal escape ends after three digits, so \0341 is the separator 034 followed by the
    // character 1.
    const std::string wire = std::string("\0341\035a|b^c\\\001\300\036\037\034");
    const std::string notation = market_sim::EncodeFrame(wire);
    EXPECT_EQ(notation, platform::text::Cp1251ToUtf8("|1^a\\x7Cb\\x5Ec\\x5C\\x01А~`|"));
    EXPECT_EQ(market_sim::DecodeFrame(notation), wire);
    // Decoding also takes a doubled backslash, although encoding writes \x5C.
    EXPECT_EQ(market_sim::DecodeFrame("a\\\\b"), "a\\b");
}

}  // namespace
