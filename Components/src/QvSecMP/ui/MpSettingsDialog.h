#pragma once
// The settings dialog: the files and folders of the electronic signature for one settings
// store choice, written to its registry key and checked by opening a trial context before OK
// closes it. A failed check puts the key back as it was.

#include <string>

#include "QvSecMP/Settings.h"
#include "platform/ui/dialogs/Dialog.h"

class CMpSettingsDialog : public platform::ui::Dialog {
public:
    CMpSettingsDialog(std::string storeChoice, std::string identifier);

    // IDOK when the settings were written and passed their check; -1 when the dialog cannot be shown.
    INT_PTR Show(HWND owner);
    const MpSettings& Settings() const { return m_settings; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void OnOk();
    std::string Edit(int id) const;
    void BrowseFolder(int edit, const char* title);
    void BrowseFile(int edit, const std::string& start, bool crl);

    std::string m_storeChoice;
    std::string m_identifier;
    MpSettings m_settings;
};

// The dialog over the active window, as QvSecConfigure shows it: true when it ended with OK; false
// without a window application.
bool ConfigureSettings(const char* storeChoice, const char* identifier);

// The secret key's passphrase asked of the user, on the window thread only; false when cancelled or
// when there is no one to ask.
bool AskKeyPassword(const std::string& keyFile, std::string& password);
