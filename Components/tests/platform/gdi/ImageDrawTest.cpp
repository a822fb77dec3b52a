// What a memory DC draws straight into its image (kept texts, patterned lines, rectangles by their
// fills) against the same drawing made with Qt's own calls, pixel for pixel.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"

namespace {

using platform::gdi::BitmapImage;
using platform::gdi::ToQColor;
using platform::gdi::ToQFont;
using platform::gdi::ToQString;

// A memory DC over a bitmap beside an image that Qt draws the same steps into.
class CPair {
public:
    CPair(int width, int height)
        : dc(CreateCompatibleDC(nullptr)),
          expected(width, height, QImage::Format_RGB32),
          m_bitmap(CreateCompatibleBitmap(nullptr, width, height)) {
        m_old = SelectObject(dc, m_bitmap);
        Fill(QRect(0, 0, width, height), RGB(255, 255, 255));
    }
    ~CPair() {
        SelectObject(dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(dc);
    }
    void Fill(const QRect& r, COLORREF colour) {
        const HBRUSH brush = CreateSolidBrush(colour);
        const RECT rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        QPainter(&expected).fillRect(r, ToQColor(colour));
    }
    // How many pixels the DC's bitmap has other than Qt's image.
    int Differing() const {
        const QImage& actual = *BitmapImage(m_bitmap);
        int count = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) count += actual.pixel(x, y) != expected.pixel(x, y);
        return count;
    }

    HDC dc;
    QImage expected;

private:
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

LOGFONT Font(int pixels, bool italic = false) {
    LOGFONT lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = italic;
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    return lf;
}

// A chart draws the same labels at every paint, on its axes' plain colours and over its lines: each
// text drawn again at other places, on other colours, in another colour, half under a clip and over a
// line through it leaves the pixels Qt's own drawing leaves, and DrawText's height.
TEST(ImageDraw, TextsDrawnAgainElsewhereLeaveTheSamePixelsAsQtsDrawing) {
    struct Case {
        const char* text;
        UINT format;
        int qtFlags;
        bool opaque;
        bool italic;
    };
    const Case cases[] = {
        {"1234.56", DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, Qt::AlignLeft | Qt::TextSingleLine | Qt::AlignTop,
         false, false},
        {"14:45", DT_CENTER | DT_NOPREFIX, Qt::AlignHCenter | Qt::AlignTop, false, false},
        {"Цена закрытия", DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX,
         Qt::AlignRight | Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextDontClip, false, false},
        {"Объём за день и за неделю", DT_WORDBREAK | DT_NOPREFIX,
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, false, false},
        {"&Файл", DT_SINGLELINE, Qt::AlignLeft | Qt::TextSingleLine | Qt::AlignTop | Qt::TextShowMnemonic,
         false, false},
        {"jeff", DT_CENTER | DT_SINGLELINE | DT_NOPREFIX,
         Qt::AlignHCenter | Qt::TextSingleLine | Qt::AlignTop, false, true},
        {"SBER 250.10", DT_LEFT | DT_SINGLELINE | DT_NOPREFIX,
         Qt::AlignLeft | Qt::TextSingleLine | Qt::AlignTop, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CPair pair(400, 200);
        const COLORREF grey = RGB(230, 230, 240), ink = RGB(0, 0, 160), other = RGB(160, 0, 0);
        pair.Fill(QRect(0, 100, 400, 50), grey);
        const LOGFONT lf = Font(c.italic ? 30 : 12, c.italic);
        const HFONT font = CreateFontIndirect(&lf);
        const HGDIOBJ oldFont = SelectObject(pair.dc, font);
        SetBkMode(pair.dc, c.opaque ? OPAQUE : TRANSPARENT);
        SetBkColor(pair.dc, RGB(255, 255, 200));
        const QFont qfont = ToQFont(font);
        const QString text = ToQString(c.text);
        struct Step {
            QRect rect;
            COLORREF colour;
            QRect clip;  // empty: none
            bool line;   // a line through the text first
        };
        const Step steps[] = {
            {QRect(10, 10, 90, 40), ink, {}, false},
            {QRect(150, 20, 90, 40), ink, {}, false},
            {QRect(10, 105, 90, 40), ink, {}, false},
            {QRect(150, 105, 90, 40), other, {}, false},
            {QRect(270, 10, 90, 40), ink, {}, true},
            {QRect(270, 105, 90, 40), ink, QRect(270, 105, 45, 12), false},
            {QRect(10, 155, 90, 40), ink, {}, false},
            {QRect(-40, 60, 90, 40), ink, {}, false},
        };
        for (const Step& s : steps) {
            if (s.line) {
                pair.Fill(QRect(s.rect.left() + 5, s.rect.top(), 1, s.rect.height()), RGB(0, 160, 0));
            }
            if (!s.clip.isEmpty())
                IntersectClipRect(pair.dc, s.clip.left(), s.clip.top(), s.clip.right() + 1,
                                  s.clip.bottom() + 1);
            SetTextColor(pair.dc, s.colour);
            RECT r{s.rect.left(), s.rect.top(), s.rect.right() + 1, s.rect.bottom() + 1};
            const int height = DrawText(pair.dc, c.text, -1, &r, c.format);
            SelectClipRgn(pair.dc, nullptr);

            QPainter p(&pair.expected);
            if (!s.clip.isEmpty()) p.setClipRect(s.clip);
            p.setFont(qfont);
            QRect drawn;
            if (c.opaque) {
                drawn = QFontMetrics(qfont, &pair.expected).boundingRect(s.rect, c.qtFlags, text);
                p.fillRect(drawn & s.rect, QColor(255, 255, 200));
            }
            p.setPen(ToQColor(s.colour));
            p.drawText(s.rect, c.qtFlags, text, c.opaque ? nullptr : &drawn);
            EXPECT_EQ(height, drawn.height()) << "at " << s.rect.x() << "," << s.rect.y();
        }
        EXPECT_EQ(pair.Differing(), 0);
        SelectObject(pair.dc, oldFont);
        DeleteObject(font);
    }
}

// A grid's dotted and dashed lines set their pixels straight into the image: where a clip cuts them,
// or they start outside it, what shows is what Qt's clipped stroke leaves.
TEST(ImageDraw, PatternedLinesUnderAClipLeaveQtsClippedStroke) {
    struct Case {
        int style;
        Qt::PenStyle qt;
        QPoint from, to;
        QRect clip;
    };
    const Case cases[] = {
        {PS_DOT, Qt::DotLine, {5, 2}, {5, 58}, QRect(0, 10, 100, 30)},
        {PS_DASH, Qt::DashLine, {90, 20}, {3, 20}, QRect(20, 0, 41, 60)},
        {PS_DOT, Qt::DotLine, {7, 0}, {7, 60}, QRect(7, 0, 1, 13)},
        {PS_DASHDOT, Qt::DashDotLine, {0, 30}, {100, 30}, QRect(50, 29, 60, 1)},
    };
    for (const Case& c : cases) {
        CPair pair(100, 60);
        const HPEN pen = CreatePen(c.style, 1, RGB(0, 0, 255));
        const HGDIOBJ old = SelectObject(pair.dc, pen);
        IntersectClipRect(pair.dc, c.clip.left(), c.clip.top(), c.clip.right() + 1, c.clip.bottom() + 1);
        MoveToEx(pair.dc, c.from.x(), c.from.y(), nullptr);
        LineTo(pair.dc, c.to.x(), c.to.y());
        SelectClipRgn(pair.dc, nullptr);
        SelectObject(pair.dc, old);
        DeleteObject(pen);
        {
            QPainter p(&pair.expected);
            QPen q(QColor(0, 0, 255));
            q.setCapStyle(Qt::FlatCap);
            q.setStyle(c.qt);
            p.setPen(q);
            p.setClipRect(c.clip);
            p.drawLine(c.from, c.to);
        }
        EXPECT_EQ(pair.Differing(), 0)
            << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
    }
}

// Rectangles drawn by fills: the outline one pixel in the pen's colour around the brush's inside at
// every size from none inside up, with a null brush leaving the inside as it was, and under a clip.
TEST(ImageDraw, RectanglesOutlineTheirInsideAtEverySize) {
    for (const QSize size : {QSize(2, 2), QSize(2, 7), QSize(9, 2), QSize(3, 3), QSize(8, 5)}) {
        for (const bool hollow : {false, true}) {
            CPair pair(30, 30);
            pair.Fill(QRect(0, 0, 30, 30), RGB(200, 200, 200));
            const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
            SelectObject(pair.dc, pen);
            SelectObject(pair.dc, hollow ? GetStockObject(NULL_BRUSH) : brush);
            IntersectClipRect(pair.dc, 0, 0, 30, 7);
            Rectangle(pair.dc, 4, 3, 4 + size.width(), 3 + size.height());
            SelectClipRgn(pair.dc, nullptr);
            Rectangle(pair.dc, 16, 12, 16 + size.width(), 12 + size.height());
            SelectObject(pair.dc, GetStockObject(BLACK_PEN));
            SelectObject(pair.dc, GetStockObject(WHITE_BRUSH));
            DeleteObject(pen);
            DeleteObject(brush);
            for (const auto& [at, clip] : {std::pair{QPoint(4, 3), QRect(0, 0, 30, 7)},
                                           std::pair{QPoint(16, 12), QRect(0, 0, 30, 30)}}) {
                const QRect box(at, size);
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x) {
                        if (!clip.contains(x, y)) continue;
                        const bool edge =
                            x == box.left() || x == box.right() || y == box.top() || y == box.bottom();
                        if (edge)
                            pair.expected.setPixel(x, y, qRgb(255, 0, 0));
                        else if (!hollow)
                            pair.expected.setPixel(x, y, qRgb(0, 0, 255));
                    }
            }
            EXPECT_EQ(pair.Differing(), 0)
                << size.width() << "x" << size.height() << (hollow ? " hollow" : "");
        }
    }
}

// Fills of one colour set the image's pixels themselves: what they cover, with their edges either way
// round, partly off the image or under a clip, is what the painter's fill covered.
TEST(ImageDraw, FillsCoverWhatThePaintersFillCovers) {
    const RECT rects[] = {{3, 4, 9, 8},   {9, 8, 3, 4},     {9, 2, 3, 6},
                          {-5, -5, 4, 3}, {25, 27, 40, 40}, {5, 5, 5, 9}};
    const QRect clips[] = {QRect(), QRect(4, 5, 20, 2)};
    for (const RECT& r : rects)
        for (const QRect& clip : clips) {
            CPair pair(30, 30);
            if (!clip.isEmpty())
                IntersectClipRect(pair.dc, clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
            const HBRUSH brush = CreateSolidBrush(RGB(0, 120, 0));
            FillRect(pair.dc, &r, brush);
            DeleteObject(brush);
            QPainter p(&pair.expected);
            if (!clip.isEmpty()) p.setClipRect(clip);
            p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), QColor(0, 120, 0));
            p.end();
            EXPECT_EQ(pair.Differing(), 0) << r.left << "," << r.top << " " << r.right << "," << r.bottom
                                           << (clip.isEmpty() ? "" : " clipped");
        }
}

}  // namespace
