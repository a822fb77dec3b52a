#pragma once
// The information pane's view (dialog 102): a list of properties over the whole pane, following its
// size. This is the pane's side of it: the list, its layout, the keys the pane forwards and the list's
// notices; which properties it shows is the pane's content.

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "platform/ui/property/PropertyList.h"

class CInfoPropsView : public platform::ui::Dialog {
public:
    static constexpr int kList = 1000;

    CInfoPropsView();
    ~CInfoPropsView() override;

    // A modeless child of the pane.
    HWND Create(HWND pane);
    CPropertyListCtrl& GetList() { return m_list; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    platform::ui::DialogResize m_resize;
    CPropertyListCtrl m_list;
};
