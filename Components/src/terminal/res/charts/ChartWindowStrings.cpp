/*
 * Supplies the chart window's titles and messages, and registers them together with the chart
 * menus and settings pages through one call.
 */
#include "platform/ui/Resource.h"
#include "terminal/res/Areas.h"
#include "terminal/res/charts/MenuResource.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/res/charts/SettingsPageResource.h"

namespace res::charts {
namespace {

// The titles are printf formats, so the arguments must match in number, order and type. The
// minutes title takes an int in third place: with 5 it gives "5 мин" between the strings. The
// ticks and days titles take three strings and no number.
const platform::ui::StringEntry kChartWindowStrings[] = {
    {IDS_CHART_TITLE, "График"},
    {IDS_CHART_ZONE_NAME, "[%d] Область"},
    {IDS_CHART_STRATEGY_TITLE, "График доходности стратегии \"%s\""},
    {IDS_CHART_TICKS_TITLE, "%s %s, Тики %s"},
    {IDS_CHART_DAYS_TITLE, "%s %s, Дневки %s"},
    {IDS_CHART_MINUTES_TITLE, "%s %s, %d мин %s"},
    {IDS_CHART_PERIOD_STRATEGY, "На графике работает стратегия, изменение периода невозможно."},
    {IDS_CHART_PERIOD_CAPTION, "Изменение периода"},
    {IDS_CHART_NEW_TEMPLATE, "Новый шаблон"},
    {IDS_CHART_EDIT_TEMPLATE, "Редактирование шаблона"},
    {IDS_CHART_NORM_QUESTION, "Включить нормирование графиков и индикаторов после их добавления в область?"},
    {IDS_CHART_STRATEGY_ZONE, "Добавление элемента невозможно.\nВ этой области работает стратегия!"},
    {IDS_CHART_STRATEGY_ZONE_CAPTION, "Добавлениие графика или индикатора"},
};

}  // namespace

void Register() {
    platform::ui::RegisterStringTable(kChartWindowStrings);
    RegisterMenus();
    RegisterSettingsPages();
}

}  // namespace res::charts
