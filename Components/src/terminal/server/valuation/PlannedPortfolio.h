#pragma once
// The planned side of the client portfolios, kept current between the server's portfolio updates:
// every inserted or changed order row adds to (or takes from) the owning client's rows of the matching
// portfolio table what the order still holds, in pieces and in money. One calculator per order change,
// made by Create, used for one Process and deleted; it holds nothing from one change to the next.
// GUI thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "terminal/tables/Table.h"

class CServerController;
class IDataSourceUpdater;

// The column indexes of an orders table, -1 for an acronym the table lacks.
struct SIndexesCache {
    int secCode = -1;  // I_SECCODE, else I_NAME
    int shortName = -1;
    int client = -1;
    int remainderSize = -1;
    int remainderRubVolume = -1;
    int remainderCurVolume = -1;
    int accruedIncome = -1;
    int accruedIncomeCur = -1;
    int direction = -1;
    int system = -1;
    int orderCode = -1;
    int orderCondition = -1;
    int board = -1;
};

// 0 the order row was inserted (the previous row is the new row), 1 it changed.
enum EUpdateOperation : int { kOrderInserted = 0, kOrderChanged = 1 };

class CPlannedPortfolioCalculator : protected SIndexesCache {
public:
    // PORTFOLIO, PORTFOLIO_TQ and PORTFOLIO_CETS have calculators of their own; any other table has
    // none (null): a base calculator would write the PORTFOLIO rows of another table's orders.
    static std::unique_ptr<CPlannedPortfolioCalculator> Create(CServerController& controller,
                                                               IDataSourceUpdater& updater,
                                                               const std::string& portfolioTable,
                                                               const std::set<std::int64_t>& markedClients);

    CPlannedPortfolioCalculator(CServerController& controller, IDataSourceUpdater& updater,
                                std::string portfolioTable);
    virtual ~CPlannedPortfolioCalculator() = default;

    virtual bool IsOrderCounted(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                const QvDb2::CRow& previousRow, int operation);
    virtual bool LoadIndexes(const QvDb2::CTable& orders);
    virtual double GetQuantityDelta(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                    const QvDb2::CRow& previousRow, int operation);
    virtual double GetRubVolumeDelta(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                     const QvDb2::CRow& previousRow, int operation);
    virtual double GetCurVolumeDelta(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                     const QvDb2::CRow& previousRow, int operation);
    // False when the change is not counted.
    virtual bool Process(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                         const QvDb2::CRow& previousRow, int operation);

    const std::string& GetPortfolioTable() const { return m_portfolioTable; }
    // The key the next row a calculator makes gets; shared by every calculator of the process.
    static std::uint32_t PeekNextRowKey();

protected:
    // Sign rules: an instrument's planned position rises with a buy, money's falls.
    enum : int { kMoneySigns = 1, kInstrumentSigns = 2 };
    enum : int { kMoneyRow = 1, kInstrumentRow = 2 };

    // What Process of every variant starts with.
    struct SOrder {
        double quantity = 0;
        double rubles = 0;
        double currency = 0;
        std::string code;
        std::string shortName;
        std::string board;
        std::int64_t client = 0;
        bool buy = false;
    };
    bool Begin(const QvDb2::CTable& orders, const QvDb2::CRow& newRow, const QvDb2::CRow& previousRow,
               int operation, SOrder& order);
    // The payment currency and currency of the order's instrument; empty when the quote is missing.
    void ReadCurrencies(const SOrder& order, std::string& currency, std::string& payCurrency);
    // Up the client's broker-code chain; a client met again ends the walk.
    void ApplyDelta(const std::string& table, double delta, std::int64_t client, const std::string& code,
                    const std::string& shortName, int instrumentType, int signRule, bool buy);
    void UpdatePortfolioRow(const std::string& table, double delta, std::int64_t client,
                            const std::string& code, const std::string& shortName, int instrumentType,
                            int signRule, bool buy);
    void ApplyQuantity(const std::string& table, const SOrder& order);
    void ApplyRubles(const std::string& table, const SOrder& order);
    bool IsExcluded(const QvDb2::CRow& row) const;
    double VolumeDelta(int volume, int income, const QvDb2::CRow& newRow, const QvDb2::CRow& previousRow,
                       int operation) const;
    double Number(const QvDb2::CRow& row, int column) const;
    std::string Rubles() const;

    IDataSourceUpdater& m_updater;
    CServerController& m_controller;
    std::string m_portfolioTable;

private:
    void LotColumns(QvDb2::CTable& table, QvDb2::CRow& row);
};

class CPlannedPortfolioCalculatorEQ : public CPlannedPortfolioCalculator {
public:
    CPlannedPortfolioCalculatorEQ(CServerController& controller, IDataSourceUpdater& updater,
                                  std::set<std::int64_t> markedClients);
    bool Process(const QvDb2::CTable& orders, const QvDb2::CRow& newRow, const QvDb2::CRow& previousRow,
                 int operation) override;

private:
    std::set<std::int64_t> m_markedClients;
};

class CPlannedPortfolioCalculatorTQ : public CPlannedPortfolioCalculator {
public:
    CPlannedPortfolioCalculatorTQ(CServerController& controller, IDataSourceUpdater& updater);
    bool Process(const QvDb2::CTable& orders, const QvDb2::CRow& newRow, const QvDb2::CRow& previousRow,
                 int operation) override;
};

class CPlannedPortfolioCalculatorCETS : public CPlannedPortfolioCalculator {
public:
    CPlannedPortfolioCalculatorCETS(CServerController& controller, IDataSourceUpdater& updater);
    bool Process(const QvDb2::CTable& orders, const QvDb2::CRow& newRow, const QvDb2::CRow& previousRow,
                 int operation) override;
};
