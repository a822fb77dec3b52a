#include "terminal/server/ServerDataSource.h"

#include <bit>
#include <cstring>
#include <vector>

#include "platform/kernel/File.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/FileNames.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/valuation/ValuationSupport.h"
#include "terminal/tables/Table.h"

namespace {

// One file handle, closed however the scope ends.
struct SFile {
    HANDLE handle;
    explicit SFile(HANDLE h) : handle(h) {}
    ~SFile() {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }
};

bool HasTxIdColumn(const QvDb2::CTable& table) { return table.GetColumnIndex("I_TXID", -1) >= 0; }

// A field of an unknown value: stored as the value that shows empty. False when it holds that already.
[[gnu::noinline]] bool StoreUnknown(CVarType& to) {
    if (to.IsNull()) return false;
    to = valuation::Unknown();
    return true;
}

}  // namespace

CServerDataSource::CServerDataSource(CServerController& controller)
    : CBaseDataSrc(controller), m_owner(&controller) {
    create_Property(QvDb2::PROPERTY_DATA_FOLDER, CVarType((controller.GetUserFolder() + "data/").c_str()));
}

CServerDataSource::~CServerDataSource() = default;

void CServerDataSource::OnTableWithoutKey(const QvDb2::CTable& table) {
    m_owner->GetHost().ShowError("CServerDataSource::CreateTable",
                                 "The table " + table.GetName() + " has no key field and keeps no rows",
                                 kEventError, true, false);
}

const char* CServerDataSource::FilePrefix() const { return m_owner->GetIndex() == 1 ? "TM_" : "QV_"; }

// ---- stores that feed the export ----

bool CServerDataSource::StoreRowAndExport(QvDb2::CTable* table, const QvDb2::CRow* row, bool deferViews,
                                          bool notify) {
    if (!table || !row || row->GetFieldCount() == 0) return false;
    const CVarType& key = row->GetField(0);
    if (StoreUpdatedRow(*table, *row, deferViews, notify)) {
        if (IDatabaseExport* exportDB = m_owner->GetExportDB(); exportDB && !notify)
            exportDB->OnRowsChanged(table->GetName(), table->GetRow(key), false);
        return true;
    }
    try {
        (void)table->getConstRowRef(key);
        return false;  // held, and the change refused
    } catch (const Win32::CException&) {
    }
    // A change of a row that has gone (its table was cleared since the key was taken) would come
    // back as a row holding only the changed fields.
    m_owner->GetHost().ShowError("CServerDataSource::StoreRowAndExport",
                                 "a change of row " + std::string(key.GetString()) + " of " +
                                     table->GetName() + ", which the table does not hold, is dropped",
                                 kEventError, true, false);
    return false;
}

// ---- computed fields ----

CComputedFieldsWriter::CComputedFieldsWriter(CServerDataSource& dataSource, QvDb2::CTable& table,
                                             const SComputedColumns& columns)
    : m_dataSource(dataSource),
      m_table(table),
      m_columns(columns),
      m_export(dataSource.GetServerController().GetExportDB()) {}

QvDb2::CRow* CComputedFieldsWriter::RowInPlace(std::int64_t key) const {
    QvDb2::CRow* stored = m_table.FindRowToWriteInPlace(key);
    return m_columns.FitsInPlace(stored) ? stored : nullptr;
}

bool CComputedFieldsWriter::StoreInPlace(QvDb2::CRow& stored, const SComputedRow& row) {
    // Every column lies within the row (its reach), so the fields are written without a check each.
    // In locals: the fields' stores might alias the writer's members, which would be read again.
    CVarType* const fields = stored.FieldsToWrite();
    const int* const columns = m_columns.columns.data();
    const double* const values = row.values;
    const unsigned unknown = row.unknown;
    unsigned written = 0;
    // The numbers first, in a loop without a call; then the values none knows, which are few.
    for (unsigned slots = row.set & ~unknown; slots != 0; slots &= slots - 1) {
        const auto slot = static_cast<unsigned>(std::countr_zero(slots));
        written |= PutReal(fields, slot, values[slot]);
    }
    for (unsigned slots = row.set & unknown; slots != 0; slots &= slots - 1)
        if (StoreUnknown(fields[columns[std::countr_zero(slots)]])) written |= slots & (0u - slots);
    return FinishInPlace(stored, written);
}

void CComputedFieldsWriter::Export(const QvDb2::CRow& stored) {
    m_export->OnRowsChanged(m_table.GetName(), stored, false);
}

std::uint64_t CComputedFieldsWriter::MarksOf(unsigned written) {
    m_marksOf = written;
    m_marks = 0;
    for (unsigned slots = written; slots != 0; slots &= slots - 1)
        m_marks |= m_columns.marks[static_cast<std::size_t>(std::countr_zero(slots))];
    return m_marks;
}

void CComputedFieldsWriter::NoteWritten(unsigned written) {
    for (unsigned slots = written; slots != 0; slots &= slots - 1)
        m_table.NoteWrittenInPlace(static_cast<unsigned>(m_columns.columns[std::countr_zero(slots)]));
}

bool CComputedFieldsWriter::StoreChange(std::int64_t key, const SComputedRow& row) {
    QvDb2::CRow change(m_table.GetColumnCount());
    change.SetField(0, CVarType(static_cast<long long>(key)));
    for (unsigned slots = row.set; slots != 0; slots &= slots - 1) {
        const int slot = std::countr_zero(slots);
        change.SetField(static_cast<unsigned>(m_columns.columns[slot]),
                        row.unknown & (1u << slot) ? valuation::Unknown() : CVarType(row.values[slot]));
    }
    return m_dataSource.StoreRowAndExport(&m_table, &change, true, false);
}

bool CServerDataSource::StoreNewRowAndExport(QvDb2::CTable* table, const QvDb2::CRow* row, bool deferViews,
                                             bool notify) {
    if (!table || !row) return false;
    if (!StoreNewRow(*table, *row, deferViews, notify)) return false;
    IDatabaseExport* exportDB = m_owner->GetExportDB();
    if (exportDB && !notify) exportDB->OnRowsChanged(table->GetName(), *row, true);
    return true;
}

bool CServerDataSource::DeleteRowAndExport(QvDb2::CTable* table, const QvDb2::CRow* row, bool deferViews) {
    if (!table || !row || row->GetFieldCount() == 0) return false;
    if (!StoreDeletedRow(*table, *row, deferViews, false)) return false;
    if (IDatabaseExport* exportDB = m_owner->GetExportDB())
        exportDB->OnRowDeleted(table->GetName(), row->GetField(0).GetInt64());
    return true;
}

bool CServerDataSource::RefreshTable(QvDb2::CTable* table) { return table && RefreshTable(*table); }

// ---- stored tables ----

std::string CServerDataSource::GetTableFilePath(const std::string& tableName) const {
    return MakeFilePath(Get_Property(QvDb2::PROPERTY_DATA_FOLDER).GetString(), FilePrefix() + tableName,
                        "CServerDataSource::GetTableFilePath");
}

std::string CServerDataSource::GetStoredInfoPath() const {
    return std::string(Get_Property(QvDb2::PROPERTY_DATA_FOLDER).GetString()) + FilePrefix() + "info";
}

bool CServerDataSource::LoadTableFile(QvDb2::CTable& table) {
    return LoadTableFrom(GetTableFilePath(table.GetName()), table);
}

bool CServerDataSource::SaveTableFile(QvDb2::CTable& table) {
    const std::string path = GetTableFilePath(table.GetName());
    // An existing folder is fine.
    CreateDirectory(Get_Property(QvDb2::PROPERTY_DATA_FOLDER).GetString(), nullptr);
    return SaveTableTo(path, table);
}

// Tables on disk keep their rows in their database, and index tables are their base table's: neither
// has a file of its own.
template <class F>
bool CServerDataSource::ForEachStoredTable(F&& visit) {
    bool result = true;
    for (const auto& [name, table] : GetSchema()) {
        try {
            if (table->IsIndexTable() || table->IsDiskBased() || !table->IsStoring() ||
                !HasTxIdColumn(*table))
                continue;
            if (!visit(*table)) result = false;
        } catch (...) {
            result = false;
        }
    }
    return result;
}

bool CServerDataSource::LoadStoredTables() {
    return ForEachStoredTable([this](QvDb2::CTable& table) { return LoadTableFile(table); });
}

bool CServerDataSource::SaveStoredTables(const char* info, std::size_t length) {
    bool result = ForEachStoredTable([this](QvDb2::CTable& table) { return SaveTableFile(table); });
    if (!GetSchema().empty()) {
        try {
            if (!WriteStoredInfo(info, length)) result = false;
        } catch (...) {
            result = false;
        }
    }
    return result;
}

// ---- tables ----

bool CServerDataSource::ClearAllTables() {
    std::vector<QvDb2::CTable*> tables;
    for (const auto& [name, table] : GetSchema())
        if (name != "DIDEDEZ_CALCOPTION") tables.push_back(table.get());
    for (QvDb2::CTable* table : tables) ClearTable(*table);
    return true;
}

bool CServerDataSource::LoadTableDatabases() {
    using server_messages::kStoredTablesProgress;
    IServerHost& host = m_owner->GetHost();
    host.SendToMainWindow(kStoredTablesProgress, 0, 0);
    std::vector<QvDb2::CTable*> tables;
    for (const auto& [name, table] : GetSchema()) tables.push_back(table.get());
    std::size_t handled = 0;
    for (QvDb2::CTable* table : tables) {
        if (table->IsDiskBased() && HasTxIdColumn(*table)) loadDbData(*table);
        ++handled;
        const double done = static_cast<double>(handled) * 100.0 / static_cast<double>(tables.size());
        host.SendToMainWindow(kStoredTablesProgress, 1, static_cast<LPARAM>(done));
    }
    host.SendToMainWindow(kStoredTablesProgress, 2, 0);
    return true;
}

// ---- the stored-table information file ----

bool CServerDataSource::IsStoredInfoEqual(const char* text, std::size_t length) {
    if (!text) return false;
    SFile file(::CreateFile(GetStoredInfoPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    std::vector<char> buffer(length);
    DWORD read = 0;
    if (!::ReadFile(file.handle, buffer.data(), static_cast<DWORD>(length), &read, nullptr)) return false;
    const void* end = std::memchr(buffer.data(), 0, read);
    if (!end) return false;
    return std::strcmp(buffer.data(), text) == 0;
}

bool CServerDataSource::WriteStoredInfo(const char* text, std::size_t length) {
    if (!text) return false;
    CreateDirectory(Get_Property(QvDb2::PROPERTY_DATA_FOLDER).GetString(), nullptr);
    SFile file(::CreateFile(GetStoredInfoPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    DWORD written = 0;
    return ::WriteFile(file.handle, text, static_cast<DWORD>(length), &written, nullptr) && written == length;
}
