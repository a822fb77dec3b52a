#pragma once
// The chart window's context menus and the texts its menu code sets.

// The menus under a right click: a pane, a series, a strategy's equity series, a drawing, an
// indicator, an order or level mark, and the first pane of a strategy's chart.
constexpr unsigned IDR_CHART_ZONE_MENU = 345;
constexpr unsigned IDR_CHART_SERIES_MENU = 358;
constexpr unsigned IDR_CHART_EQUITY_MENU = 683;
constexpr unsigned IDR_CHART_DRAWING_MENU = 408;
constexpr unsigned IDR_CHART_INDICATOR_MENU = 409;
constexpr unsigned IDR_CHART_TRADE_ITEM_MENU = 517;
constexpr unsigned IDR_CHART_STRATEGY_ZONE_MENU = 654;

// The delete and edit texts of an order, alert, stop-loss and take-profit mark.
constexpr unsigned IDS_CHART_DELETE_ORDER = 247;
constexpr unsigned IDS_CHART_DELETE_ALERT = 252;
constexpr unsigned IDS_CHART_DELETE_STOPLOSS = 253;
constexpr unsigned IDS_CHART_DELETE_TAKEPROFIT = 254;
constexpr unsigned IDS_CHART_EDIT_ORDER = 255;
constexpr unsigned IDS_CHART_EDIT_ALERT = 256;
constexpr unsigned IDS_CHART_EDIT_STOPLOSS = 257;
constexpr unsigned IDS_CHART_EDIT_TAKEPROFIT = 259;
// Sub-menus the menu code builds or finds by their text.
constexpr unsigned IDS_CHART_HIDE_SERIES = 260;
constexpr unsigned IDS_CHART_INDICATORS = 261;
constexpr unsigned IDS_CHART_DELETE_INDICATOR = 262;
constexpr unsigned IDS_CHART_BIND_TO = 263;
constexpr unsigned IDS_CHART_APPLY_TEMPLATE = 40180;
constexpr unsigned IDS_CHART_MANAGE_TEMPLATES = 40181;
constexpr unsigned IDS_CHART_SAVE_TEMPLATE = 40182;
constexpr unsigned IDS_CHART_MOVE_TO_DESK = 40183;
constexpr unsigned IDS_CHART_GRAPH = 40233;
constexpr unsigned IDS_CHART_PERIOD = 40486;
constexpr unsigned IDS_CHART_WINDOW_SETTINGS = 40237;
constexpr unsigned IDS_CHART_WARNING = 123;
// The level dialog's order ended while it was open.
constexpr unsigned IDS_CHART_LEVEL_INACTIVE = 40024;
constexpr unsigned IDS_CHART_LEVEL_INACTIVE_CAPTION = 40025;

namespace res::charts {
void RegisterMenus();
}  // namespace res::charts
