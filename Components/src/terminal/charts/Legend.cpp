/*
 * Turns a zone's series and indicators into coloured text lines and paints them in a box whose
 * place depends on the legend kind. Draw sets the order: BuildLines fills m_lines from the chart,
 * the texts are measured into m_width and m_height, and PlaceRect then fits the box to m_rect. The
 * mouse handlers reuse that size between paints, so hit tests work on the box as last measured.
 * During a drag only m_dragRect moves; the stored offsets take the new place when the button is
 * released.
 */
#include "terminal/charts/Legend.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Window.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/ProfileCalc.h"
#include "terminal/charts/Zone.h"

namespace QvGraph {

namespace {

// Lies outside the open range -100 to 100 that BuildLines tests before printing, so a change that
// was not found prints nothing.
constexpr double kNoChange = -101.0;

// The format must take an int precision and then a double, as "%.*f" does. Text beyond 63
// characters is cut off by snprintf, and the clamp keeps a negative or huge precision out of the
// format.
std::string Format(const char* format, int precision, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, std::clamp(precision, 0, 20), value);
    return text;
}

// A number of a bar, cut to the 51 characters the legend gives each one.
std::string Number(int precision, double value) { return Format("%.*f", precision, value).substr(0, 51); }

// The start of the interval of length c that holds t + c / 2.
TimeValue RoundedBarTime(TimeValue t, int interval) {
    // For a 300 second interval, 10:02:29 becomes 10:04:59 and gives 10:00, while 10:02:30 becomes
    // 10:05:00 and gives 10:05. An interval of 0 has no bars, so the time stays as it is.
    return interval == 0 ? t : RoundTimeToPeriod(t + interval / 2, interval);
}

// The start of the bar a legend speaks of. Bars stand centred on their start, so the one under the
// mouse is the nearest start, as the time shown rounds it; the title's last time lies in the last bar.
TimeValue PointedBarTime(int kind, TimeValue t, int interval) {
    // Unset times and series without an interval pass through unchanged, so a 0 still means "no
    // time" to the caller.
    if (t <= 0 || interval <= 0) return t;
    return kind == kLegendTitle ? RoundTimeToPeriod(t, interval) : RoundedBarTime(t, interval);
}

}  // namespace

// Empty for an unset time. Otherwise the interval picks the detail: 0 shows the exact time with
// seconds, a strategy chart shows date and minutes together, a day or more shows the date alone,
// and below a minute the seconds come back. With c = 300 and several days on the axis, 10:06 on 5
// March 2024 gives " date: 05.03.24 time: 10:05".
std::string FormatBarTime(TimeValue t, int c, bool multiDay, bool equity) {
    if (t <= 0) return {};
    if (c == 0) {
        std::string text;
        if (multiDay) text += " date: " + FormatLocalTime(t, "%d.%m.%y");
        return text + " time: " + FormatLocalTime(t, "%H:%M:%S");
    }
    // Rounded to the nearest bar start, because the raw time can lie up to half an interval before
    // the bar it belongs to.
    const TimeValue r = RoundedBarTime(t, c);
    if (equity)
        return "   Дата и время: " + FormatLocalTime(r, "%d.%m.%y") + " " + FormatLocalTime(r, "%H:%M");
    if (c >= 86400) return " date: " + FormatLocalTime(r, "%d.%m.%y");
    std::string text;
    if (multiDay) text += " date: " + FormatLocalTime(r, "%d.%m.%y");
    return text + " time: " + FormatLocalTime(r, c < 60 ? "%H:%M:%S" : "%H:%M");
}

// Uses the same rounding as FormatBarTime, so the time label and the series bar name the same bar.
// An interval of 3600 shows hours and minutes, 86400 shows the date.
std::string FormatTimeLabel(TimeValue t, int c) {
    if (t <= 0) return {};
    if (c == 0) return FormatLocalTime(t, "%H:%M:%S");
    const TimeValue r = RoundedBarTime(t, c);
    return FormatLocalTime(r, c < 60 ? "%H:%M:%S" : c < 86400 ? "%H:%M" : "%d.%m.%y");
}

// Texts are compared whole, and a repeat is dropped even when its colour differs, so the first
// colour given stays. The value part is left empty because the whole text goes into the label.
void CLegend::AddTitleItem(COLORREF colour, const std::string& text) {
    for (const STitleItem& item : m_titleItems)
        if (item.label == text) return;
    m_titleItems.push_back(STitleItem{colour, std::string(), text});
}

// Measures from the start of the first segment to the end of the last, or between the first and
// last times of the non-linear axis when there is no time axis. A span of exactly 86400 seconds
// still counts as one day.
bool CLegend::IsMultiDay() const {
    if (!m_chart) return false;
    if (const CTimeAxis* axis = m_chart->GetTimeAxis()) {
        const auto& segments = axis->GetSegments();
        return !segments.empty() &&
               segments.rbegin()->second.rangeEnd - segments.begin()->second.rangeStart > 86400;
    }
    if (const CNonLinearAxis* axis = m_chart->GetNonLinearAxis())
        return axis->GetLastTime() - axis->GetFirstTime() > 86400;
    return false;
}

// Rebuilds m_lines in three passes: the zone's series, then the title's own items, then the
// indicators. Axis and time legends can leave early once one line is enough. Without a zone or
// chart the old lines stay untouched.
void CLegend::BuildLines() {
    if (!m_zone || !m_chart) return;
    m_lines.clear();
    // One interval serves all the lines: that of the first series in the first zone that has any.
    // It stays 0 when the chart has none, and times are then shown unrounded.
    int c = 0;
    for (const auto& zone : m_chart->GetZones())
        if (!zone->GetGraphDraws().empty()) {
            c = zone->GetGraphDraws().begin()->second->GetInterval();
            break;
        }
    const bool multiDay = IsMultiDay();
    const TimeValue now = m_chart->GetNow();
    const SGraphSettings& look = m_chart->GetSettings();
    const bool equity = m_chart->IsStrategyChart();
    const bool norm = m_zone->GetNorm();
    const bool axisLabel = m_kind == kLegendLeftAxis || m_kind == kLegendRightAxis;
    // The title shows times and values only when the lastval setting is 1; the other kinds do not
    // depend on it.
    const bool withValues = !(m_kind == kLegendTitle && look.lastval != 1);
    const int wantedAxis = m_kind == kLegendLeftAxis ? 1 : 2;
    // The fraction of the axis height at the mouse row.
    auto fractionAt = [&](const CAxis& axis) {
        // Gives 1 at the top row inside the margins and 0 at the bottom one. With a rectangle from
        // 0 to 121 and margins of 10 the divisor is 100, so mouse row 10 gives 1.0, row 60 gives
        // 0.5 and row 110 gives 0.
        const RECT& a = axis.GetRect();
        const int top = m_zone->GetTopMargin(), bottom = m_zone->GetBottomMargin();
        return 1.0 - static_cast<double>(m_chart->GetMousePoint().y - a.top - top) /
                         static_cast<double>(a.bottom - a.top - top - bottom - 1);
    };
    // Compares the label alone; neither colour nor value text makes two lines differ.
    auto hasLabel = [&](const std::string& label) {
        for (const auto& [colour, texts] : m_lines)
            if (texts.second == label) return true;
        return false;
    };

    for (const auto& [axisId, drawPtr] : m_zone->GetGraphDraws()) {
        const CGraphDraw& draw = *drawPtr;
        if (draw.IsHidden() || (m_kind == kLegendSeries && !draw.GetLegendShow())) continue;
        if (axisLabel && axisId != wantedAxis) continue;
        // Stays 0 for the axis legends, which read the mouse height and need no time.
        TimeValue t = 0;
        if (m_kind == kLegendSeries || m_kind == kLegendTime) t = m_chart->GetTimeAtMouse();
        if (m_kind == kLegendTitle) t = draw.GetLastTime();
        const int type = draw.GetGraphType();
        // Only these types are moved to a bar start. The others look up the time as it came, since
        // they are not drawn as centred bars of an interval.
        if (type == kGraphBars || type == kGraphCandles || (type == kGraphColumns && draw.GetInterval()))
            t = PointedBarTime(m_kind, t, draw.GetInterval());
        const double* value = nullptr;
        const SVolumeBar* volumeBar = nullptr;
        const SCandle* bar = nullptr;
        const SProfileSummary* profile = nullptr;
        // At most one of the four pointers gets set, by graph type. When the lookup finds nothing
        // they stay null, and the text below leaves the numbers out.
        if (!axisLabel && t > 0) {
            switch (type) {
                case kGraphPoints:
                case kGraphLine:
                case kGraphPointAndFigure:
                    value = draw.GetValueAtTime(t);
                    break;
                case kGraphColumns:
                    // Columns without an interval hold plain values; those with one hold volume
                    // bars.
                    if (draw.GetInterval() == 0)
                        value = draw.GetValueAtTime(t);
                    else
                        volumeBar = draw.FindVolumeNear(t);
                    break;
                case kGraphBars:
                case kGraphCandles:
                    bar = static_cast<const SCandle*>(draw.FindItemContaining(t));
                    // A mouse time in a gap between bars is carried forward one interval at a
                    // time, at most 30 steps and not once the current time is reached. With 60
                    // second bars that bridges half an hour. It moves t itself, so the time
                    // printed and the volume looked up belong to the bar found.
                    for (int tries = 0; !bar && tries < 30 && t < now; ++tries) {
                        t += c;
                        bar = static_cast<const SCandle*>(draw.FindItemContaining(t));
                    }
                    break;
                case kGraphMarketProfile:
                    profile = static_cast<const SProfileSummary*>(draw.FindItemNear(t));
                    break;
                default:
                    return;
            }
        }
        double change = kNoChange;
        bool haveVolume = false;
        std::int64_t volume = 0;
        if (m_kind == kLegendTitle || m_kind == kLegendSeries) {
            const std::string& key = draw.GetName();
            const auto dot = key.find('.');
            // Volume and change belong only to a series whose name, after its first dot, is
            // exactly the last-price field.
            if (dot != std::string::npos && key.compare(dot + 1, std::string::npos, kLastField) == 0) {
                if (m_kind == kLegendTitle && draw.GetGraphModel())
                    if (const CCalcFunData* data = draw.GetGraphModel()->FindCalcFunData(key))
                        change = static_cast<float>(data->GetChangePercent());
                // The volume comes from a sibling series in the same zone, with the same text
                // before the dot and the last-volume field after it.
                const std::string lots = key.substr(0, dot) + "." + kLastVolumeField;
                for (const auto& [id, other] : m_zone->GetGraphDraws()) {
                    if (other->GetName() != lots) continue;
                    if (t > 0) {
                        // Bar-like series take the volume bar near their time, while lines and
                        // points take the volume recorded as a plain value at that time.
                        if (type == kGraphBars || type == kGraphCandles || type == kGraphMarketProfile) {
                            if (const SVolumeBar* v = other->FindVolumeNear(t)) {
                                haveVolume = true;
                                volume = v->volume;
                            }
                        } else if (const double* v = other->GetValueAtTime(t)) {
                            haveVolume = true;
                            volume = static_cast<std::int64_t>(*v);
                        }
                    }
                    // Stops at the first series of that name, whether or not it had a volume for
                    // this time.
                    break;
                }
            }
        }
        const int p = draw.GetPrecision();
        std::string valueText, label;
        if (axisLabel) {
            // With normalisation on, the series is passed along so that the mouse height is read
            // on that series' own scale; otherwise the axis has one scale for all.
            if (CAxis* axis = m_zone->FindAxis(axisId))
                valueText =
                    Format("%.*f", p, axis->ValueAtFraction(fractionAt(*axis), norm ? &draw : nullptr));
        }
        if (m_kind == kLegendTitle || m_kind == kLegendSeries) {
            if (type == kGraphMarketProfile) {
                label = " " + (draw.GetGraphModel() ? draw.GetGraphModel()->GetName() : std::string());
                if (m_kind == kLegendTitle) label += ", Рыночный профиль";
            } else {
                label = " " + draw.GetDisplayName();
            }
            if (withValues) {
                // A market profile prints its time further down, from the profile that was found,
                // not from the time asked for.
                if (type != kGraphMarketProfile) label += FormatBarTime(t, c, multiDay, equity);
                switch (type) {
                    case kGraphPoints:
                    case kGraphLine:
                        if (!value) break;
                        // On a strategy chart the value is shown as a yield, and a volume is not
                        // printed even if one was found.
                        if (equity)
                            label += Format("   Доходность: %.*f", p, *value);
                        else if (haveVolume)
                            label += Format(" Val: %.*f", p, *value) + " Vol: " + std::to_string(volume);
                        else
                            label += Format(" Val: %.*f", p, *value);
                        break;
                    case kGraphPointAndFigure:
                        if (value) label += Format(" Val: %.*f", p, *value);
                        break;
                    case kGraphColumns:
                        if (volumeBar)
                            label += " Vol: " + std::to_string(volumeBar->volume);
                        else if (value)
                            label += Format(" Val: %.*f", p, *value);
                        break;
                    case kGraphBars:
                    case kGraphCandles:
                        if (!bar) break;
                        label += " H: " + TrimNumberText(Number(p, bar->high), p);
                        label += " L: " + TrimNumberText(Number(p, bar->low), p);
                        label += " O: " + TrimNumberText(Number(p, bar->open), p);
                        label += " C: " + TrimNumberText(Number(p, bar->close), p);
                        if (haveVolume) label += " V: " + std::to_string(volume);
                        // The bounds are strict, so kNoChange at -101 is left out, and so are real
                        // changes of 100 percent or more. The doubled percent sign prints a single
                        // one.
                        if (change > -100 && change < 100) label += Format(" %%Chg: %.*f", p, change);
                        break;
                    case kGraphMarketProfile:
                        if (!profile) break;
                        label += FormatBarTime(profile->time, c, multiDay, false);
                        label += " H: " + Number(p, profile->high) + " L: " + Number(p, profile->low);
                        label += " O: " + Number(p, profile->open) + " C: " + Number(p, profile->close);
                        label += "      VAH: " + Number(p, profile->valueAreaHigh);
                        label += " VAL: " + Number(p, profile->valueAreaLow);
                        break;
                    default:
                        break;
                }
            }
            if (m_kind == kLegendTitle && equity) label += ", Доходность, %";
        }
        if (m_kind == kLegendTime) valueText = FormatTimeLabel(t, c);
        const COLORREF colour = draw.GetLegendColor();
        // The lines are sorted by the number of their colour, not by series order. The hint puts a
        // new line before those of equal colour, so two black series A and B are listed as B, then
        // A.
        m_lines.emplace_hint(m_lines.lower_bound(colour), colour, std::make_pair(valueText, label));
        // One scale serves the whole axis when normalisation is off, and all series share the
        // mouse time, so the first visible series already gives the only line needed.
        if ((axisLabel && !norm) || m_kind == kLegendTime) return;
    }
    // The window's lines go with the series, after all of them: one that repeats a series line, wherever
    // that comes, is left out.
    if (m_kind == kLegendTitle && !m_lines.empty())
        for (const STitleItem& item : m_titleItems)
            if (!hasLabel(item.label)) m_lines.emplace(item.colour, std::make_pair(item.value, item.label));

    // The time legend takes nothing from indicators. An axis legend reaches them without
    // normalisation only if no series stood on that axis; with normalisation each indicator on the
    // axis adds its own line.
    if (m_kind == kLegendTime || (axisLabel && !m_lines.empty() && !norm)) return;
    for (const auto& [axisId, draw] : m_zone->GetMathModelDraws()) {
        if (m_kind == kLegendSeries && !draw->GetLegendShow()) continue;
        if (axisLabel && axisId != wantedAxis) continue;
        // Rounded with the chart's common interval, since the indicator is shown against the same
        // bars. Axis legends get 0 and print no time.
        const TimeValue t = PointedBarTime(m_kind,
                                           m_kind == kLegendSeries  ? m_chart->GetTimeAtMouse()
                                           : m_kind == kLegendTitle ? draw->GetLastTime()
                                                                    : 0,
                                           c);
        const int p = draw->GetPrecision();
        std::string valueText, label;
        if (axisLabel) {
            if (CAxis* axis = m_zone->FindAxis(axisId))
                valueText = Format("%.*f", p,
                                   axis->IndicatorValueAtFraction(fractionAt(*axis), norm ? draw : nullptr));
        } else {
            label = " " + draw->GetTitle();
            if (withValues) {
                label += FormatBarTime(t, c, multiDay, false);
                std::vector<double> values;
                // GetValuesAt allows for the indicator's shift in bars, so the unshifted mouse
                // time is passed. An empty result simply adds no numbers.
                if (t > 0) draw->GetValuesAt(t, values);
                char text[96];
                for (std::size_t i = 0; i < values.size(); ++i) {
                    // Outputs are numbered from 1, so a function with two of them reads " Val1:
                    // ... Val2: ...".
                    std::snprintf(text, sizeof text, " Val%d: %.*f", static_cast<int>(i + 1),
                                  std::clamp(p, 0, 20), values[i]);
                    label += text;
                }
            }
        }
        // A plain emplace puts the line after those already there with the same colour, unlike the
        // hinted insert used for series.
        m_lines.emplace(draw->GetColor(), std::make_pair(valueText, label));
        if (axisLabel && !norm) return;
    }
}

// Takes a box with its size set and moves it by kind: the series bar to the bottom left, the time
// and axis labels to the edge of their rectangle, while the title keeps its given place.
// Everything is then held within m_rect, except labels that are meant to stand outside it.
void CLegend::PlaceRect(RECT& box) const {
    const RECT& g = m_rect;
    const int w = box.right - box.left, h = box.bottom - box.top;
    auto moveX = [&](int left) {
        box.left = left;
        box.right = left + w;
    };
    auto moveY = [&](int top) {
        box.top = top;
        box.bottom = top + h;
    };
    const bool axisLabel = m_kind == kLegendLeftAxis || m_kind == kLegendRightAxis;
    if (m_kind == kLegendSeries || axisLabel) moveX(g.left);
    if (m_kind == kLegendSeries) moveY(g.bottom - h);
    if (m_kind == kLegendTime) moveY(g.top);
    // A label taller than its rectangle is put just above it instead of being cut; the time label
    // does the same to the left when it is too wide.
    if (axisLabel) moveY(h > g.bottom - g.top ? g.top - h : g.top);
    if (m_kind == kLegendTime) moveX(w > g.right - g.left ? g.left - w : g.left);
    // The bar reaches at least one pixel past the right edge, so short texts still give a
    // full-width strip.
    if (m_kind == kLegendSeries) box.right = std::max<int>(box.right, g.right + 1);
    if (m_kind == kLegendTitle || axisLabel) {
        // The right edge is fitted first and the left one last, so the left wins when the box is
        // too wide. For a plot from 0 to 100 and a width of 120, a box at 10 goes to -20..100 and
        // then to 0..100.
        if (box.right > g.right) {
            box.right = g.right;
            box.left = g.right - m_width;
        }
        if (box.left < g.left) {
            box.left = g.left;
            box.right = std::min<int>(g.left + m_width, g.right);
        }
    }
    // Axis labels are left out, because they may have been put above the rectangle on purpose a
    // few lines earlier.
    if (box.top < g.top && !axisLabel) {
        box.top = g.top;
        box.bottom = g.top + m_height;
    }
    // Slides the box up rather than cutting it, but not beyond the top. In a plot from 0 to 200, a
    // box 50 high at 180 ends up at 150..200; one higher than the plot is cut to the plot's
    // height.
    if (box.bottom > g.bottom) {
        box.bottom = g.bottom;
        box.top = std::max<int>(g.top, g.bottom - m_height);
    }
}

// The size comes from the last Draw and is zero before the first one, so the box has no area to
// hit until it has been painted.
RECT CLegend::GetPlacedRect() const {
    RECT box{m_rect.left + m_xOffset, m_rect.top + m_yOffset, 0, 0};
    box.right = box.left + m_width;
    box.bottom = box.top + m_height;
    PlaceRect(box);
    return box;
}

bool CLegend::Draw(HDC dc) {
    BuildLines();
    if (!m_chart) return true;
    const SGraphSettings& look = m_chart->GetSettings();
    // Smallest text width and row height, which keep a box without lines visible.
    int W = 50, H = 5;
    {
        const HFONT font = CreateFontIndirect(&look.font);
        const HGDIOBJ old = SelectObject(dc, font);
        for (const auto& [colour, texts] : m_lines) {
            SIZE a{0, 0}, b{0, 0};
            GetTextExtentPoint32(dc, texts.first.c_str(), static_cast<int>(texts.first.size()), &a);
            GetTextExtentPoint32(dc, texts.second.c_str(), static_cast<int>(texts.second.size()), &b);
            W = std::max<int>(W, a.cx + b.cx);
            H = std::max<int>({H, a.cy, b.cy});
        }
        // The old font goes back before the delete, since a GDI object must not be deleted while
        // selected.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    const bool axisOrTime = m_kind == kLegendLeftAxis || m_kind == kLegendRightAxis || m_kind == kLegendTime;
    // Title and series rows leave room for a colour square of about the row height. With H = 13, W
    // = 100 and three lines, the indent is 17, the width 120 and the height 45.
    const int indent = axisOrTime ? 3 : H + 4;
    m_height = static_cast<int>(m_lines.size()) * H + 6;
    m_width = indent + W + 3;
    // Must follow the two assignments above, because the placing works from m_width and m_height.
    const RECT box = GetPlacedRect();
    const HBRUSH back = CreateSolidBrush(look.roundcolor);
    const HGDIOBJ oldBrush = SelectObject(dc, back);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SetBkMode(dc, TRANSPARENT);
    int y = box.top + 4;
    for (const auto& [colour, texts] : m_lines) {
        // PlaceRect may have cut the box below its full height, and rows that would start under it
        // are dropped.
        if (y >= box.bottom) break;
        if (m_kind == kLegendTitle || m_kind == kLegendSeries) {
            const HBRUSH swatch = CreateSolidBrush(colour);
            SelectObject(dc, swatch);
            Rectangle(dc, box.left + 3, y + 1, box.left + H + 1, y + H - 1);
            // Putting the background brush back frees the swatch brush for deletion.
            SelectObject(dc, back);
            DeleteObject(swatch);
        }
        // Normalised axis legends carry one value per series and no label, so the text colour is
        // what tells them apart.
        const bool tinted =
            (m_kind == kLegendLeftAxis || m_kind == kLegendRightAxis) && m_zone && m_zone->GetNorm();
        const COLORREF oldText = tinted ? SetTextColor(dc, colour) : 0;
        const std::string text = texts.first + texts.second;
        RECT r{box.left + indent, y, box.left + indent + W, y + H};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, 0);
        if (tinted) SetTextColor(dc, oldText);
        y += H;
    }
    SelectObject(dc, oldBrush);
    DeleteObject(back);
    if (m_dragging && m_kind != kLegendSeries) DrawDragFrame();
    return true;
}

void CLegend::DrawDragFrame() {
    if (m_kind == kLegendSeries || !m_chart || !m_chart->GetWindow()) return;
    platform::ui::InvertOverlayRect(m_chart->GetWindow(), m_dragRect, true);
}

// While no drag runs, each move only notes whether the mouse is over the box and where, which
// OnLButtonDown then relies on. True is returned only when a drag frame was moved.
bool CLegend::OnMouseMove(POINT point) {
    if (m_kind == kLegendSeries) return false;
    if (!m_dragging) {
        m_hover = PointInRect(point, GetPlacedRect());
        if (m_hover) m_anchor = point;
        return false;
    }
    // The frame is drawn by inverting pixels, so drawing it again at the old place removes it
    // before it appears at the new one.
    DrawDragFrame();
    // Counted from the anchor and the offsets fixed at the start of the drag, so rounding or
    // clamping does not add up. With offset 2, anchor 50, mouse at 80 and m_rect.left 0, the left
    // edge becomes 32.
    RECT r{m_xOffset + point.x + m_rect.left - m_anchor.x, m_yOffset + point.y + m_rect.top - m_anchor.y, 0,
           0};
    r.right = r.left + m_width;
    r.bottom = r.top + m_height;
    PlaceRect(r);
    m_dragRect = r;
    DrawDragFrame();
    return true;
}

bool CLegend::OnLButtonDown() {
    if (m_kind == kLegendSeries || !m_chart) return false;
    SetCapture(m_chart->GetWindow());
    if (!m_hover || m_dragging) return false;
    m_dragging = true;
    // PlaceRect may have moved the box away from its stored offsets. Taking the offsets from the
    // placed box keeps the frame from jumping on the first move.
    m_dragRect = GetPlacedRect();
    m_xOffset = m_dragRect.left - m_rect.left;
    m_yOffset = m_dragRect.top - m_rect.top;
    DrawDragFrame();
    return true;
}

void CLegend::OnLButtonUp() {
    if (m_kind == kLegendSeries || !m_chart) return;
    ReleaseCapture();
    if (m_hover && m_dragging) {
        // Removes the frame while m_dragRect still holds its last place, which the offsets then
        // take over.
        DrawDragFrame();
        m_xOffset = m_dragRect.left - m_rect.left;
        m_yOffset = m_dragRect.top - m_rect.top;
        m_chart->SetDirty(true);
        if (const HWND window = m_chart->GetWindow()) {
            InvalidateRect(window, &m_chart->GetChartRect(), FALSE);
            UpdateWindow(window);
        }
    }
    // With the hover flag gone, another drag can start only after the mouse has moved over the box
    // again.
    m_hover = m_dragging = false;
}

}  // namespace QvGraph
