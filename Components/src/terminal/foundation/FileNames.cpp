/*
 * Judges a CP1251 name as a file name and, when it passes, joins it to a folder. CheckFileName
 * returns the first fault it meets; DescribeFileNameFault turns that into the user's text, while
 * MakeFilePath drops the kind of fault and throws. No file system is touched.
 */
#include "terminal/foundation/FileNames.h"

#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"

namespace {

bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F || c == 0x98; }

}  // namespace

EFileNameFault CheckFileName(std::string_view name) {
    if (name.empty()) return EFileNameFault::Empty;
    if (name == "." || name == "..") return EFileNameFault::DotName;
    for (const char c : name) {
        if (IsControlByte(static_cast<unsigned char>(c))) return EFileNameFault::ControlByte;
        if (c == '/' || c == '\\') return EFileNameFault::Separator;
    }
    // Counted after conversion, since a Cyrillic letter is one byte in CP1251 but two in UTF-8:
    // 100 of them make 200 bytes and pass, 101 make 202 and are refused.
    if (platform::text::Cp1251ToUtf8(name).size() > kMaxFileNameBytes) return EFileNameFault::TooLong;
    return EFileNameFault::None;
}

const char* DescribeFileNameFault(EFileNameFault fault) {
    switch (fault) {
        case EFileNameFault::None:
            return "";
        case EFileNameFault::Empty:
            return "Имя не может быть пустым";
        case EFileNameFault::TooLong:
            return "Имя слишком длинное";
        case EFileNameFault::Separator:
            return "Имя не может содержать символы \"/\" и \"\\\"";
        case EFileNameFault::DotName:
            return "Имя не может быть \".\" или \"..\"";
        case EFileNameFault::ControlByte:
            return "Имя содержит недопустимые символы";
    }
    return "";
}

std::string MakeFilePath(const std::string& folder, std::string_view name, const char* where) {
    // `folder` must already end with its separator, as none is put between.
    if (IsValidFileName(name)) return folder + std::string(name);
    std::string shown(name.substr(0, kMaxFileNameBytes));
    for (char& c : shown)
        if (IsControlByte(static_cast<unsigned char>(c))) c = '?';
    throw Win32::CException(where, ("Invalid file name \"" + shown + "\"").c_str());
}
