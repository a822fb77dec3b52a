/*
 * Serves table cells over DDE and writes the link formulas that refer to them. The library calls
 * DdeTableServerCallback, which finds the shared manager and has it check the topic (a table) and
 * the item (field, point, row name) before a value is read and packed. Accepted names are
 * remembered with their string handles in two maps, and the advise methods walk these to announce
 * new values. BuildLinkText fills the same maps in advance, so its links are recognised when a
 * client asks for them. The maps' handles belong to the current DDE instance and are released
 * before it closes.
 */
#include "terminal/tableview/DdeCSVManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/tableview/TableViewServer.h"

// Static because the DDE callback receives no object pointer and reaches the manager through
// GetInstance.
CDdeCSVManager* CDdeCSVManager::s_manager = nullptr;
int CDdeCSVManager::s_useCount = 0;
bool CDdeCSVManager::s_registered = false;
// Zero while no DDE instance is open; starting, stopping, polling and advising all branch on it.
DWORD CDdeCSVManager::s_instance = 0;
HSZ CDdeCSVManager::s_serviceName = nullptr;

namespace {

constexpr char kStartError[] = "Ошибка инициализации экспорта в Excel";
// Must stay below 256, because PackTableValue stores the length in a single byte.
constexpr std::size_t kMaxValueLength = 187;
constexpr std::size_t kMaxNameLength = 253;

struct SDdeErrorName {
    UINT code;
    const char* name;
};
constexpr SDdeErrorName kDdeErrorNames[] = {
    {DMLERR_ADVACKTIMEOUT, "DMLERR_ADVACKTIMEOUT"},
    {DMLERR_BUSY, "DMLERR_BUSY"},
    {DMLERR_DATAACKTIMEOUT, "DMLERR_DATAACKTIMEOUT"},
    {DMLERR_DLL_NOT_INITIALIZED, "DMLERR_DLL_NOT_INITIALIZED"},
    {DMLERR_DLL_USAGE, "DMLERR_DLL_USAGE"},
    {DMLERR_EXECACKTIMEOUT, "DMLERR_EXECACKTIMEOUT"},
    {DMLERR_INVALIDPARAMETER, "DMLERR_INVALIDPARAMETER"},
    {DMLERR_LOW_MEMORY, "DMLERR_LOW_MEMORY"},
    {DMLERR_MEMORY_ERROR, "DMLERR_MEMORY_ERROR"},
    {DMLERR_NOTPROCESSED, "DMLERR_NOTPROCESSED"},
    {DMLERR_NO_CONV_ESTABLISHED, "DMLERR_NO_CONV_ESTABLISHED"},
    {DMLERR_POKEACKTIMEOUT, "DMLERR_POKEACKTIMEOUT"},
    {DMLERR_POSTMSG_FAILED, "DMLERR_POSTMSG_FAILED"},
    {DMLERR_REENTRANCY, "DMLERR_REENTRANCY"},
    {DMLERR_SERVER_DIED, "DMLERR_SERVER_DIED"},
    {DMLERR_SYS_ERROR, "DMLERR_SYS_ERROR"},
    {DMLERR_UNADVACKTIMEOUT, "DMLERR_UNADVACKTIMEOUT"},
    {DMLERR_UNFOUNDQUEUEID, "DMLERR_UNFOUNDQUEUEID"},
};

// A code outside the table is still reported, as at least four hex digits: 0x12 becomes "0x0012".
std::string DdeErrorName(UINT code) {
    for (const SDdeErrorName& entry : kDdeErrorNames)
        if (entry.code == code) return entry.name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", code);
    return text;
}

// For connect and advise-start transactions DDEML reads the result as a truth value, so the 1 is
// no real data handle and needs no freeing.
HDDEDATA Answer(bool yes) { return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(yes ? 1 : 0)); }

bool IsFlagField(const std::string& acronym) {
    return acronym == "I_USE_MARGIN" || acronym == "I_ISPUBLIC" || acronym == "I_TRADINGFLAG" ||
           acronym == "I_ACTIVEFLAG";
}

}  // namespace

HDDEDATA DdeTableServerCallback(UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA, ULONG_PTR data1,
                                ULONG_PTR) {
    CDdeCSVManager* manager = CDdeCSVManager::GetInstance();
    if (!manager) return nullptr;
    switch (type) {
        case XTYP_CONNECT:
            // In a connect transaction hsz1 is the topic and hsz2 the service, hence the swapped
            // arguments; in the cases below hsz1 is the topic and hsz2 the item.
            return Answer(manager->OnConnect(hsz2, hsz1));
        case XTYP_ADVSTART:
            return Answer(manager->OnAdviseStart(hsz1, hsz2));
        case XTYP_ADVREQ:
        case XTYP_REQUEST: {
            // A plain request may arrive without an advise loop, so the item is checked here too.
            // This also remembers it, and later PostAdvise calls then include it.
            if (!manager->OnAdviseStart(hsz1, hsz2)) return nullptr;
            const std::string packed = CDdeCSVManager::PackTableValue(manager->GetItemValue(hsz1, hsz2));
            // The library copies the bytes, so packed may go out of scope. Without HDATA_APPOWNED
            // the handle passes to the system on return and must not be freed here.
            return DdeCreateDataHandle(manager->GetDdeInstance(),
                                       reinterpret_cast<const BYTE*>(packed.data()),
                                       static_cast<DWORD>(packed.size()), 0, hsz2, format, 0);
        }
        case XTYP_ERROR:
            manager->OnDdeError(static_cast<UINT>(data1 & 0xFFFF));
            return nullptr;
        default:
            return nullptr;
    }
}

// Words are written low byte first. "ab" becomes 10 00 04 00 01 00 01 00 02 00 03 00 02 61 62: the
// 3 is n + 1, as that size also covers the length byte in front of the text. Empty text still
// yields a full table, with size 1 and length 0.
std::string CDdeCSVManager::PackTableValue(const std::string& text) {
    const std::size_t n = std::min(text.size(), kMaxValueLength);
    std::string packed;
    const auto put16 = [&](unsigned value) {
        packed += static_cast<char>(value & 0xFF);
        packed += static_cast<char>((value >> 8) & 0xFF);
    };
    put16(0x0010);
    put16(4);
    put16(1);
    put16(1);
    put16(0x0002);
    put16(static_cast<unsigned>(n + 1));
    packed += static_cast<char>(n);
    packed.append(text, 0, n);
    return packed;
}

CDdeCSVManager::CDdeCSVManager() {
    char name[32];
    std::snprintf(name, sizeof name, "TESSAMAR_%u", static_cast<unsigned>(GetTickCount()));
    m_instanceName = name;
}

CDdeCSVManager::~CDdeCSVManager() { StopDdeServer(); }

// Without a table view server the message is dropped, so SetServer has to come before
// StartDdeServer for start failures to be logged.
void CDdeCSVManager::LogDdeError(const std::string& text) {
    if (m_server) m_server->LogError("", text);
}

int CDdeCSVManager::StartDdeServer() {
    // DdeInitialize opens a new instance only when the id passed in is zero; a non-zero id would
    // alter the existing one. Stopping also forgets the remembered topics and items, so a restart
    // begins with empty maps.
    if (s_instance) StopDdeServer();
    if (UINT error = DdeInitializeA(&s_instance, DdeTableServerCallback, 0, 0); error != DMLERR_NO_ERROR) {
        s_instance = 0;
        LogDdeError(std::string(kStartError) + " (" + DdeErrorName(error) + ")");
        return 0;
    }
    s_serviceName = DdeCreateStringHandleA(s_instance, m_instanceName.c_str(), CP_WINANSI);
    if (!s_serviceName || !DdeNameService(s_instance, s_serviceName, nullptr, DNS_REGISTER)) {
        // The error is read before StopDdeServer, since DdeGetLastError needs the instance that
        // the stop closes.
        LogDdeError(std::string(kStartError) + " (" + DdeErrorName(DdeGetLastError(s_instance)) + ")");
        StopDdeServer();
        return 0;
    }
    s_registered = true;
    return 1;
}

int CDdeCSVManager::StopDdeServer() {
    if (s_instance) {
        // Order matters: the service is unregistered while its name handle is valid, and string
        // handles are freed while the instance they belong to is open.
        if (s_serviceName) DdeNameService(s_instance, s_serviceName, nullptr, DNS_UNREGISTER);
        FreeStringHandles();
        DdeUninitialize(s_instance);
        s_instance = 0;
    }
    ClearMaps();
    s_registered = false;
    return 1;
}

int CDdeCSVManager::GetEventFd() const { return s_instance ? DdeGetEventFd(s_instance) : -1; }

void CDdeCSVManager::DispatchDde() {
    if (s_instance) DdeDispatch(s_instance);
}

// Each map entry holds one reference, taken by Remember through keeping or creating the handle,
// and gives it back here. Nulling s_serviceName prevents a second free and makes OnConnect refuse.
void CDdeCSVManager::FreeStringHandles() {
    for (auto& [topic, handle] : m_topics) DdeFreeStringHandle(s_instance, handle);
    for (auto& [topic, items] : m_items)
        for (auto& [item, handle] : items) DdeFreeStringHandle(s_instance, handle);
    if (s_serviceName) DdeFreeStringHandle(s_instance, s_serviceName);
    s_serviceName = nullptr;
    m_topics.clear();
    m_items.clear();
}

void CDdeCSVManager::ClearMaps() {
    m_topics.clear();
    m_items.clear();
}

std::string CDdeCSVManager::QueryText(HSZ handle) const {
    // Holds 254 characters and the terminator; a longer name is cut, and a failed query gives an
    // empty string.
    char text[255];
    if (!DdeQueryStringA(s_instance, handle, text, sizeof text, CP_WINANSI)) return {};
    return text;
}

namespace {

// The handle a map keeps for the name: the one DDE handed over (kept), else one made for it.
HSZ Remember(DWORD instance, std::map<std::string, HSZ>& handles, const std::string& name, HSZ given) {
    auto found = handles.find(name);
    // A known name returns its stored handle without keeping the given one, so repeated requests
    // do not pile up references.
    if (found != handles.end()) return found->second;
    HSZ handle = given;
    // A handle passed to the callback is valid only during that call unless it is kept, so storing
    // it without DdeKeepStringHandle would leave a dangling entry.
    if (handle)
        DdeKeepStringHandle(instance, handle);
    else
        handle = DdeCreateStringHandleA(instance, name.c_str(), CP_WINANSI);
    if (handle) handles[name] = handle;
    return handle;
}

}  // namespace

HSZ CDdeCSVManager::RememberTopic(const std::string& topic, HSZ given) {
    return Remember(s_instance, m_topics, topic, given);
}

HSZ CDdeCSVManager::RememberItem(const std::string& topic, const std::string& item, HSZ given) {
    return Remember(s_instance, m_items[topic], item, given);
}

bool CDdeCSVManager::OnConnect(HSZ service, HSZ topic) {
    // DdeCmpStringHandles returns 0 for equal names.
    if (!s_serviceName || DdeCmpStringHandles(service, s_serviceName) != 0) return false;
    const std::string name = QueryText(topic);
    // A remembered topic is accepted without looking up its table again.
    if (m_topics.count(name)) return true;
    if (!m_server || name.empty() || !m_server->GetDataSource().GetTable(name.c_str())) return false;
    RememberTopic(name, topic);
    return true;
}

bool CDdeCSVManager::OnAdviseStart(HSZ topic, HSZ item) {
    const std::string topicName = QueryText(topic);
    const std::string itemName = QueryText(item);
    auto known = m_items.find(topicName);
    // This early exit is what lets "###" items through: "###5" names no column and would fail the
    // check below, but BuildLinkText has already remembered the item.
    if (known != m_items.end() && known->second.count(itemName)) return true;
    const std::size_t point = itemName.find('.');
    if (point == std::string::npos || !m_server) return false;
    const QvDb2::CTable* table = m_server->GetDataSource().GetTable(topicName.c_str());
    // Only the field before the first point is checked. A link to a row that does not exist is
    // accepted, and GetItemValue decides what it shows.
    if (!table || table->GetColumnIndex(itemName.substr(0, point).c_str(), -1) == -1) return false;
    RememberItem(topicName, itemName, item);
    return true;
}

std::string CDdeCSVManager::GetItemValue(HSZ topic, HSZ item) {
    if (!m_server) return {};
    try {
        const std::string topicName = QueryText(topic);
        QvDb2::CDataSource& source = m_server->GetDataSource();
        QvDb2::CTable* table = source.FindTable(topicName.c_str());
        STableCatalogInfo info;
        // A table absent from the catalogue gets type 0, so its rows are addressed by numeric key.
        const int type = m_server->FindCatalogTable(topicName, info) ? info.type : 0;
        const std::string itemName = QueryText(item);
        const std::size_t point = itemName.find('.');
        if (point == std::string::npos) return {};
        const std::string field = itemName.substr(0, std::min(point, kMaxNameLength));
        // "###5.17" answers "5", the row number fixed when the link was built; the row itself is
        // not looked up.
        if (field.find("###") != std::string::npos) return field.substr(3);
        const std::string rowPart = itemName.substr(point + 1);
        QvDb2::CRow row;
        QvDb2::CTable* rowTable = table;
        if (type == 1 || type == 2) {
            // These tables name a row by board and name. "I_NAME.B1.N.1" splits into field I_NAME,
            // board B1 and name N.1, because points after the second stay in the name.
            const std::size_t second = rowPart.find('.');
            if (second == std::string::npos) return {};
            const std::string board = rowPart.substr(0, std::min(second, kMaxNameLength));
            const std::string name = rowPart.substr(second + 1, kMaxNameLength);
            // Where a table with "*" added to the name exists, both the row and the column index
            // below come from it; mixing the two tables could read the wrong field.
            if (QvDb2::CTable* indexed = source.GetTable((topicName + "*").c_str())) rowTable = indexed;
            // Rows of these two boards are first sought under an empty board, then under the board
            // as written.
            const std::string indexBoard = board == "INDX" || board == "FE" ? std::string() : board;
            std::int32_t key = rowTable->FindIndexedKey(name.c_str(), indexBoard.c_str());
            if (key < 0 && indexBoard != board) key = rowTable->FindIndexedKey(name.c_str(), board.c_str());
            if (key >= 0) {
                row = rowTable->GetRow(CVarType(static_cast<std::int64_t>(key)));
            } else {
                // A table without a name index is searched by its name and board fields.
                const int nameColumn = rowTable->GetColumnIndex("I_NAME", -1);
                const int boardColumn = rowTable->GetColumnIndex("TRADEBOARD", -1);
                if (nameColumn < 0) return {};
                bool found = false;
                rowTable->ForEachRow([&](const QvDb2::CRow& candidate) {
                    // The walk is not stopped at a match; found makes the later rows return at
                    // once, so the first match wins.
                    if (found || static_cast<unsigned>(nameColumn) >= candidate.GetFieldCount()) return;
                    if (name != candidate.GetField(static_cast<unsigned>(nameColumn)).GetString()) return;
                    // A table without a board column is matched by name alone.
                    if (boardColumn >= 0 && static_cast<unsigned>(boardColumn) < candidate.GetFieldCount() &&
                        board != candidate.GetField(static_cast<unsigned>(boardColumn)).GetString())
                        return;
                    row = candidate;
                    found = true;
                });
                if (!found) return {};
            }
        } else {
            char* end = nullptr;
            const long long key = std::strtoll(rowPart.c_str(), &end, 10);
            // The whole text must be a number: "12a" stops at "a" and is refused. The empty test
            // is needed because strtoll would turn empty text into key 0.
            if (rowPart.empty() || *end) return {};
            row = rowTable->GetRow(CVarType(static_cast<std::int64_t>(key)));
        }
        const int column = rowTable->GetColumnIndex(field.c_str(), -1);
        if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return {};
        CVarType value = row.GetField(static_cast<unsigned>(column));
        if (field == "I_CLIENT_NAME" || field == "TRADEBOARD") {
            const int dictionary =
                m_server->FindDictionary(field == "TRADEBOARD" ? "markets" : "clients_list");
            // Without a dictionary the stored value is returned untranslated.
            if (dictionary > 0) m_server->TranslateValue(static_cast<unsigned>(dictionary), value, false);
            return value.GetString();
        }
        if (IsFlagField(field)) {
            const long flag = value.GetLong();
            // Values other than these two give empty text.
            return flag == 118 ? "Да" : flag == 119 ? "Нет" : "";
        }
        // A table error becomes an empty cell instead of an exception passing through the DDE
        // library that called the callback.
        return value.GetString();
    } catch (const Win32::CException&) {
        return {};
    }
}

void CDdeCSVManager::OnDdeError(UINT code) {
    LogDdeError("Ошибка экспорта данных в Excel. Тип ошибки " + DdeErrorName(code));
}

void CDdeCSVManager::PostAdviseAll() {
    if (!s_instance) return;
    for (auto& [topic, items] : m_items) {
        auto handle = m_topics.find(topic);
        if (handle == m_topics.end()) continue;
        // Posting sends no value itself: for clients with an active advise loop the library calls
        // back with XTYP_ADVREQ, and the value is read then.
        for (auto& [item, itemHandle] : items) DdePostAdvise(s_instance, handle->second, itemHandle);
    }
}

void CDdeCSVManager::PostAdviseTopic(const std::string& topic) {
    auto items = m_items.find(topic);
    auto handle = m_topics.find(topic);
    if (!s_instance || items == m_items.end() || handle == m_topics.end()) return;
    for (auto& [item, itemHandle] : items->second) DdePostAdvise(s_instance, handle->second, itemHandle);
}

CDdeCSVManager* CDdeCSVManager::Acquire() {
    if (!s_manager) s_manager = new CDdeCSVManager();
    ++s_useCount;
    return s_manager;
}

void CDdeCSVManager::Release() {
    // A surplus Release is ignored, so the count cannot go negative.
    if (s_useCount <= 0) return;
    if (--s_useCount == 0) {
        // The destructor stops the DDE server, so the last user's release also ends the links.
        delete s_manager;
        s_manager = nullptr;
    }
}

std::string CDdeCSVManager::RowName(QvDb2::CTableRepresentationBase& representation, int row) {
    QvDb2::CRow values;
    std::int64_t key = 0;
    QvDb2::CTable& table = representation.GetTableAndRow(static_cast<unsigned>(row), &values, &key);
    const int board = table.GetColumnIndex("TRADEBOARD", -1);
    const int name = table.GetColumnIndex("I_NAME", -1);
    // One test covers both columns: with board at 3 and name at 7 the row needs at least 8 fields.
    if (board >= 0 && name >= 0 && static_cast<unsigned>(std::max(board, name)) < values.GetFieldCount())
        return std::string(values.GetField(static_cast<unsigned>(board)).GetString()) + "." +
               values.GetField(static_cast<unsigned>(name)).GetString();
    return std::to_string(key);
}

// Cells must arrive grouped by row, since a separator depends only on the cell before. (0,-1),
// (0,2), (1,2) give two links joined by ";", then a line feed and the third. With table T, a cell
// of field I_NAME in the row with key 5 reads = service|T!'I_NAME.5'.
std::string CDdeCSVManager::BuildLinkText(QvDb2::CTableRepresentationBase& representation,
                                          const std::string& table,
                                          const std::vector<std::pair<int, int>>& cells) {
    if (s_instance) RememberTopic(table, nullptr);
    std::string text;
    int previous = -1;
    bool first = true;
    for (const auto& [row, column] : cells) {
        if (!first) text += row != previous ? "\n" : ";";
        first = false;
        previous = row;
        std::string item;
        if (column == -1) {
            item = "###" + std::to_string(row + 1);
        } else {
            try {
                const int base = representation.GetBaseColumnIndex(static_cast<unsigned>(column));
                const std::vector<QvDb2::CColumn>& columns = representation.GetBaseColumn();
                item = base >= 0 && static_cast<size_t>(base) < columns.size()
                           ? columns[static_cast<size_t>(base)].acronym
                           : std::string();
            } catch (const Win32::CException&) {
                // A column that cannot be named links nothing.
            }
        }
        // If RowName throws, neither the point nor a name is appended. The link is still written,
        // so the cells after it keep their places in the pasted block.
        try {
            item += "." + RowName(representation, row);
        } catch (const Win32::CException&) {
        }
        if (s_instance) RememberItem(table, item, nullptr);
        text += "= " + m_instanceName + "|" + table + "!'" + item + "'";
    }
    return text;
}
