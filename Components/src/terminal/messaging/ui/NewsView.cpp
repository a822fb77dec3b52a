#include "terminal/messaging/ui/NewsView.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

namespace {

// The list's least room, as the frame sizes the view.
constexpr LONG kMinWidth = 100;
constexpr LONG kMinHeight = 80;

struct SColumn {
    UINT title;
    int width;
    int format;
};
constexpr SColumn kColumns[] = {{IDS_NEWS_TIME, 140, LVCFMT_CENTER}, {IDS_NEWS_HEADLINE, 600, LVCFMT_LEFT}};

}  // namespace

CNewsView::CNewsView(NewsLog& log, std::function<void(UINT, WPARAM, LPARAM)> postToMainWindow)
    : m_log(log),
      m_post(std::move(postToMainWindow)),
      m_updateMessage(::RegisterWindowMessage("QvAdmin_EventLogUpdate_Message")) {
    res::RegisterAll();
    m_title = platform::ui::LoadStringText(IDS_NEWS_TITLE);
}

CNewsView::~CNewsView() {
    if (m_hWnd) DestroyWindow();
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
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_OWNERDATA |
                                LVS_SINGLESEL | LVS_REPORT,
                            0, 0, client.right, client.bottom, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kList)), nullptr, nullptr);
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const SColumn& column : kColumns) {
        std::string title = platform::ui::LoadStringText(column.title);
        LVCOLUMN info{};
        info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        info.fmt = column.format;
        info.cx = column.width;
        info.pszText = title.data();
        info.iSubItem = index;
        SendMessage(m_list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&info));
    }
    Refresh();
    m_log.SetNotify(m_hWnd, m_updateMessage);
}

void CNewsView::OnDestroy() {
    m_log.ClearNotify(m_hWnd);
    if (m_list) ::DestroyWindow(m_list);
    m_list = nullptr;
    if (m_post) m_post(kClosedMessage, 0, 0);
}

void CNewsView::Refresh() {
    if (!m_list) return;
    const int count = m_log.GetCount();
    if (count != static_cast<int>(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0))) {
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
