/*
 * Picks a list's font from its view settings and computes a header image index; neither function
 * keeps state.
 */
#include "terminal/tableview/ViewLook.h"

#include <cstdlib>

// The result refers into settings, so it is valid only while they live.
const LOGFONT& ChooseListFont(const STableViewSettings& settings) {
    const LOGFONT* candidates[] = {&settings.rows.row.font,        &settings.rows.focus.font,
                                   &settings.rows.even.font,       &settings.highlights.rise.font,
                                   &settings.highlights.fall.font, &settings.highlights.stat.font};
    const LOGFONT* tallest = candidates[0];
    for (const LOGFONT* font : candidates)
        if (std::labs(font->lfHeight) > std::labs(tallest->lfHeight)) tallest = font;
    return *tallest;
}

int HeaderImageIndex(bool filtered, int sortState) {
    // Filtered and sorted the other way gives 3 + 2 = 5.
    return (filtered ? 3 : 0) + (sortState > 0 ? 1 : sortState < 0 ? 2 : 0);
}
