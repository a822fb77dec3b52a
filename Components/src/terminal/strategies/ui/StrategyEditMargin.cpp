/*
 * Shows a wizard page's trade settings as check boxes and writes them back when the wizard
 * finishes. InitPage runs before the controls are filled, and EnableControls then greys out those
 * that don't apply, again after each click that matters. Clicks change only the controls, while
 * the order dialog works directly on the wizard's settings; OnWizardFinish merges the two by
 * copying those settings and overwriting the fields that have a control here. The Finish button
 * depends on the strategy having a name.
 */
#include "terminal/strategies/ui/StrategyEditMargin.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/ui/StrategyEditWizard.h"
#include "terminal/strategies/ui/StrategyOrderTradeSettingsDlg.h"

namespace {

constexpr const char* kCaption = "Редактирование стратегии";

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void Check(HWND page, int id, bool checked) {
    CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

CStrategyEditMargin::CStrategyEditMargin(CStrategyEditWizard& wizard)
    : CStrategyEditPage(IDD_STRATEGY_MARGIN, wizard) {}

BOOL CStrategyEditMargin::OnInitDialog(HWND, LPARAM) {
    InitPage();
    const SStrategyTradeSettings& s = m_wizard.Settings();
    Check(m_hWnd, IDC_SE_POPUP, s.showSignalInformationInDialog);
    Check(m_hWnd, IDC_SE_LEGEND, s.showNamesInLegend);
    Check(m_hWnd, IDC_SE_MARGIN_CREDIT, s.useMarginCredit);
    Check(m_hWnd, IDC_SE_OPPOSITE, s.sendOrdersInOppositeWay);
    Check(m_hWnd, IDC_SE_WITH_POSITION, s.isSendOrderIfPositionExisting);
    // One control of each pair is ticked, so a false flag shows as a ticked alternative, not as an
    // empty box.
    Check(m_hWnd, s.isStrategyTrading ? IDC_SE_TRADING : IDC_SE_ADVISOR, true);
    Check(m_hWnd, s.isSendOnlyIfOtherIndicator ? IDC_SE_OTHER_INDICATOR : IDC_SE_ANY_INDICATOR, true);
    EnableControls();
    return TRUE;
}

// Reads the controls, not the settings, so it must run after they are filled. Disabling keeps the
// tick: an advisor with IDC_SE_WITH_POSITION ticked still stores that flag as true on Finish.
void CStrategyEditMargin::EnableControls() {
    const bool trading = Checked(m_hWnd, IDC_SE_TRADING);
    for (const int id :
         {IDC_SE_WITH_POSITION, IDC_SE_ORDER_PARAMETERS, IDC_SE_MARGIN_CREDIT, IDC_SE_OPPOSITE})
        EnableWindow(GetDlgItem(id), trading);
    const bool repeat = trading && Checked(m_hWnd, IDC_SE_WITH_POSITION);
    for (const int id : {IDC_SE_OTHER_INDICATOR, IDC_SE_ANY_INDICATOR}) EnableWindow(GetDlgItem(id), repeat);
}

void CStrategyEditMargin::OfferFinish(const std::string& name) {
    // Posted, not sent, because the property sheet sets its own buttons while a page is being
    // activated and would override an immediate change. An empty name leaves Back alone.
    PostMessage(GetParent(m_hWnd), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | (name.empty() ? 0 : PSWIZB_FINISH));
}

bool CStrategyEditMargin::OnSetActive() {
    ShowName();
    OfferFinish(m_wizard.GetName());
    return true;
}

void CStrategyEditMargin::OnNameChanged() { OfferFinish(m_wizard.GetName()); }

LRESULT CStrategyEditMargin::OnWizardFinish() {
    // Work goes into a copy, so a refused Finish leaves the wizard's settings as they were. The
    // client and account have no control here and come through the copy unchanged.
    SStrategyTradeSettings copy = m_wizard.Settings();
    copy.showSignalInformationInDialog = Checked(m_hWnd, IDC_SE_POPUP);
    copy.showNamesInLegend = Checked(m_hWnd, IDC_SE_LEGEND);
    copy.isStrategyTrading = !Checked(m_hWnd, IDC_SE_ADVISOR);
    copy.useMarginCredit = Checked(m_hWnd, IDC_SE_MARGIN_CREDIT);
    copy.sendOrdersInOppositeWay = Checked(m_hWnd, IDC_SE_OPPOSITE);
    copy.isSendOrderIfPositionExisting = Checked(m_hWnd, IDC_SE_WITH_POSITION);
    copy.isSendOnlyIfOtherIndicator = Checked(m_hWnd, IDC_SE_OTHER_INDICATOR);
    if (copy.isStrategyTrading && (copy.clientName.empty() || copy.clientAccount.empty())) {
        // With both missing, the client is asked for first.
        ShowEditorText(m_hWnd, MB_ICONINFORMATION | MB_OK,
                       copy.clientName.empty() ? "Для исполнения торговых операций выберите клиента."
                                               : "Для исполнения торговых операций выберите счет клиента.",
                       kCaption);
        // A nonzero result keeps the wizard open.
        return -1;
    }
    m_wizard.Settings() = copy;
    return 0;
}

BOOL CStrategyEditMargin::OnCommand(WORD id, WORD code, HWND control) {
    if (code != BN_CLICKED) return CStrategyEditPage::OnCommand(id, code, control);
    switch (id) {
        case IDC_SE_ADVISOR:
        case IDC_SE_TRADING:
        // These three clicks are the ones EnableControls depends on; other clicks go to the base
        // page.
        case IDC_SE_WITH_POSITION:
            EnableControls();
            return TRUE;
        case IDC_SE_ORDER_PARAMETERS: {
            // The dialog gets a pointer to the live settings, so what it writes there is already
            // in the copy OnWizardFinish takes.
            CStrategyOrderTradeSettingsDlg order(&m_wizard.Settings(), m_wizard.GetContext().model);
            order.DoModal(GetActiveWindow());
            return TRUE;
        }
        default:
            return CStrategyEditPage::OnCommand(id, code, control);
    }
}
