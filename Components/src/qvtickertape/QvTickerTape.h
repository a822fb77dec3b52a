#pragma once
// What the terminal and the ticker-tape library share: the settings block, the ticker items, the
// three callbacks and the ten entry points. Records hold native pointers, so their layout is the
// platform's; every text is zero-terminated CP1251 and stays the caller's.

#include <cstdint>

#include "platform/gdi/Gdi.h"

struct SQvTickerTapeSettings {
    std::uint32_t dockingSide = 0;
    std::uint8_t topMost = 1;
    std::uint8_t stickToSides = 1;
    std::uint8_t minimizeShow = 0;
    std::uint8_t reserved = 0;
    COLORREF bgColor = 0x00754F42;
    std::uint32_t lineSpeed = 50;
    std::uint32_t layerValue = 255;
    LOGFONT font{};
    COLORREF textColor = 0x0000FFFF;
    std::int32_t posX = 0;
    std::int32_t posY = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
    // 0 Russian, 1 English; set by whoever loads the settings.
    std::int32_t language = 0;
};

struct SQvTickerTapeItem {
    const char* marketCode;
    const char* secCode;
};

// A list of items: the first, one past the last, the end of the reserved space.
struct SQvTickerTapeItemList {
    const SQvTickerTapeItem* first;
    const SQvTickerTapeItem* last;
    const SQvTickerTapeItem* end;
};

extern "C" {
// A table row dropped on the tape (the terminal's drag record); with checkOnly set the terminal only
// says whether it would take it. 1: taken (or it would be).
using QvTickerTapeRowCallback = int (*)(const void* dragData, int checkOnly);
// The user took a ticker off the tape.
using QvTickerTapeRemoveCallback = int (*)(const char* marketCode, const char* secCode);
// 1: the tape was closed; 3: it asks to be hidden; 4: it asks for the choice of tickers.
using QvTickerTapeEventCallback = int (*)(int event);

using QvTickerTapeInitFn = int (*)(QvTickerTapeRowCallback, QvTickerTapeRemoveCallback,
                                   QvTickerTapeEventCallback, SQvTickerTapeSettings*);
using QvTickerTapeUpdateTickerInfoFn = int (*)(const char* marketCode, const char* secCode, double last,
                                               double changePercent, const char* marketName, double step);
using QvTickerTapeDeleteTickerInfoFn = int (*)(const SQvTickerTapeItemList*);
using QvTickerTapeFlagFn = int (*)(int);
using QvTickerTapeCallFn = int (*)();
using QvTickerTapeSettingsFn = int (*)(SQvTickerTapeSettings*);
}

namespace QvTickerTape {

// The tape's events the terminal reacts to.
constexpr int kEventClosed = 1;
constexpr int kEventHide = 3;
constexpr int kEventChooseTickers = 4;

// In the order the terminal binds them.
constexpr const char* kExportNames[] = {
    "QvTickerTapeInit",        "QvTickerTapeUpdateTickerInfo", "QvTickerTapeShowWindow",
    "QvTickerTapeRelease",     "QvTickerTapeIsInited",         "QvTickerTapeIsWindowShow",
    "QvTickerTapeGetSettings", "QvTickerTapeSetSettings",      "QvTickerTapeDeleteTickerInfo",
    "QvTickerTapeShowTop",
};

// The terminal's table rows dragged over the tape travel under this type: the data is the address of
// the terminal's drag record, which the tape hands back to the row callback.
constexpr const char* kRowDragMime =
    "application/x-tessamar-drag;format={F22C459B-276C-4B6E-9994-07149D7D523A}";

// With this variable naming a file, the library appends one line per call to it (the tests read it).
constexpr const char* kRecordVariable = "QVTICKERTAPE_RECORD";

}  // namespace QvTickerTape
