#pragma once
// Disk space and memory figures with the Windows records.

#include "platform/kernel/Types.h"

// `path` is any folder or file on the disk in question; null means the current directory.
BOOL GetDiskFreeSpaceEx(const char* path, ULARGE_INTEGER* freeBytesAvailableToCaller,
                        ULARGE_INTEGER* totalNumberOfBytes, ULARGE_INTEGER* totalNumberOfFreeBytes);

struct MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    ULONGLONG ullTotalPhys;
    ULONGLONG ullAvailPhys;
    ULONGLONG ullTotalPageFile;
    ULONGLONG ullAvailPageFile;
    ULONGLONG ullTotalVirtual;
    ULONGLONG ullAvailVirtual;
    ULONGLONG ullAvailExtendedVirtual;
};

// Physical memory from the kernel's figures (available = what can be given out without swapping);
// the paging file is memory plus swap, as the Windows commit limit is; virtual memory is the
// process's user address space and what of it is not mapped.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
