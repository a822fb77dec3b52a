#include "terminal/charts/MathModelDraw.h"

namespace QvGraph {

CMathModelDraw::CMathModelDraw(CZone* zone, CGraph* chart, std::string name, CGraphModel* model,
                               std::string key, const CMathModelConfig& config)
    : CSelectableGlyph(chart),
      m_zone(zone),
      m_name(std::move(name)),
      m_model(model),
      m_key(std::move(key)),
      m_config(config) {}

bool IsOverlayIndicator(const std::string& name) {
    return name == "MIN" || name == "MAX" || name == "MINMAX";
}

bool CMathModelDraw::Draw(HDC) { return true; }

bool CMathModelDraw::GetValueRange(TimeValue, TimeValue, double&, double&) const { return false; }

bool CMathModelDraw::GetLabelMarker(SAxisMarker&) const { return false; }

}  // namespace QvGraph
