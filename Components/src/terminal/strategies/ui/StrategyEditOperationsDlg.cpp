/*
 * Lists the controller's strategies by name and lets the user create, edit or delete them or, in
 * add mode, pick one. The list box holds only names, so editing and confirming look the strategy
 * up in the controller again. The static CreateStrategy and EditStrategy run the wizard and file
 * its draft; the dialog's buttons and CProgramStrategyEditor share them. A null result from either
 * means there is no strategy to show, and the list is left alone.
 */
#include "terminal/strategies/ui/StrategyEditOperationsDlg.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/StrategyMarket.h"
#include "terminal/strategies/ui/StrategyEditWizard.h"

CStrategyEditOperationsDlg::CStrategyEditOperationsDlg(bool addMode, SStrategyEditorContext context)
    : Dialog(IDD_STRATEGY_LIST), m_context(context), m_addMode(addMode) {
    res::RegisterAll();
}

// Without a controller there is nowhere to file the draft, so the wizard isn't even shown. Leaving
// the wizard other than by OK files nothing.
CStrategy* CStrategyEditOperationsDlg::CreateStrategy(const SStrategyEditorContext& context) {
    if (!context.controller) return nullptr;
    CStrategyEditWizard wizard("", context);
    if (wizard.Run() != IDOK) return nullptr;
    return FileNewStrategy(*context.controller, wizard.GetDraft());
}

CStrategy* CStrategyEditOperationsDlg::EditStrategy(const SStrategyEditorContext& context,
                                                    const std::string& name, HWND) {
    CStrategy* strategy = context.controller ? context.controller->FindStrategy(name) : nullptr;
    if (!strategy) return nullptr;
    CStrategyEditWizard wizard(name, context, name);
    // The wizard must be filled before Run, because its pages read the settings when they are
    // initialised.
    LoadStrategy(wizard, *strategy);
    if (wizard.Run() != IDOK) return nullptr;
    // The name from before the edit goes along with the draft, which may carry a new one.
    return FileEditedStrategy(*context.controller, name, wizard.GetDraft());
}

// Copies the strategy's data into the wizard, so the strategy itself stays untouched while the
// user edits. The indicators go over as a plain list without their keys, and the conditions go in
// twice, so both sets start equal.
void CStrategyEditOperationsDlg::LoadStrategy(CStrategyEditWizard& wizard, const CStrategy& strategy) {
    std::vector<SIndicatorValuesEx> indicators;
    for (const auto& [key, indicator] : strategy.GetIndicators()) indicators.push_back(indicator);
    wizard.SetIndicators(indicators);
    wizard.Conditions() = strategy.GetConditions();
    wizard.StoredConditions() = strategy.GetConditions();
    wizard.Settings() = strategy.GetTradeSettings();
}

BOOL CStrategyEditOperationsDlg::OnInitDialog(HWND, LPARAM) {
    m_list = GetDlgItem(IDC_SL_LIST);
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    if (!m_addMode) {
        ShowWindow(GetDlgItem(IDOK), SW_HIDE);
        EnableWindow(GetDlgItem(IDOK), FALSE);
        SetDlgItemText(m_hWnd, IDCANCEL, "Закрыть");
    }
    // Starts disabled and is enabled only when there is a first row to select, so an empty list
    // offers no edit, delete or confirm.
    EnableActions(false);
    FillList();
    if (SendMessage(m_list, LB_GETCOUNT, 0, 0) > 0) {
        SendMessage(m_list, LB_SETCURSEL, 0, 0);
        EnableActions(true);
    }
    return TRUE;
}

// Redrawing is off during the refill to avoid flicker. The reset also drops the selection, so
// callers select a row afterwards. Without a controller the list ends up empty.
void CStrategyEditOperationsDlg::FillList() {
    SendMessage(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessage(m_list, LB_RESETCONTENT, 0, 0);
    std::vector<std::string> names;
    if (m_context.controller) m_context.controller->GetStrategyNames(names);
    for (const std::string& name : names)
        SendMessage(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(m_list, WM_SETREDRAW, TRUE, 0);
}

void CStrategyEditOperationsDlg::EnableActions(bool enable) {
    // In list mode "Добавить" stays hidden whatever its state.
    for (const int id : {IDC_SL_DELETE, IDC_SL_EDIT, IDOK}) EnableWindow(GetDlgItem(id), enable);
}

// The position is -1 when nothing is selected. Callers test it rather than the returned name,
// which is empty in that case.
std::string CStrategyEditOperationsDlg::SelectedName(int* position) const {
    const LRESULT at = SendMessage(m_list, LB_GETCURSEL, 0, 0);
    if (position) *position = static_cast<int>(at);
    return at < 0 ? std::string() : platform::ui::ListBoxItemText(m_list, static_cast<int>(at));
}

void CStrategyEditOperationsDlg::OnOK() {
    int at = -1;
    const std::string name = SelectedName(&at);
    if (at < 0) return;
    // Set even if the dialog then stays open, so the choice counts only once the dialog has ended
    // with IDOK, as ShowStrategies checks.
    m_chosenName = name;
    CStrategy* strategy = m_context.controller ? m_context.controller->FindStrategy(name) : nullptr;
    if (!strategy) return;
    // An advisor passes without any client. A trading strategy needs a model and a client found in
    // it; otherwise the warning appears and the dialog stays open for another choice.
    const SStrategyTradeSettings& settings = strategy->GetTradeSettings();
    // The client as the strategy's orders find it: by exact login.
    if (!settings.isStrategyTrading ||
        (m_context.model && FindStrategyClient(*m_context.model, settings.clientName) >= 0)) {
        EndDialog(IDOK);
        return;
    }
    ShowEditorBox(nullptr, MB_ICONWARNING | MB_OK, IDS_SE_NO_CLIENT, IDS_SE_ATTENTION);
}

void CStrategyEditOperationsDlg::OnCreate() {
    CStrategy* strategy = CreateStrategy(m_context);
    if (!strategy) return;
    // The returned index is where the list box really put the name, sorted or not, so the
    // selection lands on the new row.
    const LRESULT at =
        SendMessage(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strategy->GetName().c_str()));
    SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // The list may have been empty until now, with these buttons disabled.
    EnableActions(true);
}

void CStrategyEditOperationsDlg::OnEdit() {
    int at = -1;
    const std::string name = SelectedName(&at);
    if (at < 0) return;
    CStrategy* strategy = EditStrategy(m_context, name, GetParent(m_hWnd));
    if (!strategy) return;
    // The whole list is refilled because the edit may have renamed the strategy; the row is then
    // found by its current name, as the old position may no longer fit.
    FillList();
    // By the exact name: a prefix search would pick "MA" for "MA2".
    const LRESULT found = SendMessage(m_list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(strategy->GetName().c_str()));
    SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

// The name and row are taken before the question, and the same row is removed after the deletion.
void CStrategyEditOperationsDlg::OnDelete() {
    int at = -1;
    const std::string name = SelectedName(&at);
    if (at < 0) return;
    if (ShowEditorText(m_hWnd, MB_ICONQUESTION | MB_YESNO,
                       "Вы действительно хотите удалить стратегию '" + name + "'?",
                       "Удаление стратегии") != IDYES)
        return;
    // Its charts let it go first: its orders stop.
    if (m_context.controller) m_context.controller->DeleteStrategy(name);
    SendMessage(m_list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    const auto left = static_cast<int>(SendMessage(m_list, LB_GETCOUNT, 0, 0));
    if (left == 0) {
        EnableActions(false);
        return;
    }
    // The row that moved up into the gap is selected, or the new last one. With three rows,
    // deleting row 0 leaves two and selects 0; deleting row 2 also leaves two, and since 2 is not
    // below 2, row 1 is selected.
    SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(at < left ? at : left - 1), 0);
}

BOOL CStrategyEditOperationsDlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_SL_CREATE:
            if (code == BN_CLICKED) OnCreate();
            return TRUE;
        case IDC_SL_EDIT:
            if (code == BN_CLICKED) OnEdit();
            return TRUE;
        case IDC_SL_DELETE:
            if (code == BN_CLICKED) OnDelete();
            return TRUE;
        case IDC_SL_LIST:
            // A selection only ever enables the buttons; OnDelete disables them when the last row
            // goes.
            if (code == LBN_SELCHANGE && SendMessage(m_list, LB_GETCURSEL, 0, 0) >= 0) EnableActions(true);
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}

// Windows uses the low four bits of a system command internally, so they are masked off before
// comparing: 0xF183 becomes 0xF180, which is SC_CONTEXTHELP. Returning TRUE keeps the base class
// from starting the question-mark cursor mode.
BOOL CStrategyEditOperationsDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                      LRESULT& result) {
    if (message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CONTEXTHELP)) {
        OpenEditorHelp();
        result = TRUE;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the program's editor ----

bool CProgramStrategyEditor::ShowStrategies(HWND owner, bool add, std::string& chosen) {
    CStrategyEditOperationsDlg dialog(add);
    // On cancel the caller's string stays as it was.
    if (dialog.DoModal(owner) != IDOK) return false;
    chosen = dialog.GetSelectedName();
    return true;
}

// The program's context is fetched anew for each call rather than kept.
CStrategy* CProgramStrategyEditor::CreateStrategy() {
    return CStrategyEditOperationsDlg::CreateStrategy(GetProgramStrategyEditorContext());
}

CStrategy* CProgramStrategyEditor::EditStrategy(const std::string& name, HWND window) {
    return CStrategyEditOperationsDlg::EditStrategy(GetProgramStrategyEditorContext(), name, window);
}
