#include "terminal/messaging/ui/AlertMessageDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/gdi/Icons.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/app/ProgramController.h"
#include "terminal/messaging/ui/ErrorMessageDlg.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

namespace {

CAlertMessageDlg* g_alertWindow = nullptr;

int PendingAlerts(const std::vector<CAlertController*>& lists) {
    int total = 0;
    for (const CAlertController* list : lists) {
        if (!list) continue;
        std::vector<SAlertInfo> alerts;
        list->CopyAll(alerts);
        total += static_cast<int>(alerts.size());
    }
    return total;
}

}  // namespace

CAlertMessageDlg::CAlertMessageDlg(AlertListsSource lists)
    : Dialog(IDD_ALERT_MESSAGE),
      m_lists(std::move(lists)),
      m_changedMessage(::RegisterWindowMessage("QvAdmin_EventLogUpdate_Message")) {
    res::RegisterAll();
}

CAlertMessageDlg* CAlertMessageDlg::Current() { return g_alertWindow; }

void CAlertMessageDlg::ShowAlertWindow(const AlertListsSource& lists, HWND owner) {
    if (!lists || PendingAlerts(lists()) == 0) return;
    if (g_alertWindow) {
        g_alertWindow->FillList();
        g_alertWindow->UpdateTexts(true);
        return;
    }
    auto* window = new CAlertMessageDlg(lists);
    g_alertWindow = window;
    // Without a main window it is remembered, not shown.
    if (!owner) return;
    if (!window->Create(owner)) {
        g_alertWindow = nullptr;
        delete window;
        return;
    }
    MakeSlightlyTransparent(window->m_hWnd);
    platform::ui::CenterWindow(window->m_hWnd, owner);
    ::ShowWindow(window->m_hWnd, SW_SHOW);
}

BOOL CAlertMessageDlg::OnInitDialog(HWND, LPARAM) {
    const HWND caption = GetDlgItem(IDC_ALERT_CAPTION);
    LOGFONT font{};
    if (GetObject(reinterpret_cast<HGDIOBJ>(SendMessage(m_hWnd, WM_GETFONT, 0, 0)), sizeof font, &font)) {
        font.lfWeight = FW_BOLD;
        m_boldFont = CreateFontIndirect(&font);
        SendMessage(caption, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), TRUE);
    }
    m_icon =
        static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(IDI_ALERT_MESSAGE), IMAGE_ICON, 32, 32, 0));
    SendDlgItemMessage(m_hWnd, IDC_ALERT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_icon), 0);
    m_list = GetDlgItem(IDC_ALERT_LIST);
    FillList();
    UpdateTexts(false);
    for (CAlertController* list : m_lists())
        if (list) list->SetNotify(m_hWnd, m_changedMessage);
    platform::ui::AddMessageFilter(this);
    return TRUE;
}

void CAlertMessageDlg::FillList() {
    SendMessage(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessage(m_list, LB_RESETCONTENT, 0, 0);
    m_serverOfLine.clear();
    m_alertOfLine.clear();
    m_total = 0;
    const std::vector<CAlertController*> lists = m_lists();
    bool added = false;
    for (size_t server = 0; server < lists.size(); ++server) {
        if (!lists[server]) continue;
        std::vector<SAlertInfo> alerts;
        lists[server]->CopyAll(alerts);
        m_total += static_cast<int>(alerts.size());
        // The list's indices count on past the events it no longer keeps.
        const int first = lists[server]->GetFirstIndex();
        const size_t from = alerts.size() > kMostListed ? alerts.size() - kMostListed : 0;
        for (size_t i = from; i < alerts.size(); ++i) {
            const int line = static_cast<int>(
                SendMessage(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(alerts[i].text.c_str())));
            if (line < 0) continue;
            m_serverOfLine[line] = static_cast<int>(server);
            m_alertOfLine[line] = first + static_cast<int>(i);
            m_current = alerts[i];
            added = true;
        }
    }
    SetListExtent();
    SendMessage(m_list, WM_SETREDRAW, TRUE, 0);
    if (added)
        SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(SendMessage(m_list, LB_GETCOUNT, 0, 0) - 1), 0);
}

void CAlertMessageDlg::UpdateTexts(bool flash) {
    const int lines = static_cast<int>(SendMessage(m_list, LB_GETCOUNT, 0, 0));
    std::string caption = m_current.title;
    if (lines != m_total) {
        // Server texts are data: the counting text's own place holders take them.
        const std::string format = app::LoadText(IDS_ALERTS_LISTED);
        std::vector<char> text(format.size() + m_current.title.size() + 32);
        std::snprintf(text.data(), text.size(), format.c_str(), lines, m_total, m_current.title.c_str());
        caption = text.data();
    }
    SetDlgItemText(m_hWnd, IDC_ALERT_CAPTION, caption.c_str());
    SetDlgItemText(m_hWnd, IDC_ALERT_TEXT, m_current.text.c_str());
    if (flash) FlashWindow(m_hWnd, TRUE);
}

// The widest line's text plus one average character of the list's font.
void CAlertMessageDlg::SetListExtent() {
    const int lines = static_cast<int>(SendMessage(m_list, LB_GETCOUNT, 0, 0));
    int widest = 0;
    if (lines > 0) {
        HDC dc = GetDC(m_list);
        HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(m_list, WM_GETFONT, 0, 0)));
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        for (int line = 0; line < lines; ++line) {
            std::string text(static_cast<size_t>(SendMessage(m_list, LB_GETTEXTLEN, line, 0)), '\0');
            SendMessage(m_list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text.data()));
            SIZE size{};
            GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max(widest, static_cast<int>(size.cx + metrics.tmAveCharWidth));
        }
        SelectObject(dc, before);
        ReleaseDC(m_list, dc);
    }
    SendMessage(m_list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

void CAlertMessageDlg::OnSelChange() {
    const int line = static_cast<int>(SendMessage(m_list, LB_GETCURSEL, 0, 0));
    const auto server = m_serverOfLine.find(line);
    const std::vector<CAlertController*> lists = m_lists();
    if (server == m_serverOfLine.end() || static_cast<size_t>(server->second) >= lists.size() ||
        !lists[server->second])
        return;
    lists[server->second]->GetAlertInfo(m_alertOfLine[line], m_current);
    UpdateTexts(false);
}

// The alert stays pending.
void CAlertMessageDlg::OnOK() {
    const int line = static_cast<int>(SendMessage(m_list, LB_GETCURSEL, 0, 0));
    const auto server = m_serverOfLine.find(line);
    const std::vector<CAlertController*> lists = m_lists();
    if (server != m_serverOfLine.end() && static_cast<size_t>(server->second) < lists.size() &&
        lists[server->second])
        lists[server->second]->OpenAlertView(m_alertOfLine[line]);
    DestroyWindow();
}

BOOL CAlertMessageDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    result = 0;
    if (message == m_changedMessage && m_changedMessage) {
        FillList();
        if (SendMessage(m_list, LB_GETCOUNT, 0, 0) == 0)
            DestroyWindow();
        else
            UpdateTexts(false);
        return TRUE;
    }
    if (message == WM_CLOSE) {
        DestroyWindow();
        return TRUE;
    }
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if ((id == IDOK && code == 0) || (id == IDC_ALERT_LIST && code == LBN_DBLCLK)) {
            OnOK();
            return TRUE;
        }
        if (id == IDCANCEL && code == 0) {
            DestroyWindow();
            return TRUE;
        }
        if (id == IDC_ALERT_LIST && code == LBN_SELCHANGE) {
            OnSelChange();
            return TRUE;
        }
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CAlertMessageDlg::OnFinalMessage(HWND) {
    platform::ui::RemoveMessageFilter(this);
    if (m_boldFont) DeleteObject(m_boldFont);
    if (m_icon) DestroyIcon(m_icon);
    if (g_alertWindow == this) g_alertWindow = nullptr;
    delete this;
}

BOOL CAlertMessageDlg::PreTranslateMessage(MSG* message) {
    return m_hWnd && IsDialogMessage(m_hWnd, message);
}
