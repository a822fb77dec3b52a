#include "terminal/messaging/ui/EventsPane.h"

#include <cstdio>

#include "platform/kernel/Time.h"
#include "platform/ui/Resource.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/messaging/ui/ReportList.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

namespace {

constexpr LONG kEventsMinWidth = 100;
constexpr LONG kEventsMinHeight = 80;

constexpr SReportColumn kEventsColumns[] = {{0, LVCFMT_RIGHT, 50, "ID"},
                                            {IDS_EVENTS_TIME, LVCFMT_CENTER, 80},
                                            {IDS_EVENTS_MESSAGE, LVCFMT_LEFT, 350}};
constexpr const char* kKindNames[] = {"Error", "Alert",    "Warning", "NetError", "SecError",
                                      "Info",  "DataBase", "Model",   "Debug"};

}  // namespace

CEventsDockingWindow::CEventsDockingWindow(CEventLogController& log,
                                           std::function<void(const SLogEvent&, int)> showEvent)
    : m_log(log),
      m_showEvent(std::move(showEvent)),
      m_updateMessage(::RegisterWindowMessage("QvAdmin_EventLogUpdate_Message")) {
    res::RegisterAll();
    m_scratch.kind = 11;
    GetLocalTime(&m_scratch.time);
}

CEventsDockingWindow::~CEventsDockingWindow() {
    m_log.ClearNotify(m_hWnd);
    if (m_hWnd) DestroyWindow();
}

HWND CEventsDockingWindow::Create(HWND pane) {
    if (!CreatePaneContent(*this, pane)) return nullptr;
    SetPaneIcon(pane, IDI_EVENTS_PANE);
    m_list = CreateReportList(m_hWnd, kList, LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                              kEventsColumns);
    SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(RowImages(IDB_EVENT_KINDS)));
    Refresh();
    m_log.SetNotify(m_hWnd, m_updateMessage);
    return m_hWnd;
}

std::string CEventsDockingWindow::TimeText(const SYSTEMTIME& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%4d %2.2d:%2.2d:%2.2d.%3.3d", t.wDay, t.wMonth, t.wYear,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

bool CEventsDockingWindow::Refresh() {
    const HWND pane = m_hWnd ? GetParent(m_hWnd) : nullptr;
    if (!m_list || !pane || !IsDockingPaneVisible(pane)) return false;
    int first = 0, count = 0;
    {
        Win32::CLock lock(m_log.GetLock());
        first = m_log.GetFirstIndex();
        count = m_log.GetCount() - first;
    }
    // Once the log is full every event pushes the oldest out: the rows shown hold other events now.
    if (first != m_shownFirst) {
        m_shownFirst = first;
        m_cache.clear();
        m_cacheLast = -1;
        InvalidateRect(m_list, nullptr, TRUE);
    }
    const bool changed = count != static_cast<int>(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0));
    if (changed) SendMessage(m_list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOINVALIDATEALL);
    if (count > 0 && (changed || first != 0))
        SendMessage(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE);
    return changed;
}

int CEventsDockingWindow::IndexOf(int row) const { return m_shownFirst + row; }

void CEventsDockingWindow::OnCacheHint(int from, int to) {
    const int first = IndexOf(from), last = IndexOf(to);
    if (!m_cache.empty() && m_cacheFirst <= first && m_cacheLast >= last) return;
    m_log.CopyRange(m_cache, static_cast<unsigned>(first), static_cast<unsigned>(last));
    m_cacheFirst = m_cache.empty() ? 0 : first;
    m_cacheLast = m_cacheFirst + static_cast<int>(m_cache.size()) - 1;
}

// From the cache when it holds the event; otherwise read alone, an index the log no longer keeps
// leaving the scratch event as it was.
const SLogEvent& CEventsDockingWindow::EventAt(int row) {
    const int index = IndexOf(row);
    if (!m_cache.empty() && index >= m_cacheFirst && index <= m_cacheLast)
        return m_cache[static_cast<size_t>(index - m_cacheFirst)];
    m_log.GetAt(index, m_scratch);
    return m_scratch;
}

std::string CEventsDockingWindow::CellText(int row, int column) {
    if (column == 0) return std::to_string(IndexOf(row));
    const SLogEvent& event = EventAt(row);
    if (column == 1) return TimeText(event.time);
    std::string line = event.caption.empty() ? event.text : event.caption + " " + event.text;
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

std::string CEventsDockingWindow::InfoTip(int row) {
    SLogEvent event;
    m_log.GetAt(IndexOf(row), event);
    const bool named = event.kind >= 0 && event.kind < static_cast<int>(std::size(kKindNames));
    return std::to_string(IndexOf(row)) + ": " + (named ? kKindNames[event.kind] : "") + "\n" + event.text;
}

BOOL CEventsDockingWindow::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT& result) {
    result = 0;
    if (m_updateMessage && message == m_updateMessage) {
        Refresh();
        return TRUE;
    }
    switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED && m_list)
                SetWindowPos(m_list, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return FALSE;
        case WM_GETMINMAXINFO:
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {kEventsMinWidth, kEventsMinHeight};
            return TRUE;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (!header || header->idFrom != static_cast<UINT_PTR>(kList)) return FALSE;
            switch (header->code) {
                case LVN_GETDISPINFO: {
                    auto& info = *reinterpret_cast<NMLVDISPINFO*>(lParam);
                    if ((info.item.mask & LVIF_TEXT) && info.item.pszText && info.item.cchTextMax > 0)
                        std::snprintf(info.item.pszText, static_cast<size_t>(info.item.cchTextMax), "%s",
                                      CellText(info.item.iItem, info.item.iSubItem).c_str());
                    if (info.item.mask & LVIF_IMAGE) info.item.iImage = EventAt(info.item.iItem).kind;
                    return TRUE;
                }
                case LVN_ODCACHEHINT: {
                    const auto& hint = *reinterpret_cast<NMLVCACHEHINT*>(lParam);
                    OnCacheHint(hint.iFrom, hint.iTo);
                    return TRUE;
                }
                case LVN_GETINFOTIP: {
                    auto& tip = *reinterpret_cast<NMLVGETINFOTIP*>(lParam);
                    CopyInfoTip(tip, InfoTip(tip.iItem));
                    return TRUE;
                }
                case NM_DBLCLK: {
                    const int row = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
                    SLogEvent event;
                    if (row >= 0 && m_showEvent && m_log.GetAt(IndexOf(row), event) >= 0)
                        m_showEvent(event, IndexOf(row));
                    return TRUE;
                }
                default:
                    return FALSE;
            }
        }
        default:
            return FALSE;
    }
}
