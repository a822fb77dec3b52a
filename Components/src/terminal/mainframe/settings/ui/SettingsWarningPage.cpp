/*
 * Mirrors the check boxes of one settings page to the sheet's settings through the
 * kWarningSwitches table, which pairs a control id with a setting name.
 */
#include "terminal/mainframe/settings/ui/SettingsWarningPage.h"

#include "platform/ui/controls/Button.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/settings/SettingsPages.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/res/settings/Resource.h"

using settings_pages::kWarningSwitches;

CSettingsWarningPage::CSettingsWarningPage(CSettingsSheet& sheet, bool compact)
    : PropertyPage(compact ? IDD_SETTINGS_WARNING_COMPACT : IDD_SETTINGS_WARNING), m_sheet(sheet) {}

BOOL CSettingsWarningPage::OnInitDialog(HWND, LPARAM) {
    // Clears any modified mark before the boxes are filled from the settings.
    SetModified(false);
    for (const auto& item : kWarningSwitches)
        settings_ui::SetCheck(m_hWnd, item.check, m_sheet.GetSettings().IsWarningOn(item.name) ? 1 : 0);
    return TRUE;
}

BOOL CSettingsWarningPage::OnCommand(WORD id, WORD code, HWND) {
    // A listed box is reported as handled for any notification code, but only a click marks the
    // page modified.
    for (const auto& item : kWarningSwitches)
        if (item.check == id) {
            if (code == BN_CLICKED) SetModified(true);
            return TRUE;
        }
    return FALSE;
}

LRESULT CSettingsWarningPage::OnApply() {
    // Every switch is written, changed or not, so the boxes must have been filled by OnInitDialog
    // first.
    for (const auto& item : kWarningSwitches)
        m_sheet.GetSettings().SetWarning(item.name, settings_ui::IsChecked(m_hWnd, item.check));
    SetModified(false);
    return PSNRET_NOERROR;
}
