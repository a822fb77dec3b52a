// The frame's desks: the strip of their tabs under the MDI client, switching (the other desks'
// windows hidden, without tabs), the desk commands and the strip's menu, and moving a window to a
// desk (WM_USER+70).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Notify.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/mainframe/ui/DeskNameDlg.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/res/mainframe/DeskResource.h"
#include "terminal/res/mainframe/Resource.h"

namespace mainframe {

// The table is static because the returned span only points at it; a local array would be gone by
// the time the caller walks it. Each row pairs a message with the member that handles it.
std::span<const CMainFrame::SRoute> CMainFrame::DeskRoutes() {
    static const SRoute routes[] = {
        {WM_NOTIFY, &CMainFrame::OnDeskStripNotify},
        {kMoveToWorkspaceMessage, &CMainFrame::OnMoveToWorkspace},
        {kMdiTabMovedMessage, &CMainFrame::OnMdiTabMoved},
    };
    return routes;
}

// The strip has to exist before AddDesk runs, since AddDesk sends the new tab to m_deskStrip. The
// main desk is added here, and DeleteCurrentDesk refuses to remove the last one.
void CMainFrame::CreateDeskStrip() {
    m_deskStrip = CreateWindowEx(
        0, WC_TABCONTROL, "",
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_BOTTOM | TCS_CLOSEBUTTON | TCS_DRAGREARRANGE, 0, 0, 100,
        kDeskStripHeight, m_hWnd, nullptr, nullptr, nullptr);
    AddDesk(platform::ui::LoadStringText(IDS_DESK_MAIN));
}

// A desk's index and its tab's index are the same number throughout. The tab goes in at the count
// read before Add, so with desks 0 and 1 present the new tab takes index 2. The new desk is then
// switched to through the same path as any other.
void CMainFrame::AddDesk(const std::string& name) {
    TCITEM item;
    item.mask = TCIF_TEXT;
    // TCITEM takes a non-const pointer even where the text is only read, as it is when inserting a
    // tab.
    item.pszText = const_cast<char*>(name.c_str());
    SendMessage(m_deskStrip, TCM_INSERTITEM, static_cast<WPARAM>(m_desks.GetCount()),
                reinterpret_cast<LPARAM>(&item));
    RememberActiveTab();
    ApplyDeskSwitch(m_desks.Add(name));
}

// Call this before any switch: once ApplyDeskSwitch has activated another window, the one the user
// was working in can no longer be read from GetActiveChild. With no active child nothing is
// recorded.
void CMainFrame::RememberActiveTab() {
    if (HWND active = GetActiveChild()) m_desks.RememberTab(active);
}

// An index out of range is ignored, which also covers the -1 that TCM_GETCURSEL gives when no tab
// is selected.
void CMainFrame::SelectDesk(int desk) {
    if (desk < 0 || desk >= m_desks.GetCount()) return;
    RememberActiveTab();
    ApplyDeskSwitch(m_desks.Select(desk));
}

// Brings the screen in line with a change already made in m_desks. The old desk's windows are
// hidden before the new ones appear, and SW_SHOWNA shows these without activating them, so the
// single activation comes afterwards from change.activate. That may be null, and then no window is
// activated.
void CMainFrame::ApplyDeskSwitch(const SDeskSwitch& change) {
    for (HWND window : change.hide) {
        ShowWindow(window, SW_HIDE);
        ShowMdiChildTab(window, FALSE);
    }
    for (HWND window : change.show) {
        ShowMdiChildTab(window, TRUE);
        ShowWindow(window, SW_SHOWNA);
    }
    if (change.activate && m_mdiClient)
        SendMessage(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(change.activate), 0);
    // Switches also come from commands and from moved windows, not just from clicks on the strip,
    // so the selected tab is set here each time.
    if (m_deskStrip && m_desks.GetCurrent() >= 0)
        SendMessage(m_deskStrip, TCM_SETCURSEL, static_cast<WPARAM>(m_desks.GetCurrent()), 0);
}

// A window without a handle, or one already on a desk, is left alone, so a repeated call changes
// nothing. When AddWindow returns false the window and its tab are hidden, as for a window whose
// desk is not showing.
void CMainFrame::AddWindowToDesk(IChildWindowConfiguration& window) {
    const HWND handle = window.GetWindowHandle();
    if (!handle || m_desks.FindDesk(handle) >= 0) return;
    if (!m_desks.AddWindow(handle, window.GetWorkspaceId())) {
        ShowWindow(handle, SW_HIDE);
        ShowMdiChildTab(handle, FALSE);
    }
}

// A window on no desk (one without a handle) counts as on the current one.
bool CMainFrame::IsOnCurrentDesk(const IChildWindowConfiguration& window) const {
    const int desk = m_desks.FindDesk(window.GetWindowHandle());
    return desk < 0 || desk == m_desks.GetCurrent();
}

// Fills the map with desk index to name, dropping what it held before, and returns the current
// desk's index.
int CMainFrame::GetDeskNames(std::map<int, std::string>& names) const {
    names.clear();
    for (int desk = 0; desk < m_desks.GetCount(); ++desk) names[desk] = m_desks.GetName(desk);
    return m_desks.GetCurrent();
}

// The name is both the text offered and the result. When the dialog is cancelled it keeps its old
// value. The askDeskName service, if set, replaces the dialog and is not given the caption.
bool CMainFrame::AskDeskName(std::string& name, const std::string& caption) {
    if (m_services.askDeskName) return m_services.askDeskName(name);
    CWorkSpaceDlg dialog(name, caption);
    if (dialog.DoModal(m_hWnd) != IDOK) return false;
    name = dialog.GetName();
    return true;
}

// True means the id belongs to the desks, even when nothing came of it, such as a cancelled name
// or a step past the last desk. False leaves the id to the caller.
bool CMainFrame::OnDeskCommand(UINT id) {
    const int current = m_desks.GetCurrent();
    switch (id) {
        case ID_DESK_NEW: {
            std::string name = platform::ui::LoadStringText(IDS_DESK_NEW);
            if (AskDeskName(name)) AddDesk(name);
            return true;
        }
        case ID_DESK_RENAME: {
            if (current < 0) return true;
            std::string name = m_desks.GetName(current);
            if (!AskDeskName(name, platform::ui::LoadStringText(IDS_DESK_RENAME_CAPTION))) return true;
            m_desks.RenameCurrent(name);
            TCITEM item;
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(name.c_str());
            // The strip keeps its own copy of the text, so a rename has to reach both m_desks and
            // the tab.
            SendMessage(m_deskStrip, TCM_SETITEM, static_cast<WPARAM>(current),
                        reinterpret_cast<LPARAM>(&item));
            return true;
        }
        case ID_DESK_DELETE:
            DeleteCurrentDesk();
            return true;
        case ID_DESK_NEXT:
            // Stepping does not wrap round: with three desks and current 2, the test 2 < 2 fails
            // and the desk stays.
            if (current < m_desks.GetCount() - 1) SelectDesk(current + 1);
            return true;
        case ID_DESK_PREVIOUS:
            if (current > 0) SelectDesk(current - 1);
            return true;
        case ID_VIEW_HIDE_TABS: {
            // The height doubles as the shown or hidden state: zero means hidden, and the menu
            // item is checked then. UpdateLayout follows so that the frame is laid out with the
            // new height.
            const bool hide = m_deskStripHeight > 0;
            m_deskStripHeight = hide ? 0 : kDeskStripHeight;
            if (m_deskStrip) ShowWindow(m_deskStrip, hide ? SW_HIDE : SW_SHOWNA);
            UISetCheck(id, hide);
            UpdateLayout();
            return true;
        }
        default:
            return false;
    }
}

// Its windows go with it, as the question says.
void CMainFrame::DeleteCurrentDesk() {
    if (m_desks.GetCount() < 2) {
        Ask(platform::ui::LoadStringText(IDS_DESK_ONLY_ONE),
            platform::ui::LoadStringText(IDS_WARNING_CAPTION), MB_OK);
        return;
    }
    const int current = m_desks.GetCurrent();
    if (current < 0) return;
    const std::string question =
        platform::ui::LoadStringText(IDS_DESK_DELETE) + " \"" + m_desks.GetName(current) + "\"?";
    if (Ask(question, platform::ui::LoadStringText(IDS_DESK_CONFIRM_CAPTION), MB_YESNO) != IDYES) return;
    // Destroying one window may take others with it, so each handle is tested just before its
    // turn.
    for (HWND window : m_desks.CloseCurrent())
        if (IsWindow(window)) SendMessage(m_mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    // The index was read before CloseCurrent, so it still names the closed desk's tab.
    SendMessage(m_deskStrip, TCM_DELETEITEM, static_cast<WPARAM>(current), 0);
    // The desk that moves into the freed place is shown, or the new last one. Closing desk 2 of
    // three gives min(2, 1) = 1; closing desk 0 gives 0, the former desk 1.
    ApplyDeskSwitch(m_desks.Select(std::min(current, m_desks.GetCount() - 1)));
}

LRESULT CMainFrame::OnDeskStripNotify(WPARAM, LPARAM lParam, BOOL& handled) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && m_mdiClient && header->hwndFrom == m_mdiClient && header->code == MDITN_TABMOVED) {
        // Posted rather than handled at once, so the reordering runs after the MDI client has
        // finished with its own notification.
        PostMessage(m_hWnd, kMdiTabMovedMessage, 0, reinterpret_cast<LPARAM>(m_mdiClient));
        return 0;
    }
    if (!header || !m_deskStrip || header->hwndFrom != m_deskStrip) {
        handled = FALSE;
        return 0;
    }
    // Only the item notifications carry this longer structure; for the other codes just the header
    // may be read.
    const auto* items = reinterpret_cast<const NMTCITEMS*>(lParam);
    switch (header->code) {
        case TCN_SELCHANGE:
            // Selection changes during a drag do not switch desks; the flag is cleared when the
            // drag is accepted or cancelled.
            if (!m_deskDragging) SelectDesk(static_cast<int>(SendMessage(m_deskStrip, TCM_GETCURSEL, 0, 0)));
            break;
        case TCN_BEGINITEMDRAG:
            m_deskDragging = true;
            break;
        case TCN_CANCELITEMDRAG:
            m_deskDragging = false;
            break;
        // The strip shows the tabs in their new order already; the desks follow it.
        case TCN_ACCEPTITEMDRAG:
            m_deskDragging = false;
            RememberActiveTab();
            ApplyDeskSwitch(m_desks.MoveDesk(items->item, items->to));
            break;
        // The close button of a desk's tab: that desk goes, as its command would take it.
        case TCN_CLOSE:
            if (m_desks.GetCount() < 2) break;
            // DeleteCurrentDesk works on the current desk only, so another tab's desk is selected
            // first. If the user then answers No, that desk stays on show.
            if (items->item != m_desks.GetCurrent()) SelectDesk(items->item);
            DeleteCurrentDesk();
            break;
        case NM_RCLICK:
            ShowDeskMenu();
            return TRUE;
        default:
            break;
    }
    return 0;
}

// On a desk's tab: that desk becomes current, then its menu.
void CMainFrame::ShowDeskMenu() {
    POINT cursor{};
    GetCursorPos(&cursor);
    TCHITTESTINFO hit{cursor, 0};
    // The hit test needs client coordinates, while TrackPopupMenu below needs screen ones, so only
    // the copy in hit is converted. A click beside the tabs gives -1 and no menu.
    ScreenToClient(m_deskStrip, &hit.pt);
    const int desk =
        static_cast<int>(SendMessage(m_deskStrip, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (desk < 0) return;
    if (desk != m_desks.GetCurrent()) SelectDesk(desk);
    const HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(IDR_DESK_MENU));
    if (!menu) return;
    TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
}

// The current desk's list and the frame's list of its child windows take the tabs' new order.
LRESULT CMainFrame::OnMdiTabMoved(WPARAM, LPARAM, BOOL&) {
    m_desks.OrderCurrent(GetMdiChildTabIndex);
    const int current = m_desks.GetCurrent();
    std::vector<IChildWindowConfiguration*> onDesk;
    // These are the places in m_childWindows held by the current desk's windows. Only they are
    // refilled, so other desks' windows keep their positions. With the list A, X, B, where X is on
    // another desk and the tabs now read B, A, the slots are 0 and 2 and the result is B, X, A.
    std::vector<size_t> slots;
    for (size_t k = 0; k < m_childWindows.size(); ++k)
        if (m_desks.FindDesk(m_childWindows[k]->GetWindowHandle()) == current) {
            onDesk.push_back(m_childWindows[k]);
            slots.push_back(k);
        }
    std::stable_sort(
        onDesk.begin(), onDesk.end(), [](IChildWindowConfiguration* a, IChildWindowConfiguration* b) {
            return GetMdiChildTabIndex(a->GetWindowHandle()) < GetMdiChildTabIndex(b->GetWindowHandle());
        });
    for (size_t k = 0; k < slots.size(); ++k) m_childWindows[slots[k]] = onDesk[k];
    return 0;
}

// The window goes to the end of the desk's list, and that desk shows with it active.
LRESULT CMainFrame::OnMoveToWorkspace(WPARAM wParam, LPARAM target, BOOL&) {
    const auto window = reinterpret_cast<HWND>(wParam);
    // The handle arrives as a plain message parameter, so it must still be a window inside the MDI
    // client before it is used.
    if (!m_mdiClient || !window || !IsChild(m_mdiClient, window)) return 0;
    const int desk = static_cast<int>(target);
    const int current = m_desks.GetCurrent();
    if (!m_desks.MoveWindow(window, desk)) return 0;
    if (desk != current) {
        // SelectDesk hides and shows by desk lists, and the window has already left the old desk's
        // list, so it is hidden here by hand.
        ShowWindow(window, SW_HIDE);
        SelectDesk(desk);
    } else {
        ShowMdiChildTab(window, TRUE);
        ShowWindow(window, SW_SHOWNA);
    }
    // The switch may have activated the tab remembered for that desk, so the moved window is
    // activated explicitly after it.
    SendMessage(m_mdiClient, WM_MDIACTIVATE, wParam, 0);
    SetFocus(window);
    return 0;
}

}  // namespace mainframe
