/*
 * Shares one template name among the sheet's pages through a reference to the sheet's string.
 * Typing writes into that string at once and OnSetActive shows it again, so the string must
 * outlive each page. Derived pages call InitNameField from OnInitDialog, when the controls exist.
 */
#include "terminal/chartwindow/ui/GraphSettingsPage.h"

#include "platform/ui/controls/Edit.h"
#include "terminal/charts/ui/DialogLayout.h"

namespace {

constexpr unsigned kNameNoPunctuation = 16;

}  // namespace

CGraphSettingsPage::CGraphSettingsPage(UINT templateId, int nameId, std::string& templateName, int mode)
    : PropertyPage(templateId), m_mode(mode), m_nameId(nameId), m_templateName(templateName) {}

void CGraphSettingsPage::InitNameField() {
    m_nameEdit.SubclassWindow(GetDlgItem(m_nameId));
    m_nameEdit.SetEditStyle(0, kNameNoPunctuation);
    SetDlgItemText(m_hWnd, m_nameId, m_templateName.c_str());
    EnableWindow(GetDlgItem(m_nameId), m_mode == 1 || m_mode == 2);
}

// Takes all notifications of the name field and passes other ids to the base page.
BOOL CGraphSettingsPage::OnCommand(WORD id, WORD code, HWND control) {
    if (id != m_nameId) return PropertyPage::OnCommand(id, code, control);
    if (code == EN_CHANGE) m_templateName = chartdlg::ControlText(GetDlgItem(m_nameId));
    return TRUE;
}

bool CGraphSettingsPage::OnSetActive() {
    SetDlgItemText(m_hWnd, m_nameId, m_templateName.c_str());
    return true;
}
