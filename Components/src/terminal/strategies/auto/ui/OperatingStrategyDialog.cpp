/*
 * Carries a strategy record into the dialog's controls and back. OnInitDialog fills the controls,
 * ShowBoardLayout picks which of two edits shows the single slippageQuota value, and OnOK writes
 * the entries to the record before the dialog closes. The record is held by reference, so it must
 * outlive the dialog. Cancelling leaves it as it was, and so does OK in read-only mode.
 */
#include "terminal/strategies/auto/ui/OperatingStrategyDialog.h"

#include <cstdio>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/Resource.h"
#include "terminal/res/autostrategies/Resource.h"

namespace {

// Gives six decimals, so 0.15 shows as 0.150000; finer digits are lost once OnOK reads the text
// back.
std::string Fixed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// The edit's text as a typed number; a text that is no number is 0.
double EditNumber(HWND dialog, int id) {
    return TypedNumberOr(platform::ui::WindowText(GetDlgItem(dialog, id)), 0);
}

// The limit counts chars of the std::string; longer text is cut without a message.
std::string EditText(HWND dialog, int id, std::size_t limit) {
    std::string text = platform::ui::WindowText(GetDlgItem(dialog, id));
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

COperatingStrategyDialog::COperatingStrategyDialog(SStrategyInfo& strategy, bool readOnly)
    : Dialog(IDD_OPERATING_STRATEGY), m_strategy(strategy), m_readOnly(readOnly) {
    res::RegisterAll();
    Boards();
}

// The order here is the order of the combo box, as SelectedBoard uses the selected index to look
// up the code. ShowBoardLayout and OnOK treat a selected board other than TQBR like PSFU, so a new
// entry needs a look at both.
const std::vector<std::pair<std::string, std::string>>& COperatingStrategyDialog::Boards() {
    static const std::vector<std::pair<std::string, std::string>> boards = {{"TQBR", "ММВБ КЦБ"},
                                                                            {"PSFU", "FORTS Фьючерсы"}};
    return boards;
}

INT_PTR COperatingStrategyDialog::Run(HWND owner) { return DoModal(owner); }

std::string COperatingStrategyDialog::SelectedBoard() const {
    const auto selected = SendDlgItemMessage(m_hWnd, IDC_OS_BOARD, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value without a selection; it is tested before the cast to an
    // unsigned type.
    if (selected < 0 || static_cast<std::size_t>(selected) >= Boards().size()) return {};
    return Boards()[static_cast<std::size_t>(selected)].first;
}

// An empty board is laid out like TQBR. The value comes from the record, not from the edit being
// left: with a quota of 0.15, choosing PSFU puts 0.150000 in the fee edit and empties the slippage
// edit.
void COperatingStrategyDialog::ShowBoardLayout(const std::string& board) {
    const bool stocks = board.empty() || board == "TQBR";
    SetDlgItemText(m_hWnd, stocks ? IDC_OS_SLIPPAGE : IDC_OS_CONTRACT_FEE,
                   Fixed(m_strategy.slippageQuota).c_str());
    SetDlgItemText(m_hWnd, stocks ? IDC_OS_CONTRACT_FEE : IDC_OS_SLIPPAGE, "");
    EnableWindow(GetDlgItem(IDC_OS_SLIPPAGE), stocks && !m_readOnly);
    EnableWindow(GetDlgItem(IDC_OS_CONTRACT_FEE), !stocks && !m_readOnly);
    EnableWindow(GetDlgItem(IDC_OS_USE_MARGIN), stocks && !m_readOnly);
}

BOOL COperatingStrategyDialog::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    if (m_readOnly) {
        char title[400];
        std::snprintf(title, sizeof title, "Отображение стратегии '%s'", m_strategy.name.c_str());
        SetWindowText(m_hWnd, title);
    }
    SetDlgItemText(m_hWnd, IDC_OS_NAME, m_strategy.name.c_str());
    SetDlgItemText(m_hWnd, IDC_OS_CODE, m_strategy.code.c_str());
    m_board.SubclassWindow(GetDlgItem(IDC_OS_BOARD));
    // Stays -1 for a board that is not in the list; CB_SETCURSEL then leaves nothing selected, and
    // OnOK keeps the record's board.
    int selected = -1;
    for (std::size_t i = 0; i < Boards().size(); ++i) {
        SendDlgItemMessage(m_hWnd, IDC_OS_BOARD, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(Boards()[i].second.c_str()));
        if (Boards()[i].first == m_strategy.board) selected = static_cast<int>(i);
    }
    SendDlgItemMessage(m_hWnd, IDC_OS_BOARD, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    m_timeframe.SubclassWindow(GetDlgItem(IDC_OS_TIMEFRAME));
    m_timeframe.SetEditStyle(0, kEditNumeric | kEditInteger | kEditAtLeastOne);
    SetDlgItemText(m_hWnd, IDC_OS_TIMEFRAME, std::to_string(m_strategy.timeframe).c_str());
    // Both quota edits are prepared whatever the board is, because the user can switch between
    // them while the dialog is open.
    m_slippage.SubclassWindow(GetDlgItem(IDC_OS_SLIPPAGE));
    m_slippage.SetEditStyle(0, kEditNumeric | kEditNotNegative);
    m_contractFee.SubclassWindow(GetDlgItem(IDC_OS_CONTRACT_FEE));
    m_contractFee.SetEditStyle(0, kEditNumeric | kEditNotNegative);
    SetDlgItemText(m_hWnd, IDC_OS_START_LIMIT, Fixed(m_strategy.startLimit).c_str());
    SetDlgItemText(m_hWnd, IDC_OS_COMMENT, m_strategy.comment.c_str());
    // The server's flags show; the callers set them, so they stay disabled.
    CheckDlgButton(m_hWnd, IDC_OS_ACTIVE, m_strategy.active ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_OS_TRADING, m_strategy.trading ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_OS_PUBLIC, m_strategy.isPublic ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_OS_SIGNALS, m_strategy.alerts ? BST_CHECKED : BST_UNCHECKED);
    ::ShowWindow(GetDlgItem(IDC_OS_USE_MARGIN), m_strategy.useMarginKnown ? SW_SHOW : SW_HIDE);
    // Set even when the box is hidden; OnOK reads it back only if useMarginKnown is true.
    CheckDlgButton(m_hWnd, IDC_OS_USE_MARGIN, m_strategy.useMargin ? BST_CHECKED : BST_UNCHECKED);
    // Has to follow the board selection above, which it reads back from the combo box.
    ShowBoardLayout(SelectedBoard());
    // The two quota edits are not in this list, as ShowBoardLayout has already disabled them in
    // read-only mode.
    if (m_readOnly)
        for (int id : {IDC_OS_NAME, IDC_OS_CODE, IDC_OS_BOARD, IDC_OS_TIMEFRAME, IDC_OS_START_LIMIT,
                       IDC_OS_COMMENT, IDC_OS_SIGNALS, IDC_OS_USE_MARGIN})
            EnableWindow(GetDlgItem(id), FALSE);
    return TRUE;
}

// Runs only when the dialog is editable. The active, trading and public flags are not read back,
// so the record keeps the caller's values.
void COperatingStrategyDialog::OnOK() {
    m_strategy.name = EditText(m_hWnd, IDC_OS_NAME, 249);
    m_strategy.code = EditText(m_hWnd, IDC_OS_CODE, 49);
    const std::string board = SelectedBoard();
    // Without a selection both the board and the slippage quota keep their old values.
    if (!board.empty()) m_strategy.board = board;
    m_strategy.timeframe = static_cast<std::int32_t>(EditNumber(m_hWnd, IDC_OS_TIMEFRAME));
    // Reads the edit that ShowBoardLayout enabled for this board; the other one is empty and would
    // give 0.
    if (board == "TQBR") {
        m_strategy.slippageQuota = EditNumber(m_hWnd, IDC_OS_SLIPPAGE);
        if (m_strategy.useMarginKnown)
            m_strategy.useMargin = IsDlgButtonChecked(m_hWnd, IDC_OS_USE_MARGIN) == BST_CHECKED;
    } else if (!board.empty()) {
        m_strategy.slippageQuota = EditNumber(m_hWnd, IDC_OS_CONTRACT_FEE);
    }
    m_strategy.startLimit = EditNumber(m_hWnd, IDC_OS_START_LIMIT);
    m_strategy.comment = EditText(m_hWnd, IDC_OS_COMMENT, 3999);
    m_strategy.alerts = IsDlgButtonChecked(m_hWnd, IDC_OS_SIGNALS) == BST_CHECKED;
    EndDialog(IDOK);
}

BOOL COperatingStrategyDialog::OnCommand(WORD id, WORD code, HWND) {
    if (id == IDC_OS_BOARD && code == CBN_SELCHANGE) {
        // The combo box already reports the new selection when this notification arrives.
        if (!m_readOnly) ShowBoardLayout(SelectedBoard());
        return TRUE;
    }
    // Enter and Esc pass this test too: the dialog manager sends IDOK and IDCANCEL with code 0,
    // which equals BN_CLICKED.
    if (code != BN_CLICKED) return FALSE;
    if (id == IDOK) {
        if (!m_readOnly) {
            OnOK();
        } else {
            // Reported as a cancel, so that the caller does not copy an unchanged record back into
            // the row.
            EndDialog(IDCANCEL);
        }
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return FALSE;
}
