#include "terminal/app/Strings.h"

#include "platform/ui/Resource.h"

namespace app {
namespace {

constexpr platform::ui::StringEntry kStrings[] = {
    {IDS_ALREADY_RUNNING, "Из текущей папки уже запущен один экземпляр приложения."},
    {IDS_CANNOT_START, "Невозможно запустить программу"},
    {IDS_CONDITION_NOT_USED, "Не используется"},
    {IDS_EVENT_CAPTION_NOTICE, "Внимание!"},
    {IDS_EVENT_CAPTION_ERROR, "Ошибка."},
    {IDS_ATTENTION, "Внимание"},
    {IDS_RECONNECT_TO_APPLY, "Данные изменения вступят в силу только после переподключения."},
    {IDS_SERVER, "Сервер"},
    {IDS_GO_LIBRARY_STARTED, "Библиотека ГО запущена"},
    {IDS_GO_LIBRARY_FAILED, "Ошибка при запуске библиотеки ГО "},
    {IDS_SETTINGS_NOT_SAVED, "Ошибка сохранения настроек"},
    {IDS_SETTINGS_NOT_LOADED, "Ошибка загрузки настроек"},
    {IDS_SETTINGS_DAMAGED_KEPT,
     "Файл настроек не прочитан: %s\nЕго копия сохранена как \"%s\". До сохранения настроек действуют "
     "значения по умолчанию."},
    {IDS_SETTINGS_DAMAGED,
     "Файл настроек не прочитан: %s\nДо сохранения настроек действуют значения по умолчанию."},
    {IDS_SETTINGS_MISSING, "Файл настроек \"%s\" не найден, действуют значения по умолчанию."},
    {IDS_PASSWORD_NOT_SAVED, "Пароль (%s) не сохранён: нет доступа к ключу защиты данных (%s)."},
    {IDS_PASSWORD_LOST,
     "Сохранённый пароль (%s) не может быть прочитан этим пользователем; введите его заново."},
};

}  // namespace

void RegisterProgramStrings() {
    static const bool registered = [] {
        platform::ui::RegisterStringTable(kStrings);
        return true;
    }();
    (void)registered;
}

const char* FindProgramString(UINT id) {
    RegisterProgramStrings();
    return platform::ui::FindString(id);
}

std::string LoadProgramString(UINT id) {
    const char* text = FindProgramString(id);
    return text ? text : "";
}

}  // namespace app
