#include "terminal/strategies/StrategyWindow.h"

#include <cstdio>
#include <ctime>

namespace {

const char* EventText(int event) {
    switch (event) {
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

std::string FormatStrategyLogLine(int event, TimeValue now, TimeValue candleTime) {
    const char* format = EventText(event);
    if (!format) return {};
    const std::tm at = Local(now);
    const std::tm candle = Local(candleTime);
    char line[256];
    int length =
        std::snprintf(line, sizeof line, "Время - %02d:%02d:%02d - ", at.tm_hour, at.tm_min, at.tm_sec);
    length += std::snprintf(line + length, sizeof line - length, format, candle.tm_hour, candle.tm_min,
                            candle.tm_sec);
    return std::string(line, static_cast<size_t>(length));
}
