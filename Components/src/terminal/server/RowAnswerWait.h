#pragma once
// The wait of a row editor for the server's answer to the row it sent. The server answers a
// connection's requests in order, so the first of these after the send is the answer: the row
// coming back (a change by its key; an insert as the next new row of the table carrying every field
// sent; a delete as the row of its key going) is taken, and an error status of the connection is the
// refusal. GUI thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "terminal/tables/values/VarType.h"

namespace QvDb2 {
class CRow;
class CTable;
}  // namespace QvDb2

class CRowAnswerWait {
public:
    // The key of a transaction's answer: whichever row of the table, added or changed, carries the
    // sent fields.
    static constexpr std::int64_t kAnyRow = -2;

    // Waits for that row of the table: key -1 an insert of the sent row's non-empty fields (field 0,
    // the key, aside), kAnyRow any row carrying them. Replaces any earlier wait.
    void Start(const std::string& table, std::int64_t key, const QvDb2::CRow& sent);
    // Waits for the row of that key to leave the table. Replaces any earlier wait.
    void StartDelete(const std::string& table, std::int64_t key);
    void Cancel() { m_pending = false; }
    bool IsPending() const { return m_pending; }
    const std::string& GetTable() const { return m_table; }
    std::int64_t GetKey() const { return m_key; }

    // Whether the row, added or changed in the table, is the awaited one; taken, the wait ends.
    bool TakeRow(const QvDb2::CTable& table, const QvDb2::CRow& row, bool added);
    // Whether the row deleted from the table is the one whose delete is awaited; taken, the wait ends.
    bool TakeDeleted(const QvDb2::CTable& table, const QvDb2::CRow& row);
    // An error status ends a pending wait as refused; whether one was pending.
    bool TakeRefusal();

private:
    bool Carries(const QvDb2::CRow& row) const;

    bool m_pending = false;
    bool m_delete = false;
    std::string m_table;
    std::int64_t m_key = -1;
    std::vector<std::pair<unsigned, CVarType>> m_fields;
};
