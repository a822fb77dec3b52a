#pragma once
// One running copy per installation: the guard takes a named mutex keyed by the MD5 digest of the
// program file's real path, so that copies started from one installation (by any path that leads to
// it) meet, and installations whose paths only look alike do not. The mutex is the user's (every
// writable file is the user's too), held by the program's main thread until shut-down.

#include <string>

#include "platform/kernel/Types.h"

class CSingleInstanceGuard {
public:
    // How long "-restart" waits for the previous copy to let go before the start is refused.
    static constexpr DWORD kRestartWait = 60000;

    // The one guard, made on first use; every Acquire is matched by a Release. The last Release
    // closes the mutex, which ends the installation's claim; further calls only lower the count.
    static CSingleInstanceGuard* Acquire();
    static void Release();

    // Takes the mutex. With "-restart" as one of the arguments of `commandLine` (the program's
    // arguments, without its name) it first waits, at most `restartWait` ms, for the previous copy to
    // let go. True when another copy holds the mutex (also when the wait gave up, or when the system
    // refused the mutex).
    bool IsAnotherInstanceRunning(const char* commandLine, DWORD restartWait = kRestartWait);
    // The restart wait: true when nobody holds the mutex any more (or never did).
    bool WaitForPreviousInstance(const std::string& mutexName, DWORD milliseconds);

    // "Global\" and the 32 upper-case hex digits of the MD5 digest of the path's bytes.
    static std::string BuildMutexName(const std::string& programOsPath);
    static bool HasRestartArgument(const char* commandLine);

private:
    CSingleInstanceGuard() = default;

    HANDLE m_mutex = nullptr;
};
