/*
 * Shows eight flags as check boxes and writes them back when the sheet applies the page. Both
 * directions go through Flag, which ties a box's position to a field.
 */
#include "terminal/chartwindow/ui/GraphSettingsTradeInfo.h"

#include "platform/ui/controls/Button.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/SettingsPageResource.h"

namespace {

// The flags in the order of the page's boxes.
bool* Flag(QvGraph::STradeInfoSettings& flags, int index) {
    // The order is a contract with the dialog: index 3 is tp, shown by the box IDC_GSTI_FIRST_FLAG
    // + 3, so the box ids must be consecutive. A new flag needs the count, this list and a box
    // together.
    bool* const all[kTradeInfoFlagCount] = {&flags.eod, &flags.wad,   &flags.order, &flags.tp,
                                            &flags.sl,  &flags.alert, &flags.deals, &flags.trade_edit};
    return all[index];
}

}  // namespace

CGraphSettingsTradeInfo::CGraphSettingsTradeInfo(std::string& templateName, int mode,
                                                 QvGraph::STradeInfoSettings& flags)
    : CGraphSettingsPage(IDD_GRAPH_SETTINGS_TRADEINFO, IDC_GSTI_NAME, templateName, mode), m_flags(flags) {
    res::RegisterAll();
}

BOOL CGraphSettingsTradeInfo::OnInitDialog(HWND, LPARAM) {
    InitNameField();
    for (int i = 0; i < kTradeInfoFlagCount; ++i)
        CheckDlgButton(m_hWnd, IDC_GSTI_FIRST_FLAG + i, *Flag(m_flags, i) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

LRESULT CGraphSettingsTradeInfo::OnApply() {
    for (int i = 0; i < kTradeInfoFlagCount; ++i)
        *Flag(m_flags, i) = IsDlgButtonChecked(m_hWnd, IDC_GSTI_FIRST_FLAG + i) == BST_CHECKED;
    return PSNRET_NOERROR;
}
