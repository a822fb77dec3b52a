#include "terminal/app/SingleInstanceGuard.h"

#include "platform/kernel/Error.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Mutex.h"
#include "platform/kernel/Process.h"
#include "terminal/app/StartupDefaults.h"
#include "terminal/foundation/MD5.h"

namespace {

CSingleInstanceGuard* g_instance = nullptr;
LONG g_users = 0;

}  // namespace

CSingleInstanceGuard* CSingleInstanceGuard::Acquire() {
    Win32::CLock lock(SingleInstanceLock);
    if (!g_instance) g_instance = new CSingleInstanceGuard;
    ++g_users;
    return g_instance;
}

void CSingleInstanceGuard::Release() {
    Win32::CLock lock(SingleInstanceLock);
    if (--g_users != 0 || !g_instance) return;
    if (g_instance->m_mutex) ::CloseHandle(g_instance->m_mutex);
    delete g_instance;
    g_instance = nullptr;
}

std::string CSingleInstanceGuard::BuildMutexName(const std::string& programOsPath) {
    Win32::CMD5 md5;
    md5.Update(programOsPath.data(), programOsPath.size());
    BYTE digest[16];
    md5.Final(digest);
    return "Global\\" + Win32::MD5ToHex(digest);
}

bool CSingleInstanceGuard::HasRestartArgument(const char* commandLine) {
    for (const std::string& argument : platform::SplitCommandLine(commandLine))
        if (argument == "-restart") return true;
    return false;
}

bool CSingleInstanceGuard::IsAnotherInstanceRunning(const char* commandLine, DWORD restartWait) {
    const std::string name = BuildMutexName(platform::ModuleOsPath(nullptr));
    if (HasRestartArgument(commandLine)) WaitForPreviousInstance(name, restartWait);
    Win32::CLock lock(SingleInstanceLock);
    m_mutex = ::CreateMutex(nullptr, TRUE, name.c_str());
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

bool CSingleInstanceGuard::WaitForPreviousInstance(const std::string& mutexName, DWORD milliseconds) {
    Win32::CLock lock(SingleInstanceLock);
    HANDLE previous = ::OpenMutex(MUTEX_ALL_ACCESS, FALSE, mutexName.c_str());
    if (!previous) return true;
    const DWORD result = ::WaitForSingleObject(previous, milliseconds);
    const bool free = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    if (free) ::ReleaseMutex(previous);
    ::CloseHandle(previous);
    return free;
}
