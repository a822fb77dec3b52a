#pragma once
// One horizontal pane of a chart: its height in percent of the chart, its value axes (1 left, 2
// right), the series, figures, indicators and trade marks drawn in it, its five legends, the feeding
// of its axes with ranges and badges, its grid, and the mouse calls it hands on to its elements.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/charts/Axis.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/Legend.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/charts/TradeInfoDraw.h"

namespace QvGraph {

class CGraphModel;

// Sent to the chart's window while the mouse is over a trade arrow: wParam the text, lParam the point.
constexpr UINT WM_CHART_TOOLTIP_TEXT = 0x0400 + 93;
// wParam 1 shows the tooltip, 0 hides it.
constexpr UINT WM_CHART_TOOLTIP_SHOW = 0x0400 + 94;

class CZone : public CGlyph {
public:
    using AxisMap = std::map<int, CAxis>;
    using GraphDrawMap = std::multimap<int, std::unique_ptr<CGraphDraw>>;
    using MathModelDrawMap = std::multimap<int, CMathModelDraw*>;

    explicit CZone(CGraph* chart);
    // Destroys every element still linked to the zone: series, figures, indicators and trade marks.
    ~CZone() override;
    CZone(const CZone&) = delete;
    CZone& operator=(const CZone&) = delete;

    bool Draw(HDC dc) override;

    void SetTitle(std::string title) { m_title = std::move(title); }
    const std::string& GetTitle() const { return m_title; }
    void SetHeight(double percent) { m_height = percent; }
    double GetHeight() const { return m_height; }
    // The height in percent after growing by `pixels`.
    bool ResizeBy(int pixels);
    void SetLegendShow(bool show, bool propagate);
    bool GetLegendShow() const { return m_legendShown; }
    void SetTitleShow(bool show) { m_titleShown = show; }
    bool GetTitleShow() const { return m_titleShown; }
    void SetNorm(bool norm);
    bool GetNorm() const { return m_norm; }
    void SetValueZoom(double zoom);
    double GetValueZoom() const { return m_valueZoom; }
    int GetTopMargin();
    int GetBottomMargin();
    // The margins a value zoom would give, leaving the zone's own alone.
    void GetMarginsAtZoom(double zoom, int& top, int& bottom) const;
    // Every element recalculates before its next paint.
    void Invalidate();
    RECT GetPlotRect() const;

    CAxis* FindAxis(int id);
    AxisMap& GetAxes() { return m_axes; }
    bool HasAxis(int id) const { return m_axes.count(id) != 0; }
    int GetFreeAxisId() const;
    // Takes a copy with the zone's norm flag; an axis of that id already there stays.
    void AddAxis(const CAxis& axis);
    void SetAxisWidth(int id, int width);
    int GetAxisWidth(int id, bool required);
    // The axis that scales the draw; throws when the draw is null or not filed under an axis.
    CAxis* GetDrawerAxis(const CGraphDraw* draw);
    CAxis* GetDrawerAxis(const CMathModelDraw* draw);

    // Adds, replaces or removes a series draw by the parameters' operation; the new draw, or null.
    CGraphDraw* AddGraphDraw(CGraphModel* model, const std::string& key, const SGraphDrawParams& params);
    // A series dropped at (x, y) goes to the right axis right of the middle, else to the left one.
    CGraphDraw* AddGraphDrawAt(int x, int y, CGraphModel* model, const std::string& key,
                               SGraphDrawParams& params);
    const GraphDrawMap& GetGraphDraws() const { return m_graphDraws; }
    bool HasGraphDraw(const std::string& key, const std::string& modelName) const;
    int GetGraphDrawAxisId(const std::string& key, const std::string& modelName) const;
    // Takes the model's draws out of the zone; the model is about to be destroyed.
    void DetachGraphModel(CGraphModel* model);
    CGraphDraw* FindGraphDrawAt(POINT point) const;

    // A figure bound to the first visible series, else the first indicator; null with neither.
    CGraphModelDraw* AddModelDraw(int kind, const std::vector<POINT>& points,
                                  const std::vector<std::pair<TimeValue, double>>& anchors, bool useAnchors);
    void AttachModelDraw(CGraphModelDraw* draw);
    // Unlinks without destroying: an undo entry may own the figure now.
    void RemoveModelDraw(CGraphModelDraw* draw);
    const std::vector<CGraphModelDraw*>& GetModelDraws() const { return m_modelDraws; }

    // Null when the model has no data set of that key or no axis of the configuration's id.
    CMathModelDraw* AddMathModelDraw(const std::string& name, CGraphModel* model, const std::string& key,
                                     const CMathModelConfig& config);
    // Destroys the draw and drops the axes nothing is filed under any more.
    void RemoveMathModelDraw(CMathModelDraw* draw);
    // Unlinks without destroying.
    void TakeMathModelDraw(CMathModelDraw* draw);
    const MathModelDrawMap& GetMathModelDraws() const { return m_mathDraws; }

    CTradeInfoDraw* AddTradeInfoDraw(IEvents_TradeInfo* owner, int idLow, int idHigh, CGraphModel* model,
                                     const std::string& key, const STradeInfoDrawParams& params);
    bool RemoveTradeInfoDraw(int idLow, int idHigh);
    void ClearTradeInfoDraws();
    const std::vector<CTradeInfoDraw*>& GetTradeInfoDraws() const { return m_tradeInfoDraws; }

    CGraphModelDraw* GetSelectedModelDraw() const;
    CMathModelDraw* GetSelectedMathModelDraw() const;
    CTradeInfoDraw* GetSelectedTradeInfoDraw() const;
    void DeselectModelDraws();
    void DeselectMathModelDraws();
    void DeselectTradeInfoDraws();

    void AddTitleItem(COLORREF colour, const std::string& text) { m_titleLegend.AddTitleItem(colour, text); }
    void ClearTitleItems() { m_titleLegend.ClearTitleItems(); }
    CLegend& GetSeriesLegend() { return m_seriesLegend; }
    CLegend& GetTitleLegend() { return m_titleLegend; }
    CLegend& GetTimeLabel() { return m_timeLabel; }
    CLegend& GetAxisLabel(int id) { return id == 1 ? m_leftAxisLabel : m_rightAxisLabel; }

    // The axes start over with the ranges of the draws over [from, to].
    void CollectValueRanges(TimeValue from, TimeValue to);
    void CollectModelValueRanges(CGraphModel* model, TimeValue from, TimeValue to, int option);
    // The badges of the draws on their axes.
    void CollectAxisLabels();

    bool OnMouseMove(POINT point);
    bool OnLButtonDown();
    void OnRButton();
    void OnLButtonUp();
    void CancelDrag();

    // Value labels of one paint: a rectangle that overlaps (or touches) a placed one is taken.
    void ClearLabelRects() { m_labelRects.clear(); }
    bool IsLabelRectTaken(const RECT& rect) const;
    void ReserveLabelRect(const RECT& rect) { m_labelRects.push_back(rect); }

    // The grid lines of a fixed value step (point-and-figure boxes) across the plot.
    void DrawStepGrid(HDC dc, double min, double max, double step, CAxis& axis);
    void DrawLoadingHint(HDC dc);

    // ---- the names the chart window and dialogs use ----
    void SetName(std::string name) { SetTitle(std::move(name)); }
    int GetFreeAxis() const { return GetFreeAxisId(); }
    const std::vector<CGraphModelDraw*>& GetGlyphs() const { return GetModelDraws(); }
    CGraphModelDraw* CreateGlyph(int kind, const std::vector<POINT>& points,
                                 const std::vector<std::pair<TimeValue, double>>& anchors, bool useAnchors) {
        return AddModelDraw(kind, points, anchors, useAnchors);
    }
    void AddGlyph(CGraphModelDraw* draw) { AttachModelDraw(draw); }
    void RemoveGraphModelDraw(CGraphModelDraw* draw) { RemoveModelDraw(draw); }
    const MathModelDrawMap& GetMathModels() const { return GetMathModelDraws(); }
    CAxis* GetGraphDrawAxis(const CGraphDraw* draw) { return GetDrawerAxis(draw); }
    void AddInfoLine(COLORREF colour, const std::string& text) { AddTitleItem(colour, text); }
    void ClearInfoLines() { ClearTitleItems(); }

private:
    void DrawValueGrid(HDC dc);
    bool DrawAxes(HDC dc);
    bool GetFixedGridStep(double& step, int& precision) const;
    void EraseUnusedAxes(int keep);
    // Draws an element; one whose paint throws is left out of this paint and reported once.
    void DrawElement(CGlyph& element, HDC dc);

    AxisMap m_axes;
    GraphDrawMap m_graphDraws;
    std::vector<CGraphModelDraw*> m_modelDraws;  // owned while linked
    MathModelDrawMap m_mathDraws;                // owned while linked
    std::vector<CTradeInfoDraw*> m_tradeInfoDraws;
    double m_height = 0.0;
    CLegend m_seriesLegend;
    CLegend m_timeLabel;
    CLegend m_leftAxisLabel;
    CLegend m_rightAxisLabel;
    CLegend m_titleLegend;
    std::string m_title;
    bool m_norm = false;
    bool m_legendShown = true;
    bool m_titleShown = true;
    bool m_marginsDirty = true;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    double m_valueZoom = 1.0;
    std::vector<RECT> m_labelRects;
    std::set<const CGlyph*> m_reportedFaults;
};

}  // namespace QvGraph
