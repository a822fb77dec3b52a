#pragma once
// An indicator drawn in a zone: one function of the indicator library computed over the bars of one
// series of the chart (its source draw) and drawn as up to three lines, each a polyline, points or a
// histogram from zero. The computation lives on the source's calculator under the draw's key; the
// draw turns its outputs into pixels and answers the zone, the axes and the legends.

#include <string>
#include <vector>

#include "terminal/charts/Axis.h"
#include "terminal/charts/Glyph.h"
#include "terminal/charts/MathModelConfig.h"
#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

class CCalcFunData;
class CGraphDraw;
class CGraphModel;
class CIndicatorTimes;
class CZone;

class CMathModelDraw : public CSelectableGlyph {
public:
    // Attaches the indicator to the data set when the source draw is there already.
    CMathModelDraw(CZone* zone, CGraph* chart, std::string key, CGraphModel* model, std::string dataKey,
                   const CMathModelConfig& config);
    // Detaches the indicator from the source's calculator.
    ~CMathModelDraw() override;
    CMathModelDraw(const CMathModelDraw&) = delete;
    CMathModelDraw& operator=(const CMathModelDraw&) = delete;

    bool Draw(HDC dc) override;

    // "SMA(30), <series>": the function, its parameters by their kinds, and the source's name.
    std::string GetTitle() const;
    const std::string& GetKey() const { return m_key; }
    const std::string& GetName() const { return m_key; }
    const std::string& GetFunctionName() const { return m_function; }
    const std::string& GetDataKey() const { return m_dataKey; }
    const std::string& GetInputName() const { return m_dataKey; }
    int GetParameterCount() const { return static_cast<int>(m_parameters.size()); }
    const IndicatorParameters& GetParameters() const { return m_parameters; }
    CGraphModel* GetGraphModel() const { return m_model; }
    CGraphModel* GetSourceModel() const { return m_model; }
    CZone* GetZone() const { return m_zone; }
    CIndicatorLibrary* GetLibrary() const { return m_library; }
    int GetCompatibility() const { return m_compatibility; }
    int GetInputPrice() const { return m_inputPrice; }
    int GetPrecision() const { return m_precision; }
    // The colour of the first line, the legend's.
    COLORREF GetColor() const { return m_font.color1; }

    // The model is going: the draw stays inert until it is destroyed.
    void ClearGraphModel() { m_model = nullptr; }
    void ClearSource() { ClearGraphModel(); }
    // Stores the settings and recomputes the indicator.
    void SetParameters(const IndicatorParameters& parameters, int compatibility, int& inputPrice);
    void GetDisplacement(int& ox, double& oy) const {
        ox = m_displacementOX;
        oy = m_displacementOY;
    }
    // The points follow at the next rebuild.
    void SetDisplacement(int& ox, double& oy) {
        m_displacementOX = ox;
        m_displacementOY = oy;
    }
    bool GetRecalculate() const { return m_recalculate; }

    bool GetLegendShow() const { return m_legend; }
    // With notify the zone's legend follows: on with this one, off when no indicator of it is listed.
    void SetLegendShow(bool show, bool notify = false);

    // The range over [from, to] with the vertical shift, for the value axis.
    bool GetValueRange(TimeValue from, TimeValue to, double& low, double& high);
    bool GetValueRange(int, TimeValue from, TimeValue to, double& low, double& high) {
        return GetValueRange(from, to, low, high);
    }
    // The last value of the first line as the axis badge.
    bool GetAxisLabel(SAxisMarker& marker);
    TimeValue GetLastTime() const;
    // The values of every line at the bar nearest to the time, the shift along the time axis undone.
    int GetValuesAt(TimeValue time, std::vector<double>& values);
    // The pixel lines of the last rebuild.
    const std::vector<std::vector<POINT>>& GetLines() const { return m_lines; }
    bool GetMinMax(double& min, double& max) const {
        min = m_min;
        max = m_max;
        return m_haveRange;
    }

    bool OnLButtonDown() override;
    void OnRButton() override;

private:
    CGraphDraw* FindSourceDraw() const;
    CCalcFunData* FindData() const;
    // The indicator's times and outputs, attached and computed first when the calculator lacks it.
    int FetchIndicator(CCalcFunData& data, CGraphDraw& source, CIndicatorTimes& times,
                       const SeriesOutputs*& outputs);
    void Attach(CCalcFunData& data, CGraphDraw& source);
    void RebuildPoints(const CIndicatorTimes& times, const SeriesOutputs& outputs, CGraphDraw& source);
    int ZeroRow();
    bool HitTest();
    int StyleOf(std::size_t line) const;

    std::string m_key;
    CGraphModel* m_model;
    std::string m_dataKey;
    CZone* m_zone;
    int m_precision;
    std::vector<std::vector<POINT>> m_lines;
    bool m_legend = true;
    std::string m_function;
    int m_displacementOX;
    double m_displacementOY;
    IndicatorParameters m_parameters;
    double m_min = 0.0;
    double m_max = 0.0;
    bool m_haveRange = false;
    int m_compatibility;
    int m_inputPrice;
    CIndicatorLibrary* m_library;
};

// Where a selected line gets its marks: the first point, each point 20 pixels or more right of the
// last mark, and the last point (marked again when it was already).
std::vector<POINT> SelectionMarks(const std::vector<POINT>& line);

// The name of a moving-average kind as the titles write it; null outside 0 to 8.
const char* MovingAverageName(long kind);

}  // namespace QvGraph
