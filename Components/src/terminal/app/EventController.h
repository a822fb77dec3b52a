#pragma once
// A journal of events that any thread adds to and a window reads: the events in arrival order, each
// with its index, and a window that gets a posted message after each change. It keeps the newest
// `capacity` events: indices keep counting, and an index that fell out of the kept range finds nothing.
// Removing an event moves the later ones down by one index. Besides that window, any number of
// listeners get their own message after each change.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/app/ProgramController.h"
#include "terminal/foundation/Sync.h"

namespace Win32 {

template <class TEvent>
class CEventController {
public:
    explicit CEventController(size_t capacity = std::numeric_limits<size_t>::max())
        : m_capacity(capacity ? capacity : 1) {}
    virtual ~CEventController() = default;
    CEventController(const CEventController&) = delete;
    CEventController& operator=(const CEventController&) = delete;

    // Appends a copy and returns its index. OnEvent then runs outside the lock, and the notification
    // is posted (never sent), so the caller never waits for the reader.
    int Add(const TEvent& event) {
        int index;
        std::vector<SListener> told;
        {
            CLock lock(m_lock);
            m_events.push_back(event);
            if (m_events.size() > m_capacity) {
                m_events.pop_front();
                ++m_first;
            }
            index = m_first + static_cast<int>(m_events.size()) - 1;
            told = Told();
        }
        OnEvent(event);
        Post(told);
        return index;
    }

    // Empties the journal, so that numbering starts at 0 again, and tells the window.
    void Clear() {
        std::vector<SListener> told;
        {
            CLock lock(m_lock);
            m_events.clear();
            m_first = 0;
            told = Told();
        }
        Post(told);
    }

    // False, and no notice, for an index that is not kept.
    bool RemoveAt(int index) {
        CLock lock(m_lock);
        if (!IsKept(index)) return false;
        m_events.erase(m_events.begin() + (index - m_first));
        Post(Told());
        return true;
    }

    // The kept event at the index becomes a copy of `event`; false, and no notice, for an index that
    // is not kept.
    bool ReplaceAt(int index, const TEvent& event) {
        CLock lock(m_lock);
        if (!IsKept(index)) return false;
        m_events[static_cast<size_t>(index - m_first)] = event;
        Post(Told());
        return true;
    }

    // The index, or -1 with `event` untouched.
    int GetAt(int index, TEvent& event) const {
        CLock lock(m_lock);
        if (!IsKept(index)) return -1;
        event = m_events[static_cast<size_t>(index - m_first)];
        return index;
    }

    // The index of the first kept event that `match` accepts, or -1; `match` runs under the lock.
    template <class Match>
    int FindFirst(Match&& match) const {
        CLock lock(m_lock);
        for (size_t i = 0; i < m_events.size(); ++i)
            if (match(m_events[i])) return m_first + static_cast<int>(i);
        return -1;
    }

    void CopyAll(std::vector<TEvent>& events) const {
        events.clear();
        CLock lock(m_lock);
        events.assign(m_events.begin(), m_events.end());
    }

    // The kept events from `first` to `last` inclusive (`last` lowered to the newest); empty when
    // `first` is not below the count.
    void CopyRange(std::vector<TEvent>& events, unsigned first, unsigned last) const {
        events.clear();
        CLock lock(m_lock);
        const size_t count = static_cast<size_t>(m_first) + m_events.size();
        if (first >= count) return;
        if (last >= count) last = static_cast<unsigned>(count - 1);
        for (size_t i = std::max<size_t>(first, static_cast<size_t>(m_first)); i <= last; ++i)
            events.push_back(m_events[i - static_cast<size_t>(m_first)]);
    }

    // The window told after each event and its message (0: none).
    void SetNotify(HWND window, UINT message) {
        CLock lock(m_lock);
        m_notifyWindow = window;
        m_notifyMessage = message;
    }

    // The window is told no more, unless another one took its place.
    void ClearNotify(HWND window) {
        CLock lock(m_lock);
        if (m_notifyWindow != window) return;
        m_notifyWindow = nullptr;
        m_notifyMessage = 0;
    }
    HWND GetNotifyWindow() const {
        CLock lock(m_lock);
        return m_notifyWindow;
    }

    // A window told after each change with its own message, beside the notify window and the other
    // listeners; a window added again keeps one place with the new message.
    void AddListener(HWND window, UINT message) {
        if (!window || !message) return;
        CLock lock(m_lock);
        for (SListener& listener : m_listeners)
            if (listener.window == window) {
                listener.message = message;
                return;
            }
        m_listeners.push_back({window, message});
    }
    void RemoveListener(HWND window) {
        CLock lock(m_lock);
        std::erase_if(m_listeners, [window](const SListener& listener) { return listener.window == window; });
    }
    bool IsListener(HWND window) const {
        CLock lock(m_lock);
        return std::any_of(m_listeners.begin(), m_listeners.end(),
                           [window](const SListener& listener) { return listener.window == window; });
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
    bool GetEvent(int index, TEvent& event) const { return GetAt(index, event) >= 0; }

    // The lock every operation holds; a caller may hold it across several calls.
    CCriticalSection& GetLock() const { return m_lock; }

protected:
    // Once per added event, after it is in the journal, on the adding thread.
    virtual void OnEvent(const TEvent& event) { (void)event; }

private:
    struct SListener {
        HWND window;
        UINT message;
    };

    // With the lock held: the notify window first, then the listeners.
    std::vector<SListener> Told() const {
        std::vector<SListener> told;
        told.reserve(m_listeners.size() + 1);
        if (m_notifyWindow && m_notifyMessage) told.push_back({m_notifyWindow, m_notifyMessage});
        told.insert(told.end(), m_listeners.begin(), m_listeners.end());
        return told;
    }
    static void Post(const std::vector<SListener>& told) {
        for (const SListener& listener : told)
            app::PostWindowMessage(listener.window, listener.message, 0, 0);
    }

    // With the lock held.
    bool IsKept(int index) const {
        return index >= m_first && index - m_first < static_cast<int>(m_events.size());
    }

    mutable CCriticalSection m_lock;
    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    std::vector<SListener> m_listeners;
    std::deque<TEvent> m_events;
    int m_first = 0;
    size_t m_capacity;
};

}  // namespace Win32
