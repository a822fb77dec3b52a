#pragma once
// The order ticket's figures read from its server's tables: the client's money, holdings, reserves,
// margin values, liquidity and active orders, the board settings and price factors, the value of a
// lot, the most the client may buy or sell (the discount calculator for limit type 201, the classic
// formula for every other client), the planned margin and the order sum. Every read goes to the
// tables of the ticket's own server; nothing is written. A query that wants the user told something
// (no market type, no quote data, no market price) leaves a message for the ticket to show. GUI
// thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/app/model/Records.h"
#include "terminal/orders/OrderFigures.h"

class CServerController;

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

namespace QvOrder {

// What the ticket's calculations read of the form.
struct SOrderContext {
    std::string market;        // the board code
    SSecurityInfo instrument;  // shortName is matched against I_NAME, name is the quotes' key
    double price = 0;
    ULONG client = 0;
    bool buy = true;
};

struct SMarginValues {
    double MV = 0, CM = 0, CPR = 0, SM = 0, MM = 0, CP = 0;
};

// A message a query asks the ticket to show: a string id (or a composed text), its caption id and
// the box's icon flags.
struct SFigureMessage {
    unsigned text = 0;
    std::string composed;
    unsigned caption = 0;
    unsigned icon = 0;
};

class CTicketFigures {
public:
    CTicketFigures(CServerController& server, const QvModel::CModel& model);

    // ---- money, holdings and limits ----
    bool GetPortfolioValue(int instrumentType, ULONG client, const std::string& market,
                           const std::string& name, double& value);
    // The client's money less what its buy orders hold (I_IN_BUY_ORDERS) on the market; false when
    // the portfolio has no money row or lacks either column.
    bool GetFreeMoney(ULONG client, const std::string& market, double& money);
    bool GetReserveSums(ULONG client, const std::string& market, double& buy, double& sell);
    bool GetMarginValues(ULONG client, const std::string& market, SMarginValues& values);
    bool GetClientMarginValue(ULONG client, const std::string& market, double& M);
    bool GetShortAndDebtCost(ULONG client, const std::string& market, const SSecurityInfo& instrument,
                             double& shortCost, double& debt);
    bool GetLiquidity(const std::string& market, const std::string& name, double& liquidity);
    bool SumActiveOrders(const char* column, bool buy, ULONG client, const std::string& market,
                         const std::string& name, double& sum);
    // The sums of several (column, buy) pairs in one pass over the orders; `sums` gets one per pair.
    bool SumActiveOrders(const std::vector<std::pair<const char*, bool>>& columns, ULONG client,
                         const std::string& market, const std::string& name, std::vector<double>& sums);
    bool GetBoardSettings(const std::string& board, double& currentType, double& orderLot, double& openType);
    bool CalcMaxLots(ULONG client, const std::string& market, const std::string& name, bool useQuote,
                     double price, double& buy, double& sell);
    // The margin-list and client-side rules.
    bool IsMarginAllowed(ULONG client, const std::string& name, bool buy);
    bool IsClientMarginSide(ULONG client, bool buy);

    // ---- valuation ----
    // CalcLotValueByType with the futures rule of type 19 (a broker market's instrument valued by its
    // extra record and multiplier).
    double CalcLotValue(int type, double n, const SQuoteInfo& quote, const QvModel::CMarket& market,
                        const SSecurityInfo& instrument);
    bool GetLotValue(const std::string& market, const std::string& name, double& value);
    bool GetLongPositionValue(ULONG client, const std::string& market, const std::string& name,
                              double& value);
    bool GetBoardPriceFactors(const std::string& market, const SSecurityInfo& instrument, double& last,
                              double& multiplier, double& addend, double& lotFactor);

    // ---- the ticket's calculations ----
    // The maximum quantity for the context; false when it could not be computed.
    bool CalcMaxQuantity(const SOrderContext& context, bool useMargin, bool marketPrice, double& quantity);
    // The planned margin percent of an order of `quantity` lots; false when not computable.
    bool CalcPlannedMargin(const SOrderContext& context, double quantity, bool marketPrice,
                           double enteredPrice, double& result);

    // The message the last calculation left; cleared by TakeMessage.
    bool HasMessage() const { return m_message.text != 0 || !m_message.composed.empty(); }
    SFigureMessage TakeMessage();
    void SetMessage(unsigned text, unsigned caption, unsigned icon);

    // Where the calculators' table errors are written (the event log); none by default.
    using LogSink = std::function<void(const std::string& text, const std::string& caption)>;
    void SetLog(LogSink log) { m_log = std::move(log); }
    void Log(const std::string& text, const std::string& caption) const;

    CServerController& GetServer() const { return m_server; }
    const QvModel::CModel& GetModel() const { return m_model; }

private:
    QvDb2::CTable* Table(const std::string& name) const;
    // The table of that catalog type for the market (broker markets take BROK's).
    QvDb2::CTable* MarketTable(const std::string& market, int type) const;

    CServerController& m_server;
    const QvModel::CModel& m_model;
    SFigureMessage m_message;
    LogSink m_log;
};

// The most lots a limit-201 client may buy or sell, from the client's portfolio, margin, active
// orders, reserves and the instrument's discount.
class CMaxOrderCalculator {
public:
    virtual ~CMaxOrderCalculator() = default;
    virtual int Calculate() = 0;
};

class CDiscountCalculator : public CMaxOrderCalculator {
public:
    CDiscountCalculator(CTicketFigures& figures, const QvModel::CMarket& market,
                        const SSecurityInfo& instrument, ULONG client, double price, bool buy);
    int Calculate() override;

    double GetDiscount(bool marginValue2);

private:
    double HoldingField(const char* field);
    double MoneyField(const char* field);
    void GetMainMargin(double& totalCurrent, double& plannedMargin, bool& marginValue2);
    double GetCommonSum();
    void GetOrders(double& buySec, double& sellSec, double& buyNotMargin);
    void LogError(const std::string& text);

    CTicketFigures& m_figures;
    const QvModel::CMarket& m_market;
    const SSecurityInfo& m_instrument;
    ULONG m_client;
    double m_price;
    bool m_buy;
};

// The money sum of an order of `quantity` lots at `price`.
class COrderSumCalculator {
public:
    COrderSumCalculator(CServerController& server, const std::string& market, const SSecurityInfo& instrument,
                        double price, double quantity);
    virtual ~COrderSumCalculator() = default;
    // Throws Win32::CException when the settlement type cannot be read or is 0.
    virtual double Calculate();

private:
    CServerController& m_server;
    std::string m_market;
    const SSecurityInfo& m_instrument;
    double m_price;
    double m_quantity;
};

}  // namespace QvOrder
