/*
 * Keeps the tables of a data source in a schema that owns them, with a second map by name for
 * quick look-ups, and passes row changes on to the event sink. A store first changes the table and
 * raises the event only when that succeeded, so the sink hears of nothing that was refused. Tables
 * enter through addTable and leave through RemoveTable, which keep both maps and the schema
 * version in step. Representations can wait here under a table's name before that table exists.
 */
#include "terminal/tables/DataSource.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/kernel/File.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

namespace QvDb2 {

namespace {

// One counter serves all data sources, so two of them never show the same number. The first one
// handed out is 1.
std::uint64_t NextSchemaVersion() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// The sink's failures are its own: the operation that raised the event goes on.
template <class F>
void Deliver(IDataSourceEvents* events, F&& f) {
    if (!events) return;
    try {
        f(*events);
    } catch (...) {
    }
}

}  // namespace

CDataSource::CDataSource(IDataSourceEvents* events)
    : m_events(events), m_schemaVersion(NextSchemaVersion()) {}

// The maps must still stand while the tables close, because closing a base table reaches back into
// the schema to remove its index table.
CDataSource::~CDataSource() { CloseAllTables(); }

// ---- schema ----

CTable* CDataSource::GetTable(const char* name) const {
    const auto it = m_byName.find(std::string_view(name ? name : ""));
    return it == m_byName.end() ? nullptr : it->second;
}

CTable* CDataSource::FindTable(const char* name) const {
    if (CTable* table = GetTable(name)) return table;
    char message[1024];
    std::snprintf(message, sizeof message, "Failed to find table %s in schema", name ? name : "");
    throw Win32::CException("QvDb2::CDataSource::FindTable", message);
}

CTable* CDataSource::addTable(std::unique_ptr<CTable> table) {
    if (!table)
        throw Win32::CException("QvDb2::CDataSource::addTable", "Failed to add new table (null) to schema");
    CTable* added = table.get();
    // The slot is taken with an empty pointer first. If the name is already there, the new table
    // is still held by the parameter, so its name can be read for the message before the throw
    // destroys it.
    const auto [it, inserted] = m_schema.try_emplace(table->GetName(), nullptr);
    if (!inserted) {
        char message[1024];
        std::snprintf(message, sizeof message, "Failed to add new table %s to schema",
                      added->GetName().c_str());
        throw Win32::CException("QvDb2::CDataSource::addTable", message);
    }
    it->second = std::move(table);
    // The key is a view into the schema's own string. Map nodes do not move, so the view holds
    // until the schema entry is erased.
    m_byName.emplace(it->first, added);
    m_schemaVersion = NextSchemaVersion();
    return added;
}

CTable* CDataSource::CreateTable(const char* name, const char* directory, const CColumn* columns, int count,
                                 bool notify, bool reuseExisting, bool keepsRows, bool diskStored) {
    CTable* table = reuseExisting ? GetTable(name) : nullptr;
    // A reused table keeps its address, so pointers to it stay good and the schema version does
    // not change. The directory, keepsRows and diskStored arguments have no effect on it; only the
    // columns are set anew.
    if (table)
        table->Close(false);
    else
        table = addTable(std::make_unique<CTable>(this, name, directory, -1, keepsRows, diskStored));
    table->SetColumns(columns, count);
    if (notify) RaiseTableAdded(*table);
    return table;
}

CTable* CDataSource::CreateIndexTable(CTable& baseTable, int indexColumn) {
    // A base table "Quotes" gets the index table "Quotes*". A second index for the same base fails
    // in addTable, as the name is taken.
    const std::string name = baseTable.GetName() + "*";
    CTable* index = addTable(std::make_unique<CTable>(this, name.c_str(), "", indexColumn, true, false));
    const std::vector<CColumn>& columns = baseTable.GetColumns();
    index->SetColumns(columns.data(), static_cast<int>(columns.size()));
    // The index table has its columns and is open before the base table can reach it through the
    // link.
    index->Open();
    baseTable.LinkTable(index);
    RaiseTableAdded(*index);
    return index;
}

bool CDataSource::RemoveTable(CTable* table) {
    if (!table) return false;
    const auto it = m_schema.find(table->GetName());
    // Only the table that the schema holds under the name is destroyed.
    if (it == m_schema.end() || it->second.get() != table) return false;
    // Holds the table until the function returns, so both maps and the version have already let go
    // of it when its destructor runs.
    std::unique_ptr<CTable> owned = std::move(it->second);
    // Goes before the schema entry, whose string this key points into.
    m_byName.erase(it->first);
    m_schema.erase(it);
    m_schemaVersion = NextSchemaVersion();
    return true;
}

bool CDataSource::CloseAllTables() {
    // Closing a base table removes its index table from the schema, so the walk restarts each time.
    while (!m_schema.empty()) {
        CTable* table = m_schema.begin()->second.get();
        try {
            table->Close(false);
        } catch (...) {
        }
        // Runs even when Close threw; a table left in the schema would keep the loop going for
        // ever.
        RemoveTable(table);
    }
    return true;
}

bool CDataSource::SaveAllTables() {
    bool result = true;
    // A table that throws does not keep the ones after it from being saved.
    for (auto& [name, table] : m_schema) {
        try {
            SaveTable(*table);
        } catch (...) {
            result = false;
        }
    }
    return result;
}

// ---- disk-table files ----

std::string CDataSource::DiskTablePath(const CTable& table, const char* where) const {
    // The name is checked before it becomes part of a path. The folder is joined as it is, so it
    // has to bring its own separator.
    CheckTableFileName(table.GetName(), where);
    return std::string(Get_Property(PROPERTY_DATA_FOLDER).GetString()) + table.GetName();
}

bool CDataSource::LoadTable(CTable& table) {
    const std::string path = DiskTablePath(table, "QvDb2::CDataSource::LoadTable");
    return table.LoadFromDiskTable(path.c_str());
}

bool CDataSource::SaveTable(CTable& table) {
    const std::string folder = Get_Property(PROPERTY_DATA_FOLDER).GetString();
    const std::string path = DiskTablePath(table, "QvDb2::CDataSource::SaveTable");
    // An existing folder is fine.
    CreateDirectory(folder.c_str(), nullptr);
    return table.SaveToDiskTable(path.c_str());
}

bool CDataSource::SaveTableTo(std::string path, CTable& table) { return table.SaveToDiskTable(path.c_str()); }

bool CDataSource::LoadTableFrom(std::string path, CTable& table) {
    return table.LoadFromDiskTable(path.c_str());
}

// ---- row stores ----

bool CDataSource::ClearTable(CTable& table) {
    const bool result = table.clearRows();
    if (result) RaiseTableCleared(table);
    return result;
}

// Uses the sink without a null check: StoreUpdatedRow comes here only after it has found one.
bool CDataSource::StoreUpdatedRowWithOwnOld(CTable& table, const CRow& row, bool silent) {
    // The old row for a sink that does not read it is empty; one of a sink storing a row while it
    // hears of a change is its own.
    CRow old;
    // Stays null when the table has no stored row to show, and then no event is raised even if the
    // change succeeded.
    const CRow* stored = nullptr;
    const bool result = table.changeRow(row, &stored, m_events->TakesOldRow(table) ? &old : nullptr, silent);
    if (result && stored) RaiseRowChanged(table, *stored, old);
    return result;
}

bool CDataSource::StoreDeletedRow(CTable& table, const CRow& row, bool silent, bool notify) {
    // A table that stores nothing has no row to look up, so the event carries the caller's row.
    if (!table.IsStoring()) {
        if (notify) RaiseRowDeleted(table, row);
        return true;
    }
    try {
        // With neither representations nor sink to tell, the stored row is not needed and its
        // look-up and copy are saved.
        if (silent && !notify) return table.deleteRow(row, silent);
        // A copy, not a reference, because the event is raised after the row has left the table.
        // It is found by field 0, so the caller's row needs only the key to be right.
        const CRow stored = table.getConstRowRef(row.GetField(0));
        const bool result = table.deleteRow(stored, silent);
        if (result && notify) RaiseRowDeleted(table, stored);
        return result;
    } catch (const Win32::CException&) {
        return false;
    }
}

// The second way is tried only when the first returns false, so at most one of them raises its
// event. preferInsert just puts the likelier one first.
bool CDataSource::StoreRow(CTable& table, const CRow& row, bool silent, bool preferInsert) {
    if (preferInsert)
        return StoreNewRow(table, row, silent, true) || StoreUpdatedRow(table, row, silent, true);
    return StoreUpdatedRow(table, row, silent, true) || StoreNewRow(table, row, silent, true);
}

bool CDataSource::RefreshTable(CTable& table) { return table.notifyReloaded(); }

bool CDataSource::loadDbData(CTable& table, SLoadReport* report) {
    SLoadReport local;
    SLoadReport& r = report ? *report : local;
    r = SLoadReport();
    if (!table.IsDiskBased() || !table.IsStoring() || table.IsIndexTable()) return false;
    // The cache and the highest transaction id start over before the store is checked, so a closed
    // store leaves them empty and 0.
    table.m_storedRows.Forget();
    table.m_maxTxId = 0;
    if (!table.m_storedRows.IsOpen()) return false;
    try {
        table.m_storedRows.Load("CDataSource::loadDbData", [&](const CRow& row) {
            table.UpdateMaxTxId(row);
            // The sink hears of each row as it is read, while the representations are told once,
            // after the loop.
            RaiseRowAdded(table, row);
            ++r.rowsLoaded;
        });
    } catch (...) {
        r.failed = true;
        try {
            // Thrown again so that the handlers below can sort the failure by type in one place.
            throw;
        } catch (const Win32::CException& e) {
            r.error = std::string(e.GetWhere()) + ". " + e.GetMessage();
        } catch (const std::exception& e) {
            r.error = e.what();
        } catch (...) {
            r.error = "Unknown exception";
        }
        if (Win32::CLogFile* log = CTable::GetStorageErrorLog()) {
            const std::string first = "loadDbData " + table.GetName();
            const std::string message =
                r.error + " (" + std::to_string(r.rowsLoaded) + " rows loaded before the failure)";
            log->Write(first.c_str(), message.c_str());
        }
    }
    // Rows read before a failure count too: a load that breaks after 3 rows still tells the
    // representations and returns true. Only the report's failed flag shows that it was cut short.
    if (r.rowsLoaded > 0)
        table.ForEachRepresentation([&table](CTableRepresentationBase& rep) { rep.OnTableReloaded(table); });
    return r.rowsLoaded > 0;
}

// ---- pending representations ----

bool CDataSource::AddPendingRepresentation(CTableRepresentationBase* representation, const char* tableName) {
    auto it = m_pending.find(std::string_view(tableName ? tableName : ""));
    if (it == m_pending.end()) it = m_pending.emplace(tableName ? tableName : "", RepresentationSet()).first;
    // A set, so a representation added twice under a name waits once. The pointers are not owned.
    it->second.insert(representation);
    return true;
}

bool CDataSource::RemovePendingRepresentation(CTableRepresentationBase* representation,
                                              const char* tableName) {
    const auto it = m_pending.find(std::string_view(tableName ? tableName : ""));
    if (it == m_pending.end()) return false;
    // The name's entry stays even when its set runs empty, so TakePendingRepresentations can
    // return true with nothing in the set.
    return it->second.erase(representation) > 0;
}

bool CDataSource::TakePendingRepresentations(CTable& table, RepresentationSet& representations) {
    const auto it = m_pending.find(table.GetName());
    if (it == m_pending.end()) return false;
    // Replaces whatever the caller's set held; when nothing waits under the name, that set is left
    // untouched.
    representations = std::move(it->second);
    m_pending.erase(it);
    return true;
}

bool CDataSource::CopyPendingRepresentations(CTable& table, RepresentationSet& representations) {
    const auto it = m_pending.find(table.GetName());
    if (it == m_pending.end()) return false;
    // Unlike taking them, this leaves the representations waiting.
    representations = it->second;
    return true;
}

// ---- events ----

void CDataSource::RaiseSourceOpened() {
    Deliver(m_events, [](IDataSourceEvents& e) { e.OnSourceOpened(); });
}

void CDataSource::RaiseSourceClosed() {
    Deliver(m_events, [](IDataSourceEvents& e) { e.OnSourceClosed(); });
}

void CDataSource::RaiseTableAdded(CTable& table) {
    Deliver(m_events, [&](IDataSourceEvents& e) { e.OnTableAdded(table); });
}

void CDataSource::RaiseTableOpened(CTable& table) {
    Deliver(m_events, [&](IDataSourceEvents& e) { e.OnTableOpened(table); });
}

void CDataSource::RaiseTableCleared(CTable& table) {
    Deliver(m_events, [&](IDataSourceEvents& e) { e.OnTableCleared(table); });
}

// StoreNewRow delivers this event with its own inline code, so a change to how it is raised
// belongs in both places. The same holds for RaiseRowChanged and StoreUpdatedRow.
void CDataSource::RaiseRowAdded(CTable& table, const CRow& row) {
    Deliver(m_events, [&](IDataSourceEvents& e) { e.OnRowAdded(table, row); });
}

void CDataSource::RaiseRowChanged(CTable& table, const CRow& newRow, const CRow& oldRow) {
    Deliver(m_events, [&](IDataSourceEvents& e) { e.OnRowChanged(table, newRow, oldRow); });
}

void CDataSource::RaiseRowDeleted(CTable& table, const CRow& row) {
    Deliver(m_events, [&](IDataSourceEvents& e) { e.OnRowDeleted(table, row); });
}

}  // namespace QvDb2
