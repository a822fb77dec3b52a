#pragma once
// The list controls of the order books and the table views, each a report list view (WC_LISTVIEW)
// with an implementation in front of it:
// - CMemListViewCtrl paints through its own WM_PAINT and can keep its scroll bars hidden;
// - CCountMemListViewCtrl takes an item count from any thread and applies it at its next paint;
// - CToolTipMemListViewCtrl shows a tooltip per cell whose text its parent gives.
// They are made as list views (Create) or attached to one (SubclassWindow); the tooltip list needs
// to be made, for its tooltip comes with WM_CREATE.

#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ToolTip.h"
#include "terminal/foundation/Sync.h"

class CMemListViewCtrl : public platform::ui::WindowImpl {
public:
    CMemListViewCtrl() = default;

    HWND Create(HWND parent, const RECT& rect, DWORD style, DWORD exStyle = 0, UINT id = 0) {
        return WindowImpl::Create(WC_LISTVIEW, parent, rect, nullptr, style, exStyle, id);
    }

    // SB_HORZ, SB_VERT or SB_BOTH keeps those scroll bars from ever showing; any other code none.
    void SetHiddenScrollBars(int code) { m_hiddenScrollBars = code; }
    int GetHiddenScrollBars() const { return m_hiddenScrollBars; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    int m_hiddenScrollBars = -1;
};

class CCountMemListViewCtrl : public CMemListViewCtrl {
public:
    // The count and its LVSICF_* flags are kept under the list's lock and applied at the next paint,
    // however often they change before; the whole list is invalidated. Any thread may call it.
    BOOL SetItemCountDeferred(int count, DWORD flags);
    BOOL SetPendingCount(int count, DWORD flags) { return SetItemCountDeferred(count, flags); }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void ApplyPendingCount();

    Win32::CCriticalSection m_lock;
    int m_pendingCount = -1;
    DWORD m_pendingFlags = 0;
};

// What the tooltip list asks its parent for (WM_NOTIFY, wParam 0, code TTN_GETDISPINFO, control id
// 0): the text of the cell under the mouse into tti.szText. A non-zero answer keeps the tip as it is
// and the list does not see the mouse move.
struct SCellToolTipInfo {
    NMTTDISPINFO tti;
    int iItem;
    int iSubItem;
};

class CToolTipMemListViewCtrl : public CMemListViewCtrl {
public:
    HWND GetToolTip() const { return m_toolTip; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // The cell under the mouse at the last tooltip update, shared by every tooltip list.
    static int s_lastItem;
    static int s_lastSubItem;

private:
    void CreateToolTip();
    // False when the parent took the mouse move.
    bool OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam);
    TOOLINFO Tool(char* text) const;

    HWND m_toolTip = nullptr;
};
