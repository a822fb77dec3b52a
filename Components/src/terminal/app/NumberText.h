#pragma once
// Numbers into texts and back, for request texts and edit fields.

#include <cstdint>
#include <string>

std::string IntToString(int value);
std::string& IntToString(int value, std::string& text);
// "%d" of the low 32 bits only; a caller with a value that may leave the 32-bit range formats the
// whole value with Int64ToString.
std::string Int64LowToString(const std::int64_t& value);
std::string Int64ToString(std::int64_t value);
std::string& Int64ToString(std::int64_t value, std::string& text);
// Precision -2 "%g", any other negative "%f", n >= 0 "%.nf".
std::string DoubleToString(double value, int precision);
// Decimal, leading blanks and a sign allowed, up to the first other character; 0 for an empty text.
int StringToInt(const std::string& text);
// The C library's text-to-double rules; 0 for an empty text.
double StringToDouble(const std::string& text);
std::int64_t StringToInt64(const char* text);

inline int CStringToInt(const std::string& text) { return StringToInt(text); }
inline double CStringToDouble(const std::string& text) { return StringToDouble(text); }
inline int TextToInt(const std::string& text) { return StringToInt(text); }
