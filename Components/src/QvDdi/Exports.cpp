// The library's export QvDdi and the three entry points it hands out: start the one quote server,
// push a quote into it, stop it. One lock serialises them and every call of the terminal's callback.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

#include "QvDdi/QvDdi.h"
#include "QvDdi/dbcsession.h"
#include "platform/kernel/Sync.h"

namespace {

std::recursive_mutex g_lock;
// Read without the lock as well: a stop clears it first, so pushes still coming are refused at once
// instead of queueing on the lock ahead of the stop (the lock is not fair, and a push may hold it for
// its delay).
std::atomic<qvddi::CDbcSession*> g_server{nullptr};
// Stays registered after a stop: the server starts once in a process.
DdiRequestCallback g_callback = nullptr;

void DdiCallbackHook(const char* text, int kind) {
    std::lock_guard lock(g_lock);
    if (g_callback) g_callback(text, kind);
}

void* DdiStart(DdiRequestCallback callback) {
    std::lock_guard lock(g_lock);
    if (!callback || g_server || g_callback) return nullptr;
    qvddi::CDbcSession* started = nullptr;
    try {
        started = new qvddi::CDbcSession("127.0.0.1", DdiServerPort());
    } catch (const std::exception&) {
        return nullptr;
    }
    g_callback = callback;
    started->SetHook(&DdiCallbackHook);
    g_server.store(started);
    return started;
}

std::int32_t DdiPushQuote(void* server, const SDdiQuote* quote, std::uint32_t delay) {
    if (!server || server != g_server.load() || !quote) return kDdiInvalidParameter;
    std::lock_guard lock(g_lock);
    qvddi::CDbcSession* const running = g_server.load();
    if (!running || !g_callback || server != running) return kDdiInvalidParameter;
    bool saturated = false;
    const qvddi::SDbcUpdate update = qvddi::MakeUpdate(*quote, saturated);
    const std::string symbol(quote->symbol, strnlen(quote->symbol, sizeof quote->symbol));
    if (saturated) {
        qvddi::TraceLine("QvDdi: a price of " + symbol + " is beyond the range and was saturated\r\n");
    }
    if (delay == 0) delay = 50;
    bool traded = false;
    if (update.values[0] != 0) {
        if (running->SendTrade(symbol, update) == -1) return kDdiWriteFault;
        traded = true;
    }
    if (update.values[2] != 0 || update.values[1] != 0 || update.counts[2] != 0) {
        if (traded) ::Sleep(delay);
        if (running->SendQuote(symbol, update) == -1) return kDdiWriteFault;
    }
    return kDdiOk;
}

std::int32_t DdiStop(void* server) {
    qvddi::CDbcSession* stopping = static_cast<qvddi::CDbcSession*>(server);
    if (!stopping || !g_server.compare_exchange_strong(stopping, nullptr)) return kDdiInvalidParameter;
    // A push that took the lock before the server was cleared is still using it.
    { std::lock_guard lock(g_lock); }
    // Joined without the lock: the session's thread may be calling back under it.
    try {
        delete stopping;
    } catch (...) {
        return kDdiExceptionInService;
    }
    return kDdiOk;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t QvDdi(SDdiFunctions* functions) {
    std::lock_guard lock(g_lock);
    if (!functions) return kDdiInvalidParameter;
    functions->start = &DdiStart;
    functions->push = &DdiPushQuote;
    functions->stop = &DdiStop;
    return kDdiOk;
}
