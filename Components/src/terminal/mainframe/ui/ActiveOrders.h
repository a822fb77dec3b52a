#pragma once
// Whether orders, stop-losses, take-profits or alerts are still active: the rows in a set of order
// states of the tables of one catalog type, asked of a temporary representation over each table.

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace QvDb2 {
class CDataSource;
}

namespace mainframe {

// The states that count as active for the tables of one catalog type.
struct SActiveOrderStates {
    int catalogType;
    std::vector<LONG> conditions;  // I_ORDER_CONDITION, any of them
    bool ownSystemOnly;            // and I_SYSTEM 1
};

// Orders (type 11), stop-losses and alerts of the own system (14) and take-profits (15).
const std::vector<SActiveOrderStates>& ActiveOrderStates();

// True when one of the tables that the data source holds has a row in one of the states. A table
// without the state's fields has none.
bool HasRowsInState(QvDb2::CDataSource& source, const std::vector<std::string>& tables,
                    const SActiveOrderStates& states);

}  // namespace mainframe
