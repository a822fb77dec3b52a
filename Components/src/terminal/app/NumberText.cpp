#include "terminal/app/NumberText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

std::string IntToString(int value) { return std::to_string(value); }

std::string& IntToString(int value, std::string& text) { return text = IntToString(value); }

std::string Int64LowToString(const std::int64_t& value) {
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF)));
}

std::string Int64ToString(std::int64_t value) { return std::to_string(value); }

std::string& Int64ToString(std::int64_t value, std::string& text) { return text = Int64ToString(value); }

std::string DoubleToString(double value, int precision) {
    char buffer[512];
    if (precision == -2)
        std::snprintf(buffer, sizeof buffer, "%g", value);
    else if (precision < 0)
        std::snprintf(buffer, sizeof buffer, "%f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
    return buffer;
}

int StringToInt(const std::string& text) {
    if (text.empty()) return 0;
    // As a 32-bit strtol reads it: a value out of range stops at the range's end.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

double StringToDouble(const std::string& text) {
    return text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
}

std::int64_t StringToInt64(const char* text) { return text ? std::strtoll(text, nullptr, 10) : 0; }
