/*
 * Runs the window side of a child frame: creation makes the frame, then the view inside it, and
 * messages keep the view's size and closing in step.
 */
#include "terminal/mainframe/ui/TableViewChild.h"

#include "platform/ui/Styles.h"

namespace mainframe {

HWND CTableViewChild::Create(HWND mdiClient, const char* title, bool visible) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
    if (visible) style |= WS_VISIBLE;
    if (!WindowImpl::Create(mdiClient, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 400, 300}, title, style,
                            WS_EX_MDICHILD))
        return nullptr;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    if (!m_view->Create(m_hWnd, client)) {
        DestroyWindow();
        return nullptr;
    }
    // Set only once the view exists: when its creation fails, DestroyWindow reaches OnFinalMessage
    // with this still false, so the object is not deleted while Create is running.
    m_ownedByWindow = true;
    return m_hWnd;
}

BOOL CTableViewChild::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (message == WM_SIZE && m_view->m_hWnd) {
        MoveWindow(m_view->m_hWnd, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        result = 0;
        return TRUE;
    }
    if (message == WM_CLOSE && m_view->m_hWnd) SendMessage(m_view->m_hWnd, WM_CLOSE, 0, 0);
    return FALSE;
}

void CTableViewChild::OnFinalMessage(HWND) {
    if (m_ownedByWindow) delete this;
}

}  // namespace mainframe
