#pragma once
// What saving a reject list of a board sends: the list's rows against the instruments the editor
// holds for it. A row matches an instrument held when it names the instrument's code and the short
// name the model gives that code; a row of an instrument the model does not know is kept as it is.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace backoffice {

// The dictionary of the boards' reject lists, which the users' and the lists' editors offer.
inline constexpr const char* kRejectLists = "reject_dict";

// A row of the list on the board: its key, I_SHORTNAME (the instrument's code) and I_NAME.
struct SRejectListRow {
    std::int64_t key = 0;
    std::string code;
    std::string name;
};

struct SRejectListDiff {
    std::vector<std::int64_t> deleted;  // rows, in the order given
    // Instruments to add with the short name they go with, in the order held.
    std::vector<std::pair<std::string, std::string>> added;
};

// `held` the codes the editor holds (duplicates count once); `known` the model's instruments of the
// board, code to short name.
SRejectListDiff DiffRejectList(const std::vector<SRejectListRow>& rows, const std::vector<std::string>& held,
                               const std::map<std::string, std::string>& known);

}  // namespace backoffice
