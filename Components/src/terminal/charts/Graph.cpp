/*
 * Lays a chart out, feeds rows of values into it and paints it through GDI. Rows go into a
 * CGraphModel, the X axis settles which time range is visible, the zones collect their value
 * ranges for it, and DrawBackground paints the result. On a time axis a live row mostly just
 * raises stale flags, which SettleAxes and the next paint clear, while a history block refits the
 * axis at once. Zone heights are percentages, turned into pixels at paint time. The chart owns the
 * models and the draws point at them, so a zone is taken out in the order RemoveZoneDependents,
 * RemoveZoneModels, RemoveZone.
 */
#include "terminal/charts/Graph.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Draw.h"
#include "platform/kernel/Uuid.h"
#include "platform/ui/Cursor.h"
#include "terminal/res/charts/Resource.h"

namespace QvGraph {
namespace {

constexpr char kHintEnglish[] =
    "Drag here ticker from deals/quotes table, holding CTRL, or double-click to add the ticker manually.";
constexpr char kHintRussian[] =
    "Перетащите сюда тикер из таблицы сделок/котировок, зажав клавишу CTRL, или дважды щелкните для "
    "добавления тикера вручную.";

std::string NewChartId() {
    UUID uuid{};
    UuidCreate(&uuid);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&uuid);
    std::string id;
    char hex[3];
    for (size_t i = 0; i < sizeof uuid; ++i) {
        // The buffer holds two digits and the terminator. The precision of 2 pads small bytes with
        // a zero, so 0x0a gives 0a and the id keeps its fixed length.
        std::snprintf(hex, sizeof hex, "%2.2x", bytes[i]);
        id += hex;
    }
    return id;
}

// 21 December to 14 January, by the UTC date.
bool IsSeason(TimeValue utc) {
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm date{};
    if (!gmtime_r(&t, &date)) return false;
    // tm_mon counts from 0, so 11 is December and 0 is January. The season spans New Year, hence
    // two month tests and no look at the year.
    return (date.tm_mon == 11 && date.tm_mday >= 21) || (date.tm_mon == 0 && date.tm_mday <= 14);
}

// Loaded on first use, kept for the process.
HBITMAP SeasonalBitmap(bool elk) {
    // Both pictures load on the first call, whichever one is asked for. A failed load stays null
    // from then on, which DrawSeasonalPicture tests for.
    static const HBITMAP tree = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_CHART_FIR_TREE));
    static const HBITMAP moose = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_CHART_ELK));
    return elk ? moose : tree;
}

void FillSolid(HDC dc, int x, int y, int width, int height, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    // FillRect leaves out the right and bottom edges of the rectangle, so exactly width by height
    // pixels are filled.
    const RECT r{x, y, x + width, y + height};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Top and left edges in one colour, right and bottom in the other, one pixel wide.
void Draw3dRect(HDC dc, int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
    // The first two strips stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour. For a 10 by 5 box at 0,0 the top strip covers x 0 to 8 and the
    // right one covers x 9 over all five rows.
    FillSolid(dc, x, y, width - 1, 1, topLeft);
    FillSolid(dc, x, y, 1, height - 1, topLeft);
    FillSolid(dc, x + width - 1, y, 1, height, bottomRight);
    FillSolid(dc, x, y + height - 1, width, 1, bottomRight);
}

}  // namespace

CGraph::CGraph(HWND window, CIndicatorLibrary* library, int axisKind, int toolNumber, int splitterHeight,
               IGDIController* fontProvider)
    : m_splitterHeight(splitterHeight),
      m_window(window),
      m_id(NewChartId()),
      m_toolNumber(toolNumber),
      m_library(library),
      m_fontProvider(fontProvider) {
    // At most one of the two axes is made, and both pointers stay null for any other kind. The
    // methods below tell the kind of chart by which pointer is set.
    if (axisKind == kTimeAxis)
        m_timeAxis = std::make_unique<CTimeAxis>(this, 5);
    else if (axisKind == kNonLinearAxis)
        m_nonLinearAxis = std::make_unique<CNonLinearAxis>(this, 5);
    m_tool = CreateCursorMode(toolNumber, this);
}

CGraph::~CGraph() {
    // The throttled repaint is called off before anything is torn down, so that it does not come
    // due on a half-destroyed chart.
    CancelTrailingRepaint();
    // Zones before models: a series draw lets go of its data set when it is destroyed.
    m_zones.clear();
    m_models.clear();
    // The list is emptied before the first delete, so code that runs during a figure's destruction
    // finds no dangling pointers in m_chartFigures.
    for (CGraphModelDraw* figure : std::exchange(m_chartFigures, {})) delete figure;
    m_timeAxis.reset();
    m_nonLinearAxis.reset();
    m_tool.reset();
}

// Without a sink the fault goes to stderr, so it is not lost on a chart that nobody has wired up.
void CGraph::ReportFault(const char* where, const char* message) const {
    if (m_faultSink)
        m_faultSink(where, message);
    else
        std::fprintf(stderr, "%s: %s\n", where, message);
}

// ---- zones ----

void CGraph::AddZone(std::unique_ptr<CZone> zone, bool rescale) {
    InsertZone(static_cast<int>(m_zones.size()), std::move(zone), rescale);
}

// Takes ownership of the zone; a null one is ignored. With rescale, zones of 60 and 40 become 40
// and 26.67 and the new one gets 33.33, while the first zone of an empty chart gets 100. Without
// rescale no height is touched, and the caller answers for the sum.
void CGraph::InsertZone(int index, std::unique_ptr<CZone> zone, bool rescale) {
    if (!zone) return;
    const size_t n = m_zones.size();
    if (rescale) {
        double sum = 0;
        for (auto& z : m_zones) {
            z->SetHeight(z->GetHeight() * n / (n + 1.0));
            // The height is read back after it is set, so the remainder given to the new zone
            // makes up for whatever the others really stored.
            sum += z->GetHeight();
        }
        zone->SetHeight(100 - sum);
    }
    // An index outside the list is moved to the nearest end instead of being refused.
    index = std::clamp(index, 0, static_cast<int>(n));
    m_zones.insert(m_zones.begin() + index, std::move(zone));
}

void CGraph::RemoveZone(int index) {
    if (index < 0 || index >= static_cast<int>(m_zones.size())) return;
    CZone* zone = m_zones[index].get();
    // The selection pointers do not own what they point at. Those that lead into this zone are
    // cleared while it still exists, because the erase below destroys it.
    if (m_selectedGraphDraw && m_selectedGraphDraw->GetZone() == zone) m_selectedGraphDraw = nullptr;
    if (m_selectedModelDraw && m_selectedModelDraw->GetZone() == zone) m_selectedModelDraw = nullptr;
    for (const auto& [id, draw] : zone->GetMathModelDraws())
        if (draw == m_selectedMathDraw) m_selectedMathDraw = nullptr;
    for (CTradeInfoDraw* draw : zone->GetTradeInfoDraws())
        if (draw == m_selectedTradeInfoDraw) m_selectedTradeInfoDraw = nullptr;
    const double removed = zone->GetHeight();
    m_zones.erase(m_zones.begin() + index);
    if (m_zones.empty()) return;
    const double n = static_cast<double>(m_zones.size());
    double sum = 0;
    for (auto& z : m_zones) {
        // Scales the others up in proportion: after a zone of 50 goes, 30 and 20 become 60 and 40.
        // If the removed zone held practically everything, the divisor would be near zero and the
        // others have no useful proportions, so they get equal shares.
        z->SetHeight(removed < 99.99 ? z->GetHeight() * 100 / (100 - removed) : 100 / n);
        sum += z->GetHeight();
    }
    // The zone that moved into the gap, or the last one if the gap was at the end, takes the
    // rounding remainder so that the sum comes out at 100.
    CZone& heir = *m_zones[std::min(static_cast<size_t>(index), m_zones.size() - 1)];
    heir.SetHeight(heir.GetHeight() + (100 - sum));
}

// Works in two passes over all zones, since an indicator may sit in another zone than its series.
// The first deletes the indicators whose source model and input name both occur in this zone. The
// second deletes the figures whose data key is the name of an indicator that went in the first.
void CGraph::RemoveZoneDependents(int index) {
    if (index < 0 || index >= static_cast<int>(m_zones.size())) return;
    std::set<const CGraphModel*> models;
    std::set<std::string> names;
    for (const auto& [id, draw] : m_zones[index]->GetGraphDraws()) {
        models.insert(draw->GetGraphModel());
        names.insert(draw->GetName());
    }
    std::set<std::string> removed;
    for (auto& zone : m_zones) {
        // Candidates are gathered before any is removed, because taking a draw out of the zone
        // while looping over its container would upset the loop.
        std::vector<CMathModelDraw*> doomed;
        for (const auto& [id, draw] : zone->GetMathModelDraws())
            if (models.count(draw->GetSourceModel()) && names.count(draw->GetInputName()))
                doomed.push_back(draw);
        for (CMathModelDraw* draw : doomed) {
            // The name has to be noted before the delete; the second pass finds the dependent
            // figures by it.
            removed.insert(draw->GetName());
            if (draw == m_selectedMathDraw) m_selectedMathDraw = nullptr;
            // Nothing else holds the draw once it leaves its zone.
            zone->TakeMathModelDraw(draw);
            delete draw;
        }
    }
    for (auto& zone : m_zones) {
        std::vector<CGraphModelDraw*> doomed;
        for (CGraphModelDraw* draw : zone->GetModelDraws())
            if (!draw->GetCalcFunDataKey().empty() && removed.count(draw->GetCalcFunDataKey()))
                doomed.push_back(draw);
        for (CGraphModelDraw* draw : doomed) {
            if (draw == m_selectedModelDraw) m_selectedModelDraw = nullptr;
            zone->RemoveModelDraw(draw);
            delete draw;
        }
    }
}

// Starts from the models that have a series in this zone and strikes out those with a series in
// another one. What is left is shown nowhere else and is destroyed here.
void CGraph::RemoveZoneModels(int index) {
    if (index < 0 || index >= static_cast<int>(m_zones.size())) return;
    std::set<CGraphModel*> models;
    for (const auto& [id, draw] : m_zones[index]->GetGraphDraws()) models.insert(draw->GetGraphModel());
    for (int i = 0; i < static_cast<int>(m_zones.size()); ++i)
        if (i != index)
            for (const auto& [id, draw] : m_zones[i]->GetGraphDraws()) models.erase(draw->GetGraphModel());
    for (CGraphModel* model : models) {
        if (!model) continue;
        if (m_selectedGraphDraw && m_selectedGraphDraw->GetGraphModel() == model)
            m_selectedGraphDraw = nullptr;
        // Draws let go of the model before the map erases it, as the map entry owns it. Indicators
        // in any zone that still read from it lose their source, otherwise they would keep a
        // pointer to a destroyed model.
        m_zones[index]->DetachGraphModel(model);
        for (auto& zone : m_zones)
            for (const auto& [id, draw] : zone->GetMathModelDraws())
                if (draw->GetSourceModel() == model) draw->ClearSource();
        m_models.erase(model->GetName());
    }
}

// Tests the rectangles that DrawBackground hands out, so the answer follows the last layout. A
// point outside every zone gives -1, and callers must check for it before indexing.
int CGraph::FindZoneAt(POINT point) const {
    for (size_t i = 0; i < m_zones.size(); ++i)
        if (PointInRect(point, m_zones[i]->GetRect())) return static_cast<int>(i);
    return -1;
}

// Splitter i lies between zones i and i + 1, so n zones have n - 1 splitters and the last zone has
// none below it.
RECT CGraph::GetSplitterRect(int i) const {
    if (i < 0 || i >= GetSplitterCount()) return RECT{0, 0, 0, 0};
    const RECT& r = m_zones[i]->GetRect();
    return RECT{r.left, r.bottom, r.right, r.bottom + m_splitterHeight};
}

void CGraph::MoveSplitter(int i, int delta) {
    if (i < 0 || i >= GetSplitterCount()) return;
    CZone& a = *m_zones[i];
    CZone& b = *m_zones[i + 1];
    const int hA = a.GetRect().bottom - a.GetRect().top;
    const int hB = b.GetRect().bottom - b.GetRect().top;
    const double sum = a.GetHeight() + b.GetHeight();
    // d is the number of pixels the lower zone gains, the opposite sign of delta. With heights of
    // 100 and 50, a delta of 80 gives d = -50, so the upper zone grows by 50; a delta of -150
    // gives 150, cut to 100 by the next line.
    int d = -std::min(delta, hB);
    d = std::min(d, hA);
    // One zone is resized in pixels and the other gets the rest of the percent sum, which keeps
    // the pair's total exact. An upper zone at 0 percent is not resized itself; the change then
    // goes through the lower one.
    if (a.GetHeight() > 0) {
        a.ResizeBy(-d);
        b.SetHeight(sum - a.GetHeight());
    } else {
        b.ResizeBy(d);
        a.SetHeight(sum - b.GetHeight());
    }
}

// The widest need must be known before any width is set, hence two loops. The results are also
// kept as margins, by which DrawXAxis lines the axis strip up with the plots.
void CGraph::AlignAxisWidths() {
    int left = 0, right = 0;
    for (auto& zone : m_zones) {
        left = std::max(left, zone->GetAxisWidth(1, true));
        right = std::max(right, zone->GetAxisWidth(2, true));
    }
    for (auto& zone : m_zones) {
        zone->SetAxisWidth(1, left);
        zone->SetAxisWidth(2, right);
    }
    m_leftMargin = left;
    m_rightMargin = right;
}

// ---- graph models ----

bool CGraph::AddGraphModel(const std::string& name, const std::string& description) {
    // A name that is already taken keeps its existing model, with its data, and the call reports
    // false.
    if (m_models.count(name)) return false;
    m_models.emplace(name, std::make_unique<CGraphModel>(this, name, description));
    return true;
}

// The map keeps ownership of the model returned; the pointer holds until the model is erased, as
// in RemoveZoneModels.
CGraphModel* CGraph::FindGraphModel(const std::string& name) const {
    auto found = m_models.find(name);
    return found == m_models.end() ? nullptr : found->second.get();
}

void CGraph::CollectModels(std::vector<CGraphModel*>& models) const {
    models.clear();
    for (const auto& [name, model] : m_models) models.push_back(model.get());
}

bool CGraph::AddModelValues(CGraphModel* model, const std::vector<TimeValue>& times,
                            const std::vector<std::string>& keys,
                            const std::vector<std::vector<double>>& values) {
    InvalidateAll();
    if (!model) return false;
    const int stored = model->AddValues(times, keys, values);
    // Any nonzero result refits the axis, but just a positive one counts as success, so a negative
    // result gives a new layout and still returns false.
    if (stored != 0) RefitTimeAxis();
    return stored > 0;
}

bool CGraph::AddModelValue(const std::string& name, TimeValue time, const Values& values) {
    CGraphModel* model = FindGraphModel(name);
    if (!model) {
        InvalidateAll();
        return false;
    }
    std::vector<SRowValue> row;
    row.reserve(values.size());
    // Keys are resolved to the model's data sets here, so that AddModelRow can work without
    // looking up names.
    for (const auto& [key, value] : values) row.push_back({model->FindCalcFunData(key), value});
    return AddModelRow(model, time, row);
}

// The model must not be null, as it is used unchecked; AddModelValue tests it beforehand. The
// draws are marked stale even when the row is then refused.
bool CGraph::AddModelRow(CGraphModel* model, TimeValue time, std::span<const SRowValue> row) {
    m_drawsStale = true;
    if (!model->IsInRange(time) || !model->AppendRow(time, row)) return false;
    // Without a time axis the badges are refreshed at once and the function leaves early.
    // m_rangesStale must not be raised on this path, because CollectStaleAxes uses m_timeAxis
    // without testing it.
    if (!m_timeAxis) {
        UpdateAxisLabels();
        return true;
    }
    // Inside the newest bars the layout stands; a new bar moves it at once. The value ranges and
    // badges follow when an axis is read next.
    if (m_timeAxis->AddTime(time)) m_timeAxis->Relayout();
    m_rangesStale = m_badgesStale = true;
    return true;
}

void CGraph::UpdateModelValueRanges(CGraphModel* model, TimeValue from, TimeValue to, int option) {
    // Pending ranges are collected first, so that a later settling does not run over what is
    // gathered here.
    SettleAxes();
    for (auto& zone : m_zones) zone->CollectModelValueRanges(model, from, to, option);
}

// ---- draws ----

bool CGraph::AddGraphDraw(const std::string& modelName, int zoneIndex, const std::string& key,
                          const SGraphDrawParams& params) {
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(m_zones.size())) return false;
    CGraphModel* model = FindGraphModel(modelName);
    if (!model) return false;
    // An empty key counts as success with nothing added, and neither the parameters nor the zone's
    // axes are looked at.
    if (key.empty()) return true;
    // A series its parameters cannot make is refused; the caller shows GetSeriesParamsFault's text.
    if (params.operation != kDrawRemove && GetSeriesParamsFault(params)) return false;
    CZone& zone = *m_zones[zoneIndex];
    // The axis has to exist before the series that refers to it is added. A removal does not
    // create one.
    if (params.operation != kDrawRemove && !zone.HasAxis(params.axis))
        zone.AddAxis(CAxis(this, &zone, params.axis, 2, 0, 20, 5));
    zone.AddGraphDraw(model, key, params);
    return true;
}

bool CGraph::DropGraphModel(const std::string& modelName, POINT point, const std::string& key,
                            SGraphDrawParams& params) {
    CGraphModel* model = FindGraphModel(modelName);
    if (!model) return false;
    const int index = FindZoneAt(point);
    // The result tells whether the model is known, not whether a series was added: a drop outside
    // every zone or with an empty key still returns true.
    if (index >= 0 && !key.empty()) m_zones[index]->AddGraphDrawAt(point.x, point.y, model, key, params);
    return true;
}

CGraphModelDraw* CGraph::AddChartFigure(int type, const std::vector<POINT>& points,
                                        const std::vector<std::pair<TimeValue, double>>& values, int option) {
    if (type != 3 && type != 5) return nullptr;
    // The chart owns the figure as long as it is in m_chartFigures, and the destructor deletes
    // what is still listed there.
    auto* figure = new CGraphModelDraw(this, points, type, m_settings.graphinstrcolor, values, option != 0);
    m_chartFigures.push_back(figure);
    return figure;
}

// Once unlinked, the figure is no longer deleted by the chart, and the new owner must do it or
// hand it back through RestoreChartFigure.
void CGraph::RemoveChartFigure(CGraphModelDraw* figure) {
    std::erase(m_chartFigures, figure);
    if (figure == m_selectedModelDraw) m_selectedModelDraw = nullptr;
}

void CGraph::RestoreChartFigure(CGraphModelDraw* figure) {
    // A figure must not be listed twice, or the destructor would delete it twice.
    if (figure && std::find(m_chartFigures.begin(), m_chartFigures.end(), figure) == m_chartFigures.end())
        m_chartFigures.push_back(figure);
}

void CGraph::RemoveTradeInfoDraw(std::int64_t id) {
    if (m_selectedTradeInfoDraw && m_selectedTradeInfoDraw->GetIdentifier() == id)
        m_selectedTradeInfoDraw = nullptr;
    // The zones take the 64-bit id as two 32-bit halves: 4294967298, which is 2 to the 32nd plus
    // 2, gives low 2 and high 1. The casts through unsigned types keep a negative id's sign bits
    // from spreading in the shift.
    const int low = static_cast<int>(static_cast<std::uint32_t>(id & 0xFFFFFFFF));
    const int high = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) >> 32));
    // A mark has a draw in every zone that shows its instrument's price.
    for (auto& zone : m_zones)
        while (zone->RemoveTradeInfoDraw(low, high)) {
        }
}

// ---- X axis ----

CMarginAxis* CGraph::MarginAxis() const {
    if (m_timeAxis) return m_timeAxis.get();
    return m_nonLinearAxis.get();
}

// Returns 1 whenever there is a time axis, even for a type outside 1 to 5, which leaves the axis
// as it was.
int CGraph::SetIntervalType(int type) {
    if (!m_timeAxis) return 0;
    if (type == 1 || type == 2) {
        m_timeAxis->SetIntervalType(type);
    } else if (type >= 3 && type <= 5) {
        m_timeAxis->SetIntervalType(3);
        m_timeAxis->Regroup();
    }
    return 1;
}

void CGraph::RefitTimeAxis() {
    // The axis' view hands the zones the visible time range itself.
    if (m_timeAxis) m_timeAxis->Recalculate();
    UpdateAxisLabels();
}

void CGraph::CollectStaleAxes() {
    // Ranges are settled before badges, as the labels sit on the axes those ranges scale. The time
    // axis is certain to exist here, since AddModelRow raises this flag only after checking for
    // it.
    if (m_rangesStale) SetTimeRange(m_timeAxis->GetLeftTime(), m_timeAxis->GetRightTime());
    if (m_badgesStale) UpdateAxisLabels();
}

void CGraph::SetTimeRange(TimeValue first, TimeValue last) {
    // Cleared first: a draw asking an axis while the ranges are collected must not collect them again.
    m_rangesStale = false;
    for (auto& zone : m_zones) zone->CollectValueRanges(first, last);
}

void CGraph::UpdateAxisLabels() {
    // Cleared before the loop for the same reason as in SetTimeRange: a zone that asks an axis
    // meanwhile must not start the collection again.
    m_badgesStale = false;
    for (auto& zone : m_zones) zone->CollectAxisLabels();
}

void CGraph::GetTimeAxisView(std::int64_t& total, std::int64_t& viewWidth, std::int64_t& rightEdge) const {
    // Without a time axis the three outputs keep what they held, so the caller should give them
    // values beforehand.
    if (!m_timeAxis) return;
    total = m_timeAxis->GetTotalSeconds();
    viewWidth = m_timeAxis->GetViewWidth();
    rightEdge = m_timeAxis->GetRightEdge();
}

// Serves both kinds of axis: on a non-linear one, rightEdge is passed on as the index of the last
// point shown. The third argument has no effect.
void CGraph::SetVisibleRange(std::int64_t viewWidth, std::int64_t rightEdge, int) {
    InvalidateAll();
    if (m_timeAxis)
        m_timeAxis->SetView(viewWidth, rightEdge);
    else if (m_nonLinearAxis)
        m_nonLinearAxis->SetView(viewWidth, rightEdge);
}

void CGraph::GetNonLinearAxisView(std::int64_t& viewWidth, std::int64_t& lastIndex) const {
    if (m_nonLinearAxis) m_nonLinearAxis->GetView(viewWidth, lastIndex);
}

void CGraph::SetNonLinearVisibleRange(std::int64_t viewWidth, std::int64_t lastIndex) {
    InvalidateAll();
    if (m_nonLinearAxis) m_nonLinearAxis->SetView(viewWidth, lastIndex);
}

// Compares like with like on each axis: seconds with seconds on a time axis, points with points on
// a non-linear one.
bool CGraph::HasHiddenPoints() const {
    if (m_timeAxis) return m_timeAxis->GetViewWidth() < m_timeAxis->GetTotalSeconds();
    if (m_nonLinearAxis) return m_nonLinearAxis->GetViewWidth() < m_nonLinearAxis->GetCount();
    return false;
}

void CGraph::ChangeRightMargin(int sign) {
    CMarginAxis* axis = MarginAxis();
    if (!axis) return;
    // Integer arithmetic: a view of 250 gives a step of 25, and a view below 10 gives 0. Narrowing
    // a margin of 15 by 25 stops at 0.
    const std::int64_t step = axis->GetViewWidth() * 10 / 100;
    axis->SetRightMargin(std::max<std::int64_t>(0, axis->GetRightMargin() + sign * step));
    axis->Recalculate();
}

void CGraph::WidenRightMargin() { ChangeRightMargin(1); }

void CGraph::NarrowRightMargin() { ChangeRightMargin(-1); }

void CGraph::ResetRightMargin() {
    if (CMarginAxis* axis = MarginAxis()) {
        axis->SetRightMargin(0);
        axis->Recalculate();
    }
}

void CGraph::CopyTimeAxisSettings(const CTimeAxis& axis) {
    if (m_timeAxis && m_timeAxis.get() != &axis) *m_timeAxis = axis;
}

void CGraph::CopyNonLinearAxisSettings(const CNonLinearAxis& axis) {
    if (m_nonLinearAxis && m_nonLinearAxis.get() != &axis) *m_nonLinearAxis = axis;
}

int CGraph::SnapPoint(POINT& point) const { return m_nonLinearAxis ? m_nonLinearAxis->SnapX(point) : 0; }

TimeValue CGraph::GetNow() const { return m_clock ? m_clock() : static_cast<TimeValue>(std::time(nullptr)); }

// Gives 0 on a chart without a time axis, so 0 has to be read as no time there.
TimeValue CGraph::GetTimeAtMouse() const { return m_timeAxis ? m_timeAxis->XToTime(m_mousePoint.x) : 0; }

void CGraph::ResetValueZoom() {
    InvalidateAll();
    for (auto& zone : m_zones) zone->SetValueZoom(1.0);
}

// ---- tool, selection ----

void CGraph::SetCursorMode(int number) {
    HCURSOR cursor = number == kToolText ? LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_TEXT)) : nullptr;
    // If the text cursor cannot be loaded, the arrow stands in for it, so the pointer does not
    // vanish.
    SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
    // The old tool is destroyed before the new one is made, so the two do not act on the chart at
    // the same time.
    m_tool.reset();
    m_tool = CreateCursorMode(number, this);
    m_toolNumber = number;
}

// The selected trade mark is left alone, and it goes on deciding which seasonal picture is drawn.
void CGraph::ClearSelection() {
    m_selectedGraphDraw = nullptr;
    m_selectedModelDraw = nullptr;
    m_selectedMathDraw = nullptr;
}

void CGraph::DeselectZoneModelDraws() {
    for (auto& zone : m_zones) zone->DeselectModelDraws();
}

void CGraph::InvalidateAll() {
    // This call does the work the flag stands for, so the flag is dropped and the next paint need
    // not do it again. Figures that span the zones belong to none of them and are marked
    // separately.
    m_drawsStale = false;
    for (auto& zone : m_zones) zone->Invalidate();
    for (CGraphModelDraw* figure : m_chartFigures) figure->SetRecalculate(true);
}

// ---- painting ----

void CGraph::DrawSeasonalPicture(HDC dc, const RECT& rect) {
    const COLORREF white = RGB(255, 255, 255);
    // The picture is copied as an opaque block, so it is shown just on a plain white chart, where
    // both ends of the gradient are white.
    if (m_settings.bgcolor != white || m_settings.gradientcolor != white) return;
    if (!IsSeason(GetNow())) return;
    const bool elk = m_selectedTradeInfoDraw && m_selectedTradeInfoDraw->GetKind() == kMarkStopLoss;
    const HBITMAP picture = SeasonalBitmap(elk);
    BITMAP info{};
    // GetObject returns the number of bytes it filled in; anything but the full size means the
    // dimensions cannot be used.
    if (!picture || GetObject(picture, sizeof info, &info) != sizeof info) return;
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, picture);
    BitBlt(dc, rect.left, rect.top, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    // A bitmap can be selected into one device context at a time. It is put back before the
    // context goes, since the same handle is used again at the next paint.
    SelectObject(source, old);
    DeleteDC(source);
}

void CGraph::DrawEmptyHint(HDC dc, const RECT& rect) {
    LOGFONT lf = m_settings.font;
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    const HFONT font = CreateFontIndirect(&lf);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    const COLORREF oldText = SetTextColor(dc, RGB(255, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, m_settings.bgcolor);
    const char* text = m_english ? kHintEnglish : kHintRussian;
    RECT r = rect;
    DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The context belongs to the caller, so its colours and font are restored. The font also has
    // to be out of the context before it is deleted.
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void CGraph::DrawXAxis(HDC dc, const RECT& rect, CXAxisStrip& axis) {
    const int h = axis.GetHeight();
    // The strip takes its place before BuildLabels runs, as the label positions depend on its
    // width. The margins must be up to date by then, which is why DrawBackground calls
    // AlignAxisWidths first.
    axis.SetRect(rect.left + m_leftMargin, rect.bottom - h, rect.right - m_rightMargin, rect.bottom);
    const HPEN pen = CreatePen(m_settings.vgridstyle, 1, m_settings.vgridcolor);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (const auto& [x, label] : axis.BuildLabels(dc)) {
        MoveToEx(dc, x, rect.top, nullptr);
        // Grid lines run the full height of the chart and end just above the strip. With a bottom
        // of 400 and a strip of 20, the line is drawn towards 379 and the strip starts at 380.
        LineTo(dc, x, rect.bottom - (h + 1));
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    axis.DrawStyled(dc);
}

void CGraph::DrawBackground(HDC dc, const RECT& rect) {
    // Rows that came in since the last paint are turned into one invalidation here, before any
    // element is drawn.
    if (m_drawsStale) InvalidateAll();
    m_chartRect = rect;
    if (m_settings.bgcolor == m_settings.gradientcolor) {
        const HBRUSH brush = CreateSolidBrush(m_settings.bgcolor);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    } else {
        // GradientFill wants 16-bit colour channels, so each 8-bit value moves to the high byte:
        // 0xFF becomes 0xFF00.
        auto vertex = [](LONG x, LONG y, COLORREF c) {
            return TRIVERTEX{x,
                             y,
                             static_cast<USHORT>(GetRValue(c) << 8),
                             static_cast<USHORT>(GetGValue(c) << 8),
                             static_cast<USHORT>(GetBValue(c) << 8),
                             0};
        };
        // The two vertices are opposite corners of the rectangle. In the vertical mode the colour
        // runs from bgcolor at the top to gradientcolor at the bottom.
        const TRIVERTEX vertices[2] = {vertex(rect.left, rect.top, m_settings.bgcolor),
                                       vertex(rect.right, rect.bottom, m_settings.gradientcolor)};
        const GRADIENT_RECT mesh{0, 1};
        GradientFill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    }
    DrawSeasonalPicture(dc, rect);

    m_tool->SetRect(rect.left + m_leftMargin, rect.top, rect.right - m_rightMargin, rect.bottom);
    m_tool->DrawStyled(dc);

    if (m_zones.empty()) {
        DrawEmptyHint(dc, rect);
    } else {
        AlignAxisWidths();
        if (m_timeAxis) DrawXAxis(dc, rect, *m_timeAxis);
        if (m_nonLinearAxis) DrawXAxis(dc, rect, *m_nonLinearAxis);
        const int axisHeight = m_timeAxis        ? m_timeAxis->GetHeight()
                               : m_nonLinearAxis ? m_nonLinearAxis->GetHeight()
                                                 : 0;
        // Splitters and the axis strip come off before the percentages are applied. A chart 400
        // high with three zones, splitters of 4 and an axis of 20 leaves 372.
        const double available = static_cast<double>(
            rect.bottom - rect.top - m_splitterHeight * (static_cast<int>(m_zones.size()) - 1) - axisHeight);
        int y = rect.top;
        for (size_t i = 0; i < m_zones.size(); ++i) {
            CZone& zone = *m_zones[i];
            // Truncated to whole pixels: 50, 30 and 20 percent of 372 give 186, 111 and 74, and
            // the one pixel left over stays unused at the bottom.
            const int height = static_cast<int>(zone.GetHeight() / 100 * available);
            zone.SetRect(rect.left, y, rect.right, y + height);
            zone.DrawStyled(dc);
            const int bottom = y + height;
            if (i + 1 < m_zones.size())
                Draw3dRect(dc, rect.left, bottom, rect.right - rect.left, m_splitterHeight,
                           GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
            y = bottom + m_splitterHeight;
        }
    }
    // Drawn last and given the whole chart rectangle, so these figures lie over all zones and
    // splitters.
    for (CGraphModelDraw* figure : m_chartFigures) {
        figure->SetRect(m_chartRect);
        figure->DrawStyled(dc);
    }
}

}  // namespace QvGraph
