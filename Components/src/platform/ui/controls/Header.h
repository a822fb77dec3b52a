#pragma once
// The header class (WC_HEADER) of report lists: its styles, items, messages and notifications with
// the Windows names and numbers.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/ui/Messages.h"

inline constexpr const char* WC_HEADER = "SysHeader32";

constexpr DWORD HDS_HORZ = 0x0;
constexpr DWORD HDS_BUTTONS = 0x2;
constexpr DWORD HDS_DRAGDROP = 0x40;
constexpr DWORD HDS_FULLDRAG = 0x80;

constexpr UINT HDI_WIDTH = 0x1;
constexpr UINT HDI_HEIGHT = HDI_WIDTH;
constexpr UINT HDI_TEXT = 0x2;
constexpr UINT HDI_FORMAT = 0x4;
constexpr UINT HDI_LPARAM = 0x8;
constexpr UINT HDI_IMAGE = 0x20;
constexpr UINT HDI_ORDER = 0x80;

constexpr int HDF_LEFT = 0x0;
constexpr int HDF_RIGHT = 0x1;
constexpr int HDF_CENTER = 0x2;
constexpr int HDF_JUSTIFYMASK = 0x3;
constexpr int HDF_IMAGE = 0x800;
constexpr int HDF_STRING = 0x4000;

struct HDITEM {
    UINT mask;
    int cxy;
    char* pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};

struct HDLAYOUT {
    RECT* prc;
    struct WINDOWPOS* pwpos;
};

constexpr UINT HHT_NOWHERE = 0x1;
constexpr UINT HHT_ONHEADER = 0x2;
constexpr UINT HHT_ONDIVIDER = 0x4;
constexpr UINT HHT_TORIGHT = 0x400;

struct HDHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
};

constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_INSERTITEM = HDM_FIRST + 1;  // wParam the index; answers the new index or -1
constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
constexpr UINT HDM_GETITEM = HDM_FIRST + 3;
constexpr UINT HDM_SETITEM = HDM_FIRST + 4;
// lParam an HDLAYOUT: the header's place at the top of the rectangle, which shrinks by it.
constexpr UINT HDM_LAYOUT = HDM_FIRST + 5;
constexpr UINT HDM_HITTEST = HDM_FIRST + 6;
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
constexpr UINT HDM_SETIMAGELIST = HDM_FIRST + 8;
constexpr UINT HDM_GETIMAGELIST = HDM_FIRST + 9;
constexpr UINT HDM_ORDERTOINDEX = HDM_FIRST + 15;
constexpr UINT HDM_GETORDERARRAY = HDM_FIRST + 17;  // wParam the count, lParam the ints
constexpr UINT HDM_SETORDERARRAY = HDM_FIRST + 18;

constexpr WPARAM HDSIL_NORMAL = 0;

struct NMHEADER {
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEM* pitem;
};

constexpr UINT HDN_FIRST = static_cast<UINT>(-300);
constexpr UINT HDN_ITEMCHANGING = HDN_FIRST - 0;
constexpr UINT HDN_ITEMCHANGED = HDN_FIRST - 1;
constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 2;
constexpr UINT HDN_DIVIDERDBLCLICK = HDN_FIRST - 5;
constexpr UINT HDN_BEGINTRACK = HDN_FIRST - 6;  // a non-zero answer keeps the width
constexpr UINT HDN_ENDTRACK = HDN_FIRST - 7;
constexpr UINT HDN_TRACK = HDN_FIRST - 8;
// A list's header item dragged to another place (LVS_EX_HEADERDRAGDROP): iItem the item, pitem->iOrder
// the new position. Sent to the list's parent, from the header, with the item back at its place; a
// zero answer moves it, a non-zero one leaves the order to the parent.
constexpr UINT HDN_ENDDRAG = HDN_FIRST - 11;
