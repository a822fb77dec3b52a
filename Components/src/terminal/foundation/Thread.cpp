#include "terminal/foundation/Thread.h"

#include <exception>
#include <string>

#include "platform/kernel/Error.h"
#include "platform/kernel/Sync.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/foundation/SehHandler.h"

namespace Win32 {
namespace {

// Kept to the end of the process: workers are stopped by destructors that may run after every other
// static's.
CLogFile& ThreadsLog() {
    static CLogFile& log = *new CLogFile("threads", true, nullptr, 0, nullptr);
    return log;
}

// The destructor's limit for a body to end after its stop.
constexpr DWORD kDestructorWait = 1000;

}  // namespace

CThread::CThread() = default;

CThread::~CThread() { StopInDestructor(); }

// A body still running when its object goes may neither run on over the freed object nor be waited
// for without end, which would hold the program's exit: after its second it is terminated, and the
// "threads" log says so. The terminated thread runs nothing again; what it held of other libraries
// stays held, as with any terminated thread.
void CThread::StopInDestructor() {
    const HANDLE current = m_thread;
    try {
        Stop(kDestructorWait);
    } catch (...) {
    }
    for (HANDLE* body : {&m_thread, &m_detached}) {
        if (*body == INVALID_HANDLE_VALUE) continue;
        // The run this stop has waited for has had its second; one an earlier stop left running gets
        // its second now.
        const DWORD grace = *body == current ? 0 : kDestructorWait;
        if (::WaitForSingleObject(*body, grace) != WAIT_OBJECT_0) {
            const std::string text = "did not end within " + std::to_string(kDestructorWait) +
                                     " ms of its object's end; terminated";
            ThreadsLog().Write(("CThread::~CThread();" + m_name).c_str(), text.c_str());
            ::TerminateThread(*body, 0);
        }
        ::CloseHandle(*body);
        *body = INVALID_HANDLE_VALUE;
    }
    m_threadId = 0;
}

void CThread::JoinInDestructor() {
    SignalStop();
    for (HANDLE* body : {&m_thread, &m_detached}) {
        if (*body == INVALID_HANDLE_VALUE) continue;
        if (::WaitForSingleObject(*body, kDestructorWait) != WAIT_OBJECT_0) {
            const std::string text =
                "did not end within " + std::to_string(kDestructorWait) + " ms of its object's end; waiting";
            ThreadsLog().Write(("CThread::~CThread();" + m_name).c_str(), text.c_str());
            ::WaitForSingleObject(*body, INFINITE);
        }
        ::CloseHandle(*body);
        *body = INVALID_HANDLE_VALUE;
    }
    m_threadId = 0;
}

// A body that ends by an exception is named in the "threads" log: its thread is gone, and what it
// served must learn that from its own end, not from silence.
unsigned CThread::Entry(void* self) {
    if (!self) return 0;
    CSehHandler scope;
    CThread& thread = *static_cast<CThread*>(self);
    const auto ended = [&](const std::string& why) {
        ThreadsLog().Write(("CThread::Entry;" + thread.m_name).c_str(), ("ended by " + why).c_str());
    };
    try {
        return static_cast<unsigned>(thread.Run());
    } catch (const CException& e) {
        ended(e.GetMessage());
    } catch (const std::exception& e) {
        ended(e.what());
    } catch (...) {
        ended("an unknown exception");
    }
    return 0;
}

bool CThread::DetachedBodyRunning() {
    if (m_detached == INVALID_HANDLE_VALUE) return false;
    if (::WaitForSingleObject(m_detached, 0) == WAIT_TIMEOUT) return true;
    ::CloseHandle(m_detached);
    m_detached = INVALID_HANDLE_VALUE;
    return false;
}

void CThread::Start() {
    if (m_thread != INVALID_HANDLE_VALUE && !IsRunning()) Stop(INFINITE);
    if (m_thread == INVALID_HANDLE_VALUE && DetachedBodyRunning())
        throw CException(("CThread::Start();" + GetName()).c_str(), "Thread already running");
    if (m_thread == INVALID_HANDLE_VALUE) {
        m_name = GetName();
        m_threadId = 0;
        m_stopEvent.Reset();
        DWORD id = 0;
        HANDLE h = ::BeginThread(&CThread::Entry, this, &id);
        if (!h) {
            const DWORD error = ::GetLastError();
            m_thread = INVALID_HANDLE_VALUE;
            m_threadId = 0;
            throw CWin32Exception("CThread::Start();" + GetName() + " - _beginthreadex", error);
        }
        m_thread = h;
        m_threadId = id;
        return;
    }
    throw CException(("CThread::Start();" + GetName()).c_str(), "Thread already running");
}

void CThread::Stop(DWORD milliseconds) {
    if (m_thread == INVALID_HANDLE_VALUE) return;
    m_stopEvent.Set();
    if (!Wait(milliseconds)) {
        const std::string text =
            "did not stop within " + std::to_string(milliseconds) + " ms; left running until its body ends";
        ThreadsLog().Write(("CThread::Stop();" + m_name).c_str(), text.c_str());
        m_detached = m_thread;
        m_thread = INVALID_HANDLE_VALUE;
        m_threadId = 0;
        return;
    }
    ReleaseHandle();
}

void CThread::ReleaseHandle() {
    ::CloseHandle(m_thread);
    m_thread = INVALID_HANDLE_VALUE;
    m_threadId = 0;
}

void CThread::SignalStop() {
    if (m_thread != INVALID_HANDLE_VALUE) m_stopEvent.Set();
}

bool CThread::Wait(DWORD milliseconds) {
    if (m_thread == INVALID_HANDLE_VALUE) return true;
    switch (::WaitForSingleObject(m_thread, milliseconds)) {
        case WAIT_OBJECT_0:
            return true;
        case WAIT_TIMEOUT:
            return false;
        default:
            throw CWin32Exception("CThread::Wait();" + m_name + " - WaitForSingleObject", ::GetLastError());
    }
}

bool CThread::IsRunning() { return !Wait(0); }

}  // namespace Win32
