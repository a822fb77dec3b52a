#pragma once
// The demo market with the option board laid over it, as the option desk's run tests start the
// simulator: the option board's tables first, so that their columns are the catalog's.
#include <string>
#include <vector>

#include "terminal/program/ProgramTestSupport.h"

namespace program_test {

inline std::vector<std::string> OptionsMarket() {
    return {"--catalog",  Scenario("options-catalog.xml"), "--catalog", Scenario("demo-catalog.xml"),
            "--data",     Scenario("demo-market.txt"),     "--data",    Scenario("options-market.txt"),
            "--scenario", Scenario("demo-session.txt"),    "--rate",    "20"};
}

}  // namespace program_test
