#pragma once
// "Расчет ГО" of the settings sheet: the switch of the margin library and the account it logs in
// with. Applying a changed page hands the account to the settings, which restart the library.

#include "platform/ui/dialogs/PropertySheet.h"

class CSettings;

class CSettingsGOLibrary : public platform::ui::PropertyPage {
public:
    CSettingsGOLibrary(CSettings& settings, bool compact);

    bool IsUsing() const { return m_using; }
    bool IsChanged() const { return m_modified != 0; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnApply() override;

private:
    void EnableEdits();

    CSettings& m_settings;
    bool m_using = false;
    // Once a field or the switch changed since the page was shown; it stays set after an apply, so
    // a later apply hands the account over again.
    int m_modified = 0;
    bool m_filling = false;
};
