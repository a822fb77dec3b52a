#pragma once
// The totals strip under a table view (orders, deals, margin, portfolio and FEV portfolio sums).
// The view makes it through the factory of its server, creates its window and gives it the bottom of
// its client area; the strip reads the view's representation when the view tells it its rows changed.

#include <memory>
#include <string>

#include "platform/kernel/Types.h"

namespace QvDb2 {
class CTableRepresentationBase;
}

class ITotals {
public:
    virtual ~ITotals() = default;

    virtual bool Create() = 0;
    virtual int GetHeight() const = 0;
    virtual void Destroy() = 0;
    virtual HWND GetHwnd() const = 0;
    // The shown rows changed (a filter was set, changed or cleared).
    virtual void OnViewChanged(QvDb2::CTableRepresentationBase& representation) = 0;
    // The representation was rebuilt or replaced, or a portfolio view recomputed its rows.
    virtual void OnViewReloaded(QvDb2::CTableRepresentationBase& representation) = 0;
};

// Totals kinds of the view options: 1 orders, 2 deals, 3 margin, 4 portfolio, 5 FEV portfolio.
enum ETotalsKind {
    kTotalsNone = 0,
    kTotalsOrders = 1,
    kTotalsDeals = 2,
    kTotalsMargin = 3,
    kTotalsPortfolio = 4,
    kTotalsPortfolioFev = 5
};
