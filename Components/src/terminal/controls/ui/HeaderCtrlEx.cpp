/*
 * Paints a header control itself, with captions that may take several lines, and sets its height
 * to fit them. On HDM_LAYOUT the height comes from CalcHeight, which also stores the line count in
 * m_lines; painting calls it again before laying out and drawing cells, since both depend on that
 * count. Each paint reads the columns afresh from the control and composes them in a memory
 * bitmap. Unless m_resize is set, mouse presses on a divider are swallowed, so columns cannot be
 * dragged wider.
 */
#include "terminal/controls/ui/HeaderCtrlEx.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Draw.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/controls/HeaderLayout.h"

namespace {

constexpr int kCaptionLimit = 500;

// Gives the columns in the order they are displayed, not by item index, so that they can be laid
// out from left to right. A failed count of -1 is treated as no columns.
std::vector<SHeaderColumn> ReadColumns(HWND header) {
    const int count = static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    if (count > 0)
        SendMessage(header, HDM_GETORDERARRAY, static_cast<WPARAM>(count),
                    reinterpret_cast<LPARAM>(order.data()));
    std::vector<SHeaderColumn> columns;
    for (int index : order) {
        // The zeroed buffer leaves an empty caption if the item gives no text; the limit includes
        // the terminating null.
        char caption[kCaptionLimit] = {};
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_IMAGE;
        item.pszText = caption;
        item.cchTextMax = kCaptionLimit;
        SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        columns.push_back({item.cxy, item.iImage, item.fmt, caption});
    }
    return columns;
}

}  // namespace

CHeaderCtrlEx::CHeaderCtrlEx()
    : m_bkColor(GetSysColor(COLOR_BTNFACE)),
      m_font(GetGDIManager().GetDefaultFont()),
      m_textColor(GetSysColor(COLOR_BTNTEXT)) {}

void CHeaderCtrlEx::SetHeaderFont(const LOGFONT* font) {
    // When the manager gives no font, the present one stays in use.
    if (HFONT cached = GetGDIManager().GetFont(font)) m_font = cached;
}

int CHeaderCtrlEx::CalcHeight() {
    const HDC dc = GetDC(m_hWnd);
    const HGDIOBJ old = SelectObject(dc, m_font);
    SIZE w{};
    GetTextExtentPoint32(dc, "W", 1, &w);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    int lines = 0;
    for (const SHeaderColumn& column : ReadColumns(m_hWnd))
        lines = std::max(lines, CountCaptionLines(column.caption));
    m_lines = lines;
    // Each line takes the height of "W" plus 2, and 5 is added once: two lines of a font 13 high
    // give 2 * 15 + 5 = 35. A header without columns gets 5.
    return lines * (w.cy + 2) + 5;
}

// Asks for the cursor position itself, because WM_SETCURSOR carries no coordinates.
bool CHeaderCtrlEx::OnDivider() const {
    HDHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(m_hWnd, &hit.pt);
    SendMessage(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit.flags & HHT_ONDIVIDER;
}

BOOL CHeaderCtrlEx::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_PAINT:
            OnPaint();
            result = 0;
            return TRUE;
        case WM_SETCURSOR:
            // Answering TRUE over a divider keeps the default handler from showing its resize
            // cursor.
            if (m_resize || !OnDivider()) return FALSE;
            result = TRUE;
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (m_resize) return FALSE;
            HDHITTESTINFO hit{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1};
            SendMessage(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            // Presses elsewhere go on to the header, so clicks on the columns still work.
            if (!(hit.flags & HHT_ONDIVIDER)) return FALSE;
            result = 0;
            return TRUE;
        }
        case HDM_LAYOUT: {
            result = DefWindowProc(message, wParam, lParam);
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            // The default handler has to fill in the layout first. The list's area then gives up
            // exactly what the header gains: from 20 to 35, its top moves down by 15. A height of
            // 0 means a hidden header and is left alone.
            if (result && layout && layout->pwpos && layout->prc && layout->pwpos->cy != 0) {
                const int height = CalcHeight();
                layout->prc->top += height - layout->pwpos->cy;
                layout->pwpos->cy = height;
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void CHeaderCtrlEx::OnPaint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_hWnd, &paint);
    m_imageList = reinterpret_cast<HIMAGELIST>(SendMessage(m_hWnd, HDM_GETIMAGELIST, 0, 0));
    // Redraw is off around the default paint so that the control's own look does not show before
    // DrawHeader puts its picture there.
    SendMessage(m_hWnd, WM_SETREDRAW, FALSE, 0);
    DefWindowProc(WM_PAINT, 0, 0);
    SendMessage(m_hWnd, WM_SETREDRAW, TRUE, 0);
    if (dc) DrawHeader(dc, paint.rcPaint);
    EndPaint(m_hWnd, &paint);
}

void CHeaderCtrlEx::DrawHeader(HDC target, const RECT& area) {
    // Has to come before LayOutHeaderCells and DrawCell, as it refreshes m_lines.
    const int height = CalcHeight();
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // The header of a list scrolled to the side reaches past its visible width.
    client.right = std::max(client.right, area.right);
    const HDC dc = CreateCompatibleDC(target);
    // Made compatible with the target, not with the new memory DC, whose initial bitmap is
    // monochrome.
    const HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, height);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ oldFont = SelectObject(dc, m_font);
    const std::vector<SHeaderColumn> columns = ReadColumns(m_hWnd);
    if (columns.empty()) {
        DrawFace(dc, client, false);
    } else {
        const std::vector<SHeaderCell> cells = LayOutHeaderCells(columns, height, m_lines, client.right);
        // The last cell is kept out of the loop and gets a bare face, without caption or image.
        for (size_t k = 0; k + 1 < cells.size(); ++k)
            DrawCell(dc, cells[k].text.c_str(), cells[k].image, cells[k].format, cells[k].rect);
        DrawFace(dc, cells.back().rect, false);
    }
    BitBlt(target, client.left, client.top, client.right - client.left, client.bottom - client.top, dc, 0, 0,
           SRCCOPY);
    // The old objects go back in first, since a bitmap still selected into a DC cannot be deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void CHeaderCtrlEx::DrawCell(HDC dc, const char* text, int image, int format, RECT r) {
    if (r.right - r.left < 2 || r.bottom - r.top < 8) return;
    DrawFace(dc, r, false);
    r.left += 4;
    const int justify = format & HDF_JUSTIFYMASK;
    // Image 0 counts as no image. A centred image, or one with justify 3, takes the place of the
    // caption; with the other alignments the caption follows it.
    if (image != 0 && m_imageList) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(m_imageList, &cx, &cy);
        if (justify == HDF_CENTER) {
            ImageList_Draw(m_imageList, image, dc, (r.left + r.right - cx) / 2, (r.top + r.bottom - cy) / 2,
                           ILD_TRANSPARENT);
            return;
        }
        if (justify == 3) {
            ImageList_Draw(m_imageList, image, dc, r.left, r.top, ILD_TRANSPARENT);
            return;
        }
        ImageList_Draw(m_imageList, image, dc, r.left, (r.top + r.bottom - cy) / 2, ILD_TRANSPARENT);
        // Half an icon's width is left as a gap: a 16 pixel icon moves the text 24 to the right.
        r.left += cx * 3 / 2;
    }
    UINT flags = DT_END_ELLIPSIS;
    // Mode 1 wraps in every case, mode 2 only when some caption of the header has more than one
    // line.
    if (m_wordWrap == 1 || (m_wordWrap == 2 && m_lines > 1)) flags |= DT_WORDBREAK;
    if (m_centreAll || justify == HDF_CENTER)
        flags |= DT_CENTER;
    else if (justify == HDF_RIGHT)
        flags |= DT_RIGHT;
    ::SetTextColor(dc, m_textColor);
    ::SetBkColor(dc, m_bkColor);
    r.right -= 6;
    RECT measured = r;
    // DT_CALCRECT only measures, and changes the rectangle it is given, hence the copy. DT_VCENTER
    // works for single lines only, so the block is centred by hand: text 26 high in a cell of 35
    // starts 4 below the top. Text that is taller than the cell starts at its top.
    DrawText(dc, text, -1, &measured, flags | DT_CALCRECT);
    const int blockHeight = measured.bottom - measured.top;
    RECT place = r;
    if (blockHeight < r.bottom - r.top) {
        place.top = r.top + (r.bottom - r.top - blockHeight) / 2;
        place.bottom = place.top + blockHeight;
    }
    DrawText(dc, text, -1, &place, flags);
}

// Clamping keeps a channel from wrapping round: 250 + 16 gives 255, not 10.
COLORREF CHeaderCtrlEx::ShadeColor(COLORREF c, int amount) {
    const auto shade = [amount](int channel) {
        return static_cast<BYTE>(std::clamp(channel + amount, 0, 255));
    };
    return RGB(shade(GetRValue(c)), shade(GetGValue(c)), shade(GetBValue(c)));
}

void CHeaderCtrlEx::DrawFace(HDC dc, const RECT& rect, bool pushed) {
    RECT r = rect;
    // Below 16 bits per pixel the system's plain button face replaces the gradient.
    if (GetDeviceCaps(dc, BITSPIXEL) < 16) {
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
        return;
    }
    COLORREF top = ShadeColor(m_bkColor, 16), bottom = ShadeColor(m_bkColor, -16);
    // A pushed face is darker at the top, the reverse of a raised one.
    if (pushed) std::swap(top, bottom);
    const auto vertex = [](LONG x, LONG y, COLORREF c) {
        return TRIVERTEX{x,
                         y,
                         static_cast<USHORT>(GetRValue(c) << 8),
                         static_cast<USHORT>(GetGValue(c) << 8),
                         static_cast<USHORT>(GetBValue(c) << 8),
                         0};
    };
    const TRIVERTEX corners[2] = {vertex(r.left, r.top, top), vertex(r.right, r.bottom, bottom)};
    const GRADIENT_RECT mesh{0, 1};
    GradientFill(dc, corners, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    DrawEdge(dc, &r, pushed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
}
