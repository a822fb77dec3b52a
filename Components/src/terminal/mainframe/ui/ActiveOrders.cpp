/*
 * Answers whether any of several tables holds a row in a given order state, by laying a filtered
 * temporary representation over each table and counting its rows. The state list is fixed data;
 * the caller picks an entry and supplies the matching table names.
 */
#include "terminal/mainframe/ui/ActiveOrders.h"

#include <memory>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/representations/DiskTableRepresentation.h"
#include "terminal/tables/representations/TableRepresentation.h"

namespace mainframe {

const std::vector<SActiveOrderStates>& ActiveOrderStates() {
    static const std::vector<SActiveOrderStates> states{
        {11, {13, 15}, false},
        {14, {20, 26, 22}, true},
        {15, {20, 26, 22}, false},
    };
    return states;
}

namespace {

// The values of one column are alternatives; the columns must all match.
bool HasRowInState(QvDb2::CDataSource& source, QvDb2::CTable& table, const SActiveOrderStates& states) {
    // For the entry of type 14 this builds I_ORDER_CONDITION 20, 26 or 22, together with I_SYSTEM
    // 1. The filter is declared before the representation that receives its address, so it is
    // destroyed after it.
    QvDb2::CTableFilter filter;
    try {
        for (LONG condition : states.conditions)
            filter.SetFilterValue(table, "I_ORDER_CONDITION", CVarType(condition));
        if (states.ownSystemOnly) filter.SetFilterValue(table, "I_SYSTEM", CVarType(LONG{1}));
    } catch (const Win32::CException&) {
        return false;
    }
    const char* name = table.GetName().c_str();
    std::unique_ptr<QvDb2::CTableRepresentationBase> representation;
    if (table.IsDiskBased())
        representation = std::make_unique<QvDb2::CSimpleTableRepresentation<QvDb2::CDiskTableRepresentation>>(
            source, name, nullptr, &filter, 0, true, true);
    else
        representation.reset(QvDb2::CreateTableRepresentation(source, name, nullptr, &filter, 0, true, true));
    return representation && representation->GetCachedRowCount() > 0;
}

}  // namespace

bool HasRowsInState(QvDb2::CDataSource& source, const std::vector<std::string>& tables,
                    const SActiveOrderStates& states) {
    // The search ends at the first match. Names the source does not know are skipped, and an empty
    // list gives false.
    for (const std::string& name : tables)
        if (QvDb2::CTable* table = source.GetTable(name.c_str());
            table && HasRowInState(source, *table, states))
            return true;
    return false;
}

}  // namespace mainframe
