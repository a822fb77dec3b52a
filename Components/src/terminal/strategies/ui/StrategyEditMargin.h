#pragma once
// Step 4 of the strategy editor, "Параметры торговли": advisor or trading robot, and how the robot
// treats repeated signals and open positions; "Параметры заявки..." opens the order parameters. The
// controls are loaded once and stored only on Finish, which a robot without a client or an account
// cannot pass.

#include <string>

#include "terminal/strategies/ui/StrategyEditPage.h"

class CStrategyEditMargin : public CStrategyEditPage {
public:
    explicit CStrategyEditMargin(CStrategyEditWizard& wizard);

    // -1, with a message, for a robot without client or account.
    LRESULT OnWizardFinish() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    bool OnSetActive() override;
    void OnNameChanged() override;

private:
    // The enabling rule: an advisor's trading controls are off, and the repeat choice needs 198.
    void EnableControls();
    void OfferFinish(const std::string& name);
};
