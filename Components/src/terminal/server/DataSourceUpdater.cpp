/*
 * Brings the controller's own maps into line with a calculator's row and then passes the row to
 * the server data source. The maps are changed before the data source is looked up, so a false
 * result for want of one does not undo them.
 */
#include "terminal/server/DataSourceUpdater.h"

#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

bool DataSourceUpdater::Update(QvDb2::CTable& table, const QvDb2::CRow& row, int, int) {
    auto& localRows = m_controller.GetLocalRows();
    const auto kept = localRows.find(table.GetName());
    if (kept != localRows.end() && row.GetFieldCount() > 0) {
        const auto copy = kept->second.find(row.GetField(0).GetInt64());
        if (copy != kept->second.end()) {
            QvDb2::CRow& target = copy->second;
            // An empty incoming field leaves the kept value: a copy {5, A, 10} and a row {5,
            // empty, 12} give {5, A, 12}.
            for (unsigned i = 0; i < row.GetFieldCount() && i < target.GetFieldCount(); ++i)
                if (!row.GetField(i).IsEmpty()) target.GetField(i) = row.GetField(i);
        }
    }
    CServerDataSource* dataSource = m_controller.GetServerDataSource();
    return dataSource && dataSource->StoreRowAndExport(&table, &row, false, false);
}

bool DataSourceUpdater::Insert(QvDb2::CTable& table, const QvDb2::CRow& row, int, int) {
    const char* codeColumn = table.GetColumnIndex("I_SECCODE", -1) >= 0 ? "I_SECCODE" : "I_NAME";
    SPlannedPortfolioKey key;
    key.client = row.GetField(table, "I_CLIENT_NAME").GetULong();
    key.first = table.GetName();
    key.second = row.GetField(table, codeColumn).GetString();
    const std::int64_t rowKey = row.GetField(0).GetInt64();
    // The same client, table and code inserted again point to the newer row's key.
    m_controller.GetPlannedPortfolioRows()[key] = rowKey;
    m_controller.GetLocalRows()[table.GetName()][rowKey] = row;
    CServerDataSource* dataSource = m_controller.GetServerDataSource();
    return dataSource && dataSource->StoreNewRowAndExport(&table, &row, false, false);
}
