#include "terminal/messaging/ui/NewsView.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/kernel/Resource.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/messaging/MessagingServices.h"
#include "terminal/messaging/ui/ColoredEdit.h"
#include "terminal/messaging/ui/ReportList.h"
#include "terminal/templates/LogFontAttributes.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

namespace {

// The list's least room, as the frame sizes the view.
constexpr LONG kMinWidth = 100;
constexpr LONG kMinHeight = 80;

constexpr SReportColumn kColumns[] = {{IDS_NEWS_TIME, LVCFMT_CENTER, 140},
                                      {IDS_NEWS_HEADLINE, LVCFMT_LEFT, 600}};
// The tip's buffer.
constexpr size_t kMaxTip = 1023;

void CopyNewsText(const std::string& text, char* buffer, int size) {
    if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

}  // namespace

CNewsView::CNewsView(NewsLog& log, std::function<void(UINT, WPARAM, LPARAM)> postToMainWindow,
                     SNewsFonts* fonts)
    : m_log(log),
      m_post(std::move(postToMainWindow)),
      m_updateMessage(::RegisterWindowMessage("QvAdmin_EventLogUpdate_Message")),
      m_fonts(fonts) {
    res::RegisterAll();
    m_title = platform::ui::LoadStringText(IDS_NEWS_TITLE);
    if (m_fonts) {
        m_listFont = m_fonts->listFont;
        m_listColor = m_fonts->listColor;
    }
}

CNewsView::~CNewsView() {
    if (m_hWnd) DestroyWindow();
    if (m_font) DeleteObject(m_font);
}

bool CNewsView::LoadState(const Win32::CConfigNode* node) {
    const Win32::CConfigNode* settings = node ? node->FindChild("view_settings") : nullptr;
    if (!settings) return true;
    LOGFONT font = m_listFont;
    if (const Win32::CConfigNode* stored = settings->FindChild("newsfont")) ReadLogFont(font, stored);
    SetListFont(font, settings->GetAttributeUInt("newsfontcolor", 0));
    return true;
}

void CNewsView::SetListFont(const LOGFONT& font, COLORREF color) {
    m_listFont = font;
    m_listColor = color;
    if (m_fonts) {
        m_fonts->listFont = font;
        m_fonts->listColor = color;
    }
    ApplyFont();
}

// A font that cannot be made leaves the list its own.
void CNewsView::ApplyFont() {
    if (!m_list) return;
    if (m_listFont.lfHeight != 0) {
        if (const HFONT made = CreateFontIndirect(&m_listFont)) {
            SendMessage(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
            if (m_font) DeleteObject(m_font);
            m_font = made;
        }
    }
    InvalidateRect(m_list, nullptr, TRUE);
}

bool CNewsView::GetWindowDescription(CViewConfig& config, DWORD) {
    config.atype = kViewKind;
    if (m_list)
        for (int column = 0; column < 2; ++column)
            config.columnSizes[column] =
                static_cast<int>(SendMessage(m_list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    return true;
}

HWND CNewsView::CreateViewWindow(HWND parent, const RECT& rect, DWORD style) {
    if (!style) style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    const HWND window = Create(parent, rect, m_title.c_str(), style);
    if (window) OnCreate();
    return window;
}

void CNewsView::OnCreate() {
    m_list = CreateReportList(m_hWnd, kList, LVS_OWNERDATA | LVS_SINGLESEL | LVS_REPORT, kColumns);
    SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(RowImages(IDB_NEWS_ITEMS)));
    Refresh();
    m_log.SetNotify(m_hWnd, m_updateMessage);
    ApplyFont();
}

void CNewsView::OnDestroy() {
    m_log.ClearNotify(m_hWnd);
    if (m_list) ::DestroyWindow(m_list);
    m_list = nullptr;
    if (m_post) m_post(kClosedMessage, 0, 0);
}

// A notice with the count unchanged still redraws: a continuation or a history batch may have
// changed a headline's text.
void CNewsView::Refresh() {
    if (!m_list) return;
    const int count = m_log.GetCount();
    m_cacheStale = true;
    if (count == static_cast<int>(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0))) {
        InvalidateRect(m_list, nullptr, TRUE);
    } else {
        const LRESULT top = SendMessage(m_list, LVM_GETTOPINDEX, 0, 0);
        SendMessage(m_list, WM_SETREDRAW, FALSE, 0);
        SendMessage(m_list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL);
        if (top >= 0 && top < count) SendMessage(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(top), FALSE);
        SendMessage(m_list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(m_list, nullptr, TRUE);
    }
    if (count == m_shownCount) return;
    m_shownCount = count;
    char text[96];
    std::snprintf(text, sizeof text, "Заголовки новостей (%d записей)", count);
    SetWindowText(m_hWnd, text);
}

void CNewsView::OnCacheHint(int from, int to) {
    if (!m_cacheStale && !m_cache.empty() && from >= m_cacheFirst && to <= m_cacheLast) return;
    m_log.CopyRange(m_cache, static_cast<unsigned>(std::max(from, 0)),
                    static_cast<unsigned>(std::max(to, 0)));
    m_cacheFirst = m_cache.empty() ? 0 : std::max(from, 0);
    m_cacheLast = m_cacheFirst + static_cast<int>(m_cache.size()) - 1;
    m_cacheStale = false;
}

// From the cache when it holds the item; otherwise read alone, an item out of range leaving the spare
// record as it was.
const SLogNews& CNewsView::Item(int item) {
    if (!m_cacheStale && !m_cache.empty() && item >= m_cacheFirst && item <= m_cacheLast)
        return m_cache[static_cast<size_t>(item - m_cacheFirst)];
    m_log.GetAt(item, m_spare);
    return m_spare;
}

std::string CNewsView::CellText(int item, int column) {
    const SLogNews& news = Item(item);
    return column == 0 ? news.datetime : NewsLine(news.msgtext, kMaxHeadline);
}

std::string CNewsView::InfoTip(int item) {
    SLogNews news;
    m_log.GetAt(item, news);
    return (news.datetime + " :  " + NewsLine(news.msgtext, kMaxTip)).substr(0, kMaxTip);
}

bool CNewsView::OpenItem(int item) {
    if (item < 0) return false;
    auto news = std::make_unique<SLogNews>();
    if (m_log.GetAt(item, *news) < 0 || !m_post) return false;
    m_post(kOpenMessage, reinterpret_cast<WPARAM>(news.release()), 0);
    return true;
}

bool CNewsView::OpenSelected() {
    return m_list && OpenItem(static_cast<int>(
                         SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
}

// Every row in the list's colour and font.
LRESULT CNewsView::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    LRESULT answer = CDRF_DODEFAULT;
    if (m_listColor) draw.clrText = m_listColor;
    if (m_font) {
        SelectObject(draw.nmcd.hdc, m_font);
        answer |= CDRF_NEWFONT;
    }
    return answer;
}

void CNewsView::ShowMenu(LPARAM point) {
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kFontCommand, platform::ui::LoadStringText(IDS_NEWS_FONT).c_str());
    const HMENU desks = CreatePopupMenu();
    if (app::IMainWindowServices* window = MessagingServices().window) {
        std::map<int, std::string> workspaces;
        window->GetWorkspaceWindows(workspaces);
        const int current = window->GetCurrentWorkspace();
        int position = 0;
        for (const auto& [number, name] : workspaces)
            AppendMenu(desks, MF_STRING | (number == current ? MF_CHECKED : 0),
                       static_cast<UINT_PTR>(41000 + position++), name.c_str());
    }
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(desks),
               platform::ui::LoadStringText(IDS_NEWS_MOVE_TO_DESK).c_str());
    const int x = static_cast<short>(LOWORD(point));
    const int y = static_cast<short>(HIWORD(point));
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, AdjustPointXToWorkArea(x, y), y, 0, m_hWnd,
                   nullptr);
    DestroyMenu(menu);
}

void CNewsView::ChooseListFont() {
    LOGFONT font = m_listFont;
    COLORREF color = m_listColor;
    if (ChooseNewsFont(font, color)) SetListFont(font, color);
}

bool CNewsView::PreTranslateMessage(MSG* message) {
    if (m_hWnd && message->message == WM_KEYDOWN)
        SendMessage(m_hWnd, WM_KEYDOWN, message->wParam, message->lParam);
    return false;
}

BOOL CNewsView::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (m_updateMessage && message == m_updateMessage) {
        Refresh();
        result = 0;
        return TRUE;
    }
    switch (message) {
        case WM_DESTROY:
            OnDestroy();
            return FALSE;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) OpenSelected();
            result = 0;
            return TRUE;
        case WM_CONTEXTMENU:
            ShowMenu(lParam);
            result = 0;
            return TRUE;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (!header || header->idFrom != static_cast<UINT_PTR>(kList)) return FALSE;
            result = 0;
            switch (header->code) {
                case LVN_GETDISPINFO: {
                    auto& info = *reinterpret_cast<NMLVDISPINFO*>(lParam);
                    if (info.item.mask & LVIF_TEXT)
                        CopyNewsText(CellText(info.item.iItem, info.item.iSubItem), info.item.pszText,
                                     info.item.cchTextMax);
                    if (info.item.mask & LVIF_IMAGE)
                        info.item.iImage = Item(info.item.iItem).msgimportant == 1;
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
                case NM_CUSTOMDRAW:
                    result = OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
                    return TRUE;
                case NM_DBLCLK:
                    OpenItem(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED && m_list)
                MoveWindow(m_list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            result = 0;
            return TRUE;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {kMinWidth, kMinHeight};
            result = 0;
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kFontCommand) {
                ChooseListFont();
                result = 0;
                return TRUE;
            }
            if (const int desk = DeskOfViewCommand(LOWORD(wParam)); desk >= 0 && m_post) {
                m_post(kViewMoveToDeskMessage, reinterpret_cast<WPARAM>(GetParent(m_hWnd)), desk);
                result = 0;
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}
