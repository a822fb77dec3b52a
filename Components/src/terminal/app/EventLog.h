#pragma once
// The program's event log: every part reports errors, warnings and notices through AddEvent from any
// thread; the events pane shows the journal, and errors, system messages and connector messages are
// also written to the daily log "events" in the log folder.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/app/EventController.h"
#include "terminal/foundation/LogFile.h"

// Event kinds; the pane names 0 to 8, and the controller's prefixed messages give 9 and 10.
enum EEventKind : int {
    kEventError = 0,
    kEventAlert = 1,
    kEventWarning = 2,
    kEventNetError = 3,
    kEventSecError = 4,
    kEventInfo = 5,
    kEventDataBase = 6,
    kEventModel = 7,
    kEventDebug = 8,
    kEventSystemMessage = 9,
    kEventConnectorMessage = 10,
};

struct SLogEvent {
    SYSTEMTIME time{};  // local time at which the event was added
    int kind = 0;
    std::string text;
    std::string caption;  // never empty once stored
};

// The error last reported through the controller's error service.
struct SLastError {
    int eventIndex = -1;  // in the event log; -1 when it was not logged
    DWORD reporterValue = 0;
    int kind = 0;
    std::string caption;
    std::string text;
    SYSTEMTIME time{};
};

class CEventLogController : public Win32::CEventController<SLogEvent> {
public:
    // The journal keeps this many of the newest events; the file keeps them all.
    static constexpr size_t kDefaultCapacity = 10000;

    explicit CEventLogController(size_t capacity = kDefaultCapacity);
    ~CEventLogController() override;

    // Any thread. An empty caption becomes resource text 268 ("Ошибка.") for kind 0 and 40275
    // ("Внимание!") for the others, in the current language. Returns the event's index; a
    // programmer's diagnostic (IsDiagnostic) goes to the file only and returns -1.
    int AddEvent(int kind, const std::string& text, const std::string& caption);

    // What only a programmer reads, a warning or a notice of the program's own: one whose caption
    // names the code (a class or its function, such as "CServerValuation") over a text without a
    // Russian letter, or whose caption and text have none between them. Errors, and the server's and
    // the connectors' messages, are the trader's in whatever words; a caption that names the code
    // gives way to the kind's caption in the journal.
    static bool IsDiagnostic(int kind, const std::string& caption, const std::string& text);

    // The controller's Init: empties the journal and names the file (folder, log name, size limit in
    // megabytes, 0 for none). File events that came before are written now, in their order; the file
    // itself is opened with the first file event, once.
    void SetUp(const std::string& folder, const std::string& fileName, int sizeLimitMb);

    // The local-time source of the events' times; tests replace it. Null: the system's.
    using Clock = void (*)(SYSTEMTIME*);
    void SetClock(Clock clock);

    static bool IsFileKind(int kind) {
        return kind == kEventError || kind == kEventSystemMessage || kind == kEventConnectorMessage;
    }

protected:
    void OnEvent(const SLogEvent& event) override;

private:
    void WriteToFile(const std::string& caption, const std::string& text);

    Clock m_clock;
    Win32::CCriticalSection m_fileLock;  // guards everything below
    bool m_named = false;
    std::string m_folder;
    std::string m_fileName;
    int m_sizeLimitMb = 0;
    std::unique_ptr<Win32::CLogFile> m_file;
    std::vector<std::pair<std::string, std::string>> m_early;  // (caption, text) before SetUp
};
