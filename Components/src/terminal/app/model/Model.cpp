// The model's markets, clients, accounts, limits and margins.
#include "terminal/app/Model.h"

#include <algorithm>
#include <utility>

#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"

namespace QvModel {
namespace {

QvController::CDataConsumerSupport* RegistryOf(IModelOwner* owner) {
    return owner ? owner->GetModelController() : nullptr;
}

// Sorted by account code (stable), the first of several with one code kept.
size_t SortUnique(std::vector<CAccount>& accounts) {
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const CAccount& a, const CAccount& b) { return a.accountCode < b.accountCode; });
    accounts.erase(
        std::unique(accounts.begin(), accounts.end(),
                    [](const CAccount& a, const CAccount& b) { return a.accountCode == b.accountCode; }),
        accounts.end());
    return accounts.size();
}

}  // namespace

const char* const kRublesReserve = "Рубли";

std::string SClientInfo::GetChoiceText() const {
    return login.empty() ? fullName : fullName + "  -  " + login;
}

CAccount::CAccount(ULONG rowId_, ULONG clientId_, std::string board_, std::string accountCode_,
                   std::string brokerRef_)
    : rowId(rowId_),
      clientId(clientId_),
      board(std::move(board_)),
      accountCode(std::move(accountCode_)),
      brokerRef(std::move(brokerRef_)) {}

CAccount::~CAccount() = default;

std::string CAccount::GetDisplayText() const { return accountCode + "  -  " + brokerRef; }

CModel::CModel(IModelOwner* owner) : CDataConsumer(RegistryOf(owner)), m_owner(owner) {}

CModel::~CModel() = default;

// ---- markets ----

CMarket CModel::GetMarket(const std::string& code) const {
    const auto found = m_allMarkets.find(code);
    return found == m_allMarkets.end() ? CMarket() : found->second;
}

const CMarket& CModel::GetMarketRef(const char* code) const {
    const auto found = m_allMarkets.find(code ? code : "");
    if (found == m_allMarkets.end()) {
        const std::string message = std::string("The market ") + (code ? code : "") + " not found!";
        throw Win32::CException("const CMarket&\tCModel::GetMarketRef( const char* MarketCode )",
                                message.c_str());
    }
    return found->second;
}

bool CModel::GetAvailableMarkets(CMarketMap& markets) const {
    markets = m_availableMarkets;
    return !markets.empty();
}

bool CModel::GetChosenMarkets(CMarketMap& markets) const {
    markets.clear();
    if (m_marketFilterOn && !m_availableMarkets.empty()) markets = m_chosenMarkets;
    return !markets.empty();
}

bool CModel::IsMarketChosen(const std::string& code) const {
    return !m_marketFilterOn || m_chosenMarkets.count(code) != 0;
}

CMarket CModel::GetCurrentMarket() const {
    const auto found = m_availableMarkets.find(m_currentMarket);
    return found == m_availableMarkets.end() ? CMarket() : found->second;
}

bool CModel::SetCurrentMarket(const std::string& code) {
    if (code == m_currentMarket) return false;
    m_currentMarket = code;
    return true;
}

bool CModel::SetChosenMarkets(const std::vector<std::string>& codes, bool filterOn) {
    if (filterOn) {
        m_chosenCodes.clear();
        for (const std::string& code : codes)
            if (!code.empty()) m_chosenCodes.insert(code);
        m_chosenMarkets.clear();
        for (const std::string& code : codes) {
            const auto available = m_availableMarkets.find(code);
            if (available != m_availableMarkets.end()) m_chosenMarkets.insert(*available);
        }
        m_currentMarket = m_chosenMarkets.empty() ? std::string() : m_chosenMarkets.begin()->first;
    }
    m_marketFilterOn = filterOn;
    return m_marketFilterOn;
}

std::vector<std::string> CModel::TableMarkets(const std::string& table) const {
    std::vector<std::string> markets;
    QvController::CBaseController* controller = m_owner ? m_owner->GetModelController() : nullptr;
    if (!controller) return markets;
    const QvMeta::CCatalog& catalog = controller->GetCatalog();
    std::string name = table;
    if (!name.empty() && name.back() == '*') name.pop_back();
    const QvMeta::CCatalogObject* entry = catalog.FindObject(name, QvMeta::kTable);
    if (!entry) return markets;
    const QvMeta::CNameList& parents = entry->GetParents();
    for (int i = 0; i < parents.GetCount(); ++i) {
        const QvMeta::CCatalogObject* parent = catalog.FindObject(parents.GetAt(i));
        if (parent && parent->GetKind() == QvMeta::kMarket) markets.push_back(parent->GetName());
    }
    return markets;
}

std::string CModel::GetTableMarketCode(const std::string& table) const {
    QvController::CBaseController* controller = m_owner ? m_owner->GetModelController() : nullptr;
    if (!controller) return {};
    const std::uint64_t revision = controller->GetCatalog().GetRevision();
    STableMarket& last = m_lastTableMarket;
    if (last.catalogRevision == revision && last.table == table) return last.market;
    const std::vector<std::string> markets = TableMarkets(table);
    last = {table, revision, markets.empty() ? std::string() : markets.front()};
    return last.market;
}

void CModel::GetTableMarketCodes(const std::string& table, std::set<std::string>& codes) const {
    codes.clear();
    for (const std::string& market : TableMarkets(table)) codes.insert(market);
}

bool CModel::AddMarket(const std::string& code, const std::string& name, LONG kind, LONG id,
                       const char* currency, const char* group, LONG rank) {
    CMarket market(code, name, kind, id);
    market.currency = currency ? currency : "";
    market.marketsGroup = group ? group : "";
    market.rank = rank;
    bool changed = false;
    const auto known = m_allMarkets.find(code);
    if (known == m_allMarkets.end()) {
        m_allMarkets.emplace(code, market);
        changed = true;
    } else if (known->second != market || known->second.rank != rank) {
        known->second = market;
        changed = true;
    }
    if (m_availableMarkets.count(code)) return changed;
    if (kind == 1 || m_serverMarkets.count(code)) {
        m_availableMarkets.emplace(code, market);
        OnMarketAvailable(market);
        return true;
    }
    return false;
}

bool CModel::AddServerMarket(const std::string& code) {
    if (!m_serverMarkets.insert(code).second) return false;
    if (m_availableMarkets.count(code)) return false;
    const auto known = m_allMarkets.find(code);
    if (known == m_allMarkets.end()) return false;
    m_availableMarkets.emplace(code, known->second);
    OnMarketAvailable(known->second);
    return true;
}

void CModel::OnMarketAvailable(const CMarket& market) {
    if (!m_marketFilterOn || m_chosenMarkets.count(market.code) || !m_chosenCodes.count(market.code)) return;
    m_chosenMarkets.emplace(market.code, market);
    if (m_currentMarket.empty()) m_currentMarket = m_chosenMarkets.begin()->first;
}

void CModel::AddAllServerMarkets() {
    std::vector<std::string> codes;
    for (const auto& [code, market] : m_allMarkets)
        if (code != "BROK") codes.push_back(code);
    for (const std::string& code : codes) AddServerMarket(code);
}

void CModel::ClearMarkets() {
    m_availableMarkets.clear();
    m_allMarkets.clear();
}

std::string CModel::GetMarketGroupName(const std::string& groupCode) const {
    return m_owner && !groupCode.empty() ? m_owner->GetDictionaryText("markets_group", groupCode)
                                         : std::string();
}

std::string CModel::FindMarketGroupCode(const std::string& groupName) const {
    return m_owner && !groupName.empty() ? m_owner->GetDictionaryKey("markets_group", groupName)
                                         : std::string();
}

// ---- clients ----

bool CModel::GetClients(CClientMap& clients) const {
    clients = m_clients;
    return !clients.empty();
}

size_t CModel::GetClientIds(std::set<ULONG>& ids) const {
    ids.clear();
    for (const auto& [id, client] : m_clients) ids.insert(id);
    return ids.size();
}

SClientInfo CModel::GetClient(LONG id) const {
    if (id == -1) return {};
    const auto found = m_clients.find(static_cast<ULONG>(id));
    return found == m_clients.end() ? SClientInfo() : found->second;
}

LONG CModel::GetClientBrokerCode(LONG id) const {
    if (id == -1 || id == 0) return -1;
    const auto found = m_clients.find(static_cast<ULONG>(id));
    return found == m_clients.end() ? -1 : found->second.brokerCode;
}

SClientInfo CModel::FindClientByFullName(std::string_view fullName, bool* ambiguous) const {
    const SClientInfo* match = nullptr;
    bool twice = false;
    for (const auto& [id, client] : m_clients) {
        if (client.fullName != fullName) continue;
        if (match) {
            twice = true;
            break;
        }
        match = &client;
    }
    if (ambiguous) *ambiguous = twice;
    return match && !twice ? *match : SClientInfo();
}

bool CModel::SetCurrentClientId(LONG id) {
    if (id == m_currentClient) return false;
    m_currentClient = id;
    return true;
}

void CModel::ClearClients() {
    m_clients.clear();
    m_clientsLoaded = false;
    m_activeClients = 0;
    if (IModelServices* services = GetModelServices()) services->UpdateClientsCaption();
}

bool CModel::ClearUserData() {
    m_clients.clear();
    m_instruments.clear();
    m_shortNameByCode.clear();
    ++m_instrumentsRevision;
    m_accounts.clear();
    m_instrumentExtras.clear();
    m_orderReserves.clear();
    m_positions.clear();
    return true;
}

bool CModel::AddOrUpdateClient(const SClientInfo& client) {
    if (m_currentClient == -1) m_currentClient = client.id;
    const auto [at, inserted] = m_clients.emplace(static_cast<ULONG>(client.id), client);
    if (inserted) return true;
    if (at->second == client) return false;
    at->second = client;
    return true;
}

bool CModel::RemoveClient(ULONG id) {
    const auto found = m_clients.find(id);
    if (found == m_clients.end()) return false;
    const bool wasCurrent = static_cast<ULONG>(m_currentClient) == id && m_currentClient != -1;
    const auto next = m_clients.erase(found);
    if (wasCurrent && !m_clients.empty())
        m_currentClient =
            static_cast<LONG>(next != m_clients.end() ? next->first : m_clients.rbegin()->first);
    return true;
}

// ---- accounts ----

size_t CModel::GetAccounts(LONG clientId, const std::string& board, std::vector<CAccount>& accounts) const {
    accounts.clear();
    for (const CAccount& account : m_accounts)
        if (account.clientId == static_cast<ULONG>(clientId) && account.board == board)
            accounts.push_back(account);
    return accounts.size();
}

size_t CModel::GetSortedAccounts(LONG clientId, const std::string& board,
                                 std::vector<CAccount>& accounts) const {
    GetAccounts(clientId, board, accounts);
    return SortUnique(accounts);
}

size_t CModel::GetSortedBoardAccounts(const std::string& board, std::vector<CAccount>& accounts) const {
    accounts.clear();
    for (const CAccount& account : m_accounts)
        if (account.board == board) accounts.push_back(account);
    return SortUnique(accounts);
}

size_t CModel::GetAccountCodes(LONG clientId, const std::string& board, const std::string& accountCode,
                               std::vector<std::string>& codes) const {
    codes.clear();
    for (const CAccount& account : m_accounts) {
        if (account.board != board) continue;
        if (clientId != -1 && account.clientId != static_cast<ULONG>(clientId)) continue;
        if (!accountCode.empty() && account.accountCode != accountCode) continue;
        codes.push_back(account.brokerRef);
    }
    return codes.size();
}

bool CModel::HasIdForKey(const std::string& board, LONG clientId) const {
    const auto found = m_boardClients.find(board);
    return found != m_boardClients.end() && found->second.count(static_cast<ULONG>(clientId)) != 0;
}

void CModel::AddAccount(const CAccount& account) {
    m_accounts.push_back(account);
    m_boardClients[account.board].insert(account.clientId);
}

void CModel::UpdateAccount(const CAccount& account) {
    const auto found = std::find_if(m_accounts.begin(), m_accounts.end(),
                                    [&](const CAccount& a) { return a.rowId == account.rowId; });
    if (found == m_accounts.end())
        m_accounts.push_back(account);
    else
        *found = account;
    m_boardClients[account.board].insert(account.clientId);
}

void CModel::RemoveAccount(ULONG rowId) {
    const auto found = std::find_if(m_accounts.begin(), m_accounts.end(),
                                    [&](const CAccount& a) { return a.rowId == rowId; });
    if (found != m_accounts.end()) m_accounts.erase(found);
}

// ---- limits, margins, rates ----

SLimitTypes CModel::GetLimitTypes(LONG clientId, const std::string& board) const {
    const std::string key = board == "CETS" ? board : std::string("TQBR");
    const auto client = m_limitTypes.find(static_cast<ULONG>(clientId));
    if (client != m_limitTypes.end()) {
        const auto found = client->second.find(key);
        if (found != client->second.end()) return found->second;
    }
    SLimitTypes defaults;
    defaults.limitType = key == "CETS" ? 202 : 201;
    return defaults;
}

SMainMargin CModel::GetMainMargin(LONG clientId) const {
    const auto found = m_mainMargins.find(static_cast<ULONG>(clientId));
    if (found != m_mainMargins.end()) return found->second;
    SMainMargin none;
    none.clientId = static_cast<ULONG>(clientId);
    return none;
}

void CModel::SetMainMargin(ULONG clientId, double value, double limit) {
    m_mainMargins[clientId] = SMainMargin{clientId, value, limit};
}

void CModel::RemoveMainMargin(ULONG clientId) { m_mainMargins.erase(clientId); }

bool CModel::GetCurrencyRateToRub(const std::string& currency, double& rate) const {
    const auto found = m_currencyRates.find(currency);
    if (found == m_currencyRates.end()) return false;
    rate = found->second;
    return true;
}

void CModel::SetCurrencyRate(const std::string& currency, double rate) { m_currencyRates[currency] = rate; }

void CModel::SetLimitType(ULONG clientId, const std::string& board, const SLimitTypes& limits) {
    m_limitTypes[clientId][board] = limits;
}

// ---- order volumes, reserves, positions ----

SOrderVolumes CModel::GetClientOrderVolumes(LONG clientId, const std::string& table) const {
    const auto found = m_clientOrderVolumes.find(SOrderKey{static_cast<ULONG>(clientId), table});
    return found == m_clientOrderVolumes.end() ? SOrderVolumes() : found->second;
}

SOrderVolumes CModel::GetTableOrderVolumes(const std::string& table) const {
    const auto found = m_tableOrderVolumes.find(table);
    return found == m_tableOrderVolumes.end() ? SOrderVolumes() : found->second;
}

double CModel::GetOrderReserve(LONG clientId, const std::string& table, const std::string& name) const {
    const auto found = m_orderReserves.find(SOrderReserveKey{static_cast<ULONG>(clientId), table, name});
    return found == m_orderReserves.end() ? 0 : found->second;
}

double CModel::GetPortfolioPosition(const SPositionKey& key) const {
    const auto found = m_positions.find(key);
    return found == m_positions.end() ? 0 : found->second;
}

void CModel::SetClientOrderVolumes(const SOrderKey& key, const SOrderVolumes& volumes) {
    m_clientOrderVolumes[key] = volumes;
}

void CModel::SetTableOrderVolumes(const std::string& table, const SOrderVolumes& volumes) {
    m_tableOrderVolumes[table] = volumes;
}

void CModel::SetOrderReserve(const SOrderReserveKey& key, double value) { m_orderReserves[key] = value; }

void CModel::SetPortfolioPosition(const SPositionKey& key, double value) { m_positions[key] = value; }

}  // namespace QvModel
