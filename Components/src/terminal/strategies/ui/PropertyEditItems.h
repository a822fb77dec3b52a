#pragma once
// The property grid's cells that the strategy conditions page edits in place: a text or number cell
// in an edit box (the Ex one also hands its text over when the box goes), a choice cell whose editor
// is an edit box with a drop-down list (a typed text that is no choice becomes one), and the choice
// cell whose fifth choice is a number the user types. The editors report to the grid by the
// WM_PROPERTY_ messages and delete themselves with their windows. Numbers are read and shown without
// the locale. GUI thread only.

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/property/Property.h"

class CPropertyEditItemEx;
class CPropertyListWithEditItem;

// The single-line edit box over a cell: a typed edit is committed on Enter, on Tab or arrow
// navigation and on any loss of focus; one left without typing, or by Escape, is cancelled.
class CPropertyEditWindow : public platform::ui::WindowImpl {
public:
    HWND Create(HWND grid, const RECT& rect, const char* text, DWORD style);
    bool IsUnchanged() const { return m_unchanged; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

protected:
    virtual void OnDestroying() {}
    HWND m_grid = nullptr;
    bool m_unchanged = true;
};

// The Ex item's box: when it goes, its text (at most 63 characters) becomes the item's value.
class CPropertyEditWindowEx : public CPropertyEditWindow {
public:
    explicit CPropertyEditWindowEx(CPropertyEditItemEx& item) : m_item(&item) {}
    void ItemGone() { m_item = nullptr; }

protected:
    void OnDestroying() override;

private:
    CPropertyEditItemEx* m_item;
};

class CPropertyEditItem : public CPropertyItem {
public:
    using CPropertyItem::CPropertyItem;
    ~CPropertyEditItem() override;

    BYTE GetKind() const override { return PKIND_EDIT; }
    HWND CreateInplaceControl(HWND parent, const RECT& rect) override;
    // Moving into the cell, a double click or a typed character: the box takes the focus, its text
    // selected.
    BOOL Activate(UINT action, LPARAM param) override;
    BOOL SetValue(HWND editor) override;
    // An item without a value takes the given one's type; the value is converted into the item's type
    // (false, and nothing changed, when it cannot be).
    BOOL SetValue(const VARIANT& value) override;
    HWND GetEditor() const { return IsWindow(m_editor) ? m_editor : nullptr; }

protected:
    DWORD EditorStyle() const;
    HWND m_editor = nullptr;
};

class CPropertyEditItemEx : public CPropertyEditItem {
public:
    CPropertyEditItemEx(const char* name, LPARAM data) : CPropertyEditItem(name, data) {}
    ~CPropertyEditItemEx() override;
    HWND CreateInplaceControl(HWND parent, const RECT& rect) override;
    void EditorGone(CPropertyEditWindowEx* window);
    using CPropertyEditItem::SetValue;
    // The text the box handed over, converted as a typed text is.
    void TakeText(const std::string& text) { SetText(text); }

private:
    CPropertyEditWindowEx* m_window = nullptr;
};

// The edit box with a drop button and a drop-down list of the item's choices.
class CPropertyDropWithEditWindowImpl : public platform::ui::WindowImpl {
public:
    HWND GetButton() const { return m_button; }

protected:
    HWND m_grid = nullptr;
    HWND m_button = nullptr;
};

class CPropertyListWithEditWindow : public CPropertyDropWithEditWindowImpl {
public:
    // The list of 140 pixels at most.
    static constexpr int kMaxListHeight = 140;

    explicit CPropertyListWithEditWindow(CPropertyListWithEditItem& item) : m_item(&item) {}
    HWND Create(HWND grid, const RECT& rect, const char* text);
    void ItemGone() { m_item = nullptr; }
    HWND GetList() const { return m_list; }
    bool IsDroppedDown() const { return m_dropped; }
    void ShowDropDown(bool show);
    // Enter in the box or the list.
    void Choose();
    // Escape: the editing ends without the box's text.
    void Cancel();
    int GetListHeight() const { return m_listHeight; }
    void SetEditable(bool editable);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

private:
    // The list and the button report to the editor.
    class CPart : public platform::ui::WindowImpl {
    public:
        explicit CPart(CPropertyListWithEditWindow& editor) : m_editor(editor) {}
        BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  LRESULT& result) override;

    private:
        CPropertyListWithEditWindow& m_editor;
    };

    bool OwnsFocus() const;
    // The item takes the box's text and the box shows what the item made of it.
    void CommitText();
    void NoteTextChange();

    CPropertyListWithEditItem* m_item;
    HWND m_list = nullptr;
    int m_listHeight = 0;
    bool m_dropped = false;
    bool m_cancelled = false;
    std::string m_shown;
    CPart m_listPart{*this};
    CPart m_buttonPart{*this};
};

class CPropertyListWithEditItem : public CPropertyListItem {
public:
    // The choices end with a null entry.
    CPropertyListWithEditItem(const char* name, const char* const* choices, int selected, LPARAM data);
    ~CPropertyListWithEditItem() override;

    HWND CreateInplaceControl(HWND parent, const RECT& rect) override;
    // A double click moves on to the next choice.
    BOOL Activate(UINT action, LPARAM param) override;
    // A number is the index (the first past the last); a text equal to a choice chooses it; any other text is
    // a new choice, chosen (while one editing lasts, the same new choice is retyped, not added again).
    BOOL SetValue(const VARIANT& value) override;
    using CPropertyListItem::SetValue;
    // Without a choice chosen, the first one becomes chosen.
    void AddListItem(const char* text);
    void EditorGone(CPropertyListWithEditWindow* window);
    CPropertyListWithEditWindow* GetEditor() const { return m_window; }
    void SetChoiceText(int index, const std::string& text);

protected:
    BOOL SetText(const std::string& text);

    CPropertyListWithEditWindow* m_window = nullptr;
    int m_typedChoice = -1;
};

// Choice 4 is the number entry: "Число <...>" until a number is typed. Its box is editable only
// while choice 4 is chosen.
class CPropertyListWithEditItem_numerical : public CPropertyListWithEditItem {
public:
    static constexpr int kNumberChoice = 4;

    using CPropertyListWithEditItem::CPropertyListWithEditItem;
    ~CPropertyListWithEditItem_numerical() override;

    HWND CreateInplaceControl(HWND parent, const RECT& rect) override;
    // A choice or an index chooses as the list does (choice 4 reads the placeholder again when
    // another is chosen); any other text must be a number as it is typed (digits, the point, "-"
    // first): it becomes choice 4, chosen. Otherwise it is refused with one warning per editing, and
    // choice 4 is chosen as it stood.
    BOOL SetValue(const VARIANT& value) override;
    using CPropertyListWithEditItem::SetValue;

private:
    bool m_warned = false;
};

// The text as the number cell lets it be typed.
bool IsTypedNumber(const std::string& text);

// Null when the item cannot be made.
IProperty* CreateEditExProperty(const char* name, LPARAM data, int value);
// A number cell needs five choices at least; null with fewer.
IProperty* CreateNumericListProperty(const char* name, const char* const* choices, int selected, LPARAM data);
