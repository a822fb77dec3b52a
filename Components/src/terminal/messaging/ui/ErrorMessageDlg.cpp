#include "terminal/messaging/ui/ErrorMessageDlg.h"

#include <cstdio>
#include <string>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/RichEdit.h"
#include "platform/ui/dialogs/Modality.h"
#include "terminal/messaging/MessagingServices.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

namespace {

CErrorMessageDlg* g_errorWindow = nullptr;

// The window grows with its entries up to this text height, in pixels; then its edit scrolls.
constexpr int kLineHeight = 19;
constexpr int kMostTextHeight = 500;
constexpr int kScrollBarWidth = 13;

void Select(HWND edit, LONG start, LONG end) {
    CHARRANGE range{start, end};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

int TextLength(HWND edit) {
    GETTEXTLENGTHEX how{GTL_DEFAULT, 1200};
    return static_cast<int>(SendMessage(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
}

// Inserts at the end; where the insertion starts.
int Append(HWND edit, const std::string& text) {
    Select(edit, -1, -1);
    const int start = TextLength(edit);
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    return start;
}

void SetParagraphs(HWND edit, DWORD mask, LONG indentOffset, LONG spaceBefore, WORD alignment) {
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    SendMessage(edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    format.dwMask = mask;
    format.dxStartIndent = indentOffset;
    format.dySpaceBefore = spaceBefore;
    format.wAlignment = alignment;
    SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
}

std::string TimeStamp(const SYSTEMTIME& t) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%4d %2.2d:%2.2d:%2.2d\n", t.wDay, t.wMonth, t.wYear,
                  t.wHour, t.wMinute, t.wSecond);
    return stamp + std::string(56, '_') + "\n";
}

// The window layer sizes a top-level window by its client area, as it reports that area.
void Grow(HWND window, int width, int height) {
    RECT r{};
    if (GetWindowLong(window, GWL_STYLE) & WS_CHILD)
        GetWindowRect(window, &r);
    else
        GetClientRect(window, &r);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left + width, r.bottom - r.top + height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

UINT CErrorMessageDlg::KindPicture(int kind) {
    switch (kind) {
        case kEventError:
            return IDB_ERROR_KIND_ERROR;
        case kEventAlert:
            return IDB_ERROR_KIND_ALERT;
        case kEventInfo:
            return IDB_ERROR_KIND_INFO;
        case kEventDataBase:
            return IDB_ERROR_KIND_DATABASE;
        default:
            return IDB_ERROR_KIND_OTHER;
    }
}

CErrorMessageDlg::CErrorMessageDlg() : Dialog(IDD_ERROR_MESSAGE) { res::RegisterAll(); }

CErrorMessageDlg* CErrorMessageDlg::Current() { return g_errorWindow; }

void CErrorMessageDlg::AddMessage(const SLastError& message, bool flash) {
    if (!m_text) return;
    if (message.eventIndex != -1) {
        if (const auto shown = m_positions.find(message.eventIndex); shown != m_positions.end()) {
            Select(m_text, -1, -1);
            ::SetFocus(m_text);
            Select(m_text, shown->second, shown->second);
            return;
        }
    }
    // The picture is the entry's first character: a bitmap the edit copies, freed here.
    Select(m_text, -1, -1);
    if (HBITMAP picture = LoadBitmap(nullptr, MAKEINTRESOURCE(KindPicture(message.kind)))) {
        platform::ui::RichEditInsertBitmap(m_text, picture);
        DeleteObject(picture);
    }
    const std::string header = " " + message.caption + "\n";
    std::string body = message.text;
    if (body.empty() || body.back() != '\n') body += '\n';

    const int start = Append(m_text, header);
    Select(m_text, start, start + static_cast<LONG>(header.size()));
    CHARFORMAT bold{};
    bold.cbSize = sizeof bold;
    bold.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE;
    bold.dwEffects = CFE_BOLD;
    bold.crTextColor = 0;
    bold.yHeight = 200;
    SendMessage(m_text, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold));
    SetParagraphs(m_text, PFM_OFFSETINDENT | PFM_SPACEBEFORE, 0, 100, PFA_LEFT);
    m_positions[message.eventIndex] = start;

    Select(m_text, Append(m_text, body), -1);
    SetParagraphs(m_text, PFM_OFFSETINDENT | PFM_SPACEBEFORE, 322, 80, PFA_LEFT);

    Select(m_text, Append(m_text, TimeStamp(message.time)), -1);
    SetParagraphs(m_text, PFM_OFFSETINDENT | PFM_ALIGNMENT, -322, 0, PFA_RIGHT);
    Select(m_text, -1, -1);
    SetParagraphs(m_text, PFM_ALIGNMENT, 0, 0, PFA_LEFT);

    FitToText();
    Select(m_text, -1, -1);
    SendMessage(m_text, EM_SCROLLCARET, 0, 0);
    ::SetFocus(m_text);
    ::SetFocus(m_hWnd);
    MessageBeep(0xFFFFFFFF);
    if (flash) FlashWindow(m_hWnd, TRUE);
}

// Taller with each entry until the text area is about 500 pixels high, once wider for the scroll bar
// from then on; never smaller.
void CErrorMessageDlg::FitToText() {
    RECT area{};
    SendMessage(m_text, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const int shown = area.bottom - area.top;
    // Full grown and widened, nothing changes more: the lines need not be counted.
    if (m_widened && shown >= kMostTextHeight) return;
    int wanted = static_cast<int>(SendMessage(m_text, EM_GETLINECOUNT, 0, 0)) * kLineHeight;
    if (wanted > kMostTextHeight) {
        wanted = kMostTextHeight;
        if (!m_widened) {
            Grow(m_hWnd, kScrollBarWidth, 0);
            Grow(m_text, kScrollBarWidth, 0);
            m_widened = true;
        }
    }
    const int more = wanted - shown;
    if (shown >= kMostTextHeight || more <= 0) return;
    Grow(m_hWnd, 0, more);
    Grow(m_text, 0, more);
    RECT ok{};
    GetWindowRect(m_ok, &ok);
    POINT place{ok.left, ok.top};
    ScreenToClient(m_hWnd, &place);
    SetWindowPos(m_ok, nullptr, place.x, place.y + more, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CErrorMessageDlg::OnInitDialog(HWND, LPARAM) {
    m_text = GetDlgItem(IDC_ERROR_MESSAGE_TEXT);
    m_ok = GetDlgItem(IDOK);
    SendMessage(m_text, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    if (m_first) AddMessage(*m_first, false);
    m_first = nullptr;
    platform::ui::AddMessageFilter(this);
    // An error told while a dialog waits for the user can be read and closed at once.
    platform::ui::KeepUsableOverModalWindows(m_hWnd);
    return TRUE;
}

// OK and the close box close it; Escape does not.
BOOL CErrorMessageDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    if (message == WM_CLOSE || (message == WM_COMMAND && wParam == IDOK)) {
        DestroyWindow();
        result = 0;
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CErrorMessageDlg::OnFinalMessage(HWND) {
    platform::ui::RemoveMessageFilter(this);
    if (g_errorWindow == this) g_errorWindow = nullptr;
    delete this;
}

BOOL CErrorMessageDlg::PreTranslateMessage(MSG* message) {
    return m_hWnd && IsDialogMessage(m_hWnd, message);
}

void MakeSlightlyTransparent(HWND window) {
    SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, 204, LWA_ALPHA);
}

void ShowErrorWindow(const SLastError& message, HWND owner) {
    if (g_errorWindow) {
        g_errorWindow->AddMessage(message, true);
        return;
    }
    if (!owner) return;
    auto* window = new CErrorMessageDlg();
    g_errorWindow = window;
    window->m_first = &message;
    if (!window->Create(owner)) {
        g_errorWindow = nullptr;
        delete window;
        return;
    }
    MakeSlightlyTransparent(window->m_hWnd);
    platform::ui::CenterWindow(window->m_hWnd, owner);
    ::ShowWindow(window->m_hWnd, SW_SHOW);
}

void ShowErrorWindow() {
    const app::ServiceSet& services = MessagingServices();
    if (!services.messages || !services.window) return;
    ShowErrorWindow(services.messages->GetLastErrorRecord(), services.window->GetMainWindow());
}
