/*
 * Cuts a bitmap resource into a masked 32-bit image list; the list takes its own copy of the
 * pixels, so the bitmap is deleted straight after.
 */
#include "terminal/messaging/ui/ImageStrip.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/controls/Notify.h"

HIMAGELIST LoadImageStrip(UINT bitmap) {
    constexpr int kImageWidth = 16;
    HIMAGELIST list = nullptr;
    if (const HBITMAP pixels = LoadBitmap(nullptr, MAKEINTRESOURCE(static_cast<WORD>(bitmap)))) {
        list = ImageList_Create(kImageWidth, kImageWidth, ILC_COLOR32 | ILC_MASK, 4, 4);
        ImageList_AddMasked(list, pixels, CLR_DEFAULT);
        DeleteObject(pixels);
    }
    return list;
}
