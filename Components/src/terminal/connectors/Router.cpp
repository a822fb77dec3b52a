/*
 * Turns what an outside trading system reports into rows of server controller 0's local tables,
 * and takes the route down when the outside connection is lost. Orders and deals are first
 * completed with instrument and client data, then inserted, or replaced when their key is already
 * held; positions go through the controller's orders object instead. A loss is only posted to the
 * GUI thread, where the router is released before the servers are disconnected. The remaining
 * functions translate order status bits and look up instruments or deals. When a needed table or
 * controller is missing, the writers return without storing.
 */
#include "terminal/connectors/Router.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/orders/ServerOrders.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/values/RowSet.h"

namespace {

using connectors::GetRouteServices;
using connectors::IRouteServices;

// The orders reported without any id take keys from the top of the unsigned 32-bit range down, where
// the outside systems' own numbers do not reach.
std::int64_t g_nextAnonymousKey = 0xFFFFFFFELL;

CServerController* FirstController() {
    IRouteServices* services = GetRouteServices();
    return services ? services->GetServerController(0) : nullptr;
}

// Null when the services, the controller, its data source or the table is missing, so one test of
// the result covers the whole chain.
QvDb2::CTable* FirstTable(const char* name) {
    CServerController* controller = FirstController();
    auto* source = controller ? controller->GetServerDataSource() : nullptr;
    return source ? source->FindTable(name) : nullptr;
}

Win32::CLogFile* ConnectorLogFile() {
    IRouteServices* services = GetRouteServices();
    return services ? services->GetConnectorLog() : nullptr;
}

void ConnectorLog(const std::string& text) {
    if (Win32::CLogFile* log = ConnectorLogFile()) log->Write("connector: ", text.c_str());
}

// The outside-order tables keep their rows in memory: a key is looked up, never scanned for.
bool HoldsKey(QvDb2::CTable& table, std::int64_t key) {
    // A table without a row set counts as not holding the key, which sends the caller down the
    // insert path.
    const QvDb2::CRowSet* rows = table.GetRowSet();
    return rows && rows->FindRow(key) != nullptr;
}

bool CurrentServerConnected() {
    IRouteServices* services = GetRouteServices();
    CServerController* current = services ? services->GetCurrentServerController() : nullptr;
    // Any state but logged in, like having no current controller, reads as not connected.
    return current && current->GetConnectionState() == CServerController::kLoggedIn;
}

// On the GUI thread: the lost route goes, and the servers with it while the current one is connected.
void DisconnectOnGui() {
    IRouteServices* gui = GetRouteServices();
    // This runs from the queue, so the state is read at that moment: a second queued loss returns
    // here once the router is gone.
    if (!gui || !gui->GetActiveRouter() || !CurrentServerConnected()) return;
    gui->ReleaseRouter();
    // Tested again because the release may already have ended the connection; then there is
    // nothing left to disconnect.
    if (CurrentServerConnected()) gui->DisconnectAll();
}

void Text(const QvDb2::CTable& t, QvDb2::CRow& row, const char* acronym, const std::string& value) {
    row.TrySetField(t, acronym, CVarType(value.c_str()));
}

void Int64(const QvDb2::CTable& t, QvDb2::CRow& row, const char* acronym, std::int64_t value) {
    row.TrySetField(t, acronym, CVarType(static_cast<long long>(value)));
}

// The instrument and client parts a writer reads, completed where the router left them unknown.
template <class Record>
void Complete(Record& record) {
    IRouteServices* services = GetRouteServices();
    if (!services) return;
    // One missing part out of board, short name and exchange code is enough for a lookup; a router
    // that fills in all three avoids it. The record itself is changed, so the caller sees the
    // completed parts too.
    if (!record.boardKnown || !(record.known & SOrderInstrument::kShortNameKnown) ||
        !(record.known & SOrderInstrument::kSecCodeKnown))
        connectors::ResolveOrderInstrument(*services, record);
    if (record.clientId == -1 || record.clientCode.empty()) connectors::ResolveOrderClient(*services, record);
}

// Lots as reported, or else derived from the units and cut to whole lots: 250 units with a lot
// size of 100 give 2. Without a volume or a lot size the answer is 0, which also avoids the
// division by zero.
std::int64_t LotsOf(const STradeFigures& f, std::int64_t lotSize) {
    if (f.quantityFlags & STradeFigures::kLotsGiven) return f.quantity;
    if (f.volume != 0 && lotSize != 0)
        return static_cast<std::int64_t>(static_cast<double>(f.volume) / static_cast<double>(lotSize));
    return 0;
}

// The counterpart of LotsOf: the reported units, or else lots times lot size, so 3 lots of 100
// give 300. An unknown lot size of 0 gives 0 units.
std::int64_t UnitsOf(const STradeFigures& f, std::int64_t lotSize) {
    return (f.quantityFlags & STradeFigures::kVolumeGiven) ? f.volume : lotSize * f.quantity;
}

// Removes each space, inner ones included, not just padding at the ends; tabs stay. References
// must pass through here before they are stored or compared, so that both sides have the same
// form.
std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

// Routers call these from their own threads: the settings and the servers are the GUI thread's.
void CRouter::notify_disconnect() {
    if (IRouteServices* services = GetRouteServices())
        services->PostToGui([] {
            // Fetched again inside the queued work, since the services may have been replaced or
            // cleared between the post and its run.
            IRouteServices* gui = GetRouteServices();
            // Saved before the disconnect and regardless of it: DisconnectOnGui may return early,
            // the settings are written all the same.
            if (CSettings* settings = gui ? gui->GetSettings() : nullptr) settings->Save();
            DisconnectOnGui();
        });
}

void CRouter::process_disconnected() {
    // Set at once on the calling thread, so the router already counts as disconnected while the
    // GUI work is still waiting. Unlike notify_disconnect, this path does not save the settings.
    m_connected = false;
    if (IRouteServices* services = GetRouteServices()) services->PostToGui(DisconnectOnGui);
}

void CRouter::position_update(SExtPosition& position, const std::string& board) {
    IRouteServices* services = GetRouteServices();
    QvModel::CModel* model = services ? services->GetModel(0) : nullptr;
    if (!model) return;
    // A rowId of -1 means the model has no such instrument on this board. The position is dropped
    // when both lookups fail, so nothing reaches the table under an unresolved name.
    SSecurityInfo instrument = model->GetInstrument(board, position.name);
    // A connector may name the instrument by its exchange code where that is not the short name.
    if (instrument.rowId == -1) instrument = model->GetInstrumentBySecCode(board, position.name);
    if (instrument.rowId == -1) return;
    position.instrumentType = 2;
    // The short name comes from the model, while the name the connector reported stays in
    // position.name; both are stored.
    position.shortName = instrument.name;
    position.board = board;
    process_position(position);
}

// Stores the position as it stands, without resolving anything. A caller that does not come
// through position_update must have filled in the short name, board and instrument type itself.
void CRouter::process_position(const SExtPosition& p) {
    QvDb2::CTable* table = FirstTable("LOCAL_EXT_PORTFOLIO");
    CServerController* controller = FirstController();
    if (!table || !controller) return;
    QvDb2::CRow row(*table);
    Text(*table, row, "I_CLIENT_NAME", p.client);
    Text(*table, row, "I_SHORTNAME", p.shortName);
    Text(*table, row, "I_NAME", p.name);
    Text(*table, row, "I_CURRENT_PORTFOLIO", p.currentPosition);
    row.TrySetField(*table, "I_INSTRUMENT_TYPE", CVarType(static_cast<int>(p.instrumentType)));
    Text(*table, row, "TRADEBOARD", p.board);
    controller->GetOrders().StoreExtPortfolioRow(row);
}

void CRouter::clear_history(const std::string& fileName) {
    // Opening with trunc does the work: the file is emptied, or created when it is missing, and
    // closed again on return. A file that cannot be opened is passed over silently.
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
}

void CRouter::append_history(const std::string& fileName, const std::string& text) {
    // Opened and closed on each call, so a line is handed to the system before the call returns.
    // Binary mode keeps the line ending written below exactly as given.
    std::ofstream file(fileName, std::ios::binary | std::ios::app);
    if (!file) return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y.%m.%d %H:%M:%S", &local);
    file << stamp << ' ' << text << "\r\n";
}

// Writes one deal, keyed by its deal number, into LOCAL_EXT_DEALS. The record is not const because
// the missing instrument and client parts are filled in on the way.
void CRouter::process_deal(SExtDeal& d) {
    QvDb2::CTable* table = FirstTable("LOCAL_EXT_DEALS");
    CServerController* controller = FirstController();
    CServerDataSource* source = controller ? controller->GetServerDataSource() : nullptr;
    if (!table || !source) {
        ConnectorLog("process_deal(). Table LOCAL_EXT_DEALS not found.");
        return;
    }
    // Has to come before the row is built, because the names, codes and client id below are copied
    // from the completed record.
    Complete(d);
    const QvDb2::CTable& t = *table;
    QvDb2::CRow row(t);
    // The deal number doubles as the row key, which is what lets HoldsKey below recognise a deal
    // that was already stored.
    Int64(t, row, "I_RID", d.dealNumber);
    Int64(t, row, "I_DEAL_NUMBER", d.dealNumber);
    Int64(t, row, "I_ORDER_CODE", d.orderCode);
    Int64(t, row, "I_CLIENT_NAME", d.clientId);
    Text(t, row, "I_SHORTNAME", d.shortName);
    Text(t, row, "I_SECCODE", d.secCode);
    Text(t, row, "TRADEBOARD", d.board);
    // The tables code a direction of 1 as 3 and any other value as 4; process_order uses the same
    // pair.
    row.TrySetField(t, "I_DIRECTION", CVarType(d.direction == 1 ? 3 : 4));
    Text(t, row, "I_TIME", d.time);
    Text(t, row, "I_DATE", d.date);
    Text(t, row, "I_BROKERREF", d.brokerRef);
    row.TrySetField(t, "I_PRICE", CVarType(d.price));
    Int64(t, row, "I_PRICESIZE", LotsOf(d, d.lotSize));
    // The value is counted in units, not lots: 3 lots of 10 at 25.5 give 30 * 25.5 = 765.
    row.TrySetField(t, "I_PRICEVOL", CVarType(static_cast<double>(UnitsOf(d, d.lotSize)) * d.price));
    row.TrySetField(t, "I_DOHPRO", CVarType(d.dohpro));
    row.TrySetField(t, "I_DOHODN", CVarType(d.dohodn));
    row.TrySetField(t, "I_COMMISSION", CVarType(d.commission));
    Text(t, row, "I_CLIENTCODE", d.clientCode);
    Text(t, row, "I_ACCOUNT", d.account);
    // A deal reported again (a reconnect replays them) replaces its row instead of a second insert.
    const bool stored = HoldsKey(*table, d.dealNumber)
                            ? source->StoreRowAndExport(table, &row, false, true)
                            : source->StoreNewRowAndExport(table, &row, false, true);
    if (stored && ConnectorLogFile()) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "process_deal(). Table = LOCAL_EXT_DEALS. Operation = LocalRowInsert. I_RID = %lld, "
                      "I_ORDER_CODE = %lld",
                      static_cast<long long>(d.dealNumber), static_cast<long long>(d.orderCode));
        ConnectorLog(text);
    }
}

namespace {

// The positions of a writer's acronyms in its table, found again only when the table or its layout
// is another: the outside systems report orders by the thousand.
class CColumnSlots {
public:
    explicit CColumnSlots(std::vector<const char*> acronyms) : m_acronyms(std::move(acronyms)) {}
    const std::vector<int>& Of(const QvDb2::CTable& table) {
        const std::vector<QvDb2::CColumn>& columns = table.GetColumns();
        // The address of the table alone would miss a changed layout, so the column storage and
        // the column count are compared as well.
        if (&table != m_table || columns.data() != m_columns || columns.size() != m_count) {
            m_slots.clear();
            // A column the table lacks keeps its place in the list as -1, so the later slots do
            // not shift.
            for (const char* acronym : m_acronyms) m_slots.push_back(table.GetColumnIndex(acronym, -1));
            m_table = &table;
            m_columns = columns.data();
            m_count = columns.size();
        }
        // The reference points into the cache and its contents change when Of is next called with
        // another table or layout.
        return m_slots;
    }

private:
    std::vector<const char*> m_acronyms;
    std::vector<int> m_slots;
    const QvDb2::CTable* m_table = nullptr;
    const QvDb2::CColumn* m_columns = nullptr;
    std::size_t m_count = 0;
};

// Indexes into the slots that CColumnSlots returns, so the order must match the acronym list in
// process_order exactly. A new column has to be added at the same place in both.
enum EOrderSlot {
    kRid,
    kOrderCode,
    kShortName,
    kBoard,
    kCondition,
    kDirection,
    kTime,
    kDate,
    kExtRef,
    kBrokerRef,
    kPrice,
    kPriceSize,
    kPriceVol,
    kRemainder,
};

void Put(QvDb2::CRow& row, int slot, const CVarType& value) {
    // A slot of -1 marks a column this table does not have; its value is left out and the rest of
    // the row is still written.
    if (slot >= 0) row.SetField(static_cast<unsigned>(slot), value);
}

}  // namespace

void CRouter::process_order(SExtOrder& o) {
    // Static, so the slots found for one order serve the following ones, whichever router reports
    // them.
    static CColumnSlots slots({"I_RID", "I_ORDER_CODE", "I_SHORTNAME", "TRADEBOARD", "I_ORDER_CONDITION",
                               "I_DIRECTION", "I_TIME", "I_DATE", "I_EXTREF", "I_BROKERREF", "I_PRICE",
                               "I_PRICESIZE", "I_PRICEVOL", "I_REMAINDER_SIZE"});
    QvDb2::CTable* table = FirstTable("LOCAL_EXT_ORDERS");
    CServerController* controller = FirstController();
    CServerDataSource* source = controller ? controller->GetServerDataSource() : nullptr;
    if (!table || !source) return;
    Complete(o);
    // An id of -1 means not given; the first one present wins, in the order preferred, second,
    // first. Reports of one order must lead to the same id, or they end up in separate rows.
    std::int64_t key = o.preferredId != -1 ? o.preferredId : o.secondId != -1 ? o.secondId : o.firstId;
    // Counts down from 4294967294 to 4294967293 and so on. Each report without an id gets a fresh
    // key and therefore a row of its own.
    if (key == -1) key = g_nextAnonymousKey--;
    const std::vector<int>& at = slots.Of(*table);
    QvDb2::CRow row(*table);
    const bool limit = o.orderType == 2;
    const int condition = OrderStatusToCondition(o.status);
    Put(row, at[kRid], CVarType(static_cast<long long>(key)));
    Put(row, at[kOrderCode], CVarType(static_cast<long long>(o.orderCode)));
    Put(row, at[kShortName], CVarType(o.shortName.c_str()));
    Put(row, at[kBoard], CVarType(o.board.c_str()));
    Put(row, at[kCondition], CVarType(condition));
    Put(row, at[kDirection], CVarType(o.direction == 1 ? 3 : 4));
    Put(row, at[kTime], CVarType(o.time.c_str()));
    Put(row, at[kDate], CVarType(o.date.c_str()));
    // Stored without spaces, the same form that is given to IsOwnExtOrder below.
    Put(row, at[kExtRef], CVarType(WithoutBlanks(o.extRef).c_str()));
    Put(row, at[kBrokerRef], CVarType(o.brokerRef.c_str()));
    // Only type 2 carries a price; for the other types both the price and the value are written as
    // 0, whatever the record holds.
    Put(row, at[kPrice], limit ? CVarType(o.price) : CVarType(0));
    if (o.lotSize != 0) {
        Put(row, at[kPriceSize], CVarType(static_cast<long long>(LotsOf(o, o.lotSize))));
        Put(row, at[kPriceVol],
            limit ? CVarType(static_cast<double>(UnitsOf(o, o.lotSize)) * o.price) : CVarType(0));
    } else {
        // Without a lot size neither lots nor a value can be worked out, so the plain quantity
        // goes into both columns.
        Put(row, at[kPriceSize], CVarType(static_cast<long long>(o.quantity)));
        Put(row, at[kPriceVol], CVarType(static_cast<long long>(o.quantity)));
    }
    Put(row, at[kRemainder], CVarType(static_cast<long long>(o.remainder)));

    // Decided before storing and kept, because after the store the key is held in either case and
    // the log could no longer tell a change from an insert.
    const bool change = HoldsKey(*table, key);
    const bool stored = change ? source->StoreRowAndExport(table, &row, false, true)
                               : source->StoreNewRowAndExport(table, &row, false, true);
    if (!stored) return;
    if (ConnectorLogFile()) {
        char text[200];
        std::snprintf(
            text, sizeof text,
            "process_order(). Table = LOCAL_EXT_ORDERS. Operation = %s. I_RID = %lld, I_ORDER_CONDITION = "
            "%d, I_EXTREF = ",
            change ? "LocalRowChange" : "LocalRowInsert", static_cast<long long>(key), condition);
        // The reference is appended after formatting, so its length does not count against the
        // 200-character buffer.
        ConnectorLog(text + o.extRef);
    }

    IRouteServices* services = GetRouteServices();
    // The user is told only of a refused order (condition 16) that never got an order code and
    // that the strategies recognise as their own. A failed store has already returned above, so no
    // notice appears for an order that was not recorded.
    if (condition == 16 && o.orderCode == 0 && services &&
        services->GetStrategies().IsOwnExtOrder(WithoutBlanks(o.extRef), o.shortName)) {
        // The one rejection notice names the connector that is active now.
        const std::string connector = services->GetActiveConnectorId();
        const std::string notice = std::string("Заявка на ") + (o.direction == 1 ? "покупку" : "продажу") +
                                   " инструмента " + o.shortName + ", отправленная в терминал " +
                                   (connector.empty() ? std::string("ZeredI") : connector) +
                                   ", отклонена торговой системой.";
        services->ShowError("Внимание", notice, 0, true, true);
    }
}

// Three answers: no value when the S_DEALS table cannot be had, otherwise whether one of its deals
// belongs to this order code. A caller must not read the missing value as "no deal".
std::optional<bool> CRouter::IsServerDeal(std::int64_t orderCode) {
    CServerController* controller = FirstController();
    auto* source = controller ? controller->GetServerDataSource() : nullptr;
    // A catalog without the table is no fault here: GetTable answers null for it.
    QvDb2::CTable* deals = source ? source->GetTable("S_DEALS") : nullptr;
    if (!deals) return std::nullopt;
    bool found = false;
    deals->ForEachRow([&](const QvDb2::CRow& row) {
        // Once found stays true, the field is no longer read for the remaining rows.
        found = found || row.GetField(*deals, "I_ORDER_CODE").GetInt64() == orderCode;
    });
    return found;
}

void CRouter::process_transaction(std::int64_t number, const std::string& extRef, std::uint32_t client) {
    QvDb2::CTable* table = FirstTable("LOCAL_EXT_ORDERS");
    CServerController* controller = FirstController();
    CServerDataSource* source = controller ? controller->GetServerDataSource() : nullptr;
    // Inserts only. If process_order has already stored the order under this number, its fuller
    // row must not be replaced by this sparse one; in the opposite case process_order finds the
    // key and replaces the row made here.
    if (!table || !source || HoldsKey(*table, number)) return;
    QvDb2::CRow row(*table);
    Int64(*table, row, "I_RID", number);
    Int64(*table, row, "I_ORDER_CODE", number);
    Text(*table, row, "I_EXTREF", extRef);
    row.TrySetField(*table, "I_CLIENT_NAME", CVarType(static_cast<unsigned int>(client)));
    if (source->StoreNewRowAndExport(table, &row, false, true))
        ConnectorLog("process_transaction(). Table = LOCAL_EXT_ORDERS. Operation = LocalRowInsert. I_RID = " +
                     std::to_string(number) + " I_EXTREF = " + extRef);
}

namespace {

// Collects the rows of the board's index table whose column equals the value. The table is handed
// back too, since the callers need it to read fields from the rows; true guarantees a table and at
// least one row.
bool SecuritiesRows(const std::string& board, const char* acronym, const std::string& value,
                    std::vector<QvDb2::CRow>& rows, QvDb2::CTable*& table) {
    CServerController* controller = FirstController();
    if (!controller) return false;
    // The board's quotes, through their index table: the one that holds a row per instrument code.
    const std::string name = controller->GetMarketTableName(board, 1);
    table = name.empty() ? nullptr : FirstTable((name + "*").c_str());
    // The filter column is checked first, so a table without it gives false before a filter is
    // built on it.
    if (!table || table->GetColumnIndex(acronym, -1) < 0) return false;
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*table, acronym, CVarType(value.c_str()));
    table->SelectRows(rows, filter);
    return !rows.empty();
}

}  // namespace

bool CRouter::GetShortIsin(const std::string& board, const std::string& code, std::string& result) {
    try {
        std::vector<QvDb2::CRow> rows;
        QvDb2::CTable* table = nullptr;
        // SecuritiesRows has checked only the column it filters by, so the column to be read is
        // checked here. The result is left untouched whenever the answer is false.
        if (!SecuritiesRows(board, "I_NAME", code, rows, table) ||
            table->GetColumnIndex("I_SHORT_ISIN", -1) < 0)
            return false;
        result = rows.front().GetField(*table, "I_SHORT_ISIN").GetString();
        return true;
    } catch (const Win32::CException&) {
        return false;
    }
}

bool CRouter::FindNameByShortIsin(const std::string& board, const std::string& value, std::string& result) {
    try {
        std::vector<QvDb2::CRow> rows;
        QvDb2::CTable* table = nullptr;
        if (!SecuritiesRows(board, "I_SHORT_ISIN", value, rows, table)) return false;
        for (const QvDb2::CRow& row : rows) {
            const std::string name = row.GetField(*table, "I_NAME").GetString();
            // Rows whose name equals their I_EMITENT value are skipped and the first other one
            // wins. Where that column is missing the default is empty text, so any non-empty name
            // is accepted.
            if (name != row.GetFieldOrDefault(*table, "I_EMITENT", CVarType("")).GetString()) {
                result = name;
                return true;
            }
        }
    } catch (const Win32::CException&) {
    }
    return false;
}

// Reduces the status bits to one condition code. The order of the tests is the priority: 129 and
// 31 return at once, while further down a later match overwrites an earlier one.
int CRouter::OrderStatusToCondition(std::uint32_t s) {
    // Bits 0x4 and 0x20 each need their partner, 0x8 and 0x40. So 0x3F gives 129, having 0x20
    // without 0x40, while 0x7D has both pairs whole and goes on to 20.
    if (((s & 0x4) && !(s & 0x8)) || ((s & 0x20) && !(s & 0x40)) || (s & 0x80000)) return 129;
    if (s & 0x2) return 31;
    int code = (s & 0x1) ? 20 : 21;
    if (s & (0x80 | 0x100 | 0x200 | 0x10000)) code = 13;
    if (s & 0x4000) code = 15;
    // For 0xC47D the code is first 15, from 0x4000, and then 14, from 0x8000; the else keeps its
    // 0x400 bit from turning that into 16. 0x6047D has no 0x8000 and ends as 16.
    if (s & 0x8000)
        code = 14;
    else if (s & (0x400 | 0x40000))
        code = 16;
    return code;
}

// Sets the status bits for a condition code. It is not a strict inverse of OrderStatusToCondition:
// 13 to 16 come back unchanged, but 12 and 21 both come back as 20, and 20 comes back as 13.
void SExtOrder::SetState(int code) {
    std::uint32_t low = 0;
    switch (code) {
        case 12:
            low = 0x7D;
            break;
        case 13:
            low = 0x27D;
            break;
        case 14:
            low = 0xC47D;
            break;
        case 15:
            low = 0x427D;
            break;
        case 16:
            low = 0x6047D;
            break;
        case 19:
            low = 0x3F;
            break;
        case 20:
            low = 0x17D;
            break;
        case 21:
            low = 0x1D;
            break;
        case 22:
            low = 0x207D;
            break;
        case 23:
        case 31:
        case 128:
        case 129:
            low = 0x7;
            break;
        case 26:
            low = 0x1027D;
            break;
        // An unlisted code leaves the low bits at 0, which OrderStatusToCondition reads as 21.
        default:
            break;
    }
    // Replaces the low 20 bits as a whole, so no bit of the former state survives to affect the
    // translation; the upper 12 bits are kept.
    status = (status & 0xFFF00000u) | low;
}
