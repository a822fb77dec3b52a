#pragma once
// A table representation whose rows change only when its owner refreshes it: the table's row events
// go on to its sink (with the row position -1) and leave the row list alone.

#include "terminal/tables/representations/TableRepresentation.h"

class CVoidTableRepresentation : public QvDb2::CTableRepresentation {
public:
    CVoidTableRepresentation(QvDb2::CDataSource& dataSource, const char* tableName,
                             QvDb2::IRepresentationEvents* events = nullptr,
                             QvDb2::ITranslate* translator = nullptr)
        : CTableRepresentation(dataSource, tableName, events, translator) {}

    void OnTableRowInserted(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    void OnTableRowDeleted(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    void OnTableCleared(QvDb2::CTable& table) override;
    void OnTableReloaded(QvDb2::CTable& table) override;
    bool OnColumnVisibilityChanged(unsigned column, QvDb2::CTable* table) override;
};
