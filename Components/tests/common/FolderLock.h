#pragma once
// Holds an exclusive lock on a lock file in a folder, so that tests in several processes that use
// the same files there take turns.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : m_fd(::open((folder + ".test-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~FolderLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

}  // namespace testing_support
