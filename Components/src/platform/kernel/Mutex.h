#pragma once
// Mutexes with the Windows calls' names, arguments and results. Ownership belongs to a thread and is
// recursive; it ends by ReleaseMutex or with the process (a thread that ends while it owns a mutex
// leaves it owned: there is no abandonment).
//
// An unnamed mutex lives in its process. A named one is one object per process, shared with the
// user's other processes through a file in the run-time folder (NamedObjectPath): the owning process
// holds an flock(2) lock on the whole file, and every process that has the mutex open holds a shared
// open-file-description lock on its first byte, which is how another process sees that the mutex
// exists. The two kinds of lock do not meet, so an outside tool can contend with flock(1) on the
// file; a process that holds only that lock counts as one that has the mutex open and owns it.
// "Global\" and "Local\" name the same space, the user's: different users never meet.

#include <string>

#include "platform/kernel/Types.h"

struct SECURITY_ATTRIBUTES;

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

// With a name that some process has open, the existing mutex is opened, `initialOwner` is ignored and
// the last error is ERROR_ALREADY_EXISTS; otherwise the last error is ERROR_SUCCESS.
HANDLE CreateMutex(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, const char* name);
// Null with ERROR_FILE_NOT_FOUND when no process has a mutex of that name open.
HANDLE OpenMutex(DWORD access, BOOL inheritHandle, const char* name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE mutex);

namespace platform {

// The file that stands for a named kernel object: the name without its "Global\" or "Local\" prefix,
// with every byte other than letters, digits, "-", "_" and an inner "." written as "%XX", plus ".lock",
// in "tessamar/" of the user's run-time folder (made when missing). Empty, with the last error set,
// for an empty name (ERROR_INVALID_NAME), one too long for a file name (ERROR_FILENAME_EXCED_RANGE)
// or when there is no run-time folder (ERROR_PATH_NOT_FOUND).
std::string NamedObjectPath(const char* name);

}  // namespace platform
