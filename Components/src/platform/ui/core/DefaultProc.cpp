// The processing every window class falls back on, and the calls that read and write a window's text
// through its messages.
#include <QIcon>
#include <QPixmap>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/Menu.h"

namespace platform::ui {
namespace {

// The widget's font as a font object the window keeps (its WM_SETFONT font, or a default one).
HFONT WindowFont(WindowObject& window) {
    return window.font ? window.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The message as OCM__BASE + message to the control it concerns, unless that is the window itself;
// the control's answer.
LRESULT Reflect(WindowObject& w, HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!target || target == w.handle || !FindWindow(target)) return 0;
    return SendMessage(target, OCM__BASE + message, wParam, lParam);
}

// A window with a caption of its own shows its small icon, or its big one scaled; an MDI child's shows
// on its tab as well.
void ShowWindowIcon(WindowObject& w) {
    if (!w.widget || (w.IsChild() && !w.titled)) return;
    const HICON shown = w.smallIcon ? w.smallIcon : w.bigIcon;
    w.widget->setWindowIcon(shown ? QIcon(QPixmap::fromImage(gdi::IconImage(shown))) : QIcon());
}

LRESULT SetIcon(WindowObject& w, WPARAM kind, LPARAM icon) {
    HICON& slot = kind == ICON_BIG ? w.bigIcon : w.smallIcon;
    const HICON before = slot;
    slot = reinterpret_cast<HICON>(icon);
    ShowWindowIcon(w);
    return reinterpret_cast<LRESULT>(before);
}

LRESULT GetIcon(const WindowObject& w, WPARAM kind) {
    if (kind == ICON_BIG) return reinterpret_cast<LRESULT>(w.bigIcon);
    if (kind == ICON_SMALL2 && !w.smallIcon) return reinterpret_cast<LRESULT>(w.bigIcon);
    return reinterpret_cast<LRESULT>(w.smallIcon);
}

// The window commands of the system menu and of the MDI keys: closing, and the next or previous MDI
// child of the client the window is in.
LRESULT SystemCommand(WindowObject& w, WPARAM command) {
    switch (command & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(w.handle, WM_CLOSE, 0, 0);
            break;
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
            if (WindowObject* client = FindWindow(w.parent);
                client && (w.exStyle & WS_EX_MDICHILD) && IsMdiClient(*client))
                SendMessage(w.parent, WM_MDINEXT, reinterpret_cast<WPARAM>(w.handle),
                            (command & 0xFFF0) == SC_PREVWINDOW);
            break;
        default:
            break;
    }
    return 0;
}

// The tab's menu of an MDI child: its window commands, as WM_SYSCOMMAND.
void ShowMdiChildWindowMenu(WindowObject& w, LPARAM point) {
    const HWND handle = w.handle;
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, SC_CLOSE, "Закрыть\tCtrl+F4");
    AppendMenu(menu, MF_STRING, SC_NEXTWINDOW, "Следующее\tCtrl+F6");
    const auto command = static_cast<WPARAM>(
        TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, static_cast<short>(LOWORD(point)),
                       static_cast<short>(HIWORD(point)), 0, handle, nullptr));
    DestroyMenu(menu);
    if (command && IsWindow(handle)) SendMessage(handle, WM_SYSCOMMAND, command, 0);
}

// The window whose menu bar a key opens: the top of the window's parent chain.
HWND TopLevelOf(WindowObject& w) {
    HWND top = w.handle;
    for (WindowObject* up = &w; up && up->IsChild() && up->parent; up = FindWindow(up->parent))
        top = up->parent;
    return top;
}

// The menu's point when a key asked for it: the window places the menu itself.
constexpr LPARAM kContextMenuFromKeys = -1;

// An MDI child given the focus hands it on to its view, the first of its children that can take it,
// so that keys and the mouse reach the view once its frame is activated or clicked.
bool HandFocusToView(WindowObject& w) {
    if (!(w.exStyle & WS_EX_MDICHILD)) return false;
    for (HWND child : w.children)
        if (IsWindowVisible(child) && IsWindowEnabled(child)) {
            SetFocus(child);
            return true;
        }
    return false;
}

}  // namespace

LRESULT DefaultWindowProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MdiChildTabMenuMessage() && (w.exStyle & WS_EX_MDICHILD)) {
        ShowMdiChildWindowMenu(w, lParam);
        return 0;
    }
    switch (message) {
        case WM_SETTEXT:
            w.text = TextArg(lParam);
            if ((!w.IsChild() || w.titled) && w.widget) w.widget->setWindowTitle(gdi::ToQString(w.text));
            return TRUE;
        case WM_GETTEXT:
            return CopyText(w.text, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w.text.size());
        case WM_SETFONT:
            w.font = reinterpret_cast<HFONT>(wParam);
            if (w.widget) w.widget->setFont(gdi::ToQFont(WindowFont(w)));
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w.font);
        case WM_CLOSE:
            DestroyWindow(w.handle);
            return 0;
        case WM_SETICON:
            return SetIcon(w, wParam, lParam);
        case WM_GETICON:
            return GetIcon(w, wParam);
        case WM_SYSCOMMAND:
            return SystemCommand(w, wParam);
        // The top-level window opens the menu of that key.
        case WM_SYSCHAR:
            SendMessage(TopLevelOf(w), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
            // The menu's loop may have let other messages of the window through to Qt meanwhile: the
            // key itself stays the window's.
            w.passToQt = false;
            return 0;
        case WM_NOTIFY: {
            // A notification its parent has not handled goes back to the child that sent it, which
            // may act on it itself (its drawing, its items' deletion).
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            WindowObject* from = header ? FindWindow(header->hwndFrom) : nullptr;
            if (!from || from == &w || from->parent != w.handle) return 0;
            return SendMessage(header->hwndFrom, OCM_NOTIFY, wParam, lParam);
        }
        case WM_RBUTTONUP:
            SendContextMenu(w, lParam);
            w.passToQt = true;
            return 0;
        case WM_CONTEXTMENU:
            // Unhandled, a child's goes on to its parent.
            if (w.IsChild() && w.parent) return SendMessage(w.parent, WM_CONTEXTMENU, wParam, lParam);
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F10 && GetKeyState(static_cast<int>(VK_CONTROL)) >= 0) {
                if (GetKeyState(static_cast<int>(VK_SHIFT)) < 0)
                    SendMessage(w.handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.handle),
                                kContextMenuFromKeys);
                else  // F10 alone, as Alt alone, takes the keyboard to the menu bar.
                    SendMessage(TopLevelOf(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
                return 0;
            }
            w.passToQt = true;
            return 0;
        case WM_SYSKEYUP:
            if (wParam == VK_MENU) {
                SendMessage(TopLevelOf(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
                return 0;
            }
            w.passToQt = true;
            return 0;
        case WM_KEYDOWN:
            // F1 asks help of the focused window; unanswered, it climbs to the dialog or frame.
            if (wParam == VK_F1 && GetKeyState(static_cast<int>(VK_SHIFT)) >= 0 &&
                GetKeyState(static_cast<int>(VK_CONTROL)) >= 0) {
                HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, w.id, w.handle, 0, {}};
                GetCursorPos(&help.MousePos);
                SendMessage(w.handle, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
                return 0;
            }
            w.passToQt = true;
            return 0;
        case WM_HELP:
            if (w.IsChild() && w.parent) return SendMessage(w.parent, WM_HELP, wParam, lParam);
            if (w.owner) return SendMessage(w.owner, WM_HELP, wParam, lParam);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_APPS) {
                SendMessage(w.handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.handle),
                            kContextMenuFromKeys);
                return 0;
            }
            w.passToQt = true;
            return 0;
        case WM_SETFOCUS:
            if (HandFocusToView(w)) return 0;
            w.passToQt = true;
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_CHAR:
        case WM_KILLFOCUS:
        case WM_PAINT:
        case WM_SIZE:
            w.passToQt = true;
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            if (const LRESULT reflected = Reflect(w, reinterpret_cast<HWND>(lParam), message, wParam, lParam))
                return reflected;
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            if (const LRESULT reflected = Reflect(w, reinterpret_cast<HWND>(lParam), message, wParam, lParam))
                return reflected;
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (!item || item->CtlType == ODT_MENU) return FALSE;
            return Reflect(w, item->hwndItem, message, wParam, lParam) ? TRUE : FALSE;
        }
        default:
            return 0;
    }
}

namespace {

// The client rectangle of the row the keys are on: the focused row when it is selected, else the first
// selected one, else the first one shown; false for a list without rows.
bool CurrentListRow(HWND list, RECT& row) {
    LRESULT item = SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED | LVNI_SELECTED);
    if (item < 0) item = SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (item < 0) item = SendMessage(list, LVM_GETTOPINDEX, 0, 0);
    if (item < 0 || item >= SendMessage(list, LVM_GETITEMCOUNT, 0, 0)) return false;
    row.left = LVIR_BOUNDS;
    return SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row)) != 0;
}

bool CurrentTreeItem(HWND tree, RECT& row) {
    const LRESULT item = SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (!item) return false;
    *reinterpret_cast<HTREEITEM*>(&row) = reinterpret_cast<HTREEITEM>(item);
    return SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)) != 0;
}

}  // namespace

POINT ContextMenuPoint(HWND from, LPARAM point) {
    if (point != -1 && static_cast<DWORD>(point) != 0xFFFFFFFF)
        return {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    RECT client{};
    GetClientRect(from, &client);
    POINT at{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    const WindowObject* w = FindWindow(from);
    const std::string kind = w && w->cls ? w->cls->name : std::string();
    RECT row{};
    if ((kind == WC_LISTVIEW && CurrentListRow(from, row)) ||
        (kind == WC_TREEVIEW && CurrentTreeItem(from, row))) {
        // Under the row's start, where the menu covers neither the row nor the text after it, kept in
        // the window's client area as the row may be scrolled out of it.
        at = {std::clamp(row.left + 16, client.left, client.right),
              std::clamp(row.bottom, client.top, client.bottom)};
    }
    ClientToScreen(from, &at);
    return at;
}

void SendContextMenu(WindowObject& w, LPARAM clientPoint) {
    POINT at{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    ClientToScreen(w.handle, &at);
    SendMessage(w.handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.handle), MAKELPARAM(at.x, at.y));
}

void NotifyParent(WindowObject& control, WORD code) {
    if (!control.parent || control.dead || control.creating) return;
    SendMessage(control.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control.id), code),
                reinterpret_cast<LPARAM>(control.handle));
}

LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
    WindowObject* w = FindWindow(control);
    if (!w || !w->parent || w->creating) return 0;
    header = {control, static_cast<UINT_PTR>(w->id), code};
    return SendMessage(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&header));
}

LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

}  // namespace platform::ui

BOOL SetWindowText(HWND window, const char* text) {
    return IsWindow(window) && SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND window, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    return static_cast<int>(
        SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) { return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0)); }

std::string platform::ui::WindowText(HWND window) {
    std::string text(static_cast<size_t>(std::max(GetWindowTextLength(window), 0)) + 1, '\0');
    text.resize(
        static_cast<size_t>(std::max(GetWindowText(window, text.data(), static_cast<int>(text.size())), 0)));
    return text;
}

namespace {

// The entry's text by the control's length and text messages.
std::string EntryText(HWND control, int index, UINT lengthMessage, UINT textMessage) {
    const LRESULT length = SendMessage(control, lengthMessage, static_cast<WPARAM>(index), 0);
    if (index < 0 || length < 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

std::string platform::ui::ListBoxItemText(HWND list, int index) {
    return EntryText(list, index, LB_GETTEXTLEN, LB_GETTEXT);
}

std::string platform::ui::ComboBoxItemText(HWND combo, int index) {
    return EntryText(combo, index, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}
