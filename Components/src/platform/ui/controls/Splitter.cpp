// The splitter class over Qt's: the position is the window's own, as the panes' owner set it or the
// user dragged it, and is laid out again whenever the splitter changes size.
#include "platform/ui/controls/Splitter.h"

#include <QResizeEvent>
#include <QSplitter>
#include <algorithm>

#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

struct SplitterState : ClassState {
    int position = 0;
};

bool Horizontal(const WindowObject& w) { return (w.style & SPS_HORIZONTAL) != 0; }

int Extent(const QSplitter& splitter) {
    return splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
}

void LayOut(QSplitter& splitter, int position) {
    if (splitter.count() < 2) return;
    const int extent = Extent(splitter);
    const int first = std::clamp(position, 0, std::max(0, extent - kSplitterBarWidth));
    splitter.setSizes({first, std::max(0, extent - first - kSplitterBarWidth)});
}

// Qt shares out a change of size by the panes' weights; the first pane keeps its size here.
class SplitterWidget : public QSplitter {
public:
    SplitterWidget(Qt::Orientation orientation, QWidget* parent, HWND handle)
        : QSplitter(orientation, parent), m_handle(handle) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QSplitter::resizeEvent(event);
        if (WindowObject* w = FindWindow(m_handle)) LayOut(*this, StateOf<SplitterState>(*w).position);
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
    QObject::connect(splitter, &QSplitter::splitterMoved, [handle](int position, int) {
        if (WindowObject* o = FindWindow(handle)) StateOf<SplitterState>(*o).position = position;
    });
    return splitter;
}

RECT PaneRect(WindowObject& w, int pane) {
    const QWidget* widget = w.widget.data();
    const int width = widget ? widget->width() : 0;
    const int height = widget ? widget->height() : 0;
    const int extent = Horizontal(w) ? height : width;
    const int first = std::clamp(StateOf<SplitterState>(w).position, 0, std::max(0, extent));
    const int start = pane == 0 ? 0 : std::min(extent, first + kSplitterBarWidth);
    const int end = pane == 0 ? first : extent;
    return Horizontal(w) ? RECT{0, start, width, end} : RECT{start, 0, end, height};
}

LRESULT SplitterProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* splitter = WidgetAs<QSplitter>(w);
    switch (message) {
        case SPM_SETPANE: {
            QWidget* pane = WidgetOf(reinterpret_cast<HWND>(lParam));
            if (!splitter || !pane || wParam > 1 || pane->parentWidget() != splitter) return FALSE;
            splitter->insertWidget(static_cast<int>(wParam), pane);
            splitter->setStretchFactor(0, 0);
            if (splitter->count() > 1) splitter->setStretchFactor(1, 1);
            LayOut(*splitter, StateOf<SplitterState>(w).position);
            return TRUE;
        }
        case SPM_SETPOS:
            StateOf<SplitterState>(w).position = std::max(0, static_cast<int>(wParam));
            if (splitter && lParam) LayOut(*splitter, StateOf<SplitterState>(w).position);
            return TRUE;
        case SPM_GETPOS:
            return StateOf<SplitterState>(w).position;
        case SPM_GETPANERECT:
            if (wParam > 1 || !lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = PaneRect(w, static_cast<int>(wParam));
            return TRUE;
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterSplitterClass() { RegisterControlClass({SPLITTER_CLASS, CreateSplitter, SplitterProc}); }

}  // namespace platform::ui
