/*
 * Turns each row event of the table into the matching call on the sink; without a sink the event
 * is dropped. A change of column visibility is answered with false, and neither of its arguments
 * is read.
 */
#include "terminal/controls/VoidTableRepresentation.h"

void CVoidTableRepresentation::OnTableRowInserted(const QvDb2::CRow& row, QvDb2::CTable& table) {
    if (m_events) m_events->OnRowInserted(-1, row, table);
}

void CVoidTableRepresentation::OnTableRowDeleted(const QvDb2::CRow& row, QvDb2::CTable& table) {
    if (m_events) m_events->OnRowDeleted(-1, row, table);
}

void CVoidTableRepresentation::OnTableCleared(QvDb2::CTable& table) {
    if (m_events) m_events->OnRowsCleared(table);
}

void CVoidTableRepresentation::OnTableReloaded(QvDb2::CTable& table) {
    if (m_events) m_events->OnRowsReloaded(table);
}

bool CVoidTableRepresentation::OnColumnVisibilityChanged(unsigned, QvDb2::CTable*) { return false; }
