#pragma once
// A recording sheet for the exporters' tests: a DDE server of the test's own on a thread of its own,
// registered as "EXCEL", which takes conversations on one topic, notes every poke and command and may
// stall; and a host that keeps the exporter's reports.

#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dde/Ddeml.h"
#include "terminal/export/ComExcelExport.h"

namespace export_test {

struct SSheetLog {
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> writes;  // (item or "!", text)
};
inline SSheetLog* g_sheet = nullptr;
inline DWORD g_sheetInstance = 0;
inline std::string g_sheetTopic = "[quotes]TQBR";
// A sheet that takes this long over a poke, as a busy spreadsheet does.
inline std::atomic<int> g_pokeDelayMs{0};

inline std::string HandleText(HSZ handle) {
    char text[512];
    DdeQueryStringA(g_sheetInstance, handle, text, sizeof text, CP_WINANSI);
    return text;
}

inline HDDEDATA SheetCallback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                              ULONG_PTR) {
    const auto ack = reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(DDE_FACK));
    if (type == XTYP_CONNECT) return HandleText(hsz1) == g_sheetTopic ? ack : nullptr;
    if (type != XTYP_POKE && type != XTYP_EXECUTE) return nullptr;
    if (type == XTYP_POKE && g_pokeDelayMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(g_pokeDelayMs.load()));
    DWORD size = 0;
    const BYTE* bytes = DdeAccessData(data, &size);
    std::string text(reinterpret_cast<const char*>(bytes), size);
    if (!text.empty() && text.back() == '\0') text.pop_back();
    std::lock_guard lock(g_sheet->lock);
    g_sheet->writes.emplace_back(type == XTYP_POKE ? HandleText(hsz2) : "!", text);
    return ack;
}

class CRecordingSheet {
public:
    CRecordingSheet() { g_sheet = &log; }
    ~CRecordingSheet() { Stop(); }
    // False when the service could not be registered.
    bool Start() {
        if (DdeInitializeA(&g_sheetInstance, SheetCallback, 0, 0) != DMLERR_NO_ERROR) return false;
        HSZ service = DdeCreateStringHandleA(g_sheetInstance, "EXCEL", CP_WINANSI);
        if (!DdeNameService(g_sheetInstance, service, nullptr, DNS_REGISTER)) return false;
        m_serving = true;
        m_thread = std::thread([this] {
            while (m_serving) {
                pollfd ready{DdeGetEventFd(g_sheetInstance), POLLIN, 0};
                if (::poll(&ready, 1, 10) > 0) DdeDispatch(g_sheetInstance);
            }
        });
        return true;
    }
    void Stop() {
        m_serving = false;
        if (m_thread.joinable()) m_thread.join();
        if (g_sheetInstance) DdeUninitialize(g_sheetInstance);
        g_sheetInstance = 0;
    }
    // Waits until the sheet holds that many writes.
    std::vector<std::pair<std::string, std::string>> Writes(std::size_t count) {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard lock(log.lock);
                if (log.writes.size() >= count) return log.writes;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard lock(log.lock);
        return log.writes;
    }

    SSheetLog log;

private:
    std::thread m_thread;
    std::atomic<bool> m_serving{false};
};

class CRecordingHost : public IExcelExportHost {
public:
    void LogError(const std::string& text) override {
        std::lock_guard lock(m_lock);
        logged.push_back(text);
    }
    void ShowError(const std::string& caption, const std::string& text) override {
        std::lock_guard lock(m_lock);
        shown.push_back(caption + "|" + text);
    }
    bool EditSettings(SExcelExportSettings& settings) override {
        if (edit) edit(settings);
        return static_cast<bool>(edit);
    }
    void ExportSwitchedOff(HWND view) override {
        lastSwitchedOff = view;
        ++switchedOff;
    }
    std::vector<std::string> Logged() {
        std::lock_guard lock(m_lock);
        return logged;
    }

    std::vector<std::string> logged;
    std::vector<std::string> shown;
    std::atomic<int> switchedOff{0};
    HWND lastSwitchedOff = nullptr;
    std::function<void(SExcelExportSettings&)> edit;  // the dialog's OK when set

private:
    std::mutex m_lock;
};

}  // namespace export_test
