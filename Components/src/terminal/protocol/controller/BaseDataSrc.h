#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/tables/DataSource.h"

namespace QvMeta {
class CCatalogObject;
}

namespace QvController {

class CBaseController;

// The table data source of one server controller, which is its event sink: one local table per
// catalog table and transaction; rows from the server are stored here, and the table engine's
// requests to add, change or delete a row go to the server (a local table changes only when the
// server's echo comes back). GUI thread only.
class CBaseDataSrc : public QvDb2::CDataSource {
public:
    explicit CBaseDataSrc(CBaseController& controller);
    ~CBaseDataSrc() override;

    using QvDb2::CDataSource::CreateTable;
    using QvDb2::CDataSource::StoreRow;

    bool Open() override;
    bool Close() override;
    bool Clear(QvDb2::CTable& table) override;
    // Row requests "2" (key -1), "3" and "1" (the key of field 0) in the envelope; the result of the send.
    bool InsertRow(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    bool UpdateRow(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    bool DeleteRow(QvDb2::CTable& table, const QvDb2::CRow& row) override;

    // Rows from the server. Strict: refused when the key is stored; else inserted or changed.
    virtual bool StoreInsert(QvDb2::CTable& table, const QvDb2::CRow& row, bool strict = false);
    // Changed, or inserted when the key is not stored.
    virtual bool StoreUpdate(QvDb2::CTable& table, const QvDb2::CRow& row);
    virtual bool StoreDelete(QvDb2::CTable& table, std::int64_t key);
    virtual bool StoreDelete(QvDb2::CTable& table, ULONG key);
    virtual bool StoreClear(QvDb2::CTable& table);
    // Each row inserted or changed in order, in bulk (the representations hear of them at
    // EndTableLoad) when there are two or more.
    virtual bool StoreRows(QvDb2::CTable& table, const std::vector<QvDb2::CRow>& rows);
    virtual bool StoreDeleteRows(QvDb2::CTable& table, const std::vector<QvDb2::CRow>& rows);
    // The table's representations, and its name-index table's, rebuild from its rows.
    virtual bool EndTableLoad(QvDb2::CTable& table);
    // As new (inserted first) or as changed (changed first), the consumers told either way.
    bool StoreRow(QvDb2::CTable& table, const QvDb2::CRow& row, bool asNew);

    // The local table of a catalog table (kind 4) or transaction (kind 5), named `name` or after
    // the object; false, and no table, for one that keeps no rows and wants to be on disk. A
    // reference table (type 1 or 2) keeps its rows in its name-index table "{name}*".
    virtual bool CreateTable(const QvMeta::CCatalogObject& object, const char* name,
                             const std::string& folder, bool disk);
    bool CreateCatalogTable(const QvMeta::CCatalogObject& object, const char* name, const std::string& folder,
                            bool disk) {
        return CreateTable(object, name, folder, disk);
    }
    virtual bool DeleteTable(QvDb2::CTable& table);
    virtual bool DeleteAllTables();
    virtual bool ClearAllTables();

    CBaseController& GetController() const { return *m_controller; }

protected:
    // A reference table without an integer key is kept with no name-index table, so it holds no rows.
    virtual void OnTableWithoutKey(const QvDb2::CTable& table) { (void)table; }

private:
    bool SendRequest(const char* operation, QvDb2::CTable& table, std::int64_t key, const QvDb2::CRow* row);

    CBaseController* m_controller;
};

}  // namespace QvController
