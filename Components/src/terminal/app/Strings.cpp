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
