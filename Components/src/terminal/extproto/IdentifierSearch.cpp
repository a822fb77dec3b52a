/*
 * Finds the identifiers containing a pattern by comparing upper-cased CP1251 copies; an empty
 * pattern matches each of them, up to the limit.
 */
#include "terminal/extproto/IdentifierSearch.h"

#include "platform/text/Text.h"

namespace extproto {

std::vector<std::string> MatchIdentifiers(const std::vector<std::string>& identifiers,
                                          const std::string& pattern, const std::function<bool()>& stop) {
    std::vector<std::string> matches;
    const std::string wanted = platform::text::ToUpperCp1251(pattern);
    for (std::size_t i = 0; i < identifiers.size() && matches.size() < kListedIdentifiers; ++i) {
        // Also asked before the first identifier; stopping discards the matches found so far.
        if (i % 10 == 0 && stop && stop()) return {};
        if (platform::text::ToUpperCp1251(identifiers[i]).find(wanted) != std::string::npos)
            matches.push_back(identifiers[i]);
    }
    return matches;
}

}  // namespace extproto
