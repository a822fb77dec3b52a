#pragma once
// A page of the chart settings sheet. Every page shows the template's one name, which the sheet
// keeps: each page edits it (for a stored or new template only) and shows it again as it comes up,
// the name perhaps changed on another page.

#include <string>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/controls/ui/EditEx.h"

class CGraphSettingsPage : public platform::ui::PropertyPage {
protected:
    // `mode` 0 a chart's own settings, 1 a stored template, 2 a new one; `nameId` the page's name field.
    CGraphSettingsPage(UINT templateId, int nameId, std::string& templateName, int mode);

    // From OnInitDialog: the name field shows the name, editable in modes 1 and 2.
    void InitNameField();
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    bool OnSetActive() override;

    const int m_mode;

private:
    const int m_nameId;
    std::string& m_templateName;
    CEditEx m_nameEdit;
};
