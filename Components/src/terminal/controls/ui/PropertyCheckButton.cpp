#include "terminal/controls/ui/PropertyCheckButton.h"

#include <algorithm>
#include <new>

#include "platform/ui/Window.h"

CPropertyCheckButtonItem::CPropertyCheckButtonItem(const char* name, bool checked, LPARAM data)
    : CPropertyItem(name, data) {
    m_value.vt = VT_BOOL;
    m_value.boolVal = checked ? VARIANT_TRUE : VARIANT_FALSE;
}

BOOL CPropertyCheckButtonItem::SetValue(const VARIANT& value) {
    if (value.vt != VT_BOOL) return FALSE;
    m_value.boolVal = value.boolVal != VARIANT_FALSE ? VARIANT_TRUE : VARIANT_FALSE;
    return TRUE;
}

BOOL CPropertyCheckButtonItem::Activate(UINT action, LPARAM) {
    if (action != PACTION_CLICK && action != PACTION_DBLCLICK && action != PACTION_EDITCHAR) return FALSE;
    if (!IsEnabled()) return FALSE;
    VARIANT value{};
    value.vt = VT_BOOL;
    value.boolVal = IsChecked() ? VARIANT_FALSE : VARIANT_TRUE;
    if (HWND grid = GetOwner())
        SendMessage(grid, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&value),
                    reinterpret_cast<LPARAM>(this));
    return TRUE;
}

void CPropertyCheckButtonItem::DrawValue(PROPERTYDRAWINFO& info) {
    const RECT& cell = info.rcItem;
    const int side = std::min<int>(13, cell.bottom - cell.top - 2);
    const int left = cell.left + 3, top = (cell.top + cell.bottom - side) / 2;
    const COLORREF color = IsEnabled() ? RGB(0, 0, 0) : info.clrDisabled;
    const HPEN pen = CreatePen(PS_SOLID, 1, color);
    const HGDIOBJ oldPen = SelectObject(info.hDC, pen);
    const HGDIOBJ oldBrush = SelectObject(info.hDC, GetStockObject(WHITE_BRUSH));
    Rectangle(info.hDC, left, top, left + side, top + side);
    if (IsChecked()) {
        POINT tick[] = {
            {left + 3, top + side / 2}, {left + side / 2 - 1, top + side - 4}, {left + side - 3, top + 3}};
        Polyline(info.hDC, tick, 3);
        for (POINT& p : tick) ++p.y;
        Polyline(info.hDC, tick, 3);
    }
    SelectObject(info.hDC, oldBrush);
    SelectObject(info.hDC, oldPen);
    DeleteObject(pen);
}

IProperty* CreatePropertyCheckButton(const char* name, bool checked, LPARAM data) {
    return new (std::nothrow) CPropertyCheckButtonItem(name, checked, data);
}
