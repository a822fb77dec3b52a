#pragma once

#include <string>

#include "platform/kernel/Types.h"

namespace Win32 {

// The folder of the module's file (the program's for none), ending with the path separator.
std::string GetModuleDirectory(HMODULE module);

// "%u.%u.%u.%u" of the module's version record; empty when the file has none.
std::string GetFileVersionString(HMODULE module);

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
