/*
 * Shows a bitmap file in a subclassed dialog control that has its own scroll bars, and closes the
 * surrounding frame on Esc. The dialog attaches the box and then loads the file. Loading, resizing
 * and a change of stretching lead to UpdateScrollSize, which sets the range, decides which bars
 * show, places them and clamps the position through ScrollTo. Bar and wheel messages end in
 * ScrollTo too, and DoPaint draws from the stored flags, size and position. In the bar arrays
 * index 0 is horizontal and 1 vertical.
 */
#include "terminal/messaging/ui/PictureViewer.h"

#include <algorithm>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/File.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"

namespace {

constexpr int kWheelLines = 3;

}  // namespace

// ---- the picture box ----

CPictureBox::~CPictureBox() {
    FreePicture();
    // The popup menu is attached to no window, so it has to be destroyed here; the bars are child
    // windows and go with the box's window.
    if (m_menu) DestroyMenu(m_menu);
}

// Deletes the bitmap only while kOwner is set, and zeroes the size so that it never describes a
// bitmap that is gone.
void CPictureBox::FreePicture() {
    if (m_picture && (m_flags & kOwner)) DeleteObject(m_picture);
    m_picture = nullptr;
    m_size = {0, 0};
}

BOOL CPictureBox::Attach(HWND control) {
    if (!SubclassWindow(control)) return FALSE;
    // Bar 0 gets control id 1 and bar 1 id 2. They start hidden and without size; PlaceBars gives
    // them both.
    for (int bar = 0; bar < 2; ++bar)
        m_bars[bar] =
            CreateWindowEx(0, WC_SCROLLBAR, nullptr, WS_CHILD | (bar ? SBS_VERT : SBS_HORZ), 0, 0, 0, 0,
                           m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(bar + 1)), nullptr, nullptr);
    if (!m_menu) {
        m_menu = CreatePopupMenu();
        AppendMenu(m_menu, MF_STRING, kCenterCommand, "Center Image");
        AppendMenu(m_menu, MF_STRING, kStretchCommand, "Stretch Image");
    }
    // Catches up for a picture loaded before there was a window, when Load leaves the bars alone.
    UpdateScrollSize();
    UpdateMenu();
    return TRUE;
}

bool CPictureBox::Load(const std::string& path) {
    FreePicture();
    m_picture = LoadBitmapFile(path.c_str());
    if (m_picture) {
        BITMAP info{};
        GetObject(m_picture, sizeof info, &info);
        m_size = {info.bmWidth, info.bmHeight};
        m_flags |= kOwner;
    }
    if (m_hWnd) {
        // Load does not reset the scroll position; this call clamps the old one to the new
        // picture.
        UpdateScrollSize();
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    return m_picture != nullptr;
}

// The result depends on m_barShown, so those flags must be settled before a layout relies on it. A
// client 400 wide with a 17 pixel vertical bar showing gives a view 383 wide.
SIZE CPictureBox::GetViewSize() const {
    RECT client{};
    if (m_hWnd) GetClientRect(m_hWnd, &client);
    return {client.right - (m_barShown[1] ? GetSystemMetrics(SM_CXVSCROLL) : 0),
            client.bottom - (m_barShown[0] ? GetSystemMetrics(SM_CYHSCROLL) : 0)};
}

POINT CPictureBox::PictureOrigin() const {
    if (!(m_flags & kCenter)) return {0, 0};
    const SIZE view = GetViewSize();
    // A 200 by 100 picture in a 400 by 300 view starts at (100, 100). One larger than the view
    // would start at a negative place, which scrolling could not reach, so it starts at 0.
    return {std::max(LONG{0}, view.cx / 2 - m_size.cx / 2), std::max(LONG{0}, view.cy / 2 - m_size.cy / 2)};
}

void CPictureBox::ToggleCenter() {
    m_flags ^= kCenter;
    UpdateMenu();
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CPictureBox::ToggleStretch() {
    m_flags ^= kStretch;
    UpdateMenu();
    // Stretching changes the scroll range, which centring does not, so only this toggle recomputes
    // the bars.
    UpdateScrollSize();
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CPictureBox::UpdateMenu() {
    if (!m_menu) return;
    CheckMenuItem(m_menu, kCenterCommand, (m_flags & kCenter) ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(m_menu, kStretchCommand, (m_flags & kStretch) ? MF_CHECKED : MF_UNCHECKED);
    // DoPaint ignores the origin while stretching, so centring is greyed then; its check mark
    // still shows the stored flag.
    EnableMenuItem(m_menu, kCenterCommand, (m_flags & kStretch) ? MF_GRAYED : MF_ENABLED);
}

void CPictureBox::UpdateScrollSize() {
    const bool whole = !m_picture || (m_flags & kStretch);
    // An empty or stretched box gets a range of 1, which fits a view of at least one pixel and so
    // needs no bar.
    m_range = {whole ? 1 : std::max(LONG{1}, m_size.cx), whole ? 1 : std::max(LONG{1}, m_size.cy)};
    m_line = {std::min<LONG>(m_range.cx, kMaxLineStep), std::min<LONG>(m_range.cy, kMaxLineStep)};
    if (!m_hWnd) return;
    // A bar takes room from the other direction, which may then need its own bar as well.
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Starts from the full client. For a 300 by 200 picture in a 310 by 190 client with 17 pixel
    // bars, the first pass shows only the vertical bar; that leaves a width of 293, so the second
    // pass shows the horizontal one too. Two passes settle it, since a bar needed in the larger
    // view is still needed in the smaller.
    m_barShown[0] = m_barShown[1] = false;
    for (int pass = 0; pass < 2; ++pass) {
        const SIZE view = GetViewSize();
        m_barShown[0] = m_range.cx > view.cx;
        m_barShown[1] = m_range.cy > view.cy;
    }
    PlaceBars();
    // Comes after PlaceBars, because a bar limits the position it is given to the range and page
    // it already has.
    ScrollTo(m_position);
}

void CPictureBox::PlaceBars() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const SIZE view = GetViewSize();
    const int range[2] = {static_cast<int>(m_range.cx), static_cast<int>(m_range.cy)};
    const int page[2] = {static_cast<int>(view.cx), static_cast<int>(view.cy)};
    for (int bar = 0; bar < 2; ++bar) {
        if (!m_bars[bar]) continue;
        if (bar == 0)
            MoveWindow(m_bars[bar], 0, view.cy, view.cx, client.bottom - view.cy, TRUE);
        else
            MoveWindow(m_bars[bar], view.cx, 0, client.right - view.cx, view.cy, TRUE);
        // The maximum is inclusive, hence the minus 1. With a range of 500 and a page of 200 the
        // bar stops at 499 - 200 + 1 = 300, the same limit that ScrollTo applies.
        SCROLLINFO info{sizeof info,
                        SIF_RANGE | SIF_PAGE,
                        0,
                        range[bar] - 1,
                        static_cast<UINT>(std::max(0, page[bar])),
                        0,
                        0};
        SetScrollInfo(m_bars[bar], SB_CTL, &info, TRUE);
        ShowWindow(m_bars[bar], m_barShown[bar] ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

// Clamped so that the view never shows past the picture's far edge.
void CPictureBox::ScrollTo(POINT position) {
    const SIZE view = m_hWnd ? GetViewSize() : SIZE{0, 0};
    // With a range of 500 and an extent of 200, a request for 400 becomes 300 and one for -30
    // becomes 0. An extent larger than the range gives 0.
    const auto clamp = [](LONG at, LONG extent, LONG range) -> LONG {
        if (at + extent <= range) return std::max(LONG{0}, at);
        return extent > range ? 0 : range - extent;
    };
    m_position = {clamp(position.x, view.cx, m_range.cx), clamp(position.y, view.cy, m_range.cy)};
    const int at[2] = {static_cast<int>(m_position.x), static_cast<int>(m_position.y)};
    for (int bar = 0; bar < 2; ++bar)
        if (m_bars[bar]) {
            SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, at[bar], 0};
            SetScrollInfo(m_bars[bar], SB_CTL, &info, TRUE);
        }
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Works out an unclamped target and leaves the limits to ScrollTo, which also moves the bar's
// thumb.
void CPictureBox::OnScroll(int bar, WORD request) {
    const SIZE view = GetViewSize();
    const LONG line = bar ? m_line.cy : m_line.cx;
    const LONG page = bar ? view.cy : view.cx;
    LONG at = bar ? m_position.y : m_position.x;
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(m_bars[bar], SB_CTL, &info);
    switch (request) {
        case SB_LINEUP:
            at -= line;
            break;
        case SB_LINEDOWN:
            at += line;
            break;
        case SB_PAGEUP:
            at -= page;
            break;
        case SB_PAGEDOWN:
            at += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The bar is asked for the tracking position because the scroll message itself carries
            // only 16 bits of it.
            at = info.nTrackPos;
            break;
        case SB_TOP:
            at = 0;
            break;
        case SB_BOTTOM:
            // Past the last valid position on purpose: ScrollTo pulls it back to the range less
            // the view.
            at = bar ? m_range.cy : m_range.cx;
            break;
        default:
            return;
    }
    ScrollTo(bar ? POINT{m_position.x, at} : POINT{at, m_position.y});
}

void CPictureBox::OnContextMenu() {
    if (!m_menu || !(m_flags & kMenuAllowed)) return;
    POINT point{};
    GetCursorPos(&point);
    point.x = AdjustPointXToWorkArea(point.x, point.y);
    TrackPopupMenu(m_menu, TPM_RIGHTALIGN, point.x, point.y, 0, m_hWnd, nullptr);
}

void CPictureBox::DoPaint(HDC dc) {
    const SIZE view = GetViewSize();
    if (view.cx <= 0 || view.cy <= 0) return;
    // The view is composed off screen and copied in one step, so the white fill never flickers
    // through.
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP canvas = CreateCompatibleBitmap(dc, view.cx, view.cy);
    const HGDIOBJ oldCanvas = SelectObject(memory, canvas);
    const RECT area{0, 0, view.cx, view.cy};
    FillRect(memory, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (m_picture) {
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ oldPicture = SelectObject(source, m_picture);
        if (m_flags & kStretch) {
            StretchBlt(memory, 0, 0, view.cx, view.cy, source, 0, 0, m_size.cx, m_size.cy, SRCCOPY);
        } else {
            const POINT origin = PictureOrigin();
            // Subtracting the scroll position moves the picture up and left; the canvas edges clip
            // the rest.
            BitBlt(memory, origin.x - m_position.x, origin.y - m_position.y, m_size.cx, m_size.cy, source, 0,
                   0, SRCCOPY);
        }
        // A bitmap must be out of its device context before it can be deleted or selected into
        // another, so the old objects go back first.
        SelectObject(source, oldPicture);
        DeleteDC(source);
    }
    BitBlt(dc, 0, 0, view.cx, view.cy, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(memory);
}

BOOL CPictureBox::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_ERASEBKGND:
            // No erasing is needed, as DoPaint fills the view itself.
            result = 0;
            return TRUE;
        case WM_PAINT:
        case WM_PRINTCLIENT: {
            PAINTSTRUCT paint{};
            // A device context in wParam comes from the caller and is only drawn into; without
            // one, BeginPaint and EndPaint must be paired.
            const HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(m_hWnd, &paint);
            if (dc) DoPaint(dc);
            if (!wParam) EndPaint(m_hWnd, &paint);
            result = 0;
            return TRUE;
        }
        case WM_SIZE:
            UpdateScrollSize();
            return FALSE;
        case WM_HSCROLL:
        case WM_VSCROLL:
            OnScroll(message == WM_VSCROLL ? 1 : 0, LOWORD(wParam));
            result = 0;
            return TRUE;
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            // Turning the wheel away from the user is positive and moves up. A delta of -240 is -2
            // notches; with a line step of 100 that moves 600 pixels down.
            ScrollTo({m_position.x, m_position.y - notches * kWheelLines * m_line.cy});
            result = 0;
            return TRUE;
        }
        case WM_RBUTTONDOWN:
            OnContextMenu();
            result = 0;
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == kCenterCommand) {
                ToggleCenter();
                return TRUE;
            }
            if (LOWORD(wParam) == kStretchCommand) {
                ToggleStretch();
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// ---- the viewer ----

CPictureViewer::CPictureViewer(std::string title, std::string picturePath, bool deleteOnClose)
    : platform::ui::Dialog(IDD_PICTURE_VIEWER),
      m_title(std::move(title)),
      m_path(std::move(picturePath)),
      m_deleteOnClose(deleteOnClose) {
    res::RegisterAll();
}

// A viewer closed by its frame's close box or at the program's exit takes its picture along too.
CPictureViewer::~CPictureViewer() {
    // Done while m_box still exists, since the members are destroyed after this body and the box's
    // window goes with the dialog.
    if (m_hWnd) DestroyWindow();
    if (m_deleteOnClose) ::DeleteFile(m_path.c_str());
}

// The rectangle and the style offered by the frame are not used.
HWND CPictureViewer::CreateViewWindow(HWND parent, const RECT&, DWORD) { return Create(parent); }

BOOL CPictureViewer::OnInitDialog(HWND, LPARAM) {
    SetWindowText(m_hWnd, m_title.c_str());
    // The close button is there for Esc alone.
    ShowWindow(GetDlgItem(IDCANCEL), SW_HIDE);
    m_box.Attach(GetDlgItem(kPicture));
    m_box.Load(m_path);
    return TRUE;
}

bool CPictureViewer::PreTranslateMessage(MSG* message) {
    if (message->message != WM_KEYDOWN || message->wParam != VK_ESCAPE) return false;
    OnCancel();
    return true;
}

BOOL CPictureViewer::OnCommand(WORD id, WORD code, HWND) {
    // Code 0 is a button click, which is also what the dialog manager reports for Esc.
    if (id == IDCANCEL && code == 0) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

// The frame owns the viewer and frees it as its window goes.
void CPictureViewer::OnCancel() {
    if (m_deleteOnClose) ::DeleteFile(m_path.c_str());
    // Posted, not sent, so this handler has returned before the frame handles the close and frees
    // the viewer.
    PostMessage(GetParent(m_hWnd), WM_CLOSE, 0, 0);
}
