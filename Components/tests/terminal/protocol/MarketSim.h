#pragma once
// tools/market-sim started for one test on a free port of the loopback. The test target defines
// MARKET_SIM_PROGRAM as the simulator's path. With MARKET_SIM_CPUS set (a taskset list, "7" or
// "6-7"), the simulator runs on those cores alone, whatever cores its starter is pinned to.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "terminal/protocol/WireNotation.h"

namespace protocol_test {

class CSimulator {
public:
    explicit CSimulator(std::vector<std::string> args) {
        args.insert(args.begin(), MARKET_SIM_PROGRAM);
        if (const char* cpus = std::getenv("MARKET_SIM_CPUS"); cpus && *cpus)
            args.insert(args.begin(), {"taskset", "-c", cpus});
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
