#pragma once
// "Предупреждения": the nine confirmation and notice switches of the settings' warnings, written back
// on every apply once the page was shown.

#include "platform/ui/dialogs/PropertySheet.h"

class CSettingsSheet;

class CSettingsWarningPage : public platform::ui::PropertyPage {
public:
    CSettingsWarningPage(CSettingsSheet& sheet, bool compact);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnApply() override;

private:
    CSettingsSheet& m_sheet;
};
