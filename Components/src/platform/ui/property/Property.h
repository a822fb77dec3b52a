#pragma once
// The items of the property controls (the property list over a list box, the property grid over a
// report list view): IProperty with its seventeen operations, the base items, the messages by which
// their in-place editors talk to the control that owns them, and the control's notifications.
// Texts are CP1251; values are VARIANTs.

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Variant.h"
#include "platform/ui/Messages.h"

class CPropertyListWindow;

// What an item is.
constexpr BYTE PKIND_CATEGORY = 0;
constexpr BYTE PKIND_SIMPLE = 1;  // a value that is shown, not edited in place
constexpr BYTE PKIND_EDIT = 3;
constexpr BYTE PKIND_LIST = 4;

// Why the control activates an item (IProperty::Activate).
constexpr UINT PACTION_CLICK = 3;     // a click on the item; param: the client point (MAKELPARAM)
constexpr UINT PACTION_DBLCLICK = 4;  // a double click on the item
constexpr UINT PACTION_KEY = 6;       // editing asked for by key (F2) or by moving into the cell
constexpr UINT PACTION_EDITCHAR = 7;  // editing begins; a typed character (param) follows to the editor

// The messages an in-place editor (or an item) sends its control.
constexpr UINT WM_PROPERTY_UPDATE = WM_USER + 430;    // lParam the editor: take its value, close it
constexpr UINT WM_PROPERTY_CANCEL = WM_USER + 431;    // lParam the editor: close it
constexpr UINT WM_PROPERTY_CHANGED = WM_USER + 432;   // wParam a VARIANT* (or 0: the editor's value),
                                                      // lParam the item or its editor
constexpr UINT WM_PROPERTY_NAVIGATE = WM_USER + 435;  // wParam the virtual key that leaves the cell

// The control's notifications (WM_NOTIFY with NMPROPERTY). A non-zero answer to
// PNM_ITEMCHANGING keeps the item's value.
constexpr UINT PNM_SELCHANGED = static_cast<UINT>(-3001);
constexpr UINT PNM_ITEMCHANGING = static_cast<UINT>(-3002);
constexpr UINT PNM_ITEMCHANGED = static_cast<UINT>(-3003);

class IProperty;

struct NMPROPERTY {
    NMHDR hdr;
    IProperty* prop;
};

// How the control wants an item drawn: the DC, the rectangle of the name or the value, and the
// colours and fonts of the control. The control has filled the background.
struct PROPERTYDRAWINFO {
    HDC hDC;
    RECT rcItem;
    bool selected;
    HFONT textFont;
    HFONT categoryFont;
    COLORREF clrText;
    COLORREF clrSelText;
    COLORREF clrDisabled;
};

class IProperty {
public:
    virtual ~IProperty() = default;
    virtual BYTE GetKind() const = 0;
    virtual void SetOwner(HWND owner) = 0;
    virtual const char* GetName() const = 0;
    virtual void SetEnabled(BOOL enable) = 0;
    virtual BOOL IsEnabled() const = 0;
    virtual void SetItemData(LPARAM data) = 0;
    virtual LPARAM GetItemData() const = 0;
    virtual void DrawName(PROPERTYDRAWINFO& info) = 0;
    virtual void DrawValue(PROPERTYDRAWINFO& info) = 0;
    // The editor in the value's rectangle of the control, or null for an item edited otherwise.
    virtual HWND CreateInplaceControl(HWND parent, const RECT& rect) = 0;
    virtual BOOL Activate(UINT action, LPARAM param) = 0;
    virtual BOOL GetDisplayValue(char* buffer, UINT size) const = 0;
    virtual UINT GetDisplayValueLength() const = 0;
    virtual BOOL GetValue(VARIANT* value) const = 0;
    // From the text of an editor window.
    virtual BOOL SetValue(HWND editor) = 0;
    virtual BOOL SetValue(const VARIANT& value) = 0;
};

// A named item with an owner, an enabled state and item data; it has no value of its own.
class CProperty : public IProperty {
public:
    CProperty(const char* name, LPARAM data);

    BYTE GetKind() const override { return PKIND_SIMPLE; }
    void SetOwner(HWND owner) override { m_owner = owner; }
    HWND GetOwner() const { return m_owner; }
    const char* GetName() const override { return m_name.c_str(); }
    void SetEnabled(BOOL enable) override { m_enabled = enable != FALSE; }
    BOOL IsEnabled() const override { return m_enabled; }
    void SetItemData(LPARAM data) override { m_data = data; }
    LPARAM GetItemData() const override { return m_data; }
    void DrawName(PROPERTYDRAWINFO& info) override;
    void DrawValue(PROPERTYDRAWINFO& info) override;
    HWND CreateInplaceControl(HWND, const RECT&) override { return nullptr; }
    BOOL Activate(UINT, LPARAM) override { return FALSE; }
    BOOL GetDisplayValue(char* buffer, UINT size) const override;
    UINT GetDisplayValueLength() const override;
    BOOL GetValue(VARIANT*) const override { return FALSE; }
    BOOL SetValue(HWND) override { return FALSE; }
    BOOL SetValue(const VARIANT&) override { return FALSE; }

protected:
    // The text the item shows as its value.
    virtual std::string DisplayText() const { return {}; }
    // Draws a text in the item's colours into the rectangle.
    void DrawItemText(PROPERTYDRAWINFO& info, const std::string& text, HFONT font) const;

    std::string m_name;
    HWND m_owner = nullptr;
    bool m_enabled = true;
    LPARAM m_data;
};

// A heading row of the property list.
class CCategoryProperty : public CProperty {
public:
    using CProperty::CProperty;
    BYTE GetKind() const override { return PKIND_CATEGORY; }
    void DrawName(PROPERTYDRAWINFO& info) override;
};

// An item with a VARIANT value, shown as text.
class CPropertyItem : public CProperty {
public:
    CPropertyItem(const char* name, LPARAM data);
    ~CPropertyItem() override;

    BOOL GetValue(VARIANT* value) const override;
    // The editor's text, converted to the type of the value the item holds.
    BOOL SetValue(HWND editor) override;
    BOOL SetValue(const VARIANT& value) override;

protected:
    std::string DisplayText() const override;
    // The text as a value of the type the item holds (text when it holds none); false when it is
    // no such value.
    bool SetText(const std::string& text);

    VARIANT m_value;
};

// A value that the user sees but does not change.
class CPropertyReadOnlyItem : public CPropertyItem {
public:
    using CPropertyItem::CPropertyItem;
};

// A choice among texts: the value is the index of the chosen one (VT_I4, -1 for none), edited in a
// drop-down list.
class CPropertyListItem : public CPropertyItem {
public:
    CPropertyListItem(const char* name, LPARAM data);
    ~CPropertyListItem() override;

    BYTE GetKind() const override { return PKIND_LIST; }
    HWND CreateInplaceControl(HWND parent, const RECT& rect) override;
    // A double click moves on to the next choice; editing opens the drop-down list.
    BOOL Activate(UINT action, LPARAM param) override;
    BOOL GetValue(VARIANT* value) const override;
    // The text of a choice chooses it.
    BOOL SetValue(HWND editor) override;
    // A text chooses the choice it equals exactly (else the first); a number is the index, which
    // starts again at the first choice past the last.
    BOOL SetValue(const VARIANT& value) override;

    void SetList(const char* const* choices);
    void AddListItem(const char* text);
    const std::vector<std::string>& GetList() const { return m_choices; }
    int GetIndex() const { return m_index; }

    // Told by the editor window when it goes.
    void EditorClosed(CPropertyListWindow* window);

protected:
    std::string DisplayText() const override;

    std::vector<std::string> m_choices;
    int m_index = -1;
    CPropertyListWindow* m_window = nullptr;
};

// The items the dialogs make; the control they are given to owns them.
IProperty* CreateCategoryProperty(const char* caption, LPARAM data = 0);
IProperty* CreateReadOnlyProperty(const char* name, const char* text, LPARAM data = 0);
// choices: ends with a null entry.
IProperty* CreateListProperty(const char* name, const char* const* choices, int selected, LPARAM data = 0);

namespace platform::ui {

// A value as the property controls show it; empty for a value without text.
std::string PropertyValueText(const VARIANT& value);

}  // namespace platform::ui
