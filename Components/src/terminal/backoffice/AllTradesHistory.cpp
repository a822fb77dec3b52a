/*
 * Turns the dialog's answer into the conditions of a history query, and supplies the dialog's
 * proposed range, checks and texts. Times of day are counted in whole seconds from midnight, so a
 * range is found by subtraction and then split back into hours, minutes and seconds.
 * BuildTradesHistoryQuery does not call CheckRange or CheckHours; their refusals come back as text
 * for the caller to act on.
 */
#include "terminal/backoffice/AllTradesHistory.h"

#include <charconv>
#include <cstdio>

namespace backoffice {

namespace {

std::tm LocalTime(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

}  // namespace

void ProposedRange(std::time_t now, STimeOfDay& from, STimeOfDay& to) {
    const std::tm local = LocalTime(now);
    to = {local.tm_hour, local.tm_min, local.tm_sec};
    // At 10:15:30 this is 36930 - 3600 = 33330, which splits into 09:15:30. At 00:30:00 only 1800
    // seconds have passed, so the range starts at 0.
    const int start = to.Seconds() >= 3600 ? to.Seconds() - 3600 : 0;
    from = {start / 3600, start / 60 % 60, start % 60};
}

std::string FormatTimeOfDay(const STimeOfDay& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

std::string SessionDate(std::time_t moment) {
    const std::tm local = LocalTime(moment);
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return text;
}

int ReadHours(const std::string& text) {
    int hours = 0;
    // Reading stops at the first character that is not a digit: "12x" gives 12, while "x" and an
    // empty text give 0, which CheckHours refuses.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
    (void)end;
    // A number too long for an int is over a day all the same.
    if (error == std::errc::result_out_of_range) return 25;
    return error == std::errc() ? hours : 0;
}

const char* HoursWord(int hours) {
    if (hours == 1) return "час";
    if (hours >= 2 && hours <= 4) return "часа";
    return "часов";
}

std::string CheckRange(const STimeOfDay& from, const STimeOfDay& to) {
    return to.Seconds() < from.Seconds() ? kRangeReversed : "";
}

std::string CheckHours(int hours) {
    if (hours <= 0) return kHoursZero;
    if (hours > 24) return kHoursOverDay;
    return {};
}

bool BuildTradesHistoryQuery(const SAllTradesHistoryRequest& request, const STradesHistoryColumns& columns,
                             std::time_t now, STradesHistoryQuery& query) {
    // The modes are tried in a fixed order, range, hours, session, and the first one set wins.
    // Whatever the caller's query held is dropped, also when the answer is false.
    query = {};
    query.conditions.push_back({columns.name, "=", request.instrument});
    if (request.rangeMode) {
        query.conditions.push_back({columns.time, ">", request.from});
        query.conditions.push_back({columns.time, "<", request.to});
        query.live = request.showNew != 0;
        return true;
    }
    if (request.hours > 0) {
        const std::tm local = LocalTime(now);
        const STimeOfDay current{local.tm_hour, local.tm_min, local.tm_sec};
        query.conditions.push_back({columns.time, "<", FormatTimeOfDay(current)});
        // At 10:15:30 two hours give 36930 - 7200 = 29730, so the lower bound is 08:15:30. At
        // 02:00:00 three hours give -3600, and the date condition is used.
        const int start = current.Seconds() - request.hours * 3600;
        if (start >= 0)
            query.conditions.push_back(
                {columns.time, ">", FormatTimeOfDay({start / 3600, start / 60 % 60, start % 60})});
        else
            query.conditions.push_back({columns.date, "=", SessionDate(now)});
        query.live = true;
        query.hours = request.hours;
        return true;
    }
    if (request.session) {
        query.conditions.push_back({columns.date, "=", request.from});
        query.live = true;
        return true;
    }
    query = {};
    return false;
}

}  // namespace backoffice
