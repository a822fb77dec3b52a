/*
 * Edits and shows the look of a chart series from one cell of a property grid. A click or typing
 * in the cell opens one of two modal dialogs, chosen by graph type; the dialog works on its own
 * copies, and only after OK does the cell take them over and notify the grid. The dialog shared by
 * most styles starts from one template, which tables keyed by style relabel, hide and move into
 * shape before it is shown. The cell paints itself as a row of small samples, and the line width
 * is brought into range wherever it enters or leaves the cell.
 */
#include "terminal/chartwindow/ui/GraphColor.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/DialogResource.h"

namespace {

// DrawSample places its shapes at fixed offsets of up to 20 pixels from the left edge, so this
// cannot be changed alone.
constexpr int kSampleWidth = 20;
// The upper limit for stored widths, for typing in the dialog and for its result alike.
constexpr int kMaxWidth = 15;

// The width edit: numeric with spin, integer, not negative, at least 1.
constexpr unsigned kWidthEditStyle = 1 | 2 | 4 | 8;

// The label texts of one graph type. A type without a row in kTexts keeps all the texts of the
// template.
struct STexts {
    int graphType;
    const char* label1;
    UINT label1Id;
    const char* label2;
    UINT label2Id;
    const char* label3;
    const char* widthLabel;
};

// Empty texts keep the template's; an id takes the text from the string table.
constexpr STexts kTexts[] = {
    {kStylePoints, "Цвет точек", 0, nullptr, 0, nullptr, nullptr},
    {kStyleLine, "Цвет линии", 0, nullptr, 0, nullptr, "Толщина линии"},
    {kStyleBars, nullptr, IDS_CHART_RISE, nullptr, IDS_CHART_FALL, nullptr, "Толщина бара"},
    {kStyleCandles, nullptr, IDS_CHART_RISE, nullptr, IDS_CHART_FALL, "Тени", "Толщина свечей и рамки"},
    {kStyleColumns, nullptr, IDS_CHART_RISE, nullptr, IDS_CHART_FALL, nullptr, nullptr},
    {kStylePointFigure, "Крестики", 0, "Нолики", 0, nullptr, "Толщина Х и О"},
};

void SetLabel(HWND dialog, int id, const char* text, UINT textId) {
    if (textId) {
        SetDlgItemText(dialog, id, platform::ui::LoadStringText(textId).c_str());
    } else if (text) {
        SetDlgItemText(dialog, id, text);
    }
}

// A pen and a brush selected for the life of the object.
class CSelected {
public:
    // Without `fill` the stock null brush is selected, so shapes are only outlined and `brush` is
    // ignored. m_brush then stays null, which tells the destructor that there is no brush to
    // delete.
    CSelected(HDC dc, COLORREF pen, int width, COLORREF brush, bool fill)
        : m_dc(dc),
          m_pen(CreatePen(PS_SOLID, width, pen)),
          m_brush(fill ? CreateSolidBrush(brush) : nullptr) {
        m_oldPen = SelectObject(dc, m_pen);
        m_oldBrush = SelectObject(dc, m_brush ? m_brush : GetStockObject(NULL_BRUSH));
    }
    ~CSelected() {
        // The old objects go back first, because a pen or brush must not be deleted while it is
        // still selected into a device context.
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        DeleteObject(m_pen);
        if (m_brush) DeleteObject(m_brush);
    }

private:
    HDC m_dc;
    HPEN m_pen;
    HBRUSH m_brush;
    HGDIOBJ m_oldPen, m_oldBrush;
};

// LineTo leaves out the end pixel: a line from x 3 to x 6 covers 3, 4 and 5. The offsets in
// DrawSample count on this.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// A 4 by 4 pixel block without its corners, 12 pixels in all: the first loop fills the two middle
// rows, the second the shorter rows above and below. (x, y) is not the corner of the block: it
// spans x - 2 to x + 1 and y - 1 to y + 2.
void Dot(HDC dc, int x, int y, COLORREF color) {
    for (int px = x - 2; px <= x + 1; ++px) {
        SetPixel(dc, px, y, color);
        SetPixel(dc, px, y + 1, color);
    }
    for (int px = x - 1; px <= x; ++px) {
        SetPixel(dc, px, y - 1, color);
        SetPixel(dc, px, y + 2, color);
    }
}

}  // namespace

// A width that is too large falls back to 1 and is not cut to the limit: 15 stays 15, but 16 and
// -1 both give 1. 0 is kept, and a GDI pen of width 0 draws one pixel wide.
int KeepSeriesWidth(int width) { return width < 0 || width > kMaxWidth ? 1 : width; }

// ---- dialog 398 ----

CGraphColorDlg::CGraphColorDlg(int graphType, COLORREF color1, COLORREF color2, COLORREF color3, int width)
    : CChartDialog(IDD_GRAPH_COLOR),
      m_graphType(graphType),
      m_color1(color1),
      m_color2(color2),
      m_color3(color3),
      m_width(KeepSeriesWidth(width)) {
    res::RegisterAll();
}

// The order matters: the controls are attached before they are given values, and the window is
// centred last because LayOut may change its height.
BOOL CGraphColorDlg::OnInitDialog(HWND, LPARAM) {
    const COLORREF colors[] = {m_color1, m_color2, m_color3};
    const int ids[] = {IDC_GC_COLOR1, IDC_GC_COLOR2, IDC_GC_COLOR3};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i].SubclassWindow(GetDlgItem(ids[i]));
        m_buttons[i].SetColor(colors[i]);
    }
    m_widthEdit.SubclassWindow(GetDlgItem(IDC_GC_WIDTH));
    m_widthEdit.ModifyEditStyle(0, kWidthEditStyle);
    m_widthEdit.SetStep(1);
    SendDlgItemMessage(m_hWnd, IDC_GC_WIDTH, EM_LIMITTEXT, 4, 0);
    // A stored width of 0 passes KeepSeriesWidth but is below what the edit accepts, so it is
    // shown as 1.
    const int shown = m_width >= 1 && m_width <= kMaxWidth ? m_width : 1;
    SetDlgItemText(m_hWnd, IDC_GC_WIDTH, std::to_string(shown).c_str());
    SetTexts();
    LayOut();
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

void CGraphColorDlg::SetTexts() {
    for (const STexts& t : kTexts) {
        if (t.graphType != m_graphType) continue;
        SetLabel(m_hWnd, IDC_GC_LABEL1, t.label1, t.label1Id);
        SetLabel(m_hWnd, IDC_GC_LABEL2, t.label2, t.label2Id);
        SetLabel(m_hWnd, IDC_GC_LABEL3, t.label3, 0);
        SetLabel(m_hWnd, IDC_GC_WIDTH_LABEL, t.widthLabel, 0);
    }
}

// Moves controls relative to where they stand, so it must run only once per window; a second call
// would shift and shrink everything again. A graph type without an entry keeps the template's
// layout.
void CGraphColorDlg::LayOut() {
    struct SLayout {
        int graphType;
        std::vector<int> hidden;
        std::vector<int> moved;
        int rows;
    };
    static const SLayout kLayouts[] = {
        {kStylePoints,
         {IDC_GC_LABEL2, IDC_GC_LABEL3, IDC_GC_WIDTH_LABEL, IDC_GC_COLOR2, IDC_GC_COLOR3, IDC_GC_WIDTH},
         {IDOK, IDCANCEL},
         3},
        {kStyleLine,
         {IDC_GC_LABEL2, IDC_GC_LABEL3, IDC_GC_COLOR2, IDC_GC_COLOR3},
         {IDOK, IDCANCEL, IDC_GC_WIDTH, IDC_GC_WIDTH_LABEL},
         2},
        {kStyleBars, {IDC_GC_LABEL3, IDC_GC_COLOR3}, {IDOK, IDCANCEL, IDC_GC_WIDTH, IDC_GC_WIDTH_LABEL}, 1},
        {kStylePointFigure,
         {IDC_GC_LABEL3, IDC_GC_COLOR3},
         {IDOK, IDCANCEL, IDC_GC_WIDTH, IDC_GC_WIDTH_LABEL},
         1},
        {kStyleColumns,
         {IDC_GC_LABEL3, IDC_GC_COLOR3, IDC_GC_WIDTH_LABEL, IDC_GC_WIDTH},
         {IDOK, IDCANCEL},
         2},
    };
    // The height of the first colour button is the unit for all moves, which lets the layout
    // follow the size the dialog really has on screen.
    const RECT first = chartdlg::ChildRect(GetDlgItem(IDC_GC_COLOR1));
    const int row = first.bottom - first.top;
    // Candles use every control of the template, so nothing is hidden. Only the width label moves
    // up by a fifth of a row and grows by half its height: with a row of 20 and a label of 16
    // pixels, 4 up and 8 taller.
    if (m_graphType == kStyleCandles) {
        const HWND label = GetDlgItem(IDC_GC_WIDTH_LABEL);
        const RECT rect = chartdlg::ChildRect(label);
        chartdlg::ShiftControl(label, -row / 5, (rect.bottom - rect.top) / 2);
        return;
    }
    for (const SLayout& layout : kLayouts) {
        if (layout.graphType != m_graphType) continue;
        // The width edit's spin lives inside it and goes with it.
        for (int id : layout.hidden) ShowWindow(GetDlgItem(id), SW_HIDE);
        // For a line `rows` is 2, so with buttons 20 pixels high the remaining controls move up 40
        // pixels, and the group frame and the window lose the same 40.
        const int dy = layout.rows * row;
        for (int id : layout.moved) chartdlg::ShiftControl(GetDlgItem(id), -dy);
        chartdlg::ShiftControl(GetDlgItem(IDC_GC_GROUP), 0, -dy);
        chartdlg::ShrinkWindow(m_hWnd, dy);
    }
}

// Writing the corrected text raises EN_CHANGE again and so re-enters this method. That ends at
// once because the new text is in range: 20 becomes 15, and the second pass changes nothing.
void CGraphColorDlg::OnWidthChanged() {
    const std::string text = chartdlg::ControlText(GetDlgItem(IDC_GC_WIDTH));
    if (text.empty()) return;  // being typed
    const int value = std::atoi(text.c_str());
    if (value > kMaxWidth) {
        SetDlgItemText(m_hWnd, IDC_GC_WIDTH, std::to_string(kMaxWidth).c_str());
    } else if (value < 1) {
        SetDlgItemText(m_hWnd, IDC_GC_WIDTH, "1");
    }
}

// The only place where the public fields are written back, so after Cancel they still hold the
// values passed in.
void CGraphColorDlg::OnOK() {
    m_color1 = m_buttons[0].GetColor();
    m_color2 = m_buttons[1].GetColor();
    m_color3 = m_buttons[2].GetColor();
    // OnWidthChanged lets an empty edit stand, so the check is repeated here: atoi gives 0 for
    // empty text and the clamp makes it 1.
    const int width = std::atoi(chartdlg::ControlText(GetDlgItem(IDC_GC_WIDTH)).c_str());
    m_width = std::clamp(width, 1, kMaxWidth);
    EndDialog(IDOK);
}

bool CGraphColorDlg::OnControl(WORD id, WORD code) {
    switch (id) {
        case IDC_GC_WIDTH:
            if (code == EN_CHANGE) OnWidthChanged();
            return true;
        default:
            return false;
    }
}

// ---- dialog 673 ----

CGraphColorMPDlg::CGraphColorMPDlg(COLORREF openColor, COLORREF closeColor, COLORREF borderColor,
                                   COLORREF areaColor, bool drawBorder, bool drawArea)
    : CChartDialog(IDD_GRAPH_COLOR_MP),
      m_openColor(openColor),
      m_closeColor(closeColor),
      m_borderColor(borderColor),
      m_areaColor(areaColor),
      m_drawBorder(drawBorder),
      m_drawArea(drawArea) {
    res::RegisterAll();
}

BOOL CGraphColorMPDlg::OnInitDialog(HWND, LPARAM) {
    m_open.SubclassWindow(GetDlgItem(IDC_GCMP_OPEN));
    m_open.SetColor(m_openColor);
    m_close.SubclassWindow(GetDlgItem(IDC_GCMP_CLOSE));
    m_close.SetColor(m_closeColor);
    m_border.SubclassWindow(GetDlgItem(IDC_GCMP_BORDER));
    m_border.SetColor(m_borderColor);
    m_area.SubclassWindow(GetDlgItem(IDC_GCMP_AREA));
    m_area.SetColor(m_areaColor);
    // The boxes must be ticked before ShowColorButtons, which reads its state from them and not
    // from the fields.
    CheckDlgButton(m_hWnd, IDC_GCMP_DRAW_BORDER, m_drawBorder ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_GCMP_DRAW_AREA, m_drawArea ? BST_CHECKED : BST_UNCHECKED);
    ShowColorButtons();
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

// Runs at the start and after each click on a box, so the border and area colour buttons are
// visible only while their switch is on.
void CGraphColorMPDlg::ShowColorButtons() {
    const bool border = IsDlgButtonChecked(m_hWnd, IDC_GCMP_DRAW_BORDER) == BST_CHECKED;
    const bool area = IsDlgButtonChecked(m_hWnd, IDC_GCMP_DRAW_AREA) == BST_CHECKED;
    ShowWindow(GetDlgItem(IDC_GCMP_BORDER), border ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(IDC_GCMP_AREA), area ? SW_SHOW : SW_HIDE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Colours are read from hidden buttons too, so switching the border or the area off does not lose
// its colour.
void CGraphColorMPDlg::OnOK() {
    m_openColor = m_open.GetColor();
    m_closeColor = m_close.GetColor();
    m_borderColor = m_border.GetColor();
    m_areaColor = m_area.GetColor();
    m_drawBorder = IsDlgButtonChecked(m_hWnd, IDC_GCMP_DRAW_BORDER) == BST_CHECKED;
    m_drawArea = IsDlgButtonChecked(m_hWnd, IDC_GCMP_DRAW_AREA) == BST_CHECKED;
    EndDialog(IDOK);
}

bool CGraphColorMPDlg::OnControl(WORD id, WORD code) {
    switch (id) {
        case IDC_GCMP_DRAW_BORDER:
        case IDC_GCMP_DRAW_AREA:
            if (code == BN_CLICKED) ShowColorButtons();
            return true;
        default:
            return false;
    }
}

// ---- the cell ----

CPropertyGraphColorItem::CPropertyGraphColorItem(const char* name, int graphType, const SSeriesColors& colors,
                                                 LPARAM data)
    : CPropertyItem(name, data), m_graphType(graphType) {
    SetColors(colors);
}

// Replaces the whole set, market-profile colours and switches included; a caller that changes one
// colour should start from GetColors.
void CPropertyGraphColorItem::SetColors(const SSeriesColors& colors) {
    m_colors = colors;
    m_colors.width = KeepSeriesWidth(colors.width);
}

SSeriesColors CPropertyGraphColorItem::GetColors() const {
    SSeriesColors colors = m_colors;
    colors.width = KeepSeriesWidth(colors.width);
    return colors;
}

// The old content is cleared first, so the caller must pass an initialised VARIANT.
BOOL CPropertyGraphColorItem::GetValue(VARIANT* value) const {
    if (!value) return FALSE;
    VariantClear(value);
    value->vt = VT_UI4;
    value->ulVal = m_colors.color1;
    return TRUE;
}

BOOL CPropertyGraphColorItem::SetValue(const VARIANT& value) { return value.vt == VT_UI4; }

// Other actions, Cancel and a dialog that could not be made all return TRUE with the colours
// untouched and no message to the grid. Each dialog changes only its own part of the set: the
// market-profile one leaves colours 1 to 3 and the width alone, the other leaves the profile
// colours and switches.
BOOL CPropertyGraphColorItem::Activate(UINT action, LPARAM) {
    if (action != PACTION_CLICK && action != PACTION_EDITCHAR) return TRUE;
    VARIANT value{};
    value.vt = VT_UI4;
    if (m_graphType == kStyleMarketProfile) {
        CGraphColorMPDlg dialog(m_colors.opencolor, m_colors.closecolor, m_colors.bordercolor,
                                m_colors.valueareacolor, m_colors.drawborder, m_colors.drawvaluearea);
        if (dialog.DoModal() != IDOK) return TRUE;
        m_colors.opencolor = dialog.m_openColor;
        m_colors.closecolor = dialog.m_closeColor;
        m_colors.bordercolor = dialog.m_borderColor;
        m_colors.valueareacolor = dialog.m_areaColor;
        m_colors.drawborder = dialog.m_drawBorder;
        m_colors.drawvaluearea = dialog.m_drawArea;
        value.ulVal = m_colors.opencolor;
    } else {
        CGraphColorDlg dialog(m_graphType, m_colors.color1, m_colors.color2, m_colors.color3, m_colors.width);
        if (dialog.DoModal() != IDOK) return TRUE;
        m_colors.color1 = dialog.m_color1;
        m_colors.color2 = dialog.m_color2;
        m_colors.color3 = dialog.m_color3;
        m_colors.width = KeepSeriesWidth(dialog.m_width);
        value.ulVal = m_colors.color1;
    }
    // The new colours are already stored, so a handler that calls GetColors sees them. The message
    // must be sent and not posted, because it carries the address of the local `value`.
    if (HWND grid = GetOwner())
        SendMessage(grid, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&value),
                    reinterpret_cast<LPARAM>(this));
    return TRUE;
}

// SaveDC and RestoreDC confine the clipping to this cell; the clipping itself cuts a sample that
// is wider than the cell.
void CPropertyGraphColorItem::DrawValue(PROPERTYDRAWINFO& info) {
    const RECT& rect = info.rcItem;
    const int saved = SaveDC(info.hDC);
    IntersectClipRect(info.hDC, rect.left, rect.top, rect.right, rect.bottom);
    // The first sample is drawn however narrow the cell is, further ones only if they end before
    // the right edge. A cell 50 pixels wide gets two samples, at 0 and 20; one at 40 would end at
    // 60.
    for (int left = rect.left; left == rect.left || left + kSampleWidth < rect.right; left += kSampleWidth)
        DrawSample(info.hDC, RECT{left, rect.top, left + kSampleWidth, rect.bottom});
    RestoreDC(info.hDC, saved);
}

// Sample coordinates hang on the left, top, bottom and middle of the cell, so the shapes stretch
// with the row height while their horizontal places stay fixed.
void CPropertyGraphColorItem::DrawSample(HDC dc, const RECT& cell) const {
    const int L = cell.left, T = cell.top, B = cell.bottom, M = (T + B) / 2;
    const int width = KeepSeriesWidth(m_colors.width);
    const COLORREF c1 = m_colors.color1, c2 = m_colors.color2, c3 = m_colors.color3;
    switch (m_graphType) {
        case kStylePoints:
            Dot(dc, L + 3, M - 3, c1);
            Dot(dc, L + 7, B - 5, c1);
            Dot(dc, L + 12, T + 2, c1);
            Dot(dc, L + 16, M + 3, c1);
            break;
        case kStyleLine: {
            CSelected pen(dc, c1, width, 0, false);
            // The line starts and ends at middle height, and its last point is the left edge of
            // the next sample, so neighbouring samples join into one curve.
            const POINT points[] = {{L, M},          {L + 3, M},      {L + 7, B - 1},
                                    {L + 12, T + 1}, {L + 16, M + 3}, {L + 20, M}};
            Polyline(dc, points, 6);
            break;
        }
        case kStyleBars: {
            // A high-low line with the opening tick on the left and the closing one on the right.
            const struct {
                int x, top, bottom, open, close;
                COLORREF color;
            } bars[] = {{L + 6, T + 2, B - 4, B - 6, T + 4, c1}, {L + 14, T + 4, B - 2, T + 6, B - 4, c2}};
            // The first bar opens near its bottom and closes near its top, a rise in colour 1; the
            // second does the reverse in colour 2.
            for (const auto& bar : bars) {
                CSelected pen(dc, bar.color, width, 0, false);
                Line(dc, bar.x, bar.top, bar.x, bar.bottom);
                Line(dc, bar.x - 3, bar.open, bar.x, bar.open);
                Line(dc, bar.x, bar.close, bar.x + 4, bar.close);
            }
            break;
        }
        case kStyleCandles: {
            const struct {
                int x, top, bottom, bodyTop, bodyBottom;
                COLORREF fill;
            } candles[] = {{L + 5, T + 1, B - 3, T + 4, B - 6, c1}, {L + 14, T + 3, B - 1, T + 6, B - 4, c2}};
            for (const auto& candle : candles) {
                CSelected pen(dc, c3, width, candle.fill, true);
                Line(dc, candle.x, candle.top, candle.x, candle.bodyTop);
                Line(dc, candle.x, candle.bodyBottom, candle.x, candle.bottom);
                // Rectangle leaves out its right and bottom edges, so the body covers x - 3 to x +
                // 3 and is centred on the shadow line. The shadows stop at the body and do not run
                // through it.
                Rectangle(dc, candle.x - 3, candle.bodyTop, candle.x + 4, candle.bodyBottom);
            }
            break;
        }
        case kStyleColumns: {
            {
                CSelected pen(dc, c1, 1, c1, true);
                Rectangle(dc, L + 2, T + 3, L + 9, B);
            }
            CSelected pen(dc, c2, 1, c2, true);
            Rectangle(dc, L + 11, M, L + 18, B);
            break;
        }
        case kStylePointFigure: {
            {
                CSelected pen(dc, c1, width, 0, false);
                Line(dc, L + 2, T + 3, L + 9, B - 3);
                Line(dc, L + 2, B - 3, L + 9, T + 3);
            }
            CSelected pen(dc, c2, width, 0, false);
            // Equal start and end points make Arc draw the whole ellipse, which gives the O;
            // unlike Ellipse it never fills.
            Arc(dc, L + 11, T + 3, L + 19, B - 3, L + 15, T + 3, L + 15, T + 3);
            break;
        }
        case kStyleMarketProfile: {
            // A profile drawn as rows of blocks of the three highlight colours.
            static constexpr struct {
                int x, row;
                COLORREF color;
            } kBlocks[] = {{2, 0, RGB(255, 0, 0)}, {2, 1, RGB(0, 128, 0)}, {6, 1, RGB(0, 0, 255)},
                           {2, 2, RGB(0, 128, 0)}, {6, 2, RGB(255, 0, 0)}, {10, 2, RGB(0, 0, 255)},
                           {2, 3, RGB(0, 0, 255)}, {6, 3, RGB(0, 128, 0)}};
            // Four rows at a step of 4 with blocks 5 pixels high share their border lines and take
            // 17 pixels, from M - 8 to M + 8, centred in the cell.
            const int top = M - 8;
            for (const auto& block : kBlocks) {
                CSelected pen(dc, RGB(0, 0, 0), 1, block.color, true);
                Rectangle(dc, L + block.x, top + block.row * 4, L + block.x + 5, top + block.row * 4 + 5);
            }
            break;
        }
        default:
            break;
    }
}

// The item comes from new, and the caller receives the bare pointer.
IProperty* CreateGraphColorItem(const char* name, int graphType, const SSeriesColors& colors, LPARAM data) {
    SSeriesColors kept = colors;
    // Stricter than KeepSeriesWidth: a width of 0 also becomes 1 here.
    if (kept.width < 1 || kept.width > kMaxWidth) kept.width = 1;
    auto* item = new (std::nothrow) CPropertyGraphColorItem(name, graphType, kept, data);
    if (!item) return nullptr;
    item->SetColors(kept);
    item->SetGraphType(graphType);
    return item;
}
