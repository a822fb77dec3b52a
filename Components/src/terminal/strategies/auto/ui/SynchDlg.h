#pragma once
// "Предупреждение" (675): the follower's portfolio no longer follows the model, so a signal's order
// was cut; the user may synchronise the portfolio now ("Да") or go on with what the cap allows
// ("Отмена", the close box), and may ask not to be asked again about the strategy until the program
// ends. A window that cannot be made counts as "Отмена".

#include <string>

#include "platform/ui/dialogs/Dialog.h"

class CSynchDlg : public platform::ui::Dialog {
public:
    explicit CSynchDlg(std::string question);

    // Runs the question modally over the parent; 0 however it ended (the answer is in the members).
    INT_PTR DoModal(HWND parent);

    bool IsAnsweredYes() const { return m_yes; }
    // Only with "Да".
    bool IsDontShowAgain() const { return m_dontShowAgain; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    std::string m_question;
    bool m_dontShowAgain = false;
    bool m_yes = false;
};

// The question over the active window: true for "Да", with whether not to ask again.
bool AskSynchronizationQuestion(const std::string& question, bool& dontAskAgain);
