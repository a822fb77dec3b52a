/*
 * Builds the list views of the log panes and supplies their pictures, icons and text copies.
 * CreateReportList makes the control and has AddReportColumns fill in its columns, while
 * RowImageIcon cuts its icons from the image lists that RowImages caches. The caches are
 * function-local maps without a lock, so calls must come from one thread at a time.
 */
#include "terminal/messaging/ui/ReportList.h"

#include <cstdio>
#include <map>
#include <string>

#include "platform/gdi/Bitmaps.h"

#include "platform/kernel/Resource.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/res/messaging/Resource.h"

HWND CreatePaneContent(platform::ui::WindowImpl& content, HWND pane) {
    RECT client{};
    GetClientRect(pane, &client);
    return content.Create(pane, client, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

void AddReportColumns(HWND list, std::span<const SReportColumn> columns) {
    int index = 0;
    for (const SReportColumn& column : columns) {
        // A column whose title is 0 must have a text. The local string gives the list a writable
        // buffer that lives through the insert message.
        std::string title = column.title ? platform::ui::LoadStringText(column.title) : column.text;
        LVCOLUMN info{};
        info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        info.fmt = column.format;
        info.cx = column.width;
        info.pszText = title.data();
        // Counting starts at 0 in each call, so the columns stand in the order of the span.
        info.iSubItem = index;
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&info));
    }
}

HWND CreateReportList(HWND parent, int id, DWORD style, std::span<const SReportColumn> columns) {
    RECT client{};
    GetClientRect(parent, &client);
    const HWND list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | style, 0, 0,
                                     client.right, client.bottom, parent,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    // A mask of 0 applies the whole style value, not just selected bits.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    AddReportColumns(list, columns);
    return list;
}

// The pictures are loaded once and kept for the whole run: the panes come and go with the desktops
// and share them. The caches are never destroyed, so what they hold stays reachable to the end.
HIMAGELIST RowImages(UINT bitmap) {
    static auto& lists = *new std::map<UINT, HIMAGELIST>;
    if (const auto found = lists.find(bitmap); found != lists.end()) return found->second;
    HIMAGELIST list = nullptr;
    if (const HBITMAP pixels = LoadBitmap(nullptr, MAKEINTRESOURCE(static_cast<WORD>(bitmap)))) {
        list = ImageList_Create(kRowImageSize, kRowImageSize, ILC_COLOR32 | ILC_MASK, 2, 9);
        // The pictures carry their own transparency; magenta is the mask colour of older bitmaps.
        ImageList_AddMasked(list, pixels, RGB(255, 0, 255));
        DeleteObject(pixels);
    }
    // A failed load is stored as null too, so that bitmap is not tried again.
    return lists[bitmap] = list;
}

HICON RowImageIcon(UINT bitmap, int index) {
    static auto& icons = *new std::map<std::pair<UINT, int>, HICON>;
    HICON& icon = icons[{bitmap, index}];
    // ImageList_GetIcon makes a new icon at each call; the cache keeps that to one per bitmap and
    // index. A null result is tried again next time.
    if (!icon) icon = ImageList_GetIcon(RowImages(bitmap), index, ILD_NORMAL);
    return icon;
}

void SetPaneIcon(HWND pane, UINT icon) {
    static auto& icons = *new std::map<UINT, HICON>;
    HICON& shared = icons[icon];
    if (!shared)
        shared = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(static_cast<WORD>(icon)), IMAGE_ICON,
                                              kRowImageSize, kRowImageSize, LR_DEFAULTCOLOR));
    // The window does not take ownership of the icon, so the shared one has to outlive the panes
    // using it. With a null pane the call only fills the cache.
    if (shared && pane) SendMessage(pane, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(shared));
}

void CopyListText(const std::string& text, char* buffer, int size) {
    // Room is kept for the terminating null: "Report" in a buffer of 5 becomes "Repo". The "%s"
    // keeps percent signs in the text literal.
    if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

void CopyInfoTip(NMLVGETINFOTIP& tip, const std::string& text) {
    CopyListText(text, tip.pszText, tip.cchTextMax);
}
