#include "terminal/charts/TradeInfoDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Cursor.h"
#include "platform/ui/Window.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Zone.h"
#include "terminal/controls/Colors.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/res/charts/Resource.h"

namespace QvGraph {

std::string FormatTradeMarkLabel(int kind, int precision, double price) {
    static const char* const kFormats[] = {"Ordr %.*f", "TP %.*f", "SL %.*f", "Alrt %.*f"};
    if (kind < 0 || kind > 3) return {};
    char text[96];
    std::snprintf(text, sizeof text, kFormats[kind], std::clamp(precision, 0, 20), price);
    return text;
}

double RoundDroppedPrice(double price, double step, int precision) {
    if (step > 0) {
        // The quotient of a price that is a whole number of steps may come out just below it.
        const double q = price / step;
        return std::trunc(q + std::copysign(1e-7, q)) * step;
    }
    const double scale = std::pow(10.0, std::clamp(precision, 0, 15));
    return std::trunc(price * scale) / scale;
}

bool IsTradeMarkLive(int kind, int condition) {
    if (kind == kMarkOrder) return condition == 13 || condition == 15;
    if (kind >= kMarkTakeProfit && kind <= kMarkAlert) return condition == 20 || condition == 22;
    return false;
}

COLORREF GuideLineColour(COLORREF background) {
    const int luma =
        (30 * GetRValue(background) + 59 * GetGValue(background) + 11 * GetBValue(background)) / 100;
    return luma < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

CTradeInfoDraw::CTradeInfoDraw(IEvents_TradeInfo* owner, int idLow, int idHigh, CGraphModel* model,
                               std::string key, const STradeInfoDrawParams& params, CZone* zone,
                               CGraph* chart)
    : CSelectableGlyph(chart),
      m_kind(params.kind),
      m_owner(owner),
      m_idLow(idLow),
      m_idHigh(idHigh),
      m_zone(zone),
      m_model(model),
      m_key(std::move(key)),
      m_precision(params.precision),
      m_priceStep(params.priceStep) {
    m_font.color1 = params.buyColor;
    m_font.color2 = params.sellColor;
}

CTradeInfoDraw::~CTradeInfoDraw() {
    if (m_guideShown) ToggleGuide();
}

std::int64_t CTradeInfoDraw::GetIdentifier() const {
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_idHigh)) << 32) |
        static_cast<std::uint32_t>(m_idLow));
}

std::string CTradeInfoDraw::GetModelName() const { return m_model ? m_model->GetName() : std::string(); }

const STradeMark* CTradeInfoDraw::FindMark() const {
    return m_model ? m_model->FindTradeMark(static_cast<std::uint64_t>(GetIdentifier())) : nullptr;
}

bool CTradeInfoDraw::IsLive(const STradeMark& mark) const {
    return IsTradeMarkLive(mark.kind, mark.condition);
}

bool CTradeInfoDraw::IsShown() const {
    const STradeInfoSettings& flags = m_chart->GetTradeInfoSettings();
    switch (m_kind) {
        case kMarkOrder:
            return flags.order;
        case kMarkTakeProfit:
            return flags.tp;
        case kMarkStopLoss:
            return flags.sl;
        case kMarkAlert:
            return flags.alert;
        default:
            return false;
    }
}

CGraphDraw* CTradeInfoDraw::FindSourceDraw() const {
    if (!m_zone) return nullptr;
    for (const auto& [id, draw] : m_zone->GetGraphDraws())
        if (draw->GetGraphModel() == m_model && draw->GetName() == m_key) return draw.get();
    return nullptr;
}

void CTradeInfoDraw::UpdatePosition() {
    const STradeMark* mark = FindMark();
    const CTimeAxis* time = m_chart->GetTimeAxis();
    const CNonLinearAxis* nonLinear = m_chart->GetNonLinearAxis();
    CGraphDraw* source = FindSourceDraw();
    if (!mark || (!time && !nonLinear) || !source) return;
    CAxis* axis = m_zone->GetDrawerAxis(source);
    m_x = time ? time->TimeToX(mark->time) : nonLinear->TimeToX(mark->time);
    m_y = axis->ValueToY(mark->price, m_zone->GetNorm() ? source : nullptr);
    // A level beyond the pane's prices keeps to the pane's edge, where it is seen, right-clicked and
    // dragged back; its label still says its price.
    if (m_rect.bottom - m_rect.top > 2)
        m_y = std::clamp(m_y, static_cast<int>(m_rect.top), static_cast<int>(m_rect.bottom) - 2);
    if (mark->kind >= kMarkOrder && mark->kind <= kMarkAlert)
        m_label = FormatTradeMarkLabel(mark->kind, m_precision, mark->price);
    m_recalculate = false;
}

bool CTradeInfoDraw::PriceAt(int y, double& price) {
    CGraphDraw* source = FindSourceDraw();
    if (!source || !m_zone) return false;
    CAxis* axis = m_zone->GetDrawerAxis(source);
    if (!axis) return false;
    const RECT& a = axis->GetRect();
    const int top = m_zone->GetTopMargin(), bottom = m_zone->GetBottomMargin();
    const double f = 1.0 - static_cast<double>(y - a.top - top) /
                               static_cast<double>(a.bottom - a.top - (bottom + top) - 1);
    price = axis->ValueAtFraction(f, m_zone->GetNorm() ? source : nullptr);
    return true;
}

bool CTradeInfoDraw::Draw(HDC dc) {
    if (!m_chart || !m_zone || !IsShown()) return true;
    const STradeMark* mark = FindMark();
    if (!mark || !IsTradeMarkLive(m_kind, mark->condition)) return true;
    if (m_recalculate) UpdatePosition();
    const COLORREF colour = mark->buy ? m_font.color1 : m_font.color2;
    const HPEN pen = CreatePen(m_font.linestyle, ValidLineWidth(m_font.linewidth), colour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, m_label.c_str(), static_cast<int>(m_label.size()), &size);
    const int cy = size.cy;
    MoveToEx(dc, m_x, m_y + cy, nullptr);
    LineTo(dc, m_x, m_y);
    MoveToEx(dc, m_rect.left, m_y + 1, nullptr);
    LineTo(dc, m_rect.right, m_y + 1);
    RECT box{m_rect.left, m_y + 1, m_x - 2, m_y + 1 + cy};
    if (!m_zone->IsLabelRectTaken(box)) {
        m_zone->ReserveLabelRect(box);
        DrawText(dc, m_label.c_str(), static_cast<int>(m_label.size()), &box, DT_RIGHT);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (m_selected) {
        const HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        const HBRUSH fill = CreateSolidBrush(ShiftColorBrightness(colour, 50));
        const HGDIOBJ p = SelectObject(dc, black);
        const HGDIOBJ b = SelectObject(dc, fill);
        const POINT diamond[] = {{m_x - 5, m_y}, {m_x, m_y - 5}, {m_x + 5, m_y}, {m_x, m_y + 5}};
        Polygon(dc, diamond, 4);
        SelectObject(dc, b);
        SelectObject(dc, p);
        DeleteObject(fill);
        DeleteObject(black);
    }
    if (m_dragging) DrawDragPreview(dc, cy);
    return true;
}

void CTradeInfoDraw::DrawDragPreview(HDC dc, int labelHeight) {
    // The paint shows the guide now: the one the press put on the window goes.
    if (m_guideShown) ToggleGuide();
    const POINT mouse = m_chart->GetMousePoint();
    const HPEN pen = CreatePen(m_font.linestyle, ValidLineWidth(m_font.linewidth),
                               GuideLineColour(m_chart->GetSettings().bgcolor));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, m_rect.left, mouse.y + 1, nullptr);
    LineTo(dc, m_rect.right, mouse.y + 1);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    double price = 0;
    if (!PriceAt(mouse.y, price)) return;
    if (m_priceStep > 1) price = RoundDroppedPrice(price, m_priceStep, m_precision);
    const STradeMark* mark = FindMark();
    if (!mark) return;
    const std::string text = FormatTradeMarkLabel(mark->kind, m_precision, price);
    RECT box{m_rect.left, mouse.y + 1, m_x - 2, mouse.y + 1 + labelHeight};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, 0);
}

void CTradeInfoDraw::ToggleGuide() {
    if (m_chart && m_chart->GetWindow())
        platform::ui::InvertOverlayRect(m_chart->GetWindow(), m_guide, false);
    m_guideShown = !m_guideShown;
}

bool CTradeInfoDraw::HitTest() const {
    const POINT m = m_chart->GetMousePoint();
    return IsNearSegment(m_rect.left, m_y, m_rect.right, m_y, m.x, m.y, ValidLineWidth(m_font.linewidth));
}

bool CTradeInfoDraw::OnLButtonDown() {
    const STradeMark* mark = FindMark();
    if (!mark) return false;
    if (!IsLive(*mark)) {
        m_selected = false;
        return false;
    }
    m_selected = m_dragging = HitTest();
    if (!m_dragging) return false;
    if (!m_guideShown) {
        m_guide = RECT{m_rect.left, m_y, m_rect.right, m_y + 1};
        ToggleGuide();
    }
    SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_MOVE)));
    return true;
}

void CTradeInfoDraw::OnRButton() {
    const STradeMark* mark = FindMark();
    if (!mark) return;
    m_selected = IsLive(*mark) && HitTest();
}

void CTradeInfoDraw::OnLButtonUp() {
    const STradeMark* mark = FindMark();
    if (!mark || !IsLive(*mark) || !m_dragging) return;
    double price = 0;
    if (!PriceAt(m_chart->GetMousePoint().y, price)) return;
    price = RoundDroppedPrice(price, m_priceStep, m_precision);
    const double old = mark->price;
    if (m_guideShown) ToggleGuide();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_dragging = false;
    if (!IsDoubleEqual(price, old) && m_owner)
        m_owner->OnTradeInfoMoved(m_idLow, m_idHigh, GetModelName(), price);
}

void CTradeInfoDraw::CancelDrag() {
    if (m_guideShown) ToggleGuide();
    m_dragging = false;
    SetSelected(false);
}

}  // namespace QvGraph
