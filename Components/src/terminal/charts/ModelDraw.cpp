#include "terminal/charts/ModelDraw.h"

namespace QvGraph {

CGraphModelDraw::CGraphModelDraw(CGraph* chart, CZone* zone, int kind, std::vector<POINT> points,
                                 std::vector<std::pair<TimeValue, double>> anchors, COLORREF colour)
    : CSelectableGlyph(chart),
      m_zone(zone),
      m_kind(kind),
      m_points(std::move(points)),
      m_anchors(std::move(anchors)) {
    m_font.color1 = colour;
}

bool CGraphModelDraw::Draw(HDC) { return true; }

void CGraphModelDraw::Bind(CGraphModel* model, std::string curveKey, std::string calcFunDataKey) {
    m_model = model;
    m_curveKey = std::move(curveKey);
    m_calcFunDataKey = std::move(calcFunDataKey);
}

}  // namespace QvGraph
