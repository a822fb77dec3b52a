// The chart window's context menus and their texts.
#include "platform/ui/Resource.h"
#include "terminal/res/charts/MenuResource.h"

namespace res::charts {
namespace {

using platform::ui::MenuTemplate;

// The single outer entry "zone" is a wrapper: a context menu is shown from a popup, so the real
// items sit one level down. An entry with id 0 and a list opens a submenu, and {nullptr} is a
// separator. The period commands run without a gap from 33222 (ticks) to 33232 (months) in menu
// order; separators take no id. Keep the numbers in step with the code that handles the commands.
const MenuTemplate kZoneMenu{
    IDR_CHART_ZONE_MENU,
    {{"zone",
      0,
      {{"Купить...", 33529},
       {"Продать...", 33530},
       {nullptr},
       {"Выставить стоп-лосс", 32952},
       {"Выставить тейк-профит", 32953},
       {"Выставить алерт", 32984},
       {nullptr},
       {"Стакан", 33528},
       {nullptr},
       {"Торговля по клиенту", 33475},
       {nullptr},
       {"Перезапросить", 32941},
       {"Отменить последнее действие", 32942},
       {"Показать весь период", 33100},
       {"Период",
        0,
        {{"Тики", 33222},
         {nullptr},
         {"1 мин", 33223},
         {"5 мин", 33224},
         {"10 мин", 33225},
         {"15 мин", 33226},
         {"20 мин", 33227},
         {"30 мин", 33228},
         {"60 мин", 33229},
         {nullptr},
         {"Дневки", 33230},
         {"Недели", 33231},
         {"Месяцы", 33232}}},
       {nullptr},
       {"График",
        0,
        {{"Добавить график...", 33217}, {"Редактировать график...", 33237}, {"Удалить график", 33218}}},
       {"Индикаторы", 0, {{"Добавить индикатор...", 33259}, {"Удалить индикатор", 33470}}},
       {"Стратегии",
        0,
        {{"Добавить на график...", 33511},
         {"Показывать", 33542},
         {"Приостановить работу", 33543},
         {"Удалить с графика", 33508},
         {nullptr},
         {"Создать новую...", 33544},
         {"Редактировать текущую", 33545}}},
       {nullptr},
       {"Область", 0, {{"Удалить", 33234}, {"Заголовок", 33219}, {"Легенда", 33220}, {"Нормировать", 33221}}},
       {nullptr},
       {"Печать...", 57607},
       {nullptr},
       {"Создать аналогичное окно", 33233},
       {"Настройки окна...", 33102}}}}};

// Equal captions do not mean equal commands: "Удалить график" is 33214 here but 33218 in the zone
// menu. The five drawing styles take consecutive ids, 33209 to 33213.
const MenuTemplate kSeriesMenu{
    IDR_CHART_SERIES_MENU,
    {{"series",
      0,
      {{"Легенда", 33220},
       {"Изменить стиль графика",
        0,
        {{"Бары", 33209}, {"Свечи", 33210}, {"Линия", 33211}, {"Точки", 33212}, {"Столбец", 33213}}},
       {"Шкала", 0, {{"Слева", 33556}, {"Справа", 33557}}},
       {"Удалить график", 33214},
       {"Настройки...", 33215}}}}};

// Settings use the same command, 33215, as the series menu under a longer caption, and the scale
// items are shared too. A handler for these ids cannot tell from the id alone which menu was open.
const MenuTemplate kEquityMenu{IDR_CHART_EQUITY_MENU,
                               {{"equity",
                                 0,
                                 {{"Открыть окно стратегии", 33216},
                                  {"Настройки графика...", 33215},
                                  {"Легенда", 33220},
                                  {"Шкала", 0, {{"Слева", 33556}, {"Справа", 33557}}}}}}};

// The binding item is a plain command without a submenu. Its words are repeated in kMenuStrings as
// IDS_CHART_BIND_TO, so a new wording has to be made in both places.
const MenuTemplate kDrawingMenu{
    IDR_CHART_DRAWING_MENU,
    {{"drawing", 0, {{"Настройки...", 33250}, {"Привязать к", 33252}, {"Удалить", 33253}}}}};

// Legend is command 33220, as in the zone, series, equity and strategy menus, while settings and
// removal have ids that differ from those of a series.
const MenuTemplate kIndicatorMenu{
    IDR_CHART_INDICATOR_MENU,
    {{"indicator", 0, {{"Легенда", 33220}, {"Настройки...", 33258}, {"Удалить", 33260}}}}};

// The captions are general; kMenuStrings has separate edit and delete texts for an order, an
// alert, a stop-loss and a take-profit.
const MenuTemplate kTradeItemMenu{IDR_CHART_TRADE_ITEM_MENU,
                                  {{"trade", 0, {{"Задать уровень...", 33468}, {"Удалить приказ", 33469}}}}};

// A reduced zone menu: it has no trading, period or indicator items, and its chart submenu lacks
// the edit command. The items it keeps use the zone menu's ids, such as 33217 for adding a chart,
// so a changed id must be changed in both.
const MenuTemplate kStrategyZoneMenu{
    IDR_CHART_STRATEGY_ZONE_MENU,
    {{"strategy",
      0,
      {{"Открыть окно стратегии", 33216},
       {"График", 0, {{"Добавить график...", 33217}, {"Удалить график", 33218}}},
       {"Показать весь период", 33100},
       {"Настройки графика...", 33215},
       {"Область", 0, {{"Заголовок", 33219}, {"Легенда", 33220}}},
       {"Настройки окна...", 33102},
       {nullptr},
       {"Печать...", 57607}}}}};

// Go by the text and not the name: IDS_CHART_HIDE_SERIES reads "delete the chart", the same words
// as the menu items 33214 and 33218.
const platform::ui::StringEntry kMenuStrings[] = {
    {IDS_CHART_DELETE_ORDER, "Удалить заявку"},
    {IDS_CHART_DELETE_ALERT, "Удалить алерт"},
    {IDS_CHART_DELETE_STOPLOSS, "Удалить стоп-лосс"},
    {IDS_CHART_DELETE_TAKEPROFIT, "Удалить тейк-профит"},
    {IDS_CHART_EDIT_ORDER, "Редактировать заявку"},
    {IDS_CHART_EDIT_ALERT, "Редактировать алерт"},
    {IDS_CHART_EDIT_STOPLOSS, "Редактировать стоп-лосс"},
    {IDS_CHART_EDIT_TAKEPROFIT, "Редактировать тейк-профит"},
    {IDS_CHART_HIDE_SERIES, "Удалить график"},
    {IDS_CHART_INDICATORS, "Индикаторы"},
    {IDS_CHART_DELETE_INDICATOR, "Удалить индикатор"},
    {IDS_CHART_BIND_TO, "Привязать к"},
    {IDS_CHART_APPLY_TEMPLATE, "Применить шаблон"},
    {IDS_CHART_MANAGE_TEMPLATES, "Управление шаблонами..."},
    {IDS_CHART_SAVE_TEMPLATE, "Сохранить как шаблон..."},
    {IDS_CHART_MOVE_TO_DESK, "Перенести на рабочий стол"},
    {IDS_CHART_GRAPH, "График"},
    {IDS_CHART_PERIOD, "Период"},
    {IDS_CHART_WINDOW_SETTINGS, "Настройки окна"},
    {IDS_CHART_WARNING, "Предупреждение"},
    {IDS_CHART_LEVEL_INACTIVE, "Редактируемый приказ перестал быть активным."},
    {IDS_CHART_LEVEL_INACTIVE_CAPTION, "Предупреждение."},
};

}  // namespace

// Each menu is registered through its address, without a copy, and a new menu must be added to
// this list to be found by its id. Register() calls this function along with the window's own
// strings.
void RegisterMenus() {
    for (const MenuTemplate* menu : {&kZoneMenu, &kSeriesMenu, &kEquityMenu, &kDrawingMenu, &kIndicatorMenu,
                                     &kTradeItemMenu, &kStrategyZoneMenu})
        platform::ui::RegisterMenuTemplate(*menu);
    platform::ui::RegisterStringTable(kMenuStrings);
}

}  // namespace res::charts
