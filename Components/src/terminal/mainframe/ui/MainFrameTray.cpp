// The frame in the notification area: its icon with the run's first balloon, the icon's menu, and
// the notification popups stacked over the tray's corner while the frame is there (a strategy's
// signal among them).
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/Resource.h"
#include "platform/kernel/Time.h"
#include "platform/ui/Resource.h"
#include "platform/ui/frame/Menu.h"
#include "platform/ui/frame/Tray.h"
#include "terminal/app/ui/WindowSystem.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/NotifyWindow.h"
#include "terminal/res/mainframe/DeskResource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/TableViewServer.h"

namespace mainframe {
namespace {

// The window and this id together name the icon to the shell, so adding, changing and deleting it
// must all use the same pair.
constexpr UINT kTrayIconId = 0;
constexpr UINT kBalloonTime = 5000;
constexpr DWORD kPopupAnimation = 200;

template <size_t N>
void CopyText(char (&to)[N], const std::string& text) {
    // strncpy writes no terminator when the text fills the count, so the last byte is set by hand.
    // With a 64-byte array at most 63 bytes of text are kept. N comes from the array type, so a
    // plain pointer does not compile.
    std::strncpy(to, text.c_str(), N - 1);
    to[N - 1] = 0;
}

}  // namespace

std::span<const CMainFrame::SRoute> CMainFrame::TrayRoutes() {
    static const SRoute routes[] = {
        {kTrayNotifyMessage, &CMainFrame::OnTrayNotify},
        {kNotifyWindowClosedMessage, &CMainFrame::OnNotifyWindowClosed},
        {kStrategySignalMessage, &CMainFrame::OnStrategySignal},
    };
    return routes;
}

// Out of the task bar: the window is hidden while its icon stands for it.
void CMainFrame::ShowInTray(bool show) {
    NOTIFYICONDATA data;
    data.hWnd = m_hWnd;
    data.uID = kTrayIconId;
    // Taking the icon away does not bring the window back; RestoreFromTray does that. A call
    // without an icon changes nothing.
    if (!show) {
        if (m_inTray) Shell_NotifyIcon(NIM_DELETE, &data);
        m_inTray = false;
        return;
    }
    if (m_inTray) return;
    // Loaded once and kept through later trips to the tray; DestroyTray frees it.
    if (!m_trayIcon)
        m_trayIcon = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(IDI_PALM), IMAGE_ICON, 16, 16, 0));
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayNotifyMessage;
    data.hIcon = m_trayIcon;
    CopyText(data.szTip, SFrameServices::FrameTitle());
    // When the shell refuses the icon the window stays visible: hiding it would leave the user no
    // way back to it.
    if (!Shell_NotifyIcon(NIM_ADD, &data)) return;
    m_inTray = true;
    if (!m_trayBalloonShown) {
        // Set before the balloon is tried, so it is tried once in a run. It changes the icon just
        // added, so it must follow NIM_ADD.
        m_trayBalloonShown = true;
        NOTIFYICONDATA balloon;
        balloon.hWnd = m_hWnd;
        balloon.uID = kTrayIconId;
        balloon.uFlags = NIF_INFO;
        balloon.uTimeout = kBalloonTime;
        balloon.dwInfoFlags = NIIF_INFO;
        CopyText(balloon.szInfoTitle, platform::ui::LoadStringText(IDS_TRAY_BALLOON_TITLE));
        CopyText(balloon.szInfo, platform::ui::LoadStringText(IDS_TRAY_BALLOON_TEXT));
        Shell_NotifyIcon(NIM_MODIFY, &balloon);
    }
    ShowWindow(m_hWnd, SW_HIDE);
}

void CMainFrame::RestoreFromTray() {
    // The window comes back before its icon goes, so the user has one of them at every moment.
    ShowWindow(m_hWnd, SW_RESTORE);
    ShowInTray(false);
    SetForegroundWindow(m_hWnd);
}

void CMainFrame::DestroyTray() {
    // The shell's icon is removed before the handle it was drawn from is destroyed.
    ShowInTray(false);
    m_notifyWindows.clear();
    if (m_trayIcon) DestroyIcon(m_trayIcon);
    m_trayIcon = nullptr;
}

LRESULT CMainFrame::OnTrayNotify(WPARAM, LPARAM mouse, BOOL&) {
    // For this callback lParam is the mouse message itself.
    if (mouse == WM_LBUTTONDBLCLK) {
        RestoreFromTray();
    } else if (mouse == WM_RBUTTONUP) {
        const HMENU menu = CreatePopupMenu();
        // The string's id serves as the command id too, and OnTrayCommand recognises it.
        AppendMenu(menu, MF_STRING, IDS_TRAY_RESTORE, platform::ui::LoadStringText(IDS_TRAY_RESTORE).c_str());
        AppendMenu(menu, MF_STRING, ID_APP_EXIT, "Закрыть");
        POINT at{};
        GetCursorPos(&at);
        // Without the foreground, the menu of a notification icon would not close when the user
        // clicks elsewhere.
        SetForegroundWindow(m_hWnd);
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, AdjustPointXToWorkArea(at.x, at.y), at.y, 0, m_hWnd,
                       nullptr);
        DestroyMenu(menu);
    }
    return 0;
}

bool CMainFrame::OnTrayCommand(UINT id) {
    if (id != IDS_TRAY_RESTORE) return false;
    RestoreFromTray();
    return true;
}

// Each popup stacks on the one of the slot below while that one stands on the screen, two pixels
// over it; else it goes to the corner.
HWND CMainFrame::ShowTrayNotification(const std::string& text) {
    // Takes the lowest free slot: with 0 and 2 in use the new popup gets 1.
    int slot = 0;
    while (m_notifyWindows.count(slot)) ++slot;
    auto popup = std::make_unique<CNotifyWindow>(slot, m_hWnd, text);
    const HWND window = popup->Create();
    // A popup without a window is dropped here before it takes a slot.
    if (!window) return nullptr;
    m_notifyWindows[slot] = std::move(popup);
    // The border is the popup's own: the whole window goes into the corner. Shown first, so that the
    // window system knows the frame it places.
    ShowWindow(window, SW_SHOWNA);
    RECT own{};
    GetWindowRect(window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    int x = GetSystemMetrics(SM_CXFULLSCREEN) - width;
    int y = GetSystemMetrics(SM_CYFULLSCREEN) - height;
    // For slot 0 this looks for -1, which is not in the map.
    const auto below = m_notifyWindows.find(slot - 1);
    RECT other{};
    if (slot > 0 && below != m_notifyWindows.end() && below->second->m_hWnd &&
        GetWindowRect(below->second->m_hWnd, &other) && other.top > 0 && other.bottom > 0) {
        // Right edges are aligned. Over a popup whose top is at 700, one 100 high goes to y = 700
        // + 2 - 100 = 602 and ends at 702, two pixels into the lower one.
        x = other.right - width;
        y = other.top + 2 - height;
    }
    SetWindowPos(window, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    AnimateWindow(window, kPopupAnimation, AW_ACTIVATE);
    return window;
}

LRESULT CMainFrame::OnNotifyWindowClosed(WPARAM slot, LPARAM, BOOL&) {
    const auto found = m_notifyWindows.find(static_cast<int>(slot));
    // The slot may already be empty, for instance after DestroyTray cleared the map.
    if (found == m_notifyWindows.end()) return 0;
    if (found->second->m_hWnd) found->second->Dismiss();
    // Destroys the popup and frees its slot, which the next notification may take.
    m_notifyWindows.erase(found);
    return 0;
}

// Only while the frame stands in the tray, for a strategy the trading server lists.
LRESULT CMainFrame::OnStrategySignal(WPARAM strategy, LPARAM, BOOL&) {
    if (!m_inTray || !m_services.tableViewServer) return 0;
    ITableViewServer* server = m_services.tableViewServer(0);
    if (!server) return 0;
    std::string name;
    try {
        QvDb2::CTable* strategies = server->GetDataSource().GetTable("S_STRATEGIES");
        if (!strategies) return 0;
        const int nameColumn = strategies->GetColumnIndex("I_STRATEGYNAME", -1);
        // Both columns are needed: the id to find the row, the name to show.
        if (nameColumn < 0 || strategies->GetColumnIndex("I_STRATEGYID", -1) < 0) return 0;
        QvDb2::CTableFilter filter;
        filter.SetFilterValue(*strategies, "I_STRATEGYID", CVarType(static_cast<long long>(strategy)));
        QvDb2::CRow row;
        if (!strategies->FindRow(row, filter) || static_cast<unsigned>(nameColumn) >= row.GetFieldCount())
            return 0;
        // A null text becomes an empty name, since std::string cannot be built from a null
        // pointer.
        const char* text = row.GetField(static_cast<unsigned>(nameColumn)).GetString();
        name = text ? text : "";
    } catch (const Win32::CException&) {
        // A failed lookup drops the signal: no popup appears without a strategy found.
        return 0;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[350];
    // Fields are padded with zeros, so five past nine and three seconds reads 09:05:03. A long
    // name is cut where the buffer ends, after 349 bytes.
    std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d %2.2d.%2.2d.%4.4d %s '%s'.", now.wHour, now.wMinute,
                  now.wSecond, now.wDay, now.wMonth, now.wYear,
                  platform::ui::LoadStringText(IDS_SIGNAL_RECEIVED).c_str(), name.c_str());
    ShowTrayNotification(text);
    return 0;
}

}  // namespace mainframe
