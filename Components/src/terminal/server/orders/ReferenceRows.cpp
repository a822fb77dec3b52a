// The small reference rows the controller keeps: the active clients, the settlement codes, the
// stock-market limit clients and the logged-in user's own CLIENTS row.

#include "terminal/app/model/AccountRecords.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/orders/ServerOrders.h"

#include "terminal/app/settings/Settings.h"

namespace {

constexpr LONG kStockLimitAdded = 118;
constexpr LONG kStockLimitRemoved = 119;

}  // namespace

bool CServerOrders::OnActivityRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, int) {
    m_owner.GetActiveClients().insert(newRow.GetField(table, "I_CLIENT_NAME").GetULong());
    return true;
}

bool CServerOrders::OnSettleCodeRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                    int) {
    try {
        m_owner.GetSettleCodes().push_back(newRow.GetField(table, "I_SETTLECODE").GetString());
    } catch (...) {
    }
    return true;
}

bool CServerOrders::OnLimitTypeRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, int) {
    if (table.GetColumnIndex("I_CLIENT_NAME", -1) < 0 || table.GetColumnIndex("I_PARAM1", -1) < 0)
        return false;
    if (std::string(newRow.GetFieldOrDefault(table, "TRADEBOARD", CVarType("")).GetString()) != "TQBR")
        return true;
    const std::int64_t client = newRow.GetField(table, "I_CLIENT_NAME").GetInt64();
    const LONG type = newRow.GetField(table, "I_PARAM1").GetLong();
    if (type == kStockLimitAdded) m_owner.GetLimitTypeClients().insert(client);
    if (type == kStockLimitRemoved) m_owner.GetLimitTypeClients().erase(client);
    return true;
}

void CServerOrders::OnOwnClientRow(const QvModel::SClientInfo& client, const QvDb2::CTable& table,
                                   const QvDb2::CRow& row) {
    // Before a login there is no entered login, and a client without one is nobody's own.
    if (client.login.empty() || client.login != m_owner.GetCurrentConnInfo().enteredLogin) return;
    m_owner.SetOwnClientId(client.id);
    try {
        m_owner.SetOwnClientTexts(row.GetField(table, "I_CRYPTOKEY").GetString(),
                                  std::string(row.GetField(table, "I_LASTENTERTIME").GetString()) + " " +
                                      row.GetField(table, "I_LASTENTERDATE").GetString());
        const ULONG status = row.GetField(table, "I_BROKER_STATUS").GetULong();
        bool granted = false;
        if (status != 0 && status != 2 && status != 3 && m_owner.GetIndex() == 0) {
            // Broker staff see the administrator view while this session lasts. The settings are
            // left as the user keeps them: a server row must not change them for later sessions, and
            // the server checks the rights of every request whatever the view shows.
            const CSettings* settings = m_owner.GetHost().GetSettings();
            const bool kept = settings && settings->m_general.AccessAdminView == 1;
            if (!kept && !m_adminViewGranted) {
                m_adminViewGranted = true;
                granted = true;
            }
        }
        m_owner.GetHost().PostToMainWindow(server_messages::kConnectionState, granted ? 1 : 0, 1);
    } catch (...) {
    }
}
