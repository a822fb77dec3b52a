/*
 * Drives the percent field's two checks, one for a key typed over a selection and one for a whole
 * pasted text, through tables of cases. Type feeds keys one by one into TypePercentChar and
 * carries text and caret from an accepted key to the next, so a case shows what is left in the
 * field after a run of keys. The selection table makes one call per row and looks at refusal, text
 * and caret separately.
 */
#include "terminal/backoffice/PercentText.h"

#include <gtest/gtest.h>

#include <string>

using backoffice::IsPercentText;
using backoffice::TypePercentChar;

namespace {

// Keys typed one after another at the caret, each refused one leaving the field as it was.
std::string Type(const std::string& keys, std::string text = "", int caret = -1, int limit = 30) {
    int at = caret < 0 ? static_cast<int>(text.size()) : caret;
    for (char key : keys)
        if (const auto typed = TypePercentChar(text, at, at, key, limit)) {
            text = typed->text;
            at = typed->caret;
        }
    return text;
}

}  // namespace

// With "100.5" the point is accepted and leaves "100.", while the 5 would make 100.5 and is
// refused; in "1.2.3" the second point alone drops out.
TEST(PercentText, TypedKeysMakeOnlyPercentagesUpToAHundred) {
    const struct {
        const char* keys;
        const char* start;
        int caret;  // -1: at the end
        const char* shown;
    } cases[] = {
        {"100", "", -1, "100"},    {"1000", "", -1, "100"},  {"100.5", "", -1, "100."},
        {"5", "0", -1, "0"},       {".5", "0", -1, "0.5"},   {".5", "", -1, "5"},
        {"1.2.3", "", -1, "1.23"}, {"-1", "", -1, "1"},      {"1a+b2", "", -1, "12"},
        {"2,5", "", -1, "2.5"},    {".", "12", 0, "12"},     {"\b\b\b", "12.5", -1, "1"},
        {"\b", "12", 0, "12"},     {"\x16", "12", -1, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Type(c.keys, c.start, c.caret), c.shown) << c.keys << " on " << c.start;
}

// "95" with the 9 selected becomes 15 on typing 1; judged before the replacement it would be 195
// and refused.
TEST(PercentText, ASelectionIsReplacedAndTheResultIsWhatIsChecked) {
    const struct {
        const char* text;
        int start, end;
        char key;
        const char* result;  // null: refused
        int caret;
        int limit = 30;
    } cases[] = {
        {"95", 0, 1, '1', "15", 1},
        {"10", 0, 1, '2', "20", 1},
        {"19", 1, 2, '0', "10", 2},
        {"10", 2, 2, '1', nullptr, 0},
        {"99", 0, 2, '7', "7", 1},
        {"50", 1, 2, '\b', "5", 1, 2},
        // A full field takes no character, even over a selection.
        {"12", 0, 1, '3', nullptr, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.key);
        const auto typed = TypePercentChar(c.text, c.start, c.end, c.key, c.limit);
        ASSERT_EQ(typed.has_value(), c.result != nullptr);
        if (!typed) continue;
        EXPECT_EQ(typed->text, c.result);
        EXPECT_EQ(typed->caret, c.caret);
    }
}

TEST(PercentText, PastedTextIsCheckedAsTypedTextIs) {
    for (const char* good : {"", "0", "0.5", "100", "12.25", "99.9"})
        EXPECT_TRUE(IsPercentText(good)) << good;
    for (const char* bad : {"101", "100.5", ".5", "1.2.3", "05", "-1", "1,5", "12%", "1e2"})
        EXPECT_FALSE(IsPercentText(bad)) << bad;
}
