// The server's table answers (220) that no other handler takes: an answer without rows clears the
// table, one with rows merges them by key, and rows the server marks deleted go.

#include <cstring>
#include <string>
#include <vector>

#include "terminal/app/StartupDefaults.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

bool CServerController::OnTableAnswer(QvComm2::CMessage& message) {
    if (message.GetCode() != 220 || !m_dataSource) return false;
    // The continuations the subscription asks for under the history tag are not table answers.
    if (std::strcmp(message.GetFieldText(2), HistoryRequestTag) == 0) return false;
    const std::string name = QvComm2::GetTableName(message);
    QvDb2::CTable* table = m_dataSource->GetTable(name.c_str());
    if (message.GetFieldCount() <= 3 || message.GetByte(3) == QvComm2::FS) {
        if (!table) return true;
        m_dataSource->StoreClear(*table);
        if (name == "CLIENTS") m_model->SetClientsLoaded();
        return true;
    }
    const QvMeta::CTable* catalogTable = FindCatalogTableByName(name.c_str());
    if (!table || !catalogTable) return false;
    std::vector<QvDb2::CRow> rows, deleted;
    rows.reserve(256);
    deleted.reserve(256);
    const int recordType = catalogTable->IsAddressed() ? table->GetColumnIndex("I_RECTYPE", -1) : -1;
    ReadRows(message, 3, *table, catalogTable->GetStructure(), rows, &deleted, recordType);
    m_dataSource->StoreRows(*table, rows);
    m_dataSource->StoreDeleteRows(*table, deleted);
    return true;
}
