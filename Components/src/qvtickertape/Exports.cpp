// The library's ten entry points. They run on the caller's GUI thread; no exception leaves one (a
// failure answers 0). With QVTICKERTAPE_RECORD naming a file, every call is appended to it as a line.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "qvtickertape/QvTickerTape.h"
#include "qvtickertape/TapeWindow.h"

// C linkage keeps the entry point names unmangled, so they can be found by the plain names in
// kExportNames; default visibility keeps them exported even in a build that hides its symbols.
#define QVTICKERTAPE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// An empty pointer is the state "not inited": the entry points that need the window test it first
// and answer 0. The window is built in Init and destroyed in Release.
std::unique_ptr<QvTickerTape::CTapeWindow>& Tape() {
    static std::unique_ptr<QvTickerTape::CTapeWindow> tape;
    return tape;
}

const char* RecordPath() {
    // Read anew at each call, so recording can be switched on or off while the library is loaded.
    // A variable set to nothing counts as unset.
    const char* path = std::getenv(QvTickerTape::kRecordVariable);
    return path && *path ? path : nullptr;
}

void Record(const std::string& line) {
    const char* path = RecordPath();
    if (!path) return;
    // Opened for appending and closed again for each line, so the line can be read as soon as the
    // call returns. A file that cannot be opened loses the line without failing the call.
    if (FILE* file = std::fopen(path, "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// Up to ten significant digits without trailing zeros: 101.50 becomes "101.5".
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

template <typename Call>
int Guarded(Call&& call) {
    // The callers come in through a C interface, which an exception must not cross.
    try {
        return call();
    } catch (...) {
        return 0;
    }
}

}  // namespace

QVTICKERTAPE_EXPORT int QvTickerTapeInit(QvTickerTapeRowCallback row, QvTickerTapeRemoveCallback remove,
                                         QvTickerTapeEventCallback event, SQvTickerTapeSettings* settings) {
    return Guarded([&] {
        Record("Init");
        if (!settings) return 0;
        // A second Init replaces the tape: the new window is complete before the old one is
        // destroyed, and the old tickers go with it. The new window stays hidden until ShowWindow.
        Tape() = std::make_unique<QvTickerTape::CTapeWindow>(row, remove, event, *settings);
        return 1;
    });
}

QVTICKERTAPE_EXPORT int QvTickerTapeUpdateTickerInfo(const char* market, const char* code, double last,
                                                     double change, const char* marketName, double step) {
    return Guarded([&] {
        const std::string m = market ? market : "", c = code ? code : "";
        // Every price passes here: the line is made only when it is kept.
        if (RecordPath())
            Record("Update " + m + " " + c + " " + Number(last) + " " + Number(change) + " " +
                   (marketName ? marketName : "") + " " + Number(step));
        // The call has been recorded by now, so the record also holds updates that found no tape.
        // The market name goes to the record only.
        if (!Tape()) return 0;
        Tape()->Update(m, c, last, change, step);
        return 1;
    });
}

QVTICKERTAPE_EXPORT int QvTickerTapeDeleteTickerInfo(const SQvTickerTapeItemList* list) {
    return Guarded([&] {
        std::string line = "Delete";
        if (list)
            for (const SQvTickerTapeItem* item = list->first; item != list->last; ++item) {
                // The list is half open, so first == last means no items. Two items give a line
                // such as "Delete M1:AAA M1:BBB". The answer is 1 even without a list or a tape.
                line += std::string(" ") + item->marketCode + ":" + item->secCode;
                if (Tape()) Tape()->Remove(item->marketCode, item->secCode);
            }
        Record(line);
        return 1;
    });
}

QVTICKERTAPE_EXPORT int QvTickerTapeShowWindow(int show) {
    return Guarded([&] {
        Record(std::string("Show ") + (show ? "1" : "0"));
        if (!Tape()) return 0;
        Tape()->setVisible(show != 0);
        return 1;
    });
}

QVTICKERTAPE_EXPORT int QvTickerTapeShowTop(int top) {
    return Guarded([&] {
        Record(std::string("ShowTop ") + (top ? "1" : "0"));
        if (!Tape()) return 0;
        Tape()->ShowTop(top != 0);
        return 1;
    });
}

QVTICKERTAPE_EXPORT int QvTickerTapeRelease() {
    return Guarded([] {
        Record("Release");
        // Destroys the window with its timer and tickers; on an empty pointer it does nothing, so
        // a repeated Release also answers 1.
        Tape().reset();
        return 1;
    });
}

QVTICKERTAPE_EXPORT int QvTickerTapeIsInited() { return Tape() ? 1 : 0; }

QVTICKERTAPE_EXPORT int QvTickerTapeIsWindowShow() { return Tape() && Tape()->isVisible() ? 1 : 0; }

QVTICKERTAPE_EXPORT int QvTickerTapeGetSettings(SQvTickerTapeSettings* settings) {
    return Guarded([&] {
        if (!Tape() || !settings) return 0;
        // The whole block is overwritten below, so the caller's language is set aside and put
        // back; the tape's own copy dates from the last Init or SetSettings.
        const std::int32_t language = settings->language;
        *settings = Tape()->CurrentSettings();
        settings->language = language;
        return 1;
    });
}

QVTICKERTAPE_EXPORT int QvTickerTapeSetSettings(SQvTickerTapeSettings* settings) {
    return Guarded([&] {
        Record("SetSettings");
        if (!Tape() || !settings) return 0;
        Tape()->ApplySettings(*settings);
        return 1;
    });
}
