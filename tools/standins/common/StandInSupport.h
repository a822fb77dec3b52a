#pragma once
// What our stand-ins of outside libraries share on their test side: numbers read in the C format
// whatever the locale, and the texts they were handed copied out for the test.

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace standin {

// 0 for a text that is no number.
inline double Number(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    return value;
}

// The texts one a line into the buffer (up to size - 1, zero-terminated); the length the whole needs.
inline int CopyLines(const std::vector<std::string>& texts, char* buffer, int size) {
    std::string all;
    for (const std::string& text : texts) all += text + "\n";
    if (buffer && size > 0) {
        const std::size_t n = std::min(all.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, all.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(all.size()) + 1;
}

}  // namespace standin
