#pragma once
// tools/market-sim started for one test on a free port of the loopback. The test target defines
// MARKET_SIM_PROGRAM as the simulator's path.

#include <memory>
#include <string>
#include <vector>

#include "common/ChildProcess.h"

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

class CSimulator {
public:
    explicit CSimulator(std::vector<std::string> args) {
        args.insert(args.begin(), MARKET_SIM_PROGRAM);
        m_process = std::make_unique<testing_support::CChildProcess>(args);
        const std::string line = m_process->ReadLine();
        const std::string prefix = "market-sim listening on ";
        const auto colon = line.rfind(':');
        if (line.rfind(prefix, 0) == 0 && colon != std::string::npos) {
            m_address = line.substr(prefix.size(), colon - prefix.size());
            m_port = std::stoi(line.substr(colon + 1));
        }
    }
    // 0 when it did not start.
    int Port() const { return m_port; }
    const std::string& Address() const { return m_address; }
    testing_support::CChildProcess& Process() { return *m_process; }

private:
    std::unique_ptr<testing_support::CChildProcess> m_process;
    std::string m_address;
    int m_port = 0;
};

}  // namespace protocol_test
