#pragma once
// Files with the Windows calls' arguments and results over POSIX descriptors. Paths are narrow CP1251
// texts with "/" as the separator; they reach the OS as UTF-8. Share modes are accepted and not
// enforced: POSIX has no mandatory sharing.

#include <string>
#include <vector>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Types.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
// A link at the path is not followed: opening it fails.
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

HANDLE CreateFile(const char* path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* attributes,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);

BOOL DeleteFile(const char* path);
BOOL MoveFile(const char* from, const char* to);
BOOL MoveFileEx(const char* from, const char* to, DWORD flags);
BOOL CopyFile(const char* from, const char* to, BOOL failIfExists);
BOOL CreateDirectory(const char* path, SECURITY_ATTRIBUTES* attributes);
BOOL RemoveDirectory(const char* path);
DWORD GetFileAttributes(const char* path);

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    char cFileName[MAX_PATH];
};

// Patterns are a folder and a file-name mask with "*" and "?" in its last component.
HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATA* data);
BOOL FindNextFile(HANDLE find, WIN32_FIND_DATA* data);
BOOL FindClose(HANDLE find);

namespace platform {

constexpr char kPathSeparator = '/';

// The path as the OS takes it (UTF-8).
std::string OsPath(const char* cp1251Path);

// The POSIX descriptor of a file handle, -1 for anything else.
int DescriptorOf(HANDLE file);

// Creates every missing folder of `path` (which names a folder), with `mode` before the umask.
bool CreateDirectories(const std::string& path, unsigned mode = 0777);

// A folder of the user's own that lets others in is made the user's alone (0700). A folder of
// another user, a link and what is not there are left as they are; a link is told apart, for the
// program to say that what it leads to is not checked.
enum class EOwnFolder { Left, Tightened, Link };
EOwnFolder TightenOwnFolder(const std::string& path);

// Copies the file or folder tree `from` to `to`, keeping everything that `to` already has: a missing
// folder is made and filled, an existing one merged, a missing file copied with its mode and times
// (through a temporary name beside it, so an interrupted copy never leaves part of a file under the
// real name), an existing file left as it is. Symbolic links and special files are not followed nor
// copied. Entries of the folder `from` itself whose names are in `skip` are left out. True when
// nothing failed; what could be copied is copied either way. Names are taken as the OS gives them,
// so names outside CP1251 are copied too.
bool CopyMissing(const std::string& from, const std::string& to, const std::vector<std::string>& skip = {});

}  // namespace platform
