#pragma once
// Where the device context meets Qt: for the window layer, which paints windows through a DC over its
// own QPainter, and for tests that look at the pixels of a bitmap.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"

namespace platform::gdi {

// A DC that draws with a painter someone else owns (a paint event's); DeleteDC leaves it running.
HDC CreatePainterDC(QPainter& painter);

// What a DC over a device other than the screen reports of it (GetDeviceCaps), in device pixels:
// the printable area, the paper, the unprintable margins at the left and top, and the resolution.
struct DeviceCaps {
    int horzRes = 0;
    int vertRes = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int dpiX = 96;
    int dpiY = 96;
};

// What keeps a DC's device alive (a printer, a picture and their painter); DeleteDC frees it after
// the DC.
class DeviceOwner {
public:
    virtual ~DeviceOwner() = default;
};

// A DC over a painter its owner keeps, reporting those caps; the DC owns the owner.
HDC CreateDeviceDC(QPainter& painter, const DeviceCaps& caps, std::unique_ptr<DeviceOwner> owner);
// The caps of such a DC; null for a window's, a painter's or a memory DC.
const DeviceCaps* CapsOf(HDC dc);
DeviceOwner* OwnerOf(HDC dc);

// The painter of a DC, set up with the DC's clipping and font, for drawing the DC's calls do not
// carry; null for a null DC.
QPainter* PainterOf(HDC dc);

// The pixels of a bitmap (32 bits per pixel); null for anything else.
QImage* BitmapImage(HBITMAP bitmap);

// The image of an icon (Icons.h); a null image for anything else.
QImage IconImage(HICON icon);
// A new icon of an image; DestroyIcon frees it.
HICON IconFromImage(const QImage& image);

// The Qt font of a font object (the default GUI font for null or anything else).
QFont ToQFont(HFONT font);
// A font object for a Qt font; the caller deletes it with DeleteObject.
HFONT FontFromQFont(const QFont& font);

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// Text crosses into Qt and back only here, through the one CP1251 converter.
QString ToQString(std::string_view cp1251);
std::string FromQString(const QString& text);
// The text for a tool tip, which Qt reads as markup when it looks like some: escaped, so that it
// shows as written.
QString ToPlainTip(std::string_view cp1251);

}  // namespace platform::gdi
