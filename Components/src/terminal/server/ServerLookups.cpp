// What the rest of the terminal asks a server controller: tables of markets, catalog transactions,
// server parameters, the own client, table categories, catalog tables and instruments of markets.
// Look-ups answer null, -1, empty texts or empty records; they do not throw.

#include <algorithm>
#include <cstdio>

#include "terminal/app/settings/Settings.h"
#include "terminal/res/server/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/Table.h"

namespace {

// The resource text of each table category; 0: no name.
constexpr UINT kCategoryNameIds[CServerController::kTableCategoryCount] = {
    IDS_CATEGORY_UNKNOWN,
    IDS_CATEGORY_QUOTES,
    IDS_CATEGORY_ALL_TRADES,
    IDS_CATEGORY_KVP,
    IDS_CATEGORY_INSTRUMENTS,
    IDS_CATEGORY_MAIL,
    IDS_CATEGORY_NEWS,
    IDS_CATEGORY_MINUTE_TRADES,
    IDS_CATEGORY_DAILY_TRADES,
    IDS_CATEGORY_OTHER,
    IDS_CATEGORY_PORTFOLIO,
    IDS_CATEGORY_ORDERS,
    IDS_CATEGORY_DEALS,
    IDS_CATEGORY_TOTALS,
    IDS_CATEGORY_STOPLOSS,
    IDS_CATEGORY_TAKEPROFIT,
    IDS_CATEGORY_MARGIN,
    IDS_CATEGORY_ACCOUNTS,
    IDS_CATEGORY_REPO_PARTIES,
    IDS_CATEGORY_WITHDRAWALS,
    IDS_CATEGORY_ADDRESSED_ORDERS,
    IDS_CATEGORY_TICKERS,
    IDS_CATEGORY_PORTFOLIO_HISTORY,
    IDS_CATEGORY_ORDERS_HISTORY,
    IDS_CATEGORY_DEALS_HISTORY,
    IDS_CATEGORY_NEGOTIATED_ORDERS,
    0,
    0,
    IDS_CATEGORY_ORDER_MONITOR,
    IDS_CATEGORY_REPO_REPORTS,
    IDS_CATEGORY_CONFIGURATION,
    IDS_CATEGORY_PARTIES,  // 32 to 40 have no name
};

// The flags of a table without its own entry, by catalog category.
LONG CategoryFlags(int category) {
    // Types without a case get 0, the same answer GetTableCategory gives for a table the catalog
    // does not hold, so a caller cannot tell the two apart.
    switch (category) {
        case 1:
        case 2:
            return 16;
        case 9:
            return 15;
        case 10:
            return 21;
        case 11:
            return 23;
        case 14:
        case 15:
            return 7;
        case 16:
        case 25:
            return 4;
        case 18:
            return 9;
        case 39:
            return 3;
        default:
            return 0;
    }
}

// These are table types for GetMarketTableName; the numbers agree with the positions in
// kCategoryNameIds, where 1 is quotes, 2 all trades and 4 instruments.
constexpr int kInstrumentsTable = 4;
constexpr int kQuotesTable = 1;
constexpr int kAllTradesTable = 2;

}  // namespace

// ---- markets and the catalog ----

std::string CServerController::MapMarketToQuotesTable(const std::string& marketName) {
    // The subscript adds an empty entry for a market without one: an unknown name yields an empty
    // text, m_marketQuotes grows by that key, and the method cannot be const.
    return m_marketQuotes[marketName];
}

std::string CServerController::GetCatalogTransactionName(int transactionType,
                                                         const std::string& parentName) const {
    std::vector<QvMeta::CCatalogObject*> transactions;
    // Several transactions may match; the first in the order the catalog delivers them gives the
    // name.
    m_catalog.GetObjectsOfKind(QvMeta::kTransaction, transactionType, parentName.c_str(), transactions, true);
    return transactions.empty() ? std::string() : transactions.front()->GetName();
}

std::string CServerController::GetTableNameForMarket(const QvModel::CMarket& market, int tableType) {
    // Markets of a non-zero kind share the tables of BROK. This call and GetMarketTableName call
    // each other, and the test for the code BROK ends the recursion: BROK itself goes on to the
    // catalog whatever its kind.
    if (market.kind != 0 && market.code != "BROK") return GetMarketTableName("BROK", tableType);
    std::vector<QvMeta::CCatalogObject*> tables;
    m_catalog.GetLinkedObjects(QvMeta::kTable, tableType, market.code.c_str(), tables);
    return tables.empty() ? std::string() : tables.front()->GetName();
}

// The model, not the catalog, decides whether the market is known: it answers an empty record for
// an unknown code, and the table name is then empty. The same happens to markets that fall back on
// BROK when the model does not know BROK.
std::string CServerController::GetMarketTableName(const std::string& marketCode, int tableType) {
    const QvModel::CMarket market = m_model->GetMarket(marketCode);
    return market.code.empty() ? std::string() : GetTableNameForMarket(market, tableType);
}

// ---- server parameters and state ----

const std::string* CServerController::GetServerParameter(const std::string& name) const {
    // The pointer refers to the stored text itself, so it may be used only while that entry stays
    // in m_serverParameters.
    const auto found = m_serverParameters.find(name);
    return found == m_serverParameters.end() ? nullptr : &found->second;
}

// When the parameter is missing, value keeps what the caller put there, so a default can be set
// before the call.
bool CServerController::GetServerParameter(const std::string& name, std::string& value) const {
    const std::string* found = GetServerParameter(name);
    if (found) value = *found;
    return found != nullptr;
}

int CServerController::ParameterNumber(const char* name) const {
    const std::string* value = GetServerParameter(name);
    int number = 0;
    // Only the leading number counts: "15 min" gives 15, while "min" and an empty text give 0. A
    // missing parameter gives 0 as well, so 0 does not show that the server sent one.
    if (!value || std::sscanf(value->c_str(), "%d", &number) != 1) return 0;
    return number;
}

bool CServerController::IsOperatingStrategyMenuEnabled() const {
    const CSettings* settings = m_host->GetSettings();
    return settings && settings->m_general.EnableOperatingStrategyMenu != 0;
}

bool CServerController::IsClientOnline(LONGLONG clientId) const {
    // The id is converted to ULONG for the look-up, so -1 is searched for as the largest ULONG.
    return m_activeClients.count(static_cast<ULONG>(clientId)) != 0;
}

// ---- dictionaries and clients ----

LONGLONG CServerController::FindDictionaryKeyForText(const std::string& dictionary, const std::string& text) {
    // Searches from the text back to its key, as clients_list needs it: ids are the keys there and
    // full names the texts.
    return FindDictionaryKey(dictionary, CVarType(text.c_str())).GetInt64();
}

void CServerController::AddClientToDictionary(LONGLONG clientId, const std::string& fullName) {
    const int index = m_dictionaries.FindDictionaryIndex("clients_list");
    // A negative index means there is no such dictionary; the client is then dropped without a
    // sign to the caller, and no dictionary is created.
    if (index >= 0)
        m_dictionaries.SetEntry(index, CVarType(static_cast<long long>(clientId)),
                                CVarType(fullName.c_str()));
}

// The code is the key and the name the text; GetMarketCodeByText reads the pair the other way
// round.
void CServerController::AddMarketToDictionary(const std::string& code, const std::string& name) {
    const int index = m_dictionaries.FindDictionaryIndex("markets");
    if (index >= 0) m_dictionaries.SetEntry(index, CVarType(code.c_str()), CVarType(name.c_str()));
}

void CServerController::AddPendingNewClient(const QvModel::SClientInfo& client) {
    // An equal record is not queued twice. NoteChangedClient erases one match per row, so a
    // duplicate would stay behind and switch the current client again at a later row.
    if (std::find(m_pendingNewClients.begin(), m_pendingNewClients.end(), client) ==
        m_pendingNewClients.end())
        m_pendingNewClients.push_back(client);
}

void CServerController::NoteChangedClient(QvDb2::CTable& table, const QvDb2::CRow& row, bool clientsLoaded) {
    // Until the clients are loaded, rows are existing clients arriving, not the answer to a new
    // one; the waiting records stay for later rows.
    if (!clientsLoaded || m_pendingNewClients.empty()) return;
    try {
        const std::string fullName =
            row.GetFieldOrDefault(table, "I_CLIENT_FULLNAME", CVarType()).GetString();
        const std::string login = row.GetFieldOrDefault(table, "I_LOGIN", CVarType()).GetString();
        // A waiting client is recognised by full name and login together, since the row's id plays
        // no part in the match.
        const auto pending = std::find_if(
            m_pendingNewClients.begin(), m_pendingNewClients.end(),
            [&](const QvModel::SClientInfo& c) { return c.fullName == fullName && c.login == login; });
        if (pending == m_pendingNewClients.end()) return;
        // Erased before the host switches clients, so that a row noted during the switch cannot
        // match the same record again.
        m_pendingNewClients.erase(pending);
        m_host->SetCurrentClient(static_cast<LONG>(row.GetField(0).GetULong()));
    } catch (const Win32::CException&) {
    }
}

// ---- table categories ----

void CServerController::LoadTableCategoryNames() {
    // Filling with empty texts first gives each category a slot, so those without a resource, such
    // as 26 and 27, answer an empty name, and a repeated call leaves no old names.
    m_tableCategoryNames.assign(kTableCategoryCount, std::string());
    for (int i = 0; i < kTableCategoryCount; ++i)
        if (kCategoryNameIds[i])
            m_tableCategoryNames[static_cast<std::size_t>(i)] = m_host->LoadString(kCategoryNameIds[i]);
}

std::string CServerController::GetTableCategoryName(int category) const {
    // While the names are not loaded the vector is empty and any category fails this range check.
    if (category < 0 || static_cast<std::size_t>(category) >= m_tableCategoryNames.size()) return {};
    return m_tableCategoryNames[static_cast<std::size_t>(category)];
}

LONG CServerController::GetTableCategory(const std::string& tableName) const {
    // An entry of the table's own wins, even one holding 0. It is matched by the exact name,
    // whereas the catalog look-up below ignores a trailing '*': "X*" does not find an entry made
    // for "X" but still gets the flags of X's type.
    const auto found = m_tableCategories.find(tableName);
    if (found != m_tableCategories.end()) return found->second;
    const QvMeta::CTable* table = FindCatalogTable(tableName);
    return table ? CategoryFlags(table->GetType()) : 0;
}

void CServerController::SetTableCategory(const std::string& tableName, LONG flags) {
    // emplace keeps the flags set first; a second call for the same name changes nothing.
    m_tableCategories.emplace(tableName, flags);
}

// ---- catalog tables ----

const QvMeta::CTable* CServerController::FindCatalogTable(const std::string& name) const {
    // One trailing '*' is removed, because a data source table may carry it (see GetQuoteFields)
    // while the catalog name does not: "X*" is looked up as "X". The cast below relies on
    // FindObject being asked for tables only.
    const std::string base = !name.empty() && name.back() == '*' ? name.substr(0, name.size() - 1) : name;
    return static_cast<const QvMeta::CTable*>(m_catalog.FindObject(base, QvMeta::kTable));
}

const QvMeta::CTable* CServerController::FindCatalogTableByName(const char* name) const {
    // Building a std::string from a null pointer is undefined, hence the test.
    return name ? FindCatalogTable(std::string(name)) : nullptr;
}

// Asks the data source's table, with the name taken as given, '*' included. -1 stands for no data
// source, no table and no such column alike.
int CServerController::GetFieldIndex(const std::string& tableName, const char* acronym) const {
    QvDb2::CTable* table = m_dataSource ? m_dataSource->GetTable(tableName.c_str()) : nullptr;
    return table ? table->GetColumnIndex(acronym, -1) : -1;
}

int CServerController::GetTableMarkets(const std::string& tableName,
                                       std::vector<std::string>& markets) const {
    markets.clear();
    const QvMeta::CTable* table = FindCatalogTable(tableName);
    if (!table) return 0;
    const QvMeta::CNameList& parents = table->GetParents();
    for (int i = 0; i < parents.GetCount(); ++i)
        if (m_catalog.FindObject(parents.GetAt(i), QvMeta::kMarket)) markets.push_back(parents.GetAt(i));
    // The result counts the parents, not the markets: with three parents of which two are markets,
    // it is 3 while markets holds two codes. Callers that need the number of markets use the
    // vector's size.
    return parents.GetCount();
}

// ---- instruments ----

SSecurityInfo CServerController::FindInstrumentInMarkets(const std::vector<std::string>& marketCodes,
                                                         const std::string& name, bool byName) const {
    // The order of marketCodes is the priority: the first market that holds the instrument ends
    // the search. A rowId of -1 marks the model's empty record.
    for (const std::string& market : marketCodes) {
        const SSecurityInfo instrument =
            byName ? m_model->GetInstrument(market, name) : m_model->GetInstrumentBySecCode(market, name);
        if (instrument.rowId != -1) return instrument;
    }
    return {};
}

SSecurityInfo CServerController::FindInstrumentForTable(const std::string& tableName,
                                                        const std::string& name) const {
    // Unlike FindCatalogTable, this look-up keeps a trailing '*' in the name.
    const auto* table = static_cast<const QvMeta::CTable*>(m_catalog.FindObject(tableName, QvMeta::kTable));
    if (!table) return {};
    std::vector<const QvMeta::CMarket*> markets;
    const QvMeta::CNameList& parents = table->GetParents();
    for (int i = 0; i < parents.GetCount(); ++i)
        if (const auto* market =
                static_cast<const QvMeta::CMarket*>(m_catalog.FindObject(parents.GetAt(i), QvMeta::kMarket)))
            markets.push_back(market);
    // The lowest rank is asked first and equal ranks go by name, so the result does not depend on
    // the order of the parents: B with rank 2, C with 1 and A with 2 are tried as C, A, B.
    std::sort(markets.begin(), markets.end(), [](const QvMeta::CMarket* a, const QvMeta::CMarket* b) {
        if (a->GetRank() != b->GetRank()) return a->GetRank() < b->GetRank();
        return a->GetName() < b->GetName();
    });
    for (const QvMeta::CMarket* market : markets) {
        const SSecurityInfo instrument = m_model->GetInstrument(market->GetName(), name);
        if (instrument.rowId != -1) return instrument;
    }
    return {};
}

std::string CServerController::GetRowMarketCode(const QvDb2::CTable& table, const QvDb2::CRow& row) const {
    try {
        // The row's own board decides when it is filled. An empty one, or an exception while
        // reading it, leads on to the table's markets.
        const char* board = row.GetField(table, "TRADEBOARD").GetString();
        if (board && *board) return board;
    } catch (const Win32::CException&) {
    }
    std::vector<std::string> markets;
    GetTableMarkets(table.GetName(), markets);
    if (markets.empty()) return {};
    if (markets.size() == 1) return markets.front();
    std::string name;
    try {
        name = row.GetField(table, "I_NAME").GetString();
    } catch (const Win32::CException&) {
        return markets.front();
    }
    if (name.empty()) return markets.front();
    const QvMeta::CTable* catalogTable = FindCatalogTable(table.GetName());
    if (!catalogTable) return {};
    // In addressed tables I_NAME is searched as a short name, in others as a security code.
    const SSecurityInfo instrument = FindInstrumentInMarkets(markets, name, catalogTable->IsAddressed());
    // The board in the instrument's record is preferred to the market it was found in; an
    // instrument not found has an empty board and falls back on the first market.
    return instrument.board.empty() ? markets.front() : instrument.board;
}

bool CServerController::LoadInstruments(const std::string& marketCode,
                                        std::map<std::string, SSecurityInfo>& instruments) {
    // FEV, INDX and markets without an instruments table skip the model and use the lists in
    // m_instrumentLists, which are keyed by the quotes table or, failing that, the all-trades
    // table.
    if (!GetMarketTableName(marketCode, kInstrumentsTable).empty() && marketCode != "FEV" &&
        marketCode != "INDX")
        return m_model->GetInstrumentMap(marketCode, instruments);
    instruments.clear();
    std::string table = GetMarketTableName(marketCode, kQuotesTable);
    if (table.empty()) table = GetMarketTableName(marketCode, kAllTradesTable);
    if (table.empty()) return false;
    const auto list = m_instrumentLists.find(table);
    // Of several instruments with one name, emplace keeps the first.
    if (list != m_instrumentLists.end())
        for (const SSecurityInfo& instrument : list->second) instruments.emplace(instrument.name, instrument);
    return !instruments.empty();
}

bool CServerController::SetChosenMarkets(const std::vector<std::string>& marketCodes, bool useFilter) {
    // The model takes the choice first; its answer is returned only when there is no
    // data-on-demand service, otherwise the service's answer is.
    const bool chosen = m_model->SetChosenMarkets(marketCodes, useFilter);
    auto* manager = FindService<IDataOnDemandControl>(EServerService::DataOnDemand);
    if (!manager) return chosen;
    if (useFilter) return manager->SetRequestedMarkets(marketCodes);
    // With the filter off, marketCodes does not limit what is requested: the service gets the
    // codes of all markets the model calls available.
    std::map<std::string, QvModel::CMarket> available;
    m_model->GetAvailableMarkets(available);
    std::vector<std::string> all;
    for (const auto& [code, market] : available) all.push_back(code);
    return manager->SetRequestedMarkets(all);
}

std::string CServerController::GetMarketCodeByText(const std::string& text) {
    return FindDictionaryKey("markets", CVarType(text.c_str())).GetString();
}

bool CServerController::GetQuoteFields(const std::string& marketCode, const std::string& secCode,
                                       const std::vector<std::string>& acronyms,
                                       std::vector<double>& values) {
    values.clear();
    const std::string quotes = GetMarketTableName(marketCode, kQuotesTable);
    // The quotes are read from the table whose name is the catalog name plus '*'.
    QvDb2::CTable* table =
        m_dataSource && !quotes.empty() ? m_dataSource->GetTable((quotes + "*").c_str()) : nullptr;
    if (!table) return false;
    const std::int32_t key = table->FindIndexedKey(secCode.c_str(), marketCode.c_str());
    if (key < 0) return false;
    try {
        const QvDb2::CRow row = table->GetRow(CVarType(static_cast<LONG>(key)));
        // One value is added per acronym, with a default for a missing column, so values[i]
        // belongs to acronyms[i].
        for (const std::string& acronym : acronyms)
            values.push_back(row.GetFieldOrDefault(*table, acronym.c_str(), CVarType()).GetDouble());
    } catch (const Win32::CException&) {
        // Drops the values read before the exception, so that false comes with an empty list and
        // not a partial one.
        values.clear();
        return false;
    }
    return true;
}
