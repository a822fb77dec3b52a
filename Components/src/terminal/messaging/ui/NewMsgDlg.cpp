#include "terminal/messaging/ui/NewMsgDlg.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/controls/Button.h"
#include "terminal/app/ProgramController.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

CNewMsgDlg::CNewMsgDlg() : Dialog(IDD_NEW_MESSAGE) { res::RegisterAll(); }

CNewMsgDlg::~CNewMsgDlg() { Destroy(); }

void CNewMsgDlg::Create(int count, HWND owner, CMessageLogController* callback) {
    m_count = count;
    m_callback = callback;
    // A window that cannot be made is not reported: the next message tries again.
    if (!Dialog::Create(owner)) return;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}

bool CNewMsgDlg::IsOpen() const { return m_hWnd && ::IsWindow(m_hWnd); }

void CNewMsgDlg::SetCount(int count) {
    m_count = count;
    char text[256];
    std::snprintf(text, sizeof text, app::LoadText(IDS_NEW_MESSAGES).c_str(), count);
    if (IsOpen()) ::SetDlgItemText(m_hWnd, IDC_NEW_MESSAGE_COUNT, text);
}

void CNewMsgDlg::Destroy() {
    if (!IsOpen()) return;
    ClearHandles();
    DestroyWindow();
}

BOOL CNewMsgDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SetCount(m_count);
    m_next = GetDlgItem(IDC_NEW_MESSAGE_NEXT);
    m_switchOff = GetDlgItem(IDC_NEW_MESSAGE_SWITCH_OFF);
    m_stop = GetDlgItem(IDC_NEW_MESSAGE_STOP);
    m_open = GetDlgItem(IDC_NEW_MESSAGE_OPEN);
    ::SendMessage(m_open, BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessage(m_next, BM_SETCHECK, BST_CHECKED, 0);
    return TRUE;
}

BOOL CNewMsgDlg::OnCommand(WORD id, WORD, HWND) {
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CNewMsgDlg::OnOK() {
    if (::SendMessage(m_switchOff, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        char text[64] = {};
        ::GetDlgItemText(m_hWnd, IDC_NEW_MESSAGE_MINUTES, text, sizeof text);
        // A leading decimal number with its sign; 0 when there is none.
        m_minutes = static_cast<int>(std::clamp<long>(std::strtol(text, nullptr, 10), INT_MIN, INT_MAX));
        m_choice = kSwitchOff;
    } else {
        m_choice = ::SendMessage(m_stop, BM_GETCHECK, 0, 0) == BST_CHECKED ? kStop : kNotifyNext;
    }
    m_openTalkingSystem = ::SendMessage(m_open, BM_GETCHECK, 0, 0) == BST_CHECKED;
    ClearHandles();
    DestroyWindow();
    if (m_callback) m_callback->OnNoticeClosed();
}

void CNewMsgDlg::OnCancel() {
    ClearHandles();
    DestroyWindow();
}

void CNewMsgDlg::ClearHandles() { m_next = m_switchOff = m_stop = m_open = nullptr; }
