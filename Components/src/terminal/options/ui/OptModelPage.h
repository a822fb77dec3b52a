#pragma once
// "Опционы" of the settings sheet: the rate and volatility of each underlying for the option desk,
// and the switch of the modelator's instrument dialog. Applying an edited page hands every item to
// the settings, which rebuild the desk.

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/options/OptModelSettings.h"

class CSettings;

class COptModelPage : public platform::ui::PropertyPage {
public:
    COptModelPage(CSettings& settings, bool compact);

    const CSettingsOptModel& GetState() const { return m_state; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnApply() override;

private:
    // The current item's values into the controls; not an edit.
    void ShowValues();
    void ShowVolatility(const std::string& value, int position);

    CSettings& m_settings;
    CSettingsOptModel m_state;
    bool m_showing = false;
};
