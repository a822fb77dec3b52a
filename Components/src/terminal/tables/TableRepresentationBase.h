#pragma once
// What a table and a table filter call on the representations that show the table. The
// representation kinds derive from this base and add the window side (order, filter, sort, observer).

#include "terminal/tables/VarType.h"

namespace QvDb2 {

class CRow;
class CTable;

class CTableRepresentationBase {
public:
    CTableRepresentationBase() = default;
    CTableRepresentationBase(const CTableRepresentationBase&) = delete;
    CTableRepresentationBase& operator=(const CTableRepresentationBase&) = delete;

    // Told by the table after its storage changed, in the table's call.
    virtual void OnTableRowInserted(const CRow& row, CTable& table) = 0;
    // `oldRow` is the stored row before the change, or null.
    virtual void OnTableRowChanged(const CRow& newRow, CTable& table, const CRow* oldRow) = 0;
    // The whole stored row is passed.
    virtual void OnTableRowDeleted(const CRow& row, CTable& table) = 0;
    virtual void OnTableCleared(CTable& table) = 0;
    virtual void OnTableReloaded(CTable& table) = 0;
    // After the column's shown flag changed; `table` may be null.
    virtual bool OnColumnVisibilityChanged(unsigned column, CTable* table) {
        (void)column;
        (void)table;
        return false;
    }
    // The awaited table is open.
    virtual void OnTableOpened(CTable& table) = 0;
    // The table is being closed: the representation leaves the table's set in this call.
    virtual void OnTableClosed(CTable& table) = 0;

    virtual ~CTableRepresentationBase() = default;

    // The filter asks these before it compares a row's value: a column that holds dictionary codes
    // is filtered by the codes' texts.
    virtual bool TranslateValue(int column, CVarType& value) = 0;
    virtual bool IsTranslatedColumn(int column) = 0;
};

}  // namespace QvDb2
