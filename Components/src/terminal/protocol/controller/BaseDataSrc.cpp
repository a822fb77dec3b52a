/*
 * Keeps the local tables of one controller in step with the server. Table structures come from
 * catalog objects through CreateTable. Row changes asked for locally leave through SendRequest and
 * do not touch the table, while the Store methods write rows into it by way of the inherited
 * storage calls. Column 0 is the row key throughout: requests read it, deletions carry it, and
 * CreateTable decides from its type whether a table can hold rows.
 */
#include "terminal/protocol/controller/BaseDataSrc.h"

#include <string>
#include <vector>

#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/tables/values/FieldType.h"

namespace QvController {

// The controller's address is kept twice, in the base class and in m_controller, and later calls
// go through it, so the controller has to outlive this source.
CBaseDataSrc::CBaseDataSrc(CBaseController& controller)
    : QvDb2::CDataSource(&controller), m_controller(&controller) {}

CBaseDataSrc::~CBaseDataSrc() = default;

bool CBaseDataSrc::Open() {
    RaiseSourceOpened();
    return true;
}

bool CBaseDataSrc::Close() {
    // Tables are closed first, so whoever hears the closing event finds them already closed.
    CloseAllTables();
    RaiseSourceClosed();
    return true;
}

bool CBaseDataSrc::Clear(QvDb2::CTable& table) { return ClearTable(table); }

// ---- requests to the server ----

bool CBaseDataSrc::SendRequest(const char* operation, QvDb2::CTable& table, std::int64_t key,
                               const QvDb2::CRow* row) {
    // The size argument grows with the row: ten fields give 640, and a request without a row, as
    // DeleteRow makes, gives 128.
    CRequestText request(row ? 64 * static_cast<int>(row->GetFieldCount()) : 128);
    m_controller->CreateZentiMsg(request, operation, table.GetName(), key, row);
    return m_controller->Send(table.GetName(), request.GetText(), true);
}

bool CBaseDataSrc::InsertRow(QvDb2::CTable& table, const QvDb2::CRow& row) {
    return SendRequest("2", table, -1, &row);
}

bool CBaseDataSrc::UpdateRow(QvDb2::CTable& table, const QvDb2::CRow& row) {
    // The key is read as a 64-bit integer from field 0, the column whose type CreateTable tests,
    // so the row must have at least that field.
    return SendRequest("3", table, row.GetField(0).GetInt64(), &row);
}

bool CBaseDataSrc::DeleteRow(QvDb2::CTable& table, const QvDb2::CRow& row) {
    return SendRequest("1", table, row.GetField(0).GetInt64(), nullptr);
}

// ---- rows from the server ----

bool CBaseDataSrc::StoreInsert(QvDb2::CTable& table, const QvDb2::CRow& row, bool strict) {
    if (strict) return StoreNewRow(table, row, false, true);
    // In the four-argument StoreRow the third argument is the bulk flag and the fourth says "as
    // new", as the calls in StoreRows and the three-argument overload show.
    return StoreRow(table, row, false, true);
}

bool CBaseDataSrc::StoreUpdate(QvDb2::CTable& table, const QvDb2::CRow& row) {
    return StoreRow(table, row, false, false);
}

bool CBaseDataSrc::StoreRow(QvDb2::CTable& table, const QvDb2::CRow& row, bool asNew) {
    return StoreRow(table, row, false, asNew);
}

bool CBaseDataSrc::StoreDelete(QvDb2::CTable& table, std::int64_t key) {
    // The row holds nothing but the key in field 0. A plain int argument fits neither StoreDelete
    // overload better than the other, so callers need a key already typed as 64-bit or ULONG.
    QvDb2::CRow row(1);
    row.SetField(0, CVarType(static_cast<long long>(key)));
    return StoreDeletedRow(table, row, false, true);
}

bool CBaseDataSrc::StoreDelete(QvDb2::CTable& table, ULONG key) {
    QvDb2::CRow row(1);
    row.SetField(0, CVarType(static_cast<unsigned int>(key)));
    return StoreDeletedRow(table, row, false, true);
}

bool CBaseDataSrc::StoreClear(QvDb2::CTable& table) { return ClearTable(table); }

bool CBaseDataSrc::StoreRows(QvDb2::CTable& table, const std::vector<QvDb2::CRow>& rows) {
    // One row gives false and is announced at once; two or more give true, and the caller then has
    // to finish with EndTableLoad. An empty vector stores nothing and still returns true.
    const bool bulk = rows.size() >= 2;
    for (const QvDb2::CRow& row : rows) StoreRow(table, row, bulk, true);
    return true;
}

bool CBaseDataSrc::StoreDeleteRows(QvDb2::CTable& table, const std::vector<QvDb2::CRow>& rows) {
    for (const QvDb2::CRow& row : rows) StoreDeletedRow(table, row, false, true);
    return true;
}

bool CBaseDataSrc::EndTableLoad(QvDb2::CTable& table) { return RefreshTable(table); }

// ---- tables ----

bool CBaseDataSrc::CreateTable(const QvMeta::CCatalogObject& object, const char* name,
                               const std::string& folder, bool disk) {
    const int kind = object.GetKind();
    if (kind != QvMeta::kTable && kind != QvMeta::kTransaction) return false;
    // The cast is unchecked; the kind test above is what makes it valid, so a new kind may be let
    // through only if its objects derive from QvMeta::CTable.
    const auto& table = static_cast<const QvMeta::CTable&>(object);
    const int type = table.GetType();
    const bool reference = kind == QvMeta::kTable && (type == 1 || type == 2);
    // Transactions and tables of type 1 to 3 keep no rows of their own. A type 0 table keeps them,
    // type 2 leaves them to the index table made below, and type 3 has neither.
    bool keepsRows = !(kind == QvMeta::kTransaction || (kind == QvMeta::kTable && type >= 1 && type <= 3));
    if (!keepsRows && table.IsDisk()) return false;

    const QvMeta::CStructure& structure = table.GetStructure();
    bool hasKey = structure.GetFieldCount() != 0;
    // The count is tested first because a structure without fields has no field 0 to ask for its
    // type.
    if (hasKey) {
        const VARTYPE keyType = QvDb2::FieldTypeToVarType(structure.GetField(0)->GetFieldType());
        hasKey = keyType == VT_I4 || keyType == VT_UI4 || keyType == VT_I8 || keyType == VT_UI8;
    }
    if (!hasKey) keepsRows = false;

    CDictionaryCtrl& dictionaries = m_controller->GetDictionaryCtrl();
    std::vector<QvDb2::CColumn> columns;
    columns.reserve(static_cast<std::size_t>(structure.GetFieldCount()));
    for (int i = 0; i < structure.GetFieldCount(); ++i) {
        const QvMeta::CField& field = *structure.GetField(i);
        // A field without a base name is named by its position, so the fourth such field becomes
        // column "3".
        const std::string columnName = field.GetBase().empty() ? std::to_string(i) : field.GetBase();
        // No dictionary is column dictionary 0; the catalog check makes sure every linked one exists.
        const int dictionary =
            field.GetLinked().empty() ? 0 : dictionaries.FindDictionaryIndex(field.GetLinked());
        columns.emplace_back(static_cast<std::uint32_t>(i), columnName.c_str(),
                             QvDb2::FieldTypeToVarType(field.GetFieldType()), field.GetName().c_str(),
                             static_cast<std::uint32_t>(field.GetLength()), field.GetDisplayName().c_str(),
                             field.GetViewType(), dictionary < 0 ? 0 : dictionary, field.IsVisible(),
                             static_cast<std::uint32_t>(field.GetViewWidth()), disk && field.GetSort() != 0,
                             disk && field.GetFilter() != 0);
    }

    // Only a null name falls back to the catalog's; an empty string is taken as given.
    const std::string tableName = name ? name : table.GetName();
    QvDb2::CTable* made = CDataSource::CreateTable(tableName.c_str(), folder.c_str(), columns.data(),
                                                   static_cast<int>(columns.size()), false, false, keepsRows,
                                                   disk && table.IsDisk());
    // The generation is set and the table opened before the event, so listeners receive a table
    // that is ready to use.
    AssignTableGeneration(*made);
    made->Open();
    RaiseTableAdded(*made);
    if (reference) {
        // The index column is I_NAME, else I_SHORTNAME, else column 1. With two columns and
        // neither name, key 1 is below the count of 2 and is used; with one column, 1 is not below
        // 1 and no index table is made.
        int key = made->GetColumnIndex("I_NAME", -1);
        if (key < 0) key = made->GetColumnIndex("I_SHORTNAME", -1);
        if (key < 0) key = 1;
        // A one-column table has no column to index by, and no name-index table. Nor has a table
        // without an integer key: a derived table whose base table the catalog lacks is one.
        if (!hasKey)
            OnTableWithoutKey(*made);
        else if (key < made->GetColumnCount())
            AssignTableGeneration(*CreateIndexTable(*made, key));
    }
    return true;
}

bool CBaseDataSrc::DeleteTable(QvDb2::CTable& table) { return RemoveTable(&table); }

bool CBaseDataSrc::DeleteAllTables() { return CloseAllTables(); }

bool CBaseDataSrc::ClearAllTables() {
    // Pointers are collected first so that clearing does not run inside an iteration over the
    // schema. The tables must stay alive until the second loop ends.
    std::vector<QvDb2::CTable*> tables;
    for (const auto& [tableName, table] : GetSchema()) tables.push_back(table.get());
    for (QvDb2::CTable* table : tables) ClearTable(*table);
    return true;
}

}  // namespace QvController
