#pragma once
// The in-place editors of the property controls' items. CPropertyDropWindowImpl is a read-only edit
// over the value's cell with a drop button at its right end and a list that drops below it; picking
// an entry puts it into the edit and asks the control to take it (WM_PROPERTY_UPDATE). Escape
// closes the list, or the editor (WM_PROPERTY_CANCEL); the editor goes when the focus leaves it.
// The control destroys it; the object deletes itself with its window.

#include <string>

#include "platform/ui/Window.h"

class CPropertyListItem;

class CPropertyDropWindowImpl : public platform::ui::WindowImpl {
public:
    CPropertyDropWindowImpl();
    ~CPropertyDropWindowImpl() override;

    // The editor as a child of the control (host), over the cell's rectangle.
    HWND Create(HWND host, const RECT& rect, const char* text);
    void ShowDropDown(bool show);
    bool IsDroppedDown() const { return m_dropped; }
    HWND GetList() const { return m_list; }
    HWND GetButton() const { return m_button; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

protected:
    virtual void FillList(HWND list) = 0;
    // The choice's text goes into the edit and the control takes it.
    void Pick(int index);
    void MoveChoice(int step);
    virtual void OnClosed() {}

private:
    // The list and the button report to the editor.
    class Part : public platform::ui::WindowImpl {
    public:
        explicit Part(CPropertyDropWindowImpl& editor) : m_editor(editor) {}
        BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  LRESULT& result) override;

    private:
        CPropertyDropWindowImpl& m_editor;
    };

    bool OwnsFocus() const;
    void CheckFocus();
    void Place();

    HWND m_host = nullptr;
    HWND m_button = nullptr;
    HWND m_list = nullptr;
    bool m_dropped = false;
    Part m_listPart{*this};
    Part m_buttonPart{*this};
};

// The drop-down editor of a list item: its choices, the current one selected.
class CPropertyListWindow : public CPropertyDropWindowImpl {
public:
    explicit CPropertyListWindow(CPropertyListItem& item) : m_item(&item) {}
    // The item went before its editor.
    void ItemGone() { m_item = nullptr; }

protected:
    void FillList(HWND list) override;
    void OnClosed() override;

private:
    CPropertyListItem* m_item;
};
