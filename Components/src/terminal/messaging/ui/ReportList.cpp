#include "terminal/messaging/ui/ReportList.h"

#include <string>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/ListView.h"

HWND CreatePaneContent(platform::ui::WindowImpl& content, HWND pane) {
    RECT client{};
    GetClientRect(pane, &client);
    return content.Create(pane, client, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

HWND CreateReportList(HWND parent, int id, DWORD style, std::span<const SReportColumn> columns) {
    RECT client{};
    GetClientRect(parent, &client);
    const HWND list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | style, 0, 0,
                                     client.right, client.bottom, parent,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const SReportColumn& column : columns) {
        std::string title = column.title ? platform::ui::LoadStringText(column.title) : column.text;
        LVCOLUMN info{};
        info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        info.fmt = column.format;
        info.cx = column.width;
        info.pszText = title.data();
        info.iSubItem = index;
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&info));
    }
    return list;
}
