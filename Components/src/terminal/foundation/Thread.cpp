#include "terminal/foundation/Thread.h"

#include "platform/kernel/Error.h"
#include "platform/kernel/Sync.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/foundation/SehHandler.h"

namespace Win32 {
namespace {

CLogFile& ThreadsLog() {
    static CLogFile log("threads", true, nullptr, 0, nullptr);
    return log;
}

}  // namespace

CThread::CThread() = default;

CThread::~CThread() { StopInDestructor(); }

void CThread::StopInDestructor() {
    try {
        Stop(1000);
    } catch (...) {
    }
    if (m_thread != INVALID_HANDLE_VALUE) ReleaseHandle();
    if (m_detached != INVALID_HANDLE_VALUE) {
        ::WaitForSingleObject(m_detached, INFINITE);
        ::CloseHandle(m_detached);
        m_detached = INVALID_HANDLE_VALUE;
    }
}

unsigned CThread::Entry(void* self) {
    if (!self) return 0;
    CSehHandler scope;
    try {
        return static_cast<unsigned>(static_cast<CThread*>(self)->Run());
    } catch (...) {
        return 0;
    }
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
        const std::string text = "did not stop within " + std::to_string(milliseconds) +
                                 " ms; left running until its body ends";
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
        case WAIT_OBJECT_0: return true;
        case WAIT_TIMEOUT: return false;
        default:
            throw CWin32Exception("CThread::Wait();" + m_name + " - WaitForSingleObject", ::GetLastError());
    }
}

bool CThread::IsRunning() { return !Wait(0); }

}  // namespace Win32
