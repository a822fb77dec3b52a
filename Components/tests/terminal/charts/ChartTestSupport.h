#pragma once
// The small helpers the chart tests share, and the memory bitmap they paint charts into.

#include <QImage>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "common/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "terminal/charts/Undo.h"
#include "terminal/foundation/TimeHelpers.h"

namespace charts_test {

// The graph model and data sets the tests fill.
constexpr const char* kModel = "TQBR SBER";
constexpr const char* kLast = "DEALS.I_LAST";
constexpr const char* kVolume = "DEALS.I_VOLUME";
// A trades table's last price and the lots of the last trade, which pair up.
constexpr const char* kPrice = "tabAllTrades.I_LAST";
constexpr const char* kLots = "tabAllTrades.I_LASTVOLLOT";

// The candles' rising, falling and wick colours of the painted charts.
constexpr COLORREF kRise = RGB(0, 170, 0);
constexpr COLORREF kFall = RGB(210, 0, 0);
constexpr COLORREF kWick = RGB(0, 0, 160);

// A recorded state that is one number.
struct SNumberState : SUndoStackStruct {
    explicit SNumberState(int v) : value(v) {}
    std::unique_ptr<SUndoStackStruct> Clone() const override { return std::make_unique<SNumberState>(value); }
    bool IsEqual(const SUndoStackStruct& other) const override {
        return static_cast<const SNumberState&>(other).value == value;
    }
    int value;
};

// Sets the process' time zone for the test's life.
class CTimeZoneGuard {
public:
    explicit CTimeZoneGuard(const char* zone) {
        if (const char* tz = std::getenv("TZ")) m_previous = tz;
        setenv("TZ", zone, 1);
        tzset();
        ClearLocalTimeCaches();
    }
    ~CTimeZoneGuard() {
        if (m_previous.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_previous.c_str(), 1);
        tzset();
        ClearLocalTimeCaches();
    }
    CTimeZoneGuard(const CTimeZoneGuard&) = delete;
    CTimeZoneGuard& operator=(const CTimeZoneGuard&) = delete;

private:
    std::string m_previous;
};

// A local wall-clock moment of the current zone.
inline TimeValue LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<TimeValue>(std::mktime(&tm));
}

using testing_support::Canvas;
using testing_support::CountIn;
using testing_support::CountInRow;

}  // namespace charts_test
