#pragma once
// An order, take-profit, stop-loss or alert level over a zone: a line across the plot at the mark's
// price with a tick at its time and a label, placed on the value axis of the zone's series of the
// mark's data set; a level beyond the pane's prices lies on the pane's edge. While the chart allows
// it a press selects the line and a drag past the chart's drag distance moves it; the new price goes
// to the chart window, and the line moves when the window has updated the mark.

#include <cstdint>
#include <string>

#include "terminal/charts/Glyph.h"

namespace QvGraph {

class CGraphDraw;
class CGraphModel;
class CZone;
struct STradeMark;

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
    virtual void OnTradeInfoMoved(int idLow, int idHigh, const std::string& modelName, double price) = 0;

protected:
    ~IEvents_TradeInfo() = default;
};

// "Ordr 250.50", "TP ...", "SL ...", "Alrt ..."; empty for another kind.
std::string FormatTradeMarkLabel(int kind, int precision, double price);
// A dropped price: the nearest multiple of the step for a step above 0, else rounded to the precision.
double RoundDroppedPrice(double price, double step, int precision);
// Whether a mark of the kind is live in the condition: orders 13 and 15, the others 20 and 22.
bool IsTradeMarkLive(int kind, int condition);
// The guide line's colour: white on a dark background, black on a light one.
COLORREF GuideLineColour(COLORREF background);

class CTradeInfoDraw : public CSelectableGlyph {
public:
    CTradeInfoDraw(IEvents_TradeInfo* owner, int idLow, int idHigh, CGraphModel* model, std::string key,
                   const STradeInfoDrawParams& params, CZone* zone, CGraph* chart);
    ~CTradeInfoDraw() override;

    bool Draw(HDC dc) override;

    std::int64_t GetIdentifier() const;
    int GetIdLow() const { return m_idLow; }
    int GetIdHigh() const { return m_idHigh; }
    int GetKind() const { return m_kind; }
    CGraphModel* GetGraphModel() const { return m_model; }
    std::string GetModelName() const;
    bool GetRecalculate() const { return m_recalculate; }
    const std::string& GetLabel() const { return m_label; }
    POINT GetPosition() const { return POINT{m_x, m_y}; }
    // Pressed on, and moved past the drag distance since.
    bool IsDragging() const { return m_dragging; }
    bool IsPressed() const { return m_pressed; }

    bool OnLButtonDown() override;
    // A move while pressed: past the chart's drag distance from the press the drag begins.
    void OnMouseMove(POINT point);
    void OnRButton() override;
    void OnLButtonUp() override;
    void CancelDrag() override;

private:
    const STradeMark* FindMark() const;
    bool IsLive(const STradeMark& mark) const;
    bool IsShown() const;
    CGraphDraw* FindSourceDraw() const;
    void UpdatePosition();
    // The rows of the pane down to the lowest on which the source's axis places prices; the pane
    // without the axis.
    RECT PriceBand() const;
    // The price at a mouse row on the source's axis, on the step; false without source or axis.
    bool PriceAt(int y, double& price);
    bool IsPastDragDistance(POINT point) const;
    bool HitTest() const;
    void DrawDragPreview(HDC dc, int labelHeight);
    // Shows or takes away the press's guide line on the window.
    void ToggleGuide();

    int m_kind;
    IEvents_TradeInfo* m_owner;
    int m_idLow;
    int m_idHigh;
    CZone* m_zone;
    CGraphModel* m_model;
    std::string m_key;
    bool m_pressed = false;
    bool m_dragging = false;
    POINT m_press{0, 0};
    int m_x = 0;
    int m_y = 0;
    std::string m_label;
    int m_precision;
    double m_priceStep;
    bool m_guideShown = false;
    RECT m_guide{0, 0, 0, 0};
};

}  // namespace QvGraph
