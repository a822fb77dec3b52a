/*
 * Turns seconds since 1970 into a date in the machine's time zone; second 0 gives "01.01.1970"
 * under UTC.
 */
#include "terminal/orderbook/OrderBookRecords.h"

#include <cstdio>
#include <ctime>

std::string FormatLocalDate(std::int64_t time) {
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local{};
    if (!::localtime_r(&value, &local)) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%2.2d.%2.2d.%4.4d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900);
    return text;
}
