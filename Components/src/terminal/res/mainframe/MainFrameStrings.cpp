// The first language's texts of the main frame.
#include "platform/ui/Resource.h"
#include "terminal/res/Areas.h"
#include "terminal/res/mainframe/Resource.h"

namespace res::mainframe {
namespace {

constexpr platform::ui::StringEntry kStrings[] = {
    {IDS_NO_TRADING_SYSTEM,
     "Хотя бы одна торговая система должна быть активна. Измените настройки и перезапустите приложение."},
    {IDS_ACTIVE_ORDERS_REMAIN,
     "Внимание! У вас остались активные заявки, стоплоссы и/или тейкпрофиты. Продолжить?"},
    {IDS_WARNING_CAPTION, "Предупреждение"},
    {IDS_PANE_EVENTS, "Журнал"},
    {IDS_PANE_INFO, "Инфо"},
    {IDS_PANE_CLIENTS, "Клиенты"},
    {IDS_PANE_FILES, "Файлы"},
};

}  // namespace

void Register() {
    static const bool registered = [] {
        platform::ui::RegisterStringTable(kStrings);
        return true;
    }();
    (void)registered;
}

}  // namespace res::mainframe
