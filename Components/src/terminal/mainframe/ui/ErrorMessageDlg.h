#pragma once
// The window of the errors the application controller reports to be shown: modeless over the main
// frame, it lists each one (caption, text, local time) below the ones before while it stays open.
// Closing it (OK or the close box) drops the list; the next error opens it afresh.

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/EventLog.h"
#include "terminal/res/mainframe/Resource.h"

namespace mainframe {

class CErrorMessageDlg : public platform::ui::Dialog {
public:
    // Create(owner) makes dialog 104, modeless and hidden.
    CErrorMessageDlg();

    // Appends the error's entry at the end: the caption, the text, then the time under it and a rule.
    void AddMessage(const SLastError& error);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    HWND m_text = nullptr;
};

}  // namespace mainframe
