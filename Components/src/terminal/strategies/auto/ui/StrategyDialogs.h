#pragma once
// The operating strategies' small modal dialogs: "Установка суммы для управления" (636), where the
// managed sum of a strategy is entered and checked against nothing, its minimum and the current sum,
// and the pause question (715) for a strategy whose portfolio still holds positions. GUI thread only.

#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/EditEx.h"

// The sum's edit: a spin step that would lower the sum below the strategy's minimum is refused with
// the reason; every other step is the numeric edit's.
class CEditExStrategyCapital : public CEditEx {
public:
    explicit CEditExStrategyCapital(std::string strategy) : m_strategy(std::move(strategy)) {}
    void SetCapitalMinimum(double minimum) { m_capitalMinimum = minimum; }
    LRESULT OnDeltaPos(NMUPDOWN* change) override;

private:
    std::string m_strategy;
    double m_capitalMinimum = 0;
};

class CStrategyCapitalDlg : public platform::ui::Dialog {
public:
    enum : int { kReinvest = 118, kNoReinvest = 119 };
    // `strategy` names the strategy in the messages; `investor`: the check box of reinvesting shows.
    CStrategyCapitalDlg(std::string name, std::string strategy, double current, double shown, int reinvest,
                        double minimum, double maximum, bool investor);

    // IDOK or IDCANCEL.
    INT_PTR Run(HWND owner);
    double GetSum() const { return m_sum; }
    int GetReinvest() const { return m_reinvest; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void OnOK();

    CEditExStrategyCapital m_edit;
    std::string m_name;
    std::string m_strategy;
    double m_sum;
    double m_maximum;
    double m_minimum;
    double m_current;
    double m_initial = 0;
    int m_reinvest;
    bool m_investor;
};

// "Стратегия будет остановлена...": 0 close the positions and pause, 1 pause and keep them, 2 do
// not pause.
class CPauseStrategyDlg : public platform::ui::Dialog {
public:
    enum : int { kCloseAndPause = 0, kPauseOnly = 1, kDontPause = 2 };
    CPauseStrategyDlg();
    int Ask(HWND owner);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    int m_choice = kDontPause;
};

// The messages of the sum: shown and recorded in the event log under "Ошибка изменения суммы под
// управлением.".
void ShowCapitalMessage(const std::string& text);
std::string CapitalBelowMinimumText(const std::string& strategy, double minimum);
std::string CapitalCurrentBelowMinimumText(const std::string& strategy, double minimum);
