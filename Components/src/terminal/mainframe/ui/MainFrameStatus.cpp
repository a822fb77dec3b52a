// The frame's status bar: its six panes, the one-second refresh (connector, alerts, security,
// traffic, clocks), and the exchange clocks that the server's time table feeds.
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/ui/Resource.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/res/mainframe/Resource.h"

namespace mainframe {
namespace {

constexpr const char* kNoAlertsTip = "Маржинальные требования отсутствуют";
constexpr const char* kNoServerTime = "--:--:--";

// The client protocol's separators.
constexpr char FS = '\x1C';
constexpr char GS = '\x1D';
constexpr char RS = '\x1E';
constexpr char US = '\x1F';

// Builds a request for one board's row of the server's time table. GS parts the groups, US the
// fields inside a group, and FS opens and closes the message. For TQBR and column '1' the last two
// groups read "table US 0 US 1 US OR" and "= RS 1 US TQBR".
std::string TimeRequest(const char* board, char column) {
    // The chain starts from a one-character std::string so that each + joins text; FS added
    // straight to a literal would be pointer arithmetic.
    return std::string{FS} + "122" + GS + kServerTimeTable + US + "0" + US + column + US + "OR" + GS + "=" +
           RS + "1" + US + board + FS;
}

}  // namespace

// The span only points at the table, so the table is static and outlives the call.
std::span<const CMainFrame::SRoute> CMainFrame::StatusRoutes() {
    static const SRoute routes[] = {{WM_NOTIFY, &CMainFrame::OnStatusBarNotify}};
    return routes;
}

void CMainFrame::CreateStatusBar() {
    // SBARS_TOOLTIPS is what lets the panes show the tips set below.
    m_statusBar.Create(
        m_hWnd, "",
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBARS_SIZEGRIP | SBARS_TOOLTIPS, 0xE801);
    const int panes[] = {platform::ui::ID_DEFAULT_PANE,
                         ID_PANE_INFO,
                         ID_PANE_CONNECTION,
                         ID_PANE_ALERT,
                         ID_PANE_SECURITY,
                         ID_PANE_CLOCK};
    // The panes must exist before the calls below, which address them by these ids.
    m_statusBar.SetPanes(panes, static_cast<int>(std::size(panes)));
    m_statusBar.SetPaneWidth(ID_PANE_INFO, 108);
    m_statusBar.SetPaneWidth(ID_PANE_CONNECTION, 150);
    m_statusBar.SetPaneWidth(ID_PANE_ALERT, 26);
    m_statusBar.SetPaneWidth(ID_PANE_SECURITY, 26);
    // A provisional width: UpdateClockPaneWidth, a few lines down, replaces it with the sum for
    // the clocks that are shown.
    m_statusBar.SetPaneWidth(ID_PANE_CLOCK, 62);
    m_statusBar.SetPaneTipText(ID_PANE_ALERT, kNoAlertsTip);
    UpdateSecurityPane();
    UpdateClockPaneWidth();
    UpdateClockText();
}

// Once a second; nothing here walks a table: the alerts say whether they are pending.
void CMainFrame::OnStatusTick() {
    // Without a bar the whole tick ends here, the alarm reminder included.
    if (!m_statusBar.m_hWnd) return;
    UpdateConnectorPane();

    // Ends as the highest server index with a pending alert, since the loop does not stop at the
    // first hit: alerts on servers 0 and 2 give 2. It stays -1 when there are none.
    int lastPending = -1;
    if (m_services.alertsPending)
        for (size_t k = 0; k < m_services.servers.size(); ++k)
            if (m_services.alertsPending(static_cast<int>(k))) lastPending = static_cast<int>(k);
    if (lastPending >= 0) {
        // Flipped on every tick with an alert, so the icon alternates; the reset below makes a new
        // alert start with the lit icon.
        m_alertBlinkOn = !m_alertBlinkOn;
        m_statusBar.SetPaneIcon(ID_PANE_ALERT, PaneIcon(m_alertBlinkOn ? IDI_ALERT_ON : IDI_ALERT_OFF));
        m_statusBar.SetPaneTipText(ID_PANE_ALERT, platform::ui::LoadStringText(IDS_ALERTS_PENDING).c_str());
    } else if (m_statusBar.GetPaneIcon(ID_PANE_ALERT)) {
        // An icon left in the pane means that the alerts have just ended, so the pane is cleared
        // once and not on each quiet tick.
        m_alertBlinkOn = false;
        m_statusBar.SetPaneIcon(ID_PANE_ALERT, nullptr);
        m_statusBar.SetPaneTipText(ID_PANE_ALERT, kNoAlertsTip);
    }
    // Called on quiet ticks too, with -1, so the receiver also learns that nothing is pending.
    if (m_services.remindAlarm) m_services.remindAlarm(lastPending);

    UpdateSecurityPane();
    app::IServerController* first = Server(0);
    // Out of the logged-in state the pane is not written, and the last figures stay in it.
    if (first && first->GetConnectionState() == kServerLoggedIn && m_services.trafficCounters) {
        unsigned received = 0;
        unsigned sent = 0;
        m_services.trafficCounters(0, received, sent);
        char text[64];
        // Kilobytes with one digit after the point. The remainder is at most 1023, and 1023 / 103
        // is 9, so the digit cannot become 10. The digit is cut, not rounded: 1536 bytes give 1
        // and 512 / 103 = 4, shown as 1.4.
        std::snprintf(text, sizeof text, "In: %u.%u Out:%u.%u", received / 1024, received % 1024 / 103,
                      sent / 1024, sent % 1024 / 103);
        m_statusBar.SetPaneText(ID_PANE_CONNECTION, text);
    }
    UpdateClockText();
}

// The running connector's router while the first server is connected: its state's icon and the
// connector's name; else the pane is empty.
void CMainFrame::UpdateConnectorPane() {
    int state = 0;
    std::string name;
    app::IServerController* first = Server(0);
    // The order of the tests matters: the connector is asked last, and it fills state and name
    // used below.
    const bool shown = first && first->GetConnectionState() != 0 && m_services.activeConnector &&
                       m_services.activeConnector(state, name);
    // A state other than 1 or 2 has no icon, but the connector's name is still shown.
    const int icon = state == 2 ? IDI_CONNECTED : state == 1 ? IDI_DISCONNECTED : 0;
    m_statusBar.SetPaneIcon(ID_PANE_INFO, shown && icon ? PaneIcon(icon) : nullptr);
    m_statusBar.SetPaneText(ID_PANE_INFO, shown ? name.c_str() : "");
}

LRESULT CMainFrame::OnStatusBarNotify(WPARAM, LPARAM lParam, BOOL& handled) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Cleared first, so that a notification from another control, or other than a click, goes on
    // to its other handlers.
    handled = FALSE;
    if (!header || !m_statusBar.m_hWnd || header->hwndFrom != m_statusBar.m_hWnd || header->code != NM_CLICK)
        return 0;
    handled = TRUE;
    // NMMOUSE begins with an NMHDR, so the same pointer may be read as the larger structure once
    // the code is known to be NM_CLICK.
    const auto* click = reinterpret_cast<const NMMOUSE*>(lParam);
    const auto isPane = [&](int id) {
        // The notification carries the pane's position in the bar, not its id, hence the
        // translation.
        return click->dwItemSpec == static_cast<DWORD_PTR>(m_statusBar.GetPaneIndexById(id));
    };
    // The connection's panes lead to its settings, once the click is over.
    if (isPane(ID_PANE_CONNECTION) || isPane(ID_PANE_SECURITY)) {
        PostMessage(m_hWnd, WM_COMMAND, ID_FILE_PARAMS, 0);
        return 0;
    }
    if (!isPane(ID_PANE_ALERT)) return 0;
    // Asked afresh from the servers: m_alertBlinkOn cannot tell, as it is false on every second
    // tick of a pending alert.
    bool pending = false;
    if (m_services.alertsPending)
        for (size_t k = 0; k < m_services.servers.size() && !pending; ++k)
            pending = m_services.alertsPending(static_cast<int>(k));
    if (pending && m_services.showAlertWindow) m_services.showAlertWindow();
    return 0;
}

// Follows the current server, while the connector and traffic panes follow the first one. With no
// current server the connection is shown as open. The index is tested before the cast, since -1
// would become a huge size_t.
void CMainFrame::UpdateSecurityPane() {
    const int current = CurrentServerIndex();
    app::IServerController* server = current >= 0 ? Server(static_cast<size_t>(current)) : nullptr;
    const bool secure = server && server->IsConnectionEncrypted();
    m_statusBar.SetPaneIcon(ID_PANE_SECURITY, PaneIcon(secure ? IDI_SECURE : IDI_OPEN));
    m_statusBar.SetPaneTipText(
        ID_PANE_SECURITY,
        platform::ui::LoadStringText(secure ? IDS_SECURE_CONNECTION : IDS_OPEN_CONNECTION).c_str());
}

void CMainFrame::UpdateClockPaneWidth() {
    // A hidden clock counts as 0 and a shown one as 1: local time with FORTS gives 59 + 95 = 154,
    // and no clocks give 0.
    m_statusBar.SetPaneWidth(
        ID_PANE_CLOCK, 59 * int{m_showLocalTime} + 75 * int{m_showExchangeTime} + 95 * int{m_showFortsTime});
}

// Local time is read at each call; the two exchange clocks are the last texts that OnServerTimeRow
// stored, so they move only when the server sends a row.
void CMainFrame::UpdateClockText() {
    std::string text;
    char part[64];
    if (m_showLocalTime) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::snprintf(part, sizeof part, "%2.2d:%2.2d:%2.2d ", local.tm_hour, local.tm_min, local.tm_sec);
        text += part;
    }
    if (m_showExchangeTime) text += "МБ: " + m_exchangeTime + " ";
    if (m_showFortsTime) text += "FORTS: " + m_fortsTime;
    m_statusBar.SetPaneText(ID_PANE_CLOCK, text.c_str());
}

// A row of the server's time table: the last eight characters of its time are the board's clock.
void CMainFrame::OnServerTimeRow(const std::string& board, const std::string& dateTime) {
    // Other boards have no clock here and their rows are dropped.
    std::string* clock = board == "TQBR" ? &m_exchangeTime : board == "PSFU" ? &m_fortsTime : nullptr;
    if (!clock) return;
    // A 19-character date and time keeps its characters from 11 on, which is hh:mm:ss; a text of
    // eight characters or fewer is taken whole.
    const std::string time = dateTime.size() > 8 ? dateTime.substr(dateTime.size() - 8) : dateTime;
    if (time == *clock) return;
    *clock = time;
    UpdateClockText();
}

void CMainFrame::RequestServerTime() {
    app::IServerController* first = Server(0);
    // A request made before login is dropped without a trace in the flag, so OnDataLoadComplete
    // still asks when the load ends.
    if (!first || first->GetConnectionState() != kServerLoggedIn || !m_services.sendServerRequest) return;
    const auto send = [this](const std::string& text) {
        m_services.sendServerRequest(0, kServerTimeTable, text);
    };
    if (m_showExchangeTime || m_showFortsTime) {
        // Sent on each call before the row requests, so a toggled clock sends the whole set of
        // shown boards again.
        send(std::string{FS} + "123" + GS + kServerTimeTable + US + "0" + FS);
        if (m_showExchangeTime) send(TimeRequest("TQBR", '1'));
        if (m_showFortsTime) send(TimeRequest("PSFU", '2'));
        // Message 106 goes out once, after the first row requests; the flag is cleared when both
        // clocks are off and when the connection is lost.
        if (!m_serverTimeStarted) {
            send(std::string{FS} + "106" + GS + kServerTimeTable + FS);
            m_serverTimeStarted = true;
        }
    } else {
        send(std::string{FS} + "103" + GS + kServerTimeTable + FS);
        m_serverTimeStarted = false;
    }
}

bool CMainFrame::OnStatusCommand(UINT id) {
    switch (id) {
        case ID_VIEW_LOCAL_TIME:
        case ID_VIEW_EXCHANGE_TIME:
        case ID_VIEW_FORTS_TIME: {
            // A reference to the member itself, so one toggle below serves all three clocks.
            bool& shown = id == ID_VIEW_LOCAL_TIME      ? m_showLocalTime
                          : id == ID_VIEW_EXCHANGE_TIME ? m_showExchangeTime
                                                        : m_showFortsTime;
            shown = !shown;
            UISetCheck(id, shown);
            // Comes after the flip, so the request sees the new choice of clocks. Local time needs
            // nothing from the server.
            if (id != ID_VIEW_LOCAL_TIME) RequestServerTime();
            UpdateLayout();
            UpdateClockPaneWidth();
            UpdateClockText();
            return true;
        }
        case ID_VIEW_STATUS_BAR: {
            // The bar is hidden, not destroyed: its window stays, and OnStatusTick goes on filling
            // the panes.
            m_statusBarShown = !m_statusBarShown;
            ::ShowWindow(m_statusBar.m_hWnd, m_statusBarShown ? SW_SHOWNOACTIVATE : SW_HIDE);
            UISetCheck(id, m_statusBarShown);
            UpdateLayout();
            return true;
        }
        default:
            return false;
    }
}

}  // namespace mainframe
