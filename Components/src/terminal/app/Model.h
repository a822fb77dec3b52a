#pragma once
// The account and market model: what the terminal knows, per server connection, of the markets it
// may trade on, the clients and their accounts, the instruments of each market, limit types, margins
// and currency rates, the volumes held in active orders and the current positions, and which client
// and market the user works with. The server controller holds one and fills the markets and the
// instrument indexes; the model keeps the rest current from the server's tables as a consumer of
// them (ModelUpdates.cpp). GUI thread only; no locks.
//
// The market-code classifiers are pure functions of a trading-board code, callable with or without a
// model object. Codes are compared whole, byte-wise and case-sensitively; an empty code matches
// nothing. Every query answers an unknown key with an empty record (ids -1, empty texts), an empty
// container, -1, 0 or false, and changes nothing; only GetMarketRef throws.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terminal/app/model/AccountRecords.h"
#include "terminal/app/model/ModelOwner.h"
#include "terminal/app/model/Records.h"
#include "terminal/protocol/controller/DataConsumer.h"

namespace QvModel {

using CMarketMap = std::map<std::string, CMarket>;
using CClientMap = std::map<ULONG, SClientInfo>;
using CInstrumentMap = std::map<std::string, SSecurityInfo>;

class CModel : public QvController::CDataConsumer {
public:
    // Registers with the owner's consumer registry (none without an owner or its controller).
    explicit CModel(IModelOwner* owner);
    ~CModel() override;

    IModelOwner* GetOwner() const { return m_owner; }

    // ---- markets ----
    // A copy from all markets, or the empty market record.
    CMarket GetMarket(const std::string& code) const;
    CMarket FindMarket(const std::string& code) const { return GetMarket(code); }
    // Throws Win32::CException for a code the model does not hold.
    const CMarket& GetMarketRef(const char* code) const;
    bool GetAvailableMarkets(CMarketMap& markets) const;
    // Empty while the market filter is off, and while no market is available.
    bool GetChosenMarkets(CMarketMap& markets) const;
    bool IsMarketFilterOn() const { return m_marketFilterOn; }
    // True when the filter is off or the market is chosen.
    bool IsMarketChosen(const std::string& code) const;
    // The copy the market had when it became available; the empty record when it is not available.
    CMarket GetCurrentMarket() const;
    const std::string& GetCurrentMarketCode() const { return m_currentMarket; }
    bool SetCurrentMarket(const std::string& code);
    const std::set<std::string>& GetServerMarkets() const { return m_serverMarkets; }
    std::set<std::string>& GetServerMarkets() { return m_serverMarkets; }
    // With the filter on: the available markets of the list become the chosen ones and the first of
    // them in code order the current market (none: the empty code). Off leaves both. The flag.
    bool SetChosenMarkets(const std::vector<std::string>& codes, bool filterOn);
    // The codes the user chose, in code order, including those that are not (yet) available: a
    // market the server offers only after the choice was read joins the chosen ones then.
    const std::set<std::string>& GetChosenMarketCodes() const { return m_chosenCodes; }
    // The first market, and every market, among the parents of the table's catalog entry (a trailing
    // "*" of the name is ignored); empty when there is none.
    std::string GetTableMarketCode(const std::string& table) const;
    void GetTableMarketCodes(const std::string& table, std::set<std::string>& codes) const;
    void GetTableMarkets(const std::string& table, std::set<std::string>& codes) const {
        GetTableMarketCodes(table, codes);
    }

    // The server controller builds the market maps. `currency` and `group` may be null; `rank` is the
    // catalog market's.
    bool AddMarket(const std::string& code, const std::string& name, LONG kind, LONG id, const char* currency,
                   const char* group, LONG rank = 1000);
    bool AddServerMarket(const std::string& code);
    // Every market but BROK.
    void AddAllServerMarkets();
    void ClearServerMarkets() { m_serverMarkets.clear(); }
    // Empties all markets and the available ones; the server markets and the chosen ones stay.
    void ClearMarkets();

    // The display name of a market group (dictionary "markets_group"), and the group of a display name.
    std::string GetMarketGroupName(const std::string& groupCode) const;
    std::string FindMarketGroupCode(const std::string& groupName) const;

    // ---- clients ----
    bool GetClients(CClientMap& clients) const;
    size_t GetClientCount() const { return m_clients.size(); }
    size_t GetClientIds(std::set<ULONG>& ids) const;
    SClientInfo GetClient(LONG id) const;
    // -1 for the ids -1 and 0 and for unknown ids.
    LONG GetClientBrokerCode(LONG id) const;
    // The client whose full name is the text. Two clients of that name give the empty record and set
    // `ambiguous`: selectors choose clients by id, and typed text must name one client.
    SClientInfo FindClientByFullName(std::string_view fullName, bool* ambiguous = nullptr) const;
    SClientInfo FindClientByLogin(std::string_view fullName, bool* ambiguous = nullptr) const {
        return FindClientByFullName(fullName, ambiguous);
    }
    LONG GetCurrentClientId() const { return m_currentClient; }
    SClientInfo GetCurrentClient() const { return GetClient(m_currentClient); }
    bool SetCurrentClientId(LONG id);
    // The clients, the clients-loaded flag and the active count; then the clients pane's caption.
    void ClearClients();
    void SetClientsLoaded(bool loaded) { m_clientsLoaded = loaded; }
    bool IsClientsLoaded() const { return m_clientsLoaded; }
    // The ACTIVITY row count the clients pane keeps here for its caption.
    int GetActiveClients() const { return m_activeClients; }
    void SetActiveClients(int count) { m_activeClients = count; }
    // Clients, instrument indexes, accounts, instrument extras, order reserves and positions.
    bool ClearUserData();

    // ---- accounts (copies; the output is emptied first; the count in it) ----
    size_t GetAccounts(LONG clientId, const std::string& board, std::vector<CAccount>& accounts) const;
    // Sorted by account code, the first of several with one code kept.
    size_t GetSortedAccounts(LONG clientId, const std::string& board, std::vector<CAccount>& accounts) const;
    size_t GetSortedBoardAccounts(const std::string& board, std::vector<CAccount>& accounts) const;
    // Broker references of the board's accounts of the client (-1 any) with the account code (empty
    // any), in arrival order.
    size_t GetAccountCodes(LONG clientId, const std::string& board, const std::string& accountCode,
                           std::vector<std::string>& codes) const;
    // Whether the client has (had) an account on the board.
    bool HasIdForKey(const std::string& board, LONG clientId) const;

    // ---- instruments ----
    SSecurityInfo GetInstrument(const std::string& marketCode, const std::string& shortName) const;
    SSecurityInfo GetInstrumentBySecCode(const std::string& marketCode, const std::string& secCode) const;
    bool GetInstrumentMap(const std::string& marketCode, CInstrumentMap& instruments) const;
    bool GetInstrumentNames(const std::string& marketCode, std::map<std::string, std::string>& names) const;
    // The market's index, or for FEV, RTSM and markets without an instruments table one record per
    // row of its quotes (else all-trades) table.
    bool LoadInstruments(const std::string& marketCode, CInstrumentMap& instruments) const;
    bool IsInstrumentOfTable(const std::string& table, const std::string& shortName, std::string& marketCode,
                             SSecurityInfo& instrument) const;
    bool FindInstrumentOfTableByCode(const std::string& table, const std::string& secCode,
                                     std::string& marketCode, SSecurityInfo& instrument) const;
    bool GetInstrumentsOfTable(const std::string& table, const std::string& secCode, std::string& marketCode,
                               SSecurityInfo& instrument) const {
        return FindInstrumentOfTableByCode(table, secCode, marketCode, instrument);
    }
    bool FindInstrumentExtra(const std::string& shortName, SInstrumentExtra& extra) const;
    // The server controller fills the indexes while it reads the securities tables. The first
    // descriptor of a short name stays; the code maps to the latest short name.
    void AddInstrument(const std::string& marketCode, const SSecurityInfo& instrument);
    // Whether AddInstrument of the short name and code would change nothing.
    bool HoldsInstrument(std::string_view marketCode, std::string_view shortName,
                         std::string_view name) const;
    // Grows whenever a security code stops mapping to the short name it mapped to.
    std::uint64_t GetInstrumentsRevision() const { return m_instrumentsRevision; }
    void SetInstrument(const std::string& m, const SSecurityInfo& i) { AddInstrument(m, i); }
    void SetInstrumentExtra(const std::string& shortName, const SInstrumentExtra& extra);
    void SetInstrumentValuation(const std::string& s, const SInstrumentExtra& e) { SetInstrumentExtra(s, e); }

    // ---- rates, limits, margins ----
    bool GetCurrencyRateToRub(const std::string& currency, double& rate) const;
    bool LookupInt64(const std::string& currency, double& rate) const {
        return GetCurrencyRateToRub(currency, rate);
    }
    // US dollars per unit of the FEV instrument's currency, and of its cross currency.
    double GetBaseCurrencyRate(const std::string& shortName) const;
    double GetCurrencyRate(const std::string& shortName) const;
    // The FEV instrument that pairs the currency with USD; the empty record when none.
    SSecurityInfo FindFevUsdPair(const std::string& currency) const;
    // Every board but CETS is looked up as TQBR; the default is type 201 (202 for CETS), both flags.
    SLimitTypes GetLimitTypes(LONG clientId, const std::string& board) const;
    SMainMargin GetMainMargin(LONG clientId) const;

    // ---- orders and positions, read by the totals rows and the limit calculations ----
    const std::map<SOrderKey, SOrderVolumes>& GetClientOrderVolumes() const { return m_clientOrderVolumes; }
    const std::map<std::string, SOrderVolumes>& GetTableOrderVolumes() const { return m_tableOrderVolumes; }
    const std::map<SOrderReserveKey, double>& GetOrderReserves() const { return m_orderReserves; }
    const std::map<SPositionKey, double>& GetPositions() const { return m_positions; }
    SOrderVolumes GetClientOrderVolumes(LONG clientId, const std::string& table) const;
    SOrderVolumes GetTableOrderVolumes(const std::string& table) const;
    double GetOrderReserve(LONG clientId, const std::string& table, const std::string& name) const;
    double GetPortfolioPosition(const SPositionKey& key) const;

    // ---- the server's tables ----
    // The fixed tables, then every orders table (type 11) and portfolio table (10, 34, 35).
    void SubscribeTables();
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    // Only the orders and portfolio tables' changes move what the old row held.
    bool TakesOldRow(const QvDb2::CTable& table) const override;
    void OnUpdate(QvDb2::CTable& t, const QvDb2::CRow& n, const QvDb2::CRow& o, int kind) {
        DoUpdate(t, n, o, kind == 1);
    }
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    // The server sent the table's message without rows (the end of its snapshot).
    void OnTableLoaded(QvDb2::CTable& table) override;
    void OnTableRefreshed(QvDb2::CTable& table) { OnTableLoaded(table); }
    void OnTableCleared(QvDb2::CTable& table) override;
    void OnDisconnected() override;

    // What the table handlers change.
    // Inserts or overwrites; false when the record was there unchanged. The first client becomes the
    // current one.
    bool AddOrUpdateClient(const SClientInfo& client);
    // The next client in id order becomes current when the current one goes (the last when it was the
    // highest); false for an unknown id.
    bool RemoveClient(ULONG id);
    void AddAccount(const CAccount& account);
    void UpdateAccount(const CAccount& account);
    void RemoveAccount(ULONG rowId);
    void SetMainMargin(ULONG clientId, double value, double limit);
    void RemoveMainMargin(ULONG clientId);
    void SetCurrencyRate(const std::string& currency, double rate);
    void SetLimitType(ULONG clientId, const std::string& board, const SLimitTypes& limits);
    void SetClientOrderVolumes(const SOrderKey& key, const SOrderVolumes& volumes);
    void SetTableOrderVolumes(const std::string& table, const SOrderVolumes& volumes);
    void SetOrderReserve(const SOrderReserveKey& key, double value);
    void SetPortfolioPosition(const SPositionKey& key, double value);
    // The CLIENTS row of the current server's logged-in user names its client to the connection's logs.
    void ReportUserClientName(QvDb2::CTable& table);

    // ---- market-code classifiers ----
    // The equity boards, the auction boards among them.
    static bool IsEquityMarket(std::string_view code);
    static bool IsAuctionMarket(std::string_view code);
    static bool IsNegotiatedMarket(std::string_view code);
    static bool IsRepoMarket(std::string_view code);
    static bool IsEqRepoMarket(std::string_view code);
    static bool IsPsRepoMarket(std::string_view code);
    static bool IsDerivativesMarket(std::string_view code);
    static bool IsEtDerivativesMarket(std::string_view code);
    static bool IsUEquityMarket(std::string_view code);
    static bool IsBexMarket(std::string_view code);
    static bool IsKaseMarket(std::string_view code);
    // Codes that begin with "EQ" ("EQ" itself included).
    static bool IsEqMarket(std::string_view code);
    static bool IsEqBoard(std::string_view code) { return IsEqMarket(code); }

private:
    enum class ETableKind { Other, Orders, Portfolio };
    ETableKind KindOf(const QvDb2::CTable& table) const;
    void OnClientRow(QvDb2::CTable& table, const QvDb2::CRow& row);
    void OnOrderRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow* oldRow, bool deleted);
    void ShareOrderRow(const QvDb2::CTable& table, const QvDb2::CRow& row, double sign);
    void OnPortfolioRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow* oldRow,
                        bool deleted);
    // Forgets what the orders or portfolio table contributed.
    void ForgetOrderTable(const std::string& table);
    void ForgetPositions(const std::string& table);
    // The volumes and reserves of the table made again from its stored rows.
    void RecountOrderTable(QvDb2::CTable& table);
    // The controller of the application's current server, else the own one.
    IModelOwner* CurrentServerOwner() const;
    // The catalog markets among the parents of the table's catalog entry, in their order.
    std::vector<std::string> TableMarkets(const std::string& table) const;
    // A market has become available: with the filter on it joins the chosen ones when the user chose
    // it, and is current while no market is.
    void OnMarketAvailable(const CMarket& market);
    double FevRate(const std::string& shortName, bool cross) const;

    IModelOwner* m_owner;
    CMarketMap m_allMarkets;
    std::set<std::string> m_serverMarkets;
    CMarketMap m_availableMarkets;
    CMarketMap m_chosenMarkets;
    std::set<std::string> m_chosenCodes;
    bool m_marketFilterOn = false;
    CClientMap m_clients;
    std::vector<CAccount> m_accounts;
    std::map<ULONG, SMainMargin> m_mainMargins;
    std::map<std::string, std::set<ULONG>> m_boardClients;
    std::map<ULONG, std::map<std::string, SLimitTypes>> m_limitTypes;
    std::map<SOrderReserveKey, double> m_orderReserves;
    std::map<SPositionKey, double> m_positions;
    std::map<SOrderKey, SOrderVolumes> m_clientOrderVolumes;
    std::map<std::string, SOrderVolumes> m_tableOrderVolumes;
    LONG m_currentClient = -1;
    std::string m_currentMarket;
    std::map<std::string, SMarketInstruments> m_instruments;
    // Every market's security codes with the short name each maps to, hashed: a change of a
    // securities row asks it whether the model holds the instrument as it is.
    std::unordered_map<SMarketCode, std::string, SMarketCodeHash, SMarketCodeEqual> m_shortNameByCode;
    std::uint64_t m_instrumentsRevision = 1;
    std::map<std::string, SInstrumentExtra> m_instrumentExtras;
    std::map<std::string, double> m_currencyRates;
    bool m_clientsLoaded = false;
    int m_activeClients = 0;
    // The last table's first market, asked at every change of a securities row, while the catalog it
    // was read from has the same revision (revisions are never given twice).
    struct STableMarket {
        std::string table;
        std::uint64_t catalogRevision = 0;
        std::string market;
    };
    mutable STableMarket m_lastTableMarket;
};

// "ALLM", the pseudo-market that stands for all markets.
bool IsAllMarketsCode(std::string_view code);

}  // namespace QvModel

// Codes that begin with "TQ" ("TQ" itself included).
bool IsTqMarket(std::string_view code);
