#pragma once
// What the property list and the property grid share: the in-place editing of their items (the
// editor over an item's value, the messages by which it reports), the change of a value with the
// parent asked first and told after, and the fonts and colours items are drawn with.

#include "platform/ui/Window.h"
#include "platform/ui/property/Property.h"

class CPropertyControlBase : public platform::ui::WindowImpl {
public:
    CPropertyControlBase() = default;
    ~CPropertyControlBase() override;

    HWND GetInplaceControl() const { return m_inplace; }
    IProperty* GetEditedProperty() const { return m_inplace ? m_editing : nullptr; }
    // Opens the item's editor over its value and activates the item; an item without an editor is
    // activated only when asked. False for a disabled item or one the control does not hold.
    bool BeginEdit(IProperty* prop, UINT action, LPARAM param, bool activateWithoutEditor);
    // Closes the editor without taking its value.
    void EndEdit();

protected:
    // The rectangle of the item's value in client coordinates; false when it is not shown.
    virtual bool ValueRect(IProperty* prop, RECT& rect) = 0;
    // Whether the item is one of the control's (compared, never dereferenced).
    virtual bool Owns(const IProperty* prop) const = 0;
    virtual void InvalidateProperty(IProperty* prop) = 0;
    // An editor asks to move on to another item by this key.
    virtual void Navigate(WPARAM key) { (void)key; }

    LRESULT NotifyParent(UINT code, IProperty* prop);
    // What both controls do alike: the editors' messages (WM_PROPERTY_...), painting and the font;
    // true when the message was one of them.
    bool HandleShared(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Paints the rows over the background, which is filled already.
    virtual void Paint(HDC dc, const RECT& client) = 0;
    // The parent may refuse the change; a value the item refuses beeps; the parent is told and the
    // item redrawn either way.
    void ChangeValue(IProperty* prop, const VARIANT* value, HWND editor);

    // The control's font and its bold face for categories, again after WM_SETFONT or a change of the
    // system's settings.
    void LoadFonts();
    PROPERTYDRAWINFO DrawInfo(HDC dc, const RECT& rect, bool selected) const;

    HWND m_inplace = nullptr;
    IProperty* m_editing = nullptr;
    HFONT m_font = nullptr;      // the window's, not owned
    HFONT m_boldFont = nullptr;  // owned

private:
    void FreeFonts();
};
