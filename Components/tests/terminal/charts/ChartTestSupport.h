#pragma once
// A memory bitmap to paint charts into, read back as an image, and the small helpers the chart tests
// share.

#include <QImage>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"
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

class Canvas {
public:
    Canvas(int width, int height)
        : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateCompatibleBitmap(nullptr, width, height)) {
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Canvas() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    const QImage& image() const { return *platform::gdi::BitmapImage(m_bitmap); }
    COLORREF at(int x, int y) const { return platform::gdi::FromQColor(image().pixelColor(x, y)); }
    void Fill(COLORREF colour) {
        const HBRUSH brush = CreateSolidBrush(colour);
        const RECT r{0, 0, image().width(), image().height()};
        FillRect(m_dc, &r, brush);
        DeleteObject(brush);
    }
    // Keeps the picture beside the test's output when TESSAMAR_GRAB_DIR is set, for a look by eye.
    void Keep(const std::string& name) const {
        const QByteArray folder = qgetenv("TESSAMAR_GRAB_DIR");
        if (!folder.isEmpty())
            image().save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// How many pixels of a row, or of a rectangle, have the colour.
inline int CountInRow(const Canvas& c, int y, COLORREF colour, int from = 0, int to = -1) {
    if (to < 0) to = c.image().width();
    int n = 0;
    for (int x = from; x < to; ++x) n += c.at(x, y) == colour;
    return n;
}

inline int CountIn(const Canvas& c, const RECT& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) n += CountInRow(c, y, colour, r.left, r.right);
    return n;
}

}  // namespace charts_test
