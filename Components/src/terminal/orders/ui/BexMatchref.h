#pragma once
// The small modal dialog that asks for the match reference of a BEX order before it is cancelled.
// It centres itself on the main window whatever its parent. OK keeps the text; Esc and the close box
// end it with IDCANCEL, which abandons the cancel.

#include <string>

#include "platform/ui/dialogs/Dialog.h"

class CTabEdit_BexMatchref : public platform::ui::Dialog {
public:
    CTabEdit_BexMatchref();
    std::string GetMatchRef() const { return m_matchRef; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    HWND m_edit = nullptr;
    std::string m_matchRef;
};

// Runs the dialog over the active window: false when the user abandoned it (or it could not be
// shown); the text otherwise, possibly empty.
bool AskBexMatchRef(std::string& matchRef);
