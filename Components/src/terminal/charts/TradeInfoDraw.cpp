#include "terminal/charts/TradeInfoDraw.h"

namespace QvGraph {

CTradeInfoDraw::CTradeInfoDraw(IEvents_TradeInfo* owner, int idLow, int idHigh, CGraphModel* model,
                               std::string key, const STradeInfoDrawParams& params, CZone* zone,
                               CGraph* chart)
    : CSelectableGlyph(chart),
      m_owner(owner),
      m_idLow(idLow),
      m_idHigh(idHigh),
      m_model(model),
      m_key(std::move(key)),
      m_params(params),
      m_zone(zone) {}

bool CTradeInfoDraw::Draw(HDC) { return true; }

std::int64_t CTradeInfoDraw::GetIdentifier() const {
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_idHigh)) << 32) |
        static_cast<std::uint32_t>(m_idLow));
}

}  // namespace QvGraph
