/*
 * Shows two sets of chart numbers as grid cells and edits each in a modal dialog. A click or a
 * typed character reaches a cell's Activate, which fills a dialog from the cell's members and runs
 * it. The dialog's OnOK checks the typed text and refuses to close on a bad number, so the cell
 * copies back values that have passed. The cell then sends the grid WM_PROPERTY_CHANGED with one
 * of the numbers as a VARIANT, while the others stay readable in the item. Drawing builds the text
 * anew from the same members each time.
 */
#include "terminal/chartwindow/ui/SeriesParams.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/DialogResource.h"

namespace {

constexpr int kMaxCellDecimals = 9;
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Zero within 1e-8 of the larger of 1 and the value, or below it.
bool NotPositive(double value) {
    // The tolerance stops a tiny typed size from passing as positive: 1e-9 counts as zero, 1e-7
    // does not. From 1 upwards the second test can't hold, as the bound is a hundred-millionth of
    // the value itself.
    return value < 0 || std::fabs(value) <= 1e-8 * std::max(1.0, std::fabs(value));
}

// The shortest text that reads back as the value ("0.1", "5").
std::string ShortestText(double value) {
    char buffer[64];
    // to_chars writes no terminating zero, so the string is built from the returned end. It also
    // ignores the locale, so the decimal separator is a point.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// An edit's text as it is, without the numeric edit rewriting it to the step's decimals.
void SetRawText(HWND edit, const std::string& text) {
    SendMessage(edit, WM_SETTEXT, 1, reinterpret_cast<LPARAM>(text.c_str()));
}

// The format must take exactly one double. Text longer than 63 characters is cut by snprintf.
std::string Printf(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// SendMessage returns after the grid has handled the message, so the value may live on the
// caller's stack. Without a grid window nothing is sent.
void SendToGrid(HWND grid, VARIANT& value, IProperty* item) {
    if (grid)
        SendMessage(grid, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&value),
                    reinterpret_cast<LPARAM>(item));
}

// Draws the text at the left of the room, cut with an ellipsis when it does not fit, and takes its
// width off the room; false when no room is left after it.
bool DrawPart(HDC dc, const std::string& text, RECT& room) {
    RECT measured = room;
    // DT_CALCRECT draws nothing and just resizes the rectangle, so it works on a copy of the room.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured,
             DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const int width = measured.right - measured.left;
    RECT target = room;
    const bool fits = width <= room.right - room.left;
    if (fits) target.right = room.left + width;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &target,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (fits ? 0 : DT_END_ELLIPSIS));
    // The left edge moves even when the text was cut, which can leave the room inverted, so
    // callers stop at false. In a room from 0 to 50, a text 20 wide leaves 20 to 50 and gives
    // true; one 50 wide fits but gives false, as nothing can follow it.
    room.left += width;
    return fits && room.left < room.right;
}

}  // namespace

// ---- dialog 671 ----

CGraphMPParamsDlg::CGraphMPParamsDlg(int groupSize, double symbolSize, double priceStep)
    : CChartDialog(IDD_GRAPH_MP_PARAMS),
      m_groupSize(groupSize),
      m_symbolSize(symbolSize),
      m_priceStep(priceStep) {
    res::RegisterAll();
}

BOOL CGraphMPParamsDlg::OnInitDialog(HWND, LPARAM) {
    m_groupEdit.SubclassWindow(GetDlgItem(IDC_MPP_GROUP));
    m_groupEdit.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_symbolEdit.SubclassWindow(GetDlgItem(IDC_MPP_SYMBOL));
    m_symbolEdit.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_symbolEdit.SetStep(m_priceStep);
    SetDlgItemText(m_hWnd, IDC_MPP_GROUP, std::to_string(m_groupSize).c_str());
    // The step is set before this and the raw text comes last, so a size finer than the step is
    // shown in full.
    SetRawText(GetDlgItem(IDC_MPP_SYMBOL), ShortestText(m_symbolSize));
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

// Both numbers are checked before either member is written, so a refused entry leaves the dialog
// open with its old values. atoi gives 0 for empty text or text without a leading number, which
// the group check then refuses.
void CGraphMPParamsDlg::OnOK() {
    const std::string symbolText = chartdlg::ControlText(GetDlgItem(IDC_MPP_SYMBOL));
    const double symbol = TypedNumberOr(symbolText, 0);
    if (NotPositive(symbol)) {
        chartdlg::ShowErrorById(m_hWnd, IDS_MP_SYMBOL_NOT_POSITIVE);
        return;
    }
    const int group = std::atoi(chartdlg::ControlText(GetDlgItem(IDC_MPP_GROUP)).c_str());
    if (group <= 0) {
        chartdlg::ShowErrorById(m_hWnd, IDS_MP_GROUP_NOT_POSITIVE);
        return;
    }
    m_groupSize = group;
    m_symbolSize = symbol;
    const size_t point = symbolText.find('.');
    // Counts the characters after the point as typed, trailing zeros included: "0.25" gives 2,
    // "0.250" gives 3, "5" and "5." give 0.
    m_decimals = point == std::string::npos ? 0 : static_cast<int>(symbolText.size() - point - 1);
    EndDialog(IDOK);
}

// ---- dialog 597 ----

CGraphXOParamsDlg::CGraphXOParamsDlg(double boxSize, double minBoxSize, int reversal, int priceType)
    : CChartDialog(IDD_GRAPH_XO_PARAMS),
      m_boxSize(boxSize),
      m_minBoxSize(minBoxSize),
      m_reversal(reversal),
      m_priceType(priceType) {
    res::RegisterAll();
}

BOOL CGraphXOParamsDlg::OnInitDialog(HWND, LPARAM) {
    m_boxEdit.SubclassWindow(GetDlgItem(IDC_XOP_BOX));
    m_boxEdit.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_boxEdit.SetStep(m_minBoxSize);
    m_reversalEdit.SubclassWindow(GetDlgItem(IDC_XOP_REVERSAL));
    m_reversalEdit.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    SetRawText(GetDlgItem(IDC_XOP_BOX), ShortestText(m_boxSize));
    SetDlgItemText(m_hWnd, IDC_XOP_REVERSAL, std::to_string(m_reversal).c_str());
    const HWND combo = GetDlgItem(IDC_XOP_PRICE);
    // An entry's position is its price type code, so the order must stay in line with the suffixes
    // in CellParts and with the codes 0 to 3 kept in the series.
    for (const char* text : {"Close", "Hi", "Lo", "Hi-Lo"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(m_priceType), 0);
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

// The size is tested against zero first, so that case gets its own message, and then against the
// minimum: with a minimum of 0.01, 0.005 is refused and 0.01 passes. The price type isn't stored
// here because OnControl has already done it.
void CGraphXOParamsDlg::OnOK() {
    const double box = TypedNumberOr(chartdlg::ControlText(GetDlgItem(IDC_XOP_BOX)), 0);
    const int reversal = std::atoi(chartdlg::ControlText(GetDlgItem(IDC_XOP_REVERSAL)).c_str());
    if (NotPositive(box)) {
        chartdlg::ShowErrorById(m_hWnd, IDS_XO_BOX_NOT_POSITIVE);
        return;
    }
    if (box < m_minBoxSize) {
        const std::string text = Printf("Величина порога должна быть числом больше %f", m_minBoxSize);
        MessageBox(m_hWnd, text.c_str(), "Ошибка", MB_ICONERROR);
        return;
    }
    if (reversal <= 0) {
        chartdlg::ShowErrorById(m_hWnd, IDS_XO_REVERSAL_NOT_POSITIVE);
        return;
    }
    m_boxSize = box;
    m_reversal = reversal;
    EndDialog(IDOK);
}

// The choice goes into m_priceType at once, before OK. A cancelled dialog does no harm to the
// cell, since Activate reads the type back after IDOK alone.
bool CGraphXOParamsDlg::OnControl(WORD id, WORD code) {
    switch (id) {
        case IDC_XOP_PRICE:
            if (code == CBN_SELCHANGE)
                m_priceType = static_cast<int>(SendMessage(GetDlgItem(IDC_XOP_PRICE), CB_GETCURSEL, 0, 0));
            return true;
        default:
            return false;
    }
}

// ---- the point-and-figure cell ----

CPropertyXOParamsItem::CPropertyXOParamsItem(const char* name, COLORREF color1, COLORREF color2,
                                             COLORREF color3, int width, double boxSize, double priceStep,
                                             int reversal, int priceType, LPARAM data)
    : CPropertyItem(name, data),
      m_color1(color1),
      m_color2(color2),
      m_color3(color3),
      m_width(width < 0 || width > 15 ? 1 : width),
      m_priceStep(priceStep),
      m_boxSize(boxSize),
      m_reversal(reversal),
      m_priceType(priceType) {}

// Nothing is repainted here; the next DrawValue picks up the new colours. CellParts uses colours 1
// and 2, while colour 3 and the width are just kept.
void CPropertyXOParamsItem::SetColors(COLORREF color1, COLORREF color2, COLORREF color3, int width) {
    m_color1 = color1;
    m_color2 = color2;
    m_color3 = color3;
    m_width = width;
}

std::vector<SCellPart> CPropertyXOParamsItem::CellParts() const {
    const int decimals = GetDecimalPlaces(m_priceStep);
    if (decimals > kMaxCellDecimals) return {};
    char format[16];
    // Builds a format from the step's decimals: 2 gives "%.2f", so a box of 0.5 with reversal 3
    // and price type 0 reads "0.50 X 3; Close".
    std::snprintf(format, sizeof format, "%%.%df", decimals);
    static const char* const kSuffixes[] = {"; Close", "; Hi", "; Lo", "; HiLo"};
    // A type outside 0 to 3 must not index the table; it shows a bare semicolon.
    const char* suffix = m_priceType >= 0 && m_priceType <= 3 ? kSuffixes[m_priceType] : ";";
    return {{Printf(format, m_boxSize), m_color1},
            {" X ", kBlack},
            {std::to_string(m_reversal), m_color2},
            {suffix, kBlack}};
}

// The device context belongs to the grid, so its colour, background mode and font are put back at
// the end. Each part is drawn in what the previous one left of the room, and the loop ends at the
// first that leaves none.
void CPropertyXOParamsItem::DrawValue(PROPERTYDRAWINFO& info) {
    const COLORREF oldColor = GetTextColor(info.hDC);
    const int oldMode = SetBkMode(info.hDC, TRANSPARENT);
    const HGDIOBJ oldFont = info.textFont ? SelectObject(info.hDC, info.textFont) : nullptr;
    RECT room = info.rcItem;
    for (const SCellPart& part : CellParts()) {
        SetTextColor(info.hDC, part.color);
        if (!DrawPart(info.hDC, part.text, room)) break;
    }
    if (oldFont) SelectObject(info.hDC, oldFont);
    SetBkMode(info.hDC, oldMode);
    SetTextColor(info.hDC, oldColor);
}

BOOL CPropertyXOParamsItem::Activate(UINT action, LPARAM) {
    if (action != PACTION_CLICK && action != PACTION_EDITCHAR) return TRUE;
    // The price step serves as the smallest box size the dialog accepts.
    CGraphXOParamsDlg dialog(m_boxSize, m_priceStep, m_reversal, m_priceType);
    if (dialog.DoModal() != IDOK) return TRUE;
    // The members are updated before the message goes out, because the grid's handler runs inside
    // SendToGrid and may read them from this item.
    m_boxSize = dialog.m_boxSize;
    m_reversal = dialog.m_reversal;
    m_priceType = dialog.GetPriceType();
    VARIANT value{};
    value.vt = VT_R8;
    value.dblVal = m_boxSize;
    SendToGrid(GetOwner(), value, this);
    return TRUE;
}

BOOL CPropertyXOParamsItem::GetValue(VARIANT* value) const {
    if (!value) return FALSE;
    // VariantClear frees what the variant held, so the caller must pass an initialised one.
    VariantClear(value);
    value->vt = VT_UI4;
    value->ulVal = m_color1;
    return TRUE;
}

// Reports just whether the type fits; Activate has already stored the box size.
BOOL CPropertyXOParamsItem::SetValue(const VARIANT& value) { return value.vt == VT_R8; }

// ---- the market-profile cell ----

CPropertyMPParamsItem::CPropertyMPParamsItem(const char* name, int groupSize, double symbolSize,
                                             double priceStep, LPARAM data)
    : CPropertyItem(name, data), m_groupSize(groupSize), m_symbolSize(symbolSize), m_priceStep(priceStep) {}

std::string CPropertyMPParamsItem::SymbolText() const {
    std::string text = Printf("%.5f", m_symbolSize);
    if (text.find('.') != std::string::npos) {
        // Trailing zeros go first, then a point left bare: "0.25000" becomes "0.25" and "5.00000"
        // becomes "5". The test for a point protects the zeros of a whole number. A size below
        // 0.000005 shows as "0".
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

std::string CPropertyMPParamsItem::CellText() const {
    return SymbolText() + " X " + std::to_string(static_cast<unsigned>(m_groupSize));
}

void CPropertyMPParamsItem::DrawValue(PROPERTYDRAWINFO& info) {
    const int oldMode = SetBkMode(info.hDC, TRANSPARENT);
    const HGDIOBJ oldFont = info.textFont ? SelectObject(info.hDC, info.textFont) : nullptr;
    RECT room = info.rcItem;
    // The symbol size alone, cut, when even it does not fit; else the whole text.
    RECT measured = room;
    const std::string symbol = SymbolText();
    DrawText(info.hDC, symbol.c_str(), static_cast<int>(symbol.size()), &measured,
             DT_CALCRECT | DT_SINGLELINE);
    // Measures the symbol size alone to choose what to draw. If it fits but the whole text
    // doesn't, DrawPart ends the whole text with an ellipsis. The text colour is the one already
    // set in the device context.
    if (measured.right - measured.left > room.right - room.left) {
        DrawPart(info.hDC, symbol, room);
    } else {
        DrawPart(info.hDC, CellText(), room);
    }
    if (oldFont) SelectObject(info.hDC, oldFont);
    SetBkMode(info.hDC, oldMode);
}

BOOL CPropertyMPParamsItem::Activate(UINT action, LPARAM) {
    if (action != PACTION_CLICK && action != PACTION_EDITCHAR) return TRUE;
    CGraphMPParamsDlg dialog(m_groupSize, m_symbolSize, m_priceStep);
    if (dialog.DoModal() != IDOK) return TRUE;
    // All three results are stored before the grid is told. The message carries the group size
    // alone, so a handler has to take the symbol size and its decimals from the item.
    m_decimals = dialog.m_decimals;
    m_groupSize = dialog.m_groupSize;
    m_symbolSize = dialog.m_symbolSize;
    VARIANT value{};
    value.vt = VT_UI4;
    value.ulVal = static_cast<ULONG>(m_groupSize);
    SendToGrid(GetOwner(), value, this);
    return TRUE;
}

BOOL CPropertyMPParamsItem::GetValue(VARIANT* value) const {
    if (!value) return FALSE;
    VariantClear(value);
    value->vt = VT_UI4;
    value->ulVal = static_cast<ULONG>(m_groupSize);
    return TRUE;
}

BOOL CPropertyMPParamsItem::SetValue(const VARIANT& value) { return value.vt == VT_UI4; }

IProperty* CreateXOParamsItem(const char* name, COLORREF color1, COLORREF color2, COLORREF color3, int width,
                              double boxSize, double priceStep, int reversal, int priceType, LPARAM data) {
    return new (std::nothrow) CPropertyXOParamsItem(name, color1, color2, color3, width, boxSize, priceStep,
                                                    reversal, priceType, data);
}

IProperty* CreateMPParamsItem(const char* name, int groupSize, double symbolSize, double priceStep,
                              LPARAM data) {
    return new (std::nothrow) CPropertyMPParamsItem(name, groupSize, symbolSize, priceStep, data);
}
