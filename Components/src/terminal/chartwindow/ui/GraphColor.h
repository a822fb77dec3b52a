#pragma once
// The "Цвет" cell of a series row and the two colour dialogs it opens: one for points, lines, bars,
// candles, columns and point-and-figure (dialog 398), one for market profile (673). The cell draws a
// small sample of the series in its colours; its values change only through its dialog or SetColors.

#include "terminal/charts/ui/DialogLayout.h"
#include "platform/ui/property/Property.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"

// Series styles.
constexpr int kStylePoints = 1;
constexpr int kStyleLine = 2;
constexpr int kStyleBars = 3;
constexpr int kStyleCandles = 4;
constexpr int kStyleColumns = 5;
constexpr int kStylePointFigure = 6;
constexpr int kStyleMarketProfile = 7;

// The colours of a series: colour 1 rise, line, point or X colour; colour 2 fall or O colour; colour
// 3 candle shadows and frames; the width of lines, bars and candles; the market-profile colours and
// switches.
struct SSeriesColors {
    COLORREF color1 = 0, color2 = 0, color3 = 0;
    int width = 1;
    COLORREF opencolor = 0, closecolor = 0, bordercolor = 0, valueareacolor = 0;
    bool drawborder = false, drawvaluearea = false;
};

// A width outside 0..15 is 1.
int KeepSeriesWidth(int width);

// A series look (a configured series, a template's field, a draw's parameters) takes the colours and
// switches; its width follows the caller's own rule.
template <class Look>
void TakeSeriesColors(Look& look, const SSeriesColors& colors) {
    look.color1 = colors.color1;
    look.color2 = colors.color2;
    look.color3 = colors.color3;
    look.opencolor = colors.opencolor;
    look.closecolor = colors.closecolor;
    look.bordercolor = colors.bordercolor;
    look.valueareacolor = colors.valueareacolor;
    look.drawborder = colors.drawborder;
    look.drawvaluearea = colors.drawvaluearea;
}

class CGraphColorDlg : public chartdlg::CChartDialog {
public:
    CGraphColorDlg(int graphType, COLORREF color1, COLORREF color2, COLORREF color3, int width);

    // 1 OK, 2 Cancel, -1 when the dialog cannot be made.
    INT_PTR DoModal(HWND owner = GetActiveWindow()) { return Dialog::DoModal(owner); }

    int m_graphType;
    COLORREF m_color1, m_color2, m_color3;
    int m_width;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnControl(WORD id, WORD code) override;
    void OnOK() override;

private:
    void SetTexts();
    void LayOut();
    void OnWidthChanged();

    CColorSelectControl m_buttons[3];
    CEditEx m_widthEdit;
};

class CGraphColorMPDlg : public chartdlg::CChartDialog {
public:
    CGraphColorMPDlg(COLORREF openColor, COLORREF closeColor, COLORREF borderColor, COLORREF areaColor,
                     bool drawBorder, bool drawArea);

    INT_PTR DoModal(HWND owner = GetActiveWindow()) { return Dialog::DoModal(owner); }

    COLORREF m_openColor, m_closeColor, m_borderColor, m_areaColor;
    bool m_drawBorder, m_drawArea;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnControl(WORD id, WORD code) override;
    void OnOK() override;

private:
    void ShowColorButtons();

    CColorSelectControl m_open, m_close, m_border, m_area;
};

class CPropertyGraphColorItem : public CPropertyItem {
public:
    CPropertyGraphColorItem(const char* name, int graphType, const SSeriesColors& colors, LPARAM data);

    void SetColors(const SSeriesColors& colors);
    SSeriesColors GetColors() const;
    void SetGraphType(int graphType) { m_graphType = graphType; }
    int GetGraphType() const { return m_graphType; }

    void DrawValue(PROPERTYDRAWINFO& info) override;
    // A click (3) or editing (7) opens the dialog of the graph type; after its OK the grid is told of
    // the new value (colour 1, or the opening colour of a market profile).
    BOOL Activate(UINT action, LPARAM param) override;
    // Colour 1 as VT_UI4.
    BOOL GetValue(VARIANT* value) const override;
    // Takes a VT_UI4 (the value the item hands the grid) without storing it; refuses other types.
    BOOL SetValue(const VARIANT& value) override;
    using CPropertyItem::SetValue;

protected:
    std::string DisplayText() const override { return {}; }

private:
    // The sample of one 20-pixel cell.
    void DrawSample(HDC dc, const RECT& cell) const;

    SSeriesColors m_colors;
    int m_graphType;
};

// The colour cell of the series grids; width outside 1..15 is 1. Null when it cannot be made.
IProperty* CreateGraphColorItem(const char* name, int graphType, const SSeriesColors& colors, LPARAM data);
