/*
 * Answers disk space queries through statvfs and memory queries from the text figures under /proc,
 * both in the Windows calling style. The two calls share no state and read the system afresh each
 * time, so a result is a snapshot. On failure they set the last error and return FALSE before any
 * output field is written.
 */
#include "platform/kernel/SystemInfo.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"

namespace {

// A "Name: value kB" figure of a /proc file, in bytes; false when the line is absent.
bool ReadProcFigure(const char* file, const char* name, ULONGLONG& bytes) {
    FILE* f = std::fopen(file, "r");
    if (!f) return false;
    char line[256];
    const size_t nameLength = std::strlen(name);
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
        // The colon must follow the name at once, so a search for "Active" passes over a line
        // starting "Active(anon):".
        if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':') {
            unsigned long long kb = 0;
            // "%llu" skips the padding: "MemTotal:   2048 kB" gives 2048, stored as 2097152 bytes.
            // An absent line leaves `bytes` as the caller set it.
            found = std::sscanf(line + nameLength + 1, "%llu", &kb) == 1;
            bytes = kb * 1024;
            break;
        }
    }
    std::fclose(f);
    return found;
}

}  // namespace

BOOL GetDiskFreeSpaceEx(const char* path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                        ULARGE_INTEGER* totalFree) {
    const std::string os = path && *path ? platform::OsPath(path) : std::string(".");
    struct statvfs st;
    if (::statvfs(os.c_str(), &st) != 0) {
        // The call names a folder: a missing one is a missing path, as the system reports it.
        if (errno == ENOENT)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            platform::SetLastErrorFromErrno();
        return FALSE;
    }
    // statvfs counts blocks in units of f_frsize; f_bsize stands in only when that is zero. With a
    // unit of 4096, 1000 blocks are 4096000 bytes.
    const ULONGLONG unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    // f_bavail leaves out the blocks reserved for the superuser, while f_bfree below includes
    // them. Any of the three outputs may be null.
    if (freeToCaller) freeToCaller->QuadPart = unit * st.f_bavail;
    if (total) total->QuadPart = unit * st.f_blocks;
    if (totalFree) totalFree->QuadPart = unit * st.f_bfree;
    return TRUE;
}

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
    // The caller must fill in dwLength beforehand; a record of another size is refused untouched.
    if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG total = 0, available = 0, swapTotal = 0, swapFree = 0, mapped = 0;
    // A zero total is refused too, since the load below divides by it.
    if (!ReadProcFigure("/proc/meminfo", "MemTotal", total) || total == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Kernels without MemAvailable still give MemFree, a lower figure that ignores reclaimable
    // cache.
    if (!ReadProcFigure("/proc/meminfo", "MemAvailable", available))
        ReadProcFigure("/proc/meminfo", "MemFree", available);
    // The results are ignored on purpose: a missing line leaves the zero set above, which reads as
    // no swap or nothing mapped.
    ReadProcFigure("/proc/meminfo", "SwapTotal", swapTotal);
    ReadProcFigure("/proc/meminfo", "SwapFree", swapFree);
    ReadProcFigure("/proc/self/status", "VmSize", mapped);
    // The user half of the 48-bit address space of x86-64 and AArch64.
    constexpr ULONGLONG kUserAddressSpace = 1ULL << 47;
    // Whole percent, rounded down: 16000 total with 4100 available gives 74.
    status->dwMemoryLoad = static_cast<DWORD>((total - available) * 100 / total);
    status->ullTotalPhys = total;
    status->ullAvailPhys = available;
    status->ullTotalPageFile = total + swapTotal;
    status->ullAvailPageFile = available + swapFree;
    status->ullTotalVirtual = kUserAddressSpace;
    // The comparison keeps the unsigned subtraction from wrapping round to a huge figure.
    status->ullAvailVirtual = mapped < kUserAddressSpace ? kUserAddressSpace - mapped : 0;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}
