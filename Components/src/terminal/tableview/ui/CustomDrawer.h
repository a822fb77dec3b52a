#pragma once
// The custom drawer of a table view: the colours of rows and cells from the view's look, the rows
// selected with Ctrl and Shift, the cell block, its own grid lines and the drag marker, all written
// into the list's custom-draw record so that the list paints with them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/ListView.h"
#include "terminal/controls/RowSelector.h"
#include "terminal/controls/ui/CellSelector.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tableview/ui/CellDrawer.h"

class CTableView;

namespace QvDb2 {
class CTable;
class CTableRepresentationBase;
}  // namespace QvDb2

// The rows a view reads once before each paint: from the list's top row, a page and two more, no
// further than the last row. A row that could not be read has no table and the key 0xFFFFFFFF.
struct STableViewPage {
    static constexpr std::int64_t kUnreadKey = 0xFFFFFFFFLL;

    QvDb2::CTableRepresentationBase* representation = nullptr;
    int first = 0;
    std::vector<QvDb2::CRow> rows;      // as displayed
    std::vector<QvDb2::CRow> baseRows;  // the table's own row
    std::vector<QvDb2::CTable*> tables;
    std::vector<std::int64_t> keys;

    bool Holds(int item) const { return item >= first && item - first < static_cast<int>(rows.size()); }
    // Null outside the page or for a row that could not be read.
    QvDb2::CTable* TableOf(int item) const {
        return Holds(item) ? tables[static_cast<size_t>(item - first)] : nullptr;
    }
    const QvDb2::CRow& RowOf(int item) const { return rows[static_cast<size_t>(item - first)]; }
    const QvDb2::CRow& BaseRowOf(int item) const { return baseRows[static_cast<size_t>(item - first)]; }
    // The row's field of that acronym in its own table; null when either is missing.
    const CVarType* FieldOf(int item, const char* acronym) const;
    void Fill(QvDb2::CTableRepresentationBase& from, int top, int count);
    // The rows changed since: texts are read where they are until the next paint fills the page.
    void Clear() {
        representation = nullptr;
        rows.clear(), baseRows.clear(), tables.clear(), keys.clear();
    }
};

// The drawer kinds of the view options; kinds without a drawer of their own get the base one.
enum ECustomDrawerKind {
    kDrawerBase = 0,
    kDrawerMainMargin = 1,
    kDrawerTransactions = 2,
    kDrawerOrdersDeals = 3,
    kDrawerStopTake = 4,
    kDrawerPortfolio = 5,
    kDrawerQuotes = 6,
    kDrawerAllTrades = 7,
    kDrawerOrdersMonitorForex = 8,
    kDrawerOrderbookExt = 9,
    kDrawerCalculatorFutures = 10,
    kDrawerCalculatorOption = 11,
    kDrawerCalculatorPortfolio = 12,
    kDrawerCalculatorModulator = 13,
    kDrawerCalculatorQuotes = 14,
    kDrawerTradesHistory = 15,
    kDrawerStrategiesMenu = 19,
};

class ITableViewCustomDraw : public CRowSelector, public CCellSelector, public CCellDrawer {
public:
    virtual LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) = 0;
    virtual void ApplySettings() {}
    virtual void SetDropMarker(int row, bool above) = 0;
    virtual int GetDropMarker() const = 0;
};

class CCustomDrawerBase : public ITableViewCustomDraw, public CDrawGridSupport {
public:
    explicit CCustomDrawerBase(CTableView& view);
    ~CCustomDrawerBase() override;
    CCustomDrawerBase(const CCustomDrawerBase&) = delete;
    CCustomDrawerBase& operator=(const CCustomDrawerBase&) = delete;

    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;
    void ApplySettings() override;
    void SetDropMarker(int row, bool above) override {
        m_markerRow = row;
        m_markerAbove = above;
    }
    int GetDropMarker() const override { return m_markerRow; }
    virtual void PaintGrid(NMLVCUSTOMDRAW& record, HWND list);

    // The helpers of the drawers per table kind; each answers whether it changed the cell.
    bool ApplyRowColors(NMLVCUSTOMDRAW& record, bool withText);
    bool ApplyRiseHighlight(NMLVCUSTOMDRAW& record, bool shift);
    bool ApplyFallHighlight(NMLVCUSTOMDRAW& record, bool shift);
    bool ApplyStaticHighlight(NMLVCUSTOMDRAW& record);
    // The highlight of a price cell from the change of its field in the row's table.
    bool ApplyPriceHighlight(NMLVCUSTOMDRAW& record, bool hasValue, double change, bool fresh);
    // At the sub-item stage: the colours the formula of a formula column left its cell in; in any other
    // column, those of the last formula found that colours whole rows, for this row.
    bool ApplyFormulaHighlight(NMLVCUSTOMDRAW& record);
    bool ShadeSelectedRow(NMLVCUSTOMDRAW& record, int delta);
    bool ShadeSelectedCell(NMLVCUSTOMDRAW& record, int delta);
    // At the sub-item stage, in a price column: the highlight of the field's last change in the row's
    // table.
    bool ApplyPriceChangeHighlight(const STableViewPage& page, NMLVCUSTOMDRAW& record);
    // The list's own selected item while the list has the keyboard focus.
    static bool IsFocusedSelection(HWND list, int item);
    // Darkens the background by 50 for the list's selected item while the list has the focus.
    static void DarkenFocusedSelection(NMLVCUSTOMDRAW& record, HWND list);
    // What a drawer whose rules work at the item stage answers there.
    LRESULT ItemStageAnswer() const {
        return m_settings.useGrid ? CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT
                                  : CDRF_NEWFONT;
    }

protected:
    bool ApplyHighlight(NMLVCUSTOMDRAW& record, const STableViewHighlight& group, HFONT font, bool shift);
    HFONT FontOf(const LOGFONT& font) const;
    // The display column of a sub-item; -1 for the number column or none.
    int DisplayColumnOf(const NMLVCUSTOMDRAW& record) const;

    CTableView& m_view;
    const STableViewSettings& m_settings;
    const STableViewRowSettings* m_rowSettings;
    const STableViewHighlights* m_highlights;
    HPEN m_hGridPen = nullptr;
    HPEN m_vGridPen = nullptr;
    HFONT m_listFont = nullptr;
    HFONT m_focusFont = nullptr, m_rowFont = nullptr, m_evenFont = nullptr;
    HFONT m_riseFont = nullptr, m_fallFont = nullptr, m_staticFont = nullptr, m_alertFont = nullptr;
    HBRUSH m_background = nullptr;
    int m_markerRow = -1;
    bool m_markerAbove = false;
    RECT m_markerRect{};
    // The last formula column whose highlight applied, kept from cell to cell and row to row.
    bool m_formulaWholeRow = false;
    std::string m_formulaName;
};

// The drawer of a drawer kind (ECustomDrawerKind).
std::unique_ptr<ITableViewCustomDraw> CreateCustomDrawer(CTableView& view, int kind);
