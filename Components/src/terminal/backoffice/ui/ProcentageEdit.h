#pragma once
// CProcentageEdit: an edit of a dialog that takes only a percentage, from 0 to 100 with at most
// one "." (backoffice/PercentText.h): every character typed is decided here, none reaches the
// edit. Pasted text (Ctrl+V or the edit's menu) is not filtered; IsPercentText checks it where the
// field is read.

#include "platform/ui/Window.h"

class CProcentageEdit : public platform::ui::WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    void OnChar(char typed);
};
