#pragma once
// What the extended order book's files share: a table's column by its acronym, the images of a level's
// alert mark and today's date as the time columns compare it.

#include <cstdint>
#include <ctime>
#include <string>

#include "terminal/orderbook/OrderBookRecords.h"
#include "terminal/orderbook/ui/PanelBase.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/tables/Table.h"

namespace bookex {

inline int Column(const QvDb2::CTable& table, const char* acronym) {
    return table.GetColumnIndex(acronym, -1);
}

// The mark of a level with an alert.
inline HIMAGELIST AlertImages() {
    static const HIMAGELIST images = LoadPanelImages(static_cast<WORD>(IDB_ORDERBOOK_ALERT), 1);
    return images;
}

inline std::string TodayText() { return FormatLocalDate(static_cast<std::int64_t>(std::time(nullptr))); }

}  // namespace bookex
