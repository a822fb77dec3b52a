// The chart's mouse: splitter drags between zones, drags of figures and zone elements, time-range
// zooms, the selection of draws and the input of the drawing tool, with repaints on moves held to a
// few a second.
#include <chrono>
#include <map>

#include "platform/gdi/Draw.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "terminal/charts/Graph.h"
#include "terminal/res/charts/Resource.h"

namespace QvGraph {
namespace {

// The ID must differ from those of the window's other timers, since SetTimer with an ID in use on
// the same window replaces that timer.
constexpr UINT_PTR kTrailingRepaintTimer = 0x4752;

// The charts whose trailing repaint is due, by window: a timer procedure gets only the window.
std::map<HWND, CGraph*>& PendingRepaints() {
    static std::map<HWND, CGraph*> charts;
    return charts;
}

// Windows timers repeat until killed, so this one is killed first to make it a single shot. The
// entry leaves the map before the chart is called, which lets the chart register again at its next
// held-back move.
void OnTrailingRepaintTimer(HWND window, UINT, UINT_PTR, DWORD) {
    KillTimer(window, kTrailingRepaintTimer);
    auto& pending = PendingRepaints();
    auto found = pending.find(window);
    if (found == pending.end()) return;
    CGraph* chart = found->second;
    pending.erase(found);
    chart->TrailingRepaint();
}

void SetCursorTo(const char* name) { SetCursor(LoadCursor(nullptr, name)); }

}  // namespace

// The dirty flag is set even without a window. With now set, UpdateWindow has the paint done
// before the call returns; otherwise it waits for the message loop, where several invalidations
// merge into one paint.
void CGraph::Repaint(bool now) {
    m_dirty = true;
    if (!m_window) return;
    InvalidateRect(m_window, &m_chartRect, TRUE);
    if (now) UpdateWindow(m_window);
}

// Milliseconds from m_monotonic when one is set, else from the steady clock, which does not jump
// when the system time is changed, so differences between two readings never go negative.
std::int64_t CGraph::MonotonicNow() const {
    if (m_monotonic) return m_monotonic();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CGraph::TrailingRepaint() {
    m_trailingRepaint = false;
    m_lastMoveRepaint = MonotonicNow();
    Repaint(false);
}

// The map holds a plain pointer to the chart, so this has to run before the chart goes away and
// while m_window is still the window the timer was set on.
void CGraph::CancelTrailingRepaint() {
    if (!m_trailingRepaint) return;
    m_trailingRepaint = false;
    PendingRepaints().erase(m_window);
    if (m_window) KillTimer(m_window, kTrailingRepaintTimer);
}

// Repaints at once when the last move repaint is long enough ago, else leaves one timer to do it.
// The limit is 100 ms while a drawing tool is active or the button is down, and 250 ms for plain
// hovering.
void CGraph::ThrottleRepaint() {
    const std::int64_t now = MonotonicNow();
    const std::int64_t limit = m_toolNumber != kToolPointer || m_buttonDown ? 100 : 250;
    if (now - m_lastMoveRepaint > limit) {
        m_lastMoveRepaint = now;
        // The recorded press point moves along with each repaint. A range selection is not
        // affected: OnMouseMove returns before it gets here, so its fixed edge stays where the
        // button went down.
        if (m_pressRecorded) m_pressPoint = m_mousePoint;
        Repaint(false);
        return;
    }
    // Held back: the last move still shows once the time is up. The dirty flag stays as data set it.
    if (m_trailingRepaint || !m_window) return;
    m_trailingRepaint = true;
    PendingRepaints()[m_window] = this;
    // The delay ends one millisecond past the limit. With the last repaint at 1000, a limit of 250
    // and a move at 1100, it is 1000 + 250 + 1 - 1100 = 151 ms, so the timer is due at 1251. It is
    // at least 1, because elapsed time over the limit was handled above.
    SetTimer(m_window, kTrailingRepaintTimer, static_cast<UINT>(m_lastMoveRepaint + limit + 1 - now),
             &OnTrailingRepaintTimer);
}

// The upper bound is never below the lower one, as std::clamp requires; when the margins leave no
// room both edges end up at left. The edges are not sorted, so a selection dragged leftwards keeps
// left greater than right.
void CGraph::ClampToPlotArea(RECT& r) const {
    const LONG left = m_chartRect.left + m_leftMargin, right = m_chartRect.right - m_rightMargin;
    r.left = std::clamp(r.left, left, std::max(left, right));
    r.right = std::clamp(r.right, left, std::max(left, right));
}

void CGraph::DrawSplitterDragBar() {
    if (m_window) platform::ui::InvertOverlayRect(m_window, m_dragBar, true);
}

// Only the two edge columns are inverted, each one pixel wide, so it does not matter which edge is
// further left. Inverting the same columns a second time restores the pixels, so callers erase by
// drawing again before they change the rectangle.
void CGraph::DrawRangeSelection(HDC dc) {
    const RECT& r = m_rangeSelection;
    const RECT columns[2] = {{r.left, r.top, r.left + 1, r.bottom}, {r.right, r.top, r.right + 1, r.bottom}};
    for (const RECT& c : columns) {
        if (dc)
            PatBlt(dc, c.left, c.top, 1, c.bottom - c.top, DSTINVERT);
        else if (m_window)
            platform::ui::InvertOverlayRect(m_window, c, false);
    }
}

void CGraph::OnMouseMove(POINT p) {
    m_mousePoint = p;
    if (m_splitterDragging) {
        SetCursorTo(IDC_SIZENS);
        // The first call takes the bar off its old place and the second puts it on the new one;
        // the rectangle may change only between the two.
        DrawSplitterDragBar();
        m_dragBar.top = p.y - m_splitterHeight / 2;
        m_dragBar.bottom = p.y + m_splitterHeight / 2;
        DrawSplitterDragBar();
        return;
    }
    for (int i = 0; i < GetSplitterCount(); ++i)
        if (PointInRect(p, GetSplitterRect(i))) {
            SetCursorTo(IDC_SIZENS);
            // OnLButtonDown does no splitter test of its own but relies on the index left here by
            // the last move.
            m_hoveredSplitter = i;
            return;
        }
    m_hoveredSplitter = -1;
    if (m_toolNumber == kToolText) SetCursorTo(MAKEINTRESOURCE(IDC_CHART_TEXT));
    if (m_toolNumber == kToolPointer)
        for (CGraphModelDraw* figure : m_chartFigures)
            if (figure->OnMouseMove(p)) return;
    // Comes before the zones and the tool, so neither sees the moves of a range selection.
    if (m_rangeSelecting) {
        DrawRangeSelection(nullptr);
        m_rangeSelection = RECT{m_pressPoint.x, m_chartRect.top, p.x, m_chartRect.bottom};
        ClampToPlotArea(m_rangeSelection);
        DrawRangeSelection(nullptr);
        return;
    }
    for (auto& zone : m_zones)
        if (zone->OnMouseMove(p)) return;
    m_tool->OnMouseMove(p);
    ThrottleRepaint();
}

void CGraph::OnLButtonDown(POINT p) {
    m_buttonDown = true;
    m_mousePoint = p;
    m_pressRecorded = false;
    bool inZone = false;
    const CXAxisStrip* axis =
        m_timeAxis ? static_cast<CXAxisStrip*>(m_timeAxis.get()) : m_nonLinearAxis.get();
    if (axis && PointInRect(p, axis->GetRect())) {
        m_pressPoint = p;
        m_pressRecorded = true;
    } else if (FindZoneAt(p) >= 0) {
        m_pressPoint = p;
        m_pressRecorded = true;
        inZone = true;
    }
    // True for a press on the time axis strip only; a press in a zone is recorded too but starts a
    // range selection only with Shift held.
    const bool onAxis = m_pressRecorded && !inZone;
    // With the mouse captured, moves and the release still arrive when the cursor leaves the
    // window during a drag.
    if (m_window) SetCapture(m_window);

    if (m_hoveredSplitter >= 0) {
        for (CGraphModelDraw* figure : m_chartFigures)
            if (figure->OnLButtonDown()) {
                DeselectAll();
                return;
            }
        DeselectAll();
        SetCursorTo(IDC_SIZENS);
        m_dragBar = GetSplitterRect(m_hoveredSplitter);
        m_splitterDragging = true;
        DrawSplitterDragBar();
        return;
    }
    if (m_toolNumber == kToolPointer)
        for (size_t i = 0; i < m_chartFigures.size(); ++i)
            if (m_chartFigures[i]->OnLButtonDown()) {
                // Figures before this one were offered the press and declined it; those after it
                // never see it, so they are deselected here. The chart's selection pointers follow
                // at the release, through RefreshSelection.
                for (size_t j = i + 1; j < m_chartFigures.size(); ++j) m_chartFigures[j]->SetSelected(false);
                for (auto& zone : m_zones) zone->DeselectModelDraws();
                return;
            }
    for (auto& zone : m_zones)
        if (zone->OnLButtonDown()) break;
    if (axis && ((onAxis && !m_rangeSelecting) || (GetKeyState(VK_SHIFT) < 0 && inZone))) {
        // The selection starts with no width at the press point, and the moves then set its right
        // edge.
        m_rangeSelection = RECT{m_pressPoint.x, m_chartRect.top, m_pressPoint.x, m_chartRect.bottom};
        ClampToPlotArea(m_rangeSelection);
        m_rangeSelecting = true;
        DrawRangeSelection(nullptr);
    }
    RefreshSelection();
}

bool CGraph::OnLButtonUp() {
    m_buttonDown = false;
    ReleaseCapture();
    if (m_splitterDragging && m_hoveredSplitter >= 0) {
        // The inverted bar has to be taken off before the splitter moves, while m_dragBar still
        // matches what is on screen.
        InvalidateAll();
        DrawSplitterDragBar();
        const RECT splitter = GetSplitterRect(m_hoveredSplitter);
        // The offset is the distance between the two centres: a bar at 248 to 252 and a splitter
        // at 200 to 204 give 250 - 202 = 48.
        MoveSplitter(m_hoveredSplitter,
                     (m_dragBar.top + m_dragBar.bottom) / 2 - (splitter.top + splitter.bottom) / 2);
        SetCursorTo(IDC_ARROW);
        Repaint(true);
    } else if (m_splitterDragging) {
        DrawSplitterDragBar();
    }
    m_hoveredSplitter = -1;
    m_splitterDragging = false;
    if (m_toolNumber == kToolPointer)
        for (CGraphModelDraw* figure : m_chartFigures) figure->EndDrag(nullptr);
    for (auto& zone : m_zones) zone->OnLButtonUp();
    if (m_pressRecorded && m_rangeSelecting) {
        DrawRangeSelection(nullptr);
        const LONG x1 = std::min(m_rangeSelection.left, m_rangeSelection.right);
        const LONG x2 = std::max(m_rangeSelection.left, m_rangeSelection.right);
        // A selection of 5 pixels or less counts as a click and leaves the view as it is.
        if (x2 - x1 > 5) {
            const double plotRight = m_chartRect.right - m_rightMargin;
            const double width = plotRight - (m_chartRect.left + m_leftMargin);
            // c is the selected share of the plot width and b the share to the right of the
            // selection; width is a double, so neither division is cut to a whole number.
            const double c = (x2 - x1) / width, b = (plotRight - x2) / width;
            if (m_timeAxis) {
                std::int64_t total = 0, w = 0, r = 0;
                GetTimeAxisView(total, w, r);
                // With a plot from 100 to 1100 and a selection from 600 to 850, c and b are both
                // 0.25. A view with w = 400 and r = 1000 then becomes a width of 100 with r = 900.
                if (x2 != plotRight) r -= static_cast<std::int64_t>(b * w);
                SetVisibleRange(static_cast<std::int64_t>(c * w), r, 0);
            } else if (m_nonLinearAxis) {
                std::int64_t w = 0, r = 0;
                GetNonLinearAxisView(w, r);
                w = static_cast<std::int64_t>(c * w);
                r = std::max<std::int64_t>(0, r - static_cast<std::int64_t>(b * w));
                SetNonLinearVisibleRange(w, r);
            }
            SetCursorTo(IDC_ARROW);
            m_dirty = true;
            if (m_window) {
                InvalidateRect(m_window, nullptr, TRUE);
                UpdateWindow(m_window);
            }
        }
    }
    m_rangeSelecting = false;
    m_pressRecorded = false;
    RefreshSelection();
    // The tool gets the release last, when drags have ended and the selection is up to date, and
    // its answer is the caller's result.
    return m_tool->OnLButtonUp();
}

void CGraph::OnRButtonDown() {
    for (CGraphModelDraw* figure : m_chartFigures) figure->OnRButtonHit();
    for (auto& zone : m_zones) zone->OnRButton();
    m_pressRecorded = false;
    RefreshSelection();
}

void CGraph::OnRButtonUp() {
    for (auto& zone : m_zones) zone->OnRButton();
    RefreshSelection();
}

void CGraph::CancelMouseAction() {
    m_buttonDown = false;
    ReleaseCapture();
    SetCursorTo(IDC_ARROW);
    for (CGraphModelDraw* figure : m_chartFigures) figure->CancelDrag();
    for (auto& zone : m_zones) zone->CancelDrag();
    // The feedback of a splitter drag or a range selection goes with the action.
    if (m_splitterDragging) DrawSplitterDragBar();
    // Both overlays are taken off while the flags still tell which of them is on screen, so the
    // flags are cleared only afterwards.
    if (m_rangeSelecting) DrawRangeSelection(nullptr);
    m_splitterDragging = m_rangeSelecting = m_pressRecorded = false;
    m_hoveredSplitter = -1;
    Repaint(true);
}

// ---- selection ----

CGraph::STaken CGraph::TakenUnderCursor() {
    STaken taken;
    // The first kind found wins and the rest stay unset: drawing, then trade item, then indicator,
    // then series.
    if ((taken.drawing = FindSelectedModelDraw())) return taken;
    if ((taken.tradeItem = FindSelectedTradeInfoDraw())) return taken;
    if ((taken.indicator = FindSelectedMathModelDraw())) return taken;
    taken.series = FindGraphDrawAtMouse();
    return taken;
}

void CGraph::RefreshSelection() {
    // All four pointers are assigned from one result, so at most one is non-null afterwards and a
    // stale one cannot remain.
    const STaken taken = TakenUnderCursor();
    m_selectedModelDraw = taken.drawing;
    m_selectedTradeInfoDraw = taken.tradeItem;
    m_selectedMathDraw = taken.indicator;
    m_selectedGraphDraw = taken.series;
}

CGraphDraw* CGraph::FindGraphDrawAtMouse() {
    const int zone = FindZoneAt(m_mousePoint);
    return zone < 0 ? nullptr : m_zones[zone]->FindGraphDrawAt(m_mousePoint);
}

CGraphModelDraw* CGraph::FindSelectedModelDraw() {
    // A selected chart figure is found wherever the cursor is and goes before the zones; a
    // selection inside a zone is found only while the last mouse point lies in that zone.
    for (CGraphModelDraw* figure : m_chartFigures)
        if (figure->IsSelected()) return figure;
    const int zone = FindZoneAt(m_mousePoint);
    return zone < 0 ? nullptr : m_zones[zone]->GetSelectedModelDraw();
}

CMathModelDraw* CGraph::FindSelectedMathModelDraw() {
    const int zone = FindZoneAt(m_mousePoint);
    return zone < 0 ? nullptr : m_zones[zone]->GetSelectedMathModelDraw();
}

CTradeInfoDraw* CGraph::FindSelectedTradeInfoDraw() {
    const int zone = FindZoneAt(m_mousePoint);
    return zone < 0 ? nullptr : m_zones[zone]->GetSelectedTradeInfoDraw();
}

// Clears the selected state in the draws as well as the chart's pointers, because RefreshSelection
// reads the pointers back from the draws and would otherwise restore them.
void CGraph::DeselectAll() {
    m_selectedGraphDraw = nullptr;
    m_selectedModelDraw = nullptr;
    m_selectedMathDraw = nullptr;
    m_selectedTradeInfoDraw = nullptr;
    for (auto& zone : m_zones) {
        zone->DeselectModelDraws();
        zone->DeselectMathModelDraws();
        zone->DeselectTradeInfoDraws();
    }
    for (CGraphModelDraw* figure : m_chartFigures) figure->SetSelected(false);
}

}  // namespace QvGraph
