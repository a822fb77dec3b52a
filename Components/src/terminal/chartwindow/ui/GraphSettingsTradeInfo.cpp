#include "terminal/chartwindow/ui/GraphSettingsTradeInfo.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/SettingsPageResource.h"

namespace {

constexpr unsigned kTradeInfoNameNoPunctuation = 16;

// The flags in the order of the page's boxes.
bool* Flag(QvGraph::STradeInfoSettings& flags, int index) {
    bool* const all[kTradeInfoFlagCount] = {&flags.eod, &flags.wad,   &flags.order, &flags.tp,
                                            &flags.sl,  &flags.alert, &flags.deals, &flags.trade_edit};
    return all[index];
}

}  // namespace

CGraphSettingsTradeInfo::CGraphSettingsTradeInfo(std::string& templateName, int mode,
                                                 QvGraph::STradeInfoSettings& flags)
    : PropertyPage(IDD_GRAPH_SETTINGS_TRADEINFO), m_templateName(templateName), m_mode(mode), m_flags(flags) {
    res::RegisterAll();
}

BOOL CGraphSettingsTradeInfo::OnInitDialog(HWND, LPARAM) {
    m_nameEdit.SubclassWindow(GetDlgItem(IDC_GSTI_NAME));
    m_nameEdit.SetEditStyle(0, kTradeInfoNameNoPunctuation);
    for (int i = 0; i < kTradeInfoFlagCount; ++i)
        CheckDlgButton(m_hWnd, IDC_GSTI_FIRST_FLAG + i, *Flag(m_flags, i) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(m_hWnd, IDC_GSTI_NAME, m_templateName.c_str());
    EnableWindow(GetDlgItem(IDC_GSTI_NAME), m_mode == 1 || m_mode == 2);
    return TRUE;
}

BOOL CGraphSettingsTradeInfo::OnCommand(WORD id, WORD code, HWND control) {
    if (id != IDC_GSTI_NAME || code != EN_CHANGE) return PropertyPage::OnCommand(id, code, control);
    m_templateName = chartdlg::ControlText(GetDlgItem(IDC_GSTI_NAME));
    return TRUE;
}

bool CGraphSettingsTradeInfo::OnSetActive() {
    SetDlgItemText(m_hWnd, IDC_GSTI_NAME, m_templateName.c_str());
    return true;
}

LRESULT CGraphSettingsTradeInfo::OnApply() {
    for (int i = 0; i < kTradeInfoFlagCount; ++i)
        *Flag(m_flags, i) = IsDlgButtonChecked(m_hWnd, IDC_GSTI_FIRST_FLAG + i) == BST_CHECKED;
    return PSNRET_NOERROR;
}
