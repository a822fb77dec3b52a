// The 2-D option graph's view handling: the scroll bar over the zoomed X range, the keys, text
// placement, the curve and drawn-object settings, the context menu and the look and template commands.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/GraphDraw.h"
#include "terminal/optionchart/ModelDraw.h"
#include "terminal/optionchart/Series.h"
#include "terminal/optionchart/Zone.h"
#include "terminal/options/ui/OptionGraphWindow.h"
#include "terminal/res/options/Resource.h"

namespace {

// Turns keys, scrolling, mouse releases and menu commands into changes of the current chart: its
// visible X range, its drawn objects, its curve groups and its template. Handlers fetch the chart
// anew through GetCurrentGraph, and those that change it finish with Redraw. The scroll bar
// depends on m_active, the zoom and m_scrollHeight, so these must be set before its rectangle or
// visibility is worked out. BuildContextMenu remembers the curve and object it was opened on, and
// IsCurrentCurve and IsCurrentObject tell whether such a pointer still belongs to the chart.
std::string MenuText(UINT id, const char* fallback) {
    // An empty result means the resource has no such string, and the built-in text then keeps the
    // menu item from showing blank.
    const std::string text = platform::ui::LoadStringText(id);
    return text.empty() ? fallback : text;
}

// The scroll requests to the ends, under their horizontal names.
constexpr int kScrollToLeft = SB_TOP;
constexpr int kScrollToRight = SB_BOTTOM;
constexpr int kTextObject = 3;
constexpr int kTextCursorMode = 6;

}  // namespace

// ---- activation and keys ----

void COptionGraphWindow::Activate(bool active) {
    // Set before NeedsScrollBar is asked, as that reads m_active.
    m_active = active;
    // Compares the wanted state with the shown one, so an activation that leaves the bar as it was
    // costs no repaint.
    if (m_scrollBar && NeedsScrollBar() != (IsWindowVisible(m_scrollBar) != FALSE)) {
        UpdateScrollBar();
        Redraw(false);
    }
}

bool COptionGraphWindow::PreTranslateMessage(MSG* message) {
    // True tells the caller that the message was consumed as a hot key and has become a command to
    // this window.
    return m_hotKeys && message && m_hWnd && TranslateAccelerator(m_hWnd, m_hotKeys, message) != 0;
}

void COptionGraphWindow::OnKeyDown(WPARAM key) {
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    // The arrows go through WM_HSCROLL, so a key moves the chart by the same step as the bar's
    // arrows. The window stands in for a missing bar, because OnHScroll ignores a null control.
    if ((key == VK_LEFT || key == VK_RIGHT) && NeedsScrollBar()) {
        SendMessage(m_hWnd, WM_HSCROLL, key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT,
                    reinterpret_cast<LPARAM>(m_scrollBar ? m_scrollBar : m_hWnd));
    } else if (key == VK_DELETE && chart) {
        // The check for a selection matters: deleteGraphModel throws on null.
        if (QvOptionGraph::CGraphModelDraw* object = chart->FindSelectedMarker()) deleteGraphModel(object);
    }
}

// ---- the scroll bar ----

bool COptionGraphWindow::NeedsScrollBar() const {
    const QvOptionGraph::CGraph* chart = GetCurrentGraph();
    return chart && chart->IsZoomed() && m_active;
}

RECT COptionGraphWindow::GetScrollBarRect() const {
    RECT rect{};
    if (m_hWnd) GetClientRect(m_hWnd, &rect);
    // The strip lies along the bottom edge; while the bar is hidden m_scrollHeight is 0 and the
    // rectangle has no height.
    rect.top = rect.bottom - m_scrollHeight;
    return rect;
}

void COptionGraphWindow::UpdateScrollBar() {
    if (!m_scrollBar) return;
    if (NeedsScrollBar())
        ShowScrollBar();
    else if (IsWindowVisible(m_scrollBar))
        HideScrollBar();
}

void COptionGraphWindow::ShowScrollBar() {
    // Must come before GetScrollBarRect, which measures the strip by this height.
    m_scrollHeight = GetSystemMetrics(SM_CYVSCROLL);
    const RECT bar = GetScrollBarRect();
    ShowWindow(m_scrollBar, SW_SHOW);
    MoveWindow(m_scrollBar, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, TRUE);
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    // While the user drags the thumb its position is left alone, or each repaint could pull it
    // from under the mouse. OnHScroll clears the flag when SB_THUMBPOSITION arrives.
    if (m_thumbTracking || !chart) return;
    float min = 0, max = 0, fullMin = 0, fullMax = 0;
    chart->GetXRange(min, max, fullMin, fullMax);
    const float full = fullMax - fullMin;
    // An empty full range would make the divisions below fail.
    if (full <= 0) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = kScrollRange;
    // Page and position are the visible range in thousandths of the full one. With 50 to 100
    // visible out of 0 to 200, the page is 50 * 1000 / 200 = 250 and the position 50 / 200 * 1000
    // = 250.
    info.nPage = static_cast<UINT>((max - min) * kScrollRange / full);
    info.nPos = static_cast<int>((min - fullMin) / full * kScrollRange);
    SetScrollInfo(m_scrollBar, SB_CTL, &info, TRUE);
}

void COptionGraphWindow::HideScrollBar() {
    // Zeroed so that GetScrollBarRect gives an empty strip again.
    m_scrollHeight = 0;
    ShowWindow(m_scrollBar, SW_HIDE);
}

void COptionGraphWindow::OnHScroll(int code, HWND control) {
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    if (!control || !chart) return;
    float a = 0, b = 0, c = 0, d = 0;
    // a and b are the ends of the visible range, c and d those of the full one.
    chart->GetXRange(a, b, c, d);
    const float width = b - a;
    float from = a, to = b;
    switch (code) {
        case SB_LINELEFT:
            // At the left end there is nowhere to go. Otherwise a step is a twentieth of the
            // visible width: 50 to 100 becomes 47.5 to 97.5.
            if (IsDoubleEqual(a, c)) return;
            from = a - width / 20;
            to = b - width / 20;
            break;
        case SB_LINERIGHT:
            if (IsDoubleEqual(b, d)) return;
            from = a + width / 20;
            to = b + width / 20;
            break;
        case SB_PAGELEFT:
            // The new range ends where the old one began, so paging skips no part of the curve: 50
            // to 100 becomes 0 to 50.
            from = a - width;
            to = a;
            break;
        case SB_PAGERIGHT:
            from = b;
            to = b + width;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_PAGE | SIF_POS | SIF_TRACKPOS;
            // The thumb's position is read from the bar itself, as the handler is given just the
            // scroll code.
            if (!m_scrollBar || !GetScrollInfo(m_scrollBar, SB_CTL, &info)) return;
            // True during the drag and false at its end, which lets ShowScrollBar set the thumb
            // again.
            m_thumbTracking = code == SB_THUMBTRACK;
            // The inverse of the position set in ShowScrollBar: 250 in a full range of 0 to 200
            // gives 50. The end follows from the old width, so dragging does not change the zoom.
            from = c + (d - c) * static_cast<float>(info.nTrackPos) / kScrollRange;
            to = from + width;
            break;
        }
        case kScrollToRight:
            if (IsDoubleEqual(b, d)) return;
            to = d;
            break;
        case kScrollToLeft:
        default:
            return;
    }
    chart->SetXRange(from, to);
    Redraw(false);
}

// ---- the mouse ----

void COptionGraphWindow::OnLButtonUp() {
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    if (!chart) return;
    std::string text;
    bool placing = false;
    // The text is asked for before the chart handles the release; placing is true just when the
    // dialog was accepted.
    if (chart->GetCursorMode() == kTextCursorMode && m_services.editText) placing = m_services.editText(text);
    // In text mode every zone of the chart places a marker of its own: the one under the mouse
    // keeps it with the dialog's text, unless the user cancelled or left the text empty.
    const int target = chart->FindZoneAt(chart->GetMousePoint());
    // Object counts per zone before the release; a zone whose list is longer afterwards has
    // received a new object.
    std::vector<std::size_t> before;
    for (const QvOptionGraph::CZone* zone : chart->GetZones())
        before.push_back(zone->GetDrawnObjects().size());
    const bool finished = chart->OnLButtonUp();
    // Bounded by both lists, so a change in the number of zones cannot run past the saved counts.
    for (std::size_t i = 0; i < chart->GetZones().size() && i < before.size(); ++i) {
        QvOptionGraph::CZone* zone = chart->GetZones()[i];
        const std::vector<QvOptionGraph::CGraphModelDraw*>& objects = zone->GetDrawnObjects();
        // With counts of 2 and 0 before, 3 and 1 after, and zone 0 under the mouse, zone 0 keeps
        // its new text object and zone 1 loses its own. New objects of other kinds stay where they
        // are.
        if (objects.size() <= before[i] || objects.back()->GetKind() != kTextObject) continue;
        if (placing && !text.empty() && static_cast<int>(i) == target)
            objects.back()->GetStyle().text = text;
        else
            zone->RemoveDrawnObject(objects.back());
    }
    // Keeps the range the chart has after the release, so that RestoreVisibleRange can bring it
    // back after a rebuild.
    float min = 0, max = 0, fullMin = 0, fullMax = 0;
    chart->GetXRange(min, max, fullMin, fullMax);
    StoreVisibleRange(min, max);
    if (finished && m_services.postToMain) m_services.postToMain(kStandardCursor);
    if (placing) Redraw(true);
}

// The argument is compared by address and not dereferenced, so a pointer left from before a
// rebuild may be passed.
bool COptionGraphWindow::IsCurrentCurve(const QvOptionGraph::CGraphDraw* curve) const {
    const QvOptionGraph::CGraph* chart = GetCurrentGraph();
    if (!chart || !curve) return false;
    for (const QvOptionGraph::CZone* zone : chart->GetZones())
        for (const auto& [side, draw] : zone->GetCurveDraws())
            if (draw == curve) return true;
    return false;
}

bool COptionGraphWindow::IsCurrentObject(const QvOptionGraph::CGraphModelDraw* object) const {
    const QvOptionGraph::CGraph* chart = GetCurrentGraph();
    if (!chart || !object) return false;
    // Like IsCurrentCurve, this looks at addresses alone. An object may sit among the chart's own
    // markers or in a zone's list, so both are searched.
    const auto holds = [object](const std::vector<QvOptionGraph::CGraphModelDraw*>& objects) {
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    };
    if (holds(chart->GetMarkers())) return true;
    return std::any_of(chart->GetZones().begin(), chart->GetZones().end(),
                       [&](const QvOptionGraph::CZone* zone) { return holds(zone->GetDrawnObjects()); });
}

// ---- curve style and drawn objects ----

void COptionGraphWindow::EditCurveStyle(QvOptionGraph::CGraphDraw* curve) {
    if (!curve || !m_plot || !curve->GetSeries() || !m_services.editLine) return;
    std::vector<SOptionCurveGroup>& groups = m_plot->GetCurveGroups();
    // The draw does not know its group; the link is the series key, which equals the name made
    // from the group.
    const auto group = std::find_if(groups.begin(), groups.end(), [&](const SOptionCurveGroup& g) {
        return COptionGraphPlot::GetGroupSeriesName(g) == curve->GetSeries()->GetKey();
    });
    if (group == groups.end() || curve->GetCurveIndex() >= curve->GetSeries()->GetCurveCount()) return;
    // The current P/L and the Greeks draw the group's first pair, the P/L at expiry the second.
    const bool firstPair = curve->GetShowInLegend();
    // The dialog edits copies, so a cancel leaves the group as it was. The result goes to the
    // group, not to the draw, since the curves are built anew below.
    COLORREF colour = firstPair ? group->firstColour : group->secondColour;
    int width = firstPair ? group->firstWidth : group->secondWidth;
    if (!m_services.editLine(colour, width)) return;
    (firstPair ? group->firstColour : group->secondColour) = colour;
    (firstPair ? group->firstWidth : group->secondWidth) = width;
    // Cleared before BuildAll, which replaces the charts: the remembered pointer, and the curve
    // argument with it, must not be used afterwards.
    m_menuCurve = nullptr;
    m_plot->BuildAll(true);
    // The look and the visible range belong to the new charts, so both are applied after the
    // rebuild and before the repaint.
    ApplyLook();
    RestoreVisibleRange();
    Redraw(false);
}

void COptionGraphWindow::showGraphModelSettings(QvOptionGraph::CGraphModelDraw* object) {
    if (!object) throw Win32::CException("COptionGraphWindow::showGraphModelSettings", "NULL parameter");
    // A reference into the object, so an accepted edit takes effect without a rebuild.
    QvOptionGraph::SGlyphStyle& style = object->GetStyle();
    if (object->GetKind() == kTextObject) {
        std::string text = style.text;
        if (m_services.editText && m_services.editText(text)) style.text = text;
    } else {
        COLORREF colour = style.lineColour;
        int width = style.lineWidth;
        if (m_services.editLine && m_services.editLine(colour, width)) {
            style.lineColour = colour;
            style.lineWidth = width;
            // A changed line counts as a departure from the template, and the context menu then
            // ticks no template name. A changed text does not.
            m_lookChanged = true;
        }
    }
    Redraw(false);
    // Paints at once instead of waiting for the next WM_PAINT.
    UpdateWindow(m_hWnd);
}

void COptionGraphWindow::deleteGraphModel(QvOptionGraph::CGraphModelDraw* object) {
    if (!object) throw Win32::CException("CGraphWindow::deleteGraphModel", "Invalid parameter");
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    if (!chart) return;
    // Forgotten before the removal, so the menu's command cannot reach a removed object.
    if (object == m_menuObject) m_menuObject = nullptr;
    // An object with a zone is in that zone's list; one without is a marker of the chart itself.
    if (QvOptionGraph::CZone* zone = object->GetZone())
        zone->RemoveDrawnObject(object);
    else
        chart->DeleteMarker(object);
    // The selection may still refer to the object just removed.
    chart->ClearSelection();
    Redraw(true);
}

// ---- the context menu ----

HMENU COptionGraphWindow::BuildContextMenu() {
    // Destroys the previous menu together with its submenus. The window owns the result, so
    // callers must not destroy it.
    if (m_menu) DestroyMenu(m_menu);
    m_menu = CreatePopupMenu();
    QvOptionGraph::CGraph* chart = GetCurrentGraph();
    // Both pointers are kept for the command that follows. A curve under the mouse takes
    // precedence over a selected object when the items are chosen.
    m_menuCurve = chart ? chart->HitTestCurve() : nullptr;
    m_menuObject = chart ? chart->FindSelectedMarker() : nullptr;
    if (m_menuCurve) {
        AppendMenu(m_menu, MF_STRING, kCurveSettings, "Настройки...");
    } else if (m_menuObject) {
        // The drawing menu without "Привязать к": a figure here stays in its zone.
        AppendMenu(m_menu, MF_STRING, kObjectSettings, "Настройки...");
        AppendMenu(m_menu, MF_STRING, kObjectDelete, "Удалить");
    } else {
        AppendMenu(m_menu, MF_STRING, kWindowSettings, "Настройки окна...");
        AppendMenu(m_menu, MF_STRING, kRefresh, "Обновить");
    }
    const bool showPositions = m_plot && m_plot->GetPositions().showPositionsPanel;
    // Inserted at position 0 after the other items, which puts the switch on top of whichever menu
    // was built above.
    InsertMenu(m_menu, 0, MF_BYPOSITION | MF_STRING | (showPositions ? MF_CHECKED : MF_UNCHECKED),
               kTogglePositions, "Показывать панель позиции");

    const std::vector<std::string> names =
        m_services.templateNames ? m_services.templateNames() : std::vector<std::string>();
    const std::string current = m_plot ? m_plot->GetTemplate().GetName() : std::string();
    const HMENU templates = CreatePopupMenu();
    // The command id carries the index: the third name gets 43002. Ids run from 43000 to 43100, so
    // at most 101 names are listed and kTogglePositions at 43103 stays clear of them.
    for (std::size_t i = 0; i < names.size() && kFirstTemplate + i <= kLastTemplate; ++i)
        AppendMenu(templates, MF_STRING | (names[i] == current && !m_lookChanged ? MF_CHECKED : MF_UNCHECKED),
                   kFirstTemplate + static_cast<UINT>(i), names[i].c_str());
    // The separator is added just when there are names above it.
    if (GetMenuItemCount(templates) > 0) AppendMenu(templates, MF_SEPARATOR, 0, nullptr);
    AppendMenu(templates, MF_STRING, kSaveTemplate,
               MenuText(IDS_DESK_SAVE_TEMPLATE, "Сохранить как шаблон...").c_str());
    AppendMenu(templates, MF_STRING, kManageTemplates,
               MenuText(IDS_DESK_MANAGE_TEMPLATES, "Управление шаблонами...").c_str());
    // Once appended, the submenu belongs to m_menu and goes with it.
    AppendMenu(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(templates),
               MenuText(IDS_DESK_APPLY_TEMPLATE, "Применить шаблон").c_str());

    if (GetMenuItemCount(m_menu) > 0) AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
    std::map<int, std::string> desks;
    // Without the service the desktop list stays empty, and -1 matches no listed desktop.
    const int currentDesk = m_services.desktops ? m_services.desktops(desks) : -1;
    const HMENU move = CreatePopupMenu();
    // A desktop is listed if its command id decodes back to its own number, so a choice cannot
    // lead to another one. Desktop 3 would get 41003.
    for (const auto& [number, name] : desks)
        if (DeskOfViewCommand(kFirstDesk + static_cast<unsigned>(number)) == number)
            AppendMenu(move, MF_STRING | (number == currentDesk ? MF_CHECKED : MF_UNCHECKED),
                       kFirstDesk + static_cast<UINT>(number), name.c_str());
    AppendMenu(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(move),
               MenuText(IDS_DESK_MOVE_TO_DESKTOP, "Перенести на рабочий стол").c_str());
    return m_menu;
}

void COptionGraphWindow::OnContextMenu(LPARAM lParam) {
    HMENU menu = nullptr;
    // If building fails, Guard reports it and menu stays null, so nothing is shown.
    Guard("COptionGraphWindow::OnContextMenu", [&] { menu = BuildContextMenu(); });
    // The coordinates are screen ones and are read as signed, as a monitor left of or above the
    // primary one gives negative values. The choice arrives as a WM_COMMAND to this window.
    if (menu && GetMenuItemCount(menu) > 0)
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0, m_hWnd, nullptr);
}

// ---- look and templates ----

void COptionGraphWindow::OnWindowSettings() {
    if (!GetCurrentGraph() || !m_plot) return;
    if (!m_services.editLook) {
        if (m_services.refuse) m_services.refuse("Настройки опционного графика пока недоступны");
    } else if (m_services.editLook(m_plot->GetTemplate())) {
        ApplyLook();
        m_lookChanged = true;
    }
    Redraw(true);
}

void COptionGraphWindow::ApplyTemplateName(const std::string& name) {
    // The template dialogs return an empty name when nothing was chosen, and the current look then
    // stays.
    if (!name.empty()) ApplyTemplate(name);
}
