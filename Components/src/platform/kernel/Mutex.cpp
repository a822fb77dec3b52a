#include "platform/kernel/Mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/kernel/Error.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/UserFolders.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

// Longest file name the file systems here take.
constexpr size_t kMaxFileName = 255;

class Mutex;

// The named mutexes of this process, so that every handle of one name reaches one object. Guarded by
// the wait lock.
std::map<std::string, Mutex*>& Registry() {
    static std::map<std::string, Mutex*> registry;
    return registry;
}

// Marks (shared) or tests for the only opener (exclusive) on the file's first byte.
bool LockFirstByte(int fd, short type, bool wait) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    int result;
    do {
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool TryLockWhole(int fd) {
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

class Mutex final : public KernelObject {
public:
    Mutex(std::string name, int fd) : m_name(std::move(name)), m_fd(fd) {}
    ~Mutex() override {
        {
            WaitLock lock;
            auto it = Registry().find(m_name);
            if (it != Registry().end() && it->second == this) Registry().erase(it);
        }
        if (m_fd >= 0) ::close(m_fd);  // lets go of both locks
    }

    bool IsWaitable() const override { return true; }
    bool IsPolled() const override { return m_fd >= 0; }
    // Asked by the waiting thread under the wait lock. For a named mutex the file lock is taken here,
    // so that the answer holds until OnWaitSatisfied makes the thread the owner.
    bool IsSignalled() const override {
        if (m_owner != 0) return m_owner == GetCurrentThreadId();
        if (m_fd < 0 || m_fileLocked) return true;
        m_fileLocked = TryLockWhole(m_fd);
        return m_fileLocked;
    }
    void OnWaitSatisfied() override {
        m_owner = GetCurrentThreadId();
        ++m_count;
    }
    void OnWaitNotSatisfied() override {
        if (m_owner == 0) UnlockFile();
    }

    // Under the wait lock.
    void TakeOwnership() {
        m_owner = GetCurrentThreadId();
        m_count = 1;
        m_fileLocked = m_fd >= 0;
    }
    bool Release() {
        if (m_owner != GetCurrentThreadId()) return false;
        if (--m_count == 0) {
            m_owner = 0;
            UnlockFile();
            NotifyWaiters();
        }
        return true;
    }

private:
    void UnlockFile() {
        if (m_fileLocked) ::flock(m_fd, LOCK_UN);
        m_fileLocked = false;
    }

    std::string m_name;
    int m_fd;
    DWORD m_owner = 0;
    DWORD m_count = 0;
    mutable bool m_fileLocked = false;
};

Mutex* FindRegistered(const std::string& name) {
    WaitLock lock;
    auto it = Registry().find(name);
    return it != Registry().end() && it->second->TryAddRef() ? it->second : nullptr;
}

// Puts a new object into the registry unless another thread got there first; the one to use.
Mutex* Register(const std::string& name, Mutex* created, bool& registered) {
    WaitLock lock;
    auto it = Registry().find(name);
    if (it != Registry().end() && it->second->TryAddRef()) {
        registered = false;
        return it->second;
    }
    Registry()[name] = created;
    registered = true;
    return created;
}

// True when another opener has the file: its mark on the first byte, or only a lock on the whole file
// (flock(1)). Leaves this opener's mark in place.
bool OpenedElsewhere(int fd) {
    if (!LockFirstByte(fd, F_WRLCK, false)) {
        LockFirstByte(fd, F_RDLCK, true);  // waits at most for another opener's own test
        return true;
    }
    LockFirstByte(fd, F_RDLCK, false);
    if (!TryLockWhole(fd)) return true;
    ::flock(fd, LOCK_UN);
    return false;
}

// The file of a named mutex, opened (and made, when asked); -1 with the last error set.
int OpenObjectFile(const char* name, bool create) {
    const std::string path = NamedObjectPath(name);
    if (path.empty()) return -1;
    const int fd =
        ::open(text::Cp1251ToUtf8(path).c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0) SetLastErrorFromErrno();
    return fd;
}

}  // namespace

std::string NamedObjectPath(const char* name) {
    std::string rest = name ? name : "";
    for (const char* prefix : {"Global\\", "Local\\"}) {
        if (rest.rfind(prefix, 0) == 0) {
            rest.erase(0, std::char_traits<char>::length(prefix));
            break;
        }
    }
    if (rest.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return {};
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string file;
    for (size_t i = 0; i < rest.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || (c == '.' && i > 0);
        if (plain) {
            file += static_cast<char>(c);
        } else {
            file += '%';
            file += kHex[c >> 4];
            file += kHex[c & 15];
        }
    }
    file += ".lock";
    if (file.size() > kMaxFileName) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return {};
    }
    const std::string runtime = GetUserFolder(UserFolderKind::Runtime);
    if (runtime.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
    }
    const std::string folder = runtime + "tessamar";
    if (::mkdir(text::Cp1251ToUtf8(folder).c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno();
        return {};
    }
    return folder + "/" + file;
}

}  // namespace platform

using platform::Mutex;

HANDLE CreateMutex(SECURITY_ATTRIBUTES*, BOOL initialOwner, const char* name) {
    if (!name) {
        auto* mutex = new Mutex({}, -1);
        if (initialOwner) {
            platform::WaitLock lock;
            mutex->TakeOwnership();
        }
        SetLastError(ERROR_SUCCESS);
        return mutex;
    }
    if (Mutex* existing = platform::FindRegistered(name)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return existing;
    }
    const int fd = platform::OpenObjectFile(name, true);
    if (fd < 0) return nullptr;
    bool elsewhere = platform::OpenedElsewhere(fd);
    bool owned = false;
    if (!elsewhere && initialOwner) {
        owned = platform::TryLockWhole(fd);
        elsewhere = !owned;  // somebody took the file lock in between
    }
    auto* created = new Mutex(name, fd);
    bool registered = false;
    Mutex* mutex = platform::Register(name, created, registered);
    if (!registered) {
        created->Release();
        SetLastError(ERROR_ALREADY_EXISTS);
        return mutex;
    }
    if (owned) {
        platform::WaitLock lock;
        mutex->TakeOwnership();
    }
    SetLastError(elsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return mutex;
}

HANDLE OpenMutex(DWORD, BOOL, const char* name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (Mutex* existing = platform::FindRegistered(name)) {
        SetLastError(ERROR_SUCCESS);
        return existing;
    }
    const int fd = platform::OpenObjectFile(name, false);
    if (fd < 0) return nullptr;
    if (!platform::OpenedElsewhere(fd)) {
        ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto* created = new Mutex(name, fd);
    bool registered = false;
    Mutex* mutex = platform::Register(name, created, registered);
    if (!registered) created->Release();
    SetLastError(ERROR_SUCCESS);
    return mutex;
}

BOOL ReleaseMutex(HANDLE h) {
    auto* mutex = dynamic_cast<Mutex*>(platform::ObjectFromHandle(h));
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    platform::WaitLock lock;
    if (!mutex->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
