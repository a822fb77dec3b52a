#pragma once
// "Общие": the general switches (configuration at start and exit, news, diagnostics, administration,
// tray, menus, documents, logs and reports, charts), the updater's settings and the extension ports.
// Every apply hands the whole section to the settings and has the main frame rebuild its menus.

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/settings/SettingsRecords.h"

class CSettingsSheet;
class CSettings;

class CSettingsGeneralPage : public platform::ui::PropertyPage {
public:
    CSettingsGeneralPage(CSettingsSheet& sheet, bool compact);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnApply() override;

private:
    CSettingsSheet& m_sheet;
    SGeneralSettings m_general;
    bool m_adminChanged = false;
};

// "Настройки расширений": the local ports the extension modules may use, stored at once on OK.
class CSettingsPluginsDlg : public platform::ui::Dialog {
public:
    explicit CSettingsPluginsDlg(CSettings& settings);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    CSettings& m_settings;
};
