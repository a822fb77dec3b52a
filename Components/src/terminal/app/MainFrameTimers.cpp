/*
 * Holds the timer table and the replaceable tick clock, and releases delayed posts as they fall
 * due.
 */
#include "terminal/app/MainFrameTimers.h"

#include <atomic>

#include "platform/kernel/Time.h"
#include "terminal/app/Services.h"

std::map<UINT, std::shared_ptr<CMainFrameTimer>> MainFrameTimers;

namespace {

std::atomic<TickSource> g_tickSource{nullptr};

}  // namespace

ULONGLONG GetTickCount64Safe() {
    const TickSource source = g_tickSource.load();
    return source ? source() : ::GetTickCount64();
}

void SetTickSource(TickSource source) { g_tickSource.store(source); }

CMainFrameTimer* FindMainFrameTimer(UINT id) {
    const auto it = MainFrameTimers.find(id);
    return it == MainFrameTimers.end() ? nullptr : it->second.get();
}

void CPostMessageTimer::OnTimer() {
    if (m_queue.empty()) return;
    // A copy, because pop_front destroys the entry before it is posted.
    const SPost post = m_queue.front();
    // Strictly later: an entry due at 10000 still waits at 10000 and goes from 10001 on.
    if (GetTickCount64Safe() <= post.due) return;
    m_queue.pop_front();
    if (m_target) m_target->PostToMainWindow(post.message, post.wParam, post.lParam);
}
