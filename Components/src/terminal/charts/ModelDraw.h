#pragma once
// A figure of the drawing tools (a line, a channel, a Fibonacci figure...), in a zone or over the
// whole chart. This holds its kind, binding, selection and the mouse calls its containers make; the
// figures' geometry, state records and rendering come with the figures layer.

#include <string>
#include <utility>
#include <vector>

#include "terminal/charts/Glyph.h"
#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

class CGraphModel;
class CZone;

class CGraphModelDraw : public CSelectableGlyph {
public:
    // `zone` null: a figure of the whole chart.
    CGraphModelDraw(CGraph* chart, CZone* zone, int kind, std::vector<POINT> points,
                    std::vector<std::pair<TimeValue, double>> anchors, COLORREF colour);

    bool Draw(HDC dc) override;

    int GetGraphModelType() const { return m_kind; }
    CZone* GetZone() const { return m_zone; }
    // Binds the figure to the series (or indicator) it was drawn on.
    void Bind(CGraphModel* model, std::string curveKey, std::string calcFunDataKey);
    CGraphModel* GetGraphModel() const { return m_model; }
    const std::string& GetCurveKey() const { return m_curveKey; }
    // The indicator it was drawn on, empty for a series.
    const std::string& GetCalcFunDataKey() const { return m_calcFunDataKey; }
    const std::vector<std::pair<TimeValue, double>>& GetValues() const { return m_anchors; }

protected:
    CZone* m_zone;
    int m_kind;
    std::vector<POINT> m_points;
    std::vector<std::pair<TimeValue, double>> m_anchors;
    CGraphModel* m_model = nullptr;
    std::string m_curveKey;
    std::string m_calcFunDataKey;
};

}  // namespace QvGraph
