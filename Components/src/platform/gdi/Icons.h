#pragma once
// Icons and image lists with the Windows calls' names and numbers. Icons are the program's resources
// of type RT_ICON: PNG data, registered like any other resource (platform/kernel/Resource.h), drawn
// scaled to the size asked for.

#include "platform/gdi/Gdi.h"

using HICON = struct HICON__*;
using HIMAGELIST = struct HIMAGELIST__*;

// The resource type of the program's icons.
inline constexpr const char* RT_ICON = "ICON";

// LoadImage
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0;
constexpr UINT LR_LOADFROMFILE = 0x10;

// A new icon of the resource `name` (a MAKEINTRESOURCE number) at width x height (0: the image's own
// size); null when there is no such icon. The module is not looked at. DestroyIcon frees it. With
// IMAGE_BITMAP and LR_LOADFROMFILE, a bitmap of the picture file `name` at its own size (Bitmaps.h).
HANDLE LoadImage(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags);
BOOL DestroyIcon(HICON icon);
// The icon's size; false for anything that is not an icon.
BOOL GetIconSize(HICON icon, SIZE* size);

// GetIconInfo: the colour bitmap is the icon's pixels with their transparency (32 bits, as an icon
// with an alpha channel has it); there is no separate mask. The caller deletes hbmColor.
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
BOOL GetIconInfo(HICON icon, ICONINFO* info);

// DrawIconEx
constexpr UINT DI_NORMAL = 0x3;

// Drawn with its transparency at (x, y), scaled to width x height (0: its own size).
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                UINT flags);

// DrawState: only icons, normal or greyed.
constexpr UINT DST_ICON = 0x3;
constexpr UINT DSS_NORMAL = 0x0;
constexpr UINT DSS_DISABLED = 0x20;
BOOL DrawState(HDC dc, HBRUSH brush, void* callback, LPARAM data, WPARAM dataSize, int x, int y, int width,
               int height, UINT flags);

// Image lists: images of one size, each kept as a copy of the icon it was made from.
constexpr UINT ILC_MASK = 0x1;
constexpr UINT ILC_COLOR32 = 0x20;
constexpr UINT ILD_NORMAL = 0x0;
constexpr UINT ILD_TRANSPARENT = 0x1;

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// index -1 appends; the new image's index, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
// index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
inline BOOL ImageList_RemoveAll(HIMAGELIST list) { return ImageList_Remove(list, -1); }
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// A new icon of the image; the caller destroys it.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
