/*
 * Builds one strategy log line from an event number: a prefix with the current local time, then a
 * tail picked by the event. Most tails are printf formats filled by a single shared call, so the
 * texts and that call must agree on their arguments. Nothing is kept between calls.
 */
#include "terminal/strategies/StrategyWindow.h"

#include <cstdio>
#include <ctime>

namespace {

// A text here takes either no argument or exactly three ints: hours, minutes, seconds. Null means
// the event has no text, and the caller then writes the time alone.
const char* EventText(int event) {
    switch (event) {
        case 0:
            return "[Пришел апдейт от  %0.2d:%0.2d:%0.2d] \t\n";
        case 1:
            return "[Начали пересчитывать индикаторы]  \t\n";
        case 2:
            return "[Начали пересчитывать условия]  \t\n";
        case 3:
            return "[Генерируем реакцию]\t \t\n";
        case 4:
            return "[Отправляем заявку]\t \t\n";
        case 5:
            return "[Закончили реакцию]\t \t\n";
        case kLogLessOperator:
            return "[Оператор меньше работает со свечой %0.2d:%0.2d:%0.2d] \t\n";
        case kLogLargerOperator:
            return "[Оператор больше работает со свечой %0.2d:%0.2d:%0.2d] \t\n";
        case kLogOperatorHolds:
            return "[Оператор который работал со свечой %0.2d:%0.2d:%0.2d выполняется ] \t\n";
        case kLogOperatorFails:
            return "[Оператор который работал со свечой %0.2d:%0.2d:%0.2d НЕ выполняется ] \t\n";
        case kLogConditionHolds:
            return "[Условие для свечи %0.2d:%0.2d:%0.2d выполняется ] \t\n";
        case kLogConditionFails:
            return "[Условие для свечи %0.2d:%0.2d:%0.2d НЕ выполняется ] \t\n";
        case kLogConditionKnown:
            return "[Условие для свечи %0.2d:%0.2d:%0.2d выполняется и мы это уже знаем] \t\n";
        default:
            return nullptr;
    }
}

std::tm Local(TimeValue t) {
    const std::time_t value = static_cast<std::time_t>(t);
    std::tm parts{};
    localtime_r(&value, &parts);
    return parts;
}

}  // namespace

std::string FormatStrategyLogLine(int event, TimeValue now, TimeValue candleTime, TimeValue updateTime,
                                  const std::string& text) {
    const std::tm at = Local(now);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "Время - %02d:%02d:%02d - ", at.tm_hour, at.tm_min, at.tm_sec);
    std::string line = prefix;
    // The given text is appended as a string, not used as a format, so a percent sign in it stays
    // as it is and the tail buffer does not cut it.
    if (event == 13) return line + text + " \t\n";
    const char* format = EventText(event);
    if (!format) return line;
    const std::tm shown = Local(event == 0 ? updateTime : candleTime);
    char tail[160];
    // Events 1 to 5 have no conversions; printf ignores the three surplus arguments.
    std::snprintf(tail, sizeof tail, format, shown.tm_hour, shown.tm_min, shown.tm_sec);
    return line + tail;
}
