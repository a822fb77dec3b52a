/*
 * Compares a reject list's rows with the codes held and yields the keys to delete and the
 * instruments to add. The first pass over the rows notes which codes are already stood for, and
 * the second adds the held codes that are not.
 */
#include "terminal/backoffice/RejectListDiff.h"

#include <set>

namespace backoffice {

SRejectListDiff DiffRejectList(const std::vector<SRejectListRow>& rows, const std::vector<std::string>& held,
                               const std::map<std::string, std::string>& known) {
    const std::set<std::string> wanted(held.begin(), held.end());
    // The codes a row stands for: a known instrument's matching row, or any row of an unknown one.
    std::set<std::string> standing;
    SRejectListDiff diff;
    for (const SRejectListRow& row : rows) {
        const auto instrument = known.find(row.code);
        if (instrument == known.end()) {
            standing.insert(row.code);
            continue;
        }
        // A held code whose row carries an outdated name is deleted here and, unless another row
        // stands for it, added below under the current name.
        if (wanted.count(row.code) && row.name == instrument->second)
            standing.insert(row.code);
        else
            diff.deleted.push_back(row.key);
    }
    std::set<std::string> added;
    for (const std::string& code : held) {
        if (standing.count(code) || !added.insert(code).second) continue;
        const auto instrument = known.find(code);
        diff.added.emplace_back(code, instrument == known.end() ? std::string() : instrument->second);
    }
    return diff;
}

}  // namespace backoffice
