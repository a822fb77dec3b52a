#pragma once
// Icon resources of one colour each, registered by the tests in place of the program's pictures, and
// the colour an icon shows.

#include <QBuffer>
#include <QImage>
#include <map>

#include "platform/gdi/QtBridge.h"
#include "platform/kernel/Resource.h"

namespace mainframe_testing {

// A 16 x 16 icon resource of one colour.
inline void RegisterIconResource(int id, QRgb colour) {
    static std::map<int, QByteArray> data;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer(&data[id]);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    platform::RegisterResource(RT_ICON, static_cast<WORD>(id), data[id].constData(),
                               static_cast<DWORD>(data[id].size()));
}

inline QRgb IconColour(HICON icon) { return platform::gdi::IconImage(icon).pixel(8, 8); }

}  // namespace mainframe_testing
