/*
 * Gives a subclassed button the look of an image from a list, with an edge and an optional
 * tooltip. Images and tip text may be set before or after SubclassWindow, which applies what was
 * stored earlier. Mouse messages are relayed to the tooltip, switch the hover state on and trigger
 * repaints, but still go on to the button, whose own pushed state decides what Paint draws. A
 * timer that runs only during hover switches it off again.
 */
#include "platform/ui/controls/ImageButton.h"

#include "platform/gdi/Draw.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ToolTip.h"

namespace platform::ui {
namespace {

// Hover ends when a check finds the cursor outside: the layer reports no mouse leaving.
constexpr UINT_PTR kHoverTimer = 0x4B1;
// In milliseconds, so the hover look can outlast the cursor by about a tenth of a second.
constexpr UINT kHoverCheck = 100;

}  // namespace

// The image list is only referred to, never destroyed here, so it must outlive the button's use of
// it.
ImageButton::ImageButton(DWORD extendedStyle, HIMAGELIST images) : m_style(extendedStyle), m_images(images) {}

// The tooltip is created with the button as its owner and may already be gone with it, hence the
// IsWindow check.
ImageButton::~ImageButton() {
    if (m_toolTip && IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
}

BOOL ImageButton::SubclassWindow(HWND button) {
    if (!WindowImpl::SubclassWindow(button)) return FALSE;
    if (m_style & BMPBTN_AUTOSIZE) Resize();
    // A copy is passed because SetToolTipText assigns to m_toolTipText, which would otherwise be
    // its own source.
    if (!m_toolTipText.empty()) SetToolTipText(std::string(m_toolTipText).c_str());
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

// A negative pushed, hover or disabled index means there is no such image, and GetShownImage falls
// back to another.
void ImageButton::SetImages(int normal, int pushed, int focusOrHover, int disabled) {
    m_normal = normal;
    m_pushed = pushed;
    m_hover = focusOrHover;
    m_disabled = disabled;
    if (m_hWnd) {
        if (m_style & BMPBTN_AUTOSIZE) Resize();
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

// Before a window is attached the text is only stored and the answer is true. The tooltip window
// is made on the first call after that and reused later; false means it could not be created. A
// null text counts as empty.
bool ImageButton::SetToolTipText(const char* text) {
    m_toolTipText = text ? text : "";
    if (!m_hWnd) return true;
    if (!m_toolTip)
        m_toolTip =
            CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
    if (!m_toolTip) return false;
    TOOLINFO tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.lpszText = m_toolTipText.data();
    // The tool is identified by hwnd and uId, so removing it first keeps repeated calls from
    // registering the button twice.
    SendMessage(m_toolTip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(m_toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    return true;
}

// Disabled comes before pushed, and pushed before hover. With normal 0, pushed -1 and hover 2, a
// pressed button under the mouse shows 2, because the missing pushed image lets the hover test
// decide.
int ImageButton::GetShownImage() const {
    if (!m_hWnd) return m_normal;
    if (!IsWindowEnabled(m_hWnd)) return m_disabled >= 0 ? m_disabled : m_normal;
    const auto state = static_cast<WPARAM>(SendMessage(m_hWnd, BM_GETSTATE, 0, 0));
    if ((state & BST_PUSHED) && m_pushed >= 0) return m_pushed;
    if (m_hovered && m_hover >= 0) return m_hover;
    return m_normal;
}

// Without a list, or if its icon size cannot be read, the button keeps its size.
void ImageButton::Resize() {
    int width = 0, height = 0;
    if (m_images && ImageList_GetIconSize(m_images, &width, &height))
        SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void ImageButton::SetHovered(bool hovered) {
    // Mouse moves arrive in quick succession; only a real change starts or stops the timer and
    // repaints.
    if (hovered == m_hovered) return;
    m_hovered = hovered;
    if (hovered)
        SetTimer(m_hWnd, kHoverTimer, kHoverCheck, nullptr);
    else
        KillTimer(m_hWnd, kHoverTimer);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void ImageButton::Paint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_hWnd, &paint);
    if (!dc) return;
    RECT r{};
    GetClientRect(m_hWnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const bool enabled = IsWindowEnabled(m_hWnd);
    const bool pushed = enabled && (static_cast<WPARAM>(SendMessage(m_hWnd, BM_GETSTATE, 0, 0)) & BST_PUSHED);
    // The hover style stays flat until the mouse comes over the button.
    if (pushed) {
        RECT edge = r;
        DrawEdge(dc, &edge, (m_style & BMPBTN_HOVER) ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    } else if (!(m_style & BMPBTN_HOVER) || (m_hovered && enabled)) {
        RECT edge = r;
        DrawEdge(dc, &edge, (m_style & BMPBTN_HOVER) ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
    }
    int width = 0, height = 0;
    if (m_images && ImageList_GetIconSize(m_images, &width, &height)) {
        // A pushed image moves 1 pixel right and down: a 16-pixel image in a 24-pixel button
        // starts at 4, or at 5 when pushed.
        const int shift = pushed ? 1 : 0;
        ImageList_Draw(m_images, GetShownImage(), dc, (r.right - width) / 2 + shift,
                       (r.bottom - height) / 2 + shift, ILD_TRANSPARENT);
    }
    EndPaint(m_hWnd, &paint);
}

// FALSE lets the message continue to the button's own handling, so clicks still work; TRUE ends it
// here with the given result.
BOOL ImageButton::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT& result) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            if (m_toolTip) {
                MSG relayed{window, message, wParam, lParam, 0, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
                SendMessage(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
            }
            if (message == WM_MOUSEMOVE && (m_style & BMPBTN_HOVER)) SetHovered(true);
            InvalidateRect(window, nullptr, TRUE);
            return FALSE;
        case WM_TIMER:
            // Timers with another id belong to the button or its user and are passed on.
            if (wParam != kHoverTimer) return FALSE;
            {
                POINT cursor{};
                RECT r{};
                GetCursorPos(&cursor);
                GetWindowRect(window, &r);
                // The right and bottom edges lie outside the window: a button from 10 to 34 covers
                // x from 10 to 33.
                if (cursor.x < r.left || cursor.x >= r.right || cursor.y < r.top || cursor.y >= r.bottom)
                    SetHovered(false);
            }
            result = 0;
            return TRUE;
        case WM_ENABLE:
            InvalidateRect(window, nullptr, TRUE);
            return FALSE;
        case WM_PAINT:
            Paint();
            result = 0;
            return TRUE;
        case WM_NCDESTROY:
            if (m_toolTip && IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
            // The handle is cleared so the destructor does not use it again, and the hover flag so
            // that a button attached later starts flat and its first mouse move starts a new
            // timer.
            m_toolTip = nullptr;
            m_hovered = false;
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace platform::ui
