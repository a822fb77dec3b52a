/*
 * Turns window messages and paints of an item view into notifications to its parent. A paint calls
 * BeginCustomDraw, draws its items with the same NMCUSTOMDRAW, and hands that and the parent's
 * answer to EndCustomDraw, which must run even when nothing was drawn, as it frees the DC.
 */
#include "platform/ui/controls/ItemViews.h"

#include <QAbstractScrollArea>
#include <QPainter>

#include "platform/gdi/QtBridge.h"

#include "platform/ui/controls/Notify.h"

namespace platform::ui {
namespace {

// NMLVKEYDOWN and NMTVKEYDOWN alike.
struct KeyDown {
    // Stays the first member: the parent gets the address of the header and casts it back to the
    // whole structure.
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

}  // namespace

bool CommonControlMessage(WindowObject& w, QAbstractScrollArea& view, UINT message, WPARAM wParam,
                          UINT keyCode, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_SETREDRAW:
            view.setUpdatesEnabled(wParam != 0);
            if (wParam) view.viewport()->update();
            return true;
        case WM_KEYDOWN: {
            KeyDown key{};
            key.wVKey = static_cast<WORD>(wParam);
            NotifyParent(w.handle, key.hdr, keyCode);
            // The parent is told, but the key still has to reach the default processing.
            return false;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NMHDR header{};
            NotifyParent(w.handle, header, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return false;
        }
        default:
            return false;
    }
}

LRESULT BeginCustomDraw(WindowObject& w, QPainter& painter, NMCUSTOMDRAW& draw, HFONT& font) {
    draw.hdc = gdi::CreatePainterDC(painter);
    font = w.font ? w.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SelectObject(draw.hdc, font);
    draw.dwDrawStage = CDDS_PREPAINT;
    const QPaintDevice* device = painter.device();
    draw.rc = {0, 0, device ? device->width() : 0, device ? device->height() : 0};
    return NotifyParent(w.handle, draw.hdr, NM_CUSTOMDRAW);
}

void EndCustomDraw(HWND window, NMCUSTOMDRAW& draw, LRESULT answer) {
    // The parent may have destroyed the window while its items were drawn; the DC is freed all the
    // same.
    if ((answer & CDRF_NOTIFYPOSTPAINT) && IsWindow(window)) {
        draw.dwDrawStage = CDDS_POSTPAINT;
        NotifyParent(window, draw.hdr, NM_CUSTOMDRAW);
    }
    DeleteDC(draw.hdc);
}

}  // namespace platform::ui
