#pragma once
// One chart: its zones stacked top to bottom, its named graph models, the figures that span every
// zone, the X axis shared by the zones, the drawing tool, the look, the trade-mark switches and the
// undo stack. It lays the zones out in the rectangle it is given and paints itself into any device
// context; it owns no window, only knows the one its cursor, tooltips and measuring go to.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Glyph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/charts/TimeAxis.h"
#include "terminal/charts/Undo.h"
#include "terminal/charts/Zone.h"

class CIndicatorLibrary;

namespace QvGraph {

// Kinds of X axis a chart is made with.
enum EXAxisKind { kTimeAxis = 0, kNonLinearAxis = 1 };

class CGraph {
public:
    using Zones = std::vector<std::unique_ptr<CZone>>;
    // A row of values: data-set key and value.
    using Values = std::vector<std::pair<std::string, double>>;
    // UTC seconds now; the seasonal picture asks it for today's date.
    using Clock = std::function<TimeValue()>;
    // Where a fault of an element's paint is reported: its place and message texts.
    using FaultSink = std::function<void(const char* where, const char* message)>;

    // axisKind 0 a time axis, 1 a non-linear axis, anything else none.
    CGraph(HWND window, CIndicatorLibrary* library, int axisKind, int toolNumber, int splitterHeight,
           IGDIController* fontProvider);
    virtual ~CGraph();
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;

    // 32 lower-case hex digits, two for each byte of a fresh UUID in memory order.
    const std::string& GetId() const { return m_id; }
    void SetId(const char* id) { m_id = id ? id : ""; }
    CIndicatorLibrary* GetLibrary() const { return m_library; }
    // What the series calculators make their indicator computations with.
    HWND GetWindow() const { return m_window; }
    IGDIController* GetFontProvider() const { return m_fontProvider; }
    CUndoStack& GetUndoStack() { return m_undoStack; }

    // ---- zones ----
    const Zones& GetZones() const { return m_zones; }
    void AddZone(std::unique_ptr<CZone> zone, bool rescale);
    // With rescale the zones there give up 1/(n+1) of their heights and the new one takes the rest.
    void InsertZone(int index, std::unique_ptr<CZone> zone, bool rescale);
    // The others share the removed height so that the heights add up to 100 again; a bad index
    // does nothing.
    void RemoveZone(int index);
    // The two steps before RemoveZone: indicators and figures built on the zone's series leave every
    // zone, then the models only that zone shows go.
    void RemoveZoneDependents(int index);
    void RemoveZoneModels(int index);
    int FindZoneAt(POINT point) const;
    int GetSplitterCount() const { return m_zones.empty() ? 0 : static_cast<int>(m_zones.size()) - 1; }
    // The gap below zone i; empty for a bad index.
    RECT GetSplitterRect(int i) const;
    int GetSplitterHeight() const { return m_splitterHeight; }
    void SetSplitterHeight(int height) { m_splitterHeight = height; }
    // Moves splitter i by delta pixels (clamped to the two zones' heights); the pair's percent sum
    // stays. A bad index does nothing.
    void MoveSplitter(int i, int delta);
    // Gives every zone's left and right axis the widest width any zone's needs.
    void AlignAxisWidths();
    int GetLeftMargin() const { return m_leftMargin; }
    int GetRightMargin() const { return m_rightMargin; }

    // ---- graph models ----
    bool AddGraphModel(const std::string& name, const std::string& description);
    CGraphModel* FindGraphModel(const std::string& name) const;
    void CollectModels(std::vector<CGraphModel*>& models) const;
    // A history block for several keys (values[k] parallel to times); true when points were stored.
    bool AddModelValues(CGraphModel* model, const std::vector<TimeValue>& times,
                        const std::vector<std::string>& keys, const std::vector<std::vector<double>>& values);
    // A live row; false for an unknown model, a time outside the model's trading hours, or a row a
    // data set cannot take (see CGraphModel::AppendRow).
    bool AddModelValue(const std::string& name, TimeValue time, const Values& values);
    // The same for a model and sets the feed found already (see CGraphModel::AppendRow).
    bool AddModelRow(CGraphModel* model, TimeValue time, std::span<const SRowValue> row);
    void UpdateModelValueRanges(CGraphModel* model, TimeValue from, TimeValue to, int option);

    // ---- draws ----
    // Gives the zone a value axis of the parameters' id when it has none, then adds, replaces or
    // removes the series draw; false for a bad zone index or an unknown model.
    bool AddGraphDraw(const std::string& modelName, int zoneIndex, const std::string& key,
                      const SGraphDrawParams& params);
    bool DropGraphModel(const std::string& modelName, POINT point, const std::string& key,
                        SGraphDrawParams& params);
    // Figure types 3 and 5 only (vertical lines and time zones); null for the others.
    CGraphModelDraw* AddChartFigure(int type, const std::vector<POINT>& points,
                                    const std::vector<std::pair<TimeValue, double>>& values, int option);
    // Takes the figure out without destroying it: an undo entry owns it then.
    void RemoveChartFigure(CGraphModelDraw* figure);
    void RestoreChartFigure(CGraphModelDraw* figure);
    const std::vector<CGraphModelDraw*>& GetChartFigures() const { return m_chartFigures; }
    void RemoveTradeInfoDraw(std::int64_t id);

    // ---- X axis ----
    CTimeAxis* GetTimeAxis() const { return m_timeAxis.get(); }
    CNonLinearAxis* GetNonLinearAxis() const { return m_nonLinearAxis.get(); }
    int GetAxisKind() const { return m_timeAxis ? kTimeAxis : m_nonLinearAxis ? kNonLinearAxis : -1; }
    // 1 ticks, 2 minutes; 3 to 5 (days, weeks, months) are kept as 3. 0 without a time axis.
    int SetIntervalType(int type);
    void RefitTimeAxis();
    void SetTimeRange(TimeValue first, TimeValue last);
    void UpdateAxisLabels();
    // A trade inside the newest bar leaves the value ranges and badges to whoever reads an axis next
    // (the frame, as a rule), so a burst of trades between frames collects them once.
    void SettleAxes() {
        if (m_rangesStale || m_badgesStale) CollectStaleAxes();
    }
    void GetTimeAxisView(std::int64_t& total, std::int64_t& viewWidth, std::int64_t& rightEdge) const;
    void SetVisibleRange(std::int64_t viewWidth, std::int64_t rightEdge, int ignored);
    void GetNonLinearAxisView(std::int64_t& viewWidth, std::int64_t& lastIndex) const;
    void SetNonLinearVisibleRange(std::int64_t viewWidth, std::int64_t lastIndex);
    bool HasHiddenPoints() const;
    // The room right of the last data grows or shrinks by a tenth of the view (not below 0).
    void WidenRightMargin();
    void NarrowRightMargin();
    void ResetRightMargin();
    void CopyTimeAxisSettings(const CTimeAxis& axis);
    void CopyNonLinearAxisSettings(const CNonLinearAxis& axis);
    int SnapPoint(POINT& point) const;
    TimeValue GetTimeAtMouse() const;
    void ResetValueZoom();

    // ---- look and switches ----
    const SGraphSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SGraphSettings& settings) { m_settings = settings; }
    const STradeInfoSettings& GetTradeInfoSettings() const { return m_tradeInfo; }
    void SetTradeInfoSettings(const STradeInfoSettings& flags) { m_tradeInfo = flags; }
    void SetEnglishUI(bool english) { m_english = english; }
    bool GetEnglishUI() const { return m_english; }
    void SetStrategyChart(bool strategy, std::string name) {
        m_strategyChart = strategy;
        m_strategyName = std::move(name);
    }
    bool IsStrategyChart() const { return m_strategyChart; }
    const std::string& GetStrategyName() const { return m_strategyName; }
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // The chart's clock, the system's unless a clock was set.
    TimeValue GetNow() const;
    void SetFaultSink(FaultSink sink) { m_faultSink = std::move(sink); }
    void ReportFault(const char* where, const char* message) const;

    // ---- drawing tool ----
    // Tool 12 (text placement) shows the text cursor, every other one the arrow.
    void SetCursorMode(int number);
    int GetCursorMode() const { return m_toolNumber; }
    CCursorMode& GetTool() const { return *m_tool; }

    // ---- painting ----
    void DrawBackground(HDC dc, const RECT& rect);
    const RECT& GetChartRect() const { return m_chartRect; }
    // Every element recalculates before its next paint.
    void InvalidateAll();

    // ---- mouse state and selection, kept for the mouse handling ----
    POINT GetMousePoint() const { return m_mousePoint; }
    void SetMousePoint(POINT point) { m_mousePoint = point; }
    CGraphDraw* GetSelectedGraphDraw() const { return m_selectedGraphDraw; }
    CGraphModelDraw* GetSelectedModelDraw() const { return m_selectedModelDraw; }
    CMathModelDraw* GetSelectedMathModelDraw() const { return m_selectedMathDraw; }
    CTradeInfoDraw* GetSelectedTradeInfoDraw() const { return m_selectedTradeInfoDraw; }
    void SetSelectedGraphDraw(CGraphDraw* draw) { m_selectedGraphDraw = draw; }
    void SetSelectedModelDraw(CGraphModelDraw* draw) { m_selectedModelDraw = draw; }
    void SetSelectedMathModelDraw(CMathModelDraw* draw) { m_selectedMathDraw = draw; }
    void SetSelectedTradeInfoDraw(CTradeInfoDraw* draw) { m_selectedTradeInfoDraw = draw; }
    // Forgets the selected series, figure and indicator.
    void ClearSelection();
    void DeselectZoneModelDraws();
    void DeselectAll();
    // The selected draws, taken anew from the zone under the mouse.
    CGraphDraw* FindGraphDrawAtMouse();
    CGraphModelDraw* FindSelectedModelDraw();
    CMathModelDraw* FindSelectedMathModelDraw();
    CTradeInfoDraw* FindSelectedTradeInfoDraw();

    // ---- mouse, as the chart window hands it on ----
    // Moves reach the chart only while its window has the keyboard focus.
    void OnMouseMove(POINT point);
    void OnLButtonDown(POINT point);
    // True when the drawing tool has just committed its figure: the window goes back to the pointer.
    bool OnLButtonUp();
    void OnRButtonDown();
    void OnRButtonUp();
    void CancelMouseAction();
    bool IsButtonDown() const { return m_buttonDown; }
    // Pixels the pointer must move off a press, either way, before the press drags what it took: a
    // shorter move is a click. The window gives the system's.
    int GetDragDistance() const { return m_dragDistance; }
    void SetDragDistance(int pixels) { m_dragDistance = std::max(pixels, 0); }
    int GetHoveredSplitter() const { return m_hoveredSplitter; }
    bool IsSplitterDragging() const { return m_splitterDragging; }
    const RECT& GetDragBar() const { return m_dragBar; }
    bool IsRangeSelecting() const { return m_rangeSelecting; }
    // x1, top, x2, bottom of the time range being selected.
    const RECT& GetRangeSelection() const { return m_rangeSelection; }
    void DrawSplitterDragBar();
    // On the DC, or over the window (until inverted again) without one.
    void DrawRangeSelection(HDC dc);
    void ClampToPlotArea(RECT& selection) const;
    // Milliseconds of a monotonic clock for the repaint throttle of mouse moves; the system's unless set.
    using MonotonicClock = std::function<std::int64_t()>;
    void SetMonotonicClock(MonotonicClock clock) { m_monotonic = std::move(clock); }
    bool IsTrailingRepaintPending() const { return m_trailingRepaint; }
    // The throttle's timer came: one repaint for the moves it held back.
    void TrailingRepaint();

    // ---- the names the chart window and dialogs use ----
    void Draw(HDC dc, const RECT& rect) { DrawBackground(dc, rect); }
    POINT GetLastMousePoint() const { return GetMousePoint(); }
    const STradeInfoSettings& GetTradeInfoFlags() const { return GetTradeInfoSettings(); }
    void SetTradeInfoFlags(const STradeInfoSettings& flags) { SetTradeInfoSettings(flags); }
    const std::vector<CGraphModelDraw*>& GetGlyphs() const { return GetChartFigures(); }
    CGraphModelDraw* CreateGlyph(int type, const std::vector<POINT>& points,
                                 const std::vector<std::pair<TimeValue, double>>& values, int option) {
        return AddChartFigure(type, points, values, option);
    }
    void AddGlyph(CGraphModelDraw* figure) { RestoreChartFigure(figure); }
    void RemoveGraphModelDraw(CGraphModelDraw* figure) { RemoveChartFigure(figure); }
    void RemoveZoneDraws(int index) { RemoveZoneDependents(index); }
    void DeleteZoneModels(int index) { RemoveZoneModels(index); }
    bool IsScrollable() const { return HasHiddenPoints(); }
    void SetTimeAxis(const CTimeAxis& axis) { CopyTimeAxisSettings(axis); }
    void SetNonLinearAxis(const CNonLinearAxis& axis) { CopyNonLinearAxisSettings(axis); }
    // Every element recalculates, and the axes take the ranges and badges again.
    void RecalcAll() {
        InvalidateAll();
        RefitTimeAxis();
    }
    void ScrollRight() { WidenRightMargin(); }
    void ScrollLeft() { NarrowRightMargin(); }
    void ResetScroll() { ResetRightMargin(); }
    // What lies under the last mouse point, as the chart window reads it after a press.
    CGraphDraw* GetSeriesDrawUnderCursor() { return FindGraphDrawAtMouse(); }
    CTradeInfoDraw* GetTradeInfoItemUnderCursor() { return FindSelectedTradeInfoDraw(); }
    // The one thing a press at the last mouse point takes: a drawing, an order's or level's mark, an
    // indicator, and only then the series they are drawn over. A click, a double click, Delete and
    // the menu act on it alone, never on the series under the line the user pointed at.
    struct STaken {
        CGraphModelDraw* drawing = nullptr;
        CTradeInfoDraw* tradeItem = nullptr;
        CMathModelDraw* indicator = nullptr;
        CGraphDraw* series = nullptr;
    };
    STaken TakenUnderCursor();
    void CancelMouseOperation() { CancelMouseAction(); }
    CGraphDraw* GetSelectedSeriesDraw() const { return GetSelectedGraphDraw(); }
    CGraphModelDraw* GetSelectedGraphModelDraw() const { return GetSelectedModelDraw(); }
    CTradeInfoDraw* GetSelectedTradeInfo() const { return GetSelectedTradeInfoDraw(); }

private:
    CMarginAxis* MarginAxis() const;
    void CollectStaleAxes();
    void DrawSeasonalPicture(HDC dc, const RECT& rect);
    void DrawEmptyHint(HDC dc, const RECT& rect);
    void DrawXAxis(HDC dc, const RECT& rect, CXAxisStrip& axis);
    void ChangeRightMargin(int sign);
    void RefreshSelection();
    // Repaints now when the last throttled repaint is old enough, else once when it is.
    void ThrottleRepaint();
    void Repaint(bool now);
    void CancelTrailingRepaint();
    std::int64_t MonotonicNow() const;

    // First, so that it outlives every glyph registered with it.
    CUndoStack m_undoStack;
    Zones m_zones;
    std::map<std::string, std::unique_ptr<CGraphModel>> m_models;  // std::string orders by unsigned bytes
    std::vector<CGraphModelDraw*> m_chartFigures;                  // owned while linked
    std::unique_ptr<CTimeAxis> m_timeAxis;
    std::unique_ptr<CNonLinearAxis> m_nonLinearAxis;
    std::unique_ptr<CCursorMode> m_tool;
    int m_splitterHeight;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    HWND m_window;
    POINT m_mousePoint{0, 0};
    RECT m_chartRect{0, 0, 0, 0};
    std::string m_id;
    int m_toolNumber = 0;
    CGraphDraw* m_selectedGraphDraw = nullptr;
    CGraphModelDraw* m_selectedModelDraw = nullptr;
    CMathModelDraw* m_selectedMathDraw = nullptr;
    CTradeInfoDraw* m_selectedTradeInfoDraw = nullptr;
    CIndicatorLibrary* m_library;
    SGraphSettings m_settings;
    STradeInfoSettings m_tradeInfo;
    bool m_dirty = false;
    bool m_rangesStale = false;
    bool m_badgesStale = false;
    // A live row leaves the draws to the next paint, so a burst of rows between frames marks them once.
    bool m_drawsStale = false;
    bool m_strategyChart = false;
    std::string m_strategyName;
    bool m_english = false;
    IGDIController* m_fontProvider;
    Clock m_clock;
    FaultSink m_faultSink;

    int m_hoveredSplitter = -1;
    bool m_splitterDragging = false;
    RECT m_dragBar{0, 0, 0, 0};
    RECT m_rangeSelection{0, 0, 0, 0};
    bool m_rangeSelecting = false;
    bool m_pressRecorded = false;
    POINT m_pressPoint{0, 0};
    bool m_buttonDown = false;
    int m_dragDistance = 4;
    MonotonicClock m_monotonic;
    std::int64_t m_lastMoveRepaint = 0;
    bool m_trailingRepaint = false;
};

}  // namespace QvGraph
