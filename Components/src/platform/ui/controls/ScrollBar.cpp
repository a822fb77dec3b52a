// The scroll bar class over QScrollBar. Windows keeps the range up to nMax and a page of nPage; Qt's
// slider runs to the last position a page can start at, so its maximum is nMax - nPage + 1. A click
// or key moves nothing by itself: the parent hears the request and sets the position it wants; only
// the dragged thumb follows the mouse, as the track position.
#include "platform/ui/controls/ScrollBar.h"

#include <QScrollBar>
#include <algorithm>

#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

struct ScrollBarState : ClassState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int position = 0;
    int trackPosition = 0;
    bool tracking = false;
    bool quiet = false;  // set while the control itself moves the slider
};

int LastBarPosition(const ScrollBarState& s) {
    return std::max(s.min, s.max - std::max<int>(static_cast<int>(s.page) - 1, 0));
}

void ShowBar(WindowObject& w) {
    ScrollBarState& s = StateOf<ScrollBarState>(w);
    auto* bar = WidgetAs<QScrollBar>(w);
    if (!bar) return;
    s.quiet = true;
    bar->setRange(s.min, LastBarPosition(s));
    bar->setPageStep(std::max<int>(static_cast<int>(s.page), 1));
    if (!s.tracking) bar->setValue(s.position);
    s.quiet = false;
}

void ReportScroll(HWND handle, WORD request, int position) {
    WindowObject* w = FindWindow(handle);
    if (!w || !w->parent) return;
    const UINT message = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(w->parent, message, MAKEWPARAM(request, static_cast<WORD>(position)),
                reinterpret_cast<LPARAM>(handle));
}

WORD ScrollRequestOf(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        default:
            return SB_ENDSCROLL;
    }
}

QWidget* CreateScrollBar(WindowObject& w, const CreateParams& p) {
    auto* bar = new QScrollBar((p.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, p.parentWidget);
    bar->setFocusPolicy(Qt::NoFocus);
    const HWND handle = w.handle;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [handle, bar](int action) {
        WindowObject* window = FindWindow(handle);
        if (!window) return;
        ScrollBarState& s = StateOf<ScrollBarState>(*window);
        if (s.quiet || action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        // The slider stays where the parent's answer puts it.
        ReportScroll(handle, ScrollRequestOf(action), s.position);
        if (WindowObject* again = FindWindow(handle))
            bar->setSliderPosition(StateOf<ScrollBarState>(*again).position);
    });
    QObject::connect(bar, &QAbstractSlider::sliderPressed, bar, [handle, bar] {
        if (WindowObject* window = FindWindow(handle)) {
            ScrollBarState& s = StateOf<ScrollBarState>(*window);
            s.tracking = true;
            s.trackPosition = bar->sliderPosition();
        }
    });
    QObject::connect(bar, &QAbstractSlider::sliderMoved, bar, [handle](int position) {
        WindowObject* window = FindWindow(handle);
        if (!window || StateOf<ScrollBarState>(*window).quiet) return;
        StateOf<ScrollBarState>(*window).trackPosition = position;
        ReportScroll(handle, SB_THUMBTRACK, position);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [handle] {
        WindowObject* window = FindWindow(handle);
        if (!window) return;
        const int position = StateOf<ScrollBarState>(*window).trackPosition;
        ReportScroll(handle, SB_THUMBPOSITION, position);
        ReportScroll(handle, SB_ENDSCROLL, position);
        if (WindowObject* again = FindWindow(handle)) {
            StateOf<ScrollBarState>(*again).tracking = false;
            ShowBar(*again);
        }
    });
    return bar;
}

LRESULT SetBarInfo(WindowObject& w, const SCROLLINFO& info) {
    ScrollBarState& s = StateOf<ScrollBarState>(w);
    if (info.fMask & SIF_RANGE) {
        s.min = info.nMin;
        s.max = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE) s.page = info.nPage;
    const UINT span = static_cast<UINT>(s.max - s.min) + 1;
    s.page = std::min(s.page, span);
    if (info.fMask & SIF_POS) s.position = info.nPos;
    s.position = std::clamp(s.position, s.min, LastBarPosition(s));
    if (!s.tracking) s.trackPosition = s.position;
    ShowBar(w);
    return s.position;
}

LRESULT ScrollBarProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    ScrollBarState& s = StateOf<ScrollBarState>(w);
    switch (message) {
        // A scroll bar shows its own menu (scroll here, top, bottom) and passes none on.
        case WM_CONTEXTMENU:
            ShowQtContextMenu(w, lParam);
            return 0;
        case SBM_SETSCROLLINFO:
            return lParam ? SetBarInfo(w, *reinterpret_cast<const SCROLLINFO*>(lParam)) : s.position;
        case SBM_GETSCROLLINFO: {
            auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!info) return FALSE;
            if (info->fMask & SIF_RANGE) {
                info->nMin = s.min;
                info->nMax = s.max;
            }
            if (info->fMask & SIF_PAGE) info->nPage = s.page;
            if (info->fMask & SIF_POS) info->nPos = s.position;
            if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.tracking ? s.trackPosition : s.position;
            return TRUE;
        }
        case SBM_SETPOS: {
            const int previous = s.position;
            SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
            SetBarInfo(w, info);
            return previous;
        }
        case SBM_GETPOS:
            return s.position;
        case SBM_SETRANGE: {
            SCROLLINFO info{
                sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
            SetBarInfo(w, info);
            return s.position;
        }
        case SBM_GETRANGE:
            if (wParam) *reinterpret_cast<int*>(wParam) = s.min;
            if (lParam) *reinterpret_cast<int*>(lParam) = s.max;
            return 0;
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterScrollBarClass() { RegisterControlClass({WC_SCROLLBAR, CreateScrollBar, ScrollBarProc}); }

}  // namespace platform::ui

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (bar != SB_CTL || !info || !platform::ui::FindWindow(window)) return 0;
    return static_cast<int>(
        SendMessage(window, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
    if (!info || !platform::ui::FindWindow(window)) return FALSE;
    if (bar == SB_HORZ || bar == SB_VERT)
        return static_cast<BOOL>(SendMessage(window, kGetWindowScrollInfoMessage, static_cast<WPARAM>(bar),
                                             reinterpret_cast<LPARAM>(info)));
    if (bar != SB_CTL) return FALSE;
    return static_cast<BOOL>(SendMessage(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int GetScrollPos(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}
