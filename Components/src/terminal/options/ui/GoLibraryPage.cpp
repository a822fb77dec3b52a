#include "terminal/options/ui/GoLibraryPage.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/res/options/Resource.h"

using namespace settings_ui;

namespace {
constexpr int kEdits[] = {IDC_GOLIBRARY_LOGIN, IDC_GOLIBRARY_PASSWORD, IDC_GOLIBRARY_FIRM,
                          IDC_GOLIBRARY_CLIENT};
}

CSettingsGOLibrary::CSettingsGOLibrary(CSettings& settings, bool compact)
    : PropertyPage(compact ? IDD_SETTINGS_GOLIBRARY_COMPACT : IDD_SETTINGS_GOLIBRARY), m_settings(settings) {}

BOOL CSettingsGOLibrary::OnInitDialog(HWND, LPARAM) {
    m_modified = 0;
    SetModified(false);
    const SGoLibrarySettings account = m_settings.m_goLibrary;
    m_using = account.Using;
    SetCheck(m_hWnd, IDC_GOLIBRARY_USE, m_using ? 1 : 0);
    // Filling the edits is not an edit.
    m_filling = true;
    SetItemText(m_hWnd, IDC_GOLIBRARY_LOGIN, account.login);
    SetItemText(m_hWnd, IDC_GOLIBRARY_PASSWORD, account.password);
    SetItemText(m_hWnd, IDC_GOLIBRARY_FIRM, account.firmcode);
    SetItemText(m_hWnd, IDC_GOLIBRARY_CLIENT, account.clientcode);
    m_filling = false;
    ShowItem(m_hWnd, IDC_GOLIBRARY_FILE, false);
    ShowItem(m_hWnd, IDC_GOLIBRARY_FILE_BROWSE, false);
    EnableEdits();
    m_modified = 0;
    return FALSE;
}

void CSettingsGOLibrary::EnableEdits() {
    for (int id : kEdits) EnableItem(m_hWnd, id, m_using);
}

BOOL CSettingsGOLibrary::OnCommand(WORD id, WORD code, HWND) {
    if (id == IDC_GOLIBRARY_USE) {
        if (code != BN_CLICKED) return FALSE;
        m_using = !m_using;
        EnableEdits();
        m_modified = 1;
        SetModified(true);
        return TRUE;
    }
    for (int edit : kEdits)
        if (id == edit) {
            if (code != EN_CHANGE || m_filling) return FALSE;
            m_modified = 1;
            SetModified(true);
            return TRUE;
        }
    return FALSE;
}

LRESULT CSettingsGOLibrary::OnApply() {
    if (m_modified == 0) return PSNRET_NOERROR;
    SGoLibrarySettings account;
    account.Using = IsChecked(m_hWnd, IDC_GOLIBRARY_USE);
    account.login = ItemText(m_hWnd, IDC_GOLIBRARY_LOGIN);
    account.password = ItemText(m_hWnd, IDC_GOLIBRARY_PASSWORD);
    account.firmcode = ItemText(m_hWnd, IDC_GOLIBRARY_FIRM);
    account.clientcode = ItemText(m_hWnd, IDC_GOLIBRARY_CLIENT);
    m_settings.SetGoLibrarySettings(account);
    return PSNRET_NOERROR;
}
