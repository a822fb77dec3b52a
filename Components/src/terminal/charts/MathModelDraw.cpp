/*
 * Draws one indicator over a source series as up to three lines, points or histograms. The numbers
 * live in the model's CCalcFunData under the source series and m_key; this class looks both up on
 * each use and attaches the indicator again if the data no longer has it. Draw turns the values
 * into pixel points when m_recalculate is set and otherwise repaints the kept ones. HitTest works
 * on those same points, so it finds nothing before a first successful Draw.
 */
#include "terminal/charts/MathModelDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Zone.h"

namespace QvGraph {

// The index is the moving average type of TA-Lib, so 1 gives "Ema". Null outside 0 to 8 lets the
// caller print the number instead.
const char* MovingAverageName(long kind) {
    static const char* const kNames[] = {"Sma", "Ema", "Wma", "Dema", "Tema", "Trima", "Kama", "Mama", "T3"};
    return kind >= 0 && kind < 9 ? kNames[kind] : nullptr;
}

// Walks points ordered by x and keeps one at least every 20 pixels, then adds the end of the line.
// Points at x = 0, 10, 20, 30, 40 and 50 give marks at 0, 20, 40 and 50.
std::vector<POINT> SelectionMarks(const std::vector<POINT>& line) {
    std::vector<POINT> marks;
    for (const POINT& p : line)
        if (marks.empty() || p.x >= marks.back().x + 20) marks.push_back(p);
    if (!line.empty()) marks.push_back(line.back());
    return marks;
}

CMathModelDraw::CMathModelDraw(CZone* zone, CGraph* chart, std::string key, CGraphModel* model,
                               std::string dataKey, const CMathModelConfig& config)
    : CSelectableGlyph(chart),
      m_key(std::move(key)),
      m_model(model),
      m_dataKey(std::move(dataKey)),
      m_zone(zone),
      m_precision(config.precision),
      m_function(config.functionName),
      m_displacementOX(config.displacementOX),
      m_displacementOY(config.displacementOY),
      m_parameters(config.parameters),
      m_compatibility(config.settlementEmaType),
      m_inputPrice(config.inputPriceType),
      // A configuration read from a file names no library: the chart's names the parameters then.
      m_library(config.GetLibrary() ? config.GetLibrary() : chart ? chart->GetLibrary() : nullptr) {
    m_font.color1 = config.color1;
    m_font.color2 = config.color2;
    m_font.color3 = config.color3;
    m_font.style1 = config.style1;
    m_font.style2 = config.style2;
    m_font.style3 = config.style3;
    m_font.linewidth = config.linewidth1;
    m_font.linewidth2 = config.linewidth2;
    m_font.linewidth3 = config.linewidth3;
    m_font.linestyle = config.linestyle1;
    m_font.linestyle2 = config.linestyle2;
    m_font.linestyle3 = config.linestyle3;
    // If the data or the source series cannot be found yet, nothing is attached here;
    // FetchIndicator and the range and label methods make up for it on first use.
    CCalcFunData* data = FindData();
    CGraphDraw* source = FindSourceDraw();
    if (data && source) Attach(*data, *source);
}

// Detaching needs the source series as part of the key, so it happens only while that series can
// still be found in a zone.
CMathModelDraw::~CMathModelDraw() {
    if (!m_model) return;
    CCalcFunData* data = FindData();
    CGraphDraw* source = FindSourceDraw();
    if (data && source) data->DetachIndicator(source, m_key);
}

CCalcFunData* CMathModelDraw::FindData() const {
    return m_model ? m_model->FindCalcFunData(m_dataKey) : nullptr;
}

// Both the model and the name must match, since two models can hold series of the same name. The
// search is repeated on each call, so no pointer to a removed series is kept.
CGraphDraw* CMathModelDraw::FindSourceDraw() const {
    if (!m_model || !m_chart) return nullptr;
    for (const auto& zone : m_chart->GetZones())
        // A zone the chart is destroying is null by now.
        if (zone)
            for (const auto& [id, draw] : zone->GetGraphDraws())
                if (draw->GetGraphModel() == m_model && draw->GetName() == m_dataKey) return draw.get();
    return nullptr;
}

// The call gets local copies of the two modes, so the members keep their values whatever it does
// with them.
void CMathModelDraw::Attach(CCalcFunData& data, CGraphDraw& source) {
    int compatibility = m_compatibility, input = m_inputPrice;
    data.AttachIndicator(m_key, &source, m_function, m_parameters, compatibility, input);
}

// Returns the number of times found. A zero for an attached indicator is a real answer and is
// passed on; only a missing indicator is attached, calculated and asked for once more.
int CMathModelDraw::FetchIndicator(CCalcFunData& data, CGraphDraw& source, CIndicatorTimes& times,
                                   const SeriesOutputs*& outputs) {
    const int n = data.GetIndicatorTimes(&source, m_key, times, outputs);
    if (n != 0 || data.HasIndicator(&source, m_key)) return n;
    Attach(data, source);
    data.Recalculate(&source);
    return data.GetIndicatorTimes(&source, m_key, times, outputs);
}

// Gives -1 beyond the third line, which matches no style, so such a line is neither thinned, drawn
// nor hit.
int CMathModelDraw::StyleOf(std::size_t line) const {
    return line == 0 ? m_font.style1 : line == 1 ? m_font.style2 : line == 2 ? m_font.style3 : -1;
}

// Builds texts such as "MA(30, Sma), " followed by the source's display name. The parameter list
// is shown only if the library knows the function.
std::string CMathModelDraw::GetTitle() const {
    std::string title = m_function;
    const TA_FuncInfo* info = nullptr;
    if (m_library && m_library->GetFuncInfo(m_function, &info) == TA_SUCCESS && info) {
        // Values could not be matched to their descriptions when the counts differ, so the bare
        // function name is returned, without the source.
        if (m_parameters.size() != info->nbOptInput) return title;
        title += "(";
        char text[64];
        for (unsigned i = 0; i < m_parameters.size(); ++i) {
            if (i) title += ", ";
            const TA_OptInputParameterInfo* opt = nullptr;
            if (m_library->GetOptInputParameterInfo(m_function, i, &opt) != TA_SUCCESS || !opt) continue;
            // Emptied on each pass, so a parameter of an unlisted type does not repeat the text of
            // the one before.
            text[0] = 0;
            switch (opt->type) {
                case TA_OptInput_IntegerRange:
                    std::snprintf(text, sizeof text, "%d", static_cast<int>(m_parameters[i].GetLong()));
                    break;
                case TA_OptInput_IntegerList:
                    // An integer list is read as a moving average type; a number without a name is
                    // printed as it is.
                    if (const char* name = MovingAverageName(m_parameters[i].GetLong()))
                        std::snprintf(text, sizeof text, "%s", name);
                    else
                        std::snprintf(text, sizeof text, "%d", static_cast<int>(m_parameters[i].GetLong()));
                    break;
                case TA_OptInput_RealRange:
                case TA_OptInput_RealList:
                    std::snprintf(text, sizeof text, "%.2f", m_parameters[i].GetDouble());
                    break;
            }
            title += text;
        }
        title += ")";
    }
    if (const CGraphDraw* source = FindSourceDraw()) title += ", " + source->GetDisplayName();
    return title;
}

void CMathModelDraw::SetParameters(const IndicatorParameters& parameters, int compatibility,
                                   int& inputPrice) {
    if (!m_model) return;
    // Stored before the lookups, so if the data is not there yet a later Attach uses the new
    // values. Without a model nothing changes.
    m_parameters = parameters;
    m_compatibility = compatibility;
    m_inputPrice = inputPrice;
    CCalcFunData* data = FindData();
    CGraphDraw* source = FindSourceDraw();
    if (!data || !source) return;
    data->SetIndicatorParameters(source, m_key, m_parameters, m_compatibility, inputPrice);
    data->Recalculate(source);
}

// The zone's legend bar is switched on with the first indicator that wants it, and off only when
// no indicator in the zone does. Without notify only this indicator's own flag changes.
void CMathModelDraw::SetLegendShow(bool show, bool notify) {
    m_legend = show;
    if (!notify || !m_zone) return;
    if (show) {
        m_zone->SetLegendShow(true, false);
        return;
    }
    // This indicator is in the loop too, but its flag is already off and does not hold the bar
    // open.
    for (const auto& [id, draw] : m_zone->GetMathModelDraws())
        if (draw->GetLegendShow()) return;
    m_zone->SetLegendShow(false, false);
}

// The bounds mean something only when true is returned.
bool CMathModelDraw::GetValueRange(TimeValue from, TimeValue to, double& low, double& high) {
    CCalcFunData* data = FindData();
    CGraphDraw* source = FindSourceDraw();
    if (!data || !source) return false;
    bool found = data->GetIndicatorRange(source, m_key, from, to, low, high);
    if (!found && !data->HasIndicator(source, m_key)) {
        Attach(*data, *source);
        data->Recalculate(source);
        found = data->GetIndicatorRange(source, m_key, from, to, low, high);
    }
    // The data keeps unshifted values, so the vertical shift is added here, just as RebuildPoints
    // adds it to each point.
    low += m_displacementOY;
    high += m_displacementOY;
    return found;
}

// Marks the last value of the first output only, shifted like the drawn line.
bool CMathModelDraw::GetAxisLabel(SAxisMarker& marker) {
    CCalcFunData* data = FindData();
    CGraphDraw* source = FindSourceDraw();
    if (!data || !source) return false;
    double value = 0;
    TimeValue time = 0;
    bool found = data->GetLastIndicatorValue(source, m_key, 0, value, time);
    if (!found && !data->HasIndicator(source, m_key)) {
        Attach(*data, *source);
        data->Recalculate(source);
        found = data->GetLastIndicatorValue(source, m_key, 0, value, time);
    }
    marker.value = value + m_displacementOY;
    marker.decimals = m_precision;
    marker.colour = m_font.color1;
    // The two reserved fields carry the colours of the second and third lines.
    marker.reserved1 = static_cast<int>(m_font.color2);
    marker.reserved2 = static_cast<int>(m_font.color3);
    return found;
}

// The last time of the source series, not of the indicator; 0 means there is none, and the legend
// then shows no time or values.
TimeValue CMathModelDraw::GetLastTime() const {
    const CCalcFunData* data = FindData();
    const CGraphDraw* source = FindSourceDraw();
    double value = 0;
    TimeValue time = 0;
    return data && source && data->GetLastValue(source, value, time) ? time : 0;
}

// Returns how many values were put into the list: one for each numeric output at the bar nearest
// the given time.
int CMathModelDraw::GetValuesAt(TimeValue time, std::vector<double>& values) {
    CGraphDraw* source = FindSourceDraw();
    if (!source) return 0;
    // Turns a time on the chart back into a time in the data. With 300 second bars and a shift of
    // 2, the mouse at 10:20 reads the bar of 10:10.
    time -= static_cast<TimeValue>(source->GetInterval()) * m_displacementOX;
    if (!m_model) return 0;
    values.clear();
    CCalcFunData* data = FindData();
    if (!data) return 0;
    CIndicatorTimes times;
    const SeriesOutputs* outputs = nullptr;
    if (FetchIndicator(*data, *source, times, outputs) == 0 || !outputs || outputs->empty() || times.empty())
        return 0;
    // Before its first bar the indicator has no value: nothing is shown there.
    if (time < times.front()) return 0;
    // Picks the nearer neighbour in the sorted times; a tie goes to the later one. Between 600 and
    // 900, time 700 gives 600 and time 750 gives 900. Past the end the last bar is used.
    auto p = std::lower_bound(times.begin(), times.end(), time);
    if (p == times.end()) {
        p = std::prev(p);
    } else if (p != times.begin() && time - *std::prev(p) < *p - time) {
        p = std::prev(p);
    }
    const int index = static_cast<int>(p - times.begin());
    for (const auto& series : *outputs)
        if (series &&
            (series->GetType() == SSeriesValues::kDouble || series->GetType() == SSeriesValues::kInteger))
            values.push_back(series->GetValue(index));
    return static_cast<int>(values.size());
}

// Turns the values in the visible time range into pixel points, one line for each output that has
// any, and notes the lowest and highest value over all outputs.
void CMathModelDraw::RebuildPoints(const CIndicatorTimes& times, const SeriesOutputs& outputs,
                                   CGraphDraw& source) {
    m_lines.clear();
    CAxis* axis = m_zone->GetDrawerAxis(this);
    const CTimeAxis* timeAxis = m_chart->GetTimeAxis();
    const CNonLinearAxis* nonLinear = m_chart->GetNonLinearAxis();
    TimeValue left = 0, right = 0;
    if (timeAxis) {
        left = timeAxis->GetLeftTime();
        right = timeAxis->GetRightTime();
    } else if (nonLinear) {
        left = nonLinear->GetLeftTime();
        right = nonLinear->GetRightTime();
    }
    const std::int64_t interval = source.GetInterval();
    // Both axis kinds share this base, which is enough to learn the plot's width in pixels; the
    // cast gives the two branches a common type.
    const CXAxisStrip* strip = timeAxis ? static_cast<const CXAxisStrip*>(timeAxis) : nonLinear;
    const int columns = strip ? strip->GetRect().right - strip->GetRect().left : 0;
    // With normalisation on, the indicator itself is passed to the axis, which then uses its own
    // scale; ZeroRow must do the same to match.
    const CMathModelDraw* scale = m_zone->GetNorm() ? this : nullptr;
    bool first = true;
    // The time axis moves a time by bars in its own way; the other axis just adds the seconds, so
    // 5 bars of 60 seconds add 300.
    const auto shifted = [&](std::size_t j) {
        if (m_displacementOX == 0) return times[j];
        return timeAxis ? timeAxis->ShiftTime(times[j], m_displacementOX, interval)
                        : static_cast<TimeValue>(interval * m_displacementOX + times[j]);
    };
    // The shift keeps the order of the times: the visible ones are found by halving.
    std::size_t from = 0, to = times.size();
    {
        // Finds the first time not before the left edge, then the first one past the right edge,
        // giving a half-open range. For times 10, 20, 30, 40 and 50 with edges 20 and 40, from is
        // 1 and to is 4.
        std::size_t lo = 0, hi = times.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (shifted(mid) < left)
                lo = mid + 1;
            else
                hi = mid;
        }
        from = lo;
        hi = times.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (shifted(mid) <= right)
                lo = mid + 1;
            else
                hi = mid;
        }
        to = lo;
    }
    for (const auto& series : outputs) {
        std::vector<POINT> line;
        for (std::size_t j = from; j < to; ++j) {
            const TimeValue s = shifted(j);
            if (!series || s < left || s > right) continue;
            const int x = timeAxis ? timeAxis->TimeToX(s) : nonLinear ? nonLinear->TimeToX(s) : 0;
            const double v = series->GetValue(static_cast<int>(j)) + m_displacementOY;
            if (!std::isfinite(v)) continue;  // no point where the function has no number
            // The first finite value starts the range, so no stale minimum or maximum from an
            // earlier rebuild survives.
            m_min = first ? v : std::min(m_min, v);
            m_max = first ? v : std::max(m_max, v);
            first = false;
            line.push_back(POINT{x, axis->IndicatorValueToY(v, scale)});
        }
        // More points than pixel columns: a line or histogram shows of each column only its extremes
        // and ends.
        const int style = StyleOf(m_lines.size());
        // Single points are kept as they are, since thinning is only made for shapes that cover
        // whole columns.
        if (columns > 0 && static_cast<int>(line.size()) > columns &&
            (style == kLinePolyline || style == kLineHistogram))
            ThinToColumns(line);
        if (!line.empty()) m_lines.push_back(std::move(line));
    }
    // False when no output had a finite value in view, and m_min and m_max then hold nothing new.
    m_haveRange = !first;
    // Later paints reuse m_lines until something sets the flag again.
    m_recalculate = false;
}

int CMathModelDraw::ZeroRow() {
    return m_zone->GetDrawerAxis(this)->IndicatorValueToY(0.0, m_zone->GetNorm() ? this : nullptr);
}

// False means there was nothing to draw with: no model, zone, chart, source or calculated values.
bool CMathModelDraw::Draw(HDC dc) {
    if (!m_model || !m_zone || !m_chart) return false;
    CCalcFunData* data = FindData();
    CGraphDraw* source = FindSourceDraw();
    if (!data || !source) return false;
    CIndicatorTimes times;
    const SeriesOutputs* outputs = nullptr;
    if (FetchIndicator(*data, *source, times, outputs) == 0 || !outputs) return false;
    // Done only after the fetch has succeeded, as the points are made from its times and outputs.
    if (m_recalculate) RebuildPoints(times, *outputs, *source);

    const COLORREF colours[] = {m_font.color1, m_font.color2, m_font.color3};
    const int widths[] = {m_font.linewidth, m_font.linewidth2, m_font.linewidth3};
    const int styles[] = {m_font.linestyle, m_font.linestyle2, m_font.linestyle3};
    HPEN pens[3];
    // All three pens are made even for fewer lines, so that the clean-up can delete them without
    // keeping count.
    for (int i = 0; i < 3; ++i) pens[i] = CreatePen(styles[i], widths[i], colours[i]);
    const HGDIOBJ oldPen = SelectObject(dc, pens[0]);
    // The marks come first, so the indicator's own lines are painted over them.
    if (m_selected) {
        const HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        SelectObject(dc, black);
        for (const auto& line : m_lines)
            for (const POINT& p : SelectionMarks(line)) Rectangle(dc, p.x - 4, p.y - 4, p.x + 4, p.y + 4);
        // The black pen has to leave the device context before it is deleted.
        SelectObject(dc, pens[0]);
        DeleteObject(black);
    }
    for (std::size_t k = 0; k < m_lines.size() && k < 3; ++k) {
        SelectObject(dc, pens[k]);
        const auto& line = m_lines[k];
        switch (StyleOf(k)) {
            case kLinePolyline:
                // One stroke per pixel column, as the series' lines: thousands of bars share a column.
                DrawPolyline(line.data(), static_cast<int>(line.size()), dc);
                break;
            case kLinePoints:
                for (const POINT& p : line) Ellipse(dc, p.x - 1, p.y - 1, p.x + 1, p.y + 1);
                break;
            case kLineHistogram: {
                // Each stick runs from the row of value 0 to its point, so negative values hang
                // below that row.
                const int y0 = ZeroRow();
                for (const POINT& p : line) {
                    MoveToEx(dc, p.x, y0, nullptr);
                    LineTo(dc, p.x, p.y);
                }
                break;
            }
            default:
                break;
        }
    }
    // The caller's pen goes back first, so none of the three is still selected when deleted.
    SelectObject(dc, oldPen);
    for (HPEN pen : pens) DeleteObject(pen);
    return true;
}

// Selects the indicator if the mouse is near one of its drawn shapes. The flag is cleared first,
// so a miss also ends an earlier selection.
bool CMathModelDraw::HitTest() {
    m_selected = false;
    if (!m_chart || !m_zone) return false;
    const POINT m = m_chart->GetMousePoint();
    for (std::size_t k = 0; k < m_lines.size() && k < 3; ++k) {
        const auto& line = m_lines[k];
        switch (StyleOf(k)) {
            case kLinePolyline:
                for (std::size_t j = 1; j < line.size(); ++j)
                    if (IsNearSegment(line[j - 1].x, line[j - 1].y, line[j].x, line[j].y, m.x, m.y,
                                      m_font.linewidth))
                        return m_selected = true;
                break;
            case kLinePoints:
                for (std::size_t j = 1; j < line.size(); ++j)
                    if (std::abs(line[j].x - m.x) < 5 && std::abs(line[j].y - m.y) < 5)
                        return m_selected = true;
                break;
            case kLineHistogram: {
                if (line.size() < 2) break;
                const int y0 = ZeroRow();
                for (std::size_t j = 1; j < line.size(); ++j) {
                    const int y = line[j].y;
                    // The mouse must be within one pixel sideways and between the stick's ends
                    // with 4 pixels to spare. The first pair covers sticks above the zero row, the
                    // second those below. With the point at row 40 and zero at 100, rows 36 to 104
                    // hit.
                    if (std::abs(line[j].x - m.x) <= 1 &&
                        ((y - m.y < 5 && m.y - y0 < 5) || (m.y - y < 5 && y0 - m.y < 5)))
                        return m_selected = true;
                }
                break;
            }
            default:
                break;
        }
    }
    return false;
}

bool CMathModelDraw::OnLButtonDown() { return HitTest(); }

// A right click selects or deselects just like a left one, but does not report whether it hit.
void CMathModelDraw::OnRButton() { HitTest(); }

}  // namespace QvGraph
