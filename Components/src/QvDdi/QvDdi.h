#pragma once
// What crosses between the terminal and the quote-server library QvDdi.so: the one export `QvDdi`,
// which fills a table of three entry points, the 128-byte quote record the terminal pushes, and the
// callback through which the library tells what the analysis program asks for. Results are Windows
// error codes.

#include <cstdint>
#include <cstdlib>

// Byte-packed, little-endian.
#pragma pack(push, 1)
struct SDdiTime {
    std::uint16_t year;
    std::uint16_t month;
    std::uint16_t dayOfWeek;
    std::uint16_t day;
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint16_t milliseconds;
};

struct SDdiQuote {
    std::uint32_t size;  // 128
    char symbol[16];     // zero-terminated when shorter
    SDdiTime time;
    std::int32_t counts[5];  // last volume, 0, 0, bid size, ask size
    double prices[9];        // last, bid, ask, high, low, then zeros
};
#pragma pack(pop)
static_assert(sizeof(SDdiTime) == 16);
static_assert(sizeof(SDdiQuote) == 128);

// Kinds of the callback: 0 stop sending the symbol that begins the text, 1 start sending it, 2 a
// program logged in (its login fields, masked, joined by ", "), 3 it went away (text null).
using DdiRequestCallback = int (*)(const char* text, int kind);

using DdiStartFunction = void* (*)(DdiRequestCallback callback);
using DdiPushQuoteFunction = std::int32_t (*)(void* server, const SDdiQuote* quote, std::uint32_t delayMs);
using DdiStopFunction = std::int32_t (*)(void* server);

struct SDdiFunctions {
    DdiStartFunction start;
    DdiPushQuoteFunction push;
    DdiStopFunction stop;
};

constexpr std::int32_t kDdiOk = 0;
constexpr std::int32_t kDdiWriteFault = 29;            // a packet could not be sent whole
constexpr std::int32_t kDdiInvalidParameter = 87;      // a null table, a handle not the running server's
constexpr std::int32_t kDdiExceptionInService = 1064;  // the server failed while it was released

// The library's one export.
using QvDdiFunction = std::int32_t (*)(SDdiFunctions* functions);

// The port the server listens on, on 127.0.0.1.
constexpr int kDdiPort = 2189;

// The port of the environment's TESSAMAR_DDI_PORT when it names one, else the protocol's: the one the
// library listens on, and the one the terminal checks the holder of.
inline int DdiServerPort() {
    const char* text = std::getenv("TESSAMAR_DDI_PORT");
    if (!text || !*text) return kDdiPort;
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    return *end == 0 && port > 0 && port <= 65535 ? static_cast<int>(port) : kDdiPort;
}
