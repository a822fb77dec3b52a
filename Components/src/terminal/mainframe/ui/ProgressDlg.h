#pragma once
// The small window with one progress bar (0 to 100) that the main frame shows, owned by it and with
// the frame disabled, while a long load runs on the GUI thread. It has no button: the frame ends it.

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/res/mainframe/Resource.h"

namespace mainframe {

class CDlg_Progress : public platform::ui::Dialog {
public:
    CDlg_Progress();

    // Dialog 604, modeless, shown, owned by the parent.
    HWND Create(HWND parent);
    void SetPos(int position);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;

private:
    HWND m_bar = nullptr;
};

}  // namespace mainframe
