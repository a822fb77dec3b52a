#pragma once
// The markets of the first server as the client settings' two market trees show them: each market
// group with the names of its markets, or a market on its own.

#include <string>
#include <vector>

struct SMarketGroupEntry {
    std::string name;
    std::vector<std::string> markets;  // empty for a market on its own
};

// The available markets (`available`) or the chosen ones (empty while the market filter is off) of
// the first server's model, in code order: a market without a group, or whose group has no text in
// the dictionary "markets_group", is an entry of its own; the markets of a group join the entry of
// the group's text, made where the first of them came. An entry's name, once taken, collects every
// later group of that text, a market's own entry too. `list` is emptied first.
void BuildMarketGroups(bool available, std::vector<SMarketGroupEntry>& list);
inline void CollectMarketGroups(bool available, std::vector<SMarketGroupEntry>& list) {
    BuildMarketGroups(available, list);
}
