// The up-down class: a window of its own that paints two arrow buttons, steps on a press of either
// and repeats while the button is held. The range starts as Windows' (100 down to 0), so the up arrow
// reports a delta of -1 until a range is set that runs upwards.
#include "platform/ui/controls/UpDown.h"

#include <algorithm>

#include "platform/gdi/Draw.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 60;

struct UpDownState : ClassState {
    int lower = 100;
    int upper = 0;
    int position = 0;
    int pressed = 0;  // the delta of the arrow held down, 0 when none
};

// The delta of the upper (or, across, the right) arrow: towards the upper end of the range.
int UpDelta(const UpDownState& s) { return s.lower <= s.upper ? 1 : -1; }

void Step(WindowObject& w, int delta) {
    UpDownState& s = StateOf<UpDownState>(w);
    NMUPDOWN change{{w.handle, static_cast<UINT_PTR>(w.id), UDN_DELTAPOS}, s.position, delta};
    const HWND handle = w.handle;
    const LRESULT refused = w.parent ? SendMessage(w.parent, WM_NOTIFY, static_cast<WPARAM>(w.id),
                                                   reinterpret_cast<LPARAM>(&change))
                                     : 0;
    WindowObject* again = FindWindow(handle);
    if (refused || !again) return;
    const int low = std::min(s.lower, s.upper), high = std::max(s.lower, s.upper);
    s.position = std::clamp(s.position + change.iDelta, low, high);
}

void PaintArrows(WindowObject& w) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(w.handle, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(w.handle, &client);
    const UpDownState& s = StateOf<UpDownState>(w);
    const bool across = w.style & UDS_HORZ;
    const LONG middle = across ? (client.left + client.right) / 2 : (client.top + client.bottom) / 2;
    RECT first = client, second = client;
    if (across)
        first.right = second.left = middle;
    else
        first.bottom = second.top = middle;
    const int up = UpDelta(s);
    // The first half is the up (across: left, down) arrow.
    const int firstDelta = across ? -up : up;
    DrawFrameControl(dc, &first, DFC_BUTTON, DFCS_BUTTONPUSH | (s.pressed == firstDelta ? DFCS_PUSHED : 0));
    DrawFrameControl(dc, &second, DFC_BUTTON, DFCS_BUTTONPUSH | (s.pressed == -firstDelta ? DFCS_PUSHED : 0));
    const HBRUSH arrowBrush = GetSysColorBrush(IsWindowEnabled(w.handle) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const HGDIOBJ oldBrush = SelectObject(dc, arrowBrush);
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    for (int half = 0; half < 2; ++half) {
        const RECT& r = half == 0 ? first : second;
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        const int a = std::max<LONG>(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
        // The first half points up (across: left), the second down (right).
        const int dir = half == 0 ? -1 : 1;
        POINT points[3];
        if (across) {
            points[0] = {cx + dir * a / 2, cy};
            points[1] = {cx - dir * a / 2, cy - a};
            points[2] = {cx - dir * a / 2, cy + a};
        } else {
            points[0] = {cx, cy + dir * a / 2};
            points[1] = {cx - a, cy - dir * a / 2};
            points[2] = {cx + a, cy - dir * a / 2};
        }
        Polygon(dc, points, 3);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EndPaint(w.handle, &paint);
}

// The delta of the arrow under a client point.
int DeltaAt(WindowObject& w, LPARAM point) {
    RECT client{};
    GetClientRect(w.handle, &client);
    const int up = UpDelta(StateOf<UpDownState>(w));
    if (w.style & UDS_HORZ) return GET_X_LPARAM(point) < (client.left + client.right) / 2 ? -up : up;
    return GET_Y_LPARAM(point) < (client.top + client.bottom) / 2 ? up : -up;
}

void Press(WindowObject& w, LPARAM point) {
    if (!IsWindowEnabled(w.handle)) return;
    const HWND handle = w.handle;
    const int delta = DeltaAt(w, point);
    StateOf<UpDownState>(w).pressed = delta;
    InvalidateRect(handle, nullptr, FALSE);
    Step(w, delta);
    if (IsWindow(handle)) SetTimer(handle, kRepeatTimer, kFirstRepeatMs, nullptr);
}

void Release(WindowObject& w) {
    KillTimer(w.handle, kRepeatTimer);
    StateOf<UpDownState>(w).pressed = 0;
    InvalidateRect(w.handle, nullptr, FALSE);
}

LRESULT UpDownProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    UpDownState& s = StateOf<UpDownState>(w);
    switch (message) {
        case WM_CREATE: {
            // Made without a width, it takes a scroll bar's.
            RECT r{};
            GetClientRect(w.handle, &r);
            if (r.right - r.left == 0) ResizeWidget(w, GetSystemMetrics(SM_CXVSCROLL), r.bottom - r.top);
            return 0;
        }
        case WM_PAINT:
            PaintArrows(w);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            Press(w, lParam);
            return 0;
        case WM_LBUTTONUP:
            Release(w);
            return 0;
        case WM_TIMER:
            if (wParam == kRepeatTimer && s.pressed) {
                SetTimer(w.handle, kRepeatTimer, kRepeatMs, nullptr);
                Step(w, s.pressed);
            }
            return 0;
        case UDM_SETRANGE32:
            s.lower = static_cast<int>(static_cast<std::intptr_t>(wParam));
            s.upper = static_cast<int>(lParam);
            return 0;
        case UDM_GETRANGE32:
            if (wParam) *reinterpret_cast<int*>(wParam) = s.lower;
            if (lParam) *reinterpret_cast<int*>(lParam) = s.upper;
            return 0;
        case UDM_SETPOS32: {
            const int previous = s.position;
            s.position =
                std::clamp(static_cast<int>(lParam), std::min(s.lower, s.upper), std::max(s.lower, s.upper));
            return previous;
        }
        case UDM_GETPOS32:
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
            return s.position;
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterUpDownClass() { RegisterControlClass({UPDOWN_CLASS, CreatePlatformWidget, UpDownProc}); }

}  // namespace platform::ui
