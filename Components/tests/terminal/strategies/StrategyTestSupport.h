#pragma once
// What the strategy tests share: chart windows as keys, the indicator library, and a log that
// records the strategy events it gets.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/charts/Indicators.h"
#include "terminal/strategies/StrategyWindow.h"

namespace strategies_test {

inline HWND Window(int i) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + i)); }

// One library for the whole program: building the catalogue takes a while.
inline CIndicatorLibrary& Library() {
    static CIndicatorLibrary library;
    return library;
}

struct SLoggedEvent {
    int event;
    TimeValue candleTime;
    bool operator==(const SLoggedEvent&) const = default;
};

class CRecordingLog : public IStrategyEventLog {
public:
    void LogStrategyEvent(int event, TimeValue, int zero, TimeValue candleTime,
                          const std::string& text) override {
        EXPECT_EQ(zero, 0);
        EXPECT_TRUE(text.empty());
        events.push_back({event, candleTime});
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const SLoggedEvent& e : events) codes.push_back(e.event);
        return codes;
    }
    std::vector<SLoggedEvent> events;
};

}  // namespace strategies_test
