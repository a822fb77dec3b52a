#pragma once
// A memory bitmap to paint into through a device context, read back as an image, for the tests of
// everything that draws through gdi.

#include <QImage>
#include <QString>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"

namespace testing_support {

class Canvas {
public:
    Canvas(int width, int height)
        : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateCompatibleBitmap(nullptr, width, height)) {
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Canvas() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    const QImage& image() const { return *platform::gdi::BitmapImage(m_bitmap); }
    int width() const { return image().width(); }
    int height() const { return image().height(); }
    RECT rect() const { return RECT{0, 0, width(), height()}; }
    COLORREF at(int x, int y) const { return platform::gdi::FromQColor(image().pixelColor(x, y)); }
    void Fill(COLORREF colour) {
        const HBRUSH brush = CreateSolidBrush(colour);
        const RECT r = rect();
        FillRect(m_dc, &r, brush);
        DeleteObject(brush);
    }
    // Keeps the picture beside the test's output when TESSAMAR_GRAB_DIR is set, for a look by eye.
    void Keep(const std::string& name) const {
        const QByteArray folder = qgetenv("TESSAMAR_GRAB_DIR");
        if (!folder.isEmpty())
            image().save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// How many pixels of a row, or of a rectangle, have the colour.
inline int CountInRow(const Canvas& c, int y, COLORREF colour, int from = 0, int to = -1) {
    if (to < 0) to = c.width();
    int n = 0;
    for (int x = from; x < to; ++x) n += c.at(x, y) == colour;
    return n;
}

inline int CountIn(const Canvas& c, const RECT& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) n += CountInRow(c, y, colour, r.left, r.right);
    return n;
}

}  // namespace testing_support
