/*
 * Turns resource data and picture files into 32-bit bitmaps, and cuts a bitmap into the icons of
 * an image list. Both loaders decode with QImage, make a bitmap handle of the picture's size and
 * then put the decoded pixels into it through BitmapImage; the image list reads its strip through
 * the same access.
 */
#include "platform/gdi/Bitmaps.h"

#include <QImage>

#include "platform/gdi/QtBridge.h"
#include "platform/kernel/Resource.h"
#include "platform/text/Text.h"

HBITMAP LoadBitmap(HINSTANCE, const char* name) {
    HRSRC resource = FindResource(nullptr, name, RT_BITMAP);
    if (!resource) return nullptr;
    const auto* data = static_cast<const uchar*>(LockResource(LoadResource(nullptr, resource)));
    const QImage image = QImage::fromData(data, static_cast<int>(SizeofResource(nullptr, resource)));
    if (image.isNull()) return nullptr;
    // The handle is made only after decoding succeeded, so a failed load leaves nothing to free.
    const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, image.width(), image.height());
    if (QImage* pixels = platform::gdi::BitmapImage(bitmap))
        *pixels = image.convertToFormat(QImage::Format_RGB32);
    return bitmap;
}

HBITMAP LoadBitmapFile(const char* path) {
    if (!path) return nullptr;
    const QImage image(QString::fromStdString(platform::text::Cp1251ToUtf8(path)));
    if (image.isNull()) return nullptr;
    const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, image.width(), image.height());
    if (QImage* pixels = platform::gdi::BitmapImage(bitmap))
        *pixels = image.convertToFormat(QImage::Format_RGB32);
    return bitmap;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask) {
    const QImage* pixels = platform::gdi::BitmapImage(bitmap);
    int width = 0, height = 0;
    if (!pixels || !ImageList_GetIconSize(list, &width, &height)) return -1;
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    int first = -1;
    // Only whole pieces are taken: a strip 50 wide cut at 16 gives 3 images and drops 2 columns;
    // one narrower than 16 gives none, hence -1.
    for (int x = 0; x + width <= pixels->width(); x += width) {
        QImage part = pixels->copy(x, 0, width, std::min(height, pixels->height()))
                          .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y) {
            // The key has alpha 255 and each pixel is compared with its alpha forced to 255, so
            // colour alone decides; a match becomes 0, fully transparent.
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int i = 0; i < part.width(); ++i)
                if ((line[i] | 0xFF000000u) == key) line[i] = 0;
        }
        const HICON icon = platform::gdi::IconFromImage(part);
        const int index = ImageList_AddIcon(list, icon);
        DestroyIcon(icon);
        if (first < 0) first = index;
    }
    return first;
}
