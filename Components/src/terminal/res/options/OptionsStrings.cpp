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
};

}  // namespace

void Register() { platform::ui::RegisterStringTable(kStrings); }

}  // namespace res::options
