#pragma once
// The one place where the system's narrow texts (code page 1251) meet other encodings: UTF-8 for the
// OS, expat and outside peers, UTF-16 for Qt. Everything else in the program stays in CP1251.

#include <string>
#include <string_view>

namespace platform::text {

// Every CP1251 byte has a character, so this conversion never loses anything (0x98, which has no
// character in the code page, travels as U+0098).
std::string Cp1251ToUtf8(std::string_view cp1251);

// Characters outside CP1251 and malformed UTF-8 sequences become `replacement`.
std::string Utf8ToCp1251(std::string_view utf8, char replacement = '?');

// True when `utf8` is well-formed UTF-8 whose every character exists in CP1251.
bool IsCp1251Representable(std::string_view utf8);

std::u16string Cp1251ToUtf16(std::string_view cp1251);
std::string Utf16ToCp1251(std::u16string_view utf16, char replacement = '?');

// Malformed UTF-8 sequences become U+FFFD; characters beyond the BMP become surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view utf8);

// The Unicode code point of one CP1251 byte, and the reverse (false when there is none).
char32_t Cp1251ToCodePoint(unsigned char byte);
bool CodePointToCp1251(char32_t codePoint, char& out);

// True for bytes that stand for a character in CP1251 (every byte but 0x98).
bool IsMappedCp1251(unsigned char byte);

// Case mapping and letter classes that know the Cyrillic letters of the code page.
char ToUpperCp1251(char c);
char ToLowerCp1251(char c);
bool IsAlphaCp1251(char c);
bool IsUpperCp1251(char c);
bool IsLowerCp1251(char c);
std::string ToUpperCp1251(std::string_view s);
std::string ToLowerCp1251(std::string_view s);

}  // namespace platform::text
