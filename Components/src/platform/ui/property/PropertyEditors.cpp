/*
 * Implements the drop-down editor of a property cell: a read-only edit field, a button and a list
 * box that act as one control. Keys and clicks lead to ShowDropDown, MoveChoice or Pick, and the
 * outcome is posted to the host, which reads the edit field's text and closes the editor. The
 * button and the list are subclassed so that their events reach the same object. Destroying the
 * edit field takes the other two windows along and ends with the object deleting itself.
 */
#include "platform/ui/property/PropertyEditors.h"

#include <algorithm>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/property/Property.h"

namespace {

// Posted to the editor when one of its parts lost the focus: where the focus went is known then.
constexpr UINT kCheckFocus = WM_APP + 0x3A0;
constexpr int kVisibleChoices = 8;

// Stops at the first window without WS_CHILD. Without that test GetParent would go on from a
// dialog or popup to its owner.
HWND TopLevelOf(HWND window) {
    while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD) && GetParent(window))
        window = GetParent(window);
    return window;
}

}  // namespace

CPropertyDropWindowImpl::CPropertyDropWindowImpl() = default;
CPropertyDropWindowImpl::~CPropertyDropWindowImpl() = default;

HWND CPropertyDropWindowImpl::Create(HWND host, const RECT& rect, const char* text) {
    m_host = host;
    const int height = rect.bottom - rect.top;
    // The button is square but no wider than the cell: a cell of 100 by 18 gives an edit field of
    // 82 and a button of 18.
    const int button = std::min(height, rect.right - rect.left);
    const RECT edit{rect.left, rect.top, rect.right - button, rect.bottom};
    if (!WindowImpl::Create("Edit", host, edit, text, WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL))
        return nullptr;
    m_button = CreateWindowEx(0, "Button", "v", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect.right - button,
                              rect.top, button, height, host, nullptr, nullptr, nullptr);
    // The list is a child of the top-level window, so the host's client area does not clip it. It
    // starts hidden, as WS_VISIBLE is left out.
    m_list = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_BORDER | WS_VSCROLL, 0, 0, rect.right - rect.left,
                            height, TopLevelOf(host), nullptr, nullptr, nullptr);
    m_buttonPart.SubclassWindow(m_button);
    m_listPart.SubclassWindow(m_list);
    const auto font = static_cast<WPARAM>(SendMessage(host, WM_GETFONT, 0, 0));
    for (HWND part : {m_hWnd, m_button, m_list})
        if (font) SendMessage(part, WM_SETFONT, font, FALSE);
    FillList(m_list);
    return m_hWnd;
}

// Runs at each opening, so the list follows the cell's current position. Screen coordinates link
// the edit field to the list, since their parents can differ.
void CPropertyDropWindowImpl::Place() {
    RECT edit{};
    GetWindowRect(m_hWnd, &edit);
    RECT button{};
    GetWindowRect(m_button, &button);
    POINT below{edit.left, edit.bottom};
    ScreenToClient(TopLevelOf(m_host), &below);
    const int count = static_cast<int>(SendMessage(m_list, LB_GETCOUNT, 0, 0));
    const int rows = std::clamp(count, 1, kVisibleChoices);
    // Three choices of 16 pixels give 3 * 16 + 4 = 52; twenty choices are held to eight rows, 132,
    // and the rest scroll. An empty list still gets one row.
    const int height = rows * static_cast<int>(SendMessage(m_list, LB_GETITEMHEIGHT, 0, 0)) + 4;
    SetWindowPos(m_list, HWND_TOP, below.x, below.y, button.right - edit.left, height, SWP_NOACTIVATE);
}

void CPropertyDropWindowImpl::ShowDropDown(bool show) {
    if (!m_list || show == m_dropped) return;
    m_dropped = show;
    if (show) {
        Place();
        // Shown without activation, so the focus stays in the edit field, whose key handling goes
        // on steering the list.
        ShowWindow(m_list, SW_SHOWNA);
    } else {
        ShowWindow(m_list, SW_HIDE);
    }
}

void CPropertyDropWindowImpl::Pick(int index) {
    const LRESULT length = SendMessage(m_list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // An index of -1, which LB_GETCURSEL gives without a selection, ends here: nothing is posted
    // and the list stays as it is.
    if (length < 0) return;
    // One byte more than the length, because LB_GETTEXT also writes the terminator; the resize
    // below takes it off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(m_list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    SetWindowText(m_hWnd, text.c_str());
    SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowDropDown(false);
    // Posted, not sent: the host answers by destroying this window, which deletes this object, and
    // that must not happen while one of its methods is running. The text has to be in the edit
    // field by now, since the host reads it from there.
    PostMessage(m_host, WM_PROPERTY_UPDATE, 0, reinterpret_cast<LPARAM>(m_hWnd));
}

// With the list open only the highlight moves; with it closed the new choice is picked at once,
// which also ends the edit. Steps stop at both ends without wrapping, and a step that changes
// nothing posts nothing. Without a selection current is -1, so either direction lands on 0.
void CPropertyDropWindowImpl::MoveChoice(int step) {
    const int count = static_cast<int>(SendMessage(m_list, LB_GETCOUNT, 0, 0));
    if (count == 0) return;
    const int current = static_cast<int>(SendMessage(m_list, LB_GETCURSEL, 0, 0));
    const int next = std::clamp(current + step, 0, count - 1);
    if (m_dropped)
        SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
    else if (next != current)
        Pick(next);
}

bool CPropertyDropWindowImpl::OwnsFocus() const {
    const HWND focus = GetFocus();
    return focus && (focus == m_hWnd || focus == m_button || focus == m_list);
}

// Moving between the three windows does not count as leaving. Once the focus is elsewhere the edit
// is cancelled, so the value is not taken.
void CPropertyDropWindowImpl::CheckFocus() {
    if (OwnsFocus()) return;
    ShowDropDown(false);
    PostMessage(m_host, WM_PROPERTY_CANCEL, 0, reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CPropertyDropWindowImpl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM,
                                                   LRESULT& result) {
    switch (message) {
        case WM_GETDLGCODE:
            // Keeps a surrounding dialog from using Tab, Enter, Escape and the arrows for itself
            // before they get here.
            result = DLGC_WANTALLKEYS;
            return TRUE;
        case WM_KEYDOWN:
            result = 0;
            switch (wParam) {
                case VK_F4:
                    ShowDropDown(!m_dropped);
                    return TRUE;
                case VK_UP:
                case VK_DOWN:
                    if (GetKeyState(static_cast<int>(VK_MENU)) < 0)
                        ShowDropDown(!m_dropped);
                    else
                        MoveChoice(wParam == VK_UP ? -1 : 1);
                    return TRUE;
                case VK_RETURN:
                    if (m_dropped)
                        Pick(static_cast<int>(SendMessage(m_list, LB_GETCURSEL, 0, 0)));
                    else
                        PostMessage(m_host, WM_PROPERTY_UPDATE, 0, reinterpret_cast<LPARAM>(m_hWnd));
                    return TRUE;
                case VK_ESCAPE:
                    if (m_dropped)
                        ShowDropDown(false);
                    else
                        PostMessage(m_host, WM_PROPERTY_CANCEL, 0, reinterpret_cast<LPARAM>(m_hWnd));
                    return TRUE;
                case VK_TAB:
                    PostMessage(m_host, WM_PROPERTY_NAVIGATE, VK_TAB, 0);
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_LBUTTONDOWN:
            ShowDropDown(!m_dropped);
            return FALSE;
        case WM_KILLFOCUS:
            PostMessage(m_hWnd, kCheckFocus, 0, 0);
            return FALSE;
        case kCheckFocus:
            CheckFocus();
            result = 0;
            return TRUE;
        case WM_DESTROY:
            // The button belongs to the host and the list to the top-level window, so neither goes
            // with the edit field by itself. IsWindow skips one that a closing parent has already
            // destroyed.
            for (HWND part : {m_list, m_button})
                if (IsWindow(part)) ::DestroyWindow(part);
            m_list = m_button = nullptr;
            OnClosed();
            return FALSE;
        default:
            return FALSE;
    }
}

// The object was made with new and frees itself once its window is gone; the host holds only the
// window handle.
void CPropertyDropWindowImpl::OnFinalMessage(HWND) { delete this; }

BOOL CPropertyDropWindowImpl::Part::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                         LPARAM lParam, LRESULT& result) {
    // The same class serves the button and the list, so the handle decides which one the message
    // is for.
    const bool list = window == m_editor.m_list;
    switch (message) {
        case WM_GETDLGCODE:
            result = DLGC_WANTALLKEYS;
            return TRUE;
        case WM_LBUTTONUP:
            if (!list) {
                m_editor.ShowDropDown(!m_editor.m_dropped);
                // The focus goes back to the edit field, where the arrow keys, F4 and Tab are
                // handled.
                SetFocus(m_editor.m_hWnd);
            } else if (const LRESULT hit = SendMessage(window, LB_ITEMFROMPOINT, 0, lParam);
                       HIWORD(static_cast<DWORD_PTR>(hit)) == 0) {
                // The low word is the nearest item; the high word, tested above, is non-zero for a
                // point outside the list, so such a release picks nothing.
                m_editor.Pick(LOWORD(static_cast<DWORD_PTR>(hit)));
                SetFocus(m_editor.m_hWnd);
            }
            return FALSE;
        case WM_KEYDOWN:
            // Other keys are left to the list box, which moves its own selection with the arrows.
            if (!list || (wParam != VK_RETURN && wParam != VK_ESCAPE)) return FALSE;
            if (wParam == VK_RETURN)
                m_editor.Pick(static_cast<int>(SendMessage(window, LB_GETCURSEL, 0, 0)));
            else
                m_editor.ShowDropDown(false);
            SetFocus(m_editor.m_hWnd);
            result = 0;
            return TRUE;
        case WM_KILLFOCUS:
            PostMessage(m_editor.m_hWnd, kCheckFocus, 0, 0);
            return FALSE;
        default:
            return FALSE;
    }
}

// --- the list item's editor ----------------------------------------------------------------------

void CPropertyListWindow::FillList(HWND list) {
    // The item may have been deleted before its editor, so the pointer is tested before use.
    if (!m_item) return;
    for (const std::string& choice : m_item->GetList())
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
    // The list has no LBS_SORT style, so its positions match the item's indexes; -1 clears the
    // selection.
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(m_item->GetIndex()), 0);
}

void CPropertyListWindow::OnClosed() {
    // Runs during WM_DESTROY, while this object still exists. Without it the item would keep a
    // dangling m_window and refuse to open another editor.
    if (m_item) m_item->EditorClosed(this);
    m_item = nullptr;
}
