#pragma once
// "Создать управляющую стратегию" (633): the parameters of an operating strategy, a row of
// S_STRATEGIES, entered, changed or shown read-only. The caller copies the row into the record and
// back after OK. The boards are the stock board TQBR and the futures board PSFU; the slippage quota
// is entered as a percentage on TQBR and as the fee per contract on PSFU. GUI thread only.

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/StrategyInfo.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/foundation/ui/ToolTipControls.h"

class COperatingStrategyDialog : public platform::ui::Dialog {
public:
    COperatingStrategyDialog(SStrategyInfo& strategy, bool readOnly);

    // IDOK after the record was written, or IDCANCEL.
    INT_PTR Run(HWND owner);

    // (board code, display name), filled once a process.
    static const std::vector<std::pair<std::string, std::string>>& Boards();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    // The selected board's code; empty without a selection.
    std::string SelectedBoard() const;
    // The quota's edit of the board enabled and filled, the other emptied; the margin box follows.
    void ShowBoardLayout(const std::string& board);
    void OnOK();

    SStrategyInfo& m_strategy;
    bool m_readOnly;
    CToolTipComboBox m_board;
    CEditEx m_timeframe;
    CEditEx m_slippage;
    CEditEx m_contractFee;
};
