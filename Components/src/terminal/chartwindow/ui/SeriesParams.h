#pragma once
// The market-profile and point-and-figure numbers of a series: their parameter dialogs ("Параметры",
// 671 and 597) and the series grid's cells that show them and open the dialogs.

#include <string>
#include <vector>

#include "terminal/charts/ui/DialogLayout.h"
#include "platform/ui/property/Property.h"
#include "terminal/controls/ui/EditEx.h"

// How many candles form one profile and the price size of one profile symbol.
class CGraphMPParamsDlg : public chartdlg::CChartDialog {
public:
    CGraphMPParamsDlg(int groupSize, double symbolSize, double priceStep);

    INT_PTR DoModal(HWND owner = GetActiveWindow()) { return Dialog::DoModal(owner); }

    int m_groupSize;
    double m_symbolSize;
    double m_priceStep;
    int m_decimals = 0;  // of the symbol size as typed

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    CEditEx m_groupEdit, m_symbolEdit;
};

// Box size, reversal in boxes and the price the boxes are built from (0 close, 1 high, 2 low, 3
// high and low).
class CGraphXOParamsDlg : public chartdlg::CChartDialog {
public:
    CGraphXOParamsDlg(double boxSize, double minBoxSize, int reversal, int priceType);

    INT_PTR DoModal(HWND owner = GetActiveWindow()) { return Dialog::DoModal(owner); }
    int GetPriceType() const { return m_priceType; }

    double m_boxSize;
    double m_minBoxSize;
    int m_reversal;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnControl(WORD id, WORD code) override;
    void OnOK() override;

private:
    int m_priceType;
    CEditEx m_boxEdit, m_reversalEdit;
};

// One piece of a cell's text in its colour.
struct SCellPart {
    std::string text;
    COLORREF color;
    bool operator==(const SCellPart&) const = default;
};

class CPropertyXOParamsItem : public CPropertyItem {
public:
    CPropertyXOParamsItem(const char* name, COLORREF color1, COLORREF color2, COLORREF color3, int width,
                          double boxSize, double priceStep, int reversal, int priceType, LPARAM data);

    void SetColors(COLORREF color1, COLORREF color2, COLORREF color3, int width);

    // The box size in colour 1, " X ", the reversal in colour 2 and the price suffix, the rest in
    // black; nothing when the price step needs more than 9 decimals.
    std::vector<SCellPart> CellParts() const;

    void DrawValue(PROPERTYDRAWINFO& info) override;
    // A click (3) or editing (7) opens the dialog; after its OK the grid is handed the box size.
    BOOL Activate(UINT action, LPARAM param) override;
    // Colour 1 as VT_UI4.
    BOOL GetValue(VARIANT* value) const override;
    // Takes the VT_R8 the dialog's OK hands the grid, without storing it.
    BOOL SetValue(const VARIANT& value) override;
    using CPropertyItem::SetValue;

    COLORREF m_color1, m_color2, m_color3;
    int m_width;
    double m_priceStep;
    double m_boxSize;
    int m_reversal;
    int m_priceType;

protected:
    std::string DisplayText() const override { return {}; }
};

class CPropertyMPParamsItem : public CPropertyItem {
public:
    CPropertyMPParamsItem(const char* name, int groupSize, double symbolSize, double priceStep, LPARAM data);

    // The symbol size with up to 5 decimals, " X " and the group size.
    std::string CellText() const;
    // The symbol size part alone.
    std::string SymbolText() const;

    void DrawValue(PROPERTYDRAWINFO& info) override;
    BOOL Activate(UINT action, LPARAM param) override;
    // The group size as VT_UI4.
    BOOL GetValue(VARIANT* value) const override;
    // Takes the VT_UI4 the dialog's OK hands the grid, without storing it.
    BOOL SetValue(const VARIANT& value) override;
    using CPropertyItem::SetValue;

    int m_groupSize;
    double m_symbolSize;
    double m_priceStep;
    int m_decimals = 0;

protected:
    std::string DisplayText() const override { return {}; }
};

// The grid's factories; null when the item cannot be made. A width outside 0..15 is 1.
IProperty* CreateXOParamsItem(const char* name, COLORREF color1, COLORREF color2, COLORREF color3, int width,
                              double boxSize, double priceStep, int reversal, int priceType, LPARAM data);
IProperty* CreateMPParamsItem(const char* name, int groupSize, double symbolSize, double priceStep,
                              LPARAM data);
