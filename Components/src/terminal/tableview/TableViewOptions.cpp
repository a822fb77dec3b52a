#include "terminal/tableview/TableViewOptions.h"

#include <cstring>

namespace {

LOGFONT ViewFont(LONG height, LONG weight) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = 204;  // RUSSIAN_CHARSET
    std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
    return font;
}

}  // namespace

STableViewSettings::STableViewSettings() {
    const LOGFONT normal = ViewFont(-11, 400);
    for (STableViewHighlight* group :
         {&highlights.rise, &highlights.fall, &highlights.stat, &highlights.alert})
        group->font = normal;
    rows.row.font = rows.even.font = rows.focus.font = normal;
    headerFont = normal;
}

TableViewOptions::TableViewOptions() = default;

TableViewOptions::~TableViewOptions() = default;
