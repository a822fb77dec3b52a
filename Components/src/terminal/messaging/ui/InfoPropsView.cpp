#include "terminal/messaging/ui/InfoPropsView.h"

#include "platform/ui/Messages.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

CInfoPropsView::CInfoPropsView() : Dialog(IDD_INFO_PROPS) { res::RegisterAll(); }

CInfoPropsView::~CInfoPropsView() {
    if (m_hWnd) DestroyWindow();
}

HWND CInfoPropsView::Create(HWND pane) { return Dialog::Create(pane); }

BOOL CInfoPropsView::OnInitDialog(HWND, LPARAM) {
    if (const HWND list = GetDlgItem(kList); list && m_list.SubclassWindow(list)) {
        // The list lays itself out and takes the system's fonts.
        SendMessage(list, WM_SIZE, SIZE_RESTORED, 0);
        SendMessage(list, WM_WININICHANGE, 0, 0);
    }
    SendMessage(GetDlgItem(kList), WM_WININICHANGE, 0, 0);
    m_resize.Init(m_hWnd, {{kList, DLSZ_SIZE_X | DLSZ_SIZE_Y}}, false, false);
    return TRUE;
}

BOOL CInfoPropsView::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
    switch (message) {
        case WM_FORWARDMSG:
            result = IsDialogMessage(m_hWnd, reinterpret_cast<MSG*>(lParam));
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->idFrom == static_cast<UINT_PTR>(kList) && header->code == LVN_GETDISPINFO) {
                result = 0;
                return TRUE;
            }
            break;
        }
        case WM_SIZE:
        case WM_GETMINMAXINFO:
            if (m_resize.OnMessage(message, wParam, lParam, result)) return TRUE;
            break;
        default:
            break;
    }
    // What is left goes back to the control it came from, as the dialog's own handling does.
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
