/*
 * Records one page of a print job into an enhanced metafile made for the printer, and plays it
 * scaled into a window. SetPage has to record a page before anything can show; GetPageRect then
 * fits the page's proportions into an area, and PaintPage plays the picture there. The window
 * inherits this state, so a repaint uses the stored picture and does not call the job.
 */
#include "terminal/mainframe/ui/PrintPreview.h"

#include "platform/gdi/Draw.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"

namespace WTL {

// The picture is owned here; the job and the device modes are only pointed to and are not freed.
CQvAdminPrintPreview::~CQvAdminPrintPreview() {
    if (m_picture) DeleteEnhMetaFile(m_picture);
}

// The page number and device mode change before the printer's DC is opened. If that or the
// recording's start fails, they are already new while the old picture stays.
void CQvAdminPrintPreview::SetPage(int page, bool recount) {
    if (!m_job || !m_job->IsValidPage(page)) return;
    m_currentPage = page;
    const DEVMODE* mode = m_job->GetDevModeForPage(0, page);
    m_currentDevMode = mode ? mode : m_defaultDevMode;
    const HDC printer = CreateDC(nullptr, m_printer.c_str(), nullptr, m_currentDevMode);
    if (!printer) return;
    m_physicalOffset = {GetDeviceCaps(printer, PHYSICALOFFSETX), GetDeviceCaps(printer, PHYSICALOFFSETY)};
    // The frame: the paper in hundredths of a millimetre.
    const RECT frame{
        0, 0, MulDiv(GetDeviceCaps(printer, PHYSICALWIDTH), 2540, GetDeviceCaps(printer, LOGPIXELSX)),
        MulDiv(GetDeviceCaps(printer, PHYSICALHEIGHT), 2540, GetDeviceCaps(printer, LOGPIXELSY))};
    // The frame covers the whole paper, not just its printable part: 4960 pixels at 600 dpi give
    // 4960 * 2540 / 600, or 20997, about 210 mm.
    const HDC recording = CreateEnhMetaFile(printer, nullptr, &frame, nullptr);
    if (recording) {
        m_job->PrePrintPage(page, recording);
        // Pages count from 0, so a job of 5 pages has 4 as its last. The count is taken on the
        // recording DC, after the job has prepared it.
        if (recount) m_lastPage = m_job->GetPageCount(recording) - 1;
        m_job->PrintPage(page, recording);
        m_job->PostPrintPage(page, recording);
        const HENHMETAFILE picture = CloseEnhMetaFile(recording);
        // The old picture goes only once the new recording is closed.
        if (m_picture && m_picture != picture) DeleteEnhMetaFile(m_picture);
        m_picture = picture;
    }
    DeleteDC(printer);
}

void CQvAdminPrintPreview::GetPageRect(const RECT& area, RECT& page) const {
    const int w = static_cast<int>(area.right - area.left);
    const int h = static_cast<int>(area.bottom - area.top);
    ENHMETAHEADER header{};
    if (w < 0 || h < 0 || !GetEnhMetaFileHeader(m_picture, sizeof header, &header)) return;
    const int W = static_cast<int>(header.szlDevice.cx);
    const int H = static_cast<int>(header.szlDevice.cy);
    if (W <= 0 || H <= 0) return;
    // An area of 400 by 900 for a page of 2000 by 3000 would need a width of 600 at full height,
    // so the width decides: the page is 400 by 600, with 150 left above and below.
    const int heightForWidth = MulDiv(w, H, W);
    const int widthForHeight = MulDiv(h, W, H);
    if (w < widthForHeight) {
        page.left = area.left;
        page.right = area.right;
        page.top = area.top + (h - heightForWidth) / 2;
        page.bottom = page.top + heightForWidth;
    } else {
        page.top = area.top;
        page.bottom = area.bottom;
        page.left = area.left + (w - widthForHeight) / 2;
        page.right = page.left + widthForHeight;
    }
}

void CQvAdminPrintPreview::PaintPage(HDC dc, const RECT& page) const {
    ENHMETAHEADER header{};
    if (IsRectEmpty(&page) || !GetEnhMetaFileHeader(m_picture, sizeof header, &header)) return;
    const int W = static_cast<int>(header.szlDevice.cx);
    const int H = static_cast<int>(header.szlDevice.cy);
    if (W <= 0 || H <= 0) return;
    RECT shifted = page;
    // The picture's origin is the printable corner, so the offset is scaled with the page: 100 of
    // 2000 pixels become 20 on a page shown 400 wide.
    OffsetRect(&shifted, MulDiv(m_physicalOffset.x, page.right - page.left, W),
               MulDiv(m_physicalOffset.y, page.bottom - page.top, H));
    PlayEnhMetaFile(dc, m_picture, &shifted);
}

HWND CQvAdminPrintPreviewWindow::Create(HWND parent, const RECT& rect) {
    return WindowImpl::Create(parent, rect, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

BOOL CQvAdminPrintPreviewWindow::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM,
                                                      LRESULT& result) {
    switch (message) {
        case WM_ERASEBKGND:
            // Reports the background as erased, because painting covers the whole client area
            // itself.
            result = 1;
            return TRUE;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            result = OnPaint(reinterpret_cast<HDC>(wParam));
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT CQvAdminPrintPreviewWindow::OnPaint(HDC dc) {
    // Starts empty because GetPageRect may leave it untouched; PaintPage then draws nothing.
    RECT page{};
    if (dc) {
        PaintBackground(dc, page);
        PaintPage(dc, page);
        return 0;
    }
    PAINTSTRUCT paint{};
    const HDC painting = BeginPaint(m_hWnd, &paint);
    PaintBackground(painting, page);
    PaintPage(painting, page);
    EndPaint(m_hWnd, &paint);
    return 0;
}

void CQvAdminPrintPreviewWindow::PaintBackground(HDC dc, RECT& page) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    RECT area = client;
    InflateRect(&area, -kMargin, -kMargin);
    // In a window smaller than its margins the area shrinks to nothing instead of turning inside
    // out.
    if (area.right < area.left) area.right = area.left;
    if (area.bottom < area.top) area.bottom = area.top;
    GetPageRect(area, page);
    // The grey fill is clipped to the area outside the page, so the page does not flash grey
    // before it turns white.
    const HRGN outside = CreateRectRgnIndirect(&client);
    const HRGN inside = CreateRectRgnIndirect(&page);
    CombineRgn(outside, outside, inside, RGN_DIFF);
    SelectClipRgn(dc, outside);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    SelectClipRgn(dc, nullptr);
    FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DeleteObject(outside);
    DeleteObject(inside);
}

}  // namespace WTL
