// The chart window's context menus: the menu of what lies under a right click (a pane, a series, a
// drawing, an indicator, an order or level mark, a strategy chart's first pane), its dynamic sub-menus
// (series to hide or bind to, indicators to delete, templates, workspaces), and the tool bar's style
// and period pop-ups.
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/Resource.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Resource.h"
#include "terminal/app/ReducedMenus.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/ui/ReducedMenus.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/Queries.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/GraphWindowMenuIds.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/charts/TradeInfoDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/controls/ChartFields.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/MenuResource.h"
#include "terminal/server/ServerController.h"
#include "terminal/templates/TemplateStore.h"

using namespace chart_menu;

namespace {

constexpr COLORREF kBuyColour = RGB(0, 180, 0);
constexpr COLORREF kSellColour = RGB(180, 0, 0);
// Greyed together when the pane under the click does not come down to one instrument.
constexpr UINT kOrderCommands[] = {kMenuBuy,        kMenuSell,  kMenuStopLoss,
                                   kMenuTakeProfit, kMenuAlert, kMenuOrderBook};
constexpr UINT kOrderBookIcon = 586;
// The order bar's 16-pixel strip: order, stop-loss, take-profit, alert.
constexpr UINT kOrdersBarBitmap = 208;

std::string Text(UINT id) { return platform::ui::LoadStringText(id); }

// MF_BYCOMMAND also searches the sub-menus, and a command the menu lacks is simply not found.
// Callers can therefore remove or check items without knowing which resource was loaded.
void Remove(HMENU menu, UINT command) { DeleteMenu(menu, command, MF_BYCOMMAND); }
void Check(HMENU menu, UINT command, bool on) {
    CheckMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}
void Grey(HMENU menu, UINT command) { EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED); }

// The position of the menu's first item of that text (read up to 50 characters); -1 when none.
int FindItemByText(HMENU menu, const std::string& text) {
    for (int k = 0, n = GetMenuItemCount(menu); k < n; ++k) {
        // One place goes to the terminator, so 49 characters are read. A longer title comes back
        // cut and does not match its full text.
        char item[50] = {};
        // A length of zero, as a separator gives, is skipped, so an empty text finds nothing.
        if (GetMenuString(menu, static_cast<UINT>(k), item, sizeof item, MF_BYPOSITION) > 0 && text == item)
            return k;
    }
    return -1;
}

// The position of the menu's item with that command; -1 when none.
int FindItemById(HMENU menu, UINT command) {
    // GetMenuItemID gives -1 for an item that opens a sub-menu, so the placeholders searched for
    // by command must be plain items in the resource.
    for (int k = 0, n = GetMenuItemCount(menu); k < n; ++k)
        if (GetMenuItemID(menu, k) == command) return k;
    return -1;
}

// The first pop-up of a menu resource, detached from the loaded bar; the caller destroys it.
HMENU LoadPopup(UINT resource) {
    res::RegisterAll();
    const HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(resource)));
    if (!bar) return nullptr;
    const HMENU popup = GetSubMenu(bar, 0);
    // DestroyMenu takes attached sub-menus with it, so the pop-up has to be detached before the
    // bar is destroyed.
    if (popup) RemoveMenu(bar, 0, MF_BYPOSITION);
    DestroyMenu(bar);
    return popup;
}

// Moves every item of `source` (sub-menus included) to the end of the iconed menu; destroys `source`.
void MoveItems(HMENU source, CIconedMenu& target) {
    // The first item is taken and removed in each round, which keeps the order and ends the loop
    // when the source is empty.
    while (GetMenuItemCount(source) > 0) {
        // Holds 64 characters and the terminator; a longer item text arrives cut.
        char text[65] = {};
        GetMenuString(source, 0, text, sizeof text, MF_BYPOSITION);
        const UINT at = static_cast<UINT>(GetMenuItemCount(target.GetMenu()));
        if (const HMENU sub = GetSubMenu(source, 0)) {
            // RemoveMenu detaches the sub-menu without destroying it, so the handle is still good
            // when the iconed menu takes it over.
            RemoveMenu(source, 0, MF_BYPOSITION);
            target.InsertSubMenu(at, MF_BYPOSITION, sub, text, false);
            continue;
        }
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        // Type, state and command are copied together, so separators, grey and checked items and
        // their commands come over as they were.
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID;
        info.dwTypeData = text;
        info.cch = sizeof text;
        GetMenuItemInfo(source, 0, TRUE, &info);
        // GetMenuItemInfo writes into info, so the pointer is set to the text buffer again before
        // the insert.
        info.dwTypeData = text;
        InsertMenuItem(target.GetMenu(), at, TRUE, &info);
        RemoveMenu(source, 0, MF_BYPOSITION);
    }
    DestroyMenu(source);
}

// Replaces the top-level pop-up found by its text with a new pop-up of the same text in which
// `removed` gives way to `built` (titled `builtText`); `built` null or empty only drops `removed`.
void ReplaceInSubMenu(CIconedMenu& menu, const std::string& title, UINT removed, HMENU built,
                      const std::string& builtText) {
    const HMENU top = menu.GetMenu();
    const int at = FindItemByText(top, title);
    const HMENU sub = at >= 0 ? GetSubMenu(top, at) : nullptr;
    const int position = sub ? FindItemById(sub, removed) : -1;
    if (position < 0) {
        if (built) DestroyMenu(built);
        return;
    }
    // The position stays good after the delete, so the new pop-up lands exactly where the old item
    // was, between the same neighbours.
    DeleteMenu(sub, static_cast<UINT>(position), MF_BYPOSITION);
    if (!built) return;
    if (GetMenuItemCount(built) == 0) {
        DestroyMenu(built);
        return;
    }
    InsertMenu(sub, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(built),
               builtText.c_str());
}

bool ReducedMode() {
    app::IServerAccess* servers = ChartWindowServices().servers;
    app::IServerController* server = servers ? servers->GetServerController(0) : nullptr;
    std::string value;
    // With no server the parameter counts as absent, and IsReducedMenuMode decides from that and
    // the empty value.
    const bool present = server && server->GetServerParameter("QV_BEST", value);
    return app::IsReducedMenuMode(present, value);
}

}  // namespace

namespace chart_menu {

// Turns a menu number back into a series. Hidden series are counted too, as BuildShownSeriesMenu
// does. With instruments of 5 and 2 fields, number 6 is the second field of the second instrument.
// If the number is negative or too high, the result is false and both outputs keep their values.
bool FindSeriesByNumber(const SGraphConfigZone& zone, int number, size_t& instrument, size_t& param) {
    int running = 0;
    for (size_t i = 0; i < zone.instruments.size(); ++i)
        for (size_t p = 0; p < zone.instruments[i].params.size(); ++p, ++running)
            if (running == number) {
                instrument = i;
                param = p;
                return true;
            }
    return false;
}

// Lists the checked series of a pane, with `state` giving further menu flags for an item. The
// caller owns the returned menu, which may be empty.
HMENU BuildShownSeriesMenu(
    const SGraphConfigZone& zone, UINT base, bool skipOnlyCreated,
    const std::function<UINT(const SGraphConfigInstrument&, const SGraphConfigParam&)>& state) {
    const HMENU menu = CreatePopupMenu();
    int running = 0;
    for (const SGraphConfigInstrument& instrument : zone.instruments)
        for (const SGraphConfigParam& param : instrument.params) {
            // The number goes up before the filter. With the second of three series hidden, the
            // items get base + 0 and base + 2, which FindSeriesByNumber resolves to the right
            // ones. Numbering just the visible items would make a command act on another series.
            const int number = running++;
            if (!param.check || (skipOnlyCreated && param.onlycreate) ||
                static_cast<std::size_t>(number) > kMenuRangeLast)
                continue;
            const std::string text = instrument.name + " : " + param.name;
            AppendMenu(menu, MF_STRING | state(instrument, param), base + static_cast<UINT>(number),
                       text.c_str());
        }
    return menu;
}

}  // namespace chart_menu

// All four are overwritten, with null where nothing was hit, so no object of an earlier click
// stays selected.
void CGraphWindow::TakeObjectUnderCursor() {
    const QvGraph::CGraph::STaken taken = m_graph->TakenUnderCursor();
    m_selDrawing = taken.drawing;
    m_selTradeItem = taken.tradeItem;
    m_selIndicator = taken.indicator;
    m_selSeries = taken.series;
}

// Chooses a menu resource by what was hit, moves its items into m_menu, then removes, checks and
// fills them for the current state. The handle returned belongs to m_menu. Null means there is
// nothing to show: no graph, a menu that could not be made, or a series missing from the
// configuration.
HMENU CGraphWindow::BuildContextMenu(POINT client) {
    if (!m_graph) return nullptr;
    TakeObjectUnderCursor();
    if (m_selTradeItem)
        SetMenuTradeItem(m_selTradeItem->GetIdentifier(), m_selTradeItem->GetModelName());
    else
        SetMenuTradeItem(-1, "");
    // Kept in a member because the settings and legend methods use it later to find the pane the
    // menu was opened on.
    m_iContextMenuZone = m_graph->FindZoneAt(client);
    const auto& zones = m_graph->GetZones();
    QvGraph::CZone* zone = m_iContextMenuZone >= 0 && m_iContextMenuZone < static_cast<int>(zones.size())
                               ? zones[m_iContextMenuZone].get()
                               : nullptr;
    // The engine's zone and the configuration entry are checked against their own lists, so either
    // can be null without the other; the code below tests the one it uses.
    const SGraphConfigZone* zoneEntry =
        m_iContextMenuZone >= 0 && m_iContextMenuZone < static_cast<int>(m_graphConfig.size())
            ? &m_graphConfig[m_iContextMenuZone]
            : nullptr;

    // This default remains in one case: a strategy chart's first pane with no object hit. If
    // several objects were hit, the series wins, then the drawing, the indicator and the trade
    // item.
    UINT resource = IDR_CHART_STRATEGY_ZONE_MENU;
    bool legend = false, title = false, norm = false;
    const bool objectHit = m_selSeries || m_selDrawing || m_selIndicator;
    if (m_selSeries) {
        resource = m_isStrategyChart && m_selSeries->GetName() == kMenuEquityKey ? IDR_CHART_EQUITY_MENU
                                                                                 : IDR_CHART_SERIES_MENU;
        legend = m_selSeries->GetLegendShow();
    } else if (m_selDrawing) {
        resource = IDR_CHART_DRAWING_MENU;
    } else if (m_selIndicator) {
        resource = IDR_CHART_INDICATOR_MENU;
        legend = m_selIndicator->GetLegendShow();
    } else if (m_selTradeItem) {
        resource = IDR_CHART_TRADE_ITEM_MENU;
    } else if (!m_isStrategyChart || m_iContextMenuZone != 0) {
        resource = IDR_CHART_ZONE_MENU;
        // Cleared first, so a click outside the panes leaves zeros and not the prices of the
        // previous click.
        m_clickPrices[0] = m_clickPrices[1] = m_clickPrices[2] = 0.0;
        if (zone) RecordClickPrices(client);
    }
    // With an object hit, legend already holds that object's flag and must not be replaced by the
    // pane's.
    if (!objectHit && !m_selTradeItem && zone) {
        legend = zone->GetLegendShow();
        title = zone->GetTitleShow();
        norm = zone->GetNorm();
    }

    const HMENU source = LoadPopup(resource);
    if (!source) return nullptr;
    // Done on the plain menu, before its items move into the iconed one.
    if (resource == IDR_CHART_ZONE_MENU && ReducedMode()) app::ui::RemoveRedundantMenuSeparators(source);
    if (!m_menu.CreatePopup(m_hWnd)) {
        // MoveItems, which would have destroyed the source, is not reached on this path.
        DestroyMenu(source);
        return nullptr;
    }
    MoveItems(source, m_menu);
    const HMENU menu = m_menu.GetMenu();

    // Orders go to one instrument: a pane of one instrument, or of indicators only on one.
    if (!objectHit && !m_selTradeItem) {
        // One instrument with three indicators qualifies. Two instruments do not, nor does a pane
        // without instruments that has two indicators, even if both are computed from one series.
        // A missing entry also counts as no.
        const bool oneInstrument =
            zoneEntry && (zoneEntry->instruments.size() == 1 ||
                          (zoneEntry->instruments.empty() && zoneEntry->mathmodels.size() == 1));
        if (!oneInstrument) {
            for (UINT command : kOrderCommands) Grey(menu, command);
            m_menu.RemoveItemText(kMenuBuy);
            m_menu.RemoveItemText(kMenuSell);
        } else {
            m_menu.AddItemText(kBuyColour, kMenuBuy);
            m_menu.AddItemText(kSellColour, kMenuSell);
        }
        m_menu.SetItemIconFromResource(kOrderBookIcon, kMenuOrderBook);
        m_menu.SetItemIconsFromBitmap(
            kOrdersBarBitmap,
            {{kMenuBuy, 0}, {kMenuSell, 0}, {kMenuStopLoss, 1}, {kMenuTakeProfit, 2}, {kMenuAlert, 3}});
    }

    if (m_selTradeItem) {
        struct STexts {
            UINT remove, edit;
        };
        // Indexed by the trade item's kind, 0 to 3. Take-profit is 1 and stop-loss 2 here, the
        // reverse of the picture strip above, so the two orders must not be mixed.
        static constexpr STexts kTexts[] = {{IDS_CHART_DELETE_ORDER, IDS_CHART_EDIT_ORDER},
                                            {IDS_CHART_DELETE_TAKEPROFIT, IDS_CHART_EDIT_TAKEPROFIT},
                                            {IDS_CHART_DELETE_STOPLOSS, IDS_CHART_EDIT_STOPLOSS},
                                            {IDS_CHART_DELETE_ALERT, IDS_CHART_EDIT_ALERT}};
        const int kind = m_selTradeItem->GetKind();
        const bool known = kind >= 0 && kind < 4;
        // Both items are removed and put in again with the text of the kind, delete at position 0
        // and edit at 1. A kind outside the table gets an empty text. The temporary string lives
        // until InsertMenu has copied it.
        Remove(menu, kMenuDeleteLevel);
        InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, kMenuDeleteLevel,
                   known ? Text(kTexts[kind].remove).c_str() : "");
        Remove(menu, kMenuEditLevel);
        InsertMenu(menu, 1, MF_BYPOSITION | MF_STRING, kMenuEditLevel,
                   known ? Text(kTexts[kind].edit).c_str() : "");
    }

    int period = 1, type = kIntervalMinutes;
    GetInterval(m_graphConfig, period, type);
    if (m_pointAndFigure) {
        Remove(menu, kMenuAddGraph);
        Remove(menu, kMenuPeriodTicks);
    }
    // Zero means that no menu command stands for this interval, and then nothing is checked.
    if (const unsigned current = PeriodMenuCommand(type, period, m_pointAndFigure))
        Check(menu, current, true);
    Check(menu, kMenuTradeByClient, m_bTradeByClient);

    // Looks at the whole chart, not at the clicked pane: a chart of indicators alone counts as
    // empty.
    const bool anyInstrument = std::any_of(m_graphConfig.begin(), m_graphConfig.end(),
                                           [](const SGraphConfigZone& z) { return !z.instruments.empty(); });
    if (!anyInstrument) {
        // An empty chart keeps only the way to add its first series.
        const HMENU keep = CreatePopupMenu();
        AppendMenu(keep, MF_STRING, kMenuAddGraph, "Добавить график...");
        while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
        // A point-and-figure chart or a trade item's menu does not get the add item, so the unused
        // pop-up is destroyed here.
        if (!m_pointAndFigure && resource != IDR_CHART_TRADE_ITEM_MENU)
            m_menu.InsertSubMenu(0, MF_BYPOSITION, keep, Text(IDS_CHART_GRAPH).c_str(), false);
        else
            DestroyMenu(keep);
    } else if (!zoneEntry || (zoneEntry->instruments.empty() && zoneEntry->mathmodels.empty())) {
        // The click was outside the configured panes or on an empty one, so the commands that need
        // a pane's contents go.
        for (UINT command :
             {kMenuAddIndicator, kMenuAddGraph, kMenuHideGraph, kMenuNormalize, kMenuHideIndicatorMenu,
              kMenuLegend, kMenuTitle, kMenuDeleteZone, kMenuStrategyRemove})
            Remove(menu, command);
    } else {
        // From here on zoneEntry is not null and has an instrument or an indicator; the branch
        // above took the other cases.
        Check(menu, kMenuLegend, legend);
        if (m_selSeries) {
            const SGraphConfigInstrument* instrument = nullptr;
            for (const SGraphConfigInstrument& entry : zoneEntry->instruments)
                if (m_selSeries->GetGraphModel() &&
                    entry.ModelName() == m_selSeries->GetGraphModel()->GetName())
                    instrument = &entry;
            const SGraphConfigParam* param = nullptr;
            if (instrument)
                for (const SGraphConfigParam& entry : instrument->params)
                    if (!param && entry.key == m_selSeries->GetName()) param = &entry;
            // The series on the screen has no entry in this pane, so its style and axis are
            // unknown. The half-built pop-up is replaced by a new one, and null makes
            // OnContextMenu show nothing.
            if (!param) {
                m_menu.CreatePopup(m_hWnd);
                return nullptr;
            }
            // As the checks below use it: 1 is points, 2 line, 3 bars, 4 candles and 5 columns. A
            // line-only field is offered line, points and columns; ticks and open interest line
            // and points; other series bars, candles and line.
            const int style = param->style;
            if (IsLineOnlyField(param->key.c_str())) {
                Remove(menu, kMenuStyleBars);
                Remove(menu, kMenuStyleCandles);
                Check(menu, kMenuStyleLine, style == 2);
                Check(menu, kMenuStylePoints, style == 1);
                Check(menu, kMenuStyleColumn, style == 5);
            } else if (instrument->intervalType == kIntervalTicks ||
                       IsOpenInterestField(param->key.c_str())) {
                for (UINT command : {kMenuStyleColumn, kMenuStyleBars, kMenuStyleCandles})
                    Remove(menu, command);
                Check(menu, kMenuStyleLine, style == 2);
                Check(menu, kMenuStylePoints, style == 1);
            } else {
                Remove(menu, kMenuStyleColumn);
                Remove(menu, kMenuStylePoints);
                Check(menu, kMenuStyleBars, style == 3);
                Check(menu, kMenuStyleCandles, style == 4);
                Check(menu, kMenuStyleLine, style == 2);
            }
            Check(menu, kMenuAxisLeft, param->axis == 1);
            Check(menu, kMenuAxisRight, param->axis == 2);
        } else if (!objectHit && !m_selTradeItem) {
            Check(menu, kMenuTitle, title);
            Check(menu, kMenuNormalize, norm);
        }
    }

    // The items that act on an attached strategy go while none is attached; with one, adding goes and
    // the first one's state is checked.
    if (m_strategies.empty()) {
        for (UINT command : {kMenuStrategyShow2, kMenuStrategyPause2, kMenuStrategyRemove, kMenuStrategyShow,
                             kMenuStrategyPause, kMenuStrategyEdit})
            Remove(menu, command);
    } else {
        Remove(menu, kMenuStrategyAdd);
        // With several strategies attached, the checks show the state of the first.
        Check(menu, kMenuStrategyShow, m_strategies.front().shown);
        Check(menu, kMenuStrategyPause, m_strategies.front().paused);
    }

    if (!m_selTradeItem && !m_isStrategyChart) {
        const HMENU templates = CreatePopupMenu();
        std::vector<std::string> names;
        GetTemplateNames(names, kTemplateGraph);
        // The command is the first template command plus the index in this list. The bound keeps
        // it within the range set aside for templates.
        for (size_t i = 0; i < names.size() && i <= kMenuRangeLast; ++i) {
            // Adding an indicator or confirming its settings sets m_noTemplate, so a changed chart
            // ticks no template although its name is still known.
            const bool current = !m_noTemplate && names[i] == m_template.GetName();
            AppendMenu(templates, MF_STRING | (current ? MF_CHECKED : MF_UNCHECKED), kMenuFirstTemplate + i,
                       names[i].c_str());
        }
        if (!names.empty()) AppendMenu(templates, MF_SEPARATOR, 0, nullptr);
        AppendMenu(templates, MF_STRING, kMenuSaveTemplate, Text(IDS_CHART_SAVE_TEMPLATE).c_str());
        AppendMenu(templates, MF_STRING, kMenuManageTemplates, Text(IDS_CHART_MANAGE_TEMPLATES).c_str());
        m_menu.InsertSubMenu(static_cast<UINT>(GetMenuItemCount(menu)), MF_BYPOSITION, templates,
                             Text(IDS_CHART_APPLY_TEMPLATE).c_str(), false);
    }
    if (GetMenuItemCount(menu) > 0 && !m_selTradeItem) AppendMenu(menu, MF_SEPARATOR, 0, nullptr);

    // The shown series of the pane to hide one of, where the pane's "Удалить график" was.
    HMENU hide = nullptr;
    // Without a configuration entry the list stays null, and ReplaceInSubMenu then just drops the
    // placeholder.
    if (zoneEntry)
        hide =
            BuildShownSeriesMenu(*zoneEntry, kMenuFirstHiddenSeries, false,
                                 [](const SGraphConfigInstrument&, const SGraphConfigParam& param) -> UINT {
                                     // The equity series is listed but greyed, so it cannot be
                                     // hidden from here.
                                     return param.key == kMenuEquityKey ? MF_GRAYED : 0;
                                 });
    // On a chart without instruments the sub-menu of this title holds just the add item. The
    // placeholder is not found there, and the list is destroyed instead of inserted.
    ReplaceInSubMenu(m_menu, Text(IDS_CHART_GRAPH), kMenuHideGraph, hide, Text(IDS_CHART_HIDE_SERIES));

    HMENU indicators = nullptr;
    if (zone) {
        indicators = CreatePopupMenu();
        UINT index = 0;
        // The command carries the indicator's position in GetMathModels(), so whoever reads it
        // back must walk the same sequence.
        for (const auto& [axis, draw] : zone->GetMathModels()) {
            if (index > kMenuRangeLast) break;
            AppendMenu(indicators, MF_STRING, kMenuFirstIndicator + index++, draw->GetTitle().c_str());
        }
    } else if (const int at = FindItemByText(menu, Text(IDS_CHART_INDICATORS)); at >= 0) {
        // Greyed by position, since a sub-menu item has no command to find it by.
        EnableMenuItem(menu, static_cast<UINT>(at), MF_BYPOSITION | MF_GRAYED);
    }
    ReplaceInSubMenu(m_menu, Text(IDS_CHART_INDICATORS), kMenuHideIndicatorMenu, indicators,
                     Text(IDS_CHART_DELETE_INDICATOR));

    if (const int at = FindItemById(menu, kMenuBindMenu); at >= 0) {
        // The placeholder goes in any case; a list takes its position if the drawing is bound to a
        // model and the pane has a series to offer.
        DeleteMenu(menu, static_cast<UINT>(at), MF_BYPOSITION);
        QvGraph::CGraphModel* bound = m_selDrawing ? m_selDrawing->GetGraphModel() : nullptr;
        if (zoneEntry && bound) {
            const std::string curve = m_selDrawing->GetCurveKey();
            const HMENU bind = BuildShownSeriesMenu(
                *zoneEntry, kMenuFirstBindSeries, true,
                [&](const SGraphConfigInstrument& instrument, const SGraphConfigParam& param) -> UINT {
                    // The series the drawing is bound to now is ticked and greyed, so it shows as
                    // current but cannot be chosen again.
                    return instrument.ModelName() == bound->GetName() && param.key == curve
                               ? MF_CHECKED | MF_GRAYED
                               : 0;
                });
            if (GetMenuItemCount(bind) > 0)
                InsertMenu(menu, static_cast<UINT>(at), MF_BYPOSITION | MF_POPUP,
                           reinterpret_cast<UINT_PTR>(bind), Text(IDS_CHART_BIND_TO).c_str());
            else
                DestroyMenu(bind);
        }
    }

    if (!m_selTradeItem) {
        const HMENU desks = CreatePopupMenu();
        std::map<int, std::string> workspaces;
        int current = -1;
        if (app::IMainWindowServices* window = ChartWindowServices().window)
            current = window->GetWorkspaceWindows(workspaces);
        // The command carries the workspace's own number, not its place in the list: numbers 0 and
        // 3 give the first desk command plus 0 and plus 3. If current stays -1, nothing is ticked.
        for (const auto& [number, name] : workspaces)
            if (number >= 0 && static_cast<std::size_t>(number) <= kMenuRangeLast)
                AppendMenu(desks, MF_STRING | (number == current ? MF_CHECKED : MF_UNCHECKED),
                           kMenuFirstDesk + static_cast<UINT>(number), name.c_str());
        m_menu.InsertSubMenu(static_cast<UINT>(GetMenuItemCount(menu)), MF_BYPOSITION, desks,
                             Text(IDS_CHART_MOVE_TO_DESK).c_str(), false);
    }
    return menu;
}

// Builds the menu for the point and shows it at the same point in screen coordinates. After an
// exception the pop-up is made anew, so that a half-filled one is not left in m_menu.
void CGraphWindow::OnContextMenu(LPARAM lParam) {
    if (!m_graph) return;
    // From the keys: the menu of the chart's middle, shown there, wherever the pointer is.
    const POINT screen = platform::ui::ContextMenuPoint(m_hWnd, lParam);
    POINT client = screen;
    ScreenToClient(m_hWnd, &client);
    try {
        if (!BuildContextMenu(client)) return;
    } catch (const Win32::CException& e) {
        m_menu.CreatePopup(m_hWnd);
        ShowError(e.GetWhere(), e.GetMessage());
        return;
    } catch (...) {
        m_menu.CreatePopup(m_hWnd);
        return;
    }
    if (GetMenuItemCount(m_menu.GetMenu()) > 0) m_menu.TrackPopup(TPM_RIGHTBUTTON, screen.x, screen.y);
}

// The returned handle is a sub-menu of m_toolMenu, which stays loaded until the next tool menu is
// built. The caller must not destroy it, and it is dead once this method or BuildPeriodMenu runs
// again.
HMENU CGraphWindow::BuildGraphTypeMenu() {
    if (m_toolMenu) DestroyMenu(m_toolMenu);
    m_toolMenu = LoadPopup(IDR_CHART_SERIES_MENU);
    if (!m_toolMenu) return nullptr;
    // Taken by position, so the style pop-up has to stay the second item of the series menu
    // resource.
    return GetSubMenu(m_toolMenu, 1);
}

HMENU CGraphWindow::BuildPeriodMenu() {
    if (m_toolMenu) DestroyMenu(m_toolMenu);
    m_toolMenu = LoadPopup(IDR_CHART_ZONE_MENU);
    if (!m_toolMenu) return nullptr;
    // Found by its title, so the resource's item text and the string must agree; otherwise the
    // result is null and TrackToolMenu shows nothing.
    const int at = FindItemByText(m_toolMenu, Text(IDS_CHART_PERIOD));
    const HMENU periods = at >= 0 ? GetSubMenu(m_toolMenu, at) : nullptr;
    if (!periods) return nullptr;
    if (m_pointAndFigure) {
        // The order matters: position 0 in the next line is counted after the ticks item has gone.
        Remove(periods, kMenuPeriodTicks);
        DeleteMenu(periods, 0, MF_BYPOSITION);
    }
    int period = 1, type = kIntervalMinutes;
    GetInterval(m_graphConfig, period, type);
    if (const unsigned current = PeriodMenuCommand(type, period, m_pointAndFigure))
        Check(periods, current, true);
    return periods;
}

// Opens at the pointer, and the choice reaches m_hWnd as a command message. The null that either
// builder returns on failure is accepted and ignored.
void CGraphWindow::TrackToolMenu(HMENU menu) {
    if (!menu) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
}
