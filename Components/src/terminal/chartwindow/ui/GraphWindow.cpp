// The chart window's life, paint, mouse and scroll bar. Handlers catch the program's exception and
// show it with its place as caption; anything else is swallowed and the chart stays as far as it got.
#include "terminal/chartwindow/ui/GraphWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/ToolTip.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/Queries.h"
#include "terminal/chartwindow/SourceKeys.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/chartwindow/ui/TradeMarkMover.h"
#include "terminal/charts/Axis.h"
#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Graph.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

// The window kind of a chart in a desktop's records.
constexpr int kChartWindowKind = 3;
// Refreshes the chart tool bar; lParam 1 while an object of the chart is selected.
constexpr UINT kChartToolBarStateMessage = WM_USER + 503;
// Posted as WM_COMMAND to the main window when a tool has finished its work on the chart.
constexpr UINT kPointerToolCommand = 33164;
// From the chart's frame or the main window: a zone to add (wParam the sender's zone entry), print
// (wParam and lParam the mode), the current client changed.
constexpr UINT kAddZoneMessage = WM_USER + 74;
constexpr UINT kPrintMessage = WM_USER + 62;
constexpr UINT kClientChangedMessage = WM_USER + 82;

void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    if (app::IMainWindowServices* window = ChartWindowServices().window)
        window->PostToMainWindow(message, wParam, lParam);
}

}  // namespace

// ---- the value tip ----

CGraphToolTipSupport::CGraphToolTipSupport() = default;
CGraphToolTipSupport::~CGraphToolTipSupport() { Destroy(); }

// TTF_TRACK means the tip does not follow the mouse by itself: it appears on TTM_TRACKACTIVATE and
// stands where TTM_TRACKPOSITION puts it. The tool is identified by the owner's handle, and the
// same TOOLINFO serves the later messages, so it is kept as a member.
void CGraphToolTipSupport::Create(HWND owner) {
    m_owner = owner;
    m_tool = std::make_unique<TOOLINFO>();
    *m_tool = TOOLINFO{};
    m_tool->cbSize = sizeof(TOOLINFO);
    m_tool->uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRACK | TTF_ABSOLUTE;
    m_tool->hwnd = GetParent(owner);
    m_tool->uId = reinterpret_cast<UINT_PTR>(owner);
    // Points at the member buffer. ProcessWindowMessage rewrites that buffer and then sends
    // TTM_UPDATETIPTEXT to have the tip read it again.
    m_tool->lpszText = m_text;
    m_toolTip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, 0, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    if (m_toolTip) SendMessage(m_toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(m_tool.get()));
}

void CGraphToolTipSupport::Destroy() {
    // The tip is owned by the chart window and can already be gone with it, hence IsWindow.
    // Clearing both members lets OnDestroy and the destructor each call this.
    if (m_toolTip && IsWindow(m_toolTip)) {
        SendMessage(m_toolTip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(m_tool.get()));
        DestroyWindow(m_toolTip);
    }
    m_toolTip = nullptr;
    m_tool.reset();
}

// Answers the chart's two tip messages, one with text and position, the other to show or hide. For
// the rest it returns FALSE, which leaves them to default processing.
BOOL CGraphToolTipSupport::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT& result) {
    if (message == QvGraph::WM_CHART_TOOLTIP_TEXT) {
        const char* text = reinterpret_cast<const char*>(wParam);
        // A null text becomes an empty one, and a long text is cut to the buffer.
        std::snprintf(m_text, sizeof m_text, "%s", text ? text : "");
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The chart gives a client point, while TTM_TRACKPOSITION takes screen coordinates.
        ClientToScreen(m_owner, &point);
        if (m_toolTip) {
            SendMessage(m_toolTip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(m_tool.get()));
            SendMessage(m_toolTip, TTM_TRACKPOSITION, 0, MAKELPARAM(point.x, point.y));
        }
        result = 0;
        return TRUE;
    }
    if (message == QvGraph::WM_CHART_TOOLTIP_SHOW) {
        if (m_toolTip)
            SendMessage(m_toolTip, TTM_TRACKACTIVATE, wParam, reinterpret_cast<LPARAM>(m_tool.get()));
        result = 0;
        return TRUE;
    }
    return FALSE;
}

// ---- the window ----

CGraphWindow::CGraphWindow(CServerController* server, CHistoryProvider* history, bool askForSeries,
                           IHotKeysManager* hotKeys)
    : CHistoryConsumer(history),
      QvController::CDataConsumer(server),
      m_askForSeries(askForSeries),
      m_title(ChartText(IDS_CHART_TITLE, "График")),
      m_frameTitle(m_title),
      m_serverIndex(server ? server->GetIndex() : 0),
      m_hotKeysManager(hotKeys) {
    // The end of the server's first load makes the window active.
    if (server && !server->IsReady()) Deactivate();
    // Without a server there is no trade overlay and no mark mover, so code that uses them has to
    // test the pointers, as the WM_TIMER case does.
    if (server) {
        m_tradeInfo = std::make_unique<CTradeInfoOverlay>(*this, server);
        m_markMover = std::make_unique<CTradeMarkMover>(*this, server);
        m_tradeInfo->SetMoveHandler([this](std::int64_t key, const std::string& model, double level) {
            OnLevelMoved(key, model, level);
        });
        m_tradeInfo->SetRowHandler(
            [this](const QvDb2::CTable& table, const QvDb2::CRow& row) { m_markMover->OnRow(table, row); });
    }
}

CGraphWindow::~CGraphWindow() {
    // A strategy must not keep this window as its chart.
    DetachStrategies();
    // The overlay goes first because its row handler calls m_markMover.
    m_tradeInfo.reset();
    m_markMover.reset();
    RegisterHotKeys(false);
    if (m_toolMenu) DestroyMenu(m_toolMenu);
    DeleteBackBuffer();
    m_graph.reset();
    if (m_hWnd) DestroyWindow();
}

// The :: is needed: without it the name finds this method and the call never ends.
bool CGraphWindow::IsChartCommand(UINT command) const { return ::IsChartCommand(command); }

// Saves the chart's settings into the desktop record together with its window kind and server
// index. LoadState takes such settings back through SetConfiguration.
bool CGraphWindow::GetWindowDescription(CViewConfig& config, DWORD flags) {
    config.atype = kChartWindowKind;
    config.srvtype = static_cast<DWORD>(m_serverIndex);
    config.privateNode = GetConfiguration(flags != 0);
    return true;
}

bool CGraphWindow::LoadState(const Win32::CConfigNode* element) {
    SetConfiguration(element);
    return true;
}

// Clears the selection first, so that nothing selected in the old chart is used with the new one.
// The new chart is fully built before the assignment destroys the old one.
void CGraphWindow::MakeChart(int axisKind, int tool, int splitterHeight) {
    app::IMainWindowServices* window = ChartWindowServices().window;
    m_selSeries = nullptr;
    m_selDrawing = nullptr;
    m_selIndicator = nullptr;
    m_selTradeItem = nullptr;
    m_graph = std::make_unique<QvGraph::CGraph>(m_hWnd, window ? window->GetIndicatorLibrary() : nullptr,
                                                axisKind, tool, splitterHeight, nullptr);
    m_graph->SetEnglishUI(ChartLanguage() == 1);
    // Errors the chart reports itself go to the same message display as those caught by the
    // window's handlers.
    m_graph->SetFaultSink([](const char* where, const char* message) { ShowError(where, message); });
}

HWND CGraphWindow::CreateViewWindow(HWND parent, const RECT& rect, DWORD style) {
    // A style of 0 means the usual visible child; any other value is taken as it is.
    if (!style) style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return platform::ui::WindowImpl::Create(parent, rect, nullptr, style);
}

void CGraphWindow::Activate(bool active) {
    if (!m_graph) return;
    // Set before the test below, since NeedsScrollBar looks at m_active. If the bar already stands
    // as needed, nothing is redrawn. Otherwise showing or hiding it changes the chart's height, so
    // the whole chart is drawn again.
    m_active = active;
    if (NeedsScrollBar() == IsScrollBarShown()) return;
    UpdateScrollBar();
    m_graph->InvalidateAll();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CGraphWindow::PreTranslateMessage(MSG* message) {
    // Returns true only when the accelerator table took the message; without a table the message
    // goes its normal way.
    return m_hotKeys && message && m_hWnd && TranslateAccelerator(m_hWnd, m_hotKeys, message) != 0;
}

void CGraphWindow::RegisterHotKeys(bool on) {
    // Asking for the state already held does nothing, so OnDestroy and the destructor can both
    // unregister without removing the handler twice.
    if (!m_hotKeysManager || on == m_hotKeysRegistered) return;
    if (on)
        m_hotKeysManager->AddHandler(this);
    else
        m_hotKeysManager->RemoveHandler(this);
    m_hotKeysRegistered = on;
}

void CGraphWindow::ShowError(const char* where, const char* message) {
    if (app::IMessages* messages = ChartWindowServices().messages)
        messages->ShowError(where, message, 0, 0, true, true);
}

// Marks the stored picture as stale and leaves the drawing to the next WM_PAINT. Before the window
// exists just the mark is set.
void CGraphWindow::InvalidateChart() {
    m_needRedraw = true;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CGraphWindow::DeleteBackBuffer() {
    if (m_backBuffer.bitmap) DeleteObject(m_backBuffer.bitmap);
    // Also clears the handle and the rectangle, so OnPaint finds no picture to reuse and a second
    // call deletes nothing.
    m_backBuffer = SBackBuffer();
}

// Paints at once through UpdateWindow. It does not mark the picture stale: callers that changed
// the chart set m_needRedraw first, or the old picture may simply be copied again.
void CGraphWindow::Redraw(bool erase) {
    InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
    UpdateWindow(m_hWnd);
}

void CGraphWindow::RefreshChart() {
    if (!m_graph) return;
    m_graph->InvalidateAll();
    m_graph->RefitTimeAxis();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Picks a number above those in use. With two zones named "[0] A" and "[5] B" it starts at 2, the
// first gives max(2, 1) = 2 and the second max(2, 6) = 6, so the new name carries 6. Names that do
// not begin with a bracket count only through the list's size.
std::string CGraphWindow::MakeZoneName() const {
    int next = static_cast<int>(m_graphConfig.size());
    for (const SGraphConfigZone& zone : m_graphConfig)
        if (zone.name.size() > 2 && zone.name[0] == '[')
            next = std::max(next, std::atoi(zone.name.c_str() + 1) + 1);
    const std::string format = ChartText(IDS_CHART_ZONE_NAME, "[%d] Область");
    char name[128];
    std::snprintf(name, sizeof name, format.c_str(), next);
    return name;
}

// Notes prices for the zone of the context menu: slot 0 from the axis at the clicked height, slots
// 1 and 2 from the server's quotes. A zone with instruments uses the axis way and never falls
// through to the quotes. The early returns leave the slots as they were, and the result is true in
// all cases.
bool CGraphWindow::RecordClickPrices(POINT point) {
    // The index must fit both the saved configuration and the chart's own zones, which are
    // separate lists.
    if (!m_graph || m_iContextMenuZone < 0 || m_iContextMenuZone >= static_cast<int>(m_graphConfig.size()) ||
        m_iContextMenuZone >= static_cast<int>(m_graph->GetZones().size()))
        return true;
    const SGraphConfigZone& entry = m_graphConfig[static_cast<size_t>(m_iContextMenuZone)];
    QvGraph::CZone& zone = *m_graph->GetZones()[static_cast<size_t>(m_iContextMenuZone)];
    if (!entry.instruments.empty()) {
        const SGraphConfigInstrument& instrument = entry.instruments.front();
        // Takes the first checked last, bid or ask series of the first instrument; its axis then
        // gives the price.
        const auto price =
            std::find_if(instrument.params.begin(), instrument.params.end(), [](const auto& param) {
                const std::string field = SplitSourceFieldKey(param.key);
                return param.check && (field == "I_LAST" || field == "I_BID" || field == "I_ASK");
            });
        if (price == instrument.params.end()) return true;
        const QvGraph::CGraphDraw* draw = nullptr;
        for (const auto& [order, series] : zone.GetGraphDraws())
            if (series->GetName() == price->key) draw = series.get();
        QvGraph::CAxis* axis = draw ? zone.GetDrawerAxis(draw) : nullptr;
        if (!axis) return true;
        const RECT& rect = axis->GetRect();
        const int top = zone.GetTopMargin(), bottom = zone.GetBottomMargin();
        // Maps the height to 1 at the top of the plotting area and 0 at its bottom, leaving the
        // margins out. With top 0, bottom 201 and margins of 10, the divisor is 201 - 0 - 20 - 1 =
        // 180, and y = 55 gives 1 - 45 / 180 = 0.75.
        const double fraction =
            1.0 - (point.y - rect.top - top) / (rect.bottom - rect.top - top - bottom - 1.0);
        // In a normalised zone the value depends on the series, so the series is passed along;
        // otherwise the axis alone is enough.
        m_clickPrices[0] = axis->GetValueAt(fraction, zone.GetNorm() ? draw : nullptr);
        return true;
    }
    if (entry.mathmodels.empty()) return true;
    // The group key is the board followed by the code; a board may be shorter than four letters.
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!server) return true;
    const std::string& key = entry.mathmodels.front().groupkey;
    std::map<std::string, QvModel::CMarket> markets;
    server->GetModel().GetAvailableMarkets(markets);
    std::string board;
    // Keeps the longest market code that begins the key and leaves something after it. For the key
    // "ABCXYZ" and the markets "AB" and "ABC" the board is "ABC" and the code is "XYZ".
    for (const auto& [code, market] : markets)
        if (code.size() > board.size() && key.size() > code.size() && key.compare(0, code.size(), code) == 0)
            board = code;
    // Slot 1 takes the ask and slot 2 the bid, in the order of the field list. Both are set
    // together or not at all.
    std::vector<double> values;
    if (!board.empty() &&
        server->GetQuoteFields(board, key.substr(board.size()), {"I_ASK", "I_BID"}, values) &&
        values.size() == 2) {
        m_clickPrices[1] = values[0];
        m_clickPrices[2] = values[1];
    }
    return true;
}

// ---- messages ----

LRESULT CGraphWindow::OnCreate() {
    RegisterHotKeys(true);
    RECT bar{};
    GetScrollBarRect(bar);
    // Created without WS_VISIBLE: it stays hidden until ShowScrollBar places it and shows it.
    m_scrollBar =
        CreateWindowEx(0, WC_SCROLLBAR, nullptr, WS_CHILD | SBS_TOPALIGN, bar.left, bar.top,
                       bar.right - bar.left, bar.bottom - bar.top, m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollBarId)), nullptr, nullptr);
    // The chart and the tip are both made on m_hWnd, so they cannot be created before this
    // message.
    MakeChart(QvGraph::kTimeAxis, 0, 3);
    CGraphToolTipSupport::Create(m_hWnd);
    PostToMainWindow(kChartToolBarStateMessage, 0, 0);
    return 0;
}

// Lets go of what depends on the window while its handle is still valid. The chart object itself
// may live on after this, so m_graph and m_scrollBar are left null for the methods that test them.
void CGraphWindow::OnDestroy() {
    RegisterHotKeys(false);
    DetachStrategies();
    if (m_toolMenu) DestroyMenu(m_toolMenu);
    DeleteBackBuffer();
    Deactivate();
    m_graph.reset();
    CGraphToolTipSupport::Destroy();
    if (m_scrollBar && IsWindow(m_scrollBar)) ::DestroyWindow(m_scrollBar);
    m_scrollBar = nullptr;
    ReleaseLiveSubscriptions();
}

// Draws the chart into a bitmap only when something changed, and otherwise copies the last
// picture. Uncovering the window thus costs one BitBlt and not a full chart drawing.
void CGraphWindow::OnPaint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_hWnd, &paint);
    if (!dc) return;
    if (m_graph) {
        try {
            // Comes before GetChartRect, because showing or hiding the bar changes the height left
            // for the chart.
            UpdateScrollBar();
            RECT chart{};
            GetChartRect(chart);
            const int width = chart.right - chart.left, height = chart.bottom - chart.top;
            // Comparing top and bottom catches the scroll bar coming or going. A change of width
            // arrives with WM_SIZE, where OnSize sets m_needRedraw.
            const bool reuse = !m_needRedraw && !m_graph->IsDirty() && m_backBuffer.bitmap &&
                               m_backBuffer.rect.top == chart.top && m_backBuffer.rect.bottom == chart.bottom;
            if (!reuse) {
                // A paint that throws leaves no picture behind: the next one draws anew.
                DeleteBackBuffer();
                // At least one pixel each way, so that a window shrunk to nothing still gets a
                // usable bitmap.
                const HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(width, 1), std::max(height, 1));
                const HDC memory = CreateCompatibleDC(dc);
                const HGDIOBJ old = SelectObject(memory, bitmap);
                try {
                    // The chart rectangle starts at the client's origin: the bitmap's coordinates are its.
                    m_graph->Draw(memory, chart);
                } catch (...) {
                    // The bitmap must leave the DC before it can be deleted. The exception then
                    // goes on to the outer handler, which shows it if it is the program's own.
                    SelectObject(memory, old);
                    DeleteDC(memory);
                    DeleteObject(bitmap);
                    m_needRedraw = true;
                    throw;
                }
                SelectObject(memory, old);
                DeleteDC(memory);
                // Both marks are cleared only after a complete drawing, and only then does the
                // bitmap become the stored picture.
                m_graph->SetDirty(false);
                m_needRedraw = false;
                m_backBuffer.bitmap = bitmap;
                m_backBuffer.rect = chart;
                ++m_drawCount;
            }
            const HDC memory = CreateCompatibleDC(dc);
            const HGDIOBJ old = SelectObject(memory, m_backBuffer.bitmap);
            BitBlt(dc, chart.left, chart.top, width, height, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        } catch (const Win32::CException& e) {
            ShowError(e.GetWhere(), e.GetMessage());
        } catch (...) {
        }
    }
    // Reached after a caught exception too. Without EndPaint the area would stay invalid and
    // WM_PAINT would keep coming.
    EndPaint(m_hWnd, &paint);
}

void CGraphWindow::OnSize() {
    if (m_graph) m_graph->InvalidateAll();
    m_needRedraw = true;
    UpdateScrollBar();
}

void CGraphWindow::OnMouseMove(LPARAM lParam) {
    // Without the keyboard focus the chart does not follow the mouse.
    if (!m_graph || GetFocus() != m_hWnd) return;
    // The words are read as signed: while the mouse is captured, a point left of or above the
    // window has negative coordinates.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // A series or an indicator pressed on with the pointer is dragged out of the chart once the mouse
    // moved off the press; a drawing or a mark pressed on is the chart's own drag.
    const int distance = GetSystemMetrics(SM_CXDRAG);
    if (m_buttonDown && (m_selSeries || m_selIndicator) &&
        m_graph->GetCursorMode() == QvGraph::kToolPointer &&
        (std::abs(point.x - m_pressPoint.x) > distance || std::abs(point.y - m_pressPoint.y) > distance)) {
        // Cleared before the drag starts, so later moves do not start a second one for the same
        // press. With a drag distance of 4 and a press at x = 100, x = 104 is still a click and x
        // = 105 a drag.
        m_buttonDown = false;
        StartDragFromChart();
        // Tested again, since the chart may no longer be there when the drag returns.
        if (!m_graph) return;
    }
    m_graph->OnMouseMove(point);
}

// The press's own point: the cursor may have moved on by the time the message is handled.
void CGraphWindow::OnLButtonDown(LPARAM lParam) {
    m_buttonDown = true;
    m_pressPoint = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!m_graph) return;
    m_graph->SetDragDistance(GetSystemMetrics(SM_CXDRAG));
    m_graph->OnLButtonDown(m_pressPoint);
    m_needRedraw = true;
    // Runs after the chart has handled the press, so the selection is taken from the chart's new
    // state; the tool bar message below depends on it.
    TakeObjectUnderCursor();
    const bool selected = m_selSeries || m_selDrawing || m_selIndicator || m_selTradeItem;
    PostToMainWindow(kChartToolBarStateMessage, 0, selected ? 1 : 0);
    Redraw(true);
}

void CGraphWindow::OnLButtonUp() {
    // The button is up either way: a cancel key after this release has no press to cancel.
    m_buttonDown = false;
    // The release that follows a cancelled press is swallowed. The flag is used up here, so the
    // next click works normally.
    if (m_cancelled) {
        m_cancelled = false;
        return;
    }
    if (!m_graph) return;
    // Read before the chart handles the release, which may end the text tool and change the mode.
    const bool placingText = m_graph->GetCursorMode() == QvGraph::kToolText;
    const bool finished = m_graph->OnLButtonUp();
    if (placingText) PlaceText(m_graph->GetMousePoint());
    m_scaleState.Rescale(m_graph.get(), 1, 1);
    // A finished tool sends the pointer command to the main window instead of switching the mode
    // here.
    if (finished) PostToMainWindow(WM_COMMAND, MAKEWPARAM(kPointerToolCommand, 0), 0);
    m_needRedraw = true;
}

// True lets the click through. That is also the answer outside the zones, without a server and
// with the filter off. The first instrument whose market is not chosen shows one warning and
// blocks the click.
bool CGraphWindow::PassesMarketFilter(POINT point) const {
    const int zone = m_graph->FindZoneAt(point);
    auto* server = static_cast<CServerController*>(GetSupport());
    if (zone < 0 || zone >= static_cast<int>(m_graphConfig.size()) || !server) return true;
    IServerModel& model = server->GetModel();
    if (!model.IsMarketFilterOn()) return true;
    for (const SGraphConfigInstrument& instrument : m_graphConfig[static_cast<size_t>(zone)].instruments)
        if (!model.IsMarketChosen(instrument.market)) {
            if (app::IMessages* messages = ChartWindowServices().messages) messages->WarnMarketNotChosen();
            return false;
        }
    return true;
}

// Turns a scroll request into a new right edge while the visible width stays the same. A null
// lParam means the message is not from a scroll bar control, and chart kinds other than the two
// scrollable axes are left alone.
void CGraphWindow::OnHScroll(WPARAM wParam, LPARAM lParam) {
    if (!lParam || !m_graph) return;
    m_graph->InvalidateAll();
    const int kind = m_graph->GetAxisKind();
    if (kind != QvGraph::kTimeAxis && kind != QvGraph::kNonLinearAxis) return;
    std::int64_t total = 0, width = 0, right = 0;
    if (kind == QvGraph::kTimeAxis) {
        m_graph->GetTimeAxisView(total, width, right);
    } else {
        m_graph->GetNonLinearAxisView(width, right);
        // The last index, so that comparing it with the right edge works as it does for the time
        // axis.
        total = m_graph->GetNonLinearAxis()->GetCount() - 1;
    }
    // An arrow moves by a twentieth of the view but by at least one: a width of 200 gives 10, a
    // width of 15 would give 0 and is raised to 1.
    const std::int64_t step = std::max<std::int64_t>(width / 20, 1);
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            right -= step;
            break;
        case SB_LINEDOWN:
            // At the right end there is nothing further to show, so the request is dropped without
            // a redraw.
            if (right >= total) return;
            right += step;
            break;
        case SB_PAGEUP:
            right -= width;
            break;
        case SB_PAGEDOWN:
            if (right >= total) return;
            right += width;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE | SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(m_scrollBar, SB_CTL, &info);
            // The reverse of the position set in ShowScrollBar. With a width of 100 and the thumb
            // at 250 the right edge is 349, and 349 - 100 + 1 gives 250 again.
            right = width - 1 + info.nTrackPos;
            // True while the thumb is held, which keeps ShowScrollBar from moving it under the
            // mouse; the final SB_THUMBPOSITION clears it.
            m_thumbTracking = LOWORD(wParam) == SB_THUMBTRACK;
            break;
        }
        case SB_BOTTOM:
            if (right >= total) return;
            right = total;
            break;
        default:
            return;
    }
    if (kind == QvGraph::kTimeAxis) {
        m_graph->SetVisibleRange(width, right, 0);
        m_scaleState.Rescale(m_graph.get(), 1, 1);
    } else {
        m_graph->SetNonLinearVisibleRange(width, right);
    }
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// TRUE means handled, with the answer in result. An exception also ends as handled with result 0,
// so none leaves the window procedure.
BOOL CGraphWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
    result = 0;
    try {
        switch (message) {
            case WM_CREATE:
                result = OnCreate();
                return TRUE;
            case WM_PAINT:
                OnPaint();
                return TRUE;
            case WM_ERASEBKGND:
                // Claims the background is erased although nothing was done: OnPaint covers the
                // chart area with a finished picture, and erasing first would make it flicker.
                result = 1;
                return TRUE;
            case WM_SIZE:
                OnSize();
                return TRUE;
            case WM_MOUSEMOVE:
                OnMouseMove(lParam);
                return TRUE;
            case WM_LBUTTONDOWN:
                OnLButtonDown(lParam);
                return TRUE;
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP: {
                // Without a chart the press is taken and the release goes on to default
                // processing.
                if (!m_graph) return message == WM_RBUTTONDOWN;
                const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // For a release this TRUE also keeps the context menu away, because default
                // processing never sees the message.
                if (!PassesMarketFilter(point)) return TRUE;
                // The click's own point: the moves before it reach the chart only while it has the focus.
                m_graph->SetMousePoint(point);
                if (message == WM_RBUTTONDOWN) {
                    m_graph->OnRButtonDown();
                    m_needRedraw = true;
                    return TRUE;
                }
                m_graph->OnRButtonUp();
                m_needRedraw = true;
                Redraw(true);
                // Unhandled: the default processing makes the context menu's WM_CONTEXTMENU.
                return FALSE;
            }
            case WM_LBUTTONUP:
                OnLButtonUp();
                return TRUE;
            case WM_DESTROY:
                OnDestroy();
                return TRUE;
            case WM_HSCROLL:
                OnHScroll(wParam, lParam);
                return TRUE;
            case WM_MOUSEWHEEL: {
                const bool ctrl =
                    (LOWORD(wParam) & MK_CONTROL) || GetKeyState(static_cast<int>(VK_CONTROL)) < 0;
                const bool alt = GetKeyState(static_cast<int>(VK_MENU)) < 0;
                // The wheel distance is signed, so the cast to short keeps turns toward the user
                // negative.
                OnMouseWheel(static_cast<short>(HIWORD(wParam)), ctrl, alt);
                return TRUE;
            }
            case WM_KEYDOWN:
                OnKeyDown(wParam);
                return TRUE;
            case WM_LBUTTONDBLCLK:
                OnLButtonDblClk(lParam);
                return TRUE;
            case kAddZoneMessage:
                OnAddZone(reinterpret_cast<const SGraphConfigZone*>(wParam));
                return TRUE;
            case kPrintMessage:
                result = OnPrintRequest(wParam, lParam);
                return TRUE;
            case kClientChangedMessage:
                OnClientChanged();
                return TRUE;
            case WM_COMMAND:
                // The handlers are asked in this order and the first to accept ends the search. A
                // command none of them takes falls through to the end of the function.
                if (OnOutsideTicketCommand(LOWORD(wParam), lParam, result) ||
                    OnCommand(LOWORD(wParam), result) || OnMenuCommand(LOWORD(wParam)))
                    return TRUE;
                break;
            case WM_CONTEXTMENU:
                OnContextMenu(lParam);
                return TRUE;
            case WM_TIMER:
                // Timers other than the mark mover's are left unhandled.
                if (wParam != CTradeMarkMover::kTimerId || !m_markMover) break;
                m_markMover->OnTimer();
                return TRUE;
            default:
                break;
        }
    } catch (const Win32::CException& e) {
        ShowError(e.GetWhere(), e.GetMessage());
        result = 0;
        return TRUE;
    } catch (...) {
        result = 0;
        return TRUE;
    }
    // The chart's tip messages are answered here; the rest come back as FALSE.
    return CGraphToolTipSupport::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the time scroll bar ----

bool CGraphWindow::NeedsScrollBar() const {
    app::IMainWindowServices* window = ChartWindowServices().window;
    const bool hideInactive =
        window && window->GetSettings() && window->GetSettings()->m_general.HideGraphScrollbar;
    if (!hideInactive) return true;
    return m_graph && m_graph->IsScrollable() && m_active;
}

void CGraphWindow::GetScrollBarRect(RECT& rect) const {
    GetClientRect(m_hWnd, &rect);
    // A strip along the bottom of the client area. While the bar is hidden its height is 0 and the
    // strip is empty.
    rect.top = rect.bottom - m_scrollBarHeight;
}

void CGraphWindow::GetChartRect(RECT& rect) const {
    GetClientRect(m_hWnd, &rect);
    if (IsScrollBarShown()) rect.bottom -= m_scrollBarHeight;
}

void CGraphWindow::HideScrollBar() {
    if (!m_scrollBar || !IsWindowVisible(m_scrollBar)) return;
    m_scrollBarHeight = 0;
    ::ShowWindow(m_scrollBar, SW_HIDE);
}

void CGraphWindow::UpdateScrollBar() {
    if (NeedsScrollBar())
        ShowScrollBar();
    else
        HideScrollBar();
}

void CGraphWindow::ShowScrollBar() {
    if (!NeedsScrollBar()) {
        HideScrollBar();
        return;
    }
    if (!m_scrollBar) return;
    // Has to be set before GetScrollBarRect, which computes the strip from it.
    m_scrollBarHeight = GetSystemMetrics(SM_CYVSCROLL);
    RECT bar{};
    GetScrollBarRect(bar);
    ::ShowWindow(m_scrollBar, SW_SHOW);
    ::MoveWindow(m_scrollBar, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, TRUE);
    // The position the user drags stays where the mouse holds it.
    if (m_thumbTracking) return;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // Chart positions are 64-bit while a scroll bar takes int, so values are held between 0 and
    // the largest int.
    const auto clamp = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, 0, 0x7FFFFFFF));
    };
    if (m_graph && m_graph->GetAxisKind() == QvGraph::kTimeAxis) {
        std::int64_t total = 0, width = 0, right = 0;
        m_graph->GetTimeAxisView(total, width, right);
        info.nMax = clamp(total);
        info.nPage = static_cast<UINT>(clamp(width));
        // The position is the first visible index. With a total of 1000 and a width of 100, a
        // right edge of 1000 gives 901, which is also the bar's furthest position, 1000 - 100 + 1.
        info.nPos = clamp(right - width + 1);
    } else if (m_graph && m_graph->GetAxisKind() == QvGraph::kNonLinearAxis) {
        std::int64_t width = 0, last = 0;
        m_graph->GetNonLinearAxisView(width, last);
        // The page is one larger to match a maximum equal to the count. With 500 points, a width
        // of 50 and the last index 499, the position is 450, and the furthest one is 500 - 51 + 1
        // = 450.
        info.nPage = static_cast<UINT>(clamp(width + 1));
        info.nPos = clamp(last - width + 1);
        info.nMax = m_graph->GetNonLinearAxis()->GetCount();
    }
    SetScrollInfo(m_scrollBar, SB_CTL, &info, TRUE);
}
