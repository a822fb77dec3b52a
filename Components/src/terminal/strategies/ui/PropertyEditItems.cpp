/*
 * Supplies the in-place editors of a property grid and the items that hold the edited values. An
 * item creates its editor window over the grid's cell; the editor turns keys, clicks and focus
 * changes into messages posted to the grid, mostly with its own handle in lParam. The editor with
 * a drop-down list also writes its text straight into its item when focus leaves it or it is
 * destroyed. Editor windows delete themselves after their last message, so where an item and its
 * window point at each other, the one that goes first must tell the other.
 */
#include "terminal/strategies/ui/PropertyEditItems.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/kernel/MessageBox.h"

#include "platform/kernel/Variant.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/ui/StrategyEditorSupport.h"

namespace {

// Posted to an editor: where the focus went is known then, and what a key typed is in the box.
constexpr UINT kCheckFocus = WM_APP + 0x3A1;
constexpr UINT kCheckText = WM_APP + 0x3A2;
constexpr int kMargin = 2;
// Longer text is cut to these lengths, the first when an edit box hands its text over, the second
// when the list editor compares what was typed.
constexpr size_t kExTextLimit = 63;
constexpr size_t kListTextLimit = 127;

// Climbs while the window has WS_CHILD, so it stops at the first window that is not a child and
// does not go on to that window's owner.
HWND TopLevelOf(HWND window) {
    while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD) && GetParent(window))
        window = GetParent(window);
    return window;
}

// The caller owns the string inside and must release it with VariantClear, as CommitText does.
VARIANT TextVariant(const std::string& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = platform::AllocBstrFromCp1251(text);
    return value;
}

void SetFont(HWND window, HWND from) {
    if (const auto font = static_cast<WPARAM>(SendMessage(from, WM_GETFONT, 0, 0)))
        SendMessage(window, WM_SETFONT, font, FALSE);
}

// Case is ignored, so "bu" begins "Buy". An empty prefix begins every text.
bool BeginsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && platform::text::ToLowerCp1251(text.substr(0, prefix.size())) ==
                                               platform::text::ToLowerCp1251(prefix);
}

}  // namespace

// Looks at characters, not at the form of the number: digits and points may stand anywhere, a
// minus only in first place. "-1.5" passes, "1-5" and "1,5" do not. Empty text passes too, so a
// caller that treats it differently must test for it first.
bool IsTypedNumber(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.' || (c == '-' && i == 0))) return false;
    }
    return true;
}

// ---- the edit box ----

HWND CPropertyEditWindow::Create(HWND grid, const RECT& rect, const char* text, DWORD style) {
    m_grid = grid;
    if (!WindowImpl::Create("Edit", grid, rect, text, style)) return nullptr;
    SetFont(m_hWnd, grid);
    SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(kMargin, kMargin));
    return m_hWnd;
}

// m_unchanged decides how the edit ends: it is set when focus arrives, cleared by a typed
// character, and read on focus loss to post either a cancel or an update. Enter and Escape
// therefore only move the focus and leave the posting to WM_KILLFOCUS.
BOOL CPropertyEditWindow::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    const auto self = reinterpret_cast<LPARAM>(m_hWnd);
    switch (message) {
        case WM_SETFOCUS:
            m_unchanged = true;
            return FALSE;
        case WM_CHAR:
            // Both keys were dealt with on WM_KEYDOWN; as characters they would only make a
            // single-line edit box beep and would clear m_unchanged.
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                result = 0;
                return TRUE;
            }
            m_unchanged = false;
            return FALSE;
        case WM_KEYDOWN: {
            DWORD start = 0, end = 0;
            SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            const auto length = static_cast<DWORD>(platform::ui::WindowText(m_hWnd).size());
            bool navigate = false;
            switch (wParam) {
                case VK_ESCAPE:
                    // Must be set before the focus moves, because SetFocus runs WM_KILLFOCUS at
                    // once and that reads the flag.
                    m_unchanged = true;
                    SetFocus(m_grid);
                    result = 0;
                    return TRUE;
                case VK_RETURN:
                    SetFocus(m_grid);
                    result = 0;
                    return TRUE;
                case VK_TAB:
                case VK_UP:
                case VK_DOWN:
                    navigate = true;
                    break;
                case VK_LEFT:
                    // Left and Right leave the cell only when the caret has nowhere to go. With
                    // "120" in the box, Right navigates from position 3 but moves the caret from
                    // position 1; with the whole text selected neither navigates.
                    navigate = start == 0 && end == 0;
                    break;
                case VK_RIGHT:
                    navigate = start == end && end == length;
                    break;
                default:
                    break;
            }
            if (!navigate) return FALSE;
            // Posted, so that this handler has returned before the grid acts on the key.
            PostMessage(m_grid, WM_PROPERTY_NAVIGATE, wParam, 0);
            result = 0;
            return TRUE;
        }
        case WM_KILLFOCUS:
            result = DefWindowProc(message, wParam, 0);
            PostMessage(m_grid, m_unchanged ? WM_PROPERTY_CANCEL : WM_PROPERTY_UPDATE, 0, self);
            return TRUE;
        case WM_GETDLGCODE:
            // In a dialog the arrows and Tab would otherwise go to the dialog's own navigation and
            // not reach WM_KEYDOWN here.
            result = DefWindowProc(message, wParam, 0) | DLGC_WANTARROWS | DLGC_WANTTAB;
            return TRUE;
        case WM_DESTROY:
            OnDestroying();
            return FALSE;
        default:
            return FALSE;
    }
}

// The window belongs to itself once created, so it has to come from new. Only when creation fails
// does the item delete it.
void CPropertyEditWindow::OnFinalMessage(HWND) { delete this; }

// Runs from WM_DESTROY, while the text can still be read, so the text reaches the item however the
// editor is closed. m_item is emptied before the calls, so a second pass does nothing.
void CPropertyEditWindowEx::OnDestroying() {
    if (!m_item) return;
    std::string text = platform::ui::WindowText(m_hWnd);
    if (text.size() > kExTextLimit) text.resize(kExTextLimit);
    CPropertyEditItemEx* item = std::exchange(m_item, nullptr);
    item->TakeText(text);
    item->EditorGone(this);
}

// ---- the edit items ----

CPropertyEditItem::~CPropertyEditItem() = default;

DWORD CPropertyEditItem::EditorStyle() const {
    DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    // ES_NUMBER admits digits only, which suits the unsigned types; the others may need a minus or
    // a point.
    if (m_value.vt == VT_UI1 || m_value.vt == VT_UI2 || m_value.vt == VT_UI4) style |= ES_NUMBER;
    return style;
}

HWND CPropertyEditItem::CreateInplaceControl(HWND parent, const RECT& rect) {
    auto* window = new CPropertyEditWindow;
    m_editor = window->Create(parent, rect, DisplayText().c_str(), EditorStyle());
    if (!m_editor) delete window;
    return m_editor;
}

// Selects the whole text along with giving focus, so the first character typed replaces the old
// value.
BOOL CPropertyEditItem::Activate(UINT action, LPARAM) {
    if ((action == PACTION_DBLCLICK || action == PACTION_KEY || action == PACTION_EDITCHAR) && GetEditor()) {
        SetFocus(m_editor);
        SendMessage(m_editor, EM_SETSEL, 0, -1);
    }
    return TRUE;
}

BOOL CPropertyEditItem::SetValue(HWND editor) {
    return IsWindow(editor) && SetText(platform::ui::WindowText(editor));
}

// An empty item takes whatever type comes, and a value of the item's own type is passed on
// directly. Another type goes by way of its text: an item holding VT_I4 and given the string "42"
// ends in SetText("42").
BOOL CPropertyEditItem::SetValue(const VARIANT& value) {
    if (m_value.vt == VT_EMPTY) return CPropertyItem::SetValue(value);
    if (value.vt == m_value.vt) return CPropertyItem::SetValue(value);
    return SetText(platform::ui::PropertyValueText(value));
}

CPropertyEditItemEx::~CPropertyEditItemEx() {
    // The window may outlive the item and still holds a pointer to it.
    if (m_window) m_window->ItemGone();
}

HWND CPropertyEditItemEx::CreateInplaceControl(HWND parent, const RECT& rect) {
    // One editor at a time: a second request gets null until EditorGone has cleared m_window.
    if (m_window) return nullptr;
    auto* window = new CPropertyEditWindowEx(*this);
    m_editor = window->Create(parent, rect, DisplayText().c_str(), EditorStyle());
    if (!m_editor) {
        delete window;
        return nullptr;
    }
    m_window = window;
    return m_editor;
}

void CPropertyEditItemEx::EditorGone(CPropertyEditWindowEx* window) {
    // The comparison keeps a late call from an older window from clearing the pointer to a newer
    // one.
    if (m_window == window) m_window = nullptr;
}

// ---- the edit box with a drop-down list ----

HWND CPropertyListWithEditWindow::Create(HWND grid, const RECT& rect, const char* text) {
    m_grid = grid;
    const int height = rect.bottom - rect.top;
    // The button is a square as high as the row, but no wider than the cell. A cell of 100 by 18
    // gives an edit of 82 and a button of 18; a cell 12 wide leaves the edit no width.
    const int button = std::min(height, rect.right - rect.left);
    const RECT edit{rect.left, rect.top, rect.right - button, rect.bottom};
    m_shown = text ? text : "";
    if (!WindowImpl::Create("Edit", grid, edit, text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL)) return nullptr;
    // The list is a child of the top-level window because a child of the grid would be clipped at
    // the grid's edge. It starts hidden and has no sort style, so its rows keep the order of the
    // item's choices and the item's index can be used as a row number.
    m_list = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_BORDER | WS_VSCROLL, 0, 0, edit.right - edit.left,
                            height, TopLevelOf(grid), nullptr, nullptr, nullptr);
    m_button = CreateWindowEx(0, "Button", "v", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect.right - button,
                              rect.top, button, height, grid, nullptr, nullptr, nullptr);
    // Keys, clicks and focus loss in the list and the button come back to this editor through
    // CPart.
    m_listPart.SubclassWindow(m_list);
    m_buttonPart.SubclassWindow(m_button);
    for (HWND part : {m_hWnd, m_list, m_button}) SetFont(part, grid);
    SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(kMargin, 0));
    if (m_item) {
        for (const std::string& choice : m_item->GetList())
            SendMessage(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
        SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(m_item->GetIndex()), 0);
    }
    // Focus starts on the button; SetEditable moves it to the text when the user may type.
    SetFocus(m_button);
    return m_hWnd;
}

void CPropertyListWithEditWindow::SetEditable(bool editable) {
    SendMessage(m_hWnd, EM_SETREADONLY, editable ? FALSE : TRUE, 0);
    if (editable) {
        SetFocus(m_hWnd);
        SendMessage(m_hWnd, EM_SETSEL, 0, -1);
    }
}

void CPropertyListWithEditWindow::ShowDropDown(bool show) {
    if (!m_list || show == m_dropped) return;
    m_dropped = show;
    if (!show) {
        ShowWindow(m_list, SW_HIDE);
        return;
    }
    // Measured on the first drop and kept.
    if (m_listHeight == 0) {
        const auto count = static_cast<int>(SendMessage(m_list, LB_GETCOUNT, 0, 0));
        const auto item = static_cast<int>(SendMessage(m_list, LB_GETITEMHEIGHT, 0, 0));
        // Five rows of 16 pixels with borders of 1 make 82, used unless kMaxListHeight is smaller.
        m_listHeight = std::min(count * item + 2 * GetSystemMetrics(SM_CYBORDER), kMaxListHeight);
    }
    RECT edit{}, button{};
    GetWindowRect(m_hWnd, &edit);
    GetWindowRect(m_button, &button);
    POINT below{edit.left, edit.bottom};
    // The list is placed in its parent's client coordinates, and that parent is the top-level
    // window, not the grid. The width runs on under the button.
    ScreenToClient(GetParent(m_list), &below);
    SetWindowPos(m_list, HWND_TOP, below.x, below.y, button.right - edit.left, m_listHeight, SWP_NOACTIVATE);
    ShowWindow(m_list, SW_SHOWNA);
}

// Settles between typed text and the list's selection. Text that begins no choice is posted as
// typed. Text that begins some choice, in any case, gives way to the selected row, which need not
// be the matching one: with "Buy" and "Sell" listed and "Sell" selected, "bu" becomes "Sell".
// Empty text begins every choice, so the selection wins there as well. Without a selection nothing
// is posted.
void CPropertyListWithEditWindow::Choose() {
    std::string text = platform::ui::WindowText(m_hWnd);
    if (text.size() > kListTextLimit) text.resize(kListTextLimit);
    const std::vector<std::string> empty;
    const std::vector<std::string>& choices = m_item ? m_item->GetList() : empty;
    const bool begins = std::any_of(choices.begin(), choices.end(), [&](const std::string& choice) {
        return BeginsWithNoCase(choice, text);
    });
    const auto self = reinterpret_cast<LPARAM>(m_hWnd);
    if (!begins) {
        PostMessage(m_grid, WM_PROPERTY_UPDATE, 0, self);
    } else if (const auto at = static_cast<int>(SendMessage(m_list, LB_GETCURSEL, 0, 0)); at >= 0) {
        const std::string chosen = platform::ui::ListBoxItemText(m_list, at);
        // Recorded before the box changes, so a text check still in the queue sees no difference
        // and posts no change.
        m_shown = chosen;
        SetWindowText(m_hWnd, chosen.c_str());
        PostMessage(m_grid, WM_PROPERTY_UPDATE, 0, self);
    }
    ShowDropDown(false);
    SetFocus(m_grid);
}

void CPropertyListWithEditWindow::Cancel() {
    // Set before the focus moves: the focus check and WM_DESTROY both call CommitText, which must
    // then leave the item as it was.
    m_cancelled = true;
    ShowDropDown(false);
    PostMessage(m_grid, WM_PROPERTY_CANCEL, 0, reinterpret_cast<LPARAM>(m_hWnd));
    SetFocus(m_grid);
}

void CPropertyListWithEditWindow::CommitText() {
    if (!m_item || m_cancelled) return;
    VARIANT text = TextVariant(platform::ui::WindowText(m_hWnd));
    m_item->SetValue(text);
    // The item may have taken the text in another form or refused it, so the box is refilled with
    // what the item now displays.
    VariantClear(&text);
    char shown[256] = {};
    m_item->GetDisplayValue(shown, sizeof shown);
    m_shown = shown;
    if (m_hWnd && platform::ui::WindowText(m_hWnd) != m_shown) SetWindowText(m_hWnd, m_shown.c_str());
}

void CPropertyListWithEditWindow::NoteTextChange() {
    const std::string text = platform::ui::WindowText(m_hWnd);
    // Many keys leave the text alone; comparing with the last known text posts one message for a
    // real change and none for the rest.
    if (text == m_shown) return;
    m_shown = text;
    PostMessage(m_grid, WM_PROPERTY_CHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
}

bool CPropertyListWithEditWindow::OwnsFocus() const {
    const HWND focus = GetFocus();
    return focus && (focus == m_hWnd || focus == m_list || focus == m_button);
}

BOOL CPropertyListWithEditWindow::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM,
                                                       LRESULT& result) {
    switch (message) {
        case WM_GETDLGCODE:
            // Claims Enter, Escape and Tab too, which a dialog would otherwise handle itself.
            result = DLGC_WANTALLKEYS;
            return TRUE;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_F2:
                case VK_F4:
                    ShowDropDown(!m_dropped);
                    result = 0;
                    return TRUE;
                case VK_ESCAPE:
                    Cancel();
                    result = 0;
                    return TRUE;
                case VK_RETURN:
                    Choose();
                    result = 0;
                    return TRUE;
                default:
                    PostMessage(m_hWnd, kCheckText, 0, 0);
                    return FALSE;
            }
        case WM_CHAR:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                result = 0;
                return TRUE;
            }
            PostMessage(m_hWnd, kCheckText, 0, 0);
            return FALSE;
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
            PostMessage(m_hWnd, kCheckText, 0, 0);
            return FALSE;
        case kCheckText:
            NoteTextChange();
            result = 0;
            return TRUE;
        case WM_KILLFOCUS:
            PostMessage(m_hWnd, kCheckFocus, 0, 0);
            return FALSE;
        case kCheckFocus:
            // Moving between the edit, the list and the button is still editing; only focus
            // outside all three commits the text and closes the list.
            if (!OwnsFocus()) {
                CommitText();
                ShowDropDown(false);
            }
            result = 0;
            return TRUE;
        case WM_DESTROY:
            // Neither part is a child of the edit box, so destroying the edit does not take them
            // along.
            for (HWND part : {m_list, m_button})
                if (IsWindow(part)) ::DestroyWindow(part);
            m_list = m_button = nullptr;
            // The commit works through m_item, so the item is released only after it.
            CommitText();
            if (m_item) std::exchange(m_item, nullptr)->EditorGone(this);
            return FALSE;
        default:
            return FALSE;
    }
}

void CPropertyListWithEditWindow::OnFinalMessage(HWND) { delete this; }

BOOL CPropertyListWithEditWindow::CPart::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                              LPARAM, LRESULT& result) {
    // The same handler serves both parts: a click or Enter in the list chooses, a click on the
    // button opens or closes the list.
    const bool list = window == m_editor.m_list;
    switch (message) {
        case WM_GETDLGCODE:
            result = DLGC_WANTALLKEYS;
            return TRUE;
        case WM_LBUTTONUP:
            // The list has taken the click's choice first.
            result = DefWindowProc(message, wParam, 0);
            if (list)
                m_editor.Choose();
            else
                m_editor.ShowDropDown(!m_editor.m_dropped);
            return TRUE;
        case WM_KEYDOWN:
            if (wParam == VK_F2 || wParam == VK_F4) {
                m_editor.ShowDropDown(!m_editor.m_dropped);
                result = 0;
                return TRUE;
            }
            if (list && wParam == VK_RETURN) {
                m_editor.Choose();
                result = 0;
                return TRUE;
            }
            if (wParam == VK_ESCAPE) {
                m_editor.Cancel();
                result = 0;
                return TRUE;
            }
            return FALSE;
        case WM_KILLFOCUS:
            if (m_editor.m_hWnd) PostMessage(m_editor.m_hWnd, kCheckFocus, 0, 0);
            return FALSE;
        default:
            return FALSE;
    }
}

// ---- the choice items ----

CPropertyListWithEditItem::CPropertyListWithEditItem(const char* name, const char* const* choices,
                                                     int selected, LPARAM data)
    : CPropertyListItem(name, data) {
    // The array ends with a null pointer; a null array gives no choices.
    for (; choices && *choices; ++choices) AddListItem(*choices);
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = selected;
    CPropertyListItem::SetValue(index);
}

CPropertyListWithEditItem::~CPropertyListWithEditItem() {
    if (m_window) {
        // DestroyWindow runs the editor's WM_DESTROY at once, which would commit text into this
        // half-destroyed item if the window were not told first.
        m_window->ItemGone();
        if (IsWindow(m_window->m_hWnd)) ::DestroyWindow(m_window->m_hWnd);
    }
}

void CPropertyListWithEditItem::AddListItem(const char* text) {
    CPropertyListItem::AddListItem(text);
    // The first choice added becomes the current one when nothing was selected.
    if (m_index == -1) m_index = 0;
}

void CPropertyListWithEditItem::SetChoiceText(int index, const std::string& text) {
    if (index < 0 || index >= static_cast<int>(m_choices.size())) return;
    m_choices[static_cast<size_t>(index)] = text;
    // An open list shows the choice as it now reads.
    if (m_window && m_window->GetList()) {
        const HWND list = m_window->GetList();
        // A list box cannot change a row's text, so the row is deleted and inserted again. That
        // drops the selection if it was on this row; the SetValue methods select m_index again
        // afterwards.
        SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(text.c_str()));
    }
}

HWND CPropertyListWithEditItem::CreateInplaceControl(HWND parent, const RECT& rect) {
    if (m_window) return nullptr;
    // Each opened editor starts without a typed choice of its own, so text typed in an earlier
    // session stays in the list.
    m_typedChoice = -1;
    auto* window = new CPropertyListWithEditWindow(*this);
    const HWND h = window->Create(parent, rect, DisplayText().c_str());
    if (!h) {
        delete window;
        return nullptr;
    }
    m_window = window;
    return h;
}

BOOL CPropertyListWithEditItem::Activate(UINT action, LPARAM param) {
    if (action == PACTION_DBLCLICK) return CPropertyListItem::Activate(action, param);
    return FALSE;
}

// Matches exactly, case included. With two choices, typing "C" adds it as index 2 and remembers
// that in m_typedChoice; typing "D" in the same editor then rewrites index 2, so one session adds
// at most one choice.
BOOL CPropertyListWithEditItem::SetText(const std::string& text) {
    const auto found = std::find(m_choices.begin(), m_choices.end(), text);
    if (found != m_choices.end()) {
        m_index = static_cast<int>(found - m_choices.begin());
    } else if (m_typedChoice >= 0 && m_typedChoice < static_cast<int>(m_choices.size())) {
        SetChoiceText(m_typedChoice, text);
        m_index = m_typedChoice;
    } else {
        AddListItem(text.c_str());
        m_index = m_typedChoice = static_cast<int>(m_choices.size()) - 1;
        if (m_window && m_window->GetList())
            SendMessage(m_window->GetList(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return TRUE;
}

BOOL CPropertyListWithEditItem::SetValue(const VARIANT& value) {
    // A string is taken as the choice's text, anything else goes to the base class.
    const BOOL taken = value.vt == VT_BSTR ? SetText(platform::Cp1251FromBstr(value.bstrVal))
                                           : CPropertyListItem::SetValue(value);
    if (m_window && m_window->GetList())
        SendMessage(m_window->GetList(), LB_SETCURSEL, static_cast<WPARAM>(m_index), 0);
    return taken;
}

void CPropertyListWithEditItem::EditorGone(CPropertyListWithEditWindow* window) {
    if (m_window == window) m_window = nullptr;
}

CPropertyListWithEditItem_numerical::~CPropertyListWithEditItem_numerical() = default;

HWND CPropertyListWithEditItem_numerical::CreateInplaceControl(HWND parent, const RECT& rect) {
    const HWND h = CPropertyListWithEditItem::CreateInplaceControl(parent, rect);
    // One warning for each opened editor.
    m_warned = false;
    if (h && m_window) m_window->SetEditable(m_index == kNumberChoice);
    return h;
}

// Takes a listed choice, a typed number or nothing. A typed "12.5" becomes the text of choice
// kNumberChoice and selects it; picking another choice later puts the placeholder back. Empty text
// falls back to choice 0 and returns FALSE. Other text selects kNumberChoice without changing its
// text and also returns FALSE.
BOOL CPropertyListWithEditItem_numerical::SetValue(const VARIANT& value) {
    BOOL taken = FALSE;
    const std::string text = value.vt == VT_BSTR ? platform::Cp1251FromBstr(value.bstrVal) : std::string();
    const bool choice =
        value.vt != VT_BSTR || std::find(m_choices.begin(), m_choices.end(), text) != m_choices.end();
    if (choice) {
        // The text is known to be in the list here, so SetText only selects it and adds nothing.
        taken = value.vt == VT_BSTR ? CPropertyListWithEditItem::SetText(text)
                                    : CPropertyListItem::SetValue(value);
        if (m_index != kNumberChoice) SetChoiceText(kNumberChoice, kNumberPlaceholder);
    } else if (text.empty()) {
        m_index = 0;
        SetChoiceText(kNumberChoice, kNumberPlaceholder);
    } else if (IsTypedNumber(text)) {
        SetChoiceText(kNumberChoice, text);
        m_index = kNumberChoice;
        taken = TRUE;
    } else {
        if (!m_warned) {
            // Set before the box opens: the box takes the focus and runs its own message loop,
            // where the editor's focus check can commit the same text and come back here.
            m_warned = true;
            ShowEditorBox(nullptr, MB_ICONWARNING | MB_OK, IDS_SE_BAD_VALUE, IDS_SE_INPUT_ERROR);
        }
        m_index = kNumberChoice;
    }
    if (m_window && m_window->GetList())
        SendMessage(m_window->GetList(), LB_SETCURSEL, static_cast<WPARAM>(m_index), 0);
    return taken;
}

// ---- makers ----

IProperty* CreateEditExProperty(const char* name, LPARAM data, int value) {
    try {
        auto* item = new CPropertyEditItemEx(name, data);
        VARIANT number;
        VariantInit(&number);
        number.vt = VT_I4;
        number.lVal = value;
        item->SetValue(number);
        return item;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as null, which the caller has to check.
        return nullptr;
    }
}

IProperty* CreateNumericListProperty(const char* name, const char* const* choices, int selected,
                                     LPARAM data) {
    size_t count = 0;
    for (const char* const* c = choices; c && *c; ++c) ++count;
    // kNumberChoice must be a valid index, so the list needs at least one entry more than its
    // value; a shorter or null list gives null.
    if (count <= CPropertyListWithEditItem_numerical::kNumberChoice) return nullptr;
    try {
        return new CPropertyListWithEditItem_numerical(name, choices, selected, data);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
