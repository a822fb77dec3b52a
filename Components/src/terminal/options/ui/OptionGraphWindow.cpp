/*
 * Runs the option chart window: a plot object builds P/L, greek and smile charts from a list of
 * curve groups, and the window shows one of them at a time under a tab strip, with an optional
 * panel on top. WM_CREATE makes the plot and the child windows; RestoreConfiguration then fills in
 * positions, groups and look, and until it has run the top panel counts as hidden. Timer ticks,
 * panel callbacks, legend actions and commands change the plot and end in Redraw, which marks the
 * cached picture as stale. OnPaint redraws the cache when it is stale and otherwise just copies
 * it. A rebuild is followed by RestoreVisibleRange where the user's zoom must survive it, and by
 * ResetVisibleRanges where the positions or the X axis changed.
 */
#include "terminal/options/ui/OptionGraphWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/GraphDraw.h"
#include "terminal/optionchart/Series.h"
#include "terminal/optionchart/Zone.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/templates/TemplateStore.h"

namespace {

// Pairs of menu command and cursor mode. The modes do not follow the command order (33167 gives 5,
// 33169 gives 3), so a mode has to be looked up here and cannot be computed from the id.
constexpr int kCursorCommands[][2] = {{33164, 0}, {33165, 1}, {33166, 2}, {33167, 5},
                                      {33168, 4}, {33169, 3}, {33176, 6}};

// A missing margin client counts as closed. The tab panel receives this as a callback, so the
// answer reflects the state at the time of the call.
bool MarginOpen(IOptionGraphSources& sources) {
    IOptionGraphMarginClient* margin = sources.GetMarginClient();
    return margin && margin->IsCreated() && margin->IsOpened();
}

// Template sizes are in dialog units, which depend on the dialog's font, so the panel itself
// converts them to pixels. Without a panel or a template the height is 0 and the layout reserves
// no room.
int PanelHeight(HWND panel, UINT templateId) {
    const platform::ui::DialogTemplate* dialog = platform::ui::FindDialogTemplate(templateId);
    if (!panel || !dialog) return 0;
    RECT rect{0, 0, dialog->cx, dialog->cy};
    MapDialogRect(panel, &rect);
    return rect.bottom - rect.top;
}

}  // namespace

// The panels get callbacks instead of a data source or margin client, so they ask m_sources afresh
// when they need one. The callbacks capture this, which ties the panels to the window's lifetime.
COptionGraphWindow::COptionGraphWindow(std::unique_ptr<IOptionGraphSources> sources, SServices services)
    : m_sources(std::move(sources)),
      m_services(std::move(services)),
      m_positionsPanel(*this, [this] { return m_sources->GetDataSource(); }),
      m_smilePanel(*this, SVolatilityPanelFlags{}),
      m_tabPanel(*this, [this] { return MarginOpen(*m_sources); }) {}

// The window goes first, so that OnDestroy runs while the panels, the plot and the services still
// exist. The plot is then released explicitly because it was built on a reference to *m_sources.
// OnDestroy clears m_cache after deleting it, so the bitmap is not deleted twice.
COptionGraphWindow::~COptionGraphWindow() {
    if (m_hWnd) DestroyWindow();
    m_plot.reset();
    if (m_cache) DeleteObject(m_cache);
    if (m_menu) DestroyMenu(m_menu);
}

// Style 0 asks for the default set. WS_CLIPCHILDREN in it keeps the chart's painting from running
// over the panels and the scroll bar.
HWND COptionGraphWindow::CreateViewWindow(HWND parent, const RECT& rect, DWORD style) {
    if (style == 0) style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return Create(parent, rect, "", style, 0);
}

std::string COptionGraphWindow::GetTitle() {
    return platform::ui::LoadStringText(IDS_OPTGRAPH_TITLE) + " " + (m_plot ? m_plot->GetUnderlying() : "");
}

// The saved form of the window: panel flag, axis kind and one "pos" child per position, the same
// names RestoreConfiguration reads back. Two positions A and B give two children with pname A and
// B.
std::unique_ptr<Win32::CConfigNode> COptionGraphWindow::GetConfiguration(bool brief) const {
    auto node = Win32::CConfigNode::Create("optgraph");
    node->SetAttributeUInt64("clientwnd", reinterpret_cast<ULONGLONG>(m_hWnd));
    // Before the first restore the positions are still defaults, so the node carries just the
    // window handle and does not pass them off as the user's choice.
    if (brief || !m_plot || !m_restored) return node;
    const SOptionGraphPositions& positions = m_plot->GetPositions();
    node->SetAttributeInt("showpos", positions.showPositionsPanel ? 1 : 0);
    node->SetAttributeInt("ogxatype", positions.axisKind);
    for (const std::string& name : positions.names)
        node->AddChild("pos")->SetAttribute("pname", name.c_str());
    return node;
}

bool COptionGraphWindow::GetWindowDescription(CViewConfig& config, DWORD flags) {
    config.atype = kViewKind;
    // A nonzero flags value asks for the brief node.
    config.privateNode = GetConfiguration(flags != 0);
    return true;
}

// Keeps exceptions of these two kinds from escaping into the window procedure. A throw skips the
// rest of the work but not the code after the call, which is why callers put Redraw outside: the
// window is repainted even after a failed build. A CException reports its own place, other
// standard exceptions the one given here.
void COptionGraphWindow::Guard(const char* where, const std::function<void()>& work) {
    try {
        work();
    } catch (const Win32::CException& e) {
        if (m_services.showError) m_services.showError(e.GetWhere(), e.GetMessage());
    } catch (const std::exception& e) {
        if (m_services.showError) m_services.showError(where, e.what());
    }
}

// Order matters here: positions are read before the curve groups are loaded, the groups are loaded
// before the charts are built, and the look is applied last, to charts that already exist. A null
// node means a window with default positions and the default template.
bool COptionGraphWindow::RestoreConfiguration(const Win32::CConfigNode* node) {
    if (!m_plot) return false;
    Guard("COptionGraphWindow::RestoreConfiguration", [&] {
        SOptionGraphPositions& positions = m_plot->GetPositions();
        positions = SOptionGraphPositions();
        // Set before the steps below because ShowPanels, Layout and GetGraphRect treat the top
        // panel as hidden while this is false.
        m_restored = true;
        positions.showPositionsPanel = node && node->GetAttributeInt("showpos", 0) == 1;
        // A stored value outside the three axis kinds is pulled to the nearest one: 7 becomes 2
        // and -1 becomes 0.
        positions.axisKind = node ? std::clamp(node->GetAttributeInt("ogxatype", 0), 0, 2) : 0;
        if (node)
            for (int i = 0; i < node->GetChildCount(); ++i)
                if (const Win32::CConfigNode* child = node->GetChild(i);
                    std::string(child->GetName()) == "pos")
                    positions.names.emplace_back(child->GetAttribute("pname", ""));
        m_plot->SetUnderlying("");
        m_plot->LoadCurveGroups();
        // The positions panel starts on the first group, so its fields agree with a curve that is
        // on the chart. With no groups it is left as it was.
        if (!m_plot->GetCurveGroups().empty()) {
            const SOptionCurveGroup& first = m_plot->GetCurveGroups().front();
            m_positionsPanel.SetPosition(first.positionName, first.volatility);
        }
        UpdateTitle();
        m_plot->BuildAll(true);
        ShowPanels();
        RECT client{};
        GetClientRect(m_hWnd, &client);
        Layout(client.right);
        const std::string name = node ? node->GetAttribute("TemplateName", "") : std::string();
        // The look comes from one of three places: a template named in the node wins, then the
        // look stored in the node itself, and without a node the default template.
        if (!name.empty()) {
            ApplyTemplate(name);
        } else if (node) {
            m_plot->GetTemplate().Load(*node);
            ApplyLook();
        } else {
            ApplyTemplate(m_services.defaultTemplate ? m_services.defaultTemplate() : std::string());
        }
        ResetVisibleRanges();
        Redraw(true);
    });
    return false;
}

// Loads the named template into the plot's own data and hands it to the charts. A failed load
// falls back to the reset look and still applies it, so the charts do not keep the previous one.
// An empty name fails without a log entry.
void COptionGraphWindow::ApplyTemplate(const std::string& name) {
    COptionGraphTemplateData& data = m_plot->GetTemplate();
    if (!data.LoadTemplate(kViewKind, name)) {
        data.ResetLook();
        // The built-in look is no stored template: choosing it is no failure.
        if (!name.empty() && !IsBuiltInTemplateName(name) && m_services.logEvent)
            m_services.logEvent("Ошибка установления шаблона таблицы");
    }
    m_lookChanged = false;
    ApplyLook();
    Redraw(true);
}

// Passes the plot's current look to the charts that exist. OnTimer calls it again after a rebuild,
// so the look has to live in the plot's template and not just in a chart.
void COptionGraphWindow::ApplyLook() {
    for (int i = 0; i < kOptionGraphChartCount; ++i)
        if (QvOptionGraph::CGraph* chart = m_plot->GetChart(i))
            chart->SetSettings(m_plot->GetTemplate().GetLook());
}

void COptionGraphWindow::UpdateTitle() {
    if (const HWND frame = GetParent(m_hWnd)) SetWindowText(frame, GetTitle().c_str());
}

// Null until WM_CREATE has made the plot, and also when the plot has no chart for the current tab,
// so callers must check.
QvOptionGraph::CGraph* COptionGraphWindow::GetCurrentGraph() const {
    return m_plot ? m_plot->GetChart(m_current) : nullptr;
}

// Invalidating alone would merely copy the old picture from the cache; m_redraw is what makes
// OnPaint draw the chart again.
void COptionGraphWindow::Redraw(bool erase) {
    m_redraw = true;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
}

// ---- panels and legends ----

void COptionGraphWindow::ShowPanels() {
    // The positions and smile panels share one strip at the top, so at most one of them is shown,
    // chosen by the current tab.
    const bool show = m_plot && m_restored && m_plot->GetPositions().showPositionsPanel;
    const bool smile = m_current == kChartSmile;
    if (m_positionsPanel.m_hWnd) ShowWindow(m_positionsPanel.m_hWnd, show && !smile ? SW_SHOW : SW_HIDE);
    if (m_smilePanel.m_hWnd) ShowWindow(m_smilePanel.m_hWnd, show && smile ? SW_SHOW : SW_HIDE);
}

LRESULT COptionGraphWindow::OnTabSelected(int index) {
    // Set first because ShowPanels and RestoreVisibleRange both work on m_current. The clamp turns
    // an index of -1 into the first tab.
    m_current = std::clamp(index, 0, kOptionGraphChartCount - 1);
    ShowPanels();
    RestoreVisibleRange();
    Redraw(true);
    return 0;
}

// Called with the position, date, volatility and colour of a new group. It adds the group to the
// plot and rebuilds the P/L and greek charts; the smile chart is not rebuilt. Without the table or
// the plot the request is ignored.
void COptionGraphWindow::OnAddCurveGroup(std::int64_t rowKey, const std::string& positionName,
                                         const std::string& date, double volatility, COLORREF colour) {
    QvDb2::CDataSource* source = m_sources->GetDataSource();
    QvDb2::CTable* table = source ? source->GetTable("DIDEDEZ_CALCOPTION") : nullptr;
    if (!table || !m_plot) return;
    SOptionCurveGroup group;
    group.rowKey = rowKey;
    group.positionName = positionName;
    group.date = date;
    group.volatility = volatility;
    group.firstColour = group.secondColour = colour;
    const int emitent = table->GetColumnIndex("I_EMITENT_CALCOPTION", -1);
    // The interest rate comes from the option model of the position's emitent. Without that column
    // or that model the group keeps its default rate, while a row that cannot be read drops the
    // whole request.
    if (emitent >= 0) {
        try {
            const std::string code = table->GetRow(CVarType(static_cast<int>(rowKey)))
                                         .GetField(static_cast<unsigned>(emitent))
                                         .GetString();
            if (const auto model = m_sources->GetOptionModel(code)) group.rate = model->rate;
        } catch (...) {
            return;  // the position's row is gone
        }
    }
    m_plot->GetCurveGroups().push_back(group);
    Guard("COptionGraphWindow::OnAddCurveGroup", [&] {
        m_plot->BuildPLGraph();
        m_plot->BuildGreekGraphs();
    });
    Redraw(true);
}

void COptionGraphWindow::OnRefresh() {
    if (!m_plot) return;
    Guard("COptionGraphWindow::OnRefresh", [&] {
        m_plot->BuildAll(true);
        RestoreVisibleRange();
    });
    Redraw(true);
}

// The flags are stored in the plot before the update, which rebuilds just the price curves of the
// smile.
void COptionGraphWindow::OnFlagsChanged(const SVolatilityPanelFlags& flags) {
    if (!m_plot) return;
    m_plot->GetSmileFlags() = flags;
    Guard("COptionGraphWindow::OnFlagsChanged", [&] { m_plot->UpdateSmilePriceCurves(); });
    Redraw(true);
}

// At least one group must remain, so with fewer than two the request is refused. Otherwise the
// legend index is translated into a group index, the group is erased and the charts drawn from the
// groups are rebuilt.
void COptionGraphWindow::OnLegendRemoveCurve(int index) {
    std::vector<SOptionCurveGroup>& groups = m_plot->GetCurveGroups();
    if (groups.size() < 2) {
        if (m_services.refuse) m_services.refuse("Невозможно удалить единственный график");
        return;
    }
    // The entry's curve names its group through its series: on the price axis a group has two P/L
    // lines, now and at expiry, and either one deletes the group.
    std::size_t group = static_cast<std::size_t>(std::max(index, 0));
    // If no curve matches, the legend index itself serves as the group index, and the range check
    // further down stops one that is too large. With groups A and B and legend lines A, A, B, B,
    // index 2 finds B, whose group index is 1.
    if (QvOptionGraph::CGraph* chart = GetCurrentGraph(); chart && !chart->GetZones().empty()) {
        int entry = 0;
        for (const QvOptionGraph::CGraphDraw* draw : chart->GetZones()[0]->DrawsInOrder()) {
            // The counter moves only on curves shown in the legend, because the first test
            // short-circuits. With curves shown, hidden, shown, index 1 means the third curve.
            if (!draw->GetShowInLegend() || entry++ != index) continue;
            const auto owner = std::find_if(groups.begin(), groups.end(), [&](const SOptionCurveGroup& g) {
                return draw->GetSeries() &&
                       COptionGraphPlot::GetGroupSeriesName(g) == draw->GetSeries()->GetKey();
            });
            if (owner != groups.end()) group = static_cast<std::size_t>(owner - groups.begin());
            break;
        }
    }
    if (group >= groups.size()) return;
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(group));
    Guard("COptionGraphWindow::OnLegendRemoveCurve", [&] {
        m_plot->BuildPLGraph();
        m_plot->BuildGreekGraphs();
    });
    Redraw(true);
}

// The legend numbers the axis types 1 to 3 while axisKind runs 0 to 2, so type 2 stores 1. Another
// number leaves the axis as it is but still rebuilds.
void COptionGraphWindow::OnLegendXAxisType(int type) {
    if (type >= 1 && type <= 3) m_plot->GetPositions().axisKind = type - 1;
    Guard("COptionGraphWindow::OnLegendXAxisType", [&] {
        m_plot->BuildPLGraph();
        m_plot->BuildGreekGraphs();
    });
    // Ranges kept from the old axis are in its units and would make no sense on the new one.
    ResetVisibleRanges();
    Redraw(true);
}

// ---- visible ranges ----

void COptionGraphWindow::StoreVisibleRange(float min, float max) {
    // One range is kept per chart, so switching tabs brings back the zoom of the tab returned to.
    if (m_current >= 0 && m_current <= kChartSmile) m_visibleRanges[m_current] = {min, max};
}

void COptionGraphWindow::RestoreVisibleRange() {
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    const auto it = m_visibleRanges.find(m_current);
    // A chart with no stored range keeps the one it has.
    if (!chart || it == m_visibleRanges.end()) return;
    chart->SetXRange(it->second.first, it->second.second);
}

// Moves both ends inward by a seventh of the width, leaving five sevenths: 100 to 170 becomes 110
// to 160.
void COptionGraphWindow::OnZoomIn() {
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    if (!chart) return;
    float min = 0, max = 0, fullMin = 0, fullMax = 0;
    chart->GetXRange(min, max, fullMin, fullMax);
    const float step = (max - min) / 7;
    // A step lost in the comparison would make the ends meet or stand still.
    if (IsDoubleEqual(min + step, max - step) || IsDoubleEqual(min, min + step) ||
        IsDoubleEqual(max, max - step))
        return;
    chart->SetXRange(min + step, max - step);
    // Read back after setting, so that what is stored is the range the chart reports and not the
    // one requested.
    chart->GetXRange(min, max, fullMin, fullMax);
    StoreVisibleRange(min, max);
    Redraw(false);
}

// Roughly undoes OnZoomIn: 110 to 160 has a step of 50 / 4.55, about 11, and opens to about 99 to
// 171.
void COptionGraphWindow::OnZoomOut() {
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    if (!chart) return;
    float min = 0, max = 0, fullMin = 0, fullMax = 0;
    chart->GetXRange(min, max, fullMin, fullMax);
    // A small step can vanish when added to large ends in float precision. The loop below doubles
    // it until both ends really move; otherwise zooming out of a very narrow range would do
    // nothing.
    float step = (max - min) / 4.55f;
    // Doubling nothing stays nothing: a range of no width opens to the whole one.
    if (step <= 0) {
        min = fullMin;
        max = fullMax;
    } else {
        while (IsDoubleEqual(min, min - step) || IsDoubleEqual(max, max + step)) step *= 2;
        min -= step;
        max += step;
    }
    chart->SetXRange(min, max);
    chart->GetXRange(min, max, fullMin, fullMax);
    StoreVisibleRange(min, max);
    Redraw(false);
}

// The full range is also stored, replacing the earlier zoom; otherwise the next timer tick would
// bring that zoom back through RestoreVisibleRange.
void COptionGraphWindow::OnShowAll() {
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    if (!chart) return;
    chart->ShowAllX();
    float min = 0, max = 0, fullMin = 0, fullMax = 0;
    chart->GetXRange(min, max, fullMin, fullMax);
    chart->SetXRange(fullMin, fullMax);
    StoreVisibleRange(fullMin, fullMax);
    Redraw(false);
}

// ---- messages ----

void COptionGraphWindow::OnCreate(HWND window) {
    if (const HWND frame = GetParent(window)) SendMessage(frame, kSetFrameHelpIdMessage, kHelpId, 0);
    if (m_services.hotKeys) m_services.hotKeys->AddHandler(this);
    const RECT bar = GetScrollBarRect();
    // Created without WS_VISIBLE, so it stays hidden until something shows it.
    m_scrollBar =
        CreateWindowEx(0, WC_SCROLLBAR, "", WS_CHILD | SBS_HORZ, bar.left, bar.top, bar.right - bar.left,
                       GetSystemMetrics(SM_CYVSCROLL), window,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollBarId)), nullptr, nullptr);
    // Until this line GetCurrentGraph returns null and handlers that test m_plot do nothing.
    m_plot = std::make_unique<COptionGraphPlot>(*m_sources, window, this);
    m_positionsPanel.Create(window);
    m_smilePanel.Create(window);
    m_tabPanel.Create(window);
    for (HWND panel : {m_positionsPanel.m_hWnd, m_smilePanel.m_hWnd})
        if (panel) SetWindowLong(panel, GWL_EXSTYLE, GetWindowLong(panel, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    // The panels' heights are their templates': a panel made inside a frame not laid out yet may
    // not have its size at this point.
    m_positionsHeight = PanelHeight(m_positionsPanel.m_hWnd, IDD_OPTGRAPH_POSITIONS);
    m_tabHeight = PanelHeight(m_tabPanel.m_hWnd, IDD_OPTGRAPH_TABS);
    if (m_tabPanel.m_hWnd) ShowWindow(m_tabPanel.m_hWnd, SW_SHOW);
    m_current = kChartPL;
    SetTimer(window, kRebuildTimer, kRebuildPeriod, nullptr);
}

// Undoes OnCreate while the window handle is still valid: the timer and the hot key handler go
// first, then the child windows. The plot stays until the destructor.
void COptionGraphWindow::OnDestroy() {
    KillTimer(m_hWnd, kRebuildTimer);
    if (m_services.hotKeys) m_services.hotKeys->RemoveHandler(this);
    if (m_scrollBar) ::DestroyWindow(m_scrollBar);
    m_scrollBar = nullptr;
    if (m_positionsPanel.m_hWnd) m_positionsPanel.DestroyWindow();
    if (m_smilePanel.m_hWnd) m_smilePanel.DestroyWindow();
    if (m_tabPanel.m_hWnd) m_tabPanel.DestroyWindow();
    if (m_cache) DeleteObject(m_cache);
    m_cache = nullptr;
}

// Both top panels get the same place and height, and the tab strip sits below them or moves up to
// 0 when they are hidden. With heights 60 and 20 the strip starts at 60 and the chart at 80; with
// the panel hidden, at 0 and 20.
void COptionGraphWindow::Layout(int width) {
    const bool show = m_plot && m_restored && m_plot->GetPositions().showPositionsPanel;
    if (m_positionsPanel.m_hWnd) MoveWindow(m_positionsPanel.m_hWnd, 0, 0, width, m_positionsHeight, TRUE);
    if (m_smilePanel.m_hWnd) MoveWindow(m_smilePanel.m_hWnd, 0, 0, width, m_positionsHeight, TRUE);
    if (m_tabPanel.m_hWnd)
        MoveWindow(m_tabPanel.m_hWnd, 0, show ? m_positionsHeight : 0, width, m_tabHeight, TRUE);
    m_redraw = true;
    UpdateScrollBar();
    Redraw(false);
}

RECT COptionGraphWindow::GetGraphRect() const {
    RECT rect{};
    if (m_hWnd) GetClientRect(m_hWnd, &rect);
    // The same condition as in Layout. The two must agree, or the chart would be drawn under the
    // tab strip or leave a gap below it.
    const bool show = m_plot && m_restored && m_plot->GetPositions().showPositionsPanel;
    rect.top = m_tabHeight + (show ? m_positionsHeight : 0);
    rect.bottom -= m_scrollHeight;
    // In a window too low for the panels the rectangle collapses to zero height instead of turning
    // upside down.
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    return rect;
}

void COptionGraphWindow::OnPaint() {
    PAINTSTRUCT ps{};
    // Done before the chart rectangle is computed, since that rectangle leaves out the scroll
    // bar's height.
    UpdateScrollBar();
    const HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const SIZE size{client.right, client.bottom};
    const bool resized = !m_cache || size.cx != m_cacheSize.cx || size.cy != m_cacheSize.cy;
    if (resized) {
        if (m_cache) DeleteObject(m_cache);
        // At least one pixel each way, because a zero size would yield a monochrome bitmap instead
        // of one compatible with the screen.
        m_cache = CreateCompatibleBitmap(dc, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1));
        m_cacheSize = size;
    }
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, m_cache);
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    const RECT area = GetGraphRect();
    // The chart is drawn afresh after a size change, after Redraw, or when the chart itself asks
    // for it. In other cases, such as the window being uncovered, the cached picture is enough.
    if (resized || m_redraw || (chart && chart->redrawNeeded)) {
        if (chart) {
            chart->Draw(memory, area);
            chart->redrawNeeded = false;
        } else {
            const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
            FillRect(memory, &area, white);
            DeleteObject(white);
        }
        m_redraw = false;
        ++m_fullPaints;
    }
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, area.left,
           area.top, SRCCOPY);
    // The bitmap has to leave the memory DC before that DC goes, since it is kept for the next
    // paint and may be deleted on a resize.
    SelectObject(memory, old);
    DeleteDC(memory);
    // The cursor boxes go straight to the screen over the copied picture. They are not part of the
    // cache, so they can change without drawing the chart again.
    if (chart) chart->DrawCursorBoxes(dc);
    EndPaint(m_hWnd, &ps);
}

// The periodic rebuild. Look and visible range are applied again after it, so that fresh curves
// appear in the user's style and zoom.
void COptionGraphWindow::OnTimer() {
    if (!m_plot) return;
    Guard("COptionGraphWindow::OnTimer", [&] {
        m_plot->BuildAll(false);
        ApplyLook();
        RestoreVisibleRange();
    });
    Redraw(true);
}

// Ranges and tables of ids are tested first (cursor modes, desks, template names) and the single
// commands come last. Menu and accelerator commands arrive here through WM_COMMAND.
void COptionGraphWindow::OnCommand(UINT id) {
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    for (const auto& [command, mode] : kCursorCommands)
        if (id == static_cast<UINT>(command)) {
            // The mode goes to the charts of the other tabs too, so the cursor stays the same when
            // the user switches.
            for (int i = 0; i <= kChartSmile; ++i)
                if (QvOptionGraph::CGraph* c = m_plot->GetChart(i)) c->SetCursorMode(mode);
            return;
        }
    if (const int desk = DeskOfViewCommand(id); desk >= 0) {
        if (m_services.moveToDesk) m_services.moveToDesk(reinterpret_cast<WPARAM>(GetParent(m_hWnd)), desk);
        return;
    }
    if (id >= kFirstTemplate && id <= kLastTemplate) {
        const std::vector<std::string> names =
            m_services.templateNames ? m_services.templateNames() : std::vector<std::string>();
        // The menu id is an offset into the list of names: kFirstTemplate + 2 is the third one.
        // The list is fetched again here, so the size test covers one that has shrunk since the
        // menu was built.
        const std::size_t index = id - kFirstTemplate;
        if (index < names.size()) ApplyTemplate(names[index]);
        return;
    }
    switch (id) {
        case kWindowSettings:
            OnWindowSettings();
            break;
        case kCurveSettings:
            // The curve remembered from the menu is used while IsCurrentCurve accepts it, because
            // a rebuild may happen while the menu is open. Otherwise the chart is asked which
            // curve was hit.
            if (chart) EditCurveStyle(IsCurrentCurve(m_menuCurve) ? m_menuCurve : chart->HitTestCurve());
            break;
        case kObjectSettings:
            if (IsCurrentObject(m_menuObject)) showGraphModelSettings(m_menuObject);
            break;
        case kObjectDelete:
            if (IsCurrentObject(m_menuObject)) {
                deleteGraphModel(m_menuObject);
                UpdateWindow(m_hWnd);
            }
            break;
        case kManageTemplates:
            if (m_services.manageTemplates) ApplyTemplateName(m_services.manageTemplates());
            break;
        case kSaveTemplate:
            if (m_services.saveTemplate) {
                // The save dialog works on a copy, so the window's own template changes only when
                // the returned name is applied.
                COptionGraphTemplateData copy(m_plot->GetTemplate());
                ApplyTemplateName(m_services.saveTemplate(copy));
            }
            break;
        case kZoomIn:
            OnZoomIn();
            break;
        case kZoomOut:
            OnZoomOut();
            break;
        case kShowAll:
            OnShowAll();
            break;
        case kRefresh:
            OnRefresh();
            break;
        case kStepLeft:
        case kStepRight:
            if (!chart) return;
            if (id == kStepLeft)
                chart->StepXLeft();
            else
                chart->StepXRight();
            {
                float min = 0, max = 0, fullMin = 0, fullMax = 0;
                chart->GetXRange(min, max, fullMin, fullMax);
                // Stepping is remembered only while the chart reports a zoom.
                if (chart->IsZoomed()) StoreVisibleRange(min, max);
            }
            Redraw(false);
            break;
        case kTogglePositions: {
            SOptionGraphPositions& positions = m_plot->GetPositions();
            positions.showPositionsPanel = !positions.showPositionsPanel;
            // ShowPanels and Layout both read the flag just switched. The first shows or hides the
            // panel, the second moves the tab strip, and UpdateWindow then paints without waiting
            // for the message loop.
            ShowPanels();
            RECT client{};
            GetClientRect(m_hWnd, &client);
            Layout(client.right);
            UpdateWindow(m_hWnd);
            break;
        }
        default:
            break;
    }
}

// TRUE means the message is handled and result is returned to Windows; FALSE passes it on for
// default handling.
BOOL COptionGraphWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    result = 0;
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    switch (message) {
        case WM_CREATE:
            OnCreate(window);
            return TRUE;
        case WM_DESTROY:
            OnDestroy();
            return TRUE;
        case WM_SIZE:
            // Minimising is skipped because it reports a zero size, which would squeeze the panels
            // to no width.
            if (wParam != SIZE_MINIMIZED) Layout(LOWORD(lParam));
            return TRUE;
        case WM_PAINT:
            OnPaint();
            return TRUE;
        case WM_ERASEBKGND:
            // Reports the background as erased. OnPaint covers the chart area from the cache, and
            // a fill before it would flicker.
            result = 1;
            return TRUE;
        case WM_TIMER:
            if (wParam == kRebuildTimer) OnTimer();
            return TRUE;
        case WM_KEYDOWN:
            Guard("COptionGraphWindow::OnKeyDown", [&] { OnKeyDown(wParam); });
            return TRUE;
        case WM_HSCROLL:
            Guard("COptionGraphWindow::OnHScroll",
                  [&] { OnHScroll(LOWORD(wParam), reinterpret_cast<HWND>(lParam)); });
            return TRUE;
        case WM_CONTEXTMENU:
            OnContextMenu(lParam);
            return TRUE;
        case WM_LBUTTONDBLCLK:
            if (!chart) return TRUE;
            Guard("COptionGraphWindow::OnLButtonDblClk", [&] { EditCurveStyle(chart->HitTestCurve()); });
            return TRUE;
        case WM_MOUSEMOVE:
            if (chart)
                Guard("COptionGraphWindow::OnMouseMove", [&] {
                    // The signed macros matter: a point left of or above the window has negative
                    // coordinates, which LOWORD would turn into large positive ones.
                    chart->OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                });
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (!chart) return TRUE;
            Guard("COptionGraphWindow::OnButtonDown", [&] {
                if (message == WM_LBUTTONDOWN)
                    chart->OnLButtonDown();
                else
                    chart->OnRButtonDown();
            });
            Redraw(false);
            return TRUE;
        case WM_LBUTTONUP:
            Guard("COptionGraphWindow::OnLButtonUp", [&] { OnLButtonUp(); });
            Redraw(false);
            return TRUE;
        case WM_COMMAND:
            Guard("COptionGraphWindow::OnCommand", [&] { OnCommand(LOWORD(wParam)); });
            return TRUE;
        case kApplyTemplateMessage: {
            const auto* data = reinterpret_cast<const CTemplateData*>(lParam);
            // A null lParam means the current template is to be loaded again. The name is copied
            // first because ApplyTemplate loads into the very object it may have come from.
            const std::string name = data ? data->GetName() : m_plot->GetTemplate().GetName();
            Guard("COptionGraphWindow::OnApplyTemplateMessage", [&] { ApplyTemplate(name); });
            return TRUE;
        }
        case kReloadMessage: {
            // Reloads by writing the current positions, axis and panel flag to a node and
            // restoring from it, which loads the curve groups anew and builds the charts again.
            const std::unique_ptr<Win32::CConfigNode> node = GetConfiguration(false);
            RestoreConfiguration(node.get());
            return TRUE;
        }
        default:
            return FALSE;
    }
}
