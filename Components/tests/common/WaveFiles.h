#pragma once
// Wave files for the sound tests, made by sox (a tone of a tenth of a second), and a copy cut short.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/TempDir.h"

namespace testing_support {

// False when sox is missing or failed.
inline bool MakeWave(const std::string& path) {
    const std::string command = "sox -q -n -r 8000 -c 1 -b 16 '" + path + "' synth 0.1 sine 440 2>/dev/null";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(path);
}

// The wave's first bytes only: its data chunk promises more than the file holds.
inline void TruncateCopy(const std::string& from, const std::string& to, std::size_t bytes) {
    WriteAll(to, ReadAll(from).substr(0, bytes));
}

}  // namespace testing_support
