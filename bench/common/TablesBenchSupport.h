/*
 * Lets table code run without a server: row changes are answered with success and go no further,
 * while closing and clearing are passed on to the base class.
 */
#pragma once
// What the table engine's benchmarks share: the per-thread text blocks, a data source that sends
// nothing anywhere, and the columns of a quote-like table.

#include <vector>

#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace table_bench {

// Ties the set-up and release of the text blocks to a scope; create and destroy it on the thread
// that uses them.
struct ThreadStorage {
    ThreadStorage() { CVarType::InitThreadStorage(); }
    ~ThreadStorage() { CVarType::TermThreadStorage(); }
};

class CBenchSource : public QvDb2::CDataSource {
public:
    explicit CBenchSource(QvDb2::IDataSourceEvents* events = nullptr) : QvDb2::CDataSource(events) {}
    bool Open() override { return true; }
    bool Close() override { return CloseAllTables(); }
    bool Clear(QvDb2::CTable& table) override { return ClearTable(table); }
    bool InsertRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
    bool UpdateRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
    bool DeleteRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
};

// Each value equals the index given to its column in Columns(), PRICE being 2 in both; change the
// two together.
enum { KEY, NAME, PRICE, QTY };

inline std::vector<QvDb2::CColumn> Columns() {
    return {QvDb2::CColumn(0, "key", VT_I8, "I_KEY", 8, "Key", 0, 0, true, 10, false, false),
            QvDb2::CColumn(1, "name", VT_BSTR, "I_NAME", 12, "Name", 0, 0, true, 10, false, false),
            QvDb2::CColumn(2, "price", VT_R8, "I_PRICE", 8, "Price", 0, 0, true, 10, false, false),
            QvDb2::CColumn(3, "qty", VT_I4, "I_QTY", 4, "Qty", 0, 0, true, 10, false, false)};
}

}  // namespace table_bench
