#pragma once
// The drawers of the table kinds: each paints the base drawer's colours and adds its table's own
// rules (margin rows that break the margin rules, order and transaction states, open positions and
// negative values, rising and falling prices, forex orders near the market, strategy portfolios
// that left their model). CreateCustomDrawer picks one by the view options' drawer kind.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "terminal/tableview/ui/CustomDrawer.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

// Comparisons of doubles with a relative margin of 1e-8 (at least 1e-8 absolute).
namespace drawer_rules {
bool IsDoubleGreater(double a, double b);
bool IsDoubleLess(double a, double b);
bool IsDoubleEqual(double a, double b);
}  // namespace drawer_rules

constexpr COLORREF kDrawerLightRed = RGB(255, 128, 128);
constexpr COLORREF kDrawerLightGreen = RGB(128, 255, 128);
constexpr COLORREF kDrawerLightYellow = RGB(255, 255, 128);
constexpr COLORREF kDrawerLightGrey = RGB(236, 236, 236);
constexpr COLORREF kDrawerLightBlue = RGB(128, 190, 255);
constexpr COLORREF kDrawerRed = RGB(255, 0, 0);
constexpr COLORREF kDrawerGrey = RGB(128, 128, 128);

class CCustomDrawerMainMargin : public CCustomDrawerBase {
public:
    using CCustomDrawerBase::CCustomDrawerBase;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;
};

class CCustomDrawerTransactions : public CCustomDrawerBase {
public:
    using CCustomDrawerBase::CCustomDrawerBase;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;
};

// Orders and deals, and stop and take orders: a status group's colours and font per row.
class CCustomDrawerStatusGroups : public CCustomDrawerBase {
public:
    using CCustomDrawerBase::CCustomDrawerBase;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;

protected:
    enum EGroup { kNoGroup, kRiseGroup, kFallGroup, kStaticGroup, kAlertGroup };
    virtual EGroup GroupOfStatus(long status) const = 0;
    // The prepaint answer when the table has no status column.
    virtual LRESULT AnswerWithoutStatus() const { return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT; }

private:
    int m_statusColumn = -1;
    bool m_lookedUp = false;
};

class CCustomDrawerOrdersDeals : public CCustomDrawerStatusGroups {
public:
    using CCustomDrawerStatusGroups::CCustomDrawerStatusGroups;

protected:
    EGroup GroupOfStatus(long status) const override;
};

class CCustomDrawerStopTake : public CCustomDrawerStatusGroups {
public:
    using CCustomDrawerStatusGroups::CCustomDrawerStatusGroups;

protected:
    EGroup GroupOfStatus(long status) const override;
    LRESULT AnswerWithoutStatus() const override { return CDRF_DODEFAULT; }
};

class CCustomDrawerPortfolio : public CCustomDrawerBase {
public:
    explicit CCustomDrawerPortfolio(CTableView& view);
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;

private:
    COLORREF m_rowText;
};

// Quotes and all trades: formula and price-change highlights per cell.
class CCustomDrawerQuotes : public CCustomDrawerBase {
public:
    using CCustomDrawerBase::CCustomDrawerBase;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;
};

class CCustomDrawerAllTrades : public CCustomDrawerQuotes {
public:
    using CCustomDrawerQuotes::CCustomDrawerQuotes;
};

// Forex orders whose price lies within the instrument's step of the market's bid or ask. The drawer
// watches the board's quotes and securities and repaints the list, once per paint, when they change.
class CCustomDrawerOrdersMonitorForex : public CCustomDrawerBase, public QvDb2::IRepresentationEvents {
public:
    explicit CCustomDrawerOrdersMonitorForex(CTableView& view);
    ~CCustomDrawerOrdersMonitorForex() override;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;

    void OnRowInserted(int, const QvDb2::CRow&, QvDb2::CTable&) override { InvalidateOnce(); }
    void OnRowChanged(int, const QvDb2::CRow&, QvDb2::CTable&) override { InvalidateOnce(); }

private:
    void Start(HWND list);
    void InvalidateOnce();

    const std::string m_market = "FEV";
    HWND m_list = nullptr;
    bool m_started = false;
    bool m_invalidated = false;
    std::unique_ptr<QvDb2::CTableRepresentationBase> m_quotes;
    std::unique_ptr<QvDb2::CTableRepresentationBase> m_securities;
};

class CCustomDrawerOrderbookExt : public CCustomDrawerBase {
public:
    explicit CCustomDrawerOrderbookExt(CTableView& view);
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;

private:
    bool m_lookedUp = false;
    int m_statusColumn = -1;
    int m_directionColumn = -1;
    COLORREF m_window;
};

// Each price cell against the same cell of the row below it.
class CCustomDrawerTradesHistory : public CCustomDrawerBase {
public:
    using CCustomDrawerBase::CCustomDrawerBase;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;
};

// Strategy portfolio rows whose position left the strategy's model by more than one lot.
class CCustomDrawerStrategiesMenu : public CCustomDrawerBase {
public:
    using CCustomDrawerBase::CCustomDrawerBase;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;

private:
    bool IsMismatch(const STableViewPage& page, int item);
    bool FindLimit(long long strategy, long long client, double& limit);

    bool m_mismatch = false;
    // (strategy, client) -> current limit, for one paint.
    std::map<std::pair<long long, long long>, double> m_limits;
};
