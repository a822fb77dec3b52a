#pragma once
// A zone's vertical value axis (id 1 at the left of the plot, 2 at the right): the value range of
// what is drawn against it, values to pixel rows and back, the grid step and label decimals, the
// strip with its ticks, labels and value badges, and the drag on the strip that zooms the zone.

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "terminal/charts/Glyph.h"

using HCURSOR = struct HCURSOR__*;

namespace QvGraph {

class CZone;
class CGraphDraw;
class CMathModelDraw;

// A value badge on the strip (a last price and the like).
struct SAxisMarker {
    double value = 0.0;
    int decimals = 0;
    COLORREF colour = 0;
    int reserved1 = 0;
    int reserved2 = 0;
};

// A value as the strip labels it: "#INF" beyond about 1.9e21 (ln |v| > 49), else printed with the
// format.
std::string FormatAxisValue(const char* format, double value);

class CAxis : public CGlyph {
public:
    // Starts with the precision its empty range gives (0) for the width, then takes `precision`.
    CAxis(CGraph* chart, CZone* zone, int id, int precision, int width, int labelHeight, int tickLength);
    CAxis(const CAxis& other);
    CAxis& operator=(const CAxis& other);
    // Puts the previous cursor back when a drag left the resize cursor up.
    ~CAxis() override;

    bool Draw(HDC dc) override;

    // 0 to 8; anything else becomes 2.
    void SetPrecision(int precision);
    int GetPrecision() const { return m_precision; }
    int GetId() const { return m_id; }
    void SetWidth(int width) { m_width = width; }
    int GetWidth() const { return m_width; }
    // The width the labels need; also sets the precision from the range and the badges.
    int GetRequiredWidth();
    void SetNorm(bool norm) { m_norm = norm; }
    bool GetNorm() const { return m_norm; }
    void SetZone(CZone* zone) { m_zone = zone; }

    void AddSeries(const CGraphDraw* draw);
    void AddIndicator(const CMathModelDraw* draw);
    void RemoveSeries(const CGraphDraw* draw);
    void RemoveIndicator(const CMathModelDraw* draw);
    // Null: the axis range and every draw's range start over.
    void ResetSeriesRanges(const CGraphDraw* draw);
    void ResetIndicatorRanges(const CMathModelDraw* draw);
    // Widens a range only by more than a twentieth of the axis range (the first update after a reset
    // replaces it), so small moves of the data do not rescale the chart. Null: the axis range only.
    void UpdateSeriesRange(double low, double high, const CGraphDraw* draw);
    // Widens on any excess.
    void UpdateIndicatorRange(double low, double high, const CMathModelDraw* draw);
    double GetPaddedLow(const CGraphDraw* draw);
    double GetPaddedHigh(const CGraphDraw* draw);
    // The readers of the ranges and badges take what the chart left for them first (CGraph::SettleAxes).
    double GetMin() const;
    double GetMax() const;
    double GetTolerance() const;

    // Null draws use the axis range; in a normalised zone each draw has its own.
    int ValueToY(double value, const CGraphDraw* draw);
    int IndicatorValueToY(double value, const CMathModelDraw* draw);
    // min + fraction x (max - min) of the chosen range; 0 for an axis range of exactly 0 to 0.
    double ValueAtFraction(double fraction, const CGraphDraw* draw);
    double IndicatorValueAtFraction(double fraction, const CMathModelDraw* draw);
    // The values at the bottom and at the top of the zone rectangle, the margins included.
    bool GetPaddedRange(double& low, double& high) const;

    void ClearMarkers() { m_markers.clear(); }
    // A value that is no finite number gets no badge.
    void AddSeriesMarker(const SAxisMarker& marker, const CGraphDraw*) { AddMarker(marker); }
    void AddIndicatorMarker(const SAxisMarker& marker, const CMathModelDraw*) { AddMarker(marker); }
    const std::vector<SAxisMarker>& GetMarkers() const;

    // The ticks of this paint, row to value; a fixed step (point-and-figure boxes) makes the step a
    // whole multiple of it.
    const std::map<int, double>& ComputeTicks(HDC dc, double fixedStep, int precision);
    const std::map<int, double>& GetTicks() const { return m_ticks; }
    int GetLabelHeight() const { return m_labelHeight; }

    bool BeginDrag();
    bool Drag(POINT point);
    void EndDrag();
    bool IsDragging() const { return m_dragging; }

    // The names the chart window uses.
    int GetDecimals() const { return GetPrecision(); }
    double GetValueAt(double fraction, const CGraphDraw* draw) { return ValueAtFraction(fraction, draw); }

private:
    struct SRange {
        double min = 0.0;
        double max = 0.0;
        bool pending = true;
    };
    using RangeMap = std::map<std::uintptr_t, SRange>;

    void Settle() const;
    void RecomputeTolerance() { m_tolerance = (m_max - m_min) / 20; }
    void AddMarker(const SAxisMarker& marker) {
        if (std::isfinite(marker.value)) m_markers.push_back(marker);
    }
    void ResetRanges(RangeMap& ranges, std::uintptr_t key);
    // The range a conversion with that key uses; remembers the last looked-up record.
    void RangeFor(RangeMap& ranges, std::uintptr_t key, std::uintptr_t& rememberedKey, SRange*& remembered,
                  double& low, double& high);
    int ToY(double value, double low, double high) const;
    void Forget(std::uintptr_t key, bool series);

    double m_min = 0.0;
    double m_max = 0.0;
    double m_tolerance = 0.0;
    RangeMap m_seriesRanges;
    RangeMap m_indicatorRanges;
    int m_precision = 0;
    int m_id;
    int m_width = 0;
    std::string m_format = "%.0f";
    int m_labelHeight;
    int m_tickLength;
    std::map<int, double> m_ticks;
    bool m_rangePending = true;
    bool m_norm = false;
    bool m_pressed = false;
    bool m_dragging = false;
    POINT m_dragPoint{0, 0};
    std::vector<SAxisMarker> m_markers;
    std::uintptr_t m_rememberedSeriesKey = 0;
    std::uintptr_t m_rememberedIndicatorKey = 0;
    SRange* m_rememberedSeries = nullptr;
    SRange* m_rememberedIndicator = nullptr;
    CZone* m_zone;
    HCURSOR m_resizeCursor;
    HCURSOR m_previousCursor = nullptr;
    bool m_cursorShown = false;
};

}  // namespace QvGraph
