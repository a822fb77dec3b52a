#pragma once
// A series draw: one calculated data set of a graph model drawn in a zone against the value axis of
// its id. This holds the draw's identity, its parameters and what the zone and its axes ask of it;
// the rendering by graph type comes with the series layer.

#include <string>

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

// Draws the points as one line, one stroke per pixel column: a point inside the column's reach so far
// draws nothing.
bool DrawPolyline(const POINT* points, int count, HDC dc);
// Fills the rectangle with the colour, as an opaque empty text does.
void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour);
// The diamond of the cursor marker, corners 5 pixels from the centre.
void DrawDiamond(HDC dc, int x, int y);
// The 8 by 8 selection square around the point.
void DrawSelectionSquare(HDC dc, int x, int y);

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
};

}  // namespace QvGraph
