/*
 * Sends commands and values to a DDE server through DDEML, and starts and joins the export's
 * worker thread. The senders return a DMLERR code, DMLERR_NO_ERROR on success, which
 * GetDdeErrorName turns into a name. The worker's start and join are tied by the done flag, which
 * the caller owns and must keep alive while the thread runs.
 */
#include "terminal/export/DdeHelpers.h"

#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

namespace {

// A call that failed without a code still failed.
UINT Failure(DWORD instance) {
    // Read once into a local, since DdeGetLastError also resets the stored error.
    const UINT error = DdeGetLastError(instance);
    return error != DMLERR_NO_ERROR ? error : DMLERR_NOTPROCESSED;
}

}  // namespace

// DDEML requires a callback; this one ignores every notification, including the completion of
// asynchronous commands.
HDDEDATA DdeClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

UINT DdeExecuteCommand(DWORD instance, HCONV conversation, const char* command) {
    const auto size = static_cast<DWORD>(std::strlen(command) + 1);
    const HDDEDATA data =
        DdeCreateDataHandle(instance, reinterpret_cast<const BYTE*>(command), size, 0, nullptr, CF_TEXT, 0);
    if (!data) return Failure(instance);
    // The data handle is the library's from here on.
    if (!DdeClientTransaction(reinterpret_cast<const BYTE*>(data), static_cast<DWORD>(-1), conversation,
                              nullptr, CF_TEXT, XTYP_EXECUTE, TIMEOUT_ASYNC, nullptr))
        return Failure(instance);
    // With TIMEOUT_ASYNC this means the command was handed over, not that the server has carried
    // it out.
    return DMLERR_NO_ERROR;
}

UINT DdePoke(DWORD instance, HCONV conversation, const char* item, const char* text) {
    const HSZ name = DdeCreateStringHandleA(instance, item, CP_WINANSI);
    // A null name needs no check here, as the other overload turns it into an error code. The name
    // is freed only after the poke has finished with it.
    const UINT error = DdePoke(instance, conversation, name, text);
    if (name) DdeFreeStringHandle(instance, name);
    return error;
}

UINT DdePoke(DWORD instance, HCONV conversation, HSZ item, const char* text) {
    if (!item) return Failure(instance);
    // Waits for the server up to kDdePokeTimeoutMs. A poke's result is just a success flag, so
    // there is no data handle to free.
    const HDDEDATA done =
        DdeClientTransaction(reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1),
                             conversation, item, CF_TEXT, XTYP_POKE, kDdePokeTimeoutMs, nullptr);
    return done ? DMLERR_NO_ERROR : Failure(instance);
}

const char* GetDdeErrorName(UINT code) {
    // Indexed by the distance from DMLERR_ADVACKTIMEOUT, so the order must follow the numeric
    // codes: DMLERR_BUSY is one above it and takes index 1.
    static const char* const kNames[] = {
        "DMLERR_ADVACKTIMEOUT",       "DMLERR_BUSY",
        "DMLERR_DATAACKTIMEOUT",      "DMLERR_DLL_NOT_INITIALIZED",
        "DMLERR_DLL_USAGE",           "DMLERR_EXECACKTIMEOUT",
        "DMLERR_INVALIDPARAMETER",    "DMLERR_LOW_MEMORY",
        "DMLERR_MEMORY_ERROR",        "DMLERR_NOTPROCESSED",
        "DMLERR_NO_CONV_ESTABLISHED", "DMLERR_POKEACKTIMEOUT",
        "DMLERR_POSTMSG_FAILED",      "DMLERR_REENTRANCY",
        "DMLERR_SERVER_DIED",         "DMLERR_SYS_ERROR",
        "DMLERR_UNADVACKTIMEOUT",     "DMLERR_UNFOUND_QUEUE_ID",
    };
    if (code < DMLERR_ADVACKTIMEOUT || code > DMLERR_UNFOUNDQUEUEID) return "UNKNOWN";
    return kNames[code - DMLERR_ADVACKTIMEOUT];
}

// Null when no server accepts the topic; otherwise the caller has to disconnect the conversation.
HCONV DdeConnectExcel(DWORD instance, const std::string& topic) {
    const HSZ service = DdeCreateStringHandleA(instance, "EXCEL", CP_WINANSI);
    const HSZ name = DdeCreateStringHandleA(instance, topic.c_str(), CP_WINANSI);
    const HCONV conversation = DdeConnect(instance, service, name, nullptr);
    DdeFreeStringHandle(instance, service);
    DdeFreeStringHandle(instance, name);
    return conversation;
}

bool StartExportWorker(std::thread& worker, std::atomic<bool>& running, std::atomic<bool>& done,
                       std::function<void()> body) {
    // Both flags are set before the thread exists, or a quick body's own done would be
    // overwritten. The worker passed in must not be joinable, since assigning over a running
    // thread ends the process.
    running = true;
    done = false;
    try {
        worker = std::thread(std::move(body));
    } catch (const std::system_error&) {
        done = true;
        return false;
    }
    return true;
}

void JoinFinishedWorker(std::thread& worker, const std::atomic<bool>& done) {
    // A thread cannot join itself, so a call from the worker returns at once.
    if (!worker.joinable() || worker.get_id() == std::this_thread::get_id()) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExportStopWaitMs);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // If the wait runs out, the worker stays joinable and the caller must still join it before the
    // thread object is destroyed.
    if (done) worker.join();
}
