#include "terminal/foundation/System.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "platform/kernel/File.h"
#include "platform/kernel/Module.h"

namespace Win32 {

std::string GetModuleDirectory(HMODULE module) {
    char path[1040];
    const DWORD n = ::GetModuleFileName(module, path, sizeof path);
    if (n == 0 || n >= sizeof path) return {};
    std::string folder(path, n);
    return folder.substr(0, folder.rfind(platform::kPathSeparator) + 1);
}

std::string GetFileVersionString(HMODULE module) {
    const std::string path = platform::ModulePath(module);
    if (path.empty()) return {};
    const auto parts = platform::ReadVersionRecord(path);
    if (!parts) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]);
    return text;
}

bool GetModuleVersion(HMODULE module, WORD& first, WORD& second, WORD& third, WORD& fourth) {
    const std::string path = platform::ModulePath(module);
    const auto parts = path.empty() ? std::nullopt : platform::ReadVersionRecord(path);
    if (!parts) return false;
    first = (*parts)[0];
    second = (*parts)[1];
    third = (*parts)[2];
    fourth = (*parts)[3];
    return true;
}

bool GetModuleFixedFileInfo(HMODULE module, VS_FIXEDFILEINFO& info) {
    WORD parts[4];
    if (!GetModuleVersion(module, parts[0], parts[1], parts[2], parts[3])) return false;
    info = {};
    info.dwSignature = 0xFEEF04BD;
    info.dwFileVersionMS = info.dwProductVersionMS = (DWORD(parts[0]) << 16) | parts[1];
    info.dwFileVersionLS = info.dwProductVersionLS = (DWORD(parts[2]) << 16) | parts[3];
    return true;
}

bool FindFiles(const std::string& pattern, bool subfolders, std::vector<std::string>& files) {
    if (pattern.empty() || pattern.size() >= MAX_PATH) return false;
    const size_t slash = pattern.rfind(platform::kPathSeparator);
    const std::string folder = slash == std::string::npos ? std::string("./") : pattern.substr(0, slash + 1);
    const std::string mask = pattern.substr(slash == std::string::npos ? 0 : slash + 1);
    WIN32_FIND_DATA entry{};
    if (subfolders) {
        HANDLE find = ::FindFirstFile((folder + "*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            bool ok = true;
            do {
                if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && entry.cFileName[0] != '.')
                    ok = FindFiles(folder + entry.cFileName + platform::kPathSeparator + mask, true, files) &&
                         ok;
            } while (::FindNextFile(find, &entry));
            ::FindClose(find);
            if (!ok) return false;
        }
    }
    HANDLE find = ::FindFirstFile(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return true;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + entry.cFileName);
    } while (::FindNextFile(find, &entry));
    ::FindClose(find);
    return true;
}

namespace {

bool ReadVersion(OSVERSIONINFO& info) {
    info = {};
    info.dwOSVersionInfoSize = sizeof info;
    return ::GetVersionEx(&info) != FALSE;
}

}  // namespace

std::string GetOSVersionNumber() {
    OSVERSIONINFO info;
    if (!ReadVersion(info)) return {};
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d", static_cast<int>(info.dwMajorVersion),
                  static_cast<int>(info.dwMinorVersion), static_cast<int>(info.dwBuildNumber & 0xFFFF));
    return text;
}

std::string GetOSName() {
    OSVERSIONINFO info;
    if (!ReadVersion(info)) return "Unknown Windows Version";
    if (info.dwPlatformId == VER_PLATFORM_LINUX) return platform::OsPrettyName();
    return GetWindowsEditionName(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion,
                                 info.dwBuildNumber & 0xFFFF);
}

std::string GetWindowsEditionName(DWORD platformId, DWORD major, DWORD minor, DWORD build) {
    if (platformId == VER_PLATFORM_WIN32_WINDOWS && major == 4) {
        if (minor < 10) {
            if (build == 950) return "Windows 95";
            if (build >= 951 && build <= 1080) return "Windows 95 SP1";
            if (build >= 1081) return "Windows 95 OSR2";
        } else if (minor == 10) {
            if (build == 1998) return "Windows 98";
            if (build >= 1999 && build <= 2182) return "Windows 98 SP1";
            if (build >= 2183) return "Windows 98 SE";
        } else if (minor == 90) {
            return "Windows ME";
        }
    } else if (platformId == VER_PLATFORM_WIN32_NT) {
        struct Edition {
            DWORD major, minor;
            const char* name;
        };
        static constexpr Edition kEditions[] = {
            {3, 51, "Windows NT 3.51"}, {4, 0, "Windows NT 4"},          {5, 0, "Windows 2000"},
            {5, 1, "Windows XP"},       {5, 2, "Windows Server 2003"}, {6, 0, "Windows Vista"},
            {6, 1, "Windows 7"}};
        for (const auto& e : kEditions)
            if (e.major == major && e.minor == minor) return e.name;
    } else if (platformId == VER_PLATFORM_WIN32_CE) {
        return "Windows CE";
    }
    return "Unknown Windows Version";
}

std::string ToUpper(const std::string& text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace Win32
