#include "terminal/foundation/Sync.h"

#include "platform/kernel/Error.h"
#include "platform/kernel/Sync.h"
#include "terminal/foundation/Exception.h"

namespace Win32 {

CEvent::CEvent(SECURITY_ATTRIBUTES* attributes, bool manualReset, bool initialState)
    : m_handle(::CreateEvent(attributes, manualReset, initialState, nullptr)) {
    if (!m_handle) throw CWin32Exception("CEvent::Create()", ::GetLastError());
}

CEvent::~CEvent() { ::CloseHandle(m_handle); }

void CEvent::Set() {
    if (!::SetEvent(m_handle)) throw CWin32Exception("CEvent::Set()", ::GetLastError());
}

void CEvent::Reset() {
    if (!::ResetEvent(m_handle)) throw CWin32Exception("CEvent::Reset()", ::GetLastError());
}

void CEvent::Pulse() {
    if (!::PulseEvent(m_handle)) throw CWin32Exception("CEvent::Pulse()", ::GetLastError());
}

bool CEvent::Wait(DWORD milliseconds) {
    switch (::WaitForSingleObject(m_handle, milliseconds)) {
        case WAIT_OBJECT_0: return true;
        case WAIT_TIMEOUT: return false;
        default: throw CWin32Exception("CEvent::Wait() - WaitForSingleObject", ::GetLastError());
    }
}

bool CEvent::Wait() {
    if (!Wait(INFINITE)) throw CException("CEvent::Wait()", "Unexpected timeout on infinite wait");
    return true;
}

}  // namespace Win32
