#pragma once
// The binder of the Transaq XML connector library "txmlconnector.dll" (our "txmlconnector.so" beside
// the program): one process-wide object that checks the library's version, loads it, binds its five
// entry points, sends commands (CP1251 in the terminal, UTF-8 to the library) and takes the library's
// callbacks on the library's own thread. A callback there only logs, parses and posts: the router's
// documents reach the router on the GUI thread, and only the router that was attached when they came;
// the settings dialog's ("mini") callback hands on the accounts it asks for.
//
// Sending and loading are the GUI thread's; the callbacks may come on any thread while the library is
// bound.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/Types.h"

namespace Win32 {
class CConfigNode;
class CLogFile;
}  // namespace Win32
namespace TXML {
class OutputCommand;
}
class CRouter_TXML;

class TransaqDll {
public:
    using Callback = bool (*)(char* data);

    static TransaqDll& Instance();

    // "txmlconnector.dll" unless a test names another file; the version is checked on the same one.
    void SetLibraryName(std::string name) { m_name = std::move(name); }
    const std::string& GetLibraryName() const { return m_name; }

    // Loads and binds the library with the settings dialog's callback (`mini`) or the router's. True
    // when it is loaded (bound before, its callback then stays the one it had) or now bound and
    // initialised; a failure is told.
    bool ConnectToDll(bool mini);
    // UnInitialize, then the library goes. False when it was not loaded.
    bool Unload();
    // Whether the library can be loaded; it is left as it was.
    bool TryLoad();
    bool IsLoaded() const;
    // True for a library of version 2.16.1.0 or later; the reason told otherwise.
    bool CheckVersion();

    // The command's answer goes to the command; true when its "success" is "true". Without the
    // library nothing is sent and the answer says so.
    bool Send(TXML::OutputCommand& command);
    // A text sent as it stands, not logged.
    bool SendText(const std::string& text, std::unique_ptr<Win32::CConfigNode>& answer);

    static bool TXMLCallback(char* data);
    static bool TXMLCallbackMini(char* data);

    // The router the callbacks post to and whose log they write; its generation. A router attached
    // later replaces it.
    unsigned Attach(CRouter_TXML* router, Win32::CLogFile* log);
    // Nothing more reaches the router; false when it was not the attached one.
    bool Detach(CRouter_TXML* router);
    // The attached router while it has that generation; GUI thread.
    CRouter_TXML* Live(unsigned generation);

private:
    TransaqDll() = default;
    struct SEntries {
        char* (*initialize)(const char* logPath, std::int32_t level) = nullptr;
        char* (*unInitialize)() = nullptr;
        bool (*setCallback)(Callback callback) = nullptr;
        char* (*sendCommand)(const char* command) = nullptr;
        bool (*freeMemory)(char* buffer) = nullptr;
        bool Complete() const {
            return initialize && unInitialize && setCallback && sendCommand && freeMemory;
        }
    };
    // The answer text of a command, without the lock; false when the library is not bound.
    bool Call(const std::string& utf8, std::string& answer);
    void Release(HMODULE module);
    // Into the attached router's log, else a log of its own for the one entry.
    void Log(const char* prefix, const std::string& text);
    static bool Receive(char* data, bool mini);

    std::string m_name = "txmlconnector.dll";
    mutable std::mutex m_lock;
    HMODULE m_module = nullptr;
    SEntries m_entries;
    CRouter_TXML* m_router = nullptr;
    Win32::CLogFile* m_log = nullptr;
    unsigned m_generation = 0;
};

// Every "&" that begins no entity ("&name;", "&#n;", "&#xh;") written as "&amp;".
std::string EscapeBareAmpersands(const std::string& text);
// The size the connector log may reach, in bytes, and its folder without the trailing separator.
int TxmlLogSizeLimit();
std::string TxmlLogFolder();
