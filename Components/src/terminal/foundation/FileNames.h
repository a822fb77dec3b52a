#pragma once
// The one gate through which a name from outside (a server row, the catalog, a desktop or template
// file, a name the user typed) becomes the name of a file in one of the terminal's folders. Every
// store that builds a file name from such a name goes through it.

#include <string>
#include <string_view>

enum class EFileNameFault {
    None,
    Empty,
    TooLong,      // more than kMaxFileNameBytes as the OS stores it (UTF-8)
    Separator,    // "/" or "\": the name would leave its folder or make one
    DotName,      // "." or "..": the folder itself or its parent
    ControlByte,  // 0x00-0x1F, 0x7F, and 0x98, which stands for a control character in CP1251
};

// Room is left below the file systems' 255 bytes for what stores add to a name (".xml", "_tmp").
constexpr size_t kMaxFileNameBytes = 200;

EFileNameFault CheckFileName(std::string_view name);
inline bool IsValidFileName(std::string_view name) { return CheckFileName(name) == EFileNameFault::None; }
// What the user is told of a refused name; empty for None.
const char* DescribeFileNameFault(EFileNameFault fault);

// `folder` + `name` for a valid name; otherwise throws Win32::CException with place `where` and the
// message "Invalid file name \"...\"" (control bytes shown as "?").
std::string MakeFilePath(const std::string& folder, std::string_view name, const char* where);
