#include "terminal/foundation/SehHandler.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/kernel/File.h"
#include "platform/kernel/MiniDump.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/UserFolders.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"

namespace {

// The slot that holds, per thread, the translator to put back while a capture runs, and the number
// of open scopes; the last scope frees the slot.
std::mutex g_scopeLock;
DWORD g_slot = TLS_OUT_OF_INDEXES;
LONG g_scopes = 0;

std::mutex g_folderLock;
std::string g_folder;

struct CrashFiles {
    std::string log;
    std::string dump;
};

CrashFiles NameCrashFiles() {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%4.4d%2.2d%2.2d.%2.2d%2.2d%2.2d.%3.3d", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    const std::string folder = Dumps::GetFolder();
    platform::CreateDirectories(folder, 0700);
    const std::string base = folder + "seh." + stamp;
    return {base + ".log", base + ".mdmp"};
}

// A new file that only the user reads: a dump holds the process's memory, the log its stack. A name
// already taken (by a link or anything else) is not written.
HANDLE CreatePrivateFile(const std::string& path) {
    HANDLE file =
        ::CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE && ::fchmod(platform::DescriptorOf(file), S_IRUSR | S_IWUSR) != 0) {
        ::CloseHandle(file);
        ::DeleteFile(path.c_str());
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

void WriteDump(const std::string& path, const MINIDUMP_EXCEPTION_INFORMATION* exception) {
    HANDLE file = CreatePrivateFile(path);
    if (file == INVALID_HANDLE_VALUE) return;
    ::MiniDumpWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file, MiniDumpNormal, exception,
                        nullptr, nullptr);
    ::CloseHandle(file);
}

void Append(std::string& text, const char* format, auto... values) {
    char line[768];
    const int n = std::snprintf(line, sizeof line, format, values...);
    if (n > 0) text.append(line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
}

// The frame-pointer chain from the faulting frame: each frame holds the caller's frame pointer and
// the return address, followed by the words the caller left there. The walk reads only through the
// checked reader and stops at a zero return address, at unreadable memory, and where the chain does
// not climb the stack.
std::string FrameLines(const CONTEXT& context) {
    std::string lines;
    ULONGLONG frame = context.Rbp;
    for (int depth = 0; frame && depth < 1024; ++depth) {
        ULONGLONG words[6];
        if (!::ReadProcessMemory(::GetCurrentProcess(), reinterpret_cast<const void*>(frame), words,
                                 sizeof words, nullptr))
            break;
        if (words[1] == 0) break;
        Append(lines, "%16.16llX %16.16llx %16.16llx %16.16llx %16.16llx %16.16llx\n", frame, words[1],
               words[2], words[3], words[4], words[5]);
        if (words[0] <= frame) break;
        frame = words[0];
    }
    return lines;
}

void WriteLog(const std::string& path, const std::string& text) {
    HANDLE file = CreatePrivateFile(path);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

}  // namespace

std::string CSehHandler::FormatLog(unsigned int code, const EXCEPTION_POINTERS& pointers) {
    const CONTEXT& c = *pointers.ContextRecord;
    // The module that holds this code: the executable.
    static const int anchor = 0;
    Dl_info info{};
    ::dladdr(&anchor, &info);
    std::string modulePath = platform::ModulePath(platform::ModuleOfAddress(&anchor));
    if (modulePath.size() > 519) modulePath.resize(519);

    std::string text;
    Append(text, "SEH %x at %16.16llx, base: %16.16llx '%s'\n", code,
           reinterpret_cast<ULONGLONG>(pointers.ExceptionRecord->ExceptionAddress),
           reinterpret_cast<ULONGLONG>(info.dli_fbase), modulePath.c_str());
    Append(text,
           "rax: %16.16llx, rbx: %16.16llx, rcx: %16.16llx, rdx: %16.16llx, rsi: %16.16llx, rdi: %16.16llx\n",
           c.Rax, c.Rbx, c.Rcx, c.Rdx, c.Rsi, c.Rdi);
    Append(text,
           "r8: %16.16llx, r9: %16.16llx, r10: %16.16llx, r11: %16.16llx, r12: %16.16llx, r13: %16.16llx, "
           "r14: %16.16llx, r15: %16.16llx\n",
           c.R8, c.R9, c.R10, c.R11, c.R12, c.R13, c.R14, c.R15);
    Append(text, "rbp: %16.16llx, rsp: %16.16llx, rip: %16.16llx, flags: %8.8x\n", c.Rbp, c.Rsp, c.Rip,
           c.EFlags);
    text += "stack trace: base ptr, return addr, params... \n";
    return text + FrameLines(c);
}

CSehHandler::CSehHandler() {
    platform::HoldCrashSignalStack();
    {
        std::lock_guard<std::mutex> lock(g_scopeLock);
        if (g_slot == TLS_OUT_OF_INDEXES) g_slot = ::TlsAlloc();
        ++g_scopes;
    }
    m_previous = ::_set_se_translator(&CSehHandler::Translate);
    ::TlsSetValue(g_slot, reinterpret_cast<void*>(m_previous));
}

CSehHandler::~CSehHandler() {
    ::_set_se_translator(m_previous);
    {
        std::lock_guard<std::mutex> lock(g_scopeLock);
        if (--g_scopes == 0 && g_slot != TLS_OUT_OF_INDEXES) {
            ::TlsFree(g_slot);
            g_slot = TLS_OUT_OF_INDEXES;
        }
    }
    platform::ReleaseCrashSignalStack();
}

void CSehHandler::Translate(unsigned int code, EXCEPTION_POINTERS* pointers) {
    // A crash while capturing is not captured again.
    ::_set_se_translator(reinterpret_cast<_se_translator_function>(::TlsGetValue(g_slot)));
    const CrashFiles files = NameCrashFiles();
    const MINIDUMP_EXCEPTION_INFORMATION exception{::GetCurrentThreadId(), pointers, FALSE};
    WriteDump(files.dump, &exception);
    WriteLog(files.log, FormatLog(code, *pointers));
    throw Win32::CException("SEH", "SEH Exception");
}

namespace Dumps {

void SetFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_folder = std::move(folder);
}

std::string GetFolder() {
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        if (!g_folder.empty()) return g_folder;
    }
    return platform::GetUserFolder(platform::UserFolderKind::State);
}

void Generate() { WriteDump(NameCrashFiles().dump, nullptr); }

}  // namespace Dumps
