#pragma once
// The option desk's engine: a consumer of the first server's futures and option quotes and option
// securities that keeps FUTURES_CALCOPTION (the futures of the chosen underlyings with their option
// statistics) and OPTION_CALCOPTION (their options under expiry headers, with implied volatilities,
// theoretical and intrinsic values and Greeks). Calculator windows choose the underlyings, the
// settings give the rate and volatility of each. Everything runs on the GUI thread.

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"
#include "terminal/tables/values/VarType.h"
#include "terminal/tableview/OptionDesk.h"
#include "terminal/templates/OptCalcTemplate.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

class CServerController;
class CServerDataSource;
class CVarType;
class IMarginLibraryClient;

// The tables the engine reads and writes, looked up by name when the initial load completes.
struct STablePointers {
    QvDb2::CTable* futuresQuotes = nullptr;       // QUOTES_PSFU
    QvDb2::CTable* futuresQuotesIndex = nullptr;  // QUOTES_PSFU*
    QvDb2::CTable* optionQuotes = nullptr;        // QUOTES_PSOP
    QvDb2::CTable* optionQuotesIndex = nullptr;   // QUOTES_PSOP*
    QvDb2::CTable* futuresTrades = nullptr;       // ALL_TRADES_PSFU
    QvDb2::CTable* futuresTradesIndex = nullptr;  // ALL_TRADES_PSFU*
    QvDb2::CTable* optionSecurities = nullptr;    // SECURITIES_PSOP
    // The desk tables keep their rows in their index tables, by code and board, as quote tables do.
    QvDb2::CTable* futuresDesk = nullptr;       // FUTURES_CALCOPTION
    QvDb2::CTable* futuresDeskIndex = nullptr;  // FUTURES_CALCOPTION*
    QvDb2::CTable* optionDesk = nullptr;        // OPTION_CALCOPTION
    QvDb2::CTable* optionDeskIndex = nullptr;   // OPTION_CALCOPTION*
    // The client's positions and their desk, when the catalog has them.
    QvDb2::CTable* portfolioFutures = nullptr;  // PORTFOLIO_PSFU
    QvDb2::CTable* portfolioOptions = nullptr;  // PORTFOLIO_PSOP
    QvDb2::CTable* portfolioDesk = nullptr;     // PORTFOLIO_CALCOPTION
    QvDb2::CTable* modelledDesk = nullptr;      // DIDEDEZ_CALCOPTION, the modelled portfolio
};

// Column indexes, -1 for an optional column the catalog lacks.
struct SAcronymIndexes {
    struct SFuturesQuote {
        int last, prevClose, name, emitent, volatility, pdate, date, board;
    } futuresQuoteColumns{};
    struct SOptionQuote {
        int pdate, date, emitent, callPut, last, prevClose, name, bid, ask, strike, board, volatility, volSht,
            volOpen, root, settleType;
    } optionQuoteColumns{};
    int tradeName = -1, tradeLast = -1;
    int securityEmitent = -1;
    struct SFuturesDesk {
        int prev, prevPercent, avgPutIv, avgCallIv, putVolume, callVolume, putOpenInterest, callOpenInterest,
            avgPutForts, avgCallForts, volumeRatio, openInterestRatio, strikesCount, name, board;
    } futuresDeskColumns{};
    struct SOptionDesk {
        int iv, theor, intrinsic, ivBid, ivAsk, delta, gamma, theta, vega, prev, prevPercent, positionName,
            columnType, extracted;
        int pdate, date, last, bid, ask, emitent, name, strike, callPut, settleType, volatility, root, board;
        int shortName;
    } optionDeskColumns{};
    // PORTFOLIO_CALCOPTION: the portfolio's columns first, as the desk table is derived from it.
    struct SPortfolioDesk {
        int key, client, name, shortName, planned, instrumentType, date, pdate, callPut, strike, delta,
            positionName, gamma, theta, vega, dateEx, columnType, extracted, rid, emitent, go, volatility;
    } portfolioDeskColumns{};
    struct SModelledDesk {
        int key, positionName, shortName, quantity, pdate, strike, callPut, openPrice, last, grossIn,
            grossOut, grossPl, delta, gamma, theta, vega, dateEx, fullName, name, go, columnType, extracted,
            emitent, root, board, volatility;
    } modelledColumns{};
    // Desk columns the modelled members read; -1 where the catalog has none.
    int futuresDeskBid = -1, futuresDeskAsk = -1, futuresDeskFullName = -1, futuresDeskShortName = -1,
        futuresDeskTheor = -1, optionDeskFullName = -1, securityRoot = -1;
};

class COptionModelatorPoints;

class CCalculationOption : public QvController::CDataConsumer,
                           public IServerService,
                           public IOptionsCalcItems,
                           public IOptionDesk,
                           public STablePointers,
                           public SAcronymIndexes,
                           public CBlackScholes {
public:
    explicit CCalculationOption(CServerController& controller);
    ~CCalculationOption() override;

    // ---- consumer entries ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDataLoadComplete() override { OnInitialLoadComplete(); }
    void OnDisconnected() override;
    void OnInitialLoadComplete();

    // ---- life ----
    // True when the catalog holds every table and column the desk needs.
    bool Init();
    void Stop() override;
    bool IsActive() const { return m_active; }
    bool IsReady() const { return m_ready; }

    // ---- underlyings chosen by the windows, counted ----
    bool AddEmitent(const std::string& emitent);
    bool RemoveEmitent(const std::string& emitent);
    int GetEmitentCount(const std::string& emitent) const;

    // ---- settings ----
    void SetOptionsCalcItems(const std::map<std::string, SOptionsCalcItem>& items, bool recalculate) override;
    const std::map<std::string, SOptionsCalcItem>& GetOptionsCalcItems() const { return m_items; }
    double GetVolatility(const std::string& emitent) const;

    // Names whose option rows are next built folded, in front of those already waiting.
    void AddCollapsedNames(const std::vector<std::string>& names);
    int NextRowId(const std::string& table);
    int NextHeaderKey() { return m_headerKey--; }

    // ---- row builders ----
    // Store mode: 0 a new row, 1 a change of a stored one, any other value stores nothing; with bulk
    // set the views wait for the table's refresh.
    void UpdateFuturesRow(const QvDb2::CRow& quote, int storeMode, bool bulk, bool countStrikes);
    void UpdateOptionRow(const QvDb2::CRow& quote, int storeMode, bool bulk);
    // A futures' expiry (column I_PDATE) or trade day (I_DATE) as its quote or desk row gives it; for
    // one that gives none, those of its series: the latest expiry among the options written on it.
    CVarType FuturesDate(const QvDb2::CRow& futures, int column);

    // ---- portfolio rows ----
    // A member of PORTFOLIO_CALCOPTION from a row of PORTFOLIO_PSFU or PORTFOLIO_PSOP: mode 0 a new
    // member (and its group's header), 1 the member made earlier from the same row; others nothing.
    // The views wait for the caller's RefreshTable.
    void UpdatePortfolioRow(QvDb2::CTable& source, const QvDb2::CRow& row, int mode);
    // Re-prices a member or header at the desk's futures price, then refreshes the table.
    void RecalcPortfolioRow(const QvDb2::CRow& row);
    bool HasPortfolio() const { return m_portfolioReady; }

    // ---- modelled positions (DIDEDEZ_CALCOPTION) ----
    // The store the groups are kept in between sessions; null: none.
    void SetModelatorPoints(COptionModelatorPoints* points) { m_points = points; }
    void AddEmptyPosition(const std::string& group) override;
    // Mode 0 adds a member from a row of FUTURES_CALCOPTION*, OPTION_CALCOPTION*, PORTFOLIO_CALCOPTION
    // or DIDEDEZ_CALCOPTION (whose row carries its own group and quantity) and answers its key; mode 1
    // re-prices a DIDEDEZ_CALCOPTION member, or puts the desk row's instrument in place of the member
    // `entry.memberKey`. -1 when nothing new was stored.
    std::int64_t AddPositionToDidedez(const std::string& table, const QvDb2::CRow& row, int mode,
                                      bool refresh, bool regroup, const SModelledEntry& entry = {});
    void RecalcDidedezGroup(const std::string& group);
    void RecalcDidedezGroupMargin(const std::string& group);
    // The groups into the point store: only once they were loaded, and never an empty table over them.
    void SaveModelledPortfolio() override;
    void LoadModelledPortfolio();
    bool HasModelled() const { return m_modelledReady; }

    // ---- the calculator windows (CalculatorWindows.cpp) ----
    bool RegisterWindow(HWND window, const std::vector<IOptionDeskView*>& views) override;
    bool UnregisterWindow(HWND window) override;
    bool FindWindowTemplate(HWND window, COptCalcTemplateData*& found) override;
    bool RefreshWindow(HWND window) override;
    bool ApplyTemplateToWindow(HWND window, const std::string& name) override;
    void RegisterUnderlying(const std::string& emitent) override { AddEmitent(emitent); }
    void UnregisterUnderlying(const std::string& emitent) override { RemoveEmitent(emitent); }
    void SetCollapsedOptions(const std::vector<std::string>& names) override { AddCollapsedNames(names); }
    bool StoreDeskRows(const std::string& table, const std::vector<QvDb2::CRow>& rows) override;
    bool IsDeskLoaded() const override { return m_active; }
    std::int64_t AddPositionToModulator(const std::string& table, const QvDb2::CRow& row, int mode,
                                        const SModelledEntry& entry) override {
        return AddPositionToDidedez(table, row, mode, true, true, entry);
    }
    bool DeleteModulatorRows(const std::vector<std::int64_t>& keys, const std::string& position) override;
    // Where the registry posts to a window; the window layer's by default.
    using WindowPoster = std::function<void(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;
    void SetWindowPoster(WindowPoster poster) { m_poster = std::move(poster); }

    // Why the implied volatility of the option `code` in the option desk's column `acronym` was not
    // found, for the cell's tip; empty for a found one, another table or column.
    std::string GetImpliedVolatilityHint(const std::string& table, const std::string& code,
                                         const std::string& acronym) const;

private:
    // One option's share of its futures' statistics: (volatility, volume, open interest, IV), each
    // only when the option has it.
    struct SShare {
        std::string futures;
        bool call = true;
        std::optional<double> values[4];
    };
    struct SSide {
        double sums[4] = {0, 0, 0, 0};
        int counts[4] = {0, 0, 0, 0};
    };
    struct SFuturesStats {
        SSide call, put;
    };

    bool LookUpColumns();
    bool LookUpPortfolioColumns();
    bool LookUpModelledColumns();
    // The members of an instrument whose desk row changed, at its current price.
    void RepriceModelled(const std::string& code, const QvDb2::CRow& deskRow, bool futures);
    void RecalcDidedezGroup(const std::string& group, bool margin);
    void SetModelledGreeks(QvDb2::CRow& row, const QvDb2::CRow& option, double quantity);
    std::string SecurityEmitentOfRoot(const std::string& root) const;
    std::string OptionMemberEmitent(const std::string& futuresCode) const;
    // The underlying issuer of a position's instrument as the desk knows it; empty when the desk lacks it.
    std::string PortfolioEmitent(QvDb2::CTable& source, const QvDb2::CRow& row);
    void BuildPortfolio(const std::set<std::string>& emitents);
    void RoutePortfolioRow(QvDb2::CTable& source, const QvDb2::CRow& row);
    void RecalcPortfolio(const std::string& futuresCode);
    void RecalcPortfolioRow(QvDb2::CRow row, bool refresh);
    // The group totals of (client, position name) into `header`; with `margin` the margins too.
    void TotalPortfolioGroup(QvDb2::CRow& header, const std::string& client, const std::string& position,
                             bool margin);
    const QvDb2::CRow* FindPortfolioMember(std::int64_t sourceKey);
    const QvDb2::CRow* FindPortfolioHeader(const std::string& client, const std::string& position);
    const QvDb2::CRow* FindOptionByShortName(const std::string& shortName);
    // 0 without an opened margin library.
    double PositionMargin(const std::string& shortName, double quantity, bool futures);
    void SetFuturesPosition(QvDb2::CRow& row, const QvDb2::CRow& futures, double quantity);
    // A position's expiry, valuation date and the days between them from its option's desk row; the days.
    int SetPositionDates(QvDb2::CRow& row, const QvDb2::CRow& option);
    // The four position Greeks of `quantity` options at the desk futures' price, `days` before expiry.
    void SetPositionGreeks(QvDb2::CRow& row, const QvDb2::CRow& option, const QvDb2::CRow& futures,
                           double quantity, int days);
    void StartGoLibrary();
    void StopGoLibrary();
    // The margin library when it is there and logged in; null otherwise.
    IMarginLibraryClient* OpenedGoLibrary() const;
    void BuildAtLoad();
    void BuildEmitents(const std::set<std::string>& emitents);
    bool Store(QvDb2::CTable& table, const QvDb2::CRow& row, int storeMode, bool bulk);
    // The latest row of a code and board in an index table; null when it holds none.
    static const QvDb2::CRow* FindIndexed(QvDb2::CTable& index, const std::string& code, const char* board);
    // Once per table.
    void LogFailure(const std::string& table, const char* what);
    const QvDb2::CRow* FindCached(QvDb2::CTable& index, int nameColumn,
                                  std::map<std::string, std::int32_t>& cache, const std::string& code);
    // `known`: the option's implied volatility at that underlying, when already found.
    void UpdateStatistics(const QvDb2::CRow& quote, const std::string& code, const QvDb2::CRow& futuresDesk,
                          double underlying, double rate, const SImpliedVolatility* known, bool bulk);
    void AddHeader(const QvDb2::CRow& quote, int days, bool bulk);
    int ExpandedState(const QvDb2::CRow& quote, const std::string& code);
    void DeleteEmitentRows(const std::string& emitent);
    SOptionsCalcItem ItemOf(const std::string& emitent) const;
    bool AddMissingItems();
    void HandItemsToSettings(bool recalculate);

    CServerController& m_controller;
    CServerDataSource* m_dataSource = nullptr;
    bool m_active = false;
    bool m_ready = false;
    int m_headerKey = -2;
    std::map<std::string, SOptionsCalcItem> m_items;
    std::map<std::string, int> m_emitents;  // selected underlyings and their counts
    std::list<std::string> m_collapsed;
    std::map<std::string, int> m_rowIds;
    // Checked on use: an index key may come to hold another code after a table was cleared.
    std::map<std::string, std::int32_t> m_futuresQuoteKeys, m_futuresTradeKeys;
    // The expiry groups (expiry, futures, kind, settlement) given a header, and the first member's
    // code of each expiry (expiry, futures, settlement), whose folding a new option takes.
    std::set<std::string> m_headers;
    std::map<std::string, std::string> m_firstMembers;
    std::map<std::string, SShare> m_shares;        // by option code
    std::map<std::string, SFuturesStats> m_stats;  // by futures code
    // By futures code: the latest expiry among its options and that option's trade day, read from
    // the option quotes when first asked and kept up as they come.
    struct SSeriesExpiry {
        int day = 0;
        CVarType expiry, date;
    };
    std::map<std::string, SSeriesExpiry> m_seriesExpiries;
    const SSeriesExpiry& SeriesExpiry(const std::string& futuresCode);
    void NoteSeriesExpiry(SSeriesExpiry& series, const QvDb2::CRow& option) const;
    // By option code: why the implied volatilities of the last price, the bid and the ask were not found.
    std::map<std::string, std::array<EImpliedVolatilityFailure, 3>> m_ivFailures;
    std::set<std::string> m_loggedTables;
    bool m_portfolioReady = false;
    bool m_modelledReady = false;
    // Set once the groups were read from the store: only then may a save replace them.
    bool m_modelledLoaded = false;
    COptionModelatorPoints* m_points = nullptr;
    // Per source table: (source column, desk column) of the acronyms both have.
    std::map<const QvDb2::CTable*, std::vector<std::pair<int, int>>> m_portfolioCopies;
    // The calculator windows: their views (the windows own them) and their templates.
    std::map<HWND, std::vector<IOptionDeskView*>> m_windowViews;
    std::map<HWND, COptCalcTemplateData> m_windowTemplates;
    WindowPoster m_poster;
};

// `points`: the store of the modelled groups, or null.
ServerServiceFactory MakeOptionCalculatorFactory(COptionModelatorPoints* points = nullptr);
