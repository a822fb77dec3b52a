#pragma once
// The tick cell of the property grids: a boolean value drawn as a check box, turned over by a click,
// a double click or editing.

#include "platform/ui/property/Property.h"

class CPropertyCheckButtonItem : public CPropertyItem {
public:
    CPropertyCheckButtonItem(const char* name, bool checked, LPARAM data);

    bool IsChecked() const { return m_value.boolVal != VARIANT_FALSE; }

    void DrawValue(PROPERTYDRAWINFO& info) override;
    // Kinds 3, 4 and 7, when enabled: the grid is handed the opposite tick.
    BOOL Activate(UINT action, LPARAM param) override;
    // A VT_BOOL: ticked when not zero; other types are refused.
    BOOL SetValue(const VARIANT& value) override;
    using CPropertyItem::SetValue;

protected:
    std::string DisplayText() const override { return {}; }
};

// Null when it cannot be made.
IProperty* CreatePropertyCheckButton(const char* name, bool checked, LPARAM data);
