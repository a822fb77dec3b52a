#pragma once
// Modules (the program and the shared libraries it loads by name), the version records of our own
// binaries, and the OS version.

#include <array>
#include <optional>
#include <string>

#include "platform/kernel/Types.h"

// "X.dll" is loaded as "X.so"; a name without a folder from the program's folder only, never from where
// the dynamic loader would look.
HMODULE LoadLibrary(const char* name);
BOOL FreeLibrary(HMODULE module);
// A decorated stdcall name "_NAME@N" finds the export "NAME".
void* GetProcAddress(HMODULE module, const char* name);
// The program's own module for a null name.
HMODULE GetModuleHandle(const char* name);
// The full path of the module's file (the program's for a null module); the number of characters
// copied, 0 on failure; a path that does not fit is cut and ERROR_INSUFFICIENT_BUFFER is set.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr DWORD VER_PLATFORM_WIN32_CE = 3;
// Our own platform id: the numbers are the kernel release's.
constexpr DWORD VER_PLATFORM_LINUX = 0x4C;

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};

BOOL GetVersionEx(OSVERSIONINFO* info);

namespace platform {

// The module whose code or data holds `address` (null for the program itself).
HMODULE ModuleOfAddress(const void* address);

// The file LoadLibrary loads for the name, as a narrow CP1251 text; empty for an empty name.
std::string LibraryFilePath(const char* name);

// The module's full path as a narrow CP1251 text; empty when it cannot be found.
std::string ModulePath(HMODULE module);
// The same path as the OS names it (UTF-8; the program's with every link resolved), byte for byte:
// paths that differ only in characters outside CP1251 stay apart here.
std::string ModuleOsPath(HMODULE module);

// The version record of one of our binaries: four parts, most significant first; none for files
// that carry no record (or are not ELF files).
std::optional<std::array<WORD, 4>> ReadVersionRecord(const std::string& path);

// The distribution's name (PRETTY_NAME of /etc/os-release), or the kernel's name when there is none.
std::string OsPrettyName();

}  // namespace platform
