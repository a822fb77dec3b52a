// The progress bar class over Qt's: the range, position and step are the window's own, as Windows
// keeps them (a position outside the range is held at its ends).
#include "platform/ui/controls/Progress.h"

#include <QProgressBar>
#include <algorithm>
#include <utility>

#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// The messages read and write these fields and never ask the Qt bar, which is only repainted from
// them through MoveTo and Show. The starting range and position match what CreateProgress gives
// the bar.
struct ProgressState : ClassState {
    int lower = 0;
    int upper = 100;
    int position = 0;
    int step = 10;
};

QWidget* CreateProgress(WindowObject&, const CreateParams& p) {
    auto* bar = new QProgressBar(p.parentWidget);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    if (p.style & PBS_VERTICAL) bar->setOrientation(Qt::Vertical);
    return bar;
}

// The range goes in before the value because QProgressBar ignores a value outside its current
// range.
void Show(WindowObject& w) {
    const ProgressState& s = StateOf<ProgressState>(w);
    if (auto* bar = WidgetAs<QProgressBar>(w)) {
        bar->setRange(s.lower, std::max(s.lower, s.upper));
        bar->setValue(s.position);
    }
}

LRESULT MoveTo(WindowObject& w, int position) {
    ProgressState& s = StateOf<ProgressState>(w);
    const int previous = s.position;
    s.position = std::clamp(position, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
    Show(w);
    return previous;
}

LRESULT ProgressProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    ProgressState& s = StateOf<ProgressState>(w);
    switch (message) {
        case PBM_SETRANGE:
        case PBM_SETRANGE32: {
            // Taken before the fields change. Each end keeps only its low 16 bits here, so an
            // upper end of 70000 comes back as 4464.
            const LRESULT previous = MAKELPARAM(s.lower, s.upper);
            if (message == PBM_SETRANGE) {
                // The cast to short restores the sign: a low word of 0xFFF6 becomes -10, not
                // 65526.
                s.lower = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
                s.upper = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            } else {
                s.lower = static_cast<int>(wParam);
                s.upper = static_cast<int>(lParam);
            }
            // Moving to the present position clamps it to the new range and redraws: 80 becomes 50
            // when the range shrinks to 0..50.
            MoveTo(w, s.position);
            return previous;
        }
        case PBM_GETRANGE:
            return wParam ? s.lower : s.upper;
        case PBM_SETPOS:
            return MoveTo(w, static_cast<int>(wParam));
        case PBM_DELTAPOS:
            return MoveTo(w, s.position + static_cast<int>(wParam));
        case PBM_GETPOS:
            return s.position;
        case PBM_SETSTEP:
            return std::exchange(s.step, static_cast<int>(wParam));
        case PBM_STEPIT: {
            const int next = s.position + s.step;
            // The overshoot carries over: in 0..100 with step 10, 95 gives 105 and lands on 5. A
            // negative step does not wrap; MoveTo holds it at the lower end.
            return MoveTo(w, next > s.upper ? s.lower + (next - s.upper) : next);
        }
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterProgressClass() { RegisterControlClass({PROGRESS_CLASS, CreateProgress, ProgressProc}); }

}  // namespace platform::ui
