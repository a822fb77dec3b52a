#pragma once
// The custom drawer of a table view: the colours of rows and cells from the view's look, the rows
// selected with Ctrl and Shift, the cell block, its own grid lines and the drag marker, all written
// into the list's custom-draw record so that the list paints with them.

#include <memory>
#include <string>

#include "platform/ui/controls/ListView.h"
#include "terminal/controls/RowSelector.h"
#include "terminal/controls/ui/CellSelector.h"
#include "terminal/tableview/ui/CellDrawer.h"

class CTableView;

class ITableViewCustomDraw : public CRowSelector, public CCellSelector, public CCellDrawer {
public:
    virtual LRESULT OnCustomDraw(NMLVCUSTOMDRAW& record, HWND list) = 0;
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

    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& record, HWND list) override;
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

protected:
    bool ApplyHighlight(NMLVCUSTOMDRAW& record, const STableViewHighlight& group, HFONT font, bool shift);
    HFONT FontOf(const LOGFONT& font) const;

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

// The drawer of a drawer kind; every kind gets the base drawer until its own is made.
std::unique_ptr<ITableViewCustomDraw> CreateCustomDrawer(CTableView& view, int kind);
