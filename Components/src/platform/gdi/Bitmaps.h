#pragma once
// Bitmaps carried as the program's resources (type RT_BITMAP: PNG or XPM data, registered like any
// other resource), and image lists cut from them.

#include "platform/gdi/Icons.h"

// The resource type of the program's bitmaps.
inline constexpr const char* RT_BITMAP = "BITMAP";

// A new 32-bit bitmap (a DIB section) of the resource `name` (a MAKEINTRESOURCE number); null when
// there is none. The module is not looked at. DeleteObject frees it.
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);

// A new 32-bit bitmap of a picture file (BMP, PNG; the path in CP1251); null when the file is missing or
// no picture. DeleteObject frees it. LoadImage with IMAGE_BITMAP and LR_LOADFROMFILE comes here.
HBITMAP LoadBitmapFile(const char* path);

// Appends the bitmap cut into images of the list's size, left to right; the pixels of the mask colour
// become transparent. The index of the first image, or -1.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
