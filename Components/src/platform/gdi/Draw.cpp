/*
 * Draws gradients, bevelled edges, button frames and focus rectangles with plain rectangle fills
 * and points, and answers what a device can do. The drawing calls fetch the DC's painter through
 * PainterOf and give FALSE without one. Edges are built from rings: Ring draws one pixel of bevel
 * and shrinks the rectangle, so the next ring or the middle fill lands inside it. DrawFrameControl
 * fills the face and leaves its bevel to DrawEdge.
 */
#include "platform/gdi/Draw.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/gdi/QtBridge.h"

namespace {

using platform::gdi::PainterOf;
using platform::gdi::ToQColor;

// Keeps the high byte of each 16-bit channel: 0xFF00 becomes 255. Alpha is not used.
QColor VertexColor(const TRIVERTEX& v) { return QColor(v.Red >> 8, v.Green >> 8, v.Blue >> 8); }

// Channel by channel, as Windows steps a gradient: whole colours, one per row or column.
QColor Blend(const QColor& a, const QColor& b, int step, int steps) {
    // Step 0 gives the first colour and step steps - 1 the second exactly: from 0 to 255 in 4
    // steps the values are 0, 85, 170, 255. A single step has no distance to divide by, so it
    // takes the first colour.
    if (steps <= 1) return a;
    const auto mix = [&](int x, int y) { return x + (y - x) * step / (steps - 1); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

void Line(QPainter& p, int x1, int y1, int x2, int y2, COLORREF colour) {
    // A QRect made of two points includes both, so unlike LineTo the end pixel is drawn.
    p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), ToQColor(colour));
}

// One ring of a bevel: top and left in one colour, bottom and right in the other.
void Ring(QPainter& p, RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT sides) {
    // The bottom and right lines come after the top and left ones, so the top right and bottom
    // left corner pixels take the second colour. The rectangle then shrinks only on the sides
    // asked for; an empty one is left alone.
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (sides & BF_TOP) Line(p, r.left, r.top, r.right - 1, r.top, topLeft);
    if (sides & BF_LEFT) Line(p, r.left, r.top, r.left, r.bottom - 1, topLeft);
    if (sides & BF_BOTTOM) Line(p, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, bottomRight);
    if (sides & BF_RIGHT) Line(p, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
    if (sides & BF_LEFT) ++r.left;
    if (sides & BF_TOP) ++r.top;
    if (sides & BF_RIGHT) --r.right;
    if (sides & BF_BOTTOM) --r.bottom;
}

}  // namespace

BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode) {
    QPainter* p = PainterOf(dc);
    if (!p || !vertices || !mesh || mode > GRADIENT_FILL_RECT_V) return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < meshCount; ++i) {
        // Indexes are checked as each rectangle is reached, so a bad one ends the call with FALSE
        // after the rectangles before it were drawn.
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return FALSE;
        const TRIVERTEX& a = vertices[rects[i].UpperLeft];
        const TRIVERTEX& b = vertices[rects[i].LowerRight];
        const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        if (mode == GRADIENT_FILL_RECT_V) {
            // The colour to start with belongs to the upper vertex, whichever comes first in the
            // mesh record, so swapped corners keep their own colours.
            const QColor from = VertexColor(a.y <= b.y ? a : b), to = VertexColor(a.y <= b.y ? b : a);
            for (int y = top; y < bottom; ++y)
                p->fillRect(QRect(left, y, right - left, 1), Blend(from, to, y - top, bottom - top));
        } else {
            const QColor from = VertexColor(a.x <= b.x ? a : b), to = VertexColor(a.x <= b.x ? b : a);
            for (int x = left; x < right; ++x)
                p->fillRect(QRect(x, top, 1, bottom - top), Blend(from, to, x - left, right - left));
        }
    }
    return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    QPainter* p = PainterOf(dc);
    if (!p || !rect) return FALSE;
    // The rings work on a copy, outer before inner, since the inner one needs the rectangle the
    // outer has shrunk. With both rings on four sides, 0,0,20,20 becomes 2,2,18,18, which the
    // caller sees only with BF_ADJUST.
    RECT r = *rect;
    const UINT sides = flags & BF_RECT;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        if (edge & BDR_RAISEDOUTER)
            Ring(*p, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), sides);
        else
            Ring(*p, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), sides);
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        if (edge & BDR_RAISEDINNER)
            Ring(*p, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), sides);
        else
            Ring(*p, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), sides);
    }
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        p->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                    ToQColor(GetSysColor(COLOR_BTNFACE)));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL Draw3dRect(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    QPainter* p = PainterOf(dc);
    if (!p || !rect) return FALSE;
    const int x = rect->left, y = rect->top;
    const int cx = rect->right - rect->left, cy = rect->bottom - rect->top;
    if (cx <= 0 || cy <= 0) return TRUE;
    const QColor light = ToQColor(topLeft), dark = ToQColor(bottomRight);
    // The corners go to the right and bottom edges, as the frame of a raised control has them.
    p->fillRect(QRect(x, y, cx - 1, 1), light);
    // The top and left strips stop one pixel short; the full-length right and bottom strips fill
    // the shared corners.
    p->fillRect(QRect(x, y, 1, cy - 1), light);
    p->fillRect(QRect(x + cx - 1, y, 1, cy), dark);
    p->fillRect(QRect(x, y + cy - 1, cx, 1), dark);
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
    if (type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH) || !rect) return FALSE;
    QPainter* p = PainterOf(dc);
    if (!p) return FALSE;
    p->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                ToQColor(GetSysColor(COLOR_BTNFACE)));
    RECT r = *rect;
    // DrawEdge gets a copy and no BF_ADJUST, so the caller's rectangle stays as it was.
    return DrawEdge(dc, &r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    QPainter* p = PainterOf(dc);
    if (!p || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return FALSE;
    p->save();
    // XOR with white turns each channel v into 255 - v, which a second pass turns back.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p->setPen(Qt::white);
    for (int x = rect->left; x < rect->right; x += 2) {
        p->drawPoint(x, rect->top);
        p->drawPoint(x, rect->bottom - 1);
    }
    // Starts two rows down and stops above the bottom row, because the corner rows belong to the
    // loop before: a pixel inverted by both loops would end up unchanged.
    for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
        p->drawPoint(rect->left, y);
        p->drawPoint(rect->right - 1, y);
    }
    p->restore();
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    // Depth and planes are the same for each DC, so they are answered before caps are looked at; a
    // null DC takes the screen's values below.
    if (index == BITSPIXEL) return 32;
    if (index == PLANES) return 1;
    if (const platform::gdi::DeviceCaps* caps = platform::gdi::CapsOf(dc)) {
        switch (index) {
            case HORZRES:
                return caps->horzRes;
            case VERTRES:
                return caps->vertRes;
            case LOGPIXELSX:
                return caps->dpiX;
            case LOGPIXELSY:
                return caps->dpiY;
            case PHYSICALWIDTH:
                return caps->physicalWidth;
            case PHYSICALHEIGHT:
                return caps->physicalHeight;
            case PHYSICALOFFSETX:
                return caps->offsetX;
            case PHYSICALOFFSETY:
                return caps->offsetY;
            default:
                return 0;
        }
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            // A fixed 96, whatever the screen reports, so that sizes worked out from it do not
            // vary between desktops.
            return 96;
        case HORZRES:
            return screen ? screen->geometry().width() : 0;
        case VERTRES:
            return screen ? screen->geometry().height() : 0;
        default:
            return 0;
    }
}
