#pragma once
// Commands of the chart window's context menus, and the numbering of a pane's series in their
// dynamic sub-menus.

#include <cstddef>
#include <functional>

#include "platform/ui/frame/Menu.h"
#include "terminal/chartwindow/GraphConfig.h"

namespace chart_menu {

constexpr const char* kMenuEquityKey = "tabEquity.I_PROFIT";

constexpr UINT kMenuBuy = 33529, kMenuSell = 33530, kMenuStopLoss = 32952, kMenuTakeProfit = 32953,
               kMenuAlert = 32984, kMenuOrderBook = 33528;
constexpr UINT kMenuTradeByClient = 33475;
constexpr UINT kMenuRefresh = 32941, kMenuUndo = 32942;
constexpr UINT kMenuPeriodTicks = 33222;
constexpr UINT kMenuAddGraph = 33217, kMenuEditGraph = 33237, kMenuHideGraph = 33218;
constexpr UINT kMenuAddIndicator = 33259, kMenuHideIndicatorMenu = 33470;
constexpr UINT kMenuStrategyAdd = 33511, kMenuStrategyShow = 33542, kMenuStrategyPause = 33543,
               kMenuStrategyRemove = 33508, kMenuStrategyNew = 33544, kMenuStrategyEdit = 33545,
               kMenuStrategyShow2 = 33515, kMenuStrategyPause2 = 33514, kMenuStrategyWindow = 33216;
constexpr UINT kMenuDeleteZone = 33234, kMenuTitle = 33219, kMenuLegend = 33220, kMenuNormalize = 33221;
constexpr UINT kMenuSimilarWindow = 33233, kMenuWindowSettings = 33102;
constexpr UINT kMenuStyleBars = 33209, kMenuStyleCandles = 33210, kMenuStyleLine = 33211,
               kMenuStylePoints = 33212, kMenuStyleColumn = 33213;
constexpr UINT kMenuAxisLeft = 33556, kMenuAxisRight = 33557;
constexpr UINT kMenuDeleteSeries = 33214, kMenuSeriesSettings = 33215;
constexpr UINT kMenuDrawingSettings = 33250, kMenuBindMenu = 33252, kMenuDeleteDrawing = 33253;
constexpr UINT kMenuIndicatorSettings = 33258, kMenuDeleteIndicator = 33260;
constexpr UINT kMenuEditLevel = 33468, kMenuDeleteLevel = 33469;
// "Удалить" of the chart tool bar: whatever is selected.
constexpr UINT kMenuDeleteSelected = 33432;
constexpr UINT kMenuGraphTypeMenu = 119, kMenuPeriodMenu = 33471;

// Each dynamic range holds 101 commands: base + 0 ... base + 100.
constexpr std::size_t kMenuRangeLast = 100;
constexpr UINT kMenuFirstDesk = 41000, kMenuFirstHiddenSeries = 42000, kMenuFirstTemplate = 43000,
               kMenuFirstBindSeries = 44000, kMenuFirstIndicator = 45000;
constexpr UINT kMenuManageTemplates = 43201, kMenuSaveTemplate = 43202;

inline bool InRange(UINT id, UINT base) { return id >= base && id <= base + kMenuRangeLast; }

// The series of a pane's instruments numbered from 0 in configuration order, shown or not: the
// instrument and series entry of a number; false past the end.
bool FindSeriesByNumber(const SGraphConfigZone& zone, int number, std::size_t& instrument,
                        std::size_t& param);

// A pop-up of the pane's shown series ("instrument : series") numbered from `base`; `state` adds the
// flags of an item.
HMENU BuildShownSeriesMenu(
    const SGraphConfigZone& zone, UINT base, bool skipOnlyCreated,
    const std::function<UINT(const SGraphConfigInstrument&, const SGraphConfigParam&)>& state);

}  // namespace chart_menu
