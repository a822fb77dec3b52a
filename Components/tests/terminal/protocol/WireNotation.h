#pragma once

#include <string>

namespace protocol_test {

// Frames in the notation of the simulator's scenarios: | FS, ^ GS, ~ RS, ` US.
inline std::string Wire(std::string notation) {
    for (char& c : notation) {
        if (c == '|')
            c = 0x1C;
        else if (c == '^')
            c = 0x1D;
        else if (c == '~')
            c = 0x1E;
        else if (c == '`')
            c = 0x1F;
    }
    return notation;
}

inline std::string Notation(std::string wire) {
    for (char& c : wire) {
        if (c == 0x1C)
            c = '|';
        else if (c == 0x1D)
            c = '^';
        else if (c == 0x1E)
            c = '~';
        else if (c == 0x1F)
            c = '`';
    }
    return wire;
}

}  // namespace protocol_test
