#pragma once
// The option graph benches' market: 20 curve groups of 5 instruments each (four options and a
// futures) in the modelled positions, the issuer's desk of 30 strikes and its futures quote, in
// memory tables, and a stand-in margin client.

#include <string>
#include <vector>

#include "terminal/options/BlackScholes.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"

namespace optgraph_bench {

using namespace optgraph_test;

constexpr int kGroups = 20;
constexpr int kOptionsPerGroup = 4;

struct SMarket {
    SMarket() {
        sources.models["Si"] = {25.0, 10.0};
        sources.margin = &margin;
        margin.prices["SiH5"] = {50, 100000};
        int key = 1;
        for (int g = 0; g < kGroups; ++g) {
            const std::string name = "P" + std::to_string(g);
            names.push_back(name);
            tables.Position(key++, name.c_str(), "20.3.2025", 30);
            for (int o = 0; o < kOptionsPerGroup; ++o)
                tables.Option(key++, name.c_str(), o % 2 ? kOptionPut : kOptionCall, 90000 + 5000 * o, 1000,
                              o % 3 ? 1 : -1, 30, "20.3.2025");
            tables.Futures(key++, name.c_str(), 100000, -1, 100000);
        }
        for (int s = 0; s < 30; ++s)
            for (int kind : {kOptionCall, kOptionPut})
                tables.DeskOption(key++, "SiH5", "Si", "20.3.2025", 80000 + 1000 * s, kind, 25, 24, 26, 27);
        tables.DeskFutures(key++, "SiH5", "Si", "15.03.2025");
        tables.Quote(key++, "SiH5", 100000);
    }

    STables tables;
    CFakeMarginClient margin;
    CFakeSources sources{tables.source};
    std::vector<std::string> names;
};

}  // namespace optgraph_bench
