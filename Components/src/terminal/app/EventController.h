#pragma once
// A journal of events that any thread adds to and a window reads: the events in arrival order, each
// with its index, and a window that gets a posted message after each added event. It keeps the newest
// `capacity` events: indices keep counting, and an index that fell out of the kept range finds nothing.

#include <deque>

#include "platform/kernel/Types.h"
#include "terminal/app/ProgramController.h"
#include "terminal/foundation/Sync.h"

namespace Win32 {

template <class TEvent>
class CEventController {
public:
    explicit CEventController(size_t capacity) : m_capacity(capacity ? capacity : 1) {}
    virtual ~CEventController() = default;
    CEventController(const CEventController&) = delete;
    CEventController& operator=(const CEventController&) = delete;

    // Appends a copy and returns its index. OnEvent then runs outside the lock, and the notification
    // is posted (never sent), so the caller never waits for the reader.
    int Add(const TEvent& event) {
        int index;
        HWND window;
        UINT message;
        {
            CLock lock(m_lock);
            m_events.push_back(event);
            if (m_events.size() > m_capacity) {
                m_events.pop_front();
                ++m_first;
            }
            index = m_first + static_cast<int>(m_events.size()) - 1;
            window = m_notifyWindow;
            message = m_notifyMessage;
        }
        OnEvent(event);
        if (window && message) app::PostWindowMessage(window, message, 0, 0);
        return index;
    }

    // Empties the journal, so that numbering starts at 0 again, and tells the window.
    void Clear() {
        HWND window;
        UINT message;
        {
            CLock lock(m_lock);
            m_events.clear();
            m_first = 0;
            window = m_notifyWindow;
            message = m_notifyMessage;
        }
        if (window && message) app::PostWindowMessage(window, message, 0, 0);
    }

    // The window told after each event and its message (0: none).
    void SetNotify(HWND window, UINT message) {
        CLock lock(m_lock);
        m_notifyWindow = window;
        m_notifyMessage = message;
    }

    // The index the next event gets, and the oldest index still kept.
    int GetCount() const {
        CLock lock(m_lock);
        return m_first + static_cast<int>(m_events.size());
    }
    int GetFirstIndex() const {
        CLock lock(m_lock);
        return m_first;
    }
    // False when the index is not (or no longer) kept.
    bool GetEvent(int index, TEvent& event) const {
        CLock lock(m_lock);
        if (index < m_first || index - m_first >= static_cast<int>(m_events.size())) return false;
        event = m_events[static_cast<size_t>(index - m_first)];
        return true;
    }

protected:
    // Once per added event, after it is in the journal, on the adding thread.
    virtual void OnEvent(const TEvent& event) { (void)event; }

private:
    mutable CCriticalSection m_lock;
    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    std::deque<TEvent> m_events;
    int m_first = 0;
    size_t m_capacity;
};

}  // namespace Win32
