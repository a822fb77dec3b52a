#pragma once

#include <string>

#include "platform/kernel/File.h"
#include "platform/kernel/Types.h"

// One file and the path it was opened with. Nothing throws; the exact reads and writes step back to
// where they started when they fall short, so a reader of a tagged format can try a field.
class CFileHandle {
public:
    CFileHandle() = default;
    ~CFileHandle();
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

    // A path longer than the system takes is refused with ERROR_FILENAME_EXCED_RANGE.
    bool Open(const char* path, DWORD access, DWORD creationDisposition, DWORD shareMode,
              DWORD flags = FILE_ATTRIBUTE_NORMAL);
    bool Create(const char* path);
    bool Close();
    bool Read(void* buffer, DWORD count, DWORD* bytesRead = nullptr);
    bool Write(const void* buffer, DWORD count, DWORD* bytesWritten = nullptr);
    bool ReadExact(void* buffer, DWORD count);
    bool WriteExact(const void* buffer, DWORD count);
    // The low 32 bits of the new position; INVALID_SET_FILE_POINTER when closed or on failure.
    DWORD Seek(LONG distance, DWORD method, LONG* distanceHigh = nullptr);
    DWORD GetSize(DWORD* sizeHigh = nullptr);

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    const char* GetPath() const { return m_path.c_str(); }

private:
    bool RestorePosition(LONG low, LONG high);

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::string m_path;
};
