/*
 * Takes series keys apart and finds the time grid step of a period.
 */
#include "terminal/chartwindow/SourceKeys.h"

std::string SplitSourceFieldKey(const std::string& key) {
    if (const auto colon = key.find(':'); colon != std::string::npos) return key.substr(colon + 1);
    if (const auto dot = key.find('.'); dot != std::string::npos) return key.substr(dot + 1);
    return key;
}

std::string SplitSourceTableKey(const std::string& key) {
    const auto dot = key.find('.');
    return dot == std::string::npos ? std::string() : key.substr(0, dot);
}

int GetTimeGridStep(int periodMinutes) {
    // Runs from large to small, so the largest fitting step wins: 45 gives 15, not 5.
    for (const int step : {1440, 60, 30, 20, 15, 10, 5})
        if (periodMinutes % step == 0) return step;
    return 1;
}
