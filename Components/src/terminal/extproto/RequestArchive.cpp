/*
 * Asks the history provider for the rows of one server table and copies the answer into a local
 * table. The constructor looks up the table's structure in the catalog, builds the conditions and
 * sends the request; the answer then arrives through OnHistoryRows, block by block, until
 * OnHistoryEnd marks it finished. The controller is kept by reference and has to outlive the
 * object.
 */
#include "terminal/extproto/RequestArchive.h"

#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerModel.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/tables/Table.h"

namespace {

constexpr char kWhere[] = "CMainFrame::getStdHistOptions";

}  // namespace

std::vector<SHistoryCondition> CRequestArchive::BuildConditions(const QvMeta::CStructure& structure,
                                                                const SArchiveRequest& request,
                                                                const SLoggedInClient& client) {
    std::vector<SHistoryCondition> conditions;
    // Columns are found by acronym, since their numbers differ between tables; -1 means the table
    // has no such column, and its condition is then left out.
    const auto number = [&structure](const char* acronym) {
        const QvMeta::CField* field = structure.FindField(acronym);
        return field ? field->GetNum() : -1;
    };
    const auto text = [](const std::string& value) { return CVarType(value.c_str()); };
    const int clientField = number("I_CLIENT_NAME");
    const int dateField = number("I_DATE");
    // The server itself keeps a user of these statuses to his own rows.
    const bool ownRowsOnly =
        (client.status == 1 || client.status == 4 || client.status == 5 || client.status == -1) &&
        client.id == client.serverId;
    // With status 4, id 17 and serverId 17 no client condition is sent; with serverId 18 the same
    // user gets I_CLIENT_NAME = 17.
    if (clientField >= 0 && !ownRowsOnly)
        conditions.push_back(
            {clientField, "=", CVarType(static_cast<unsigned long>(static_cast<ULONG>(client.id)))});
    if (dateField >= 0) {
        // An empty dateTo gives a single "=" on dateFrom; otherwise "]" carries the start of the
        // period and "[" its end.
        if (request.dateTo.empty()) {
            conditions.push_back({dateField, "=", text(request.dateFrom)});
        } else {
            conditions.push_back({dateField, "]", text(request.dateFrom)});
            conditions.push_back({dateField, "[", text(request.dateTo)});
        }
    }
    const std::pair<const char*, const std::string*> filters[] = {{"I_SHORTNAME", &request.instrument},
                                                                  {"I_ACCOUNT", &request.account},
                                                                  {"I_BROKERREF", &request.identifier},
                                                                  {"I_CLIENT_NAME", &request.client},
                                                                  {"I_RID", &request.number}};
    // A filter whose column the table lacks is dropped without a word, so the answer may be wider
    // than asked. The client text is added beside the logged-in client's condition, not in its
    // place.
    for (const auto& [acronym, value] : filters)
        if (!value->empty() && number(acronym) >= 0)
            conditions.push_back({number(acronym), "=", text(*value)});
    return conditions;
}

CRequestArchive::CRequestArchive(CServerController& controller, SArchiveRequest request)
    : CSimpleHistoryConsumer(controller.GetHistoryProvider()),
      m_controller(controller),
      m_request(std::move(request)) {
    // From here on m_request is used, as the parameter has been moved from. A failed lookup throws
    // before anything is sent.
    const auto* meta = dynamic_cast<const QvMeta::CTable*>(
        controller.GetCatalog().FindObject(m_request.serverTable, QvMeta::kTable));
    if (!meta) throw Win32::CException(kWhere, "NULL == pMetaTable. There is table in catalog.");
    if (meta->GetStructure().GetFieldCount() == 0) throw Win32::CException(kWhere, "NULL == pStructure.");
    const QvModel::SClientInfo current = controller.GetModel().GetCurrentClient();
    const SLoggedInClient client{current.id, current.brokerStatus, controller.GetCurrentClientId()};
    SHistoryRequest history;
    history.table = m_request.serverTable;
    history.conditions = BuildConditions(meta->GetStructure(), m_request, client);
    RequestHistory(history, -1);
}

void CRequestArchive::OnHistoryRows(const SHistoryRequest&, const SHistoryRows& rows) {
    CServerDataSource* source = m_controller.GetServerDataSource();
    QvDb2::CTable* table = source ? source->GetTable(m_request.resultTable.c_str()) : nullptr;
    // The local table is looked up anew for each block, so rows that come when it does not exist
    // are ignored.
    if (!table || rows.type != kHistoryRows) return;
    for (int i = 0; i < rows.count; ++i) {
        const SHistoryRow& answered = rows.At<SHistoryRow>(i);
        QvDb2::CRow row(*table);
        if (row.GetFieldCount() == 0) continue;
        row.SetField(0, CVarType(static_cast<long long>(answered.key)));
        // Field 0 takes the row's key, so values[0] is skipped and the rest keep their index. With
        // 5 values and a table of 4 columns, values 1 to 3 are stored and the last is dropped.
        for (std::size_t v = 1; v < answered.values.size() && v < row.GetFieldCount(); ++v)
            row.SetField(static_cast<unsigned>(v), answered.values[v]);
        source->StoreNewRowAndExport(table, &row, true, false);
    }
    // One refresh per block, after its rows are stored, not one per row.
    source->RefreshTable(table);
}

// Tells only that the request has ended; an answer with no rows sets it too.
void CRequestArchive::OnHistoryEnd(const SHistoryRequest&) { m_answered = true; }
