#pragma once
// The search of the operations archive dialog's identifiers, a list too long to show whole.

#include <functional>
#include <string>
#include <vector>

namespace extproto {

// The most identifiers a list shows, and a search gives.
constexpr std::size_t kListedIdentifiers = 1000;

// The identifiers that hold the pattern, letters in any case (CP1251), in list order, at most
// kListedIdentifiers of them; `stop` is asked at every tenth identifier and ends the search with none.
std::vector<std::string> MatchIdentifiers(const std::vector<std::string>& identifiers,
                                          const std::string& pattern, const std::function<bool()>& stop);

}  // namespace extproto
