/*
 * Moves the general switches between the settings and the page's boxes through two tables that
 * pair a control with a member. Opening the page copies the whole section and sets the boxes;
 * applying reads them back into the copy, stores it and then calls the sheet's optional services.
 * The port dialog works apart from this: it writes to the settings itself, without waiting for the
 * page's apply.
 */
#include "terminal/mainframe/settings/ui/SettingsGeneralPage.h"

#include "platform/ui/controls/Button.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/settings/SettingsPages.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/res/settings/Resource.h"

using namespace settings_ui;

namespace {

// The boxes and the 32-bit fields they show; the boolean fields follow in the page's code.
struct SIntBox {
    int id;
    // A pointer to member lets one loop serve all the rows, both when loading and when applying.
    int SGeneralSettings::*field;
};
// A row added here is loaded and stored without further code, but its click marks the page as
// changed only if the box is also listed in kMarkingBoxes.
constexpr SIntBox kIntBoxes[] = {
    {IDC_GEN_CONFIG_AUTO_OPEN, &SGeneralSettings::ConfigAutoOpen},
    {IDC_GEN_CONFIG_AUTO_SAVE, &SGeneralSettings::ConfigAutoSave},
    {IDC_GEN_NEWS_SINGLE, &SGeneralSettings::NewsSingleDialog},
    {IDC_GEN_ERROR_NOT_SHOW, &SGeneralSettings::ErrorNotShow},
    {IDC_GEN_ADMIN_VIEW, &SGeneralSettings::AdminView},
    {IDC_GEN_FLIP_TO_TRAY, &SGeneralSettings::FlipToTray},
    {IDC_GEN_DISABLE_TRADE_MENU, &SGeneralSettings::DisableTradeMenu},
    {IDC_GEN_STRATEGY_MENU, &SGeneralSettings::EnableOperatingStrategyMenu},
    {IDC_GEN_DISABLE_PREVIEW, &SGeneralSettings::DisableFilePreview},
    {IDC_GEN_JOURNAL, &SGeneralSettings::Journal},
};
// A separate type is needed because a pointer to a bool member does not convert to a pointer to an
// int member.
struct SBoolBox {
    int id;
    bool SGeneralSettings::*field;
};
constexpr SBoolBox kBoolBoxes[] = {
    {IDC_GEN_SEND_DUMPS, &SGeneralSettings::SendDumps},
    {IDC_GEN_CACHING, &SGeneralSettings::CachingEnabled},
    {IDC_GEN_HIDE_SCROLLBAR, &SGeneralSettings::HideGraphScrollbar},
};
// The boxes whose click tells the sheet of a change; the others are only read on applying.
constexpr int kMarkingBoxes[] = {IDC_GEN_CONFIG_AUTO_OPEN,   IDC_GEN_CONFIG_AUTO_SAVE, IDC_GEN_NEWS_SINGLE,
                                 IDC_GEN_ERROR_NOT_SHOW,     IDC_GEN_ADMIN_VIEW,       IDC_GEN_FLIP_TO_TRAY,
                                 IDC_GEN_DISABLE_TRADE_MENU, IDC_GEN_STRATEGY_MENU};

}  // namespace

CSettingsGeneralPage::CSettingsGeneralPage(CSettingsSheet& sheet, bool compact)
    : PropertyPage(compact ? IDD_SETTINGS_GENERAL_COMPACT : IDD_SETTINGS_GENERAL), m_sheet(sheet) {}

BOOL CSettingsGeneralPage::OnInitDialog(HWND, LPARAM) {
    SetModified(false);
    // The whole section is copied, so fields without a box, such as AccessAdminView, come back
    // unchanged on applying.
    m_general = m_sheet.GetSettings().m_general;
    EnableItem(m_hWnd, IDC_GEN_ADMIN_VIEW, m_general.AccessAdminView != 0);
    for (const SIntBox& box : kIntBoxes) SetCheck(m_hWnd, box.id, m_general.*box.field);
    for (const SBoolBox& box : kBoolBoxes) SetCheck(m_hWnd, box.id, m_general.*box.field ? 1 : 0);
    return TRUE;
}

BOOL CSettingsGeneralPage::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    if (id == IDC_GEN_UPDATER_SETTINGS) {
        if (m_sheet.GetServices().showUpdaterSettings) m_sheet.GetServices().showUpdaterSettings();
        return TRUE;
    }
    if (id == IDC_GEN_PLUGINS_SETTINGS) {
        // The dialog gets the settings, not the page's copy, so ports accepted there stay even if
        // the sheet is cancelled afterwards.
        CSettingsPluginsDlg dialog(m_sheet.GetSettings());
        dialog.DoModal(GetActiveWindow());
        return TRUE;
    }
    for (int marking : kMarkingBoxes)
        if (id == marking) {
            // The click itself counts, not the value: ticking and unticking the box still leads to
            // the administration calls on applying.
            if (id == IDC_GEN_ADMIN_VIEW) m_adminChanged = true;
            SetModified(true);
            return TRUE;
        }
    return FALSE;
}

LRESULT CSettingsGeneralPage::OnApply() {
    // The integer fields are stored as 0 or 1, whatever nonzero value they held before.
    for (const SIntBox& box : kIntBoxes) m_general.*box.field = IsChecked(m_hWnd, box.id) ? 1 : 0;
    for (const SBoolBox& box : kBoolBoxes)
        // The compact page has no box for the reports: the stored choice stays.
        if (GetDlgItem(box.id)) m_general.*box.field = IsChecked(m_hWnd, box.id);
    // The settings are replaced before the services run, so a service that reads them finds the
    // new values.
    m_sheet.GetSettings().m_general = m_general;
    const SSettingsSheetServices& services = m_sheet.GetServices();
    if (services.buildMenus) {
        // Argument 1 is passed only after a click on the administration box, and before 6, which
        // goes out on each apply.
        if (m_adminChanged) services.buildMenus(1);
        services.buildMenus(6);
    }
    if (m_adminChanged && services.applyAdminView) services.applyAdminView(true);
    if (services.restartPortfolioTimer) services.restartPortfolioTimer();
    SetModified(false);
    return PSNRET_NOERROR;
}

CSettingsPluginsDlg::CSettingsPluginsDlg(CSettings& settings)
    : Dialog(IDD_SETTINGS_PLUGINS), m_settings(settings) {}

BOOL CSettingsPluginsDlg::OnInitDialog(HWND, LPARAM) {
    SetItemText(m_hWnd, IDC_PLUGINS_FIRST, std::to_string(m_settings.m_beginPort));
    SetItemText(m_hWnd, IDC_PLUGINS_LAST, std::to_string(m_settings.m_endPort));
    return TRUE;
}

BOOL CSettingsPluginsDlg::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (id != IDOK) return FALSE;
    // Both numbers are read into locals and stored only when both pass, so a refusal leaves the
    // settings untouched and the dialog open. With 5000 as the first port, 4999 as the last is
    // refused, while 5000 is accepted as a range of one port.
    int first = 0;
    int last = 0;
    if (!settings_pages::ReadNumber(ItemText(m_hWnd, IDC_PLUGINS_FIRST), 1, 65535, first)) {
        Refuse(m_hWnd, IDC_PLUGINS_FIRST);
        return TRUE;
    }
    // A range that ends before it starts leaves the extensions no port at all.
    if (!settings_pages::ReadNumber(ItemText(m_hWnd, IDC_PLUGINS_LAST), 1, 65535, last) || last < first) {
        Refuse(m_hWnd, IDC_PLUGINS_LAST);
        return TRUE;
    }
    // The casts lose nothing, since both values lie within 1 to 65535 here.
    m_settings.m_beginPort = static_cast<UINT>(first);
    m_settings.m_endPort = static_cast<UINT>(last);
    EndDialog(IDOK);
    return TRUE;
}
