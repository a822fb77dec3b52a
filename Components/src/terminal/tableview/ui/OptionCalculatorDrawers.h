#pragma once
// The drawers of the option desk's views (drawer kinds 10-14): colours, fonts and grid from the template
// of the view's calculator window instead of the view's own look, group rows in the group colour with
// their fold image, the selected row's icon cell, the empty part of the list in the template's
// background, and the modulator's hint while it holds no position. Without a template they leave the
// list to paint itself.

#include "terminal/tableview/ui/CustomDrawer.h"

class CTableView_OptionCalculator;
struct SOptCalcViewSettings;
struct SOptCalcSubSettings;

// Portfolio and modulator (kinds 12 and 13), and the base of the others.
class CCustomDrawerOCBase : public CCustomDrawerBase {
public:
    explicit CCustomDrawerOCBase(CTableView& view);

    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;
    // Pens, fonts and brush from the template's record of the view's table.
    void ApplySettings() override;
    void PaintGrid(NMLVCUSTOMDRAW& record, HWND list) override;

protected:
    // What every desk drawer does first: nothing of its own without a template (answer
    // CDRF_DODEFAULT); else the template's highlights and grid, and the page and item stages asking
    // for the sub-items. True when `answer` is the whole answer.
    bool BeginStage(NMLVCUSTOMDRAW& record, HWND list, LRESULT& answer);
    // A price cell's change in the template's highlight, the selection shaded; false when none applied.
    bool ApplyDeskPriceHighlight(const STableViewPage& page, NMLVCUSTOMDRAW& record);
    CTableView_OptionCalculator* DeskView() const;
    int ViewKind() const;
    // The template's record of the view's table and its column group's (the first for other tables);
    // null without a template.
    const SOptCalcViewSettings* TableSettings() const;
    const SOptCalcSubSettings* RowSettings() const;
    bool IsGroupRow(const STableViewPage& page, int item) const;
    // The item's image in the list, -1 for none.
    static int ItemImage(HWND list, int item);
    static bool HasNoItemImage(HWND list, int item) { return ItemImage(list, item) == -1; }
    // The icon cell of the selected item: the selection's colour, then (withImage) the fold image.
    void PaintSelectedIconCell(NMLVCUSTOMDRAW& record, HWND list, bool withImage);
    // The icon cell of a group row that is not selected, in the group colour.
    void PaintGroupIconCell(NMLVCUSTOMDRAW& record, HWND list);
    void DrawModulatorHint(NMLVCUSTOMDRAW& record, HWND list);
    // The sub-item pre-paint of a row of a group table (portfolio, modulator).
    LRESULT PaintGroupTableCell(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list);
    void FillBelowAndBeside(NMLVCUSTOMDRAW& record, HWND list, const RECT& cell);
    static int SelectedItem(HWND list);

private:
    void PaintIconCell(NMLVCUSTOMDRAW& record, HWND list, COLORREF fill, bool withImage);
};

// The futures (kind 10): prices in their rise and fall colours.
class CCustomDrawerOCFutures : public CCustomDrawerOCBase {
public:
    using CCustomDrawerOCBase::CCustomDrawerOCBase;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;
};

// The calls, strikes and puts (kind 11): each series' row as a band of its caption, no grid through it.
class CCustomDrawerOCOption : public CCustomDrawerOCBase {
public:
    using CCustomDrawerOCBase::CCustomDrawerOCBase;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;
    void PaintGrid(NMLVCUSTOMDRAW& record, HWND list) override;

private:
    void DrawPositionName(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list);
};

// The quotes (kind 14).
class CCustomDrawerOCQuotes : public CCustomDrawerOCBase {
public:
    using CCustomDrawerOCBase::CCustomDrawerOCBase;
    LRESULT OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) override;
};
