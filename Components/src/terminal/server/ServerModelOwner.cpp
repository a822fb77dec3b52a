/*
 * Passes the account model's questions and notices on to the controller, its valuation or its
 * orders. It holds only a reference, so the controller must outlive it, and it adds no checks:
 * edge cases are settled by the called methods.
 */
#include "terminal/server/ServerModelOwner.h"

#include "terminal/server/ServerController.h"
#include "terminal/server/orders/ServerOrders.h"
#include "terminal/server/valuation/ServerValuation.h"

QvController::CBaseController* CServerModelOwner::GetModelController() { return &m_controller; }

int CServerModelOwner::GetControllerIndex() { return m_controller.GetControllerIndex(); }

std::string CServerModelOwner::GetMarketTableName(const std::string& marketCode, int tableType) {
    return m_controller.GetMarketTableName(marketCode, tableType);
}

bool CServerModelOwner::GetQuoteByMarketCode(const std::string& marketCode, const std::string& secCode,
                                             SQuoteInfo& quote) {
    return m_controller.GetValuation().GetQuoteByMarketCode(marketCode, secCode, quote);
}

LONG CServerModelOwner::GetCurrentClientId() { return m_controller.GetCurrentClientId(); }

QvModel::SClientInfo CServerModelOwner::GetCurrentClient() { return m_controller.GetCurrentClient(); }

// clientsLoaded goes through unchanged; while it is false the controller ignores the row, so the
// initial load does not switch the current client.
void CServerModelOwner::NoteChangedClient(QvDb2::CTable& table, const QvDb2::CRow& row, bool clientsLoaded) {
    m_controller.NoteChangedClient(table, row, clientsLoaded);
}

void CServerModelOwner::OnClientRow(const QvModel::SClientInfo& client, QvDb2::CTable& table,
                                    const QvDb2::CRow& row) {
    m_controller.GetOrders().OnOwnClientRow(client, table, row);
}

void CServerModelOwner::SetUserClientName(const std::string& clientName) {
    m_controller.SetClientCodeInLogs(clientName);
}
