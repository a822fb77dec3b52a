#pragma once
// The request with which any window asks for work on one row of a server table (add, copy, edit,
// delete, view). It is also the edit context of every row editor and the row a table view's menu
// acts on. GUI thread only; copied freely.

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/tables/values/VarType.h"

namespace QvDb2 {
class CTableRepresentationBase;
}

struct SEditRowRequest {
    // What to do with the row.
    enum : int {
        kNew = 0,
        kCopy = 1,  // a new row filled from the row of the key
        kEdit = 2,
        kMove = 3,    // a stored stop order changed; editors that do not know it take it as an edit
        kDelete = 4,  // the factory asks and deletes: no editor
        kView = 5,
    };
    static constexpr std::int64_t kNoRow = -1;

    // The source of the server index a new request takes: the application controller installs one
    // answering its current server; without one a request is for server 0.
    using ServerSource = int (*)();
    static inline ServerSource s_serverSource = nullptr;

    SEditRowRequest() : m_nServer(s_serverSource ? s_serverSource() : 0) {}

    int m_nServer = 0;
    std::string m_strTable;
    std::int64_t m_nRowKey = kNoRow;
    int m_nOperation = kNew;
    // The market (board) code, or the client name, the sender gives; empty when none.
    std::string m_strMarket;
    // The editor's variant; it also says how the editor reads m_values.
    int m_nKind = 0;
    std::vector<CVarType> m_values;
    // The representation the row was picked from; not owned, null outside table views.
    QvDb2::CTableRepresentationBase* m_pRepresentation = nullptr;

    // Whether the editor shows the row of the key at start-up (copy, edit, move, view).
    bool ReadsRow() const {
        return m_nOperation == kCopy || m_nOperation == kEdit || m_nOperation == kMove ||
               m_nOperation == kView;
    }
};
