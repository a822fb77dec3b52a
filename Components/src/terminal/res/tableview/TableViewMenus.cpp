// The table views' row menu and header menu, and the texts of the items the row menu adds.
#include "platform/ui/Resource.h"
#include "terminal/res/Areas.h"
#include "terminal/res/tableview/Resource.h"

namespace res::tableview {
namespace {

using platform::ui::MenuTemplate;

// A Windows shortcut menu has to be a popup, so the commands sit one level down, under a single
// entry whose id 0 marks it as no command. The command ids do not follow the display order (32776
// comes before 32773), so a handler must go by id and never work one out from the position.
const MenuTemplate kRowMenu{IDR_TABLEVIEW_ROW_MENU,
                            {{"tabedit",
                              0,
                              {{"Добавить...", 32776},
                               {"Копировать...", 32773},
                               {"Редактировать...", 32774},
                               {"Удалить", 32775},
                               {"Просмотреть...", 33037}}}}};

// The {nullptr} entries have neither text nor id and split the commands into three groups: filter,
// sorting and columns. They count as positions in this list: "Столбцы" is entry 7 counted from
// zero, not 5.
const MenuTemplate kHeaderMenu{IDR_TABLEVIEW_HEADER_MENU,
                               {{"top",
                                 0,
                                 {{"Фильтр", 32935},
                                  {"Сбросить фильтр", 33654},
                                  {"Сбросить все фильтры", 33655},
                                  {nullptr},
                                  {"Сортировка по возрастанию", 32936},
                                  {"Сортировка по убыванию", 32937},
                                  {nullptr},
                                  {"Столбцы", 32947},
                                  {"Скрыть столбец", 33664}}}}};

// None of these texts occurs in kRowMenu, so an entry added here alone puts nothing into that
// menu; the code that extends the menu must ask for it by id.
const platform::ui::StringEntry kViewMenuStrings[] = {
    {IDS_TV_BUY, "Купить..."},
    {IDS_TV_SELL, "Продать..."},
    {IDS_TV_CLOSE_POSITIONS, "Закрытие позиций"},
    {IDS_TV_GROUP_ORDER, "Выставить групповую заявку"},
    {IDS_TV_GROUP_STOPLOSS, "Выставить групповой стоп-лосс"},
    {IDS_TV_GROUP_TAKEPROFIT, "Выставить групповой тейк-профит"},
    {IDS_TV_TRUST_OPERATIONS, "Операции ДУ"},
    {IDS_TV_TICKERS, "Тикеры"},
    {IDS_TV_HISTORY, "История"},
    {IDS_TV_LOOK_SETTINGS, "Настройки вида"},
    {IDS_TV_COLUMN_SETTINGS, "Настройки столбцов"},
    {IDS_TV_MOVE_TO_WORKSPACE, "Перенести на рабочий стол"},
    {IDS_TV_REFRESH_TABLE, "Обновить таблицу"},
};

}  // namespace

void RegisterMenus() {
    platform::ui::RegisterMenuTemplate(kRowMenu);
    platform::ui::RegisterMenuTemplate(kHeaderMenu);
    platform::ui::RegisterStringTable(kViewMenuStrings);
}

}  // namespace res::tableview
