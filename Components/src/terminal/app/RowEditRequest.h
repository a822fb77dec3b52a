#pragma once
// The request with which any window asks for work on one row of a server table (add, copy, edit,
// delete, view), and the choice of the editor that the application controller's factory opens for
// it. The request is also the edit context of every row editor. GUI thread only; copied freely.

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

    // The server index is the application controller's current one (0 without a controller).
    SEditRowRequest();

    int m_nServer = 0;
    std::string m_strTable;
    std::int64_t m_nRowKey = -1;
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

namespace app {

// The editor class that the factory opens for a request, by the first rule of its table of table
// names (exact names before the prefixes they share), or empty when the table opens none. A rule
// may change the kind of the editor's copy (USERS_LIST: 0 becomes 11). `currentMarket` is the code
// of the current market of the request's server; `hasStrategies` whether the trading server has
// the S_STRATEGIES table.
std::string ChooseRowEditor(SEditRowRequest& copy, const std::string& currentMarket, bool hasStrategies);

}  // namespace app
