/*
 * Checks which font ChooseListFont takes for the list from the view's settings: the greatest
 * absolute lfHeight among six of the seven fonts, and the earlier one on a tie. The answer is
 * compared by address, so it must refer to a font inside the same settings object and not to a
 * copy.
 */
#include "terminal/tableview/ViewLook.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace view_look_test {

enum EFont { kRow, kFocus, kEven, kRise, kFall, kStatic, kAlert };

// The enumerator is the index into this array, so EFont and the array must keep the same order.
LOGFONT& FontOf(STableViewSettings& look, EFont which) {
    LOGFONT* const fonts[] = {&look.rows.row.font,        &look.rows.focus.font,
                              &look.rows.even.font,       &look.highlights.rise.font,
                              &look.highlights.fall.font, &look.highlights.stat.font,
                              &look.highlights.alert.font};
    return *fonts[which];
}

TEST(ViewLook, TheListTakesTheTallestOfSixFontsAndTheFirstOfEqualOnes) {
    struct SCase {
        std::vector<std::pair<EFont, LONG>> heights;  // over the defaults, all -11
        EFont chosen;
        const char* why;
    };
    const SCase cases[] = {
        {{}, kRow, "all equal: the row font"},
        {{{kFocus, -14}}, kFocus, "taller"},
        {{{kFocus, -14}, {kEven, 15}}, kEven, "by absolute height, a cell height counts too"},
        {{{kAlert, -30}}, kRow, "the alert font takes no part"},
        {{{kRise, -16}, {kFall, -16}, {kStatic, 16}}, kRise, "equal heights: the first in order"},
        {{{kStatic, -12}}, kStatic, "the last of the six"},
    };
    for (const SCase& c : cases) {
        STableViewSettings look;
        // Fonts a case doesn't list stay at -11, so a lone -12 wins, and 15 beats -14 because 15
        // is more than 14.
        for (const auto& [font, height] : c.heights) FontOf(look, font).lfHeight = height;
        EXPECT_EQ(&ChooseListFont(look), &FontOf(look, c.chosen)) << c.why;
    }
}

}  // namespace view_look_test
