#include "terminal/dialogs/ui/ChangePasswordDlg.h"

#include "platform/ui/Resource.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/dialogs/DialogServices.h"
#include "terminal/res/Resource.h"
#include "terminal/res/dialogs/Resource.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

void ShowCheck(CColoredStaticCtrl& check, const std::string& text, bool good) {
    check.SetTextColors(GetSysColor(COLOR_BTNTEXT), good ? kGreen : kRed);
    SetWindowText(check.m_hWnd, text.c_str());
    ShowWindow(check.m_hWnd, SW_SHOW);
}

void HideCheck(CColoredStaticCtrl& check) {
    if (IsWindowVisible(check.m_hWnd)) ShowWindow(check.m_hWnd, SW_HIDE);
}

}  // namespace

CChangePasswordDlg::CChangePasswordDlg(int serverIndex, app::IServerController* controller)
    : CFormDialog(IDD_CHANGE_PASSWORD), m_serverIndex(serverIndex), m_controller(controller) {
    res::RegisterAll();
}

BOOL CChangePasswordDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_currentEdit = GetDlgItem(IDC_PASSWORD_CURRENT);
    m_newEdit = GetDlgItem(IDC_PASSWORD_NEW);
    m_confirmEdit = GetDlgItem(IDC_PASSWORD_CONFIRM);
    m_okButton = GetDlgItem(IDOK);
    m_currentCheck.SubclassWindow(GetDlgItem(IDC_PASSWORD_CURRENT_CHECK));
    m_match.SubclassWindow(GetDlgItem(IDC_PASSWORD_MATCH));
    ShowWindow(m_currentCheck.m_hWnd, SW_HIDE);
    ShowWindow(m_match.m_hWnd, SW_HIDE);
    EnableWindow(m_newEdit, FALSE);
    EnableWindow(m_confirmEdit, FALSE);
    EnableWindow(m_okButton, FALSE);

    app::IProgramController* program = app::GetProgramController();
    const CSettings* settings = program ? program->GetSettings() : nullptr;
    if (settings && m_serverIndex >= 0 && static_cast<size_t>(m_serverIndex) < settings->m_servers.size())
        m_storedPassword = settings->m_servers[static_cast<size_t>(m_serverIndex)].Connection.Passwd;
    return TRUE;
}

BOOL CChangePasswordDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (code == EN_CHANGE) {
        if (id == IDC_PASSWORD_CURRENT) {
            OnCurrentChanged();
            return TRUE;
        }
        if (id == IDC_PASSWORD_NEW || id == IDC_PASSWORD_CONFIRM) {
            OnNewChanged();
            return TRUE;
        }
    }
    return CFormDialog::OnCommand(id, code, control);
}

void CChangePasswordDlg::OnCurrentChanged() {
    const std::string current = ItemText(IDC_PASSWORD_CURRENT);
    // An empty current password matches nothing: a server without a stored one cannot be changed here.
    const bool right = !current.empty() && current == m_storedPassword;
    if (current.empty())
        HideCheck(m_currentCheck);
    else
        ShowCheck(m_currentCheck,
                  platform::ui::LoadStringText(right ? IDS_PASSWORD_RIGHT : IDS_PASSWORD_WRONG), right);
    EnableWindow(m_newEdit, right);
    EnableWindow(m_confirmEdit, right);
    UpdateOk();
}

void CChangePasswordDlg::OnNewChanged() {
    const std::string entered = ItemText(IDC_PASSWORD_NEW);
    const std::string confirmed = ItemText(IDC_PASSWORD_CONFIRM);
    if (entered.empty() || confirmed.empty())
        HideCheck(m_match);
    else if (entered == confirmed)
        ShowCheck(m_match, "Значения совпадают", true);
    else
        ShowCheck(m_match, "Значения не совпадают", false);
    UpdateOk();
}

bool CChangePasswordDlg::CanChange() const {
    const std::string current = ItemText(IDC_PASSWORD_CURRENT);
    const std::string entered = ItemText(IDC_PASSWORD_NEW);
    return !current.empty() && current == m_storedPassword && !entered.empty() &&
           entered == ItemText(IDC_PASSWORD_CONFIRM);
}

void CChangePasswordDlg::UpdateOk() { EnableWindow(m_okButton, CanChange()); }

void CChangePasswordDlg::OnOK() {
    if (!CanChange()) return;
    // The connection record keeps the old password until a login with the new one is accepted: the
    // controller stores it then, and saves the settings.
    // A request that could not go changed nothing: the dialog says so and stays for another try.
    if (!m_controller || !m_controller->ChangePassword(ItemText(IDC_PASSWORD_NEW))) {
        if (app::IMessages* messages = DialogServices().messages)
            messages->MessageBoxText(m_hWnd, "Пароль не изменен: запрос не удалось отправить на сервер.",
                                     "Изменение пароля", MB_ICONERROR | MB_OK);
        return;
    }
    EndDialog(IDOK);
}
