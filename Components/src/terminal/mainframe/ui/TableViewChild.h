#pragma once
// The MDI child frame of one table view: it owns the view, fills its client area with it and deletes
// itself (and the view) when its window goes.

#include <memory>

#include "platform/ui/Window.h"
#include "terminal/tableview/ui/TableView.h"

namespace mainframe {

class CTableViewChild : public platform::ui::WindowImpl {
public:
    explicit CTableViewChild(std::unique_ptr<CTableView> view) : m_view(std::move(view)) {}

    // Makes the frame in the MDI client and the view in it; null (and nothing left) on failure.
    HWND Create(HWND mdiClient, const char* title, bool visible);

    CTableView& GetView() const { return *m_view; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

private:
    std::unique_ptr<CTableView> m_view;
    // Once made, the window deletes the child; before, whoever made it does.
    bool m_ownedByWindow = false;
};

}  // namespace mainframe
