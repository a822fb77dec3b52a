#include "terminal/optionchart/Overlays.h"

namespace QvOptionGraph {

CGraphModelDraw::CGraphModelDraw(CZone* zone, CGraph* chart, CSeries* series, int curveNumber,
                                 const std::vector<POINT>& screenPoints, const SModelDrawStyle& style,
                                 const std::vector<SModelPoint>& modelPoints, bool inModelUnits)
    : CGlyph(chart),
      m_kind(style.kind),
      m_zone(zone),
      m_series(series),
      m_curveNumber(curveNumber),
      m_modelPoints(modelPoints),
      m_screenPoints(screenPoints),
      m_inModelUnits(inModelUnits) {
    m_style.lineColour = style.colour;
}

CGraphModelDraw::CGraphModelDraw(CGraph* chart, const std::vector<POINT>& screenPoints,
                                 const SModelDrawStyle& style, const std::vector<SModelPoint>& modelPoints,
                                 bool inModelUnits)
    : CGraphModelDraw(nullptr, chart, nullptr, 0, screenPoints, style, modelPoints, inModelUnits) {}

}  // namespace QvOptionGraph
