/*
 * The default market lookup reads the TRADEBOARD field alone and does not search by instrument.
 */
#include "terminal/tableview/TableViewServer.h"

#include "terminal/tables/Table.h"

std::string ITableViewServer::GetRowMarket(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    const int board = table.GetColumnIndex("TRADEBOARD", -1);
    // The index comes from the table, so the row's own field count must cover it.
    if (board < 0 || static_cast<unsigned>(board) >= row.GetFieldCount()) return {};
    return row.GetField(static_cast<unsigned>(board)).GetString();
}
