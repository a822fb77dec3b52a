// The splitter class over Qt's: the position is the window's own, as the panes' owner set it or the
// user dragged it, and is laid out again whenever the splitter changes size, after the extended style
// has moved it for the new size.
#include "platform/ui/controls/Splitter.h"

#include <QResizeEvent>
#include <QSplitter>
#include <algorithm>

#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

struct SplitterState : ClassState {
    int position = 0;
    DWORD extendedStyle = 0;
    // What the extended style keeps across a change of size: the first pane's share of the space
    // between the panes, or the second pane's size.
    int proportion = 0;
    int secondSize = 0;
    int singlePane = SPS_PANE_NONE;
    HWND panes[2] = {};
};

bool Horizontal(const WindowObject& w) { return (w.style & SPS_HORIZONTAL) != 0; }

int Extent(const QSplitter& splitter) {
    return splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
}

// The space the two panes share.
int Space(const QSplitter& splitter) { return std::max(0, Extent(splitter) - kSplitterBarWidth); }

// The position is the pixel value; the extended style's measure follows it.
void KeepPosition(SplitterState& state, const QSplitter& splitter) {
    const int space = Space(splitter);
    state.proportion =
        space > 0
            ? static_cast<int>(static_cast<long long>(state.position) * kSplitterProportionalScale / space)
            : 0;
    state.proportion = std::clamp(state.proportion, 0, kSplitterProportionalScale);
    state.secondSize = std::max(0, Extent(splitter) - state.position);
}

// The splitter has a new size: the extended style decides where the bar goes.
void FollowSize(SplitterState& state, const QSplitter& splitter) {
    if (state.extendedStyle & SPS_EX_RIGHTALIGNED)
        state.position = std::max(0, Extent(splitter) - state.secondSize);
    else if (state.extendedStyle & SPS_EX_PROPORTIONAL)
        state.position = static_cast<int>(static_cast<long long>(state.proportion) * Space(splitter) /
                                          kSplitterProportionalScale);
}

void LayOut(QSplitter& splitter, const SplitterState& state) {
    if (splitter.count() < 2) return;
    const int extent = Extent(splitter);
    // A hidden pane of a Qt splitter takes no room, and neither does its handle.
    for (int pane : {SPS_PANE_FIRST, SPS_PANE_SECOND}) {
        const bool shown = state.singlePane == SPS_PANE_NONE || state.singlePane == pane;
        if (state.panes[pane]) ShowWindow(state.panes[pane], shown ? SW_SHOW : SW_HIDE);
    }
    if (state.singlePane != SPS_PANE_NONE) return;
    const int size = std::clamp(state.position, 0, std::max(0, extent - kSplitterBarWidth));
    splitter.setSizes({size, std::max(0, extent - size - kSplitterBarWidth)});
}

// Qt shares out a change of size by the panes' weights; the extended style decides here instead.
class SplitterWidget : public QSplitter {
public:
    SplitterWidget(Qt::Orientation orientation, QWidget* parent, HWND handle)
        : QSplitter(orientation, parent), m_handle(handle) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QSplitter::resizeEvent(event);
        if (WindowObject* w = FindWindow(m_handle)) {
            SplitterState& state = StateOf<SplitterState>(*w);
            FollowSize(state, *this);
            LayOut(*this, state);
        }
    }

private:
    HWND m_handle;
};

QWidget* CreateSplitter(WindowObject& w, const CreateParams& p) {
    auto* splitter = new SplitterWidget((p.style & SPS_HORIZONTAL) ? Qt::Vertical : Qt::Horizontal,
                                        p.parentWidget, w.handle);
    splitter->setHandleWidth(kSplitterBarWidth);
    splitter->setChildrenCollapsible(false);
    const HWND handle = w.handle;
    QObject::connect(splitter, &QSplitter::splitterMoved, [handle, splitter](int position, int) {
        if (WindowObject* o = FindWindow(handle)) {
            SplitterState& state = StateOf<SplitterState>(*o);
            state.position = position;
            KeepPosition(state, *splitter);
        }
    });
    return splitter;
}

RECT PaneRect(WindowObject& w, int pane) {
    const QWidget* widget = w.widget.data();
    const int width = widget ? widget->width() : 0;
    const int height = widget ? widget->height() : 0;
    const SplitterState& state = StateOf<SplitterState>(w);
    if (state.singlePane != SPS_PANE_NONE)
        return pane == state.singlePane ? RECT{0, 0, width, height} : RECT{0, 0, 0, 0};
    const int extent = Horizontal(w) ? height : width;
    const int first = std::clamp(state.position, 0, std::max(0, extent));
    const int start = pane == 0 ? 0 : std::min(extent, first + kSplitterBarWidth);
    const int end = pane == 0 ? first : extent;
    return Horizontal(w) ? RECT{0, start, width, end} : RECT{start, 0, end, height};
}

LRESULT SplitterProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* splitter = WidgetAs<QSplitter>(w);
    SplitterState& state = StateOf<SplitterState>(w);
    switch (message) {
        case SPM_SETPANE: {
            QWidget* pane = WidgetOf(reinterpret_cast<HWND>(lParam));
            if (!splitter || !pane || wParam > 1 || pane->parentWidget() != splitter) return FALSE;
            splitter->insertWidget(static_cast<int>(wParam), pane);
            state.panes[wParam] = reinterpret_cast<HWND>(lParam);
            splitter->setStretchFactor(0, 0);
            if (splitter->count() > 1) splitter->setStretchFactor(1, 1);
            LayOut(*splitter, state);
            return TRUE;
        }
        case SPM_SETPOS:
            state.position = std::max(0, static_cast<int>(wParam));
            if (splitter) KeepPosition(state, *splitter);
            if (splitter && lParam) LayOut(*splitter, state);
            return TRUE;
        case SPM_GETPOS:
            return state.position;
        case SPM_SETPROPORTIONALPOS: {
            const int proportion = std::clamp(static_cast<int>(wParam), 0, kSplitterProportionalScale);
            state.position = splitter ? static_cast<int>(static_cast<long long>(proportion) *
                                                         Space(*splitter) / kSplitterProportionalScale)
                                      : 0;
            if (splitter) KeepPosition(state, *splitter);
            // The share asked for stays the share, whatever the pixels made of it.
            state.proportion = proportion;
            if (splitter && lParam) LayOut(*splitter, state);
            return TRUE;
        }
        case SPM_GETPANERECT:
            if (wParam > 1 || !lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = PaneRect(w, static_cast<int>(wParam));
            return TRUE;
        case SPM_SETEXTENDEDSTYLE: {
            const DWORD before = state.extendedStyle;
            state.extendedStyle = static_cast<DWORD>(lParam);
            if (splitter) KeepPosition(state, *splitter);
            return before;
        }
        case SPM_GETEXTENDEDSTYLE:
            return state.extendedStyle;
        case SPM_SETSINGLEPANEMODE: {
            const int pane = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (pane != SPS_PANE_FIRST && pane != SPS_PANE_SECOND && pane != SPS_PANE_NONE) return FALSE;
            state.singlePane = pane;
            if (splitter) LayOut(*splitter, state);
            return TRUE;
        }
        case SPM_GETSINGLEPANEMODE:
            return state.singlePane;
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterSplitterClass() { RegisterControlClass({SPLITTER_CLASS, CreateSplitter, SplitterProc}); }

}  // namespace platform::ui
