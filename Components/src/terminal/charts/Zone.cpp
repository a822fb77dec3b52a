/*
 * Lays out and paints one pane of a chart and passes mouse events to the elements on it. Series
 * and indicators are filed under the id of their value axis, 1 for left and 2 for right, and that
 * key is how a draw finds its axis. The Collect methods feed the axes with value ranges and
 * markers from the draws. Draw sets the axis rectangles first, then paints grid and axes, the
 * elements clipped to the plot, and the legends on top. The zone owns its elements: series through
 * unique pointers, the others through raw pointers deleted here.
 */
#include "terminal/charts/Zone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/ui/Window.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/TimeAxis.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"

namespace QvGraph {
namespace {

constexpr const char* kDrawerAxisWhere = "CZone::GetDrawerAxis";
// Series showing this field are painted after the ordinary ones, so that they lie on top.
constexpr const char* kLastPriceField = "I_LAST";
// The row key of the trade arrow whose tooltip shows: one for the whole program.
std::int64_t g_tooltipRowKey = 0;

void SelectClip(HDC dc, const RECT& rect) {
    const HRGN region = CreateRectRgnIndirect(&rect);
    SelectClipRgn(dc, region);
    // SelectClipRgn works with a copy of the region, so this one can be freed at once.
    DeleteObject(region);
}

}  // namespace

CZone::CZone(CGraph* chart)
    : CGlyph(chart),
      m_seriesLegend(kLegendSeries, chart, this),
      m_timeLabel(kLegendTime, chart, this),
      m_leftAxisLabel(kLegendLeftAxis, chart, this),
      m_rightAxisLabel(kLegendRightAxis, chart, this),
      m_titleLegend(kLegendTitle, chart, this) {}

CZone::~CZone() {
    ClearTradeInfoDraws();
    // The list is emptied before its members are deleted, so a destructor that came back to the
    // zone would not meet half-deleted entries.
    for (CGraphModelDraw* draw : std::exchange(m_modelDraws, {})) delete draw;
    for (auto& [id, draw] : std::exchange(m_mathDraws, {})) delete draw;
    m_graphDraws.clear();
}

bool CZone::ResizeBy(int pixels) {
    int h = m_rect.bottom - m_rect.top;
    if (h <= 0) h = 1;
    // m_height is scaled in proportion to the pane's pixels: at 200 pixels and a height of 50,
    // dragging by 40 gives 240 * 50 / 200 = 60. The line above keeps a pane without height from
    // dividing by zero.
    m_height = (pixels + h) * m_height / h;
    return true;
}

void CZone::SetLegendShow(bool show, bool propagate) {
    m_legendShown = show;
    if (!propagate) return;
    for (auto& [id, draw] : m_graphDraws) draw->SetLegendShow(show);
    for (auto& [id, draw] : m_mathDraws) draw->SetLegendShow(show);
}

// Axes made later get the flag from AddAxis, which copies m_norm, so all axes of the zone agree.
void CZone::SetNorm(bool norm) {
    m_norm = norm;
    for (auto& [id, axis] : m_axes) axis.SetNorm(norm);
}

void CZone::SetValueZoom(double zoom) {
    m_valueZoom = zoom;
    // The margins are worked out when next asked for. The same flag is set when series come or go,
    // because a column series changes the bottom margin.
    m_marginsDirty = true;
}

void CZone::GetMarginsAtZoom(double zoom, int& top, int& bottom) const {
    top = static_cast<int>(zoom * 15);
    bottom = top;
    // A visible column series takes the bottom margin away, so the price area reaches the foot of
    // the axis. Otherwise both margins are 15 times the zoom, cut to whole pixels: 1.5 gives 22.
    for (const auto& [id, draw] : m_graphDraws)
        if (!draw->IsHidden() && draw->GetGraphType() == kGraphColumns) bottom = 0;
}

int CZone::GetTopMargin() {
    // The dirty flag stays set here because the bottom margin is still stale. GetBottomMargin
    // computes both and then clears it.
    if (m_marginsDirty) m_topMargin = static_cast<int>(m_valueZoom * 15);
    return m_topMargin;
}

int CZone::GetBottomMargin() {
    if (m_marginsDirty) {
        int top = 0;
        GetMarginsAtZoom(m_valueZoom, top, m_bottomMargin);
        m_topMargin = top;
        m_marginsDirty = false;
    }
    return m_bottomMargin;
}

// Only marks the elements as out of date. A trade mark, for example, works out its new position in
// its next Draw.
void CZone::Invalidate() {
    for (auto& [id, draw] : m_graphDraws) draw->SetRecalculate(true);
    for (auto& [id, draw] : m_mathDraws) draw->SetRecalculate(true);
    for (CGraphModelDraw* draw : m_modelDraws) draw->SetRecalculate(true);
    for (CTradeInfoDraw* draw : m_tradeInfoDraws) draw->SetRecalculate(true);
}

RECT CZone::GetPlotRect() const {
    RECT plot = m_rect;
    // The plot leaves out the pane's last row and the axes' widths: a pane from 0 to 800 with axes
    // of 50 and 60 has a plot from 50 to 740.
    plot.bottom -= 1;
    if (auto left = m_axes.find(1); left != m_axes.end()) plot.left += left->second.GetWidth();
    if (auto right = m_axes.find(2); right != m_axes.end()) plot.right -= right->second.GetWidth();
    return plot;
}

// ---- value axes ----

CAxis* CZone::FindAxis(int id) {
    // The pointer leads into m_axes and is dead once EraseUnusedAxes drops that axis, so don't
    // keep it across calls that remove draws.
    auto found = m_axes.find(id);
    return found == m_axes.end() ? nullptr : &found->second;
}

int CZone::GetFreeAxisId() const {
    if (!HasAxis(1)) return 1;
    if (!HasAxis(2)) return 2;
    // Axis ids start at 1, which leaves 0 free to mean that both sides are taken.
    return 0;
}

void CZone::AddAxis(const CAxis& axis) {
    CAxis copy(axis);
    copy.SetNorm(m_norm);
    copy.SetZone(this);
    // An axis already stored under this id stays as it is, and the new copy is dropped.
    m_axes.emplace(copy.GetId(), std::move(copy));
}

void CZone::SetAxisWidth(int id, int width) {
    if (CAxis* axis = FindAxis(id)) axis->SetWidth(width);
}

int CZone::GetAxisWidth(int id, bool required) {
    CAxis* axis = FindAxis(id);
    if (!axis) return 0;
    return required ? axis->GetRequiredWidth() : axis->GetWidth();
}

// Gives the axis or throws, so callers need no null check. A draw that this zone does not hold and
// a draw whose axis is missing end in the same exception.
CAxis* CZone::GetDrawerAxis(const CGraphDraw* draw) {
    if (!draw) throw Win32::CException(kDrawerAxisWhere, "pDrawer is null");
    for (auto& [id, held] : m_graphDraws)
        if (held.get() == draw) {
            if (CAxis* axis = FindAxis(id)) return axis;
            break;
        }
    throw Win32::CException(kDrawerAxisWhere, "pDrawer must be always mapped tp Axis");
}

CAxis* CZone::GetDrawerAxis(const CMathModelDraw* draw) {
    if (!draw) throw Win32::CException(kDrawerAxisWhere, "pDrawer is null");
    for (auto& [id, held] : m_mathDraws)
        if (held == draw) {
            if (CAxis* axis = FindAxis(id)) return axis;
            break;
        }
    throw Win32::CException(kDrawerAxisWhere, "pDrawer must be always mapped tp Axis");
}

// ---- series draws ----

void CZone::EraseUnusedAxes(int keep) {
    // An axis stays as long as a series or an indicator is filed under it. The id in keep is
    // spared even when empty, and 0 spares neither.
    for (int id : {1, 2}) {
        if (id == keep) continue;
        if (m_graphDraws.count(id) == 0 && m_mathDraws.count(id) == 0) m_axes.erase(id);
    }
}

CGraphDraw* CZone::AddGraphDraw(CGraphModel* model, const std::string& key, const SGraphDrawParams& params) {
    CGraphDraw* added = nullptr;
    // Replacing is a removal followed by an addition, so it runs through both blocks. If nothing
    // matches, the new draw is still added.
    if (params.operation == kDrawReplace || params.operation == kDrawRemove) {
        for (auto it = m_graphDraws.begin(); it != m_graphDraws.end(); ++it) {
            CGraphDraw& draw = *it->second;
            // The slot has to match too, so one series name may appear several times in a zone
            // under different slots.
            if (draw.GetGraphModel() == model && draw.GetName() == key &&
                draw.GetParams().slot == params.slot) {
                // The axis must let go of the series before the erase below destroys the draw.
                if (CAxis* axis = FindAxis(it->first)) axis->RemoveSeries(&draw);
                m_graphDraws.erase(it);
                break;
            }
        }
        // A replacement spares the axis it is about to use, so that axis keeps its state. A plain
        // removal spares none.
        EraseUnusedAxes(params.operation == kDrawRemove ? 0 : params.axis);
    }
    if (params.operation == kDrawAdd || params.operation == kDrawReplace) {
        // The chart makes the axis first; a draw dropped on the zone may come without one.
        if (!HasAxis(params.axis) && (params.axis == 1 || params.axis == 2))
            AddAxis(CAxis(m_chart, this, params.axis, 2, 0, 20, 5));
        // An axis id other than 1 or 2 that has no axis adds nothing, and the method returns null.
        if (CAxis* axis = FindAxis(params.axis)) {
            auto draw = std::make_unique<CGraphDraw>(this, m_chart, model, key, params);
            added = draw.get();
            axis->AddSeries(added);
            m_graphDraws.emplace(params.axis, std::move(draw));
        }
    }
    m_marginsDirty = true;
    return added;
}

CGraphDraw* CZone::AddGraphDrawAt(int x, int, CGraphModel* model, const std::string& key,
                                  SGraphDrawParams& params) {
    // The half of the pane the point falls in picks the axis: in a pane from 0 to 800, x 401 goes
    // right and x 400 left. The choice is written back into the caller's params.
    params.axis = (m_rect.left + m_rect.right) / 2 < x ? 2 : 1;
    return AddGraphDraw(model, key, params);
}

bool CZone::HasGraphDraw(const std::string& key, const std::string& modelName) const {
    return GetGraphDrawAxisId(key, modelName) != 0;
}

int CZone::GetGraphDrawAxisId(const std::string& key, const std::string& modelName) const {
    for (const auto& [id, draw] : m_graphDraws)
        if (draw->GetName() == key && draw->GetGraphModel() && draw->GetGraphModel()->GetName() == modelName)
            return id;
    // No axis has the id 0, so it means not found. HasGraphDraw relies on this.
    return 0;
}

void CZone::DetachGraphModel(CGraphModel* model) {
    // Every draw of the model goes: the model is destroyed next, and a draw must not outlive it.
    for (auto it = m_graphDraws.begin(); it != m_graphDraws.end();)
        if (it->second->GetGraphModel() == model) {
            if (CAxis* axis = FindAxis(it->first)) axis->RemoveSeries(it->second.get());
            it = m_graphDraws.erase(it);
        } else {
            ++it;
        }
    // Axes that lost their last series stay here, unlike after a removal through AddGraphDraw.
    m_marginsDirty = true;
}

CGraphDraw* CZone::FindGraphDrawAt(POINT point) const {
    for (const auto& [id, draw] : m_graphDraws)
        if (draw->HitTest(point)) return draw.get();
    return nullptr;
}

// ---- figures, indicators, trade marks ----

CGraphModelDraw* CZone::AddModelDraw(int kind, const std::vector<POINT>& points,
                                     const std::vector<std::pair<TimeValue, double>>& anchors,
                                     bool useAnchors) {
    CGraphModelDraw* figure = nullptr;
    const COLORREF colour = m_chart->GetSettings().graphinstrcolor;
    // The figure is tied to the first visible series. Without one it goes to the first indicator,
    // and in a zone with neither no figure is made and null is returned.
    for (const auto& [id, draw] : m_graphDraws)
        if (!draw->IsHidden()) {
            figure = new CGraphModelDraw(this, m_chart, draw->GetGraphModel(), draw->GetName(), "", points,
                                         kind, colour, anchors, useAnchors);
            break;
        }
    if (!figure && !m_mathDraws.empty()) {
        const CMathModelDraw* draw = m_mathDraws.begin()->second;
        figure = new CGraphModelDraw(this, m_chart, draw->GetGraphModel(), "", draw->GetKey(), points, kind,
                                     colour, anchors, useAnchors);
    }
    if (figure) m_modelDraws.push_back(figure);
    return figure;
}

void CZone::AttachModelDraw(CGraphModelDraw* draw) {
    // A figure listed twice would be deleted twice by the destructor.
    if (draw && std::find(m_modelDraws.begin(), m_modelDraws.end(), draw) == m_modelDraws.end())
        m_modelDraws.push_back(draw);
}

// Takes the figure off the list without deleting it, so the caller becomes responsible for it.
void CZone::RemoveModelDraw(CGraphModelDraw* draw) { std::erase(m_modelDraws, draw); }

CMathModelDraw* CZone::AddMathModelDraw(const std::string& name, CGraphModel* model, const std::string& key,
                                        const CMathModelConfig& config) {
    if (!model || !model->FindCalcFunData(key)) return nullptr;
    // The axis must already exist: unlike AddGraphDraw, this method does not make one.
    CAxis* axis = FindAxis(config.axis);
    if (!axis) return nullptr;
    auto* draw = new CMathModelDraw(this, m_chart, name, model, key, config);
    m_mathDraws.emplace(config.axis, draw);
    axis->AddIndicator(draw);
    return draw;
}

// Hands the indicator over undeleted and leaves even an empty axis in place. RemoveMathModelDraw
// does the full clean-up.
void CZone::TakeMathModelDraw(CMathModelDraw* draw) {
    for (auto it = m_mathDraws.begin(); it != m_mathDraws.end(); ++it)
        if (it->second == draw) {
            if (CAxis* axis = FindAxis(it->first)) axis->RemoveIndicator(draw);
            m_mathDraws.erase(it);
            return;
        }
}

void CZone::RemoveMathModelDraw(CMathModelDraw* draw) {
    const size_t before = m_mathDraws.size();
    TakeMathModelDraw(draw);
    // An unchanged size means the draw was not in this zone, and then it must not be deleted here.
    if (m_mathDraws.size() == before) return;
    delete draw;
    EraseUnusedAxes(0);
}

CTradeInfoDraw* CZone::AddTradeInfoDraw(IEvents_TradeInfo* owner, int idLow, int idHigh, CGraphModel* model,
                                        const std::string& key, const STradeInfoDrawParams& params) {
    auto* draw = new CTradeInfoDraw(owner, idLow, idHigh, model, key, params, this, m_chart);
    // From here on the zone owns the draw. The returned pointer is valid until
    // RemoveTradeInfoDraw, ClearTradeInfoDraws or the zone's end.
    m_tradeInfoDraws.push_back(draw);
    return draw;
}

bool CZone::RemoveTradeInfoDraw(int idLow, int idHigh) {
    for (auto it = m_tradeInfoDraws.begin(); it != m_tradeInfoDraws.end(); ++it)
        if ((*it)->GetIdLow() == idLow && (*it)->GetIdHigh() == idHigh) {
            CTradeInfoDraw* draw = *it;
            // The entry leaves the list before the draw is deleted, and the loop ends because the
            // iterator is no longer valid.
            m_tradeInfoDraws.erase(it);
            delete draw;
            return true;
        }
    return false;
}

void CZone::ClearTradeInfoDraws() {
    for (CTradeInfoDraw* draw : std::exchange(m_tradeInfoDraws, {})) delete draw;
}

CGraphModelDraw* CZone::GetSelectedModelDraw() const {
    for (CGraphModelDraw* draw : m_modelDraws)
        if (draw->IsSelected()) return draw;
    return nullptr;
}

CMathModelDraw* CZone::GetSelectedMathModelDraw() const {
    for (const auto& [id, draw] : m_mathDraws)
        if (draw->IsSelected()) return draw;
    return nullptr;
}

CTradeInfoDraw* CZone::GetSelectedTradeInfoDraw() const {
    for (CTradeInfoDraw* draw : m_tradeInfoDraws)
        if (draw->IsSelected()) return draw;
    return nullptr;
}

void CZone::DeselectModelDraws() {
    for (CGraphModelDraw* draw : m_modelDraws) draw->SetSelected(false);
}

void CZone::DeselectMathModelDraws() {
    for (auto& [id, draw] : m_mathDraws) draw->SetSelected(false);
}

void CZone::DeselectTradeInfoDraws() {
    for (CTradeInfoDraw* draw : m_tradeInfoDraws) draw->SetSelected(false);
}

// ---- axis feeding ----

void CZone::CollectValueRanges(TimeValue from, TimeValue to) {
    // All axes are reset before the first draw reports. Hidden series are then passed over and do
    // not stretch the scale, while a draw without a range for the period has its own range reset.
    for (auto& [id, axis] : m_axes) {
        axis.ResetSeriesRanges(nullptr);
        axis.ResetIndicatorRanges(nullptr);
    }
    for (auto& [id, draw] : m_graphDraws) {
        if (draw->IsHidden()) continue;
        CAxis* axis = FindAxis(id);
        if (!axis) continue;
        double low = 0, high = 0;
        if (draw->GetValueRange(from, to, low, high))
            axis->UpdateSeriesRange(low, high, draw.get());
        else
            axis->ResetSeriesRanges(draw.get());
    }
    for (auto& [id, draw] : m_mathDraws) {
        CAxis* axis = FindAxis(id);
        if (!axis) continue;
        double low = 0, high = 0;
        if (draw->GetValueRange(from, to, low, high))
            axis->UpdateIndicatorRange(low, high, draw);
        else
            axis->ResetIndicatorRanges(draw);
    }
}

void CZone::CollectModelValueRanges(CGraphModel* model, TimeValue from, TimeValue to, int) {
    // Adds to what the axes already hold: nothing is reset first, indicators are left out, and a
    // series without a range in the period is skipped.
    for (auto& [id, draw] : m_graphDraws) {
        if (draw->IsHidden() || draw->GetGraphModel() != model) continue;
        double low = 0, high = 0;
        if (CAxis* axis = FindAxis(id); axis && draw->GetValueRange(from, to, low, high))
            axis->UpdateSeriesRange(low, high, draw.get());
    }
}

void CZone::CollectAxisLabels() {
    // Without clearing first, markers would pile up with each collection.
    for (auto& [id, axis] : m_axes) axis.ClearMarkers();
    for (auto& [id, draw] : m_graphDraws) {
        CAxis* axis = FindAxis(id);
        if (draw->IsHidden() || !axis) continue;
        SAxisMarker marker;
        if (draw->GetLastValueMarker(marker)) axis->AddSeriesMarker(marker, draw.get());
        if (draw->GetWadMarker(marker)) axis->AddSeriesMarker(marker, draw.get());
        if (draw->GetEodMarker(marker)) axis->AddSeriesMarker(marker, draw.get());
    }
    for (auto& [id, draw] : m_mathDraws) {
        CAxis* axis = FindAxis(id);
        SAxisMarker marker;
        // Overlay indicators get no marker on the axis. An indicator without a library counts as
        // not overlay.
        const bool overlay =
            draw->GetLibrary() && draw->GetLibrary()->IsOverlayIndicator(draw->GetFunctionName());
        if (axis && !overlay && draw->GetAxisLabel(marker)) axis->AddIndicatorMarker(marker, draw);
    }
}

// ---- mouse ----

bool CZone::OnMouseMove(POINT point) {
    // A title legend that takes the move keeps it from the axes, and the first axis that accepts
    // it ends the loop. Trade marks and the tooltip below get the move in either case.
    if (!(m_titleShown && m_titleLegend.OnMouseMove(point)))
        for (auto& [id, axis] : m_axes)
            if (axis.Drag(point)) break;
    if (m_chart->GetTradeInfoSettings().trade_edit)
        for (CTradeInfoDraw* draw : m_tradeInfoDraws) draw->OnMouseMove(point);
    const HWND window = m_chart->GetWindow();
    bool hit = false;
    for (auto& [id, draw] : m_graphDraws) {
        std::int64_t rowKey = 0;
        double price = 0;
        if (draw->IsHidden() || !draw->HitTradeMark(point, rowKey, price)) continue;
        hit = true;
        // The text is sent only when the mouse reaches another arrow, so moving about on one arrow
        // does not resend it.
        if (rowKey != g_tooltipRowKey) {
            g_tooltipRowKey = rowKey;
            char format[16], text[64];
            // The format is built in two steps: precision 2 makes "%.2f", which then prints 101.25
            // as "101.25".
            std::snprintf(format, sizeof format, "%%.%df", std::clamp(draw->GetPrecision(), 0, 20));
            std::snprintf(text, sizeof text, format, price);
            // Packs y into the high word and x into the low word: x 300 and y 120 give 120 * 65536
            // + 300 = 7864620.
            const LPARAM where =
                static_cast<LPARAM>((static_cast<DWORD>(point.y & 0xFFFF) << 16) | (point.x & 0xFFFF));
            // SendMessage returns after the message has been handled, so the local buffer lives
            // long enough. A posted message would carry a dangling pointer.
            SendMessage(window, WM_CHART_TOOLTIP_TEXT, reinterpret_cast<WPARAM>(text), where);
            SendMessage(window, WM_CHART_TOOLTIP_SHOW, 1, 0);
        }
        break;
    }
    if (!hit) {
        SendMessage(window, WM_CHART_TOOLTIP_SHOW, 0, 0);
        // Forgetting the key lets the tooltip show again when the mouse returns to the same arrow.
        g_tooltipRowKey = 0;
    }
    return false;
}

bool CZone::OnLButtonDown() {
    // Elements react to the buttons only with the pointer tool. They are asked in order: figures,
    // trade marks, indicators, title legend, axes. The first to accept ends the search.
    if (m_chart->GetCursorMode() != kToolPointer) return false;
    for (size_t i = 0; i < m_modelDraws.size(); ++i)
        if (m_modelDraws[i]->OnLButtonDown()) {
            // Figures after the hit one are not asked about the press, so their selection is
            // cleared by hand, as is that of the figures held by the chart.
            for (size_t j = i + 1; j < m_modelDraws.size(); ++j) m_modelDraws[j]->SetSelected(false);
            for (CGraphModelDraw* figure : m_chart->GetChartFigures()) figure->SetSelected(false);
            return true;
        }
    if (m_chart->GetTradeInfoSettings().trade_edit)
        for (size_t i = 0; i < m_tradeInfoDraws.size(); ++i)
            if (m_tradeInfoDraws[i]->OnLButtonDown()) {
                // A live mark that misses the press deselects itself in its own OnLButtonDown. The
                // marks after the hit one never see the press and are deselected here.
                for (size_t j = i + 1; j < m_tradeInfoDraws.size(); ++j)
                    m_tradeInfoDraws[j]->SetSelected(false);
                return true;
            }
    for (auto it = m_mathDraws.begin(); it != m_mathDraws.end(); ++it)
        if (it->second->OnLButtonDown()) {
            for (auto later = std::next(it); later != m_mathDraws.end(); ++later)
                later->second->SetSelected(false);
            return true;
        }
    if (m_titleShown && m_titleLegend.OnLButtonDown()) return true;
    for (auto& [id, axis] : m_axes)
        if (axis.BeginDrag()) return true;
    return false;
}

void CZone::OnRButton() {
    if (m_chart->GetCursorMode() != kToolPointer) return;
    if (m_titleShown) m_titleLegend.OnRButton();
    // Unlike the left button there is no stop at the first hit: all elements hear of the click and
    // settle their own selection.
    for (CGraphModelDraw* draw : m_modelDraws) draw->OnRButton();
    if (m_chart->GetTradeInfoSettings().trade_edit)
        for (CTradeInfoDraw* draw : m_tradeInfoDraws) draw->OnRButton();
    for (auto& [id, draw] : m_mathDraws) draw->OnRButton();
}

void CZone::OnLButtonUp() {
    if (m_chart->GetCursorMode() != kToolPointer) return;
    if (m_titleShown) m_titleLegend.OnLButtonUp();
    // The release goes to all elements, since the zone does not record which one took the press. A
    // trade mark that was not pressed ignores it.
    for (auto& [id, axis] : m_axes) axis.EndDrag();
    for (CGraphModelDraw* draw : m_modelDraws) draw->OnLButtonUp();
    if (m_chart->GetTradeInfoSettings().trade_edit)
        for (CTradeInfoDraw* draw : m_tradeInfoDraws) draw->OnLButtonUp();
    for (auto& [id, draw] : m_mathDraws) draw->OnLButtonUp();
}

void CZone::CancelDrag() {
    for (CGraphModelDraw* draw : m_modelDraws) draw->CancelDrag();
    if (m_chart->GetTradeInfoSettings().trade_edit)
        for (CTradeInfoDraw* draw : m_tradeInfoDraws) draw->CancelDrag();
}

// ---- labels ----

bool CZone::IsLabelRectTaken(const RECT& r) const {
    // Edges count as part of both rectangles, so labels that merely touch are taken as
    // overlapping: one ending at x 100 blocks one starting at x 100 on the same rows.
    for (const RECT& placed : m_labelRects)
        if (r.left <= placed.right && placed.left <= r.right && r.top <= placed.bottom &&
            placed.top <= r.bottom)
            return true;
    return false;
}

// ---- painting ----

void CZone::DrawElement(CGlyph& element, HDC dc) {
    try {
        element.DrawStyled(dc);
    } catch (const Win32::CException& e) {
        // An element that throws on each paint is reported once, since insert succeeds only for an
        // address not yet in the set. The exception stops here, so the rest of the pane still gets
        // painted.
        if (m_reportedFaults.insert(&element).second) m_chart->ReportFault(e.GetWhere(), e.GetMessage());
    }
}

bool CZone::Draw(HDC dc) {
    // An empty pane has nothing to name. Both flags are really switched off, and Draw does not
    // turn them on again when a series arrives.
    if (m_graphDraws.empty() && m_mathDraws.empty()) m_legendShown = m_titleShown = false;

    bool loading = false;
    for (const auto& [id, draw] : m_graphDraws) {
        // The loading state is read from the model the chart finds under that name, not from the
        // draw's own pointer. If the chart has none, it counts as not loading.
        const CGraphModel* model =
            draw->GetGraphModel() ? m_chart->FindGraphModel(draw->GetGraphModel()->GetName()) : nullptr;
        if (model && model->IsLoading()) loading = true;
    }

    const RECT plot = GetPlotRect();
    int legendHeight = 0;
    if (m_legendShown) {
        m_seriesLegend.SetRect(plot);
        // This first painting serves to measure the legend, whose height the axes need below. The
        // series are painted over it, so it is drawn again near the end.
        DrawElement(m_seriesLegend, dc);
        const RECT taken = m_seriesLegend.GetOccupiedRect();
        legendHeight = taken.bottom - taken.top;
    }
    // The axes end above the legend: with the pane's bottom at 400 and a legend of 30 rows, the
    // axis bottom is 371. This must come before the elements, which place their prices through the
    // axes.
    if (CAxis* left = FindAxis(1))
        left->SetRect(m_rect.left, m_rect.top, m_rect.left + left->GetWidth(),
                      m_rect.bottom - legendHeight + 1);
    if (CAxis* right = FindAxis(2))
        right->SetRect(m_rect.right - right->GetWidth(), m_rect.top, m_rect.right,
                       m_rect.bottom - legendHeight + 1);
    // Axes that use up the whole width leave no plot, so the paint ends before any pen is made.
    if (plot.right <= plot.left) return false;

    // Labels reserve their places anew in each paint. With the old list kept, a label would
    // collide with its own rectangle from the last paint and disappear.
    ClearLabelRects();
    const SGraphSettings& look = m_chart->GetSettings();
    const HPEN gridPen = CreatePen(look.hgridstyle, 1, look.hgridcolor);
    // DrawValueGrid and DrawStepGrid draw with whatever pen is selected, so it has to be set
    // before the call.
    const HGDIOBJ oldPen = SelectObject(dc, gridPen);
    DrawValueGrid(dc);
    DrawAxes(dc);
    SelectObject(dc, oldPen);
    DeleteObject(gridPen);

    // Keeps lines and figures from running over the axes. The clipping is lifted again before the
    // labels that lie on the axes.
    SelectClip(dc, plot);
    const CGraphDraw* selected = m_chart->GetSelectedGraphDraw();
    std::vector<CGraphDraw*> lastPrices;
    CGraphDraw* heldBack = nullptr;
    for (auto& [id, draw] : m_graphDraws) {
        // Tested before the field name, so that a selected last-price series is also held back.
        // The order from bottom to top is ordinary series, last prices, the selected series.
        if (draw.get() == selected) {
            heldBack = draw.get();
            continue;
        }
        if (draw->GetFieldName() == kLastPriceField) {
            lastPrices.push_back(draw.get());
            continue;
        }
        draw->SetRect(plot);
        DrawElement(*draw, dc);
    }
    for (CGraphDraw* draw : lastPrices) {
        draw->SetRect(plot);
        DrawElement(*draw, dc);
    }
    if (heldBack) {
        heldBack->SetRect(plot);
        DrawElement(*heldBack, dc);
    }
    for (CGraphModelDraw* draw : m_modelDraws) {
        draw->SetRect(plot);
        DrawElement(*draw, dc);
    }
    for (auto& [id, draw] : m_mathDraws) {
        draw->SetRect(plot);
        DrawElement(*draw, dc);
    }
    // Trade marks come after the series, figures and indicators, so their lines lie above them.
    // Their order in the list decides which label wins a contested place.
    for (CTradeInfoDraw* draw : m_tradeInfoDraws) {
        draw->SetRect(plot);
        DrawElement(*draw, dc);
    }
    SelectClipRgn(dc, nullptr);

    const POINT mouse = m_chart->GetMousePoint();
    const int tool = m_chart->GetCursorMode();
    if (mouse.y >= plot.top && mouse.y <= plot.bottom && tool == kToolCrosshairs) {
        if (CAxis* right = FindAxis(2)) {
            m_rightAxisLabel.SetRect(right->GetRect().left, mouse.y, right->GetRect().right, plot.bottom);
            DrawElement(m_rightAxisLabel, dc);
        }
        if (CAxis* left = FindAxis(1)) {
            m_leftAxisLabel.SetRect(left->GetRect().left, mouse.y, left->GetRect().right, plot.bottom);
            DrawElement(m_leftAxisLabel, dc);
        }
    }
    // Only a pane whose plot starts at row 0 paints the time label, so panes stacked below it do
    // not paint it again.
    if (const CTimeAxis* time = m_chart->GetTimeAxis(); time && plot.top == 0 && mouse.x >= plot.left &&
                                                        mouse.x <= plot.right &&
                                                        (tool == kToolCrosshairs || tool == kToolCross)) {
        m_timeLabel.SetRect(mouse.x, time->GetRect().top, time->GetRect().right, time->GetRect().bottom);
        DrawElement(m_timeLabel, dc);
    }

    if (m_legendShown) {
        m_seriesLegend.SetRect(plot);
        DrawElement(m_seriesLegend, dc);
    }
    if (m_titleShown) {
        m_titleLegend.SetRect(plot);
        DrawElement(m_titleLegend, dc);
    }
    if (loading) DrawLoadingHint(dc);
    return true;
}

void CZone::DrawLoadingHint(HDC dc) {
    static const char kText[] = "Идёт загрузка данных...";
    const HGDIOBJ oldFont = SelectObject(dc, m_chart->GetSettings().hFont);
    SIZE size{0, 0};
    // The length is in bytes, and sizeof counts the terminating zero, hence the minus one.
    GetTextExtentPoint32(dc, kText, static_cast<int>(sizeof kText - 1), &size);
    int bottom = m_rect.bottom;
    if (m_legendShown) {
        const RECT taken = m_seriesLegend.GetOccupiedRect();
        bottom -= taken.bottom - taken.top;
    }
    // The distance from the pane's top to the text. For a pane from 0 to 400 and text 16 high it
    // is 192, so the box runs from 187 to 213 and the text area from 192 to 208.
    const int d = (bottom - m_rect.top) / 2 - size.cy / 2;
    RECT box;
    box.left = m_rect.left + (m_rect.right - m_rect.left) / 2 - size.cx / 2 - 10;
    box.right = box.left + size.cx + 20;
    box.top = m_rect.top + d - 5;
    box.bottom = bottom - d + 5;
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(50, 50, 50));
    const HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    RECT text{box.left, box.top + 5, box.right, box.bottom - 5};
    DrawText(dc, kText, static_cast<int>(sizeof kText - 1), &text, DT_CENTER);
    // The old objects go back first, because a selected brush or pen cannot be deleted. The font
    // belongs to the settings and is not deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(brush);
    DeleteObject(pen);
}

bool CZone::GetFixedGridStep(double& step, int& precision) const {
    // The first point-and-figure or market-profile series sets the step from its box size. When
    // there is none, step and precision stay untouched, so callers set them to 0 beforehand.
    for (const auto& [id, draw] : m_graphDraws)
        if (draw->GetGraphType() == kGraphPointAndFigure || draw->GetGraphType() == kGraphMarketProfile) {
            step = draw->GetBoxSize();
            precision = draw->GetPrecision();
            return true;
        }
    return false;
}

void CZone::DrawValueGrid(HDC dc) {
    const RECT plot = GetPlotRect();
    CAxis* lowest = m_axes.empty() ? nullptr : &m_axes.begin()->second;
    double step = 0;
    int precision = 0;
    // On a non-linear time axis the first series' box size sets the grid. The return applies even
    // when the axis has no range, and then no grid is drawn.
    if (m_chart->GetNonLinearAxis() && !m_graphDraws.empty()) {
        double low = 0, high = 0;
        if (lowest && lowest->GetPaddedRange(low, high))
            DrawStepGrid(dc, low, high, m_graphDraws.begin()->second->GetBoxSize(), *lowest);
        return;
    }
    if (GetFixedGridStep(step, precision)) {
        double low = 0, high = 0;
        if (lowest && lowest->GetPaddedRange(low, high)) DrawStepGrid(dc, low, high, step, *lowest);
        return;
    }
    // On an ordinary pane each axis adds lines at its own ticks, so two axes with different scales
    // give two sets of lines.
    for (auto& [id, axis] : m_axes)
        for (const auto& [y, value] : axis.ComputeTicks(dc, 0, 0)) {
            MoveToEx(dc, plot.left, y, nullptr);
            LineTo(dc, plot.right, y);
        }
}

void CZone::DrawStepGrid(HDC dc, double min, double max, double step, CAxis& axis) {
    if (IsDoubleEqual(min, max) || max <= min) return;
    if (IsDoubleEqual(step, 0) || step <= 0) return;
    const double half = step / 2;
    if (!IsDoubleGreater(half, 0)) return;
    const RECT plot = GetPlotRect();
    const int height = plot.bottom - plot.top;
    // Needs at least half a step of range and more than five rows of height to go on.
    if (static_cast<long long>((max - min) / step + 0.5) == 0 || height <= 5) return;
    const int p = static_cast<int>(height * step / (max - min));
    // A step of less than one pixel gives no grid, and the division by p below needs it above 0.
    if (p == 0) return;
    double gridStep = step;
    // Spreads lines that would stand too close: at 2 pixels a step the factor is 5 / 2 + 1 = 3, so
    // the lines are 6 pixels apart.
    if (p <= 5) gridStep *= 5 / p + 1;
    if (static_cast<long long>((max - min) / gridStep) == 0) return;
    // Shifts the lines by half a step, onto the borders between boxes centred on multiples of the
    // step: with step 1, the value 101.2 becomes 100.5.
    auto snap = [&](double v) { return static_cast<long long>((v - half) / gridStep) * gridStep + half; };
    const double lo = snap(min), hi = snap(max);
    const int yLo = axis.ValueToY(lo, nullptr), yHi = axis.ValueToY(hi, nullptr);
    // Rows grow downwards, so the low value must have the larger y. An end at or above row 0 gives
    // up the grid.
    if (yLo <= 0 || yHi <= 0 || yLo <= yHi) return;
    const double rows = static_cast<long long>((hi - lo) / gridStep) + 0.5;
    const double rowStep = (yLo - yHi) / rows;
    // The position stays a double and is cut to a pixel only for drawing, so the fractions do not
    // add up to a drift.
    for (double y = yHi; y < plot.bottom && y < yLo; y += rowStep) {
        MoveToEx(dc, plot.left, static_cast<int>(y), nullptr);
        LineTo(dc, plot.right, static_cast<int>(y));
    }
}

bool CZone::DrawAxes(HDC dc) {
    double step = 0;
    int precision = 0;
    const bool fixed = GetFixedGridStep(step, precision);
    for (auto& [id, axis] : m_axes) {
        // With a fixed step the ticks follow the box size and precision of the series. Otherwise
        // zeros are passed, as DrawValueGrid does for the lines.
        axis.ComputeTicks(dc, fixed ? step : 0, fixed ? precision : 0);
        DrawElement(axis, dc);
    }
    // Tells the caller whether a fixed step was used, not whether an axis was painted.
    return fixed;
}

}  // namespace QvGraph
