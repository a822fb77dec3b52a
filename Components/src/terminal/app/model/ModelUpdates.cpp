// The model kept current from the server's tables: markets, board settings, clients, accounts,
// margins, currency rates, limit types, the ruble volumes of active orders and the positions.
//
// Order volumes and reserves count the orders whose I_ORDER_CONDITION is active on insert, change and
// delete alike: a change takes the old row's share away and adds the new row's, a deleted row takes
// its share away, and a cleared table (every subscription clears them all) forgets what the table
// contributed before its snapshot comes again. A handler that fails halfway leaves the table's totals
// made again from its stored rows.
#include <cstring>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/Table.h"

namespace QvModel {
namespace {

using QvDb2::CRow;
using QvDb2::CTable;

// An order in any other condition contributes zero to volumes and reserves, though its row is
// still read and its map entries are still made.
bool IsActiveCondition(ULONG condition) {
    return condition == 12 || condition == 13 || condition == 15 || condition == 26 || condition == 30;
}

// Values of I_DIRECTION. A row with another direction counts as neither side, even when its
// condition is active.
constexpr ULONG kBuy = 3;
constexpr ULONG kSell = 4;

bool Has(const CTable& table, const char* acronym) { return table.GetColumnIndex(acronym, -1) >= 0; }

// The first column when the table has it, else the second; a table with neither throws.
const CVarType& Either(const CTable& table, const CRow& row, const char* first, const char* second) {
    return row.GetField(table, Has(table, first) ? first : second);
}

const char* Text(const CTable& table, const CRow& row, const char* acronym) {
    return row.GetField(table, acronym).GetString();
}

struct SOrderShare {
    ULONG clientId;
    bool active;
    ULONG direction;
    double rubles;  // I_REMAINDER_RUB_VOLUME
};

// Reads every column the volumes need before ShareOrderRow touches a total, so a row lacking one
// of them throws with nothing changed yet.
SOrderShare ReadShare(const CTable& table, const CRow& row) {
    return {Either(table, row, "I_CLIENT_NAME", "I_CODE").GetULong(),
            IsActiveCondition(row.GetField(table, "I_ORDER_CONDITION").GetULong()),
            row.GetField(table, "I_DIRECTION").GetULong(),
            row.GetField(table, "I_REMAINDER_RUB_VOLUME").GetDouble()};
}

// A position is identified by client, table name, instrument and instrument type together. The
// table name lets ForgetPositions drop one table's positions without touching those of another.
SPositionKey PositionKeyOf(const CTable& table, const CRow& row) {
    return {Either(table, row, "I_CLIENT_NAME", "I_CODE").GetULong(), table.GetName(),
            Either(table, row, "I_NAME", "I_SECCODE").GetString(),
            Either(table, row, "I_INSTRUMENT_TYPE", "I_SEC_TYPE").GetLong()};
}

// Removes the entries whose key matches. The iterator continues from what erase returns, because
// the erased one can no longer be advanced.
template <class Map, class Match>
void EraseIf(Map& map, Match&& match) {
    for (auto it = map.begin(); it != map.end();) it = match(it->first) ? map.erase(it) : std::next(it);
}

}  // namespace

// Classifies by the catalog's type number, not by the table's name: 11 holds orders, 10 positions.
// Without an owner, a controller or a catalog entry the table is Other, and its rows then leave
// order totals and positions alone.
CModel::ETableKind CModel::KindOf(const CTable& table) const {
    QvController::CBaseController* controller = m_owner ? m_owner->GetModelController() : nullptr;
    if (!controller) return ETableKind::Other;
    const QvMeta::CCatalogObject* entry =
        controller->GetCatalog().FindObject(table.GetName(), QvMeta::kTable);
    if (!entry) return ETableKind::Other;
    if (entry->GetType() == 11) return ETableKind::Orders;
    if (entry->GetType() == 10) return ETableKind::Portfolio;
    return ETableKind::Other;
}

// The owner behind the connection the user works with, which may differ from m_owner. Without
// services the model falls back to its own owner; with services but no current model the result is
// null, so callers must test it.
IModelOwner* CModel::CurrentServerOwner() const {
    IModelServices* services = GetModelServices();
    if (!services) return m_owner;
    const CModel* current = services->GetModel(services->GetCurrentServerIndex());
    return current ? current->GetOwner() : nullptr;
}

// Asks first for the tables known by name, then for those the catalog lists by type. The second
// part needs a controller, so without one only the named tables are added.
void CModel::SubscribeTables() {
    for (const char* table :
         {"CLIENTS", "QVMARKETS", "USERS", "RS8", "MAIN_MARGIN", "CURRENCY_RATE_TO_RUR", "LIMIT_TYPES"}) {
        // Connections 0 and 1 take the accounts table; an owner with a higher index goes without
        // it.
        if (std::strcmp(table, "USERS") == 0 && m_owner && m_owner->GetControllerIndex() > 1) continue;
        AddTable(table);
    }
    QvController::CBaseController* controller = m_owner ? m_owner->GetModelController() : nullptr;
    if (!controller) return;
    std::vector<QvMeta::CCatalogObject*> tables;
    // Types 34 and 35 are subscribed as well, but KindOf reports them as Other, so their rows
    // enter neither the order totals nor the positions.
    for (const int type : {11, 10, 34, 35}) {
        controller->GetCatalog().GetObjectsOfKind(QvMeta::kTable, type, nullptr, tables, true);
        for (const QvMeta::CCatalogObject* table : tables) AddTable(table->GetName().c_str());
    }
}

// Routes a row by table name first and by catalog kind only when no name fits. The old row is
// handed on only for a change; on an insert the handlers get null and so take nothing away.
void CModel::DoUpdate(CTable& table, const CRow& newRow, const CRow& oldRow, bool changed) {
    const std::string& name = table.GetName();
    if (name == "CLIENTS") {
        OnClientRow(table, newRow);
    } else if (name == "QVMARKETS") {
        const std::string currency = Text(table, newRow, "I_VALUTA");
        const std::string code = Text(table, newRow, "TRADEBOARD");
        const std::string boardName = Text(table, newRow, "BOARDNAME");
        AddMarket(code, boardName, 1, static_cast<LONG>(newRow.GetField(0).GetULong()), currency.c_str(),
                  nullptr);
        if (m_owner) m_owner->SetMarketName(code, boardName);
    } else if (name == "USERS") {
        const CAccount account(newRow.GetField(0).GetULong(),
                               newRow.GetField(table, "I_CLIENT_NAME").GetULong(),
                               Text(table, newRow, "TRADEBOARD"), Text(table, newRow, "I_ACCOUNT"),
                               Text(table, newRow, "I_BROKERREF"));
        // An insert and a change go to different methods, both with a record built wholly from the
        // new row.
        if (changed)
            UpdateAccount(account);
        else
            AddAccount(account);
    } else if (name == "RS8") {
        // Board settings of a board the model does not know, or of a table without them, are dropped.
        try {
            const auto market = m_allMarkets.find(Text(table, newRow, "TRADEBOARD"));
            if (market == m_allMarkets.end()) return;
            market->second.openType = newRow.GetField(table, "I_OPEN_TYPE").GetLong();
            market->second.currentType = newRow.GetField(table, "I_CURRENT_TYPE").GetLong();
            market->second.orderLot = Either(table, newRow, "I_ORDERLOT", "I_ORDER_LOT").GetLong();
        } catch (...) {
        }
    } else if (name == "MAIN_MARGIN") {
        SetMainMargin(newRow.GetField(table, "I_CLIENT_NAME").GetULong(),
                      newRow.GetField(table, "I_MARGIN_VALUE").GetDouble(),
                      newRow.GetField(table, "I_MARGIN_LIMIT").GetDouble());
    } else if (name == "CURRENCY_RATE_TO_RUR") {
        SetCurrencyRate(Text(table, newRow, "I_VALUTA"), newRow.GetField(table, "I_RATE").GetDouble());
    } else if (name == "LIMIT_TYPES") {
        SLimitTypes limits;
        limits.limitType = newRow.GetField(table, "I_TYPE").GetULong();
        // Only the value 118 switches the flag on; every other number reads as false.
        limits.param1 = newRow.GetField(table, "I_PARAM1").GetLong() == 118;
        limits.param2 = newRow.GetField(table, "I_PARAM2").GetLong() == 118;
        SetLimitType(newRow.GetField(table, "I_CLIENT_NAME").GetULong(), Text(table, newRow, "TRADEBOARD"),
                     limits);
    } else {
        switch (KindOf(table)) {
            case ETableKind::Orders:
                OnOrderRow(table, newRow, changed ? &oldRow : nullptr, false);
                break;
            case ETableKind::Portfolio:
                OnPortfolioRow(table, newRow, changed ? &oldRow : nullptr, false);
                break;
            case ETableKind::Other:
                break;
        }
    }
}

// Order totals must subtract the earlier share, and a position may have to leave its earlier key,
// so these two kinds need the old row. The other branches of DoUpdate work from the new row alone.
bool CModel::TakesOldRow(const CTable& table) const { return KindOf(table) != ETableKind::Other; }

// Builds the client from the row, gives its name to the dictionary, and then updates the model.
// The owner is told last, so it finds the model already holding the new client.
void CModel::OnClientRow(CTable& table, const CRow& row) {
    SClientInfo client;
    client.id = static_cast<LONG>(row.GetField(0).GetULong());
    client.brokerStatus = -1;
    client.brokerCode = -1;
    // Client 0 keeps -1 in both broker fields. For any other client a missing column reads as 0,
    // because the default value is used instead of a throw.
    if (client.id != 0) {
        const CVarType none(0u);
        client.brokerStatus =
            static_cast<LONG>(row.GetFieldOrDefault(table, "I_BROKER_STATUS", none).GetULong());
        client.brokerCode = static_cast<LONG>(row.GetFieldOrDefault(table, "I_BROKER_CODE", none).GetULong());
    }
    client.login = Text(table, row, "I_LOGIN");
    client.fullName = Text(table, row, "I_CLIENT_FULLNAME");
    client.email = Text(table, row, "I_EMAIL");
    if (m_owner) m_owner->SetClientName(client.id, client.fullName);

    // The logged-in user is looked up on the current connection, which need not be the one this
    // row came from.
    IModelOwner* current = CurrentServerOwner();
    const SClientInfo user = current ? current->GetCurrentClient() : SClientInfo();
    if (!user.login.empty() && client.login == user.login) ReportUserClientName(table);

    // AddOrUpdateClient stands first so that it runs for every row; the owner tests after it
    // decide only whether the owner is notified. Moving them ahead would leave a model without an
    // owner without clients.
    if ((AddOrUpdateClient(client) || (m_owner && m_owner->GetCurrentClientId() == -1)) && m_owner) {
        m_owner->OnClientRow(client, table, row);
        m_owner->NoteChangedClient(table, row, m_clientsLoaded);
    }
}

// Searches the current connection's table of the same name for the user's login, and passes the
// client name found there to this model's own owner.
void CModel::ReportUserClientName(CTable& table) {
    IModelOwner* current = CurrentServerOwner();
    if (!current || !m_owner) return;
    const SClientInfo user = current->GetCurrentClient();
    QvController::CBaseController* controller = current->GetModelController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    CTable* rows = source ? source->FindTable(table.GetName().c_str()) : nullptr;
    // Nothing to tell while the user's client is unknown, or of a table that does not name it.
    if (user.login.empty() || !rows || !Has(*rows, "I_LOGIN") || !Has(*rows, "I_CLIENT_NAME")) return;
    std::vector<CRow> all;
    rows->GetAllRows(all);
    const CRow* match = nullptr;
    for (const CRow& row : all) {
        if (user.login != Text(*rows, row, "I_LOGIN")) continue;
        // A second row with the same login makes the name ambiguous, so none is reported.
        if (match) return;
        // The pointer refers into the local vector, which must not be changed until the name has
        // been read below.
        match = &row;
    }
    if (match) m_owner->SetUserClientName(Text(*rows, *match, "I_CLIENT_NAME"));
}

// One row's share of the volumes and then of the reserves, taken (sign -1) or given (+1). The entries
// of the row's client are made when missing, whether the order is active or not.
void CModel::ShareOrderRow(const CTable& table, const CRow& row, double sign) {
    const std::string& name = table.GetName();
    const SOrderShare share = ReadShare(table, row);
    const bool buy = share.active && share.direction == kBuy;
    const bool sell = share.active && share.direction == kSell;
    SOrderVolumes& client = m_clientOrderVolumes[SOrderKey{share.clientId, name}];
    SOrderVolumes& total = m_tableOrderVolumes[name];
    if (buy) {
        client.buy += sign * share.rubles;
        total.buy += sign * share.rubles;
    } else if (sell) {
        client.sell += sign * share.rubles;
        total.sell += sign * share.rubles;
    }
    // These columns are read after the volumes have changed. A row without them therefore throws
    // halfway, which is why OnOrderRow recounts the table on an exception.
    const std::string instrument = Either(table, row, "I_NAME", "I_SECCODE").GetString();
    const double remainder = row.GetField(table, "I_REMAINDER_SIZE").GetDouble();
    double& money = m_orderReserves[SOrderReserveKey{share.clientId, name, kRublesReserve}];
    double& goods = m_orderReserves[SOrderReserveKey{share.clientId, name, instrument}];
    // A buy ties up money and a sell ties up the instrument, so the first reserve is in rubles and
    // the second in order size.
    if (buy)
        money += sign * share.rubles;
    else if (sell)
        goods += sign * remainder;
}

// For a deletion newRow is the row being removed. For a change the old share goes out before the
// new one comes in: a buy falling from 1000 to 400 rubles gives -1000 and +400, so the sum drops
// by 600. If the new row is no longer active, it adds zero and the whole 1000 is gone.
void CModel::OnOrderRow(CTable& table, const CRow& newRow, const CRow* oldRow, bool deleted) {
    try {
        if (oldRow || deleted) ShareOrderRow(table, oldRow ? *oldRow : newRow, -1);
        if (!deleted) ShareOrderRow(table, newRow, 1);
    } catch (...) {
        // The totals may hold half a change here, so they are rebuilt before the exception goes on
        // to the caller.
        RecountOrderTable(table);
        throw;
    }
}

// Starts from nothing and adds each stored row once with sign +1. The old totals must be forgotten
// first, or every order would count twice.
void CModel::RecountOrderTable(CTable& table) {
    ForgetOrderTable(table.GetName());
    std::vector<CRow> rows;
    table.GetAllRows(rows);
    // A row that cannot be read whole gives what could be read of it, as in the handler.
    for (const CRow& row : rows) {
        // Caught per row, so one unreadable row does not stop the rest. A row that fails at
        // I_REMAINDER_SIZE has already given its volumes but gives no reserve.
        try {
            ShareOrderRow(table, row, 1);
        } catch (...) {
        }
    }
}

// Clears three maps that must stay in step: volumes per client, volumes per table, and reserves.
// Other order tables keep their shares, because every key carries the table name.
void CModel::ForgetOrderTable(const std::string& table) {
    EraseIf(m_clientOrderVolumes, [&](const SOrderKey& key) { return key.table == table; });
    m_tableOrderVolumes.erase(table);
    EraseIf(m_orderReserves, [&](const SOrderReserveKey& key) { return key.table == table; });
}

void CModel::OnPortfolioRow(CTable& table, const CRow& newRow, const CRow* oldRow, bool deleted) {
    // A portfolio table without this column takes no part in the positions, for deletions as well
    // as updates.
    if (!Has(table, "I_CURRENT_PORTFOLIO")) return;
    const SPositionKey key = PositionKeyOf(table, newRow);
    // A position that left its key, or whose row the server deleted, is no position any more.
    if (deleted) {
        m_positions.erase(key);
        return;
    }
    if (oldRow) {
        const SPositionKey old = PositionKeyOf(table, *oldRow);
        // When the instrument of a row changes from A to B, the entry for A would otherwise remain
        // beside the one for B. With an unchanged key nothing needs erasing, since the value is
        // set again below.
        if (!(old == key)) m_positions.erase(old);
    }
    SetPortfolioPosition(key, newRow.GetField(table, "I_CURRENT_PORTFOLIO").GetDouble());
}

void CModel::ForgetPositions(const std::string& table) {
    EraseIf(m_positions, [&](const SPositionKey& key) { return key.table == table; });
}

// Undoes what the row contributed, using the same key columns as DoUpdate: the first field for
// clients and accounts, I_CLIENT_NAME for margins. Markets, board settings, currency rates and
// limit types have no branch of their own here.
void CModel::OnRowDeleted(CTable& table, const CRow& row) {
    const std::string& name = table.GetName();
    if (name == "CLIENTS") {
        // A failure while removing a client is swallowed and does not reach the caller.
        try {
            RemoveClient(row.GetField(0).GetULong());
        } catch (...) {
        }
    } else if (name == "USERS") {
        RemoveAccount(row.GetField(0).GetULong());
    } else if (name == "MAIN_MARGIN") {
        RemoveMainMargin(row.GetField(table, "I_CLIENT_NAME").GetULong());
    } else if (KindOf(table) == ETableKind::Orders) {
        OnOrderRow(table, row, nullptr, true);
    } else if (KindOf(table) == ETableKind::Portfolio) {
        OnPortfolioRow(table, row, nullptr, true);
    }
}

void CModel::OnTableLoaded(CTable& table) {
    const std::string& name = table.GetName();
    if (name == "CLIENTS") {
        m_clientsLoaded = true;
        ReportUserClientName(table);
        // A broker code that names no client in the map becomes 0: with code 57 and no client 57,
        // the client ends with 0. This waits for the end of the load, because a broker's row may
        // arrive after the rows that refer to it. Codes 0 and -1 name no client and are passed
        // over.
        for (auto& [id, client] : m_clients)
            if (client.brokerCode != 0 && client.brokerCode != -1 &&
                m_clients.count(static_cast<ULONG>(client.brokerCode)) == 0)
                client.brokerCode = 0;
    } else if (name == "QVMARKETS") {
        if (IModelServices* services = GetModelServices()) services->RefreshMarketsView();
    }
}

void CModel::OnTableCleared(CTable& table) {
    // Clearing any table lowers the flag, not just CLIENTS; OnTableLoaded raises it again when
    // CLIENTS has loaded.
    m_clientsLoaded = false;
    // The snapshot that follows brings the rows again.
    if (table.GetName() == "USERS") {
        m_accounts.clear();
    } else if (KindOf(table) == ETableKind::Orders) {
        ForgetOrderTable(table.GetName());
    } else if (KindOf(table) == ETableKind::Portfolio) {
        ForgetPositions(table.GetName());
    }
}

// Only the flag falls; clients, accounts, order totals and positions stay as they were until their
// tables are cleared or updated.
void CModel::OnDisconnected() { m_clientsLoaded = false; }

}  // namespace QvModel
