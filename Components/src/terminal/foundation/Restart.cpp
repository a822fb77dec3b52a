#include "terminal/foundation/Restart.h"

#include <string>
#include <vector>

#include "platform/kernel/Module.h"
#include "platform/kernel/Process.h"

BOOL RestartApplication() {
    std::vector<char> path(260);
    for (;;) {
        const DWORD n = ::GetModuleFileName(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return FALSE;
        if (n < path.size()) break;
        path.resize(path.size() * 2);
    }
    std::string commandLine = platform::QuoteCommandLineArgument(path.data()) + " -restart";
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_FORCEONFEEDBACK;
    PROCESS_INFORMATION info{};
    const BOOL started = ::CreateProcess(path.data(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                         nullptr, &startup, &info);
    if (started) {
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
    }
    return started;
}
