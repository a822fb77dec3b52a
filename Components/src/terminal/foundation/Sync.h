#pragma once

#include <mutex>

#include "platform/kernel/Types.h"

struct SECURITY_ATTRIBUTES;

namespace Win32 {

// Re-entrant: the thread that holds it may enter it again.
class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    // Enters without waiting; false when another thread holds the section.
    bool TryEnter() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds its section from construction to destruction, also when an exception leaves the scope.
class CLock {
public:
    explicit CLock(CCriticalSection& section) : m_section(&section), m_locked(true) { m_section->Enter(); }
    ~CLock() {
        if (m_locked) m_section->Leave();
    }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    // Leaves the section before the end of the scope; the destructor then leaves it no more.
    void Unlock() {
        if (!m_locked) return;
        m_locked = false;
        m_section->Leave();
    }

private:
    CCriticalSection* m_section;
    bool m_locked;
};

class CEvent {
public:
    CEvent(SECURITY_ATTRIBUTES* attributes, bool manualReset, bool initialState);
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    // Releases the threads waiting now (one for an auto-reset event) and leaves it not signalled.
    void Pulse();
    // True when signalled, false when the time ran out; INFINITE waits without limit.
    bool Wait(DWORD milliseconds);
    // Without limit: true, or throws when the wait ends without the signal.
    bool Wait();
    HANDLE GetHandle() const { return m_handle; }

private:
    HANDLE m_handle;
};

class CManualResetEvent : public CEvent {
public:
    explicit CManualResetEvent(bool initialState) : CEvent(nullptr, true, initialState) {}
};

class CAutoResetEvent : public CEvent {
public:
    explicit CAutoResetEvent(bool initialState) : CEvent(nullptr, false, initialState) {}
};

}  // namespace Win32
