#pragma once
// "Соединение": the broker's server (entry 0 of the settings' server list): its addresses and the
// one used, automatic connection and its period, going through the list, the login, the proxy, and
// the crypto system with its key material. The page edits a copy of the whole list, which reaches the
// settings only when an apply succeeds as a whole.

#include <string>
#include <vector>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/settings/ServerSettings.h"

class CSettingsSheet;

class CSettingsServersPage : public platform::ui::PropertyPage {
public:
    CSettingsServersPage(CSettingsSheet& sheet, bool compact);

    // Shows entry `index` of the working list (defaults beyond it).
    void LoadServerRecord(int index);
    // Checks the controls and stores them into entry `index` of the working list, appending default
    // entries up to it; false (a beep, the focus on the control, the list unchanged) for a bad value.
    bool StoreServerRecord(int index);
    const std::vector<SServerSettings>& GetWorkingList() const { return m_servers; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnApply() override;

private:
    void UpdateControls();
    void OnSecurityTypeChanged();
    void OnAddHost();
    void OnEditHost();
    void OnDeleteHost();
    void OnBrowseBase();
    // The provider of the current crypto system with what it offers; `call` gets the loaded library.
    void OnChooseCertificate(bool user);
    void OnConfigure();
    void Changed();

    CSettingsSheet& m_sheet;
    std::vector<SServerSettings> m_servers;
    SConnectionSettings m_connection;
    QvComm2::CProxySettings m_proxy;
    SSecuritySettings m_security;
    bool m_loading = false;
};
