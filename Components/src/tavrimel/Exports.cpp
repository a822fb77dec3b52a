// The stand-in trust manager's eight entry points. Its window and forms live on the caller's GUI
// thread; the tables it wants at the start are asked for from a thread of its own, as the library
// may. No exception leaves an entry point (a failure answers 0). With TAVRIMEL_RECORD naming a file,
// every call and push is appended to it.
#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tavrimel/Tavrimel.h"
#include "tavrimel/TrustWindow.h"

// The names must stay unmangled and visible to be found as listed in kRequiredExports and
// kFormExports.
#define TAVRIMEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A std::thread must be joined before it is destroyed or assigned again, otherwise the process is
// terminated. So release has to come before the next start and before the process ends.
struct SState {
    TrustRequestTableFn request = nullptr;
    std::unique_ptr<Tavrimel::CTrustWindow> window;
    std::thread asking;
};

SState& State() {
    static SState state;
    return state;
}

template <typename Call>
int Guarded(Call&& call) {
    try {
        return call();
    } catch (...) {
        return 0;
    }
}

std::vector<std::string> StartTables() {
    const char* listed = std::getenv(Tavrimel::kTablesVariable);
    // A variable that is set but empty asks for no tables, unlike an unset one. "A,,B" gives A and
    // B; spaces around a name are kept as part of it.
    std::stringstream names(listed ? listed : "CLIENTS,PORTFOLIO_TQ");
    std::vector<std::string> tables;
    for (std::string name; std::getline(names, name, ',');)
        if (!name.empty()) tables.push_back(name);
    return tables;
}

void StopAsking() {
    // Waits until the request under way and those still to come have returned. Without a running
    // thread it does nothing, so release may be called at any time, even twice.
    if (State().asking.joinable()) State().asking.join();
}

// The common path of the three Activate entry points, which differ by kind: 0 order, 1 stop loss,
// 2 take profit. Without an operation or before initEx it answers 0 and records nothing; missing
// texts become empty ones.
int OpenForm(int kind, const SGroupOperation* operation) {
    return Guarded([&] {
        if (!operation || !State().window) return 0;
        const std::string first = operation->first ? operation->first : "";
        const std::string second = operation->second ? operation->second : "";
        // The shortest text that reads back as the price, whatever the locale.
        char price[32];
        // to_chars writes no terminating zero, so the text is taken up to written.ptr. A price of
        // 101.5 ends a line such as "form 1 AAA BBB S 101.5".
        const auto written = std::to_chars(price, price + sizeof price, operation->price);
        Tavrimel::Record("form " + std::to_string(kind) + " " + first + " " + second + " " +
                         std::string(1, operation->side) + " " + std::string(price, written.ptr));
        State().window->OpenForm(kind, first, second, operation->side, operation->price);
        return 1;
    });
}

}  // namespace

TAVRIMEL_EXPORT int initEx(TrustRequestTableFn request, TrustSendTextFn send, std::int32_t clientId,
                           const char* login, const char* login2, const char* host) {
    return Guarded([&] {
        Tavrimel::Record("initEx " + std::to_string(clientId) + " " + (login ? login : "") + " " +
                         (login2 ? login2 : "") + " " + (host ? host : ""));
        SState& state = State();
        // A repeated call answers 1 but keeps the first window, callbacks and login; new ones are
        // taken only after release.
        if (state.window) return 1;
        state.request = request;
        // The window has to exist before the thread starts, because the requests make the terminal
        // push tables, and pushHistoryRecord hands them to the window it finds.
        state.window = std::make_unique<Tavrimel::CTrustWindow>(send, login ? login : "");
        state.window->show();
        // The callback is captured by value, so the thread does not read it from the shared state.
        // It asks for the tables one after the other and records each answer, 0 when there is no
        // callback.
        state.asking = std::thread([request] {
            for (const std::string& table : StartTables()) {
                const int delivered = request ? request(table.c_str(), 0) : 0;
                Tavrimel::Record("asked " + table + " " + std::to_string(delivered));
            }
        });
        return 1;
    });
}

TAVRIMEL_EXPORT int release() {
    return Guarded([] {
        Tavrimel::Record("release");
        // Must come before the window is destroyed: a request still running may push a table, and
        // that push uses the window. Pushes still queued for the window are dropped with it.
        StopAsking();
        State().window.reset();
        State().request = nullptr;
        return 1;
    });
}

#ifndef TAVRIMEL_WITHOUT_RELOAD
// Answers success without asking for any table. A build with TAVRIMEL_WITHOUT_RELOAD lacks this
// export, although kRequiredExports names it.
TAVRIMEL_EXPORT int reloadData() { return 1; }
#endif

TAVRIMEL_EXPORT int is_inited() { return State().window ? 1 : 0; }

TAVRIMEL_EXPORT int pushHistoryRecord(const STrustHistoryRecord* record) {
    return Guarded([&] {
        if (!record || !record->tableName) return 0;
        const std::string table = record->tableName;
        // The end marker of a table: no captions and both counts zero. A table that merely has no
        // rows still has captions or fields and goes on below. The marker is recorded but not
        // passed to the window.
        if (!record->captions && record->fieldCount == 0 && record->rowCount == 0) {
            Tavrimel::Record("end " + table);
            return 1;
        }
        // The texts are the caller's for the call only: kept when a window shows them or a record
        // wants them, and only then.
        Tavrimel::CTrustWindow* window = State().window.get();
        const bool recording = Tavrimel::Recording();
        // With no window and no recording the table is dropped before any text is copied, and the
        // caller still gets 1.
        if (!window && !recording) return 1;
        std::vector<std::string> captions;
        // The catalog's caption of each field; its acronym where the catalog gives none.
        for (int f = 0; f < record->fieldCount; ++f) {
            const char* caption = record->captions ? record->captions[f] : nullptr;
            captions.emplace_back(caption && *caption ? caption : record->acronyms[f]);
        }
        std::vector<std::vector<std::string>> rows;
        // A negative count would turn into a huge size_t and make reserve throw; as zero it simply
        // gives a table without rows.
        rows.reserve(static_cast<size_t>(std::max(record->rowCount, 0)));
        std::string line;
        if (recording)
            line = "push " + table + " " + std::to_string(record->fieldCount) + " " +
                   std::to_string(record->rowCount);
        for (int r = 0; r < record->rowCount; ++r) {
            std::vector<std::string> row;
            row.reserve(static_cast<size_t>(record->fieldCount));
            if (recording) line += "\n ";
            for (int f = 0; f < record->fieldCount; ++f) {
                row.emplace_back(record->rows[r][f]);
                // Each row gets its own indented line with "|" between the values, so one row of
                // two fields reads "push CLIENTS 2 1" and below it " a|b".
                if (recording) line += (f ? "|" : "") + row.back();
            }
            rows.push_back(std::move(row));
        }
        if (recording) Tavrimel::Record(line);
        if (!window) return 1;
        // Widgets may be touched only on their own thread. A push from another one, such as the
        // asking thread, is queued with copies of the texts, because the caller's are gone once
        // this call returns; 1 then means queued, not yet shown.
        if (QThread::currentThread() == window->thread())
            window->Push(table, captions, rows);
        else
            QMetaObject::invokeMethod(
                window, [window, table, captions, rows] { window->Push(table, captions, rows); },
                Qt::QueuedConnection);
        return 1;
    });
}

TAVRIMEL_EXPORT int ActivateOrderForm(const SGroupOperation* operation) { return OpenForm(0, operation); }

#ifndef TAVRIMEL_WITHOUT_STOPS
// A build with TAVRIMEL_WITHOUT_STOPS leaves out this form and the next one, while the order form
// stays.
TAVRIMEL_EXPORT int ActivateStopLossForm(const SGroupOperation* operation) { return OpenForm(1, operation); }

TAVRIMEL_EXPORT int ActivateTakeProfitForm(const SGroupOperation* operation) {
    return OpenForm(2, operation);
}
#endif
