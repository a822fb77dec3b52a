#include "terminal/mainframe/ui/NotifyWindow.h"

#include <memory>

#include "platform/kernel/Resource.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Resource.h"
#include "terminal/res/mainframe/DeskResource.h"
#include "terminal/tableview/TableViewOptions.h"

namespace mainframe {
namespace {

constexpr UINT_PTR kCloseTimer = 0;
constexpr UINT kShownFor = 10000;
constexpr DWORD kAnimation = 200;

}  // namespace

CNotifyWindow::CNotifyWindow(int slot, HWND mainWindow, std::string text)
    : Dialog(IDD_NOTIFY), m_text(std::move(text)), m_slot(slot), m_mainWindow(mainWindow) {
    res::RegisterAll();
}

CNotifyWindow::~CNotifyWindow() {
    m_tellFrame = false;
    if (m_hWnd) DestroyWindow();
    if (m_icon) DestroyIcon(m_icon);
}

HWND CNotifyWindow::Create() { return Dialog::Create(m_mainWindow); }

// A missing icon leaves the static empty.
BOOL CNotifyWindow::OnInitDialog(HWND, LPARAM) {
    m_icon = static_cast<HICON>(
        LoadImage(nullptr, MAKEINTRESOURCE(IDI_PALM), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    SendMessage(GetDlgItem(IDC_NOTIFY_ICON), STM_SETICON, reinterpret_cast<WPARAM>(m_icon), 0);
    SetDlgItemText(m_hWnd, IDC_NOTIFY_TEXT, m_text.c_str());
    SetTimer(m_hWnd, kCloseTimer, kShownFor, nullptr);
    return FALSE;
}

void CNotifyWindow::Close(bool animated) {
    if (!m_hWnd) return;
    if (animated) AnimateWindow(m_hWnd, kAnimation, AW_HIDE);
    KillTimer(m_hWnd, kCloseTimer);
    DestroyWindow();
    if (m_icon) {
        DestroyIcon(m_icon);
        m_icon = nullptr;
    }
}

void CNotifyWindow::Dismiss() {
    m_tellFrame = false;
    Close(false);
}

// The frame opens the view and frees the description.
void CNotifyWindow::OpenSignals() {
    auto options = std::make_unique<TableViewOptions>();
    options->table = "S_SIGNALS";
    KillTimer(m_hWnd, kCloseTimer);
    if (PostMessage(m_mainWindow, WM_OPEN_TABLE_VIEW, reinterpret_cast<WPARAM>(options.get()), 0))
        options.release();
    Close(false);
}

BOOL CNotifyWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT& result) {
    switch (message) {
        case WM_TIMER:
            if (wParam != kCloseTimer) break;
            Close(true);
            result = 0;
            return TRUE;
        case WM_RBUTTONUP:
            Close(true);
            result = 0;
            return TRUE;
        case WM_LBUTTONUP:
            OpenSignals();
            result = 0;
            return TRUE;
        default:
            break;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CNotifyWindow::OnFinalMessage(HWND) {
    if (m_tellFrame) PostMessage(m_mainWindow, kNotifyWindowClosedMessage, static_cast<WPARAM>(m_slot), 0);
}

}  // namespace mainframe
