#pragma once
// A figure of the drawing tools (a line, a channel, a Fibonacci figure...), in a zone or over the
// whole chart. It keeps its anchors as (time, value) and finds its pixels from the X axis and the value
// axis of the series or indicator it is bound to, so it follows every scroll, zoom and rescale. It is
// hit-tested, selected, dragged whole or by one anchor, and its state before a drag goes onto the
// chart's undo stack.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/GdiPlus.h"
#include "terminal/charts/Glyph.h"
#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

class CAxis;
class CGraphDraw;
class CGraphModel;
class CMathModelDraw;
class CZone;

// Figure kinds.
enum EFigureKind {
    kFigureTrend = 0,
    kFigureChannel = 1,
    kFigureHLine = 2,
    kFigureVLine = 3,
    kFigureAngleTrend = 4,
    kFigureFibZones = 5,
    kFigureFibRetracement = 6,
    kFigureFibArcs = 7,
    kFigureFibFan = 8,
    kFigureText = 9,
    kFigurePercentRuler = 10,
    kFigureRectangle = 11,
    kFigureEllipse = 12,
    kFigureTriangle = 13,
    kFigureXabcd = 14,
};

using Anchor = std::pair<TimeValue, double>;

// The undoable state of a figure.
struct SGraphModelDrawParameters : SUndoStackStruct {
    explicit SGraphModelDrawParameters(int kind) : kind(kind) {}
    SGraphModelDrawParameters(const SGraphModelDrawParameters&) = default;
    SGraphModelDrawParameters& operator=(const SGraphModelDrawParameters&) = default;

    std::unique_ptr<SUndoStackStruct> Clone() const override {
        return std::make_unique<SGraphModelDrawParameters>(*this);
    }
    // Kind, anchors (exact values) and points only.
    bool IsEqual(const SUndoStackStruct& other) const override;
    bool operator==(const SGraphModelDrawParameters& other) const { return IsEqual(other); }
    bool operator!=(const SGraphModelDrawParameters& other) const { return !IsEqual(other); }

    int kind;
    std::vector<Anchor> anchors;
    std::vector<POINT> points;
    bool recalculate = true;
    bool selected = false;
    bool movingFigure = false;
    bool movingAnchor = false;
    int anchorIndex = 0;
    POINT dragOrigin{0, 0};
    RECT textRect{0, 0, 0, 0};
    int labelDecimals = 0;
    double labelValue = 0.0;
    std::string labelText;
    int labelPoints[4] = {0, 0, 0, 0};
    POINT reference{0, 0};
};

// The letters and ratios of an XABCD pattern, drawn through GDI+.
class CPatternLabeller {
public:
    CPatternLabeller();
    CPatternLabeller(const CPatternLabeller&) = delete;
    CPatternLabeller& operator=(const CPatternLabeller&) = delete;

    void DrawLetter(Gdiplus::Graphics& graphics, POINT point, const wchar_t* letter, int dx, int dy);
    // |S.y - P.y| / |Q.y - P.y|; not finite when P and Q share a row.
    static double Ratio(POINT p, POINT q, POINT s);
    // "-" for a ratio that is not finite.
    static std::wstring RatioText(double ratio);
    void DrawRatio(Gdiplus::Graphics& graphics, double ratio, POINT p, POINT q);
    void LabelPattern(Gdiplus::Graphics& graphics, POINT x, POINT a, POINT b, POINT c, POINT d);

    Gdiplus::Status GetStatus() const { return m_status; }

private:
    std::unique_ptr<Gdiplus::Font> m_font;
    Gdiplus::Status m_status = Gdiplus::Ok;
    Gdiplus::RectF m_labelBox{0, 0, 20, 15};
    Gdiplus::RectF m_ratioBox{0, 0, 40, 15};
    Gdiplus::StringFormat m_format{0, 0};
    Gdiplus::SolidBrush m_brush{Gdiplus::Color(255, 0, 0, 0)};
    Gdiplus::Pen m_pen{Gdiplus::Color(255, 0, 0, 0), 1};
};

// Ratios of the Fibonacci levels by bit of the level mask.
extern const double kFibLevels[14];
constexpr int kDefaultFibLevels = 1935;

// The point's distance from the centre lies strictly between radius - 5 and radius + 5, on the side
// of the centre's row that holds y0 (either side when y0 is that row).
bool IsNearArc(POINT point, int y0, POINT centre, int radius);
// |1 - (dy² / ry² + dx² / rx²)| < 0.25 for the ellipse in the box of the two corners.
bool IsNearEllipse(POINT point, int x0, int y0, int x1, int y1);

// The vertical line's label: the start of the bar of `interval` seconds that holds the time, in local
// time; empty for the interval 0.
std::string VerticalLineLabel(TimeValue time, int interval);
// The percent ruler's line of a series: its name, the change in percent of the second value and the
// change with the axis' decimals.
std::string PercentRulerText(const std::string& name, double a, double b, int precision);

class CGraphModelDraw : public CSelectableGlyph {
public:
    // A figure kept exactly as given, bound to nothing (a figure the tests build by hand).
    CGraphModelDraw(CGraph* chart, CZone* zone, int kind, std::vector<POINT> points,
                    std::vector<Anchor> anchors, COLORREF colour);
    // A zone figure bound to a series draw (curveKey) or to an indicator draw (calcFunDataKey, with an
    // empty curve key). Without useAnchors the anchors come from the pixel points.
    CGraphModelDraw(CZone* zone, CGraph* chart, CGraphModel* model, std::string curveKey,
                    std::string calcFunDataKey, const std::vector<POINT>& points, int kind, COLORREF colour,
                    const std::vector<Anchor>& anchors, bool useAnchors);
    // A figure of the whole chart (a vertical line, time zones): times only, every value 0.
    CGraphModelDraw(CGraph* chart, const std::vector<POINT>& points, int kind, COLORREF colour,
                    const std::vector<Anchor>& anchors, bool useAnchors);
    ~CGraphModelDraw() override;

    void SaveState(SUndoStackStruct& state, POINT reference) override;
    void LoadState(const SUndoStackStruct& state, POINT& reference) override;
    void RestoreState(const SUndoStackStruct* state) override;
    void SetSelected(bool selected) override {
        m_params.selected = selected;
        m_selected = selected;
    }

    bool Draw(HDC dc) override;

    int GetGraphModelType() const { return m_params.kind; }
    void SetGraphModelType(int kind) { m_params.kind = kind; }
    CZone* GetZone() const { return m_zone; }
    // Binds the figure to the series (or indicator) it was drawn on.
    void Bind(CGraphModel* model, std::string curveKey, std::string calcFunDataKey);
    // Binds a figure of the zone to that series draw of it: the figure follows the series' values.
    void BindTo(CZone* zone, const CGraphDraw& draw);
    CGraphModel* GetGraphModel() const { return m_model; }
    const std::string& GetCurveKey() const { return m_curveKey; }
    // The indicator it was drawn on, empty for a series.
    const std::string& GetCalcFunDataKey() const { return m_calcFunDataKey; }
    std::vector<Anchor>& GetValues() { return m_params.anchors; }
    const std::vector<Anchor>& GetValues() const { return m_params.anchors; }
    const std::vector<POINT>& GetPoints() const { return m_params.points; }
    const SGraphModelDrawParameters& GetParameters() const { return m_params; }
    int GetFibLevels() const { return m_fibLevels; }
    void SetFibLevels(int mask) { m_fibLevels = mask; }
    // The points changed from outside: the figure lays itself out again before its next paint.
    void SetChanged() { SetRecalculate(true); }
    bool GetRecalculate() const { return m_params.recalculate; }
    void SetRecalculate(bool recalculate) {
        m_params.recalculate = recalculate;
        m_recalculate = recalculate;
    }
    // Segments (x1, y1, x2, y2) of the lines the last paint drew, for the hit test.
    const std::vector<RECT>& GetSegments() const { return m_segments; }

    CGraphDraw* FindGraphDraw(const CGraphModel* model, const std::string& name) const;
    CMathModelDraw* FindMathModelDraw(const CGraphModel* model, const std::string& key) const;
    CGraphDraw* GetBoundGraphDraw() const { return FindGraphDraw(m_model, m_curveKey); }
    CMathModelDraw* GetBoundMathModelDraw() const { return FindMathModelDraw(m_model, m_calcFunDataKey); }
    // Rebinds to another series and takes the anchors anew from the current points.
    void SetCurve(CGraphModel* model, const std::string& curveKey);

    void UpdatePoints();
    bool HitTest(POINT point);
    bool OnLButtonDown() override;
    // The drag feedback of a chart figure; always false.
    bool OnMouseMove(POINT point);
    void EndDrag(const SGraphModelDrawParameters* state);
    void OnLButtonUp() override { EndDrag(nullptr); }
    bool OnRButtonHit();
    void OnRButton() override { OnRButtonHit(); }
    void CancelDrag() override;
    // One line of drag feedback: on the DC, or over the chart's window until its next paint.
    void DrawDragLine(POINT a, POINT b, HDC dc);
    // Bottom-left, top-left, top-right, bottom-right of the box of the two corners.
    static void GetCorners(std::vector<POINT>& corners, int x0, int y0, int x1, int y1);

    // The time of a pixel column on the chart's X axis (0 off its data) and a time's column.
    TimeValue TimeOfX(int x) const;
    // As TimeOfX, the X axis' last time for a column off its data.
    TimeValue TimeOfXOrLast(int x) const;
    int XOfTime(TimeValue time) const;
    // The value of a pixel row on the bound draw's axis; false when the draw is not found.
    bool ValueOfY(int y, double& value) const;

protected:
    bool DrawTrendLine(HDC dc);
    bool DrawChannel(HDC dc);
    bool DrawHorizontalLine(HDC dc);
    bool DrawVerticalLine(HDC dc);
    bool DrawAngleTrend(HDC dc);
    bool DrawFibTimeZones(HDC dc);
    bool DrawFibRetracement(HDC dc);
    bool DrawFibArcs(HDC dc);
    bool DrawFibFan(HDC dc);
    bool DrawText(HDC dc);
    bool DrawPercentRuler(HDC dc);
    bool DrawRectangle(HDC dc);
    bool DrawEllipse(HDC dc);
    bool DrawBox(HDC dc, bool ellipse);
    bool DrawTriangle(HDC dc);
    bool DrawXabcdPattern(HDC dc);

    // The value axis of the bound draw, the series passed to it (null unless the zone is normalised)
    // and the indicator when the figure is bound to one.
    struct SBinding {
        CAxis* axis = nullptr;
        const CGraphDraw* series = nullptr;
        const CMathModelDraw* indicator = nullptr;
    };
    // False when the bound draw is not found.
    bool FindBinding(SBinding& binding) const;
    double ValueOfY(int y, CAxis& axis, const SBinding& binding) const;
    // The drag feedback of the kinds drawn as a line between two points.
    void DrawLineDrag(HDC dc);
    void MakeAnchorsFromPoints();
    void MakeChartAnchors();
    void ChartFigurePoints();
    // The right edge of levels and labels: the last time's column less 15; false without an X axis.
    bool RightEdge(int& x) const;
    void PutCornersInOrder();
    void ConfineCursor();
    void FreeCursor();
    void DrawMarks(HDC dc, const std::vector<POINT>& at);
    void DrawMarksPlus(Gdiplus::Graphics& graphics, const std::vector<POINT>& at);
    // The parallel line's end of a channel: the base line's width and rise from point 2.
    POINT ChannelEnd(const std::vector<POINT>& p) const;
    void DrawFilledPolygon(Gdiplus::Graphics& graphics, const std::vector<POINT>& corners);
    void DrawFilledBox(Gdiplus::Graphics& graphics, POINT a, POINT b, bool ellipse);
    void DrawPattern(Gdiplus::Graphics& graphics, const std::vector<POINT>& p, bool record);
    void AddSegment(POINT a, POINT b) { m_segments.push_back(RECT{a.x, a.y, b.x, b.y}); }

    CZone* m_zone;
    CGraphModel* m_model = nullptr;
    std::string m_curveKey;
    std::string m_calcFunDataKey;
    double m_arcRatios[3] = {0.382, 0.5, 0.618};
    SGraphModelDrawParameters m_params;
    std::vector<RECT> m_segments;
    std::unique_ptr<CPatternLabeller> m_labeller;
    int m_fibLevels = kDefaultFibLevels;
    bool m_confined = false;
};

}  // namespace QvGraph
