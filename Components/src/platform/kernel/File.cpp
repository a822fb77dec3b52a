/*
 * Maps Windows-style file calls onto POSIX system calls, with handles that point to kernel
 * objects. CreateFile wraps a descriptor in a FileObject and FindFirstFile wraps a list of matches
 * in a FindObject; the calls that take a handle cast it back to the kind they need and report
 * ERROR_INVALID_HANDLE when the cast fails. Paths go through OsPath before they reach the system,
 * and a failed system call has its errno turned into the thread's last error at once, before
 * another call can change it. The platform functions add folder creation, folder tightening and a
 * merging tree copy on the same helpers.
 */
#include "platform/kernel/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kernel/Error.h"
#include "platform/kernel/Time.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

// Owns one descriptor: whoever destroys the object closes the file, so the descriptor must not be
// closed separately.
class FileObject final : public KernelObject {
public:
    explicit FileObject(int fd) : fd(fd) {}
    ~FileObject() override {
        if (fd >= 0) ::close(fd);
    }
    int fd;
};

// A search in progress: the matches are gathered once by FindFirstFile, and `next` is the index of
// the entry to hand out next. Files created or deleted later do not change a running search.
class FindObject final : public KernelObject {
public:
    std::vector<WIN32_FIND_DATA> entries;
    size_t next = 0;
};

// Null for a null object or one of another kind, such as a search handle, so callers test the
// result before they touch `fd`.
FileObject* FileFromHandle(HANDLE h) { return dynamic_cast<FileObject*>(ObjectFromHandle(h)); }

// Read-only reflects the owner's write bit alone, not whether the calling user may write: mode
// 0444 gives ARCHIVE with READONLY, mode 0644 gives ARCHIVE.
DWORD AttributesOf(const struct stat& st) {
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

// Reads errno, so it has to follow the failing call directly; it returns false to let callers fail
// in one statement.
bool Fail() {
    SetLastErrorFromErrno();
    return false;
}

}  // namespace

// A null path becomes an empty one, which the system calls then refuse with ENOENT.
std::string OsPath(const char* path) { return path ? text::Cp1251ToUtf8(path) : std::string(); }

int DescriptorOf(HANDLE h) {
    auto* f = FileFromHandle(h);
    return f ? f->fd : -1;
}

bool CreateDirectories(const std::string& path, unsigned mode) {
    std::string os = OsPath(path.c_str());
    // Walks the path and makes a folder at each separator and at the end, parents first. For
    // "/a/b" the prefixes are "/a" at pos 2 and "/a/b" at pos 4; starting at 1 keeps the leading
    // "/" from giving an empty prefix. EEXIST is passed over, so folders already there, or made by
    // another process meanwhile, do no harm.
    for (size_t pos = 1; pos <= os.size(); ++pos) {
        if (pos == os.size() || os[pos] == kPathSeparator) {
            const std::string part = os.substr(0, pos);
            if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return Fail();
        }
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the final stat decides
    // whether a folder is really there.
    struct stat st;
    return ::stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? true : Fail();
}

EOwnFolder TightenOwnFolder(const std::string& path) {
    // Trailing separators are cut off because lstat on "link/" would follow the link and hide it
    // from the check below; a lone "/" is kept.
    std::string os = OsPath(path.c_str());
    while (os.size() > 1 && os.back() == kPathSeparator) os.pop_back();
    struct stat st;
    if (::lstat(os.c_str(), &st) != 0) return EOwnFolder::Left;
    if (S_ISLNK(st.st_mode)) return EOwnFolder::Link;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) == 0) return EOwnFolder::Left;
    // Drops the group and other bits, keeps the special bits and gives the owner full access: 0755
    // becomes 0700 and 01777 becomes 01700. A chmod that fails is reported as Left.
    return ::chmod(os.c_str(), (st.st_mode & 07700) | 0700) == 0 ? EOwnFolder::Tightened : EOwnFolder::Left;
}

namespace {

// Fills a temporary file, brings it to disk and only then gives it the name `to`. Also true when
// another file took that name during the copy, since the aim is only that something is there.
bool CopyFileContents(const std::string& from, const std::string& to, const struct stat& source) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return Fail();
    // The template sits next to the target because link and rename work only within one file
    // system. mkostemp replaces the six X's in place, so `part` afterwards holds the real name,
    // and creates the file for its owner alone until the source's mode is applied.
    std::string part = to + ".XXXXXX";
    const int out = ::mkostemp(part.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return Fail();
    }
    ::fchmod(out, source.st_mode & 07777);
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file and leaves `ok` true; a negative count is a read error.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take less than it was given: if 40000 of 65536 bytes go out, the next round
        // sends the remaining 25536 from offset 40000. A result of zero counts as failure, which
        // keeps the loop from spinning.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok) break;
    }
    if (ok) {
        // The times are set after the last write, which would otherwise move the modification time
        // on, and before fsync, so that they reach the disk with the data.
        const timespec times[2] = {source.st_atim, source.st_mtim};
        ::futimens(out, times);
        ok = ::fsync(out) == 0;
    }
    // close stands first in the condition so that it runs after a failure too; its own error also
    // fails the copy, as some file systems report a lost write only here.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    // link() never replaces: a file that appeared at `to` meanwhile stays, and the copy is dropped.
    // File systems without hard links get a rename after a last look.
    if (ok && ::link(part.c_str(), to.c_str()) != 0 && errno != EEXIST) {
        struct stat st;
        // These two errors are taken to mean that hard links are not available here; any other
        // link error fails the copy.
        ok = (errno == EPERM || errno == EOPNOTSUPP) && ::lstat(to.c_str(), &st) != 0 &&
             ::rename(part.c_str(), to.c_str()) == 0;
    }
    if (!ok) SetLastErrorFromErrno();
    ::unlink(part.c_str());
    return ok;
}

// Works on paths already in the system's form and calls itself for the entries of a folder. `skip`
// may be null, and is null below the top level, so a skipped name deeper in the tree is still
// copied.
bool CopyMissingOs(const std::string& from, const std::string& to, const std::vector<std::string>* skip) {
    struct stat source;
    if (::lstat(from.c_str(), &source) != 0) return Fail();
    if (S_ISREG(source.st_mode)) {
        struct stat st;
        // lstat makes a link at the target count as present, even one that leads nowhere, so it is
        // never replaced or written through.
        return ::lstat(to.c_str(), &st) == 0 ? true : CopyFileContents(from, to, source);
    }
    // Links, sockets, devices and the like are passed over as a success, not an error.
    if (!S_ISDIR(source.st_mode)) return true;
    if (::mkdir(to.c_str(), source.st_mode & 07777) != 0 && errno != EEXIST) return Fail();
    struct stat target;
    // A file or a link where the folder belongs stops this branch; with lstat, a link to a folder
    // is not merged into either.
    if (::lstat(to.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    DIR* dir = ::opendir(from.c_str());
    if (!dir) return Fail();
    // The names are read in full and the folder closed before the descent, so deep trees do not
    // hold one open folder per level.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool skipped = false;
        // Skip names are CP1251 while readdir gives raw system names, hence the conversion before
        // comparing.
        if (skip)
            for (const std::string& s : *skip) skipped = skipped || OsPath(s.c_str()) == name;
        if (!skipped) names.push_back(name);
    }
    ::closedir(dir);
    bool ok = true;
    // The recursive call stands before `&& ok`, so one failed entry does not keep its later
    // siblings from being copied.
    for (const std::string& name : names)
        ok = CopyMissingOs(from + "/" + name, to + "/" + name, nullptr) && ok;
    return ok;
}

}  // namespace

bool CopyMissing(const std::string& from, const std::string& to, const std::vector<std::string>& skip) {
    // Keeps a lone "/" but removes other trailing separators: lstat on "link/" would follow the
    // link, and joined names would get a double separator.
    auto strip = [](std::string path) {
        while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
        return path;
    };
    return CopyMissingOs(strip(OsPath(from.c_str())), strip(OsPath(to.c_str())), &skip);
}

}  // namespace platform

using platform::FileFromHandle;
using platform::OsPath;

// Returns a new FileObject as the handle, or INVALID_HANDLE_VALUE with the last error set. The
// share mode, security attributes and template are unnamed and have no effect.
HANDLE CreateFile(const char* path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition,
                  DWORD flags, HANDLE) {
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // O_CLOEXEC keeps the descriptor from leaking into programs started with exec.
    int mode = O_CLOEXEC;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        mode |= O_RDWR;
    else if (access & GENERIC_WRITE)
        mode |= O_WRONLY;
    else
        mode |= O_RDONLY;
    if (flags & FILE_FLAG_WRITE_THROUGH) mode |= O_DSYNC;
    if (flags & FILE_FLAG_OPEN_REPARSE_POINT) mode |= O_NOFOLLOW;

    const std::string os = OsPath(path);
    struct stat st;
    // Checked before open, as afterwards a file just created could not be told from one that was
    // there. With the reparse flag the link itself is looked at, in step with O_NOFOLLOW.
    const bool existed =
        ((flags & FILE_FLAG_OPEN_REPARSE_POINT) ? ::lstat(os.c_str(), &st) : ::stat(os.c_str(), &st)) == 0;
    // POSIX would open a folder for reading without complaint, so the refusal has to be made here.
    if (existed && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    switch (disposition) {
        case CREATE_NEW: mode |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: mode |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: mode |= O_CREAT; break;
        case TRUNCATE_EXISTING: mode |= O_TRUNC; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    // What the program writes is its user's alone.
    const int fd = ::open(os.c_str(), mode, 0600);
    if (fd < 0) {
        const DWORD code = platform::SetLastErrorFromErrno();
        // CREATE_NEW on an existing file is expected to report ERROR_FILE_EXISTS, while the
        // general errno mapping uses ERROR_ALREADY_EXISTS.
        if (code == ERROR_ALREADY_EXISTS) SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    // As on Windows: opening an existing file with these dispositions reports that it existed.
    SetLastError(existed && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                         : ERROR_SUCCESS);
    return new platform::FileObject(fd);
}

// Reads until `count` bytes are there or the file ends, so a short read from the system is not
// passed on. The end of the file is a success with fewer bytes, down to zero, and callers detect
// it by the count.
BOOL ReadFile(HANDLE h, void* buffer, DWORD count, DWORD* bytesRead, void*) {
    if (bytesRead) *bytesRead = 0;
    auto* f = FileFromHandle(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD done = 0;
    while (done < count) {
        const ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return platform::SetLastErrorFromErrno(), FALSE;
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (bytesRead) *bytesRead = done;
    return TRUE;
}

// Continues after partial writes; on an error `bytesWritten` still tells how much went out before
// it.
BOOL WriteFile(HANDLE h, const void* buffer, DWORD count, DWORD* bytesWritten, void*) {
    if (bytesWritten) *bytesWritten = 0;
    auto* f = FileFromHandle(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD done = 0;
    while (done < count) {
        const ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesWritten) *bytesWritten = done;
            return platform::SetLastErrorFromErrno(), FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten) *bytesWritten = done;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE h, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method) {
    auto* f = FileFromHandle(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const off_t pos = ::lseek(f->fd, distance.QuadPart, whence);
    if (pos < 0) {
        // lseek gives EINVAL for a position before the start of the file, which has its own
        // Windows code.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : platform::ErrorFromErrno(errno));
        return FALSE;
    }
    if (newPosition) newPosition->QuadPart = pos;
    return TRUE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, LONG* distanceHigh, DWORD method) {
    LARGE_INTEGER d, pos;
    // The low half is cast to unsigned before it is joined, since a negative value would be
    // sign-extended over the high half. High 1 and low 0 give 4294967296; high 0 and low -1 give
    // 4294967295. Without a high half the distance keeps its sign, so -10 moves back ten bytes.
    d.QuadPart = distanceHigh ? (static_cast<LONGLONG>(*distanceHigh) << 32) | static_cast<DWORD>(distance)
                              : static_cast<LONGLONG>(distance);
    if (!SetFilePointerEx(h, d, &pos, method)) return INVALID_SET_FILE_POINTER;
    if (distanceHigh) *distanceHigh = pos.u.HighPart;
    // A valid low half can equal INVALID_SET_FILE_POINTER; the cleared last error is how a caller
    // tells that from a failure.
    SetLastError(ERROR_SUCCESS);
    return pos.u.LowPart;
}

BOOL GetFileSizeEx(HANDLE h, LARGE_INTEGER* size) {
    auto* f = FileFromHandle(h);
    struct stat st;
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (::fstat(f->fd, &st) != 0) return platform::SetLastErrorFromErrno(), FALSE;
    size->QuadPart = st.st_size;
    return TRUE;
}

DWORD GetFileSize(HANDLE h, DWORD* sizeHigh) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size)) return INVALID_FILE_SIZE;
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size.u.HighPart);
    // Cleared for the same reason as in SetFilePointer: a size whose low half is 0xFFFFFFFF looks
    // like INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return size.u.LowPart;
}

BOOL SetEndOfFile(HANDLE h) {
    auto* f = FileFromHandle(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A seek by zero only reads the position. ftruncate then cuts the file there, or extends it
    // with zero bytes when the position lies past the end.
    const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->fd, pos) != 0) return platform::SetLastErrorFromErrno(), FALSE;
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE h) {
    auto* f = FileFromHandle(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (::fsync(f->fd) != 0) return platform::SetLastErrorFromErrno(), FALSE;
    return TRUE;
}

BOOL GetFileTime(HANDLE h, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
    auto* f = FileFromHandle(h);
    struct stat st;
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (::fstat(f->fd, &st) != 0) return platform::SetLastErrorFromErrno(), FALSE;
    // st_ctim is the time of the last inode change; FindFirstFile fills its creation time from the
    // same field, so the two agree.
    if (creation) *creation = platform::FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    if (lastAccess) *lastAccess = platform::FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    if (lastWrite) *lastWrite = platform::FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return TRUE;
}

BOOL SetFileTime(HANDLE h, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite) {
    auto* f = FileFromHandle(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // UTIME_OMIT leaves a time as it is, so a null argument changes nothing. The creation time is
    // accepted and ignored, as futimens cannot set it.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    std::int64_t s, ns;
    if (lastAccess) platform::FileTimeToUnix(*lastAccess, s, ns), times[0] = {s, ns};
    if (lastWrite) platform::FileTimeToUnix(*lastWrite, s, ns), times[1] = {s, ns};
    if (::futimens(f->fd, times) != 0) return platform::SetLastErrorFromErrno(), FALSE;
    return TRUE;
}

BOOL DeleteFile(const char* path) {
    const std::string os = OsPath(path);
    struct stat st;
    // lstat lets a link to a folder be deleted as a link; only a real folder is refused.
    if (::lstat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return ::unlink(os.c_str()) == 0 ? TRUE : (platform::SetLastErrorFromErrno(), FALSE);
}

BOOL MoveFileEx(const char* from, const char* to, DWORD flags) {
    const std::string src = OsPath(from), dst = OsPath(to);
    struct stat st;
    if (::lstat(src.c_str(), &st) != 0) return platform::SetLastErrorFromErrno(), FALSE;
    if (flags & MOVEFILE_REPLACE_EXISTING) {
        if (::rename(src.c_str(), dst.c_str()) != 0) return platform::SetLastErrorFromErrno(), FALSE;
    } else if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without the flag gets the check and the rename, a moment apart.
        if (errno != EINVAL && errno != ENOSYS) return platform::SetLastErrorFromErrno(), FALSE;
        if (::lstat(dst.c_str(), &st) == 0) return SetLastError(ERROR_ALREADY_EXISTS), FALSE;
        if (::rename(src.c_str(), dst.c_str()) != 0) return platform::SetLastErrorFromErrno(), FALSE;
    }
    // Syncing the folder that holds the new name makes the rename itself durable. It is a best
    // effort: the move has already happened, so a failure here is not reported.
    if (flags & MOVEFILE_WRITE_THROUGH) {
        const auto slash = dst.rfind('/');
        // "a/b/c" gives "a/b", "/c" gives "/", and a bare "c" gives the current folder.
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dst.substr(0, slash);
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) ::fsync(fd), ::close(fd);
    }
    return TRUE;
}

BOOL MoveFile(const char* from, const char* to) { return MoveFileEx(from, to, 0); }

BOOL CopyFile(const char* from, const char* to, BOOL failIfExists) {
    HANDLE in = CreateFile(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return FALSE;
    HANDLE out = CreateFile(to, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return FALSE;
    }
    char buffer[65536];
    BOOL ok = TRUE;
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(in, buffer, sizeof buffer, &n, nullptr)) {
            ok = FALSE;
            break;
        }
        if (n == 0) break;
        DWORD written = 0;
        if (!WriteFile(out, buffer, n, &written, nullptr) || written != n) {
            ok = FALSE;
            break;
        }
    }
    // Saved before the handles are closed and the partial target is deleted, as those calls may
    // set the last error themselves.
    const DWORD error = GetLastError();
    CloseHandle(in);
    CloseHandle(out);
    if (!ok) {
        DeleteFile(to);
        SetLastError(error);
    }
    return ok;
}

BOOL CreateDirectory(const char* path, SECURITY_ATTRIBUTES*) {
    return ::mkdir(OsPath(path).c_str(), 0700) == 0 ? TRUE : (platform::SetLastErrorFromErrno(), FALSE);
}

BOOL RemoveDirectory(const char* path) {
    return ::rmdir(OsPath(path).c_str()) == 0 ? TRUE : (platform::SetLastErrorFromErrno(), FALSE);
}

DWORD GetFileAttributes(const char* path) {
    struct stat st;
    // stat follows links, so a link has the attributes of what it leads to, and one that leads
    // nowhere fails.
    if (::stat(OsPath(path).c_str(), &st) != 0) {
        platform::SetLastErrorFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    return platform::AttributesOf(st);
}

HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATA* data) {
    const std::string os = OsPath(pattern);
    const auto slash = os.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : os.substr(0, slash);
    const std::string mask = slash == std::string::npos ? os : os.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        platform::SetLastErrorFromErrno();
        return INVALID_HANDLE_VALUE;
    }
    auto* find = new platform::FindObject;
    while (dirent* e = ::readdir(d)) {
        // FNM_PERIOD makes a leading dot match only a dot in the mask, so "*" leaves out ".", ".."
        // and hidden files. Matching is case-sensitive and done on the system's name, before
        // conversion.
        if (::fnmatch(mask.c_str(), e->d_name, FNM_PERIOD) != 0) continue;
        struct stat st;
        const std::string full = dir + "/" + e->d_name;
        // An entry deleted since readdir, or a link that leads nowhere, is left out without
        // failing the search.
        if (::stat(full.c_str(), &st) != 0) continue;
        const std::string name = platform::text::Utf8ToCp1251(e->d_name);
        // A name that would not fit into cFileName with its terminator is left out rather than
        // cut, since a cut name would not open.
        if (name.size() >= MAX_PATH) continue;
        WIN32_FIND_DATA fd{};
        fd.dwFileAttributes = platform::AttributesOf(st);
        fd.ftCreationTime = platform::FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
        fd.ftLastAccessTime = platform::FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
        fd.ftLastWriteTime = platform::FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        // The size is split into two 32-bit halves: 5368709120 bytes give high 1 and low
        // 1073741824.
        fd.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
        fd.nFileSizeLow = static_cast<DWORD>(st.st_size);
        std::memcpy(fd.cFileName, name.c_str(), name.size() + 1);
        find->entries.push_back(fd);
    }
    ::closedir(d);
    // No match is a failure, not an empty search, so a valid search handle has at least one entry
    // and the read below is in range.
    if (find->entries.empty()) {
        find->Release();
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = find->entries[find->next++];
    return find;
}

BOOL FindNextFile(HANDLE h, WIN32_FIND_DATA* data) {
    auto* find = dynamic_cast<platform::FindObject*>(platform::ObjectFromHandle(h));
    if (!find) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE h) { return CloseHandle(h); }
