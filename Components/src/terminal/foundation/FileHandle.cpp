#include "terminal/foundation/FileHandle.h"

#include <climits>

#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"

CFileHandle::~CFileHandle() { Close(); }

bool CFileHandle::Open(const char* path, DWORD access, DWORD creationDisposition, DWORD shareMode, DWORD flags) {
    if (IsOpen() || !path) return false;
    if (platform::OsPath(path).size() >= PATH_MAX) {
        ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    m_path = path;
    m_handle = ::CreateFile(path, access, shareMode, nullptr, creationDisposition, flags, nullptr);
    return IsOpen();
}

bool CFileHandle::Create(const char* path) { return Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, 0); }

bool CFileHandle::Close() {
    if (IsOpen()) {
        ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
    return true;
}

bool CFileHandle::Read(void* buffer, DWORD count, DWORD* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!IsOpen() || !buffer) return false;
    if (count == 0) return true;
    DWORD done = 0;
    const bool ok = ::ReadFile(m_handle, buffer, count, &done, nullptr);
    if (bytesRead) *bytesRead = done;
    return ok;
}

bool CFileHandle::Write(const void* buffer, DWORD count, DWORD* bytesWritten) {
    if (bytesWritten) *bytesWritten = 0;
    if (!IsOpen() || !buffer) return false;
    if (count == 0) return true;
    DWORD done = 0;
    const bool ok = ::WriteFile(m_handle, buffer, count, &done, nullptr);
    if (bytesWritten) *bytesWritten = done;
    return ok;
}

bool CFileHandle::RestorePosition(LONG low, LONG high) {
    return ::SetFilePointer(m_handle, low, &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

bool CFileHandle::ReadExact(void* buffer, DWORD count) {
    LONG high = 0;
    const DWORD low = Seek(0, FILE_CURRENT, &high);
    if (low == INVALID_SET_FILE_POINTER) return false;
    DWORD done = 0;
    if (Read(buffer, count, &done) && done == count) return true;
    RestorePosition(static_cast<LONG>(low), high);
    return false;
}

bool CFileHandle::WriteExact(const void* buffer, DWORD count) {
    LONG high = 0;
    const DWORD low = Seek(0, FILE_CURRENT, &high);
    if (low == INVALID_SET_FILE_POINTER) return false;
    DWORD done = 0;
    if (Write(buffer, count, &done) && done == count) return true;
    RestorePosition(static_cast<LONG>(low), high);
    return false;
}

DWORD CFileHandle::Seek(LONG distance, DWORD method, LONG* distanceHigh) {
    if (!IsOpen()) return INVALID_SET_FILE_POINTER;
    return ::SetFilePointer(m_handle, distance, distanceHigh, method);
}

DWORD CFileHandle::GetSize(DWORD* sizeHigh) {
    if (!IsOpen()) {
        if (sizeHigh) *sizeHigh = 0;
        return 0;
    }
    const DWORD low = ::GetFileSize(m_handle, sizeHigh);
    return low == INVALID_FILE_SIZE ? 0 : low;
}
