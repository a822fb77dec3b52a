/*
 * Remembers the row an editor sent and compares later table events with it until one matches or a
 * refusal arrives. Start or StartDelete arms the wait, overwriting what the previous one held.
 * TakeRow, TakeDeleted and TakeRefusal return false while nothing is pending and disarm the wait
 * when they succeed, so one send is answered at most once.
 */
#include "terminal/server/RowAnswerWait.h"

#include "terminal/tables/Table.h"

namespace {

// The row's value the way the sent one was written: the sent text read as the echoed field's type.
bool SameValue(const CVarType& sent, const CVarType& echoed) {
    if (sent == echoed) return true;
    if (!echoed.HasValue()) return false;
    CVarType converted = sent;
    // A sent string "12" matches an echoed integer 12, because the copy is converted to the echoed
    // type first; a failed conversion counts as different.
    return converted.ChangeType(echoed.GetType()) && converted == echoed;
}

}  // namespace

void CRowAnswerWait::Start(const std::string& table, std::int64_t key, const QvDb2::CRow& sent) {
    m_table = table;
    m_key = key;
    m_delete = false;
    m_fields.clear();
    for (unsigned i = 1; i < sent.GetFieldCount(); ++i) {
        const CVarType& value = sent.GetField(i);
        if (!value.HasValue()) continue;
        const char* text = value.GetType() == VT_BSTR ? value.GetString() : nullptr;
        // Empty strings are not remembered, so whatever the row comes back with in that field
        // cannot spoil the match.
        if (text && !*text) continue;
        m_fields.emplace_back(i, value);
    }
    m_pending = true;
}

void CRowAnswerWait::StartDelete(const std::string& table, std::int64_t key) {
    m_table = table;
    m_key = key;
    m_delete = true;
    m_fields.clear();
    m_pending = true;
}

namespace {

bool HasKey(const QvDb2::CRow& row, std::int64_t key) {
    if (row.GetFieldCount() == 0) return false;
    CVarType field = row.GetField(0);
    return field.ChangeType(VT_I8) && field.GetInt64() == key;
}

}  // namespace

bool CRowAnswerWait::TakeDeleted(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    if (!m_pending || !m_delete || table.GetName() != m_table || !HasKey(row, m_key)) return false;
    m_pending = false;
    return true;
}

bool CRowAnswerWait::TakeRow(const QvDb2::CTable& table, const QvDb2::CRow& row, bool added) {
    if (!m_pending || m_delete || table.GetName() != m_table || row.GetFieldCount() == 0) return false;
    // kAnyRow is -2, so it is tested before the general negative-key branch, which would insist on
    // an added row.
    if (m_key == kAnyRow) {
        if (!Carries(row)) return false;
    } else if (m_key < 0) {
        if (!added || !Carries(row)) return false;
    } else if (!HasKey(row, m_key)) {
        return false;
    }
    m_pending = false;
    return true;
}

bool CRowAnswerWait::TakeRefusal() {
    if (!m_pending) return false;
    m_pending = false;
    return true;
}

bool CRowAnswerWait::Carries(const QvDb2::CRow& row) const {
    for (const auto& [index, value] : m_fields)
        if (index >= row.GetFieldCount() || !SameValue(value, row.GetField(index))) return false;
    return true;
}
