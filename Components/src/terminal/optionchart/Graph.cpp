/*
 * Runs the option chart: it owns the zones, the series, the shared X axis and the chart-level
 * markers, lays them out and paints them, and turns mouse input into zooming, splitter moves and
 * tool actions. Draw sets the rectangles and margins that hit testing and dragging use until the
 * next Draw. A mouse move records the position, the splitter under it and whether it lies in the
 * plot; press and release act on that recorded state and take no point themselves. With a window,
 * tool lines and drag feedback go on an overlay over the painted chart; without one, Draw paints
 * the tool itself.
 */
#include "terminal/optionchart/Graph.h"

#include <algorithm>
#include <string>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Icons.h"
#include "platform/kernel/Module.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Window.h"
#include "terminal/controls/Colors.h"
#include "terminal/res/charts/Resource.h"

namespace QvOptionGraph {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Loaded once per process from the program's folder, never from the current directory; a missing
// picture is not looked for again.
HBITMAP WhitePicture() {
    // The static is set on the first call and keeps its result, null included. The bitmap is
    // shared by all charts and is not deleted by any of them.
    static const HBITMAP picture = [] {
        char path[4096] = {};
        std::string file(path, GetModuleFileName(nullptr, path, sizeof path));
        const size_t slash = file.find_last_of('/');
        file = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + kWhitePictureFile;
        return static_cast<HBITMAP>(LoadImage(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }();
    return picture;
}

// Copies the picture at its own size to the top left corner of the rectangle, without scaling;
// with no picture the background stays as filled.
void CopyPicture(HDC dc, const RECT& r) {
    const HBITMAP picture = WhitePicture();
    BITMAP size{};
    if (!picture || !GetObject(picture, sizeof size, &size)) return;
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, picture);
    BitBlt(dc, r.left, r.top, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

// Gradient vertices take 16-bit colour channels, so the byte goes into the high half: 192 becomes
// 49152.
USHORT Channel(BYTE value) { return static_cast<USHORT>(value << 8); }

void FillBackground(HDC dc, const RECT& r, const SGraphSettings& look) {
    if (look.backgroundTop == look.backgroundBottom) {
        const HBRUSH brush = CreateSolidBrush(look.backgroundTop);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return;
    }
    const TRIVERTEX corners[2] = {
        {r.left, r.top, Channel(GetRValue(look.backgroundTop)), Channel(GetGValue(look.backgroundTop)),
         Channel(GetBValue(look.backgroundTop)), 0},
        {r.right, r.bottom, Channel(GetRValue(look.backgroundBottom)),
         Channel(GetGValue(look.backgroundBottom)), Channel(GetBValue(look.backgroundBottom)), 0},
    };
    // The mesh names the two vertices by index, upper left and lower right; the vertical mode
    // blends from the first one's colour at the top to the second one's at the bottom.
    const GRADIENT_RECT mesh{0, 1};
    GradientFill(dc, corners, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

}  // namespace

CGraph::CGraph(HWND window, int cursorMode, int splitterHeight, bool mirroredLabels)
    : m_xAxis(std::make_unique<CXAxis>(this, 5, mirroredLabels)),
      m_xCross(this),
      m_crosshairs(this),
      m_trend(this),
      m_hLine(this),
      m_vLine(this),
      m_splitterHeight(splitterHeight),
      m_window(window),
      m_cursorMode(cursorMode) {}

// Lines still shown on the overlay are inverted once more, which removes them. The zones go before
// the series, because PlaceCurve handed them pointers to those series.
CGraph::~CGraph() {
    if (m_window)
        for (const RECT& line : m_shownLines) platform::ui::InvertOverlayRect(m_window, line, false);
    for (CZone* zone : m_zones) delete zone;
    m_zones.clear();
    for (auto& entry : m_series) delete entry.second;
    m_series.clear();
    m_xAxis.reset();
    for (CGraphModelDraw* marker : m_markers) delete marker;
    m_markers.clear();
}

void CGraph::AddZone(CZone* zone, bool rescale) {
    InsertZone(static_cast<int>(m_zones.size()), zone, rescale);
}

// Takes ownership of the zone. With rescale the existing zones shrink by n / (n + 1) and the new
// one gets the rest: zones of 60 and 40 become 40 and 26.67, and the new one gets 33.33. A first
// zone gets 100. Without rescale all the percentages stay as they are, and the caller must see
// that they add up.
void CGraph::InsertZone(int index, CZone* zone, bool rescale) {
    const double n = static_cast<double>(m_zones.size());
    if (rescale) {
        double sum = 0;
        for (CZone* existing : m_zones) {
            existing->SetHeightPercent(existing->GetHeightPercent() * n / (n + 1));
            sum += existing->GetHeightPercent();
        }
        zone->SetHeightPercent(100 - sum);
    }
    // An index out of range puts the zone at the nearer end.
    index = std::clamp(index, 0, static_cast<int>(m_zones.size()));
    m_zones.insert(m_zones.begin() + index, zone);
}

// Tests the rectangles of the last Draw. A point on a splitter, on the X axis or outside the chart
// gives -1.
int CGraph::FindZoneAt(const POINT& point) const {
    for (size_t i = 0; i < m_zones.size(); ++i)
        if (PointInRect(point, m_zones[i]->GetRect())) return static_cast<int>(i);
    return -1;
}

int CGraph::GetSplitterCount() const { return m_zones.empty() ? 0 : static_cast<int>(m_zones.size()) - 1; }

// The splitter is the strip directly below zone `index`, in that zone's full width. The index must
// lie below GetSplitterCount().
void CGraph::GetSplitterRect(int index, RECT& rect) const {
    const RECT& z = m_zones[index]->GetRect();
    rect = RECT{z.left, z.bottom, z.right, z.bottom + m_splitterHeight};
}

// Gives every zone the widest left and right axis any zone needs: left widths of 30, 45 and 38 all
// become 45. The plots then share their columns, which the common X axis and its grid lines depend
// on. The widths are also kept as the margins that ClampToPlot and PlaceCursorTool use.
void CGraph::AlignAxisWidths() {
    int left = 0, right = 0;
    for (CZone* zone : m_zones) {
        left = std::max(left, zone->GetAxisWidth(1, true));
        right = std::max(right, zone->GetAxisWidth(2, true));
    }
    for (CZone* zone : m_zones) {
        zone->SetAxisWidth(1, left);
        zone->SetAxisWidth(2, right);
    }
    m_leftMargin = left;
    m_rightMargin = right;
}

bool CGraph::AddSeries(const std::string& key, const std::string& name) {
    // A known key is refused before anything is allocated, so the existing series and the pointers
    // to it stay valid.
    if (m_series.count(key)) return false;
    m_series.emplace(key, new CSeries(this, key, name));
    return true;
}

CSeries* CGraph::FindSeries(const std::string& key) const {
    const auto it = m_series.find(key);
    return it == m_series.end() ? nullptr : it->second;
}

void CGraph::CollectSeries(std::vector<CSeries*>& series) const {
    series.clear();
    for (const auto& entry : m_series) series.push_back(entry.second);
}

bool CGraph::AddGraphDraw(const std::string& key, int zoneIndex, const std::string& curveKey,
                          SGraphDrawInfo info) {
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(m_zones.size())) return false;
    CSeries* series = FindSeries(key);
    if (!series) return false;
    const int curve = series->FindCurveIndex(curveKey);
    // An unknown curve key counts as success but places nothing; only a bad zone index or an
    // unknown series gives false.
    if (curve < 0) return true;
    CZone* zone = m_zones[zoneIndex];
    // The axis for this side is made on first use, with 2 decimals, width 0, label spacing 20 and
    // tick length 5. AlignAxisWidths gives it its real width at the next Draw.
    if (!zone->GetAxes().count(info.side)) zone->AddAxis(CAxis(this, info.side, 2, 0, 20, 5));
    zone->PlaceCurve(series, curve, info);
    return true;
}

bool CGraph::AddValues(const std::string& key, float x, const std::vector<float>& values) {
    CSeries* series = FindSeries(key);
    if (!series) return false;
    series->AddValues(x, values);
    m_xAxis->AddValue(x);
    Recalculate();
    return true;
}

// Adds a whole batch and recalculates once at the end rather than per point. An X value without a
// row is added with an empty list of values, and rows beyond the last X value are ignored.
bool CGraph::AddValues(const std::string& key, const std::vector<float>& xs,
                       const std::vector<std::vector<float>>& rows) {
    CSeries* series = FindSeries(key);
    if (!series) return false;
    static const std::vector<float> none;
    for (size_t i = 0; i < xs.size(); ++i) {
        series->AddValues(xs[i], i < rows.size() ? rows[i] : none);
        m_xAxis->AddValue(xs[i]);
    }
    Recalculate();
    return true;
}

// The ranges the X axis has just given the value axes stay: the axes show the curves at once.
void CGraph::Recalculate() {
    m_xAxis->Recalculate();
    UpdateZoneAxes();
}

bool CGraph::UpdateRangesByX(float min, float max) {
    for (CZone* zone : m_zones) zone->AutoscaleByX(min, max);
    return true;
}

bool CGraph::UpdateRangesByTime(int t1, int t2) {
    for (CZone* zone : m_zones) zone->AutoscaleByTime(t1, t2);
    return true;
}

bool CGraph::UpdateZoneAxes() {
    for (CZone* zone : m_zones) zone->UpdateValueMarks();
    return true;
}

void CGraph::GetXRange(float& visibleMin, float& visibleMax, float& fullMin, float& fullMax) const {
    m_xAxis->GetRanges(visibleMin, visibleMax, fullMin, fullMax);
}

void CGraph::SetXRange(float min, float max) { m_xAxis->SetVisibleRange(min, max); }

void CGraph::ShowAllX() { SetXRange(m_xAxis->GetFullMin(), m_xAxis->GetFullMax()); }

// Moves by a tenth of the visible width, or by what is left before the full range ends. With 20 to
// 120 visible and a full minimum of 15, the step is min(10, 5) = 5 and the view becomes 15 to 115.
// Both ends move alike, so the width is kept, and at the edge the step is 0.
void CGraph::StepXLeft() {
    const float step = std::min((m_xAxis->GetVisibleMax() - m_xAxis->GetVisibleMin()) / 10,
                                m_xAxis->GetVisibleMin() - m_xAxis->GetFullMin());
    SetXRange(m_xAxis->GetVisibleMin() - step, m_xAxis->GetVisibleMax() - step);
}

void CGraph::StepXRight() {
    // The counterpart at the right end: with 20 to 120 visible and a full maximum of 126, the step
    // is 6 and the view becomes 26 to 126.
    const float step = std::min((m_xAxis->GetVisibleMax() - m_xAxis->GetVisibleMin()) / 10,
                                m_xAxis->GetFullMax() - m_xAxis->GetVisibleMax());
    SetXRange(m_xAxis->GetVisibleMin() + step, m_xAxis->GetVisibleMax() + step);
}

bool CGraph::IsZoomed() const {
    return m_xAxis->GetFullMin() < m_xAxis->GetVisibleMin() ||
           m_xAxis->GetFullMax() > m_xAxis->GetVisibleMax();
}

float CGraph::GetValueAtMouse() const { return m_xAxis->PixelToValue(static_cast<float>(m_mousePoint.x)); }

// Kind 2 is the only one made here; others give null. The chart owns the marker, so the returned
// pointer is valid until DeleteMarker or the chart's destruction.
CGraphModelDraw* CGraph::AddMarker(int kind, const std::vector<POINT>& screenPoints,
                                   const std::vector<SModelPoint>& modelPoints, bool inModelUnits) {
    if (kind != 2) return nullptr;
    auto* marker = new CGraphModelDraw(this, screenPoints, SModelDrawStyle{2, m_settings.drawnObjectColour},
                                       modelPoints, inModelUnits);
    m_markers.push_back(marker);
    return marker;
}

// The pointer is looked up by address first, so one that is not in the list is ignored. The
// selection is cleared before the delete, or it would point to a destroyed marker.
void CGraph::DeleteMarker(CGraphModelDraw* marker) {
    const auto it = std::find(m_markers.begin(), m_markers.end(), marker);
    if (it == m_markers.end()) return;
    if (m_selectedMarker == marker) m_selectedMarker = nullptr;
    delete *it;
    m_markers.erase(it);
}

CGraphDraw* CGraph::HitTestCurve() const {
    // The first zone under the mouse decides, even when it finds no curve there.
    for (CZone* zone : m_zones)
        if (PointInRect(m_mousePoint, zone->GetRect())) return zone->HitTestCurve(m_mousePoint);
    return nullptr;
}

// A highlighted chart-level marker wins over the selected object of the zone under the mouse.
// Without zones there is no selection at all.
CGraphModelDraw* CGraph::FindSelectedMarker() const {
    if (m_zones.empty()) return nullptr;
    for (CGraphModelDraw* marker : m_markers)
        if (marker->IsHighlighted()) return marker;
    for (CZone* zone : m_zones)
        if (PointInRect(m_mousePoint, zone->GetRect())) return zone->GetSelectedDrawnObject();
    return nullptr;
}

namespace {

void SetCursorTo(const char* name) { SetCursor(LoadCursor(nullptr, name)); }

}  // namespace

void CGraph::SetCursorMode(int mode) {
    SetCursorTo(mode == 6 ? MAKEINTRESOURCE(IDC_CHART_TEXT) : IDC_ARROW);
    // The mode must be set before the two calls below: they read it to choose what to show, and so
    // take away the lines of the tool just left.
    m_cursorMode = mode;
    ShowToolLines();
    ShowRubberLine();
}

// Limits only the columns; top and bottom stay. In a chart from 0 to 500 with margins of 40 and
// 30, a left of 10 becomes 40 and a right of 600 becomes 470. Each side is limited on its own, so
// a selection dragged leftwards keeps its left greater than its right.
void CGraph::ClampToPlot(RECT& rect) const {
    const int low = m_rect.left + m_leftMargin, high = m_rect.right - m_rightMargin;
    rect.left = std::min(std::max<int>(rect.left, low), high);
    rect.right = std::min(std::max<int>(rect.right, low), high);
}

void CGraph::InvalidateChart(bool now) const {
    if (!m_window) return;
    InvalidateRect(m_window, &m_rect, TRUE);
    // Makes the window paint now instead of waiting for the next paint message.
    if (now) UpdateWindow(m_window);
}

// Drag feedback lies over the window's painting, so a move never repaints the chart.
void CGraph::DrawSplitterBar() const {
    if (m_window) platform::ui::InvertOverlayRect(m_window, m_splitterBar, true);
}

// Inverts a column one pixel wide at each end of the selection. A second call with the same
// rectangle removes them, so it has to run both before and after every change of m_zoomSelection.
void CGraph::DrawZoomSelection() const {
    if (!m_window) return;
    const RECT& z = m_zoomSelection;
    platform::ui::InvertOverlayRect(m_window, RECT{z.left, z.top, z.left + 1, z.bottom}, true);
    platform::ui::InvertOverlayRect(m_window, RECT{z.right, z.top, z.right + 1, z.bottom}, true);
}

// The first taker ends the move: a dragged splitter, a splitter under the mouse, the markers in
// mode 0, the zones, then a running zoom selection. Only a move that none of them takes reaches
// the cursor tool and updates m_mouseInPlot and m_anchor.
void CGraph::OnMouseMove(const POINT& point) {
    const POINT previous = m_mousePoint;
    m_mousePoint = point;
    if (m_draggingSplitter) {
        SetCursorTo(IDC_SIZENS);
        // Removes the bar at its old place; it must come before the rectangle changes, since the
        // second inversion has to hit the same pixels.
        DrawSplitterBar();
        m_splitterBar.top = point.y - m_splitterHeight / 2;
        m_splitterBar.bottom = point.y + m_splitterHeight / 2;
        DrawSplitterBar();
        return;
    }
    for (int i = 0; i < GetSplitterCount(); ++i) {
        RECT splitter;
        GetSplitterRect(i, splitter);
        if (PointInRect(point, splitter)) {
            SetCursorTo(IDC_SIZENS);
            // OnLButtonDown starts a splitter drag only when this index is set, so a press depends
            // on the move before it.
            m_hotSplitter = i;
            return;
        }
    }
    if (m_cursorMode == 6) SetCursorTo(MAKEINTRESOURCE(IDC_CHART_TEXT));
    m_hotSplitter = -1;
    if (m_cursorMode == 0)
        for (CGraphModelDraw* marker : m_markers)
            if (marker->OnMouseMove(point)) return;
    for (CZone* zone : m_zones)
        if (zone->OnMouseMove(point)) return;
    if (m_selecting) {
        DrawZoomSelection();
        m_zoomSelection = RECT{m_anchor.x, m_rect.top, point.x, m_rect.bottom};
        ClampToPlot(m_zoomSelection);
        DrawZoomSelection();
        return;
    }
    bool changed = false;
    switch (m_cursorMode) {
        case 0:
            // A figure being moved or dragged shows where it goes when the chart paints.
            for (CGraphModelDraw* marker : m_markers) changed |= marker->IsMoving() || marker->IsDragging();
            for (CZone* zone : m_zones)
                for (CGraphModelDraw* object : zone->GetDrawnObjects())
                    changed |= object->IsMoving() || object->IsDragging();
            break;
        case 1:
            changed = m_xCross.OnMouseMove(point);
            break;
        case 2:
            changed = m_crosshairs.OnMouseMove(point);
            break;
        case 3:
            changed = m_trend.OnMouseMove(point);
            break;
        case 4:
            changed = m_vLine.OnMouseMove(point);
            break;
        case 5:
            changed = m_hLine.OnMouseMove(point);
            break;
        default:
            break;
    }
    // Mode 0 changes figures that only the chart's own painting shows, and without a window there
    // is no overlay; both need a repaint. The other modes just replace the overlay lines and
    // invalidate the value boxes.
    if (changed && (m_cursorMode == 0 || !m_window)) {
        redrawNeeded = true;
        InvalidateChart(false);
    } else if (changed) {
        ShowToolLines();
        ShowRubberLine();
        // The host paints the value boxes again over the picture it keeps, where they were and will be.
        std::vector<RECT> boxes;
        for (CZone* zone : m_zones) {
            zone->ValueBoxAreas(previous, boxes);
            zone->ValueBoxAreas(point, boxes);
        }
        for (const RECT& box : boxes) InvalidateRect(m_window, &box, FALSE);
    }
    RECT plot = m_rect;
    ClampToPlot(plot);
    m_mouseInPlot = PointInRect(point, plot);
    // The anchor follows the mouse while it is in the plot. During a selection the earlier return
    // keeps it where the button went down.
    if (m_mouseInPlot) m_anchor = point;
}

// The chart-level drawn objects are offered the press in order; the one that takes it keeps the only
// highlight.
bool CGraph::OfferMarkersPress() {
    for (size_t i = 0; i < m_markers.size(); ++i) {
        if (!m_markers[i]->OnMouseDown()) continue;
        // Only the markers after the taker are cleared here; those before it have already been
        // offered this press.
        for (size_t j = i + 1; j < m_markers.size(); ++j) m_markers[j]->SetHighlighted(false);
        for (CZone* zone : m_zones)
            for (CGraphModelDraw* object : zone->GetDrawnObjects()) object->SetHighlighted(false);
        return true;
    }
    return false;
}

void CGraph::UpdateSelection() {
    m_highlightedCurve = HitTestCurve();
    m_selectedMarker = FindSelectedMarker();
}

void CGraph::OnLButtonDown() {
    // With the capture, moves and the release still arrive when the mouse leaves the window during
    // a drag.
    if (m_window) SetCapture(m_window);
    if (m_hotSplitter >= 0) {
        // Over a splitter the markers come first in every cursor mode, so a figure lying across
        // the bar can still be taken.
        if (OfferMarkersPress()) return;
        SetCursorTo(IDC_SIZENS);
        // The bar starts exactly on the splitter, so a click without a move gives a distance of 0
        // on release.
        GetSplitterRect(m_hotSplitter, m_splitterBar);
        m_draggingSplitter = true;
        DrawSplitterBar();
        return;
    }
    if (m_cursorMode == 0 && OfferMarkersPress()) return;
    for (CZone* zone : m_zones)
        if (zone->OnLButtonDown()) return;
    if (m_mouseInPlot && !m_selecting) {
        m_selecting = true;
        // The selection starts with no width, so both its end columns are the same pixels and the
        // two inversions cancel out: nothing is seen until the mouse moves.
        m_zoomSelection = RECT{m_anchor.x, m_rect.top, m_anchor.x, m_rect.bottom};
        ClampToPlot(m_zoomSelection);
        DrawZoomSelection();
    }
    UpdateSelection();
}

bool CGraph::OnLButtonUp() {
    if (m_window) ReleaseCapture();
    if (m_hotSplitter >= 0 && m_draggingSplitter) {
        DrawSplitterBar();
        RECT r;
        GetSplitterRect(m_hotSplitter, r);
        // The distance is taken between the middles: a splitter at rows 200 to 204 and a bar
        // dropped at 248 to 252 give 250 - 202 = 48 pixels down.
        MoveSplitter(m_hotSplitter, (m_splitterBar.top + m_splitterBar.bottom) / 2 - (r.top + r.bottom) / 2);
        InvalidateChart(true);
    }
    m_hotSplitter = -1;
    m_draggingSplitter = false;
    if (m_cursorMode == 0)
        for (CGraphModelDraw* marker : m_markers) marker->OnMouseUp();
    for (CZone* zone : m_zones) zone->OnLButtonUp();
    if (m_mouseInPlot && m_selecting) {
        DrawZoomSelection();
        // The drag may have gone either way, so the ends are sorted before use.
        const int x0 = std::min(m_zoomSelection.left, m_zoomSelection.right);
        const int x1 = std::max(m_zoomSelection.left, m_zoomSelection.right);
        // A selection of 5 pixels or less counts as a click: columns 100 to 105 do nothing, 100 to
        // 106 zoom. Both columns are converted to values before SetXRange changes the scale they
        // refer to.
        if (x1 - x0 > 5) {
            SetXRange(m_xAxis->PixelToValue(static_cast<float>(x0)),
                      m_xAxis->PixelToValue(static_cast<float>(x1)));
            if (m_window) {
                InvalidateRect(m_window, nullptr, TRUE);
                UpdateWindow(m_window);
            }
        }
    }
    // The result tells the caller whether the tool is done: modes 3 to 5 ask the tool, mode 6 is
    // done with any release, and the remaining modes never finish.
    bool finished = false;
    switch (m_cursorMode) {
        case 3:
            finished = m_trend.OnClick();
            break;
        case 4:
            finished = m_vLine.Commit();
            break;
        case 5:
            finished = m_hLine.Commit();
            break;
        case 6:
            finished = true;
            break;
        default:
            break;
    }
    // Until another move sets this again, a new press cannot start a zoom selection.
    m_mouseInPlot = false;
    m_selecting = false;
    UpdateSelection();
    return finished;
}

void CGraph::OnRButtonDown() {
    for (CGraphModelDraw* marker : m_markers) marker->UpdateHover();
    for (CZone* zone : m_zones) zone->OnRButtonDown();
    m_mouseInPlot = false;
    UpdateSelection();
}

// Shares the height of two neighbouring zones anew and keeps the sum of their percentages, so the
// other zones do not change. The distance is limited to the pixels each zone has: at 300 and 200
// pixels a dy of 250 becomes 200.
void CGraph::MoveSplitter(int i, int dy) {
    if (i < 0 || i + 1 >= static_cast<int>(m_zones.size())) return;
    CZone& upper = *m_zones[i];
    CZone& lower = *m_zones[i + 1];
    const double sum = upper.GetHeightPercent() + lower.GetHeightPercent();
    const int upperPixels = upper.GetRect().bottom - upper.GetRect().top;
    const int lowerPixels = lower.GetRect().bottom - lower.GetRect().top;
    dy = std::max(-upperPixels, std::min(dy, lowerPixels));
    if (upper.GetHeightPercent() > 0) {
        upper.ResizeBy(dy);
        lower.SetHeightPercent(sum - upper.GetHeightPercent());
    } else {
        // With the upper zone at 0 percent the lower one is resized instead, by the opposite
        // distance, and the upper one takes the remainder.
        lower.ResizeBy(-dy);
        upper.SetHeightPercent(sum - lower.GetHeightPercent());
    }
}

// Only forgets the two pointers; the curve and the marker themselves are left as they are.
void CGraph::ClearSelection() {
    m_highlightedCurve = nullptr;
    m_selectedMarker = nullptr;
}

// The tools are members of the chart, so the pointer is borrowed. Modes 0 and 6 have no tool and
// give null.
CGlyph* CGraph::CursorTool() {
    switch (m_cursorMode) {
        case 1:
            return &m_xCross;
        case 2:
            return &m_crosshairs;
        case 3:
            return &m_trend;
        case 4:
            return &m_vLine;
        case 5:
            return &m_hLine;
        default:
            return nullptr;
    }
}

bool CGraph::Draw(HDC dc, const RECT& r) {
    // Kept first, since the margins, the tool placement and later mouse handling all work from
    // this rectangle.
    m_rect = r;
    FillBackground(dc, r, m_settings);
    // The picture belongs to the all-white look only; another colour at either end keeps the plain
    // fill or the gradient.
    if (m_settings.backgroundTop == kWhite && m_settings.backgroundBottom == kWhite) CopyPicture(dc, r);
    // The tool's rectangle lies between the margins that the aligned axis widths give.
    if (!m_zones.empty()) AlignAxisWidths();
    if (CGlyph* tool = CursorTool(); tool && !m_window) {
        PlaceCursorTool(*tool);
        tool->Paint(dc);
    }
    if (!m_zones.empty()) {
        const int h = m_xAxis->GetHeight();
        // The rectangle must be set before BuildLabels, whose labels are keyed by pixel column.
        // One grid line per label then runs through the height of all zones and stops above the
        // axis.
        m_xAxis->SetRect(r.left + m_leftMargin, r.bottom - h, r.right - m_rightMargin, r.bottom);
        const HPEN grid = CreatePen(m_settings.verticalGridStyle, 1, m_settings.verticalGridColour);
        const HGDIOBJ oldPen = SelectObject(dc, grid);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        for (const auto& label : m_xAxis->BuildLabels(dc)) {
            MoveToEx(dc, label.first, r.top, nullptr);
            LineTo(dc, label.first, r.bottom - (h + 1));
        }
        SelectObject(dc, oldPen);
        SetBkMode(dc, oldMode);
        // What the splitters and the X axis leave is split by percentage. Of 500 rows with one
        // splitter of 4 and an axis of 20, 476 remain; 60 and 40 percent give 285 and 190. Each
        // height is cut to whole pixels, so a row or so can stay free above the axis.
        const int available = (r.bottom - r.top) - GetSplitterCount() * m_splitterHeight - h;
        m_xAxis->Paint(dc);
        int y = r.top;
        for (size_t i = 0; i < m_zones.size(); ++i) {
            const int height = static_cast<int>(available * (m_zones[i]->GetHeightPercent() / 100));
            m_zones[i]->SetRect(r.left, y, r.right, y + height);
            m_zones[i]->Paint(dc);
            y += height;
            if (static_cast<int>(i) < GetSplitterCount()) {
                const RECT bar{r.left, y, r.right, y + m_splitterHeight};
                Draw3dRect(dc, &bar, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
                y += m_splitterHeight;
            }
        }
        DeleteObject(grid);
    }
    // Markers come after the zones so that they lie on top, and their rectangle is the whole chart
    // because they are not tied to one zone.
    for (CGraphModelDraw* marker : m_markers) {
        marker->SetRect(r);
        marker->Paint(dc);
    }
    if (m_window)
        ShowToolLines();  // the plot's columns may have changed
    else
        DrawCursorBoxes(dc);
    return true;
}

void CGraph::DrawCursorBoxes(HDC dc) {
    for (CZone* zone : m_zones) zone->DrawValueBoxes(dc);
}

// In mode 2 the tool spans the whole chart, axis areas included; the other tools keep between the
// margins.
void CGraph::PlaceCursorTool(CGlyph& tool) const {
    if (m_cursorMode == 2)
        tool.SetRect(m_rect);
    else
        tool.SetRect(m_rect.left + m_leftMargin, m_rect.top, m_rect.right - m_rightMargin, m_rect.bottom);
}

// Lines shown are inverted again to take them away. The new lines go on before the old come off, so
// that the overlay never empties and hides in between, which would repaint the whole window.
void CGraph::ShowToolLines() {
    if (!m_window) return;
    std::vector<RECT> lines;
    if (CGlyph* tool = CursorTool()) {
        PlaceCursorTool(*tool);
        // A tool that is not made of inverted lines leaves the list empty, so only old lines are
        // taken away.
        if (const auto* inverted = dynamic_cast<const CInvertedLines*>(tool)) lines = inverted->Lines();
    }
    const auto shownIn = [](const std::vector<RECT>& list, const RECT& r) {
        return std::any_of(list.begin(), list.end(), [&](const RECT& l) {
            return l.left == r.left && l.top == r.top && l.right == r.right && l.bottom == r.bottom;
        });
    };
    // Lines in both lists are left alone, as inverting them would make them vanish. With A and B
    // shown and B and C wanted, C is inverted, then A, and B stays.
    for (const RECT& line : lines)
        if (!shownIn(m_shownLines, line)) platform::ui::InvertOverlayRect(m_window, line, false);
    for (const RECT& line : m_shownLines)
        if (!shownIn(lines, line)) platform::ui::InvertOverlayRect(m_window, line, false);
    // This list must match the overlay exactly: the next call and the destructor invert its lines
    // to remove them.
    m_shownLines = lines;
}

// The trend tool's line from its anchor to the mouse; the window's next paint takes it away as well.
void CGraph::ShowRubberLine() {
    if (!m_window) return;
    POINT from, to;
    // The two points are filled only when GetRubberLine succeeds, so they are used only when
    // `shown` is true.
    const bool shown = m_cursorMode == 3 && m_trend.GetRubberLine(from, to);
    // This line is drawn rather than inverted, so the old one is cleared before the new one is
    // drawn. With neither an old nor a new line the overlay is not touched.
    if (m_rubberLineShown || shown) platform::ui::ClearOverlayLines(m_window);
    if (shown)
        platform::ui::DrawOverlayLine(m_window, from, to, ContrastTextColor(m_settings.backgroundTop), 1,
                                      PS_SOLID);
    m_rubberLineShown = shown;
}

}  // namespace QvOptionGraph
