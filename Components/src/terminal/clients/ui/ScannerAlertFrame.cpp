/*
 * Raises a scanner's alert in a translucent window and keeps returning the focus to the window
 * that had it before. Show notes that window, creates the dialog and starts a timer whose ticks
 * reach RestoreFocus through ProcessWindowMessage. The guard ends when the ticks run out or
 * PreTranslateMessage sees the user's own press or key in the alert. OnOK turns the controls into
 * m_mute, which outlives the window: IsMuted consults it, and OnInitDialog sets up the next window
 * from it.
 */
#include "terminal/clients/ui/ScannerAlertFrame.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "terminal/res/Resource.h"
#include "terminal/res/clients/Resource.h"

namespace clients {
namespace {

using namespace res::clients;

// Of 255: the alert lets the user read what lies under it.
constexpr BYTE kAlpha = 200;
// Once shown: the window system activates a new window some time after Show, on some systems even
// one shown without activation, and later on a busy machine; for its first second the focus goes
// back whenever that happened, until the user presses a button or a key in the alert.
constexpr UINT_PTR kRestoreFocusTimer = 1;
constexpr UINT kRestoreFocusDelay = 100;
constexpr int kRestoreFocusTicks = 10;

}  // namespace

CScanerAlertFrame::CScanerAlertFrame(SScannerAlertServices services)
    : Dialog(IDD_SCANNER_ALERT), m_services(std::move(services)) {
    res::RegisterAll();
}

CScanerAlertFrame::~CScanerAlertFrame() {
    // Done in this destructor because virtual calls made during the base destructor would no
    // longer reach the overrides of this class.
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

bool CScanerAlertFrame::IsOpen() const { return m_hWnd && ::IsWindow(m_hWnd); }

void CScanerAlertFrame::Show() {
    // Must come before Create, which can itself move the focus. Null when no window of this thread
    // has the focus; RestoreFocus then does nothing.
    m_focusBefore = GetFocus();
    const HWND main = m_services.mainWindow ? m_services.mainWindow() : nullptr;
    Create(main);
    // An alert never takes the focus from the user's typing.
    RestoreFocus();
    m_restoreTicks = kRestoreFocusTicks;
    if (m_hWnd) {
        SetTimer(m_hWnd, kRestoreFocusTimer, kRestoreFocusDelay, nullptr);
        // The filter shows PreTranslateMessage the input before it is dispatched, including input
        // addressed to the alert's buttons and edit box.
        platform::ui::AddMessageFilter(this);
    }
    if (main && IsIconic(main)) FlashWindow(main, FALSE);
}

void CScanerAlertFrame::RestoreFocus() {
    if (!m_focusBefore || !::IsWindow(m_focusBefore)) return;
    const HWND now = GetFocus();
    // Nothing to do if the focus is already back, or if it sits in another window outside the
    // alert, where the user has put it meanwhile.
    if (now == m_focusBefore || (now && m_hWnd && now != m_hWnd && !IsChild(m_hWnd, now))) return;
    // Climbs from a control to the window that can be brought to the foreground. The WS_CHILD test
    // stops at a popup, for which GetParent would go on to its owner.
    HWND top = m_focusBefore;
    while (GetParent(top) && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
    SetForegroundWindow(top);
    SetFocus(m_focusBefore);
}

BOOL CScanerAlertFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    if (message == WM_TIMER && wParam == kRestoreFocusTimer) {
        // Counts 10 down to 0, about 1000 ms at 100 ms a tick. The tenth tick stops the timer and
        // still restores the focus one last time.
        if (--m_restoreTicks <= 0) StopRestoringFocus();
        RestoreFocus();
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CScanerAlertFrame::StopRestoringFocus() {
    m_restoreTicks = 0;
    if (m_hWnd) KillTimer(m_hWnd, kRestoreFocusTimer);
    platform::ui::RemoveMessageFilter(this);
}

BOOL CScanerAlertFrame::PreTranslateMessage(MSG* message) {
    const UINT m = message->message;
    const bool input = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
                       m == WM_NCLBUTTONDOWN || m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    // Input for a control carries the control's own handle, hence IsChild. The FALSE below lets
    // the message go on, so the press still does its work.
    if (input && m_hWnd && (message->hwnd == m_hWnd || IsChild(m_hWnd, message->hwnd))) StopRestoringFocus();
    return FALSE;
}

void CScanerAlertFrame::OnFinalMessage(HWND window) {
    // The window can close before the ticks run out, with the filter still registered.
    platform::ui::RemoveMessageFilter(this);
    Dialog::OnFinalMessage(window);
}

void CScanerAlertFrame::SetText(const std::string& text) {
    if (IsOpen()) SetDlgItemText(m_hWnd, IDC_ALERT_TEXT, text.c_str());
}

BOOL CScanerAlertFrame::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SetLayeredWindowAttributes(m_hWnd, 0, kAlpha, LWA_ALPHA);
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    const HWND minutes = GetDlgItem(IDC_ALERT_MINUTES);
    if (m_mute.muted) {
        SetWindowText(minutes, std::to_string(m_mute.minutes).c_str());
        CheckDlgButton(m_hWnd, IDC_ALERT_MUTE, BST_CHECKED);
        CheckDlgButton(m_hWnd, IDC_ALERT_NEXT, BST_UNCHECKED);
        EnableWindow(minutes, TRUE);
    } else {
        SetWindowText(minutes, "1");
        CheckDlgButton(m_hWnd, IDC_ALERT_MUTE, BST_UNCHECKED);
        CheckDlgButton(m_hWnd, IDC_ALERT_NEXT, BST_CHECKED);
        EnableWindow(minutes, FALSE);
    }
    // FALSE tells the dialog manager not to set the focus to a control itself.
    return FALSE;
}

BOOL CScanerAlertFrame::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDOK:
        case IDCANCEL:  // the close box applies the choice as OK does
            OnOK();
            return TRUE;
        case IDC_ALERT_NEXT:
        case IDC_ALERT_MUTE:
            EnableWindow(GetDlgItem(IDC_ALERT_MINUTES),
                         IsDlgButtonChecked(m_hWnd, IDC_ALERT_NEXT) != BST_CHECKED);
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}

void CScanerAlertFrame::OnOK() {
    char text[261] = {};
    GetDlgItemText(m_hWnd, IDC_ALERT_MINUTES, text, sizeof text);
    // atoi gives 0 for text without a leading number, so "abc" is refused like "0". The check also
    // runs when the next event is chosen; the disabled box then passes with the "1" OnInitDialog
    // put there.
    m_mute.minutes = std::atoi(text);
    if (m_mute.minutes <= 0) {
        constexpr const char* kText = "Число должно быть положительным";
        if (m_services.messageBox)
            m_services.messageBox(kText, "Ошибка", MB_OK | MB_ICONERROR);
        else
            ::MessageBox(m_hWnd, kText, "Ошибка", MB_OK | MB_ICONERROR);
        SetFocus(GetDlgItem(IDC_ALERT_MINUTES));
        return;
    }
    if (IsDlgButtonChecked(m_hWnd, IDC_ALERT_NEXT) == BST_CHECKED) {
        m_mute.muted = false;
    } else {
        m_mute.muted = true;
        // The same clock IsMuted passes to IsActive, so the start and the later checks are
        // comparable.
        m_mute.start = Now();
    }
    // Read while the check box still exists; the command is sent only after the window is gone.
    const bool openView = IsDlgButtonChecked(m_hWnd, IDC_ALERT_OPEN_VIEW) == BST_CHECKED;
    ::DestroyWindow(m_hWnd);
    const HWND main = m_services.mainWindow ? m_services.mainWindow() : nullptr;
    if (openView && main) SendMessage(main, WM_COMMAND, kMarketScannersCommand, 0);
}

}  // namespace clients
