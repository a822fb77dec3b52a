/*
 * Maps the Windows module calls onto the dynamic loader and tells where modules lie and which
 * version they carry. A module handle is the loader's own handle, while null stands for the
 * program itself wherever a path is asked for. Paths pass through the public functions in CP1251,
 * except ModuleOsPath, which gives them as the system does. Library names go through one
 * translation for both loading and reporting, so the two agree on the file.
 */
#include "platform/kernel/Module.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"

namespace platform {

// Turns the address into a file name and the name into a handle, without loading anything. Null
// means the program itself as well as an address in no known module. A successful dlopen adds a
// reference even with RTLD_NOLOAD, so each one is given back.
HMODULE ModuleOfAddress(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return nullptr;
    // The program itself has no name of its own in the loader's list.
    void* self = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (self) dlclose(self);
    if (handle) {
        dlclose(handle);  // the module stays loaded: the caller's code lives in it
        if (handle == self) return nullptr;
    }
    return handle;
}

std::string ModulePath(HMODULE module) { return text::Utf8ToCp1251(ModuleOsPath(module)); }

std::string ModuleOsPath(HMODULE module) {
    std::string utf8;
    if (!module) {
        std::vector<char> buffer(1024);
        // readlink cuts a long path without telling and adds no terminator, so a completely filled
        // buffer counts as cut: 1024 bytes in a buffer of 1024 lead to another try with 2048.
        for (;;) {
            const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n < 0) return {};
            if (static_cast<size_t>(n) < buffer.size()) {
                utf8.assign(buffer.data(), static_cast<size_t>(n));
                break;
            }
            buffer.resize(buffer.size() * 2);
        }
    } else {
        link_map* map = nullptr;
        if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
        utf8 = map->l_name;
        // The loader lists the program under an empty name.
        if (utf8.empty()) return ModuleOsPath(nullptr);
        // A relative name is made absolute against the current folder; if that fails it is
        // returned as it stands.
        if (utf8[0] != '/') {
            char* real = realpath(utf8.c_str(), nullptr);
            if (real) utf8 = real, free(real);
        }
    }
    return utf8;
}

// Walks the section headers of a 64-bit ELF file and reads 16 bytes from the section
// ".qv_version": 8 of magic, then four WORDs. The file is only read, never loaded. A failed read
// or check gives nullopt, and so does a file without the section.
std::optional<std::array<WORD, 4>> ReadVersionRecord(const std::string& path) {
    std::ifstream in(OsPath(path.c_str()), std::ios::binary);
    if (!in) return std::nullopt;
    Elf64_Ehdr eh{};
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
        eh.e_shstrndx >= eh.e_shnum)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    in.seekg(static_cast<std::streamoff>(eh.e_shoff));
    if (!in.read(reinterpret_cast<char*>(sections.data()),
                 static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
        return std::nullopt;
    const Elf64_Shdr& names = sections[eh.e_shstrndx];
    // The size comes from the file, so it is limited to 1 MiB before memory is allocated for it.
    if (names.sh_size > (1u << 20)) return std::nullopt;
    // The extra zero byte ends the last name even if the table itself does not, so strcmp below
    // stays within the buffer.
    std::vector<char> strtab(names.sh_size + 1, '\0');
    in.seekg(static_cast<std::streamoff>(names.sh_offset));
    if (!in.read(strtab.data(), static_cast<std::streamsize>(names.sh_size))) return std::nullopt;

    static constexpr char kMagic[8] = {'Q', 'V', 'V', 'E', 'R', 'S', '1', '\0'};
    for (const auto& s : sections) {
        if (s.sh_name >= names.sh_size || std::strcmp(strtab.data() + s.sh_name, ".qv_version") != 0)
            continue;
        if (s.sh_size < sizeof kMagic + 4 * sizeof(WORD)) return std::nullopt;
        char record[sizeof kMagic + 4 * sizeof(WORD)];
        in.seekg(static_cast<std::streamoff>(s.sh_offset));
        if (!in.read(record, sizeof record) || std::memcmp(record, kMagic, sizeof kMagic) != 0)
            return std::nullopt;
        std::array<WORD, 4> parts;
        std::memcpy(parts.data(), record + sizeof kMagic, sizeof parts);
        return parts;
    }
    return std::nullopt;
}

std::string OsPrettyName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=". One pair of matching quotes is then removed; a value
        // without them is kept whole.
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return text::Utf8ToCp1251(value);
    }
    // Reached when the file cannot be read or has no such line: the kernel's name serves instead.
    utsname u{};
    uname(&u);
    return u.sysname;
}

}  // namespace platform

namespace {

// The file LoadLibrary opens for a name, as the OS names it.
std::string LibraryOsPath(const char* name) {
    std::string file = platform::OsPath(name);
    // Only the ending changes: "foo.dll" and "foo" both become "foo.so", while "foo.so.1" stays.
    // In "/a.b/foo" the last dot belongs to a folder, so ".so" is added.
    const auto dot = file.rfind('.');
    if (dot != std::string::npos && (file.compare(dot, std::string::npos, ".dll") == 0 ||
                                     file.compare(dot, std::string::npos, ".DLL") == 0))
        file.replace(dot, std::string::npos, ".so");
    else if (dot == std::string::npos || file.find('/', dot) != std::string::npos)
        file += ".so";

    // A name without a folder is the program's folder's file and nothing else: handed to dlopen as it
    // stands it would be looked for along LD_LIBRARY_PATH and the system's folders.
    if (file.find('/') == std::string::npos) {
        const std::string program = platform::text::Cp1251ToUtf8(platform::ModulePath(nullptr));
        file = program.substr(0, program.rfind('/') + 1) + file;
    }
    return file;
}

}  // namespace

// Tells which file LoadLibrary would try, without checking that it exists.
std::string platform::LibraryFilePath(const char* name) {
    return name && *name ? text::Utf8ToCp1251(LibraryOsPath(name)) : std::string();
}

HMODULE LoadLibrary(const char* name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // RTLD_NOW makes a library with unresolved functions fail here and not at a later call;
    // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards. Each success holds a
    // reference that FreeLibrary gives back.
    void* handle = dlopen(LibraryOsPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) SetLastError(ERROR_MOD_NOT_FOUND);
    return handle;
}

BOOL FreeLibrary(HMODULE module) {
    if (!module || dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

void* GetProcAddress(HMODULE module, const char* name) {
    void* symbol = module && name ? dlsym(module, name) : nullptr;
    // A stdcall name "_NAME@N" is exported as "NAME": the linker reads "@" as a symbol version.
    if (!symbol && name && name[0] == '_') {
        const char* at = std::strrchr(name, '@');
        // Only a full decoration is stripped, with a name before the last "@" and nothing but
        // digits after it: "_Calc@8" is looked up as "Calc".
        if (at && at > name + 1 && at[1] && std::strspn(at + 1, "0123456789") == std::strlen(at + 1))
            symbol = dlsym(module, std::string(name + 1, at).c_str());
    }
    if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
    return symbol;
}

HMODULE GetModuleHandle(const char* name) {
    if (!name) return nullptr;
    std::string file = platform::OsPath(name);
    const auto dot = file.rfind('.');
    if (dot != std::string::npos && file.compare(dot, std::string::npos, ".dll") == 0)
        file.replace(dot, std::string::npos, ".so");
    // RTLD_NOLOAD finds only what is already loaded. The reference is dropped below, so the handle
    // is good only while something else keeps the module loaded, and must not be passed to
    // FreeLibrary.
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    dlclose(handle);  // a module handle is not counted, as on Windows
    return handle;
}

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
    const std::string path = platform::ModulePath(module);
    if (path.empty() || size == 0) {
        SetLastError(path.empty() ? ERROR_MOD_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The terminator needs a byte too, so a path as long as the buffer is already cut. "/opt/app"
    // with size 5 gives "/opt" and returns 5; with size 9 it fits and returns 8. A result equal to
    // size thus means a cut path.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

BOOL GetVersionEx(OSVERSIONINFO* info) {
    // The caller must set dwOSVersionInfoSize before the call; a larger value is accepted.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    utsname u{};
    uname(&u);
    unsigned major = 0, minor = 0, patch = 0;
    // The version is that of the kernel, not of the distribution: "6.1.0-13-amd64" gives 6, 1 and
    // 0, and the full text goes to szCSDVersion, cut if too long.
    std::sscanf(u.release, "%u.%u.%u", &major, &minor, &patch);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = patch;
    info->dwPlatformId = VER_PLATFORM_LINUX;
    std::snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "%s", u.release);
    return TRUE;
}
