#pragma once
// The valuation's part of a row event, in line in the controller's row events: every quote of a feed
// passes through it, and most find their snapshot in a few steps.

#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"

[[gnu::always_inline]] inline bool CServerValuation::SKeyedSnapshot::IsKeptOf(
    const CVarType& codeField, const CVarType& boardField) const {
    return snapshot && codeField.IsInlineText(code, codeSize) && boardField.IsInlineText(board, boardSize);
}

[[gnu::always_inline]] inline bool CServerValuation::CodeAndBoardOf(const SSnapshotTable& columns,
                                                                    const QvDb2::CRow& row,
                                                                    const CVarType*& code,
                                                                    const CVarType*& board) {
    const unsigned count = row.GetFieldCount();
    if (columns.secCode < 0 || columns.board < 0 || static_cast<unsigned>(columns.secCode) >= count ||
        static_cast<unsigned>(columns.board) >= count)
        return false;
    code = &row.GetField(static_cast<unsigned>(columns.secCode));
    board = &row.GetField(static_cast<unsigned>(columns.board));
    return true;
}

// The index table has most likely just stored the row: the snapshot under its key, when it is of the
// row's code and board, is the one the look-up by code and board finds.
[[gnu::always_inline]] inline const CServerValuation::SKeyedSnapshot* CServerValuation::LastKeyedSnapshot(
    const QvDb2::CTable& table, const SSnapshotTable& columns) {
    const QvDb2::CTable* index = table.IsIndexTable() ? &table : table.GetLinkedTable();
    const std::int32_t hint = index ? index->GetLastIndexKey() : -1;
    return hint >= 0 && static_cast<std::size_t>(hint) < columns.byRowKey.size()
               ? &columns.byRowKey[static_cast<std::size_t>(hint)]
               : nullptr;
}

[[gnu::always_inline]] inline bool CServerValuation::OnQuoteRowQuickly(const QvDb2::CTable& table,
                                                                       const QvDb2::CRow& row) {
    if (m_snapshotTables.empty()) return true;
    // No other table is given the table's columns stamp: a table that stands where the last one stood
    // is found anew. The table's snapshot columns are looked up once per table, not per row.
    if (&table != m_lastEventTable || table.GetColumnsStamp() != m_lastEventColumnsStamp) [[unlikely]]
        return false;
    if (!m_lastEventColumns) return true;
    const CVarType* code = nullptr;
    const CVarType* board = nullptr;
    if (!CodeAndBoardOf(*m_lastEventColumns, row, code, board)) return false;
    const SKeyedSnapshot* keyed = LastKeyedSnapshot(table, *m_lastEventColumns);
    if (!keyed || !keyed->IsKeptOf(*code, *board)) return false;
    keyed->snapshot->fresh = 0;
    return true;
}

[[gnu::always_inline]] inline void CServerValuation::OnQuoteRow(const QvDb2::CTable& table,
                                                                const QvDb2::CRow& row) {
    if (!OnQuoteRowQuickly(table, row)) OnQuoteRowGenerally(table, row);
}
