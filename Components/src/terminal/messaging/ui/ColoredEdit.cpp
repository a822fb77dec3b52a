#include "terminal/messaging/ui/ColoredEdit.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/dialogs/FontDialog.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

namespace {

// The edit commands the platform's edit does not answer: it keeps no undo the program can ask for.
constexpr UINT kEmCanUndo = 0x00C6;
constexpr UINT kEmUndo = 0x00C7;
constexpr UINT kWmUndo = 0x0304;
constexpr UINT kIdEditCopy = 0xE122;
constexpr UINT kIdEditCut = 0xE123;
constexpr UINT kIdEditPaste = 0xE125;
constexpr UINT kIdEditSelectAll = 0xE12A;
constexpr UINT kIdEditUndo = 0xE12B;
constexpr UINT kFirstDeskCommand = 41000;
constexpr UINT kLastDeskCommand = 41099;
constexpr UINT kMoveToDeskMessage = 0x0400 + 70;

struct SSystemColors {
    int text;
    int background;
};
// By state: editable, disabled, read-only.
constexpr SSystemColors kSystemColors[] = {
    {COLOR_WINDOWTEXT, COLOR_WINDOW}, {COLOR_GRAYTEXT, COLOR_BTNFACE}, {COLOR_BTNTEXT, COLOR_BTNFACE}};

}  // namespace

bool ChooseNewsFont(LOGFONT& font, COLORREF& color) {
    LOGFONT chosen = font;
    CHOOSEFONT choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = GetActiveWindow();
    choice.lpLogFont = &chosen;
    choice.Flags = CF_SCREENFONTS | CF_EFFECTS | (chosen.lfHeight ? CF_INITTOLOGFONTSTRUCT : 0);
    choice.rgbColors = color;
    if (!::ChooseFont(&choice)) return false;
    font = chosen;
    color = choice.rgbColors;
    return true;
}

CColoredEditCtrl::CColoredEditCtrl() {
    for (int state = 0; state < 3; ++state) SetColors(static_cast<EState>(state), kSystemColor, kSystemColor);
}

CColoredEditCtrl::~CColoredEditCtrl() {
    for (SState& state : m_states)
        if (state.owned) DeleteObject(state.owned);
}

void CColoredEditCtrl::SetColors(EState which, COLORREF text, COLORREF background) {
    SState& state = m_states[which];
    if (state.owned) DeleteObject(state.owned);
    state.owned = nullptr;
    state.text = text == kSystemColor ? GetSysColor(kSystemColors[which].text) : text;
    if (background == kSystemColor) {
        state.background = GetSysColor(kSystemColors[which].background);
        state.current = GetSysColorBrush(kSystemColors[which].background);
    } else {
        state.background = background;
        state.owned = CreateSolidBrush(background);
        state.current = state.owned;
    }
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CColoredEditCtrl::Answer(EState which, HDC dc) const {
    const SState& state = m_states[which];
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, state.text);
    SetBkColor(dc, state.background);
    return reinterpret_cast<LRESULT>(state.current);
}

BOOL CColoredEditCtrl::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM,
                                            LRESULT& result) {
    switch (message) {
        case OCM_CTLCOLOREDIT:
            result = Answer(kEditable, reinterpret_cast<HDC>(wParam));
            return TRUE;
        case OCM_CTLCOLORSTATIC:
            result = Answer(IsWindowEnabled(window) ? kReadOnly : kDisabled, reinterpret_cast<HDC>(wParam));
            return TRUE;
        default:
            return FALSE;
    }
}

CNewsEdit::CNewsEdit(SNewsEditServices services) : m_services(std::move(services)) { res::RegisterAll(); }

CNewsEdit::~CNewsEdit() {
    if (m_fontObject) DeleteObject(m_fontObject);
}

void CNewsEdit::SetFont(const LOGFONT& font) {
    if (font.lfHeight == 0) return;
    m_font = font;
    Apply();
}

void CNewsEdit::SetColor(COLORREF color) {
    if (color == 0) return;
    m_color = color;
    Apply();
}

void CNewsEdit::TakeCurrentFont() {
    if (m_hWnd)
        if (const auto current = reinterpret_cast<HFONT>(SendMessage(m_hWnd, WM_GETFONT, 0, 0)))
            GetObject(current, sizeof m_font, &m_font);
    m_color = kNoColor;
    SetNormalColors(kSystemColor, kSystemColor);
    SetDisabledColors(kSystemColor, kSystemColor);
    SetReadOnlyColors(kSystemColor, kSystemColor);
}

void CNewsEdit::Apply() {
    if (m_hWnd && m_font.lfHeight != 0)
        if (const HFONT made = CreateFontIndirect(&m_font)) {
            SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
            if (m_fontObject) DeleteObject(m_fontObject);
            m_fontObject = made;
        }
    SetReadOnlyColors(m_color == kNoColor ? GetSysColor(COLOR_BTNTEXT) : m_color, kSystemColor);
    SetNormalColors(m_color == kNoColor ? GetSysColor(COLOR_WINDOWTEXT) : m_color, kSystemColor);
}

void CNewsEdit::ChooseFont() {
    LOGFONT font = m_font;
    COLORREF color = m_color == kNoColor ? GetSysColor(COLOR_BTNTEXT) : m_color;
    if (!ChooseNewsFont(font, color)) return;
    m_font = font;
    if (color != 0) m_color = color;
    if (m_services.keepTextFont) m_services.keepTextFont(m_font, m_color);
    Apply();
}

HMENU CNewsEdit::BuildMenu() {
    const bool readOnly = (GetWindowLong(m_hWnd, GWL_STYLE) & ES_READONLY) != 0;
    DWORD start = 0, end = 0;
    SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selection = start != end;
    const auto length = static_cast<DWORD>(GetWindowTextLength(m_hWnd));
    const auto state = [](bool enabled) { return MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED); };
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, state(!readOnly && SendMessage(m_hWnd, kEmCanUndo, 0, 0)), kEmUndo, "Отменить\tCtrl+Z");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, state(selection), WM_COPY, "Копировать\tCtrl+C");
    AppendMenu(menu, state(selection && !readOnly), WM_CUT, "Вырезать\tCtrl+X");
    AppendMenu(menu, state(selection && !readOnly), WM_CLEAR, "Удалить");
    AppendMenu(menu, state(!readOnly && IsClipboardFormatAvailable(CF_TEXT)), WM_PASTE, "Вставить\tCtrl+V");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, state(length > 0 && !(start == 0 && end >= length)), kSelectAllCommand,
               "Выделить всё\tCtrl+A");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kFontCommand, platform::ui::LoadStringText(IDS_NEWS_FONT).c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kPrintCommand, "Печать");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    const HMENU desks = CreatePopupMenu();
    std::map<int, std::string> workspaces;
    const int current = m_services.workspaces ? m_services.workspaces(workspaces) : -1;
    UINT position = 0;
    for (const auto& [number, title] : workspaces)
        AppendMenu(desks, MF_STRING | (number == current ? MF_CHECKED : 0), kFirstDeskCommand + position++,
                   title.c_str());
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(desks),
               platform::ui::LoadStringText(IDS_NEWS_MOVE_TO_DESK).c_str());
    return menu;
}

bool CNewsEdit::OnCommand(UINT id) {
    switch (id) {
        case kEmUndo:
        case WM_CUT:
        case WM_COPY:
        case WM_PASTE:
        case WM_CLEAR:
            SendMessage(m_hWnd, id, 0, 0);
            return true;
        case kSelectAllCommand:
        case kIdEditSelectAll:
            SendMessage(m_hWnd, EM_SETSEL, 0, -1);
            return true;
        case kIdEditCopy:
            SendMessage(m_hWnd, WM_COPY, 0, 0);
            return true;
        case kIdEditCut:
            SendMessage(m_hWnd, WM_CUT, 0, 0);
            return true;
        case kIdEditPaste:
            SendMessage(m_hWnd, WM_PASTE, 0, 0);
            return true;
        case kIdEditUndo:
            SendMessage(m_hWnd, kWmUndo, 0, 0);
            return true;
        case kPrintCommand:
            if (m_services.postToMainWindow) m_services.postToMainWindow(kPrintActiveMessage, 0, 0);
            return true;
        case kFontCommand:
            ChooseFont();
            return true;
        default:
            break;
    }
    if (id < kFirstDeskCommand || id > kLastDeskCommand || !m_services.postToMainWindow) return false;
    // The frame is the parent of the news window, which is the parent of the dialog holding the edit.
    const HWND frame = GetParent(GetParent(GetParent(m_hWnd)));
    m_services.postToMainWindow(kMoveToDeskMessage, reinterpret_cast<WPARAM>(frame),
                                static_cast<LPARAM>(id - kFirstDeskCommand));
    return true;
}

BOOL CNewsEdit::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT& result) {
    if (message == WM_CONTEXTMENU) {
        ::SetFocus(window);
        int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        x = AdjustPointXToWorkArea(x, y);
        const HMENU menu = BuildMenu();
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, window, nullptr);
        DestroyMenu(menu);
        result = 0;
        return TRUE;
    }
    if (message == WM_COMMAND && OnCommand(LOWORD(wParam))) {
        result = 0;
        return TRUE;
    }
    return CColoredEditCtrl::ProcessWindowMessage(window, message, wParam, lParam, result);
}
