#pragma once
// The totals strips under the table views: orders (the model's running sums of active orders), deals
// (the market's totals table for the clients in view), margin (the first row of the margin totals
// table), portfolio (the shown rows, by market) and FEV portfolio (four figures the view pushes).
// Each is a child dialog of the view; the view places it under its list and tells it of its rows.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/tableview/Totals.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

class ITableViewServer;

// A number with two decimals and comma thousands separators, as the English locale writes it.
std::string FormatTotalsNumber(double value);

// The strip of that kind for the view of the market `name`; null for a kind without one and for a
// deals strip of a market without a totals table. The caller creates its window.
std::unique_ptr<ITotals> CreateTotals(int kind, const std::string& name, HWND parent,
                                      ITableViewServer& server);

class CTotalsPanel : public platform::ui::Dialog, public ITotals {
public:
    CTotalsPanel(UINT dialog, int height, HWND parent, ITableViewServer& server);
    ~CTotalsPanel() override;

    bool Create() override;
    int GetHeight() const override { return m_height; }
    void Destroy() override;
    HWND GetHwnd() const override { return m_hWnd; }
    void OnViewChanged(QvDb2::CTableRepresentationBase&) override {}
    void OnViewReloaded(QvDb2::CTableRepresentationBase&) override {}

    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    std::string GetItemText(int id) const;

protected:
    // The number into the control; `autosize` widens it to 7 pixels a character of the text or of
    // `minimumChars`, whichever is more, 20 pixels high.
    void SetNumberText(int id, double value, bool autosize, int minimumChars);
    void ShowItem(int id, bool shown);
    // The values take the bold font; each line's values widen and the captions after them move
    // when the strip is wider than its template. Lines alternate caption, value.
    virtual std::vector<int> ValueItems() const = 0;
    virtual std::vector<std::vector<int>> ResizeLines() const { return {}; }
    virtual void OnInit() {}
    virtual void OnTimer(UINT_PTR id) { (void)id; }

    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    ITableViewServer& m_server;
    HWND m_parent;
    std::string m_name;
    int m_kind = 0;

private:
    void Layout(int width);

    struct SPlaced {
        int id;
        RECT rect;
    };
    int m_height;
    HFONT m_bold = nullptr;
    int m_templateWidth = 0;
    std::vector<std::vector<SPlaced>> m_lines;
};

class CTotalsOrders : public CTotalsPanel {
public:
    CTotalsOrders(bool kzt, HWND parent, ITableViewServer& server);

    void Destroy() override;
    void OnViewChanged(QvDb2::CTableRepresentationBase& representation) override { Schedule(representation); }
    void OnViewReloaded(QvDb2::CTableRepresentationBase& representation) override {
        Schedule(representation);
    }
    // Timer 1 of the strip: a pending notification is calculated at its tick.
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kPeriod = 5000;

protected:
    std::vector<int> ValueItems() const override;
    std::vector<std::vector<int>> ResizeLines() const override;
    void OnInit() override;
    void OnTimer(UINT_PTR id) override;

private:
    void Schedule(QvDb2::CTableRepresentationBase& representation);
    void Calculate(QvDb2::CTableRepresentationBase& representation);

    bool m_pending = false;
    QvDb2::CTableRepresentationBase* m_last = nullptr;
};

class CTotalsDeals : public CTotalsPanel, private QvDb2::IRepresentationEvents {
public:
    CTotalsDeals(bool kzt, HWND parent, ITableViewServer& server);
    ~CTotalsDeals() override;

    bool Create() override;
    void Destroy() override;
    void OnViewChanged(QvDb2::CTableRepresentationBase& representation) override;
    void OnViewReloaded(QvDb2::CTableRepresentationBase& representation) override;

protected:
    std::vector<int> ValueItems() const override;
    std::vector<std::vector<int>> ResizeLines() const override;

private:
    void OnRowInserted(int, const QvDb2::CRow&, QvDb2::CTable&) override { Recalculate(); }
    void OnRowChanged(int, const QvDb2::CRow&, QvDb2::CTable&) override { Recalculate(); }
    void OnRowsReloaded(QvDb2::CTable&) override { Recalculate(); }
    // A deleted or cleared row takes its share away at once.
    void OnRowDeleted(int, const QvDb2::CRow&, QvDb2::CTable&) override { Recalculate(); }
    void OnRowsCleared(QvDb2::CTable&) override { Recalculate(); }
    void OnRefreshed() override { ResolveColumns(); }

    void ResolveColumns();
    void RefineFilter();
    void Recalculate();
    bool HasAncestorInSet(std::int64_t client, const std::set<std::int64_t>& clients);

    std::unique_ptr<QvDb2::CTableRepresentationBase> m_own;
    QvDb2::CTableRepresentationBase* m_view = nullptr;
    QvDb2::CTableFilter m_filter;
    // I_BOUGHT, I_SOLD, I_VOLRUB, I_BROKER_COMMISSION, I_EXCHANGE_COMMISSION, I_COMMISSION
    int m_columns[6] = {-1, -1, -1, -1, -1, -1};
    int m_clientColumn = -1;
};

class CTotalsMargin : public CTotalsPanel, private QvDb2::IRepresentationEvents {
public:
    CTotalsMargin(HWND parent, ITableViewServer& server);
    ~CTotalsMargin() override;

    bool Create() override;
    void Destroy() override;

protected:
    std::vector<int> ValueItems() const override;
    std::vector<std::vector<int>> ResizeLines() const override;

private:
    void OnRowInserted(int, const QvDb2::CRow&, QvDb2::CTable&) override { ShowValues(); }
    void OnRowChanged(int, const QvDb2::CRow&, QvDb2::CTable&) override { ShowValues(); }
    void OnRowsReloaded(QvDb2::CTable&) override { ShowValues(); }
    void OnRefreshed() override { ShowValues(); }
    void ShowValues();

    std::unique_ptr<QvDb2::CTableRepresentationBase> m_own;
};

class CTotalsPortfolio : public CTotalsPanel {
public:
    // 0 TQ, 1 CETS, 2 KASE, 3 any other market.
    CTotalsPortfolio(int variant, HWND parent, ITableViewServer& server);

    void OnViewChanged(QvDb2::CTableRepresentationBase& representation) override {
        Calculate(representation);
    }
    void OnViewReloaded(QvDb2::CTableRepresentationBase& representation) override {
        Calculate(representation);
    }
    int GetVariant() const { return m_variant; }

protected:
    std::vector<int> ValueItems() const override;
    void OnInit() override;

private:
    void Calculate(QvDb2::CTableRepresentationBase& representation);
    void PlaceRightOf(int moved, int reference);

    int m_variant;
};

class CTotalsPortfolioFev : public CTotalsPanel {
public:
    CTotalsPortfolioFev(HWND parent, ITableViewServer& server);

    // Financial result, variation margin, open position and its limit.
    void SetValues(const double values[4]);

protected:
    std::vector<int> ValueItems() const override;
    std::vector<std::vector<int>> ResizeLines() const override;
};
