#pragma once
// The option chart: zones stacked over one X axis of prices, volatilities or days, the series their
// curves come from, and the look. It draws into any device context its host hands it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/optionchart/Axis.h"
#include "terminal/optionchart/Glyph.h"
#include "terminal/optionchart/GraphDraw.h"
#include "terminal/optionchart/Overlays.h"
#include "terminal/optionchart/Series.h"
#include "terminal/optionchart/Zone.h"

namespace QvOptionGraph {

// The picture a white chart shows at its top left corner, beside the program.
inline constexpr const char* kWhitePictureFile = "santa_white.bmp";

class CGraph {
public:
    // mirroredLabels: the X axis reads its labels in reverse order (days to expiry).
    CGraph(HWND window, int cursorMode, int splitterHeight, bool mirroredLabels);
    virtual ~CGraph();
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;

    void SetSettings(const SGraphSettings& settings) { m_settings = settings; }
    const SGraphSettings& GetSettings() const { return m_settings; }
    HWND GetWindow() const { return m_window; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    void GetRect(RECT& rect) const { rect = m_rect; }

    // The chart owns the zone from here on; with rescale the zones share the height evenly.
    void AddZone(CZone* zone, bool rescale);
    void InsertZone(int index, CZone* zone, bool rescale);
    const std::vector<CZone*>& GetZones() const { return m_zones; }
    int FindZoneAt(const POINT& point) const;
    int GetSplitterCount() const;
    void GetSplitterRect(int index, RECT& rect) const;
    void AlignAxisWidths();

    bool AddSeries(const std::string& key, const std::string& name);
    CSeries* FindSeries(const std::string& key) const;
    void CollectSeries(std::vector<CSeries*>& series) const;
    bool AddGraphDraw(const std::string& key, int zoneIndex, const std::string& curveKey,
                      SGraphDrawInfo info);
    bool AddValues(const std::string& key, float x, const std::vector<float>& values);
    // Many X values with their rows of curve values, recalculated once at the end.
    bool AddValues(const std::string& key, const std::vector<float>& xs,
                   const std::vector<std::vector<float>>& rows);
    void Recalculate();

    bool UpdateRangesByX(float min, float max);
    bool UpdateRangesByTime(int t1, int t2);
    bool UpdateZoneAxes();

    CXAxis* GetXAxis() const { return m_xAxis.get(); }
    void GetXRange(float& visibleMin, float& visibleMax, float& fullMin, float& fullMax) const;
    void SetXRange(float min, float max);
    void ExtendRight() { m_xAxis->ExtendRight(); }
    void ShrinkRight() { m_xAxis->ShrinkRight(); }
    void ResetExtension() { m_xAxis->ResetExtension(); }
    // The whole X range; a tenth of the visible width to either side, kept inside the full range.
    void ShowAllX();
    void StepXLeft();
    void StepXRight();
    bool IsZoomed() const;
    float GetValueAtMouse() const;

    CGraphModelDraw* AddMarker(int kind, const std::vector<POINT>& screenPoints,
                               const std::vector<SModelPoint>& modelPoints, bool inModelUnits);
    void DeleteMarker(CGraphModelDraw* marker);
    const std::vector<CGraphModelDraw*>& GetMarkers() const { return m_markers; }

    // Mode 6 shows the text cursor, every other mode the arrow.
    void SetCursorMode(int mode);
    int GetCursorMode() const { return m_cursorMode; }
    POINT GetMousePoint() const { return m_mousePoint; }
    void SetMousePoint(const POINT& point) { m_mousePoint = point; }

    // The host's mouse messages, the point in client coordinates; the buttons act at the last move.
    void OnMouseMove(const POINT& point);
    void OnLButtonDown();
    // True when the tool of the cursor mode added a figure.
    bool OnLButtonUp();
    void OnRButtonDown();
    // Moves splitter i by dy pixels, downward for a positive dy, within the two zones beside it.
    void MoveSplitter(int i, int dy);
    // Left and right into the chart rectangle less the margins.
    void ClampToPlot(RECT& rect) const;
    int GetHotSplitter() const { return m_hotSplitter; }
    bool IsDraggingSplitter() const { return m_draggingSplitter; }
    const RECT& GetSplitterBar() const { return m_splitterBar; }
    bool IsSelecting() const { return m_selecting; }
    const RECT& GetZoomSelection() const { return m_zoomSelection; }

    CGraphDraw* HitTestCurve() const;
    CGraphModelDraw* FindSelectedMarker() const;
    CGraphDraw* GetHighlightedCurve() const { return m_highlightedCurve; }
    CGraphModelDraw* GetSelectedMarker() const { return m_selectedMarker; }
    void ClearSelection();
    void SetRedrawNeeded(bool needed) { redrawNeeded = needed; }
    int GetLeftMargin() const { return m_leftMargin; }
    int GetRightMargin() const { return m_rightMargin; }

    // The whole picture but what follows the mouse. A chart without a window paints the cursor tool
    // and the value boxes into it as well; with a window the tool's lines lie on the window's overlay
    // and the host paints the boxes over its kept picture (DrawCursorBoxes), so that a move of the
    // mouse repaints neither.
    bool Draw(HDC dc, const RECT& rect);
    // The value boxes at the mouse of cursor modes 1 and 2, on the axes of the last paint.
    void DrawCursorBoxes(HDC dc);

    // Read and cleared by the host.
    bool redrawNeeded = false;

private:
    CGlyph* CursorTool();
    void PlaceCursorTool(CGlyph& tool) const;
    void ShowToolLines();
    void ShowRubberLine();
    bool OfferMarkersPress();
    void UpdateSelection();
    void DrawSplitterBar() const;
    void DrawZoomSelection() const;
    void InvalidateChart(bool now) const;

    std::vector<CZone*> m_zones;
    std::map<std::string, CSeries*> m_series;
    std::vector<CGraphModelDraw*> m_markers;
    std::unique_ptr<CXAxis> m_xAxis;
    CCursorXCross m_xCross;
    CCursorCrosshairs m_crosshairs;
    CCursorTrend m_trend;
    CCursorHLine m_hLine;
    CCursorVLine m_vLine;
    int m_splitterHeight;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    HWND m_window;
    POINT m_mousePoint{0, 0};
    POINT m_anchor{0, 0};
    bool m_mouseInPlot = false;
    bool m_selecting = false;
    RECT m_zoomSelection{0, 0, 0, 0};
    int m_hotSplitter = -1;
    bool m_draggingSplitter = false;
    RECT m_splitterBar{0, 0, 0, 0};
    RECT m_rect{0, 0, 0, 0};
    int m_cursorMode;
    SGraphSettings m_settings;
    CGraphDraw* m_highlightedCurve = nullptr;
    CGraphModelDraw* m_selectedMarker = nullptr;
    // The tool's lines as the window's overlay shows them now.
    std::vector<RECT> m_shownLines;
    bool m_rubberLineShown = false;
};

}  // namespace QvOptionGraph
