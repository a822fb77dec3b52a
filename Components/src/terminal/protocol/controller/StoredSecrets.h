#pragma once
// A client's stored password is the server's business alone: the terminal keeps no copy of it, so no
// log, view, export, copy or disk table can carry it on, and an echoed row is not expected to bring
// it back.

#include "terminal/tables/Table.h"

namespace QvController {

// The column of the table that arriving rows never fill; -1 for a table without one.
inline int StoredSecretColumn(const QvDb2::CTable& table) {
    return table.GetName() == "CLIENTS" ? table.GetColumnIndex("I_PASSWORD", -1) : -1;
}

}  // namespace QvController
