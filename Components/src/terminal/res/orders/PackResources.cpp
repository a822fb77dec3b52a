// The order packs' texts. Texts other areas register under the same numbers are the same words.
#include "platform/ui/Resource.h"
#include "terminal/res/Areas.h"
#include "terminal/res/orders/PackResource.h"

namespace res::orders {
namespace {

// IDS_PACK_TO_PACK ends with a space so that a pack's name can follow it: with "A" it reads "В
// пакет A". IDS_PACK_TITLE has no dash or space at its end, so a caption with the name has to add
// " - " itself. When rewording a row, look for its number in the other tables as well.
const platform::ui::StringEntry kPackStrings[] = {
    {IDS_PACKS_TITLE, "Пакеты заявок"},
    {IDS_PACKS_NAME, "Имя"},
    {IDS_PACKS_CREATED, "Создан"},
    {IDS_PACKS_CHANGED, "Изменен"},
    {IDS_PACKS_NAME_LABEL, "Имя:"},
    {IDS_PACKS_SEND, "Отправить"},
    {IDS_PACKS_CREATE, "Создать"},
    {IDS_PACKS_OPEN, "Открыть"},
    {IDS_PACKS_CANCEL, "Отменить"},
    {IDS_PACKS_INSERT, "Вставить"},
    {IDS_PACKS_NEW, "Новый..."},
    {IDS_PACKS_DELETE, "Удалить"},
    {IDS_PACKS_DELETE_QUESTION, "Удалить пакет?"},
    {IDS_PACKS_ATTENTION, "Внимание"},
    {IDS_PACK_TITLE, "Пакет заявок"},
    {IDS_PACK_ADD, "Добавить"},
    {IDS_PACK_COPY, "Копировать"},
    {IDS_PACK_SEND_ALL, "Отправить все"},
    {IDS_PACK_EDIT, "Изменить"},
    {IDS_PACK_DELETE_ALL, "Удалить все"},
    {IDS_PACK_MOVE, "Переместить"},
    {IDS_PACK_DELETE_ALL_QUESTION, "Удалить все заявки?"},
    {IDS_PACK_CLIENT, "Клиент"},
    {IDS_PACK_ACCOUNT, "Счет"},
    {IDS_PACK_MARKET, "Рынок"},
    {IDS_PACK_INSTRUMENT, "Инструмент"},
    {IDS_PACK_DIRECTION, "Направление"},
    {IDS_PACK_PRICE, "Цена"},
    {IDS_PACK_VOLUME, "Объем"},
    {IDS_PACK_TO_NEW, "В новый пакет"},
    {IDS_PACK_TO_PACK, "В пакет "},
};

}  // namespace

// This is separate from Register() of the same namespace, which does not call it: both have to run
// for the ticket and the packs to have their texts.
void RegisterPacks() { platform::ui::RegisterStringTable(kPackStrings); }

}  // namespace res::orders
