#pragma once
// Items of the property tests' own: one that paints its cell in a colour, one that hands the
// control a value when clicked, as the chart dialogs' items do after their dialogs.

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/property/Property.h"

namespace testing_support {

// The text an item shows as its value.
inline std::string Shown(IProperty* prop) {
    char text[64] = {};
    prop->GetDisplayValue(text, sizeof text);
    return text;
}

class PaintedItem : public CPropertyItem {
public:
    PaintedItem(COLORREF colour) : CPropertyItem("painted", 0), m_colour(colour) {}
    void DrawValue(PROPERTYDRAWINFO& info) override {
        const HBRUSH brush = CreateSolidBrush(m_colour);
        FillRect(info.hDC, &info.rcItem, brush);
        DeleteObject(brush);
    }

private:
    COLORREF m_colour;
};

// A click sends WM_PROPERTY_CHANGED with `sent`; only VT_I4 values are taken.
class ClickedItem : public CPropertyItem {
public:
    explicit ClickedItem(VARIANT sent) : CPropertyItem("clicked", 0), m_sent(sent) {
        VARIANT start{};
        start.vt = VT_I4;
        CPropertyItem::SetValue(start);
    }
    BOOL Activate(UINT action, LPARAM) override {
        if (action == PACTION_CLICK)
            SendMessage(m_owner, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&m_sent),
                        reinterpret_cast<LPARAM>(this));
        return TRUE;
    }
    using CPropertyItem::SetValue;
    BOOL SetValue(const VARIANT& value) override {
        return value.vt == VT_I4 && CPropertyItem::SetValue(value);
    }
    LONG Value() const { return m_value.lVal; }

private:
    VARIANT m_sent;
};

}  // namespace testing_support
