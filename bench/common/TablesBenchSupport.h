#pragma once
// What the table engine's benchmarks share: the values' thread storage for the whole run and a data
// source whose requests to the origin do nothing.

#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace tables_bench {

struct ThreadStorage {
    ThreadStorage() { CVarType::InitThreadStorage(); }
    ~ThreadStorage() { CVarType::TermThreadStorage(); }
};

class CBenchSource : public QvDb2::CDataSource {
public:
    CBenchSource() : QvDb2::CDataSource(nullptr) {}
    bool Open() override { return true; }
    bool Close() override { return CloseAllTables(); }
    bool Clear(QvDb2::CTable& table) override { return ClearTable(table); }
    bool InsertRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
    bool UpdateRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
    bool DeleteRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
};

}  // namespace tables_bench
