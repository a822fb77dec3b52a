#pragma once
// The valuation's part of a row event, in line in the controller's row events: every quote of a feed
// passes through it, and most find their snapshot in a few steps.

#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"

[[gnu::always_inline]] inline bool CServerValuation::SKeyedSnapshot::IsOf(const CVarType& codeField,
                                                                          const CVarType& boardField) const {
    if (!snapshot) return false;
    // A quote's code and board are most often texts kept in their values.
    if (codeField.IsInlineText(code, codeSize) && boardField.IsInlineText(board, boardSize)) return true;
    const std::string_view codeText = codeField.GetTextView();
    const std::string_view boardText = boardField.GetTextView();
    if (codeText.size() != codeSize || boardText.size() != boardSize) return false;
    if (codeSize > kShortTextBytes || boardSize > kShortTextBytes)
        return snapshot->code == codeText && snapshot->market == boardText;
    return codeField.GetShortTextWord() == code && boardField.GetShortTextWord() == board;
}

[[gnu::always_inline]] inline void CServerValuation::OnQuoteRow(const QvDb2::CTable& table,
                                                                const QvDb2::CRow& row) {
    if (m_snapshotTables.empty()) return;
    // No other table is given the table's columns stamp: a table that stands where the last one stood
    // is found anew. The table's snapshot columns are looked up once per table, not per row.
    if (&table != m_lastEventTable || table.GetColumnsStamp() != m_lastEventColumnsStamp) [[unlikely]]
        ChooseEventColumns(table);
    if (!m_lastEventColumns) return;
    const SSnapshotTable& columns = *m_lastEventColumns;
    const unsigned count = row.GetFieldCount();
    if (columns.secCode < 0 || columns.board < 0 || static_cast<unsigned>(columns.secCode) >= count ||
        static_cast<unsigned>(columns.board) >= count) {
        ++m_quoteGeneration;
        return;
    }
    const CVarType& codeField = row.GetField(static_cast<unsigned>(columns.secCode));
    const CVarType& boardField = row.GetField(static_cast<unsigned>(columns.board));
    // The index table has most likely just stored the row: the snapshot under its key, when it is of
    // this code and board, is the one the look-up by code and board finds.
    if (codeField.GetType() == VT_BSTR && boardField.GetType() == VT_BSTR) {
        const QvDb2::CTable* index = table.IsIndexTable() ? &table : table.GetLinkedTable();
        const std::int32_t hint = index ? index->GetLastIndexKey() : -1;
        if (hint >= 0 && static_cast<std::size_t>(hint) < columns.byRowKey.size())
            if (const SKeyedSnapshot& keyed = columns.byRowKey[static_cast<std::size_t>(hint)];
                keyed.IsOf(codeField, boardField)) {
                keyed.snapshot->fresh = 0;
                return;
            }
    }
    MarkSnapshotStale(codeField, boardField);
}
