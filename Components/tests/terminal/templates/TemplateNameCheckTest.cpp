// The name check of the sheets that edit a template in place, per mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/templates/TemplateNameCheck.h"

namespace {

// Own mode accepts an empty name and a listed one alike. The other two answer 40016 for an empty
// name and 40017 for a listed one; edit mode exempts the template's current name, while new mode
// ignores it, so "Мой" over "Мой" is refused there.
TEST(TemplateNameCheck, NameChecksFollowTheModeAndCompareBytes) {
    const std::vector<std::string> names = {"Исходный", "Мой", "Мой 2"};
    struct SCase {
        int mode;
        const char* edited;
        const char* current;
        unsigned error;
    } cases[] = {
        {kTemplateSheetOwn, "", "", 0},
        {kTemplateSheetOwn, "Мой", "x", 0},
        {kTemplateSheetNew, "", "", 40016},
        {kTemplateSheetNew, "Мой", "Мой", 40017},
        {kTemplateSheetNew, "мой", "", 0},
        {kTemplateSheetEdit, "Мой", "Мой", 0},
        {kTemplateSheetEdit, "Мой 2", "Мой", 40017},
        {kTemplateSheetEdit, "", "Мой", 40016},
        {kTemplateSheetEdit, "Новый", "Мой", 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(TemplateSheetNameError(c.mode, c.edited, c.current, names), c.error)
            << c.mode << " " << c.edited;
}

}  // namespace
