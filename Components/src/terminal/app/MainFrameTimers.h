#pragma once
// The main window's periodic jobs: one object per timer id in a process-wide table, which the main
// window fills when it starts its timers and empties when it goes; the window layer's timer
// procedure finds the object by the id and runs its tick. The table and the objects belong to the
// GUI thread. Here: the base, the table, and the delayed-post timer (id 17) through which the
// application controller posts a message to the main window ten seconds later.

#include <deque>
#include <map>
#include <memory>

#include "platform/kernel/Types.h"

namespace app {
class IMainWindowServices;
}  // namespace app

class CMainFrameTimer {
public:
    CMainFrameTimer(UINT id, int period) : m_id(id), m_period(period) {}
    virtual ~CMainFrameTimer() = default;
    CMainFrameTimer(const CMainFrameTimer&) = delete;
    CMainFrameTimer& operator=(const CMainFrameTimer&) = delete;

    UINT GetId() const { return m_id; }
    int GetPeriod() const { return m_period; }
    // One tick.
    virtual void OnTimer() = 0;

private:
    UINT m_id;
    int m_period;  // milliseconds
};

extern std::map<UINT, std::shared_ptr<CMainFrameTimer>> MainFrameTimers;

// The 64-bit millisecond tick count that the delayed posts (and the other waits of the main window's
// timers) measure with; it does not wrap. Tests put a clock of their own in place (null: the
// system's).
ULONGLONG GetTickCount64Safe();
using TickSource = ULONGLONG (*)();
void SetTickSource(TickSource source);

class CPostMessageTimer : public CMainFrameTimer {
public:
    static constexpr UINT kId = 17;
    static constexpr ULONGLONG kDelay = 10000;

    // Always every 1000 ms.
    CPostMessageTimer() : CMainFrameTimer(kId, 1000) {}

    struct SPost {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        ULONGLONG due;
    };

    void Append(const SPost& post) { m_queue.push_back(post); }
    // Where the due entries go; null drops them. The controller names itself as it queues.
    void SetTarget(app::IMainWindowServices* target) { m_target = target; }
    app::IMainWindowServices* GetTarget() const { return m_target; }
    size_t GetQueueLength() const { return m_queue.size(); }
    // Posts the first entry to the main window once its due time has passed: one entry per tick, in
    // the order they were queued, so a due entry waits behind an earlier one that is not.
    void OnTimer() override;

private:
    std::deque<SPost> m_queue;  // dropped unposted with the timer
    app::IMainWindowServices* m_target = nullptr;
};

// The timer of an id in the table; null when the main window has not started it.
CMainFrameTimer* FindMainFrameTimer(UINT id);
