#pragma once
// An order, take-profit, stop-loss or alert level shown over a zone, reported back to the chart
// window when dragged. This holds its identity and what the zone asks of it; the drawing and the
// drag come with the overlay layer.

#include <cstdint>
#include <string>

#include "terminal/charts/Glyph.h"

namespace QvGraph {

class CGraphModel;
class CZone;

// Kinds of trade marks.
enum ETradeMarkKind { kMarkOrder = 0, kMarkTakeProfit = 1, kMarkStopLoss = 2, kMarkAlert = 3 };

struct STradeInfoDrawParams {
    int kind = kMarkOrder;
    COLORREF buyColor = 0;
    COLORREF sellColor = 0;
    int precision = 2;
    double priceStep = 0.0;
};

// What the chart window hears of a dragged mark.
class IEvents_TradeInfo {
public:
    virtual void OnTradeInfoMoved(int idLow, int idHigh, const char* modelName, double price) = 0;

protected:
    ~IEvents_TradeInfo() = default;
};

class CTradeInfoDraw : public CSelectableGlyph {
public:
    CTradeInfoDraw(IEvents_TradeInfo* owner, int idLow, int idHigh, CGraphModel* model, std::string key,
                   const STradeInfoDrawParams& params, CZone* zone, CGraph* chart);

    bool Draw(HDC dc) override;

    std::int64_t GetIdentifier() const;
    int GetIdLow() const { return m_idLow; }
    int GetIdHigh() const { return m_idHigh; }
    int GetKind() const { return m_params.kind; }
    CGraphModel* GetGraphModel() const { return m_model; }

protected:
    IEvents_TradeInfo* m_owner;
    int m_idLow;
    int m_idHigh;
    CGraphModel* m_model;
    std::string m_key;
    STradeInfoDrawParams m_params;
    CZone* m_zone;
};

}  // namespace QvGraph
