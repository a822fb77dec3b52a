#include "terminal/foundation/ui/CrashReporterDlg.h"

#include <vector>

#include "platform/ui/controls/Button.h"
#include "terminal/foundation/EmailSender.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/Restart.h"
#include "terminal/res/Resource.h"
#include "terminal/res/foundation/Resource.h"

namespace {

constexpr char kReportNotSent[] =
    "Сообщение об ошибке не отправлено: не заданы настройки почты для отчётов об ошибках.";

}  // namespace

// A crash may come before the program has registered its resources.
CCrashReporterDlg::CCrashReporterDlg() : Dialog(IDD_CRASH_REPORT) { res::RegisterAll(); }

CCrashReporterDlg::CCrashReporterDlg(const std::string& where, const std::string& text)
    : Dialog(IDD_CRASH_REPORT), m_systemException(where.find("SEH") != std::string::npos) {
    res::RegisterAll();
    m_exceptionInfo = std::string("Exception type: ") +
                      (m_systemException ? "System Exception(SEH)" : "Application Exception") + "\r\n";
    if (!where.empty()) m_exceptionInfo += "Where: " + where + "\r\n";
    if (!text.empty()) m_exceptionInfo += "Text: " + text + "\r\n";
}

CCrashReporterDlg::~CCrashReporterDlg() {
    if (m_headingFont) DeleteObject(m_headingFont);
}

std::string CCrashReporterDlg::GetApplicationInfo() { return DescribeApplication(); }

std::string CCrashReporterDlg::GetConnectionInfo() { return DescribeConnection(); }

BOOL CCrashReporterDlg::OnInitDialog(HWND, LPARAM) {
    const HWND heading = GetDlgItem(IDC_CRASH_HEADING);
    LOGFONT font{};
    if (GetObject(reinterpret_cast<HGDIOBJ>(::SendMessage(heading, WM_GETFONT, 0, 0)), sizeof font, &font)) {
        font.lfWeight = FW_BOLD;
        m_headingFont = CreateFontIndirect(&font);
        ::SendMessage(heading, WM_SETFONT, reinterpret_cast<WPARAM>(m_headingFont), FALSE);
    }
    CheckDlgButton(m_hWnd, IDC_CRASH_SEND_REPORT, BST_CHECKED);
    ApplyReportCheck();
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

BOOL CCrashReporterDlg::OnCommand(WORD id, WORD code, HWND) {
    // The buttons also tell of focus changes; only a click (or its key) counts.
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case IDOK:
            if (IsReportChecked()) SendReport();
            Restart();
            EndDialog(IDOK);
            return TRUE;
        case IDCANCEL:
            if (IsReportChecked()) SendReport();
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_CRASH_SEND_REPORT:
            ApplyReportCheck();
            return TRUE;
        case IDC_CRASH_DETAILS:
            ShowDetails();
            return TRUE;
        default:
            return FALSE;
    }
}

void CCrashReporterDlg::OnFinalMessage(HWND) {
    // The heading's font outlives nothing that uses it once the window is gone.
    if (m_headingFont) DeleteObject(m_headingFont);
    m_headingFont = nullptr;
}

BOOL CCrashReporterDlg::Restart() { return RestartApplication(); }

bool CCrashReporterDlg::IsReportChecked() const {
    return IsDlgButtonChecked(m_hWnd, IDC_CRASH_SEND_REPORT) == BST_CHECKED;
}

void CCrashReporterDlg::ApplyReportCheck() {
    const BOOL on = IsReportChecked();
    EnableWindow(GetDlgItem(IDC_CRASH_DETAILS), on);
    EnableWindow(GetDlgItem(IDC_CRASH_COMMENT), on);
    ShowWindow(GetDlgItem(IDC_CRASH_NOTICE), on ? SW_SHOW : SW_HIDE);
}

void CCrashReporterDlg::SendReport() {
    bool configured = true;
    {
        platform::ui::WaitCursor wait;
        EnableWindow(GetDlgItem(IDOK), FALSE);
        EnableWindow(GetDlgItem(IDCANCEL), FALSE);
        const std::string comment = platform::ui::WindowText(GetDlgItem(IDC_CRASH_COMMENT));
        try {
            configured = ComposeReport(m_exceptionInfo, comment.c_str(), m_systemException);
        } catch (const CEmailSenderException&) {
            // The user has chosen to leave: a report that cannot go out keeps its files for the next one.
        }
    }
    // The user asked for the report and was promised it would go: without mail settings it cannot.
    if (!configured) {
        ::MessageBox(m_hWnd, kReportNotSent, platform::ui::WindowText(m_hWnd).c_str(), MB_OK | MB_ICONWARNING);
    }
}

std::string CCrashReporterDlg::BuildDetailsText() {
    std::string text = GetWindowsInfo() + GetMemoryInfo() + GetApplicationInfo();
    if (m_systemException) text += GetAttachmentsInfo();
    text += m_exceptionInfo + GetComponentsVersions() + GetConnectionInfo();
    return text;
}

void CCrashReporterDlg::ShowDetails() {
    m_detailsText = BuildDetailsText();
    CMessageBodyDlg preview(m_detailsText);
    preview.DoModal(m_hWnd);
}

CMessageBodyDlg::CMessageBodyDlg(const std::string& text) : Dialog(IDD_MESSAGE_BODY), m_text(text) {
    res::RegisterAll();
}

BOOL CMessageBodyDlg::OnInitDialog(HWND, LPARAM) {
    SetDlgItemText(m_hWnd, IDC_MESSAGE_BODY_TEXT, m_text.c_str());
    ::SetFocus(GetDlgItem(IDC_MESSAGE_BODY_OK));
    platform::ui::CenterWindow(m_hWnd);
    return FALSE;
}

// Its OK button ends it, and Escape and the close box through the dialogs' default; Enter elsewhere
// asks for a command it ignores.
BOOL CMessageBodyDlg::OnCommand(WORD id, WORD code, HWND) {
    if (id != IDC_MESSAGE_BODY_OK || code != BN_CLICKED) return FALSE;
    EndDialog(IDC_MESSAGE_BODY_OK);
    return TRUE;
}
