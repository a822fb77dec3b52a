#include "terminal/controls/ui/EditEx.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/foundation/TypedNumber.h"

CEditEx::CEditEx() { SetStep(0.01); }

CEditEx::~CEditEx() { DestroySpin(); }

BOOL CEditEx::SubclassWindow(HWND edit) {
    if (!WindowImpl::SubclassWindow(edit)) return FALSE;
    CreateToolTip();
    if (m_style & kEditNumeric)
        CreateSpin();
    else
        GetClientRect(m_hWnd, &m_layout);
    return TRUE;
}

HWND CEditEx::UnsubclassWindow(bool) {
    // The chain of implementations lets any of them leave without breaking the others, so there is
    // no procedure of someone else's to protect.
    if (!m_hWnd) return nullptr;
    DestroySpin();
    DestroyToolTip();
    return WindowImpl::UnsubclassWindow();
}

BOOL CEditEx::EnableWindow(bool enable) {
    if (HWND spin = GetSpin()) ::EnableWindow(spin, enable);
    return !::EnableWindow(m_hWnd, enable);
}

void CEditEx::ModifyEditStyle(unsigned remove, unsigned add) {
    const unsigned before = m_style;
    if (remove) m_style &= ~remove;
    if (add) m_style |= add;
    if (m_style != before) UpdateSpin();
}

void CEditEx::UpdateSpin() {
    if (!m_hWnd || !IsWindow(m_hWnd)) return;
    if (m_style & kEditNumeric) {
        if (!GetSpin()) CreateSpin();
        const std::string text = Text();
        SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } else {
        DestroySpin();
        GetClientRect(m_hWnd, &m_layout);
    }
}

void CEditEx::SetStep(double step) {
    m_step = std::abs(step);
    m_decimals = GetDecimalPlaces(step);
}

// --- tooltip -------------------------------------------------------------------------------------

void CEditEx::CreateToolTip() {
    m_toolTip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
    if (!m_toolTipText.empty()) RegisterTool();
}

void CEditEx::RegisterTool() {
    if (!m_toolTip) return;
    SetWindowLong(m_toolTip, GWL_STYLE,
                  GetWindowLong(m_toolTip, GWL_STYLE) | static_cast<LONG>(TTS_NOPREFIX | TTS_NOFADE));
    m_tool = {};
    m_tool.cbSize = sizeof m_tool;
    m_tool.uFlags = TTF_IDISHWND | TTF_ABSOLUTE;
    m_tool.hwnd = GetParent(m_hWnd);
    m_tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    m_tool.lpszText = m_toolTipText.data();
    SendMessage(m_toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&m_tool));
    SendMessage(m_toolTip, TTM_ACTIVATE, TRUE, 0);
}

void CEditEx::SetToolTipText(const char* text) {
    m_toolTipText = text ? text : "";
    if (!m_toolTip) return;
    SendMessage(m_toolTip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&m_tool));
    if (m_toolTipText.empty())
        SendMessage(m_toolTip, TTM_ACTIVATE, FALSE, 0);
    else
        RegisterTool();
}

void CEditEx::SetToolTipMaxWidth(int width) {
    if (m_toolTip) SendMessage(m_toolTip, TTM_SETMAXTIPWIDTH, 0, width);
}

void CEditEx::DestroyToolTip() {
    if (m_toolTip && IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
    m_toolTip = nullptr;
}

// --- spin ----------------------------------------------------------------------------------------

void CEditEx::CreateSpin() {
    const HWND spin =
        CreateWindowEx(0, UPDOWN_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kSpinId)), nullptr, nullptr);
    if (!spin) return;
    if (!m_spin) m_spin = new HWND(nullptr);
    *m_spin = spin;
    LayOutSpin();
}

void CEditEx::DestroySpin() {
    if (!m_spin) return;
    if (IsWindow(*m_spin)) ::DestroyWindow(*m_spin);
    delete m_spin;
    m_spin = nullptr;
}

void CEditEx::LayOutSpin() {
    GetClientRect(m_hWnd, &m_layout);
    const HWND spin = GetSpin();
    if (!spin) return;
    RECT own{};
    GetWindowRect(spin, &own);
    const int width = std::min<int>(own.right - own.left, m_layout.right - m_layout.left);
    MoveWindow(spin, m_layout.right - width, m_layout.top, width, m_layout.bottom - m_layout.top, TRUE);
    m_layout.right -= width;
    const int left = LOWORD(static_cast<DWORD_PTR>(SendMessage(m_hWnd, EM_GETMARGINS, 0, 0)));
    SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, left + width));
}

void CEditEx::RedrawSpin() {
    if (HWND spin = GetSpin()) {
        InvalidateRect(spin, nullptr, TRUE);
        UpdateWindow(spin);
    }
}

// --- messages ------------------------------------------------------------------------------------

BOOL CEditEx::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_DESTROY:
            DestroyToolTip();
            return FALSE;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (m_toolTip) {
                SendMessage(m_toolTip, TTM_ACTIVATE, FALSE, 0);
                SendMessage(m_toolTip, TTM_ACTIVATE, !m_toolTipText.empty(), 0);
            }
            InvalidateRect(m_hWnd, nullptr, TRUE);
            return FALSE;
        case WM_SETTEXT:
            result = OnSetText(wParam, reinterpret_cast<const char*>(lParam));
            return TRUE;
        case WM_PAINT:
            result = DefWindowProc(message, wParam, lParam);
            RedrawSpin();
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header || header->idFrom != kSpinId || header->code != UDN_DELTAPOS) return FALSE;
            result = OnDeltaPos(reinterpret_cast<NMUPDOWN*>(lParam));
            return TRUE;
        }
        case WM_KEYDOWN:
            if (!OnKeyDown(wParam)) return FALSE;
            result = 0;
            return TRUE;
        case WM_CHAR:
            result = OnChar(wParam, lParam);
            return TRUE;
        case WM_PASTE:
            result = OnPaste();
            return TRUE;
        case WM_SIZE:
            LayOutSpin();
            InvalidateRect(m_hWnd, nullptr, TRUE);
            return FALSE;
        default:
            break;
    }
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        if (m_toolTip) {
            MSG relayed{m_hWnd, message, wParam, lParam, 0, {}};
            GetCursorPos(&relayed.pt);
            SendMessage(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        InvalidateRect(m_hWnd, nullptr, FALSE);
        if (message == WM_MOUSEWHEEL) {
            OnMouseWheel(wParam);
            result = 0;
            return TRUE;
        }
    }
    return FALSE;
}

std::string CEditEx::Text() const { return platform::ui::WindowText(m_hWnd); }

void CEditEx::Selection(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEditEx::PlaceCaret(int position) {
    SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(position), position);
    SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

LRESULT CEditEx::OnChar(WPARAM wParam, LPARAM lParam) {
    char c = static_cast<char>(wParam);
    const auto refuse = [this] {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return LRESULT{0};
    };
    if (GetFocus() != m_hWnd) return refuse();
    if ((m_style & kEditNoPunctuation) && IsPunctuation(c)) return refuse();
    const bool modified =
        GetKeyState(static_cast<int>(VK_CONTROL)) < 0 || GetKeyState(static_cast<int>(VK_MENU)) < 0;
    if (c == '\b' || modified || !(m_style & kEditNumeric)) return DefWindowProc(WM_CHAR, wParam, lParam);

    const std::string text = Text();
    int start = 0, end = 0;
    Selection(start, end);
    // A comma that is the desktop's decimal mark stays as typed, so that a refusal tells "1341,5" as it
    // was typed; elsewhere it is the point.
    if (c == ',' && !IsDecimalComma()) c = '.';
    if (c == '.' || c == ',') {
        // An integer edit shows the mark too: "1,5" typed for a count of lots must read as no whole
        // number, not as 15 with the comma dropped.
        if (text.find_first_of(".,") != std::string::npos) return refuse();
        return DefWindowProc(WM_CHAR, static_cast<WPARAM>(c), lParam);
    }
    if (c == '-') {
        if (m_style & (kEditNotNegative | kEditAtLeastOne)) return refuse();
        // The minus goes in place of a selection as any typed character does: "-5" typed over a
        // selected price shows -5.
        std::string toggled = text;
        if (end > start) toggled.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
        int caret = start;
        if (!toggled.empty() && toggled[0] == '-') {
            std::erase(toggled, '-');
            caret = std::max(caret - 1, 0);
        } else {
            toggled.insert(toggled.begin(), '-');
            ++caret;
        }
        SendMessage(m_hWnd, WM_SETTEXT, 1, reinterpret_cast<LPARAM>(toggled.c_str()));
        PlaceCaret(std::min(caret, static_cast<int>(toggled.size())));
        return 0;
    }
    if (c < '0' || c > '9') return refuse();
    if (c == '0' && (m_style & kEditInteger) && (m_style & kEditAtLeastOne) && (text.empty() || start == 0))
        return refuse();
    if (m_maximum > 0) {
        // The text as it will be: the digit at the caret, or in place of the selection.
        const std::string after =
            text.substr(0, static_cast<size_t>(start)) + c + text.substr(static_cast<size_t>(end));
        if (CompareWithBound(ReadNumber(after), m_maximum, -1) > 0) return refuse();
    }
    return DefWindowProc(WM_CHAR, wParam, lParam);
}

bool CEditEx::OnKeyDown(WPARAM key) {
    // The plus and minus keys type their characters here and step nothing: a step and the sign they
    // type both at once turned "-3" typed into an emptied price into 30.1. Stepping by keys is Up and
    // Down; a form's own plus and minus step its price from its other controls (StepByKey).
    NMUPDOWN change{};
    if (key == VK_UP)
        change.iDelta = -1;
    else if (key == VK_DOWN)
        change.iDelta = 1;
    else
        return false;
    OnDeltaPos(&change);
    return true;
}

bool CEditEx::StepByKey(WPARAM key) {
    int delta = 0;
    if (key == VK_ADD || key == VK_OEM_PLUS) delta = -1;
    if (key == VK_SUBTRACT || key == VK_OEM_MINUS) delta = 1;
    if (delta == 0 || !m_hWnd) return false;
    // An emptied price has no number to step from: the key is taken and changes nothing, so the digits
    // typed after it are the price.
    if (Text().empty()) return true;
    // A step takes the focus to this edit; it goes back to where the key was pressed.
    const HWND focus = GetFocus();
    NMUPDOWN change{};
    change.hdr.hwndFrom = m_hWnd;
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    OnDeltaPos(&change);
    if (focus) SetFocus(focus);
    return true;
}

void CEditEx::OnMouseWheel(WPARAM wParam) {
    NMUPDOWN change{};
    change.iDelta = GET_WHEEL_DELTA_WPARAM(wParam) / -WHEEL_DELTA;
    OnDeltaPos(&change);
}

LRESULT CEditEx::OnDeltaPos(NMUPDOWN* change) {
    if (!(m_style & kEditNumeric)) return 1;
    Step(change ? change->iDelta : 0);
    return 0;
}

LRESULT CEditEx::Step(int delta) {
    SetFocus(m_hWnd);
    int start = 0, end = 0;
    Selection(start, end);
    const std::string text = StepEditText(Text(), m_style, m_step, GetDecimals(),
                                          SEditBounds{m_maximum, m_minimumSet, m_minimum}, delta);
    SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    const int length = GetWindowTextLength(m_hWnd);
    end = std::min(end, length);
    start = std::min(start, end);
    SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), end);
    SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

std::string CEditEx::NormalizeText(const std::string& text) const {
    return NormalizeEditText(text, m_style, GetDecimals());
}

LRESULT CEditEx::OnSetText(WPARAM raw, const char* text) {
    const char* given = text ? text : "";
    if (raw || !(m_style & (kEditNumeric | kEditNoPunctuation)))
        return DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(given));
    int start = 0, end = 0;
    Selection(start, end);
    const std::string normal = *given ? NormalizeText(given) : std::string();
    const LRESULT result = DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(normal.c_str()));
    PlaceCaret(std::min(start, static_cast<int>(normal.size())));
    return result;
}

LRESULT CEditEx::OnPaste() {
    std::string pasted;
    if (!(m_style & kEditNumeric) || (GetWindowLong(m_hWnd, GWL_STYLE) & ES_READONLY) ||
        !GetClipboardBlock(CF_TEXT, pasted)) {
        DefWindowProc(WM_PASTE, 0, 0);
    } else {
        pasted.resize(std::char_traits<char>::length(pasted.c_str()));
        // The line end a copied cell brings is no part of the figure.
        while (!pasted.empty() && (pasted.back() == '\n' || pasted.back() == '\r')) pasted.pop_back();
        // A figure copied from the terminal's own tables (they put their "Csv" form beside the text)
        // is in their form, "1,000" for a thousand, whatever the desktop types.
        if (IsClipboardFormatAvailable(RegisterClipboardFormatA("Csv")))
            if (std::optional<std::string> number = ShownNumberText(pasted)) pasted = *number;
        // A figure that does not fit the field is not pasted: cut to the limit it would be another one.
        int start = 0, end = 0;
        Selection(start, end);
        const auto limit = static_cast<std::size_t>(SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
        if (limit > 0 && Text().size() - static_cast<std::size_t>(end - start) + pasted.size() > limit) {
            MessageBeep(MB_OK);
            return 0;
        }
        SendMessage(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
    }
    const std::string text = Text();
    SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}
