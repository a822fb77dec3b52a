// The dialog class ("#32770") and the dialogs made from templates: its controls placed by dialog
// units, its keys, its default button, its modal loop.
#include "platform/ui/dialogs/Dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <cstring>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// Builds dialogs from templates, runs them modally or modeless, and turns Enter, Escape and the
// close box into WM_COMMAND. CreateDialogFromTemplate makes the window and its controls and stores
// the font and base units in this state, which the other functions find again through the handle.
// DoModalIndirect lends the state a pointer to its local event loop, and EndDialog records the
// result and stops that loop. If the window is destroyed first, the destructor stops the loop with
// -1, so the modal call still returns. Handlers can end or destroy the dialog at many points, so
// the state is looked up again after calls that may run them.
struct DialogState : ClassState {
    ~DialogState() override {
        if (loop) loop->exit(-1);
        if (font) DeleteObject(font);
    }
    BaseUnits units{4, 8};
    HFONT font = nullptr;  // owned: the template's font, shared by the controls
    int defaultId = 0;
    bool ended = false;
    INT_PTR result = 0;
    QEventLoop* loop = nullptr;
};

// Null for a handle with no window or a window of another class, so callers can pass a handle that
// may have died.
DialogState* DialogStateOf(HWND dialog) {
    WindowObject* w = FindWindow(dialog);
    if (!w || w->cls->name != kDialogClass) return nullptr;
    return &StateOf<DialogState>(*w);
}

// Check boxes and radio buttons share the class name "Button", so the type bits of the style
// decide. Enter on one of those goes to the default button instead.
bool IsPushButton(HWND h) {
    char name[16] = {};
    GetClassName(h, name, sizeof name);
    if (std::strcmp(name, "Button") != 0) return false;
    const DWORD type = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// An id without a control is still sent, with a null lParam, so Escape works in a dialog that has
// no Cancel button. If the Cancel button exists but is disabled, Escape and the close box do
// nothing.
void Command(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    // A disabled button does not answer its key.
    if (control && !IsWindowEnabled(control)) return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
}

LRESULT DialogProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            Command(w.handle, IDCANCEL);
            return 0;
        case WM_COMMAND:
            // Cancel (its button, Escape, the close box) that the dialog left to the default ends a
            // modal dialog; a modeless one or a page inside another window stays as it is.
            if (LOWORD(wParam) != IDCANCEL) return DefaultWindowProc(w, message, wParam, lParam);
            // The loop pointer is set only while the modal loop runs, so it tells a running modal
            // dialog from the others.
            if (DialogState* s = DialogStateOf(w.handle); s && s->loop) ::EndDialog(w.handle, IDCANCEL);
            return 0;
        // An id set by DM_SETDEFID wins, with 0 meaning none was set; then comes the first child
        // styled as the default push button. An answer of 0 makes IsDialogMessage fall back to
        // IDOK.
        case DM_GETDEFID: {
            DialogState* s = DialogStateOf(w.handle);
            if (s && s->defaultId) return MAKELONG(s->defaultId, DC_HASDEFID);
            // The class is checked as well, because the same style bits mean other things in other
            // control classes.
            for (HWND child : w.children)
                if ((GetWindowLong(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
                    IsPushButton(child))
                    return MAKELONG(GetDlgCtrlID(child), DC_HASDEFID);
            return 0;
        }
        case DM_SETDEFID:
            if (DialogState* s = DialogStateOf(w.handle)) s->defaultId = static_cast<int>(wParam);
            return TRUE;
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterDialogClass() { RegisterControlClass({kDialogClass, CreatePlatformWidget, DialogProc}); }

// A negative height asks for the character height without internal leading: 8 points give -11
// pixels at 96 dpi. The record starts zeroed, so a face name cut to LF_FACESIZE - 1 still ends in
// a null.
HFONT CreateDialogFont(const char* face, int points) {
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(points > 0 ? points : 8, 96, 72);
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, face && *face ? face : "MS Shell Dlg", LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BaseUnits FontBaseUnits(HFONT font) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, kAlphabet, 52, &size);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    DeleteDC(dc);
    // The average width of the 52 letters, rounded to the nearest pixel: a text 338 wide gives 338
    // / 26 = 13, then 14 / 2 = 7.
    return {(size.cx / 26 + 1) / 2, tm.tmHeight};
}

// Returns the dialog hidden and already initialised, or null. The font must come first, since its
// base units set the window's size; once stored in the state it belongs to the window and goes
// with it.
HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HWND owner, WindowImpl* impl, LPARAM param) {
    const HFONT font = CreateDialogFont(dialog.fontFace, dialog.fontSize);
    const BaseUnits units = FontBaseUnits(font);
    // A child template (a property page) is made inside its owner.
    const bool child = (dialog.style & WS_CHILD) && owner;
    // WS_VISIBLE is dropped so that the controls and WM_INITDIALOG are done before anything shows;
    // the callers show the window. WS_CHILD without an owner becomes a popup.
    const DWORD style = child ? dialog.style & ~(WS_VISIBLE | WS_POPUP)
                              : (dialog.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    // Set just before creation so that the implementation sees the window's first messages, and
    // cleared afterwards so that a failed creation cannot leave it for the next window.
    SetPendingImpl(impl);
    const HWND h = CreateWindowEx(child ? 0 : dialog.exStyle, kDialogClass, dialog.caption, style, 0, 0,
                                  MulDiv(dialog.cx, units.cx, 4), MulDiv(dialog.cy, units.cy, 8), owner,
                                  nullptr, nullptr, nullptr);
    SetPendingImpl(nullptr);
    if (!h) {
        DeleteObject(font);
        return nullptr;
    }
    DialogState* state = DialogStateOf(h);
    state->units = units;
    state->font = font;
    SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    HWND focus = nullptr;
    for (const DialogItem& item : dialog.items) {
        // The edges are scaled, not the width, so controls that touch in the template still touch.
        // With a base width of 6, x 7 and cx 50 give edges 11 and 86, and a neighbour at x 57 also
        // starts at 86.
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(h, &r);
        const DWORD itemStyle = item.style | WS_CHILD | WS_VISIBLE;
        const HWND control =
            CreateWindowEx(item.exStyle, item.className, item.text ? item.text : "", itemStyle, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, h,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), nullptr, nullptr);
        if (!control) {
            // A template naming a class we do not have is a fault of the program: no half-made dialog.
            DestroyWindow(h);
            return nullptr;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (!focus && (item.style & WS_TABSTOP) && !(item.style & WS_DISABLED)) focus = control;
    }
    if (!IsWindow(h)) return nullptr;
    // A non-zero answer lets the first enabled tab stop take the focus; zero means the handler
    // placed it itself. The handler may also have destroyed the control or the whole dialog, hence
    // the checks here and below.
    if (SendMessage(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) && focus && IsWindow(focus))
        SetFocus(focus);
    if (!IsWindow(h)) return nullptr;
    if (dialog.style & DS_CENTER) CenterWindow(h);
    return h;
}

// Without a given window the owner is used, and without that the primary screen. An area 1000 wide
// starting at 200 puts a 400 wide dialog at 200 + 300 = 500.
BOOL CenterWindow(HWND window, HWND over) {
    QWidget* widget = WidgetOf(window);
    if (!widget) return FALSE;
    // A window not yet shown (a dialog in WM_INITDIALOG) learns its frame only from its native window.
    if (widget->isWindow()) widget->winId();
    if (!over) over = GetWindow(window, GW_OWNER);
    QRect area;
    if (QWidget* o = WidgetOf(over))
        area = o->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return FALSE;
    const QSize size = widget->frameGeometry().size();
    widget->move(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2);
    return TRUE;
}

INT_PTR Dialog::DoModal(HWND owner, LPARAM param) {
    const DialogTemplate* dialog = FindDialogTemplate(m_templateId);
    return dialog ? DoModalIndirect(*dialog, owner, param) : -1;
}

// Returns -1 when this object already has a window or the dialog could not be made, otherwise the
// value given to EndDialog, or -1 if the window is destroyed while the loop runs.
INT_PTR Dialog::DoModalIndirect(const DialogTemplate& dialog, HWND owner, LPARAM param) {
    if (m_hWnd) return -1;
    // The window under the dialog is active again once the dialog has gone, as on Windows (a platform
    // without a window manager would leave none active): a modal dialog still up, else the window
    // that was active.
    QPointer<QWidget> under = QApplication::activeWindow();
    if (!under)
        if (QWidget* o = WidgetOf(owner)) under = o->window();
    const HWND h = CreateDialogFromTemplate(dialog, owner, this, param);
    if (!h) return -1;
    DialogState* state = DialogStateOf(h);
    INT_PTR result = state->result;
    // EndDialog called from WM_INITDIALOG has already set the result, so such a dialog is neither
    // shown nor given a loop.
    if (!state->ended) {
        QWidget* widget = WidgetOf(h);
        // Modality has to be set before showing; Qt ignores a change on a visible window until it
        // is hidden and shown again.
        widget->setWindowModality(Qt::ApplicationModal);
        ShowWindow(h, SW_SHOW);
        widget->activateWindow();
        // Showing can run queued work, which may end the dialog before its loop starts.
        state = DialogStateOf(h);
        if (state && !state->ended) {
            QEventLoop loop;
            state->loop = &loop;
            result = loop.exec();
            // The loop is a local, so the state must not keep its address. The state is looked up
            // anew because the window may have gone while the loop ran.
            if (DialogState* still = DialogStateOf(h)) still->loop = nullptr;
        } else if (state) {
            result = state->result;
        }
    }
    if (IsWindow(h)) ::DestroyWindow(h);
    if (QWidget* modal = QApplication::activeModalWidget()) under = modal;
    if (under && under->isVisible() && QApplication::activeWindow() != under) under->activateWindow();
    return result;
}

// The modeless form returns at once and shows the window only if the template asks for WS_VISIBLE.
// The caller destroys it, as EndDialog only hides it.
HWND Dialog::Create(HWND owner, LPARAM param) {
    const DialogTemplate* dialog = FindDialogTemplate(m_templateId);
    if (!dialog || m_hWnd) return nullptr;
    const HWND h = CreateDialogFromTemplate(*dialog, owner, this, param);
    if (h && (dialog->style & WS_VISIBLE)) ShowWindow(h, SW_SHOW);
    return h;
}

BOOL Dialog::EndDialog(INT_PTR result) { return ::EndDialog(m_hWnd, result); }

BOOL Dialog::OnInitDialog(HWND, LPARAM) { return TRUE; }

// FALSE passes the command on to DialogProc, where IDCANCEL ends a modal dialog. An override that
// returns TRUE for IDCANCEL must end the dialog itself.
BOOL Dialog::OnCommand(WORD, WORD, HWND) { return FALSE; }

BOOL Dialog::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            result = OnInitDialog(reinterpret_cast<HWND>(wParam), lParam);
            return TRUE;
        case WM_COMMAND:
            result = 0;
            return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        default:
            return FALSE;
    }
}

}  // namespace platform::ui

using namespace platform::ui;

// Result and flag are stored before the loop is touched, so a call made before the loop exists is
// still seen by DoModalIndirect. The window is not destroyed here: the modal call does that once
// its loop has returned.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = DialogStateOf(dialog);
    if (!state) return FALSE;
    state->ended = true;
    state->result = result;
    if (state->loop) {
        state->loop->exit(static_cast<int>(result));
        state->loop = nullptr;
    } else {
        // A modeless dialog (or one that ends before its loop runs) is only hidden, as on Windows.
        ShowWindow(dialog, SW_HIDE);
    }
    return TRUE;
}

// Horizontal units are quarters of the base width and vertical ones eighths of the base height.
// With a base of 6 by 13, a size of 50 by 14 becomes 75 by 23. The initial base of 4 by 8 leaves
// values unchanged.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogState* state = DialogStateOf(dialog);
    if (!state || !rect) return FALSE;
    rect->left = MulDiv(rect->left, state->units.cx, 4);
    rect->right = MulDiv(rect->right, state->units.cx, 4);
    rect->top = MulDiv(rect->top, state->units.cy, 8);
    rect->bottom = MulDiv(rect->bottom, state->units.cy, 8);
    return TRUE;
}

// TRUE means the key was used up and must not go on to the control. Only Enter and Escape are
// taken; Tab and other keys are left to the caller.
BOOL IsDialogMessage(HWND dialog, MSG* message) {
    if (!message || message->message != WM_KEYDOWN || !(message->hwnd == dialog || IsChild(dialog, message->hwnd))) return FALSE;
    // A control that wants every key (an in-place editor) gets Enter and Escape itself.
    if (message->hwnd != dialog &&
        (SendMessage(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message)) &
         DLGC_WANTALLKEYS))
        return FALSE;
    switch (message->wParam) {
        case VK_ESCAPE:
            Command(dialog, IDCANCEL);
            return TRUE;
        case VK_RETURN: {
            const HWND focus = message->hwnd;
            char name[16] = {};
            GetClassName(focus, name, sizeof name);
            const DWORD style = static_cast<DWORD>(GetWindowLong(focus, GWL_STYLE));
            // Both styles are needed for Enter to make a new line; a multi-line edit without
            // ES_WANTRETURN lets it press the default button.
            if (std::strcmp(name, "Edit") == 0 && (style & ES_MULTILINE) && (style & ES_WANTRETURN))
                return FALSE;
            // The focused push button comes first, then the dialog's default id, then IDOK.
            int id = IDOK;
            if (focus != dialog && IsPushButton(focus)) {
                id = GetDlgCtrlID(focus);
            } else {
                const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
                if (HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID)
                    id = LOWORD(static_cast<DWORD_PTR>(def));
            }
            Command(dialog, id);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

// FALSE means only that no such control exists; the button's answer to the message is not looked
// at.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND button = GetDlgItem(dialog, id);
    if (!button) return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    return SetWindowText(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}
