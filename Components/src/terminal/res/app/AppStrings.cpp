// The first language's texts of the application controller.
#include "platform/ui/Resource.h"
#include "terminal/res/Areas.h"
#include "terminal/res/app/Resource.h"

namespace res::app {
namespace {

// The table has static storage, so its address stays good after Register returns. Where a text has
// two %s, their order is part of the contract with the caller: IDS_UPDATER_UNUSABLE takes the path
// first, then the reason.
constexpr platform::ui::StringEntry kStrings[] = {
    {IDS_MARKET_NOT_CHOSEN,
     "Вы пытаетесь выполнить операцию над данными с рынка, отсутствующего в списке. Настройка рынков "
     "осуществляется в Меню: Вид -> Выбрать рынки."},
    {IDS_ATTENTION_USER, "Внимание, пользователь!"},
    {IDS_EXTERNAL_CONNECTOR_STOPS,
     "Использован механизм внешних коннекторов, в котором функции работы со стоп-лоссами и "
     "тейк-профитами недоступны!"},
    {IDS_SECOND_LANGUAGE_MISSING,
     "Библиотека второго языка интерфейса не найдена или повреждена; тексты программы показываются "
     "на русском языке."},
    {IDS_UPDATER_UNUSABLE, "Библиотека обновлений \"%s\" не может быть использована: %s"},
    {IDS_UPDATER_CAPTION, "Обновление программы"},
    {IDS_CONFIG_ENTRY_SKIPPED, "Файл конфигурации \"%s\": запись пропущена (%s)."},
    {IDS_CONFIG_CAPTION, "Файл конфигурации"},
    {IDS_MANUAL_SITE_MISSING, "Руководство пользователя не найдено. Программа искала его здесь:"},
    {IDS_TRANS_WORKING_COPY_LOST, "Не удается восстановить последний набранный текст"},
    {IDS_TRANS_TEMPLATE_MISSING, "Проверьте наличие шаблона"},
};

}  // namespace

// Keeps a once-guard of its own besides the one in RegisterAll, so a direct call before or after
// RegisterAll adds no second copy. The lambda needs no capture because kStrings is at namespace
// scope.
void Register() {
    static const bool registered = [] {
        platform::ui::RegisterStringTable(kStrings);
        return true;
    }();
    (void)registered;
}

}  // namespace res::app
