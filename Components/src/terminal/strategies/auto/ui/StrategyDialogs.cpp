/*
 * Asks for the sum a strategy manages and for how to pause it, and shows why a sum is refused. The
 * capital dialog fills its edit, remembers the number the edit then shows, and on OK reads the
 * text back and tests it; a failed test shows a message and leaves the dialog open. The spin
 * control applies the minimum while stepping, with the same two texts as OK. GetSum and
 * GetReinvest count only after IDOK, because a refused OK writes them too.
 */
#include "terminal/strategies/auto/ui/StrategyDialogs.h"

#include <cstdio>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/Resource.h"
#include "terminal/res/autostrategies/Resource.h"
#include "terminal/strategies/auto/AutoStrategyServices.h"

namespace {

std::string CapitalString(UINT id) { return platform::ui::LoadStringText(id); }

std::string CapitalFormat(const char* format, const std::string& strategy, double minimum) {
    char text[400];
    std::snprintf(text, sizeof text, format, strategy.c_str(), minimum);
    return text;
}

std::string SumText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

void ShowCapitalMessage(const std::string& text) {
    // Without the message service the refusal stays silent, but the callers still refuse.
    if (app::IMessages* messages = AutoStrategyServices().messages)
        messages->ShowError(CapitalString(IDS_CAPITAL_ERROR), text, 0, 0, true, true);
}

std::string CapitalBelowMinimumText(const std::string& strategy, double minimum) {
    return CapitalFormat("Минимальная сумма для подключения к стратегии %s составляет %.2f руб.", strategy,
                         minimum);
}

std::string CapitalCurrentBelowMinimumText(const std::string& strategy, double minimum) {
    return CapitalFormat(
        "Текущая сумма под управлением стратегии %s меньше минимально разрешенной величины %.2f руб. "
        "Уменьшение "
        "суммы невозможно.",
        strategy, minimum);
}

// ---- the sum's edit ----

LRESULT CEditExStrategyCapital::OnDeltaPos(NMUPDOWN* change) {
    if (m_capitalMinimum > 0 && change && m_hWnd) {
        const double old = TypedNumberOr(platform::ui::WindowText(m_hWnd), 0);
        // A positive iDelta lowers the sum: from 1000.00 with a step of 0.01, iDelta 1 gives
        // 999.99.
        const double next = old - change->iDelta * GetStep();
        // The second test lets a sum that is already below the minimum be stepped up towards it.
        if (next < m_capitalMinimum && next < old) {
            const bool below = old < m_capitalMinimum;
            char text[64];
            // A step across the minimum stops on it; a sum that was already below it stays. With a
            // minimum of 1000, a step down from 1000 leaves 1000 and one from 500 leaves 500, each
            // with its own message.
            std::snprintf(text, sizeof text, "%.*f", GetDecimals(), below ? old : m_capitalMinimum);
            ::SetWindowText(m_hWnd, text);
            ShowCapitalMessage(below ? CapitalCurrentBelowMinimumText(m_strategy, m_capitalMinimum)
                                     : CapitalBelowMinimumText(m_strategy, m_capitalMinimum));
            return 0;
        }
    }
    return CEditEx::OnDeltaPos(change);
}

// ---- the sum ----

CStrategyCapitalDlg::CStrategyCapitalDlg(std::string name, std::string strategy, double current, double shown,
                                         int reinvest, double minimum, double maximum, bool investor)
    : Dialog(IDD_STRATEGY_CAPITAL),
      m_edit(strategy),
      m_name(std::move(name)),
      m_strategy(std::move(strategy)),
      m_sum(shown),
      m_maximum(maximum),
      m_minimum(minimum),
      m_current(current),
      m_reinvest(reinvest),
      m_investor(investor) {
    // Members are initialised in declaration order: m_edit copies `strategy` before the move into
    // m_strategy empties it, so m_edit must stay declared first.
    res::RegisterAll();
}

INT_PTR CStrategyCapitalDlg::Run(HWND owner) { return DoModal(owner); }

BOOL CStrategyCapitalDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SetDlgItemText(m_hWnd, IDC_CAPITAL_NAME, m_name.c_str());
    const HWND box = GetDlgItem(IDC_CAPITAL_NO_REINVEST);
    ::ShowWindow(box, m_investor ? SW_SHOW : SW_HIDE);
    if (m_investor)
        CheckDlgButton(m_hWnd, IDC_CAPITAL_NO_REINVEST, m_reinvest == kNoReinvest ? BST_CHECKED : 0);
    m_edit.SubclassWindow(GetDlgItem(IDC_CAPITAL_SUM));
    m_edit.SetEditStyle(0, kEditNumeric | kEditNotNegative);
    m_edit.SetStep(0.01);
    // A maximum of 0 means that no upper limit is set.
    if (m_maximum != 0) m_edit.SetMaxValue(m_maximum);
    m_edit.SetCapitalMinimum(m_minimum);
    SetDlgItemText(m_hWnd, IDC_CAPITAL_SUM, SumText(m_sum).c_str());
    // Read back from the edit rather than taken from m_sum, so that OnOK compares with what was
    // shown: 1000.004 is written as 1000.00 and counts as 1000.
    m_initial = TypedNumberOr(platform::ui::WindowText(m_edit.m_hWnd), 0);
    return TRUE;
}

void CStrategyCapitalDlg::OnOK() {
    // A sum that is no number is none.
    const double entered = TypedNumberOr(platform::ui::WindowText(m_edit.m_hWnd), 0);
    m_sum = entered;
    // Kept because m_reinvest is overwritten next; with it, a changed check box alone is enough to
    // accept an unchanged sum.
    const int before = m_reinvest;
    m_reinvest = kReinvest;
    // Without the investor's check box the minimum is not tested here, just zero and the current
    // sum.
    if (!m_investor) {
        if (entered == 0)
            ShowCapitalMessage(CapitalString(IDS_CAPITAL_ZERO));
        else if (entered != m_current)
            EndDialog(IDOK);
        else
            ShowCapitalMessage(CapitalString(IDS_CAPITAL_UNCHANGED));
        return;
    }
    const HWND box = GetDlgItem(IDC_CAPITAL_NO_REINVEST);
    if (box && ::IsWindowVisible(box) && IsDlgButtonChecked(m_hWnd, IDC_CAPITAL_NO_REINVEST) == BST_CHECKED)
        m_reinvest = kNoReinvest;
    // The order picks the message. With a minimum of 1000 and 500 shown at the start, 400 tells
    // that the current sum cannot be reduced, 700 tells the minimum, and 1000 goes on to the last
    // test.
    if (entered == 0)
        ShowCapitalMessage(CapitalString(IDS_CAPITAL_ZERO));
    else if (entered < m_initial && m_initial < m_minimum)
        ShowCapitalMessage(CapitalCurrentBelowMinimumText(m_strategy, m_minimum));
    else if (entered < m_minimum)
        ShowCapitalMessage(CapitalBelowMinimumText(m_strategy, m_minimum));
    else if (entered == m_current && m_reinvest == before)
        ShowCapitalMessage(CapitalString(IDS_CAPITAL_UNCHANGED));
    else
        EndDialog(IDOK);
}

BOOL CStrategyCapitalDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED && id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return Dialog::OnCommand(id, code, control);
}

// ---- the pause ----

CPauseStrategyDlg::CPauseStrategyDlg() : Dialog(IDD_PAUSE_STRATEGY) { res::RegisterAll(); }

int CPauseStrategyDlg::Ask(HWND owner) {
    // Reset for each question, so an answer from an earlier run cannot be returned again.
    m_choice = kDontPause;
    DoModal(owner);
    return m_choice;
}

BOOL CPauseStrategyDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

BOOL CPauseStrategyDlg::OnCommand(WORD id, WORD code, HWND control) {
    // A button's click arrives with code 0, the value of BN_CLICKED.
    if (code == 0) {
        const int choice = id == IDC_PAUSE_CLOSE       ? kCloseAndPause
                           : id == IDC_PAUSE_KEEP      ? kPauseOnly
                           : id == IDC_PAUSE_DONT_STOP ? kDontPause
                                                       : -1;
        if (choice >= 0) {
            m_choice = choice;
            EndDialog(id);
            return TRUE;
        }
    }
    // Only its three buttons close it.
    if (id == IDCANCEL || id == IDOK) return TRUE;
    return Dialog::OnCommand(id, code, control);
}

BOOL CPauseStrategyDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    // Reported as handled, so the default handling, which could end the dialog without a choice,
    // is not reached.
    if (message == WM_CLOSE) {
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
