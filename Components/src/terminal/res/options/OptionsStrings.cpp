// The option desk's texts in the program's first language.
#include "platform/ui/Resource.h"
#include "terminal/res/Areas.h"
#include "terminal/res/options/Resource.h"

namespace res::options {
namespace {

const platform::ui::StringEntry kStrings[] = {
    {IDS_OPTION_EXPIRY_HEADER, "%s (Дней до экспирации %d ) %s"},
    {IDS_OPTION_SETTLE_MARGINED, "Маржируемый"},
    {IDS_OPTION_SETTLE_PREMIUM, "С уплатой премии"},
    {IDS_PORTFOLIO_GROUP_HEADER, "%s %s (До экспирации %d )"},
    {IDS_OPTGRAPH_TITLE, "График"},
    {IDS_OPTION_DESK_TITLE, "Менеджер опционов "},
    {IDS_MODULATOR_HINT,
     "Для создания в моделяторе виртуальной позиции перетяните, зажав клавишу CTRL, в эту область "
     "фьючерс//опцион из раздела котировок или портфеля."},
    {IDS_TEMPLATE_FAILURE, "Ошибка установления шаблона таблицы"},
    {IDS_POSITION_NAME_TAKEN, "Позиция с таким именем уже существует"},
    {IDS_DESK_USER_ATTENTION, "Внимание, пользователь!"},
    {IDS_DELETE_POSITION, "Позиция "},
    {IDS_DELETE_POSITION_FROM, " будет удалена из моделятора позиций"},
    {IDS_DELETE_INSTRUMENT_CAPTION, "Удаление инструмента"},
    {IDS_DELETE_INSTRUMENT, "Инструмент "},
    {IDS_DELETE_INSTRUMENT_FROM, " будет удален из позиций "},
    {IDS_DESK_APPLY_TEMPLATE, "Применить шаблон"},
    {IDS_DESK_MOVE_TO_DESKTOP, "Перенести на рабочий стол"},
    {IDS_DESK_MANAGE_TEMPLATES, "Управление шаблонами..."},
    {IDS_DESK_SAVE_TEMPLATE, "Сохранить как шаблон..."},
    {IDS_DESK_WINDOW_SETTINGS, "Настройки окна"},
    {IDS_OPTGRAPH_SETTINGS, "Настройки"},
    {IDS_OPTGRAPH_AXIS_PRICE, "Цена"},
};

const platform::ui::MenuTemplate kGraph3DMenu{
    IDR_OPTGRAPH3D_MENU,
    {{"graph3d", 0, {{"Настройки окна...", ID_OPTGRAPH3D_SETTINGS}, {"Обновить", ID_OPTGRAPH3D_REFRESH}}}}};

}  // namespace

void Register() {
    platform::ui::RegisterStringTable(kStrings);
    platform::ui::RegisterMenuTemplate(kGraph3DMenu);
}

}  // namespace res::options
