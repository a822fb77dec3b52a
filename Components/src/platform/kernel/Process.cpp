/*
 * Starts child programs with posix_spawn and hands out waitable handles for them. CreateProcess
 * splits the CP1251 command line, converts the texts to UTF-8, spawns the child and leaves a
 * detached thread in Watch. That thread reaps the child and stores its exit code in the shared
 * Process object, where GetExitCodeProcess reads it under the same wait lock. References are
 * counted, so the handles and the watcher can let go in either order.
 */
#include "platform/kernel/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/kernel/Error.h"
#include "platform/text/Text.h"

extern char** environ;

namespace platform {
namespace {

// Ended when its watcher has reaped the child, so no process is left behind as a zombie however its
// handles are used.
class Process final : public EndingObject {};

// Runs on its own detached thread and owns one reference to `process`, which it gives up at the
// end.
void Watch(Process* process, pid_t pid) {
    int status = 0;
    pid_t reaped;
    do {
        reaped = ::waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    // A normal exit(3) gives 3; a child killed by SIGKILL (signal 9) gives 128 + 9 = 137.
    DWORD code = 0;
    if (reaped == pid) {
        if (WIFEXITED(status))
            code = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            code = 128 + static_cast<DWORD>(WTERMSIG(status));
    }
    {
        WaitLock lock;
        process->End(code);
    }
    // Outside the lock's block, because this may be the last reference.
    process->Release();
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> arguments;
    if (!line) return arguments;
    const char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string argument;
        bool quoted = false;
        // A blank ends the argument only outside quotes; a quote that is never closed runs to the
        // end of the line.
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                size_t slashes = 0;
                for (; *p == '\\'; ++p) ++slashes;
                // Without a quote after them backslashes are plain text, so C:\dir stays as it is.
                if (*p != '"') {
                    argument.append(slashes, '\\');
                    continue;
                }
                // Backslashes before a quote: pairs become one each, an odd one makes the quote literal.
                argument.append(slashes / 2, '\\');
                // Three backslashes and a quote give one backslash and a literal quote; with two,
                // the quote is left for the branch below, where it opens or closes a group.
                if (slashes % 2) {
                    argument += '"';
                    ++p;
                }
                continue;
            }
            if (*p == '"') {
                // Inside quotes a doubled quote is one literal quote, and the group stays open.
                if (quoted && p[1] == '"') {
                    argument += '"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
                continue;
            }
            argument += *p++;
        }
        // Pushed even when empty, so a bare pair of quotes yields an empty argument.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

namespace {

std::vector<std::string> SplitEnvironment(const char* block) {
    std::vector<std::string> variables;
    // Each step skips one string and its terminator, so "A=1\0B=2\0\0" gives two variables; a
    // block that starts with "\0" gives none.
    for (; *block; block += std::char_traits<char>::length(block) + 1)
        variables.push_back(text::Cp1251ToUtf8(block));
    return variables;
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used; the
// null at the end is what argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::string QuoteCommandLineArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    size_t slashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Backslashes before a quote escape it; elsewhere they stand for themselves.
        quoted.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        quoted += c;
    }
    // Trailing backslashes are doubled, or an odd one would escape the closing quote.
    quoted.append(slashes * 2, '\\');
    return quoted + '"';
}

}  // namespace platform

BOOL CreateProcess(const char* applicationName, char* commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*,
                   BOOL inheritHandles, DWORD, void* environment, const char* currentDirectory, STARTUPINFO*,
                   PROCESS_INFORMATION* processInformation) {
    using platform::text::Cp1251ToUtf8;
    std::vector<std::string> arguments = platform::SplitCommandLine(commandLine);
    for (std::string& argument : arguments) argument = Cp1251ToUtf8(argument);
    const bool named = applicationName && *applicationName;
    if (!named && arguments.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string program = named ? Cp1251ToUtf8(applicationName) : arguments[0];
    // With an application name and no command line the program's own path serves as argv[0].
    if (arguments.empty()) arguments.push_back(program);
    std::vector<char*> argv = platform::Pointers(arguments);
    std::vector<std::string> variables;
    std::vector<char*> envp;
    if (environment) {
        variables = platform::SplitEnvironment(static_cast<const char*>(environment));
        envp = platform::Pointers(variables);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Closes every descriptor from 3 up in the child, leaving 0, 1 and 2.
    if (!inheritHandles) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (currentDirectory && *currentDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, Cp1251ToUtf8(currentDirectory).c_str());
    pid_t pid = -1;
    const bool search = !named && program.find('/') == std::string::npos;
    char** env = environment ? envp.data() : environ;
    // Both calls return the error number instead of setting errno, hence ErrorFromErrno(error)
    // below.
    const int error = search ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), env)
                             : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        SetLastError(platform::ErrorFromErrno(error));
        return FALSE;
    }

    auto* process = new platform::Process;  // the watcher's reference
    if (processInformation) {
        // One reference for each of the two handles, so both have to be closed. They are taken
        // before the watcher starts: a child that ends at once could otherwise have its object
        // released before the caller gets it.
        process->AddRef();
        process->AddRef();
        processInformation->hProcess = process;
        processInformation->hThread = process;
        processInformation->dwProcessId = static_cast<DWORD>(pid);
        // On Linux the first thread's id equals the process id.
        processInformation->dwThreadId = static_cast<DWORD>(pid);
    }
    std::thread(platform::Watch, process, pid).detach();
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE h, DWORD* exitCode) {
    auto* process = dynamic_cast<platform::Process*>(platform::ObjectFromHandle(h));
    if (!process || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    platform::WaitLock lock;
    *exitCode = process->ExitCode();
    return TRUE;
}
