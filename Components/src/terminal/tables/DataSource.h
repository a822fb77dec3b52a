#pragma once
// The owner of a named set of tables and the one way in for rows from outside: each store changes the
// table (which tells its representations) and then tells the data source's event sink.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "terminal/tables/Table.h"
#include "terminal/tables/values/Properties.h"
#include "terminal/tables/values/Row.h"

namespace QvDb2 {

class CTableRepresentationBase;

class IDataSourceEvents {
public:
    virtual void OnSourceOpened() = 0;
    virtual void OnSourceClosed() = 0;
    virtual void OnTableAdded(CTable& table) = 0;
    virtual void OnTableOpened(CTable& table) = 0;
    virtual void OnTableCleared(CTable& table) = 0;
    virtual void OnRowAdded(CTable& table, const CRow& row) = 0;
    virtual void OnRowChanged(CTable& table, const CRow& newRow, const CRow& oldRow) = 0;
    // Whether OnRowChanged reads the old row of a change of the table; a sink that does not saves
    // the table a copy of the row, and hears of the change with an empty row in its place.
    virtual bool TakesOldRow(const CTable& table) const {
        (void)table;
        return true;
    }
    virtual void OnRowDeleted(CTable& table, const CRow& row) = 0;
    virtual ~IDataSourceEvents() = default;
};

// How far a load from the record store got.
struct SLoadReport {
    std::uint32_t rowsLoaded = 0;
    bool failed = false;
    // "%s. %s" with the place and the message of the failure, or the storage library's text.
    std::string error;
};

class CDataSource : public CProperties {
public:
    using Schema = std::map<std::string, std::unique_ptr<CTable>, std::less<>>;
    using RepresentationSet = std::set<CTableRepresentationBase*>;

    // `events` is not owned and may be null.
    explicit CDataSource(IDataSourceEvents* events);
    virtual ~CDataSource();
    CDataSource(const CDataSource&) = delete;
    CDataSource& operator=(const CDataSource&) = delete;

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool Clear(CTable& table) = 0;
    // Requests to the origin of the data; the table changes only when the change comes back.
    virtual bool InsertRow(CTable& table, const CRow& row) = 0;
    virtual bool UpdateRow(CTable& table, const CRow& row) = 0;
    virtual bool DeleteRow(CTable& table, const CRow& row) = 0;
    // Disk-table files named by property 1 (the folder, ending in the separator) and the table name.
    virtual bool LoadTable(CTable& table);
    virtual bool SaveTable(CTable& table);
    virtual bool SaveTableTo(std::string path, CTable& table);
    virtual bool LoadTableFrom(std::string path, CTable& table);

    // ---- schema ----
    // Throws when there is no such table.
    CTable* FindTable(const char* name) const;
    CTable* GetTable(const char* name) const;
    // Takes the table; throws (and the table is destroyed) when its name is taken.
    CTable* addTable(std::unique_ptr<CTable> table);
    CTable* CreateTable(const char* name, const char* directory, const CColumn* columns, int count,
                        bool notify, bool reuseExisting, bool keepsRows, bool diskStored);
    // The memory table "{base}*" keyed by the text of `indexColumn`, opened and linked to the base.
    CTable* CreateIndexTable(CTable& baseTable, int indexColumn);
    bool RemoveTable(CTable* table);
    bool CloseAllTables();
    bool SaveAllTables();
    const Schema& GetSchema() const { return m_schema; }
    // Another number each time a table enters or leaves the schema, unlike any other data source's: a
    // table found by name stays the table of that name while the number stays the same.
    std::uint64_t GetSchemaVersion() const { return m_schemaVersion; }

    // ---- row stores ----
    // `silent` keeps the table from telling its representations; `notify` raises the sink's event. In
    // line, as the change's store: a quote feed's new rows come one by one.
    [[gnu::always_inline]] bool StoreNewRow(CTable& table, const CRow& row, bool silent, bool notify) {
        const bool result = table.insertRow(row, silent);
        if (result && notify && m_events) {
            // In line, as RaiseRowAdded delivers it: the sink's failures are its own.
            try {
                m_events->OnRowAdded(table, row);
            } catch (...) {
            }
        }
        return result;
    }
    // In line: a feed's changes come one by one, and the store has no frame of its own.
    [[gnu::always_inline]] bool StoreUpdatedRow(CTable& table, const CRow& row, bool silent, bool notify) {
        if (!notify || !m_events) return table.changeRow(row, nullptr, nullptr, silent);
        if (m_oldRowTaken || !m_events->TakesOldRow(table)) return StoreUpdatedRowWithOwnOld(table, row, silent);
        m_oldRowTaken = true;
        struct SRelease {
            bool& taken;
            ~SRelease() { taken = false; }
        } release{m_oldRowTaken};
        const CRow* stored = nullptr;
        const bool result = table.changeRow(row, &stored, &m_oldRow, silent);
        if (result && stored) {
            // The sink's failures are its own, as with every event.
            try {
                m_events->OnRowChanged(table, *stored, m_oldRow);
            } catch (...) {
            }
        }
        return result;
    }
    bool StoreDeletedRow(CTable& table, const CRow& row, bool silent, bool notify);
    bool StoreRow(CTable& table, const CRow& row, bool silent, bool preferInsert);
    bool ClearTable(CTable& table);
    bool RefreshTable(CTable& table);
    // Fills the record cache of a disk-stored table from its store, raising OnRowAdded per row. A
    // failure is written to the storage error log and reported in `report`; rows read before it stay.
    bool loadDbData(CTable& table, SLoadReport* report = nullptr);

    // ---- representations waiting for a table ----
    bool AddPendingRepresentation(CTableRepresentationBase* representation, const char* tableName);
    bool RemovePendingRepresentation(CTableRepresentationBase* representation, const char* tableName);
    bool TakePendingRepresentations(CTable& table, RepresentationSet& representations);
    bool CopyPendingRepresentations(CTable& table, RepresentationSet& representations);

    // ---- events: exceptions of the sink are dropped ----
    void RaiseSourceOpened();
    void RaiseSourceClosed();
    void RaiseTableAdded(CTable& table);
    void RaiseTableOpened(CTable& table);
    void RaiseTableCleared(CTable& table);
    void RaiseRowAdded(CTable& table, const CRow& row);
    void RaiseRowChanged(CTable& table, const CRow& newRow, const CRow& oldRow);
    void RaiseRowDeleted(CTable& table, const CRow& row);

private:
    std::string DiskTablePath(const CTable& table, const char* where) const;
    // StoreUpdatedRow while m_oldRow is taken, or for a sink that does not read the old row.
    [[gnu::noinline]] bool StoreUpdatedRowWithOwnOld(CTable& table, const CRow& row, bool silent);

    IDataSourceEvents* m_events;
    Schema m_schema;
    // The schema's tables by name, for the look-ups of every row event and valuation pass; the keys
    // are the schema's own.
    std::unordered_map<std::string_view, CTable*> m_byName;
    std::uint64_t m_schemaVersion;
    std::map<std::string, RepresentationSet, std::less<>> m_pending;
    // The old row of a change whose sink reads it, kept between changes so that a row of the same
    // width is copied into fields already there; held while a change and its event run.
    CRow m_oldRow;
    bool m_oldRowTaken = false;
};

}  // namespace QvDb2
