/*
 * Draws a trade level over a chart pane and lets the user drag it to another price. While
 * m_recalculate is set, Draw first calls UpdatePosition, which looks the mark up in the model and
 * turns its time and price into m_x and m_y. The mouse goes the other way: OnLButtonDown arms
 * m_pressed, OnMouseMove turns that into m_dragging, and OnLButtonUp converts the mouse row
 * through PriceAt and tells the owner. The mark itself is not changed here. m_guideShown has to
 * match the window, because the same call shows the guide and removes it.
 */
#include "terminal/charts/TradeInfoDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/Cursor.h"
#include "platform/ui/Window.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Zone.h"
#include "terminal/controls/Colors.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/res/charts/Resource.h"

namespace QvGraph {
namespace {

// The label and the tick hang below the line, or above it at the foot of the pane's prices.
RECT LabelBox(const RECT& band, int y, int right, int height) {
    // With band.bottom 200 and height 14, a line at 185 still gets its label below (186 to 200),
    // while one at 186 would need 201 and gets it above (172 to 186).
    return y + 1 + height <= band.bottom ? RECT{band.left, y + 1, right, y + 1 + height}
                                         : RECT{band.left, y - height, right, y};
}

}  // namespace

std::string FormatTradeMarkLabel(int kind, int precision, double price) {
    // Indexed by kind, so the order must follow ETradeMarkKind. Kind 1 with precision 2 and price
    // 250.5 gives "TP 250.50".
    static const char* const kFormats[] = {"Ordr %.*f", "TP %.*f", "SL %.*f", "Alrt %.*f"};
    if (kind < 0 || kind > 3) return {};
    char text[96];
    std::snprintf(text, sizeof text, kFormats[kind], std::clamp(precision, 0, 20), price);
    return text;
}

double RoundDroppedPrice(double price, double step, int precision) {
    // With step 0.25, a price of 101.13 is 404.52 steps, rounds to 405 and becomes 101.25. A step
    // of 0 or less falls through to decimal rounding, where precision 2 turns 10.127 into 10.13.
    if (step > 0) return std::round(price / step) * step;
    const double scale = std::pow(10.0, std::clamp(precision, 0, 15));
    return std::round(price * scale) / scale;
}

bool IsTradeMarkLive(int kind, int condition) {
    if (kind == kMarkOrder) return condition == 13 || condition == 15;
    if (kind >= kMarkTakeProfit && kind <= kMarkAlert) return condition == 20 || condition == 22;
    return false;
}

COLORREF GuideLineColour(COLORREF background) {
    // The weights add up to 100, so the result stays within 0 to 255. Pure blue gives 28 and a
    // white line, pure green gives 150 and a black one.
    const int luma =
        (30 * GetRValue(background) + 59 * GetGValue(background) + 11 * GetBValue(background)) / 100;
    return luma < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// Owner, model, zone and chart are borrowed pointers that this class does not delete. The position
// and label stay empty until the first successful UpdatePosition.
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
    // The low half goes through uint32 first, otherwise a negative idLow would be sign-extended
    // over the high half. An idHigh of 1 with an idLow of -1 gives 0x00000001FFFFFFFF.
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_idHigh)) << 32) |
        static_cast<std::uint32_t>(m_idLow));
}

std::string CTradeInfoDraw::GetModelName() const { return m_model ? m_model->GetName() : std::string(); }

// The mark is looked up again on each call and its pointer is not stored, so callers notice when
// it has gone from the model and must handle null.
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
    // Both the model and the series name must match. A hidden series matches too, so its levels
    // can still be placed.
    for (const auto& [id, draw] : m_zone->GetGraphDraws())
        if (draw->GetGraphModel() == m_model && draw->GetName() == m_key) return draw.get();
    return nullptr;
}

void CTradeInfoDraw::UpdatePosition() {
    const STradeMark* mark = FindMark();
    const CTimeAxis* time = m_chart->GetTimeAxis();
    const CNonLinearAxis* nonLinear = m_chart->GetNonLinearAxis();
    CGraphDraw* source = FindSourceDraw();
    // Leaving here keeps the old position and leaves m_recalculate set, so the next Draw tries
    // again.
    if (!mark || (!time && !nonLinear) || !source) return;
    // GetDrawerAxis throws rather than returning null. During painting the zone's DrawElement
    // catches that.
    CAxis* axis = m_zone->GetDrawerAxis(source);
    m_x = time ? time->TimeToX(mark->time) : nonLinear->TimeToX(mark->time);
    // The source is passed only while the zone is normalised. PriceAt makes the same choice, so
    // that both directions use one scale.
    m_y = axis->ValueToY(mark->price, m_zone->GetNorm() ? source : nullptr);
    // A level beyond the pane's prices keeps to the edge of its prices, where it is seen,
    // right-clicked and dragged back; its label still says its price.
    const RECT band = PriceBand();
    if (band.bottom > band.top)
        m_y = std::clamp(m_y, static_cast<int>(band.top), static_cast<int>(band.bottom) - 1);
    if (mark->kind >= kMarkOrder && mark->kind <= kMarkAlert)
        m_label = FormatTradeMarkLabel(mark->kind, m_precision, mark->price);
    m_recalculate = false;
}

RECT CTradeInfoDraw::PriceBand() const {
    CGraphDraw* source = FindSourceDraw();
    const CAxis* axis = source && m_zone ? m_zone->GetDrawerAxis(source) : nullptr;
    if (!axis) return m_rect;
    // The series legend at the foot of the pane shortens the axis: a line under it would be hidden.
    RECT band = m_rect;
    // With the axis ending at 180, a bottom margin of 15 and the pane ending at 200, the band ends
    // at 165. If nothing is left of the band, the whole pane is used instead.
    band.bottom = std::min(band.bottom, axis->GetRect().bottom - m_zone->GetBottomMargin());
    return band.bottom > band.top ? band : m_rect;
}

bool CTradeInfoDraw::PriceAt(int y, double& price) {
    CGraphDraw* source = FindSourceDraw();
    if (!source || !m_zone) return false;
    CAxis* axis = m_zone->GetDrawerAxis(source);
    if (!axis) return false;
    const RECT& a = axis->GetRect();
    const int top = m_zone->GetTopMargin(), bottom = m_zone->GetBottomMargin();
    // The rows between the margins. For an axis from 0 to 200 with margins of 15 this is 170, so
    // row 184 lies at 0.5/170 from the foot and row 15 at 169.5/170.
    const int height = a.bottom - a.top - bottom - top;
    if (height <= 0) return false;
    // The middle of the prices the axis puts on the row, so that the row of a level gives it back.
    const double f = (a.bottom - bottom - 1 - y + 0.5) / height;
    price = RoundDroppedPrice(axis->ValueAtFraction(f, m_zone->GetNorm() ? source : nullptr), m_priceStep,
                              m_precision);
    return true;
}

bool CTradeInfoDraw::Draw(HDC dc) {
    if (!m_chart || !m_zone || !IsShown()) return true;
    const STradeMark* mark = FindMark();
    // A mark that is gone or no longer live paints nothing, yet true is returned as for a finished
    // paint.
    if (!mark || !IsTradeMarkLive(m_kind, mark->condition)) return true;
    if (m_recalculate) UpdatePosition();
    const COLORREF colour = mark->buy ? m_font.color1 : m_font.color2;
    const HPEN pen = CreatePen(m_font.linestyle, ValidLineWidth(m_font.linewidth), colour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, m_label.c_str(), static_cast<int>(m_label.size()), &size);
    const int cy = size.cy;
    // The box ends two pixels left of the tick, and DT_RIGHT sets the text against that edge.
    RECT box = LabelBox(PriceBand(), m_y, m_x - 2, cy);
    // The tick goes to the same side as the label: down when the box lies below the line,
    // otherwise up.
    MoveToEx(dc, m_x, box.top > m_y ? m_y + cy : m_y - cy, nullptr);
    LineTo(dc, m_x, m_y);
    MoveToEx(dc, m_rect.left, m_y, nullptr);
    LineTo(dc, m_rect.right, m_y);
    // The first mark painted keeps the spot. A later one whose label would overlap still gets its
    // line and tick, but no text.
    if (!m_zone->IsLabelRectTaken(box)) {
        m_zone->ReserveLabelRect(box);
        DrawText(dc, m_label.c_str(), static_cast<int>(m_label.size()), &box, DT_RIGHT);
    }
    // A pen must be out of the device context before DeleteObject can free it, hence the old one
    // goes back first.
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
    MoveToEx(dc, m_rect.left, mouse.y, nullptr);
    LineTo(dc, m_rect.right, mouse.y);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    // The price the drop would give.
    double price = 0;
    if (!PriceAt(mouse.y, price)) return;
    const STradeMark* mark = FindMark();
    if (!mark) return;
    // This is the same rounded price OnLButtonUp computes for that row, so the preview shows what
    // the drop would send.
    const std::string text = FormatTradeMarkLabel(mark->kind, m_precision, price);
    RECT box = LabelBox(PriceBand(), mouse.y, m_x - 2, labelHeight);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, 0);
}

void CTradeInfoDraw::ToggleGuide() {
    // The second call must cover the same rectangle as the first, so m_guide may change only while
    // the guide is not shown.
    if (m_chart && m_chart->GetWindow())
        platform::ui::InvertOverlayRect(m_chart->GetWindow(), m_guide, false);
    m_guideShown = !m_guideShown;
}

bool CTradeInfoDraw::HitTest() const {
    // A kind the chart does not show takes no click from the line drawn where it would lie.
    if (!IsShown()) return false;
    const POINT m = m_chart->GetMousePoint();
    return IsNearSegment(m_rect.left, m_y, m_rect.right, m_y, m.x, m.y, ValidLineWidth(m_font.linewidth));
}

bool CTradeInfoDraw::IsPastDragDistance(POINT point) const {
    const int distance = m_chart->GetDragDistance();
    // Either direction is enough, and the distance itself does not count: with 4, a move of 4
    // pixels is still a click and 5 is a drag.
    return std::abs(point.x - m_press.x) > distance || std::abs(point.y - m_press.y) > distance;
}

// A press selects the line; only a drag moves it, so that a click to select it sends nothing.
bool CTradeInfoDraw::OnLButtonDown() {
    m_pressed = m_dragging = false;
    const STradeMark* mark = FindMark();
    if (!mark) return false;
    if (!IsLive(*mark)) {
        m_selected = false;
        return false;
    }
    // A miss also clears the selection. Returning true tells the zone that the press is taken,
    // which ends its search.
    m_selected = m_pressed = HitTest();
    if (!m_pressed) return false;
    m_press = m_chart->GetMousePoint();
    return true;
}

void CTradeInfoDraw::OnMouseMove(POINT point) {
    // The drag starts once. Later moves return here, and the moving line comes from
    // DrawDragPreview during painting.
    if (!m_pressed || m_dragging || !IsPastDragDistance(point)) return;
    m_dragging = true;
    if (!m_guideShown) {
        m_guide = RECT{m_rect.left, m_y, m_rect.right, m_y + 1};
        ToggleGuide();
    }
    SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_MOVE)));
}

void CTradeInfoDraw::OnRButton() {
    const STradeMark* mark = FindMark();
    if (!mark) return;
    // The right button selects or deselects but leaves m_pressed alone, so no drag can start from
    // it.
    m_selected = IsLive(*mark) && HitTest();
}

void CTradeInfoDraw::OnLButtonUp() {
    if (!m_pressed) return;
    const POINT mouse = m_chart->GetMousePoint();
    // The release position is tested as well, because the mouse may have jumped past the distance
    // without a move arriving in between.
    const bool dragged = m_dragging || IsPastDragDistance(mouse);
    if (m_guideShown) ToggleGuide();
    if (m_dragging) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Over before the owner hears of it: the move asks, and the question's loop paints the chart.
    m_pressed = m_dragging = false;
    const STradeMark* mark = FindMark();
    double price = 0;
    if (!dragged || !mark || !IsLive(*mark) || !PriceAt(mouse.y, price)) return;
    // A drop that rounds back to the present price sends nothing: with step 0.25 and a mark at
    // 101.25, a drop at 101.30 is no move.
    if (!IsDoubleEqual(price, mark->price) && m_owner)
        m_owner->OnTradeInfoMoved(m_idLow, m_idHigh, GetModelName(), price);
}

// Ends the drag without telling the owner, so the mark keeps its price. The selection is dropped
// as well.
void CTradeInfoDraw::CancelDrag() {
    if (m_guideShown) ToggleGuide();
    if (m_dragging) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_pressed = m_dragging = false;
    SetSelected(false);
}

}  // namespace QvGraph
