#pragma once
// A series draw: one calculated data set of a graph model drawn in a zone against the value axis of
// its id. This holds the draw's identity, its parameters and what the zone and its axes ask of it;
// the rendering by graph type comes with the series layer.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "terminal/charts/Axis.h"
#include "terminal/charts/Calc.h"
#include "terminal/charts/Glyph.h"
#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

class CCalcFunData;
class CGraphModel;
class CTimeAxis;
class CZone;

// Graph types of a series draw.
enum EGraphType {
    kGraphPoints = 1,
    kGraphLine = 2,
    kGraphBars = 3,
    kGraphCandles = 4,
    kGraphColumns = 5,
    kGraphPointAndFigure = 6,
    kGraphMarketProfile = 7,
};

// Operations of CZone::AddGraphDraw.
enum EGraphDrawOperation { kDrawAdd = 1, kDrawReplace = 2, kDrawRemove = 3 };

struct SGraphDrawParams {
    std::string title;
    int operation = kDrawAdd;
    int interval = 0;  // bar seconds
    int style = kGraphLine;
    int axis = 1;  // 1 left, 2 right
    int slot = 0;  // tells apart several draws of one key
    COLORREF color1 = 0;
    COLORREF color2 = 0;
    COLORREF color3 = 0;
    int linewidth = 1;
    int precision = 2;
    bool legendvisible = true;
    bool onlycreate = false;
    double boxsize = 0.0;
    int reversal = 3;
    int pricetype = 0;
    COLORREF opencolor = 0;
    COLORREF closecolor = 0;
    COLORREF bordercolor = 0;
    COLORREF valueareacolor = 0;
    bool drawborder = false;
    bool drawvaluearea = false;
    int groupsize = 1;
    double symbolsize = 0.0;
};

// Why the parameters make no series of their graph type (a point-and-figure box size or a profile
// step not above 0, a reversal or group size under 1, an interval under 1 s); null when they do.
const char* GetSeriesParamsFault(const SGraphDrawParams& params);

// Draws the points as one line, one stroke per pixel column: a point inside the column's reach so far
// draws nothing.
bool DrawPolyline(const POINT* points, int count, HDC dc);
// Keeps of each run of points on one pixel column its first, highest, lowest and last, in their
// order: what DrawPolyline strokes of the run.
void ThinToColumns(std::vector<POINT>& points);
// Fills the rectangle with the colour, as an opaque empty text does.
void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour);
// The diamond of the cursor marker, corners 5 pixels from the centre.
void DrawDiamond(HDC dc, int x, int y);
// The 8 by 8 selection square around the point.
void DrawSelectionSquare(HDC dc, int x, int y);
// Whether some pixel of the segment lies within tolerance + 5 of the point in x and in y.
bool IsNearSegment(int x1, int y1, int x2, int y2, int px, int py, int tolerance);
// The triangle of size a that points right with its tip at (x, y).
void FillTriangle(HDC dc, HBRUSH brush, int a, int x, int y);

// A trade of the user at its pixel, for the arrows of the raw series.
struct STradeArrow {
    POINT point;
    STradeItem trade;
};

class CGraphDraw : public CGlyph {
public:
    CGraphDraw(CZone* zone, CGraph* chart, CGraphModel* model, std::string key,
               const SGraphDrawParams& params);
    ~CGraphDraw() override;

    bool Draw(HDC dc) override;

    CGraphModel* GetGraphModel() const { return m_model; }
    // The calculated-data key: table name, a point, field name.
    const std::string& GetName() const { return m_key; }
    // The part of the key after its first '.', the whole key without one.
    std::string GetFieldName() const;
    const SGraphDrawParams& GetParams() const { return m_params; }
    CZone* GetZone() const { return m_zone; }
    int GetGraphType() const { return m_params.style; }
    int GetPrecision() const { return m_params.precision; }
    int GetInterval() const { return m_params.interval; }
    const std::string& GetDisplayName() const { return m_params.title; }
    // The time of the newest value of the data set, 0 without one.
    TimeValue GetLastTime() const;
    // The profile's open colour for market profiles, else the first colour.
    COLORREF GetLegendColor() const;
    double GetBoxSize() const { return m_params.boxsize; }

    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool GetLegendShow() const { return m_legend; }
    void SetLegendShow(bool show) { m_legend = show; }
    bool NeedsRecalculate() const { return m_recalculate; }
    void SetRecalculate(bool recalculate) { m_recalculate = recalculate; }

    // The lowest and highest value shown within [from, to].
    virtual bool GetValueRange(TimeValue from, TimeValue to, double& low, double& high) const;
    // The badges the draw puts on its axis: its last value, the day's average (WAD) and the previous
    // close (EOD).
    virtual bool GetLastValueMarker(SAxisMarker& marker) const;
    virtual bool GetWadMarker(SAxisMarker& marker) const;
    virtual bool GetEodMarker(SAxisMarker& marker) const;
    // Whether the point lies on the draw.
    virtual bool HitTest(POINT point) const;
    // The trade mark under the point: its row key and price.
    virtual bool HitTradeMark(POINT point, std::int64_t& rowKey, double& price) const;

    // The trade whose arrow lies under the point, for the tooltip.
    bool HitTestTrade(POINT point, STradeItem& trade) const;
    // The raw points around the pixel column x, in time order: the nearest non-zero point before the
    // column, the column's non-zero points and the first non-zero point after it.
    bool CollectPointsAt(int x, std::vector<std::pair<TimeValue, double>>& points) const;
    // The value of the raw point nearest in time, the later one on equal distance; null without points.
    const double* GetValueAtTime(TimeValue time) const;
    // As GetValueAtTime, for the cursor marker: time becomes the found point's time; the last answer is
    // kept while the asked time stays.
    const double* GetCursorValue(TimeValue& time) const;
    // The decimal text of n, formatted once per value.
    const std::string& GetNumberText(int n) const;
    // Whether the model has strategy marks at the time.
    bool HasStrategyMarks(TimeValue time) const;
    const std::vector<POINT>& GetPoints() const { return m_points; }

    const void* FindItemContaining(TimeValue time) const;
    const void* FindItemNear(TimeValue time) const;
    const SVolumeBar* FindVolumeNear(TimeValue time) const;

    // Graph types 2 to 7 with an interval keep a series calculator in their data set.
    bool HasSeriesCalc() const;
    CCalcFunData* GetCalcFunData() const;

protected:
    // The rendering by graph type; each answers whether it painted.
    bool DrawCloseLine(HDC dc);
    bool DrawBars(HDC dc);
    bool DrawCandles(HDC dc);
    bool DrawVolumeColumns(HDC dc);
    bool DrawPoints(HDC dc);
    bool DrawLine(HDC dc);
    bool DrawColumns(HDC dc);
    bool DrawPointAndFigure(HDC dc);
    bool DrawMarketProfile(HDC dc);

    // The pixels of the raw series (types 1, and 2 and 5 without interval) for the current view.
    void BuildPoints(CAxis& axis);
    void DrawCursorMarker(HDC dc, CAxis& axis);
    bool HitTestRaw(POINT p, CAxis& axis) const;
    // The dashed price lines of an "I_LAST" series with their labels.
    void DrawEodLine(HDC dc);
    void DrawWadLine(HDC dc);
    void DrawPriceLine(HDC dc, double price, bool eod);
    void DrawTradeArrow(HDC dc, POINT point, bool buy, const std::string& text);
    void DrawTradeArrows(HDC dc);
    // A bar's buy volume as an arrow above the top point, its sell volume below the bottom point.
    void DrawVolumeArrows(HDC dc, POINT top, POINT bottom, std::int64_t buy, std::int64_t sell);
    // Every strategy mark of the model at the times from `from` to `to`.
    void DrawStrategyMarks(HDC dc, TimeValue from, TimeValue to, POINT top, POINT bottom);
    void DrawStrategyMark(HDC dc, POINT top, POINT bottom, int kind);
    // The pin glyph at the anchor: down = 1 points down, -1 up.
    static void DrawPin(HDC dc, int x, int y, int down, COLORREF colour);

    // The first item of the draw's series calculator and their count; null without items or without
    // a time axis.
    const void* GetBarItems(const CTimeAxis*& time, int& count) const;
    // The row of a value on the draw's axis.
    int ValueToY(CAxis& axis, double value) const;
    // The start of the bar that holds the time axis's left time, and its right time.
    bool GetVisibleSpan(TimeValue& from, TimeValue& to) const;
    // The x of the mouse's time, -100 outside the view.
    int GetCursorX() const;
    bool IsCursorToolActive() const;
    bool IsSelected() const;
    // The diamond of a cursor tool or the selection square at a bar's middle; lastX is the x of the
    // last square and follows the bars that lie more than 20 pixels from it.
    void DrawBarMarker(HDC dc, int x, int middle, int halfBar, int cursorX, int& lastX) const;

    CZone* m_zone;
    CGraphModel* m_model;
    std::string m_key;
    SGraphDrawParams m_params;
    bool m_hidden = false;
    bool m_legend = true;
    bool m_recalculate = true;

    std::vector<POINT> m_points;
    std::vector<STradeArrow> m_tradeArrows;
    // The last answer of GetCursorValue.
    struct SValueCache {
        TimeValue asked = 0;
        TimeValue found = 0;
        double value = 0.0;
    };
    mutable SValueCache m_valueCache;
    // The last position of the raw types' cursor marker.
    struct SCursorCache {
        TimeValue time = 0;
        int x = 0;
        int y = 0;
    };
    SCursorCache m_cursorCache;
    // A price label's text and what it was made from.
    struct SLabelCache {
        int precision = 0;
        double price = 0.0;
        std::string text;
    };
    SLabelCache m_eodCache;
    SLabelCache m_wadCache;
    mutable std::map<int, std::string> m_numberTexts;
};

}  // namespace QvGraph
