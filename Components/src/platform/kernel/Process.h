#pragma once
// Processes: CreateProcess over posix_spawn, with the Windows calls' names, arguments and results.
// The process handle is signalled when the process has ended; the thread handle stands for the
// process's first thread and ends with it.

#include <string>
#include <vector>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Types.h"

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
// The busy cursor while the new program starts: there is no such feedback here, so it is accepted
// and has no effect.
constexpr DWORD STARTF_FORCEONFEEDBACK = 0x00000040;

struct STARTUPINFO {
    DWORD cb;
    char* lpReserved;
    char* lpDesktop;
    char* lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// The command line is split into arguments as the Windows run-time library does (blanks separate,
// double quotes group, backslashes escape a quote); its first argument is the new process's argv[0].
// The program is the application name when given, else the first argument, looked up on PATH when
// it holds no "/". Texts are CP1251. Without handle inheritance the new process gets only the
// standard input, output and error; the environment is a block of "name=value\0" ending in "\0"
// (null: the caller's); the current folder is the caller's when null.
BOOL CreateProcess(const char* applicationName, char* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   void* environment, const char* currentDirectory, STARTUPINFO* startupInfo,
                   PROCESS_INFORMATION* processInformation);
// STILL_ACTIVE while the process runs; its exit status, or 128 + the signal that ended it.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

namespace platform {

// One argument as the command line's splitting gives it back (quoted only when it must be).
std::string QuoteCommandLineArgument(const std::string& argument);

// The arguments of a command line, split as CreateProcess splits it (CP1251 in and out).
std::vector<std::string> SplitCommandLine(const char* commandLine);

}  // namespace platform
