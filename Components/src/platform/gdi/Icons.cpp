/*
 * Implements icons and image lists as heap objects holding QImages, with the handles being plain
 * casts of their pointers. Icons come from resources, from images or out of a list, all through
 * NewIcon, and live until DestroyIcon. A list scales each icon to its own size on entry and keeps
 * the image, so icon and list can be destroyed in either order. Drawing scales where needed and
 * ends in Draw, which reaches the painter of the DC.
 */
#include "platform/gdi/Icons.h"

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/QtBridge.h"
#include "platform/kernel/Resource.h"

namespace {

struct Icon {
    QImage image;
};

struct ImageList {
    int width;
    int height;
    std::vector<QImage> images;
};

// The cast checks nothing: the handle must come from NewIcon and must not have been destroyed yet.
// Callers test for null first.
Icon* AsIcon(HICON icon) { return reinterpret_cast<Icon*>(icon); }
ImageList* AsList(HIMAGELIST list) { return reinterpret_cast<ImageList*>(list); }

HICON NewIcon(QImage image) { return reinterpret_cast<HICON>(new Icon{std::move(image)}); }

// A side of 0 or less keeps the image's own length, each side for itself: a 32 x 32 image asked
// for at 16 x 0 becomes 16 x 32. When nothing changes, the image is returned without resampling.
QImage Scaled(const QImage& image, int width, int height) {
    if ((width <= 0 || width == image.width()) && (height <= 0 || height == image.height())) return image;
    return image.scaled(width > 0 ? width : image.width(), height > 0 ? height : image.height(),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Grey by lightness, paler, keeping the transparency.
QImage Greyed(const QImage& image) {
    // The loop below reads each pixel as a QRgb with colours not multiplied by alpha, which this
    // format guarantees.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        // The non-const scanLine detaches the pixels, so an icon sharing them with `grey` keeps
        // its colours.
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Maps 0..255 to 128..255: black becomes 128, a grey of 100 becomes 178 and white
            // stays 255.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return grey;
}

// Without a painter nothing is drawn, and the callers still return TRUE, since their result speaks
// of the arguments only.
void Draw(HDC dc, int x, int y, const QImage& image) {
    if (QPainter* p = platform::gdi::PainterOf(dc)) p->drawImage(QPoint(x, y), image);
}

}  // namespace

QImage platform::gdi::IconImage(HICON icon) { return icon ? AsIcon(icon)->image : QImage(); }

// A null image gives a null handle, so a failed load does not turn into an empty icon.
HICON platform::gdi::IconFromImage(const QImage& image) {
    return image.isNull() ? nullptr : NewIcon(image.convertToFormat(QImage::Format_ARGB32));
}

HANDLE LoadImage(HINSTANCE, const char* name, UINT type, int width, int height, UINT flags) {
    if (type == IMAGE_BITMAP && (flags & LR_LOADFROMFILE)) return LoadBitmapFile(name);
    if (type != IMAGE_ICON) return nullptr;
    HRSRC resource = FindResource(nullptr, name, RT_ICON);
    if (!resource) return nullptr;
    const auto* data = static_cast<const uchar*>(LockResource(LoadResource(nullptr, resource)));
    // fromData decodes into pixels of its own, so the icon does not depend on the resource data
    // afterwards. Data it cannot decode gives a null image.
    QImage image = QImage::fromData(data, static_cast<int>(SizeofResource(nullptr, resource)));
    if (image.isNull()) return nullptr;
    return NewIcon(Scaled(image.convertToFormat(QImage::Format_ARGB32), width, height));
}

BOOL DestroyIcon(HICON icon) {
    if (!icon) return FALSE;
    delete AsIcon(icon);
    return TRUE;
}

BOOL GetIconSize(HICON icon, SIZE* size) {
    if (!icon || !size) return FALSE;
    *size = {AsIcon(icon)->image.width(), AsIcon(icon)->image.height()};
    return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
    if (!icon || !dc) return FALSE;
    Draw(dc, x, y, Scaled(AsIcon(icon)->image, width, height));
    return TRUE;
}

BOOL DrawState(HDC dc, HBRUSH, void*, LPARAM data, WPARAM, int x, int y, int width, int height, UINT flags) {
    // The low four bits choose the kind and the state lies above them: 0x23 is DST_ICON with
    // DSS_DISABLED, so it passes here and is greyed below. `data` carries the icon handle.
    if ((flags & 0xF) != DST_ICON || !data || !dc) return FALSE;
    const QImage image = Scaled(AsIcon(reinterpret_cast<HICON>(data))->image, width, height);
    Draw(dc, x, y, (flags & DSS_DISABLED) ? Greyed(image) : image);
    return TRUE;
}

HIMAGELIST ImageList_Create(int width, int height, UINT, int, int) {
    if (width <= 0 || height <= 0) return nullptr;
    return reinterpret_cast<HIMAGELIST>(new ImageList{width, height, {}});
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!list) return FALSE;
    delete AsList(list);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return list ? static_cast<int>(AsList(list)->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
    if (!list) return FALSE;
    if (width) *width = AsList(list)->width;
    if (height) *height = AsList(list)->height;
    return TRUE;
}

// Any negative index appends. With three images in the list, -1 returns 3 as the new index, while
// 3 itself is out of range and returns -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    if (!list || !icon) return -1;
    ImageList& l = *AsList(list);
    QImage image = Scaled(AsIcon(icon)->image, l.width, l.height);
    if (index < 0) {
        l.images.push_back(std::move(image));
        return static_cast<int>(l.images.size()) - 1;
    }
    if (index >= static_cast<int>(l.images.size())) return -1;
    l.images[static_cast<size_t>(index)] = std::move(image);
    return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    if (!list) return FALSE;
    auto& images = AsList(list)->images;
    if (index < 0) {
        images.clear();
        return TRUE;
    }
    if (index >= static_cast<int>(images.size())) return FALSE;
    // Later images move down by one: after removing 1, the image that was at 2 is found at 1, so
    // indexes held elsewhere must follow.
    images.erase(images.begin() + index);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
    if (!list || index < 0 || index >= ImageList_GetImageCount(list)) return FALSE;
    Draw(dc, x, y, AsList(list)->images[static_cast<size_t>(index)]);
    return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
    if (!list || index < 0 || index >= ImageList_GetImageCount(list)) return nullptr;
    return NewIcon(AsList(list)->images[static_cast<size_t>(index)]);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    if (!icon || !info) return FALSE;
    const QImage& image = AsIcon(icon)->image;
    // The bitmap is created only to get a handle; its image is then replaced by a copy of the
    // icon's pixels. The hotspot is the middle, rounded down: 16 for a width of 32, 7 for 15.
    const HBITMAP colour = CreateCompatibleBitmap(nullptr, image.width(), image.height());
    QImage* pixels = platform::gdi::BitmapImage(colour);
    if (!pixels) return FALSE;
    *pixels = image.convertToFormat(QImage::Format_ARGB32);
    *info = ICONINFO{TRUE, static_cast<DWORD>(image.width() / 2), static_cast<DWORD>(image.height() / 2),
                     nullptr, colour};
    return TRUE;
}
