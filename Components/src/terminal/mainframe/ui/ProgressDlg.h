#pragma once
// The small window with one progress bar (0 to 100) that the main frame shows, owned by it and with
// the frame disabled, while a long load runs on the GUI thread. It has no button: the frame ends it.

#include "platform/ui/Window.h"

namespace mainframe {

constexpr int IDC_PROGRESS_BAR = 1866;

class CDlg_Progress : public platform::ui::WindowImpl {
public:
    // Shown, centred on its owner.
    HWND Create(HWND parent);
    void SetPos(int position);
    int GetPos() const;

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    HWND m_bar = nullptr;
};

// The percentage of step `done` of `total`, truncated as the load reports it.
int ProgressPercent(int done, int total);

}  // namespace mainframe
