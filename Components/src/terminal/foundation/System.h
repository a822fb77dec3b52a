#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace Win32 {

// The folder of the module's file (the program's for none), ending with the path separator.
std::string GetModuleDirectory(HMODULE module);

// "%u.%u.%u.%u" of the module's version record; empty when the file has none.
std::string GetFileVersionString(HMODULE module);

// The fixed part of a version record: both words of the file and product versions, most significant
// first (the high 16 bits of the MS word are the first part).
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
};

// The four parts of the module's version record; false when its file has none.
bool GetModuleVersion(HMODULE module, WORD& first, WORD& second, WORD& third, WORD& fourth);
bool GetModuleFixedFileInfo(HMODULE module, VS_FIXEDFILEINFO& info);

// Appends the full path of every file that matches `pattern` (a folder and a mask); with
// `subfolders`, the same mask in every folder below first (folders whose names begin with "." are
// passed over). False when the pattern's folder cannot be named; true also when nothing matches.
bool FindFiles(const std::string& pattern, bool subfolders, std::vector<std::string>& files);

// "%d.%d.%d": major, minor and the low 16 bits of the build.
std::string GetOSVersionNumber();

// The edition's name: the Windows edition table for the Windows platform ids, the distribution's
// name on Linux.
std::string GetOSName();

// The edition table on its own: platform id, major, minor, build number (low 16 bits).
std::string GetWindowsEditionName(DWORD platformId, DWORD major, DWORD minor, DWORD build);

// A copy with every byte passed through the run-time library's upper-case conversion.
std::string ToUpper(const std::string& text);

}  // namespace Win32
