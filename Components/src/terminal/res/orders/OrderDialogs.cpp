// The order ticket's template and texts. The template holds every control group once, in the
// places the ticket's layouts start from: the ticket moves the groups for each transaction kind.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/orders/Resource.h"

namespace res::orders {
namespace {

using platform::ui::DialogTemplate;

// Both dialogs of this file share these flags. DS_SETFONT makes the "Tahoma", 8 of a template
// count: without it the dialog falls back to the system font, and since dialog units are scaled by
// the font, each position and size would change with it. There is no sizing border, so the user
// cannot drag the window larger.
constexpr DWORD kTicketStyle = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// ES_AUTOHSCROLL lets a text run past the visible width; without it typing stops at the right
// edge. ES_NUMBER is absent, so decimals can be typed, but so can letters: a numeric field has to
// be parsed and checked when it is read.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The user can pick an item but not type one. CBS_SORT is left out, so added items stay in the
// order they were added and an index follows the filling order.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Unlike kList this one takes typed text as well; the ticket uses it for IDC_TICKET_BROKERREF. A
// typed value need not match a list item, in which case the selection index is CB_ERR, so the
// value has to be read as the control's text.
constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
// The button flips its own mark on a click. By the time the click notification arrives the state
// is already the new one, so a handler reads it and must not toggle it again.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Checking one clears the others of its group, and a group runs from a control with WS_GROUP to
// the next control that has it. WS_GROUP is therefore added where the first button of a pair is
// listed: IDC_TICKET_EQUAL, IDC_TICKET_IN_SYSTEM and IDC_TICKET_NON_EXCHANGE. Lose it on
// IDC_TICKET_IN_SYSTEM and choosing a destination would also clear the quantity mode.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
// A group box draws a border and a caption and takes no focus. It does not own the controls inside
// it, so moving or hiding a frame leaves them where they are.
constexpr DWORD kFrame = BS_GROUPBOX;
// SS_LEFT wraps at the label's width, and a label 8 units high shows one line. A longer text set
// at run time loses its wrapped part unless the label is widened.
constexpr DWORD kLabel = SS_LEFT;
// A push button keeps no state after it is released. Buy and sell are such buttons, so the chosen
// direction has to be held outside the controls. IDOK takes BS_DEFPUSHBUTTON instead, which makes
// Enter press it.
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
// This is the window class of the date picker from the common controls library. The class must be
// registered before a dialog that uses it is created, or creating the dialog fails. The pickers
// here lack DTS_SHOWNONE, so they always hold a date; for the hedge and the validity the check box
// beside the picker tells whether that date applies.
constexpr const char* kPicker = "SysDateTimePick32";

// Column of the labels and of the fields beside them inside the frames.
constexpr short L = 14, F = 92, W = 144;

// Some groups share a place and are alternatives: the frames of the quantity row and of the PFTS
// range are both at 7, 122, and the destination and the order type both stand at y 190. The route
// list covers the right part of list 1053, from x 184 to 236. The BEX rows reach 428 + 12 = 440,
// past the height of 420, until a layout places them. Fields of the F column end at 92 + 144 =
// 236, 7 units inside the frames' edge at 243. The order of the entries is the tab order.
const DialogTemplate kTicket{
    IDD_ORDER_TICKET,
    "Новая заявка",
    250,
    420,
    "Tahoma",
    8,
    kTicketStyle,
    {
        {"Button", IDC_TICKET_USER_FRAME, "Пользователь", 7, 2, 236, 48, kFrame},
        {"ComboBox", 10001, "", L, 13, 222, 14, kList},
        {"ComboBox", IDC_TICKET_ACCOUNT, "", L, 31, 110, 14, kList},
        {"ComboBox", IDC_TICKET_BROKERREF, "", 128, 31, 108, 14, kDropDown},

        {"Button", IDC_TICKET_INSTRUMENT_FRAME, "Инструмент", 7, 54, 236, 66, kFrame},
        {"ComboBox", 10000, "", L, 65, 110, 14, kList},
        {"ComboBox", 1053, "", 128, 65, 108, 14, kList},
        {"ComboBox", IDC_TICKET_ROUTE, "", 184, 65, 52, 14, kList},
        {"Button", IDC_TICKET_BUY, "Покупка", L, 83, 60, 14, kPush},
        {"Button", IDC_TICKET_SELL, "Продажа", L, 101, 60, 14, kPush},
        {"Static", IDC_TICKET_PRICE_LABEL, "Цена:", 80, 86, 40, 8, kLabel},
        {"Edit", IDC_TICKET_PRICE, "", 122, 84, 52, 12, kEdit},
        {"Button", IDC_TICKET_MARKET_PRICE, "Рыночная цена", 178, 85, 64, 10, kCheck},
        {"Static", IDC_TICKET_LAST_CAPTION, "Последняя цена", 80, 104, 58, 8, kLabel},
        {"Static", IDC_TICKET_LAST_PRICE, "", 140, 104, 44, 8, kLabel},
        {"Static", IDC_TICKET_AUCTION, "Идет аукцион", 186, 104, 54, 8, kLabel},

        // 1: the quantity row.
        {"Button", IDC_TICKET_INSTRUMENT_BOX, "", 7, 122, 236, 30, kFrame},
        {"Static", IDC_TICKET_QUANTITY_LABEL, "Кол-во:", L, 136, 30, 8, kLabel},
        {"Button", IDC_TICKET_STICKY, "", 44, 134, 12, 12, kPush},
        {"Edit", IDC_TICKET_QUANTITY, "", 58, 134, 50, 12, kEdit},
        {"Static", IDC_TICKET_SUM_LABEL, "Расчёт:", 114, 136, 30, 8, kLabel},
        {"Edit", IDC_TICKET_ORDER_SUM, "", 146, 134, 70, 12, kEdit},
        {"Button", IDC_TICKET_CALCULATOR, "C", 220, 134, 16, 12, kPush},
        // 2: the PFTS quantity range.
        {"Button", 1476, "", 7, 122, 236, 30, kFrame},
        {"Button", IDC_TICKET_EQUAL, "Равно", L, 134, 34, 10, kRadio | WS_GROUP},
        {"Button", IDC_TICKET_RANGE, "Диапазон", 50, 134, 42, 10, kRadio},
        {"Static", 1473, "От:", 96, 136, 14, 8, kLabel},
        {"Edit", IDC_TICKET_PFTS_FROM, "", 112, 134, 50, 12, kEdit},
        {"Static", 1474, "До:", 166, 136, 14, 8, kLabel},
        {"Edit", IDC_TICKET_PFTS_TO, "", 182, 134, 54, 12, kEdit},

        // 22: swap rates.
        {"Static", 2063, "Базовый курс:", L, 160, 56, 8, kLabel},
        {"Edit", IDC_TICKET_BASE_RATE, "", 72, 158, 50, 12, kEdit},
        {"Static", 2065, "Доходность,%", 128, 160, 52, 8, kLabel},
        {"Edit", IDC_TICKET_YIELD, "", 182, 158, 54, 12, kEdit},

        // 3: the parameters frame, with the destination (4), the order type (5), the remainder (6).
        {"Button", 1497, "Дополнительные параметры", 7, 176, 236, 120, kFrame},
        {"Static", 1482, "Назначение", L, 190, 50, 8, kLabel},
        {"Button", IDC_TICKET_IN_SYSTEM, "В торговую систему", 66, 189, 80, 10, kRadio | WS_GROUP},
        {"Button", IDC_TICKET_TO_TRADER, "Трейдеру", 150, 189, 60, 10, kRadio},
        {"Static", 1485, "Тип заявки", L, 190, 50, 8, kLabel},
        {"Button", IDC_TICKET_NON_EXCHANGE, "Внебиржевая", 66, 189, 60, 10, kRadio | WS_GROUP},
        {"Button", IDC_TICKET_EXCHANGE, "Обычная", 130, 189, 50, 10, kRadio},
        {"Static", 1488, "Остаток", L, 206, 50, 8, kLabel},
        {"ComboBox", IDC_TICKET_REMAINDER, "", 66, 204, 90, 14, kList},
        {"Button", IDC_TICKET_TERM_DENY, "Запрет по разным", 160, 205, 76, 10, kCheck},
        // 7: the comment.
        {"Static", 1400, "Комментарий:", L, 222, 50, 8, kLabel},
        {"Edit", IDC_TICKET_COMMENT, "", 66, 220, 170, 12, kEdit},

        // 12: the REPO deal rows.
        {"Static", 1086, "На сумму", L, 190, 76, 8, kLabel},
        {"Edit", IDC_TICKET_VOLUME, "", F, 188, W, 12, kEdit},
        {"Static", IDC_TICKET_PARTNER_LABEL, "Контрагент:", L, 204, 76, 8, kLabel},
        {"ComboBox", IDC_TICKET_PARTNER, "", F, 202, W, 14, kList},
        {"Static", IDC_TICKET_SETTLE_LABEL, "Расчёт:", L, 218, 76, 8, kLabel},
        {"ComboBox", IDC_TICKET_SETTLE, "", F, 216, W, 14, kList},
        {"Static", IDC_TICKET_REFERENCE_LABEL, "Ссылка:", L, 232, 76, 8, kLabel},
        {"Edit", IDC_TICKET_REFERENCE, "", F, 230, W, 12, kEdit},
        {"Static", IDC_TICKET_REFUND_LABEL, "Возмещение:", L, 246, 76, 8, kLabel},
        {"Edit", IDC_TICKET_REFUND, "", F, 244, W, 12, kEdit},
        {"Static", 1496, "Ставка:", L, 260, 76, 8, kLabel},
        {"Edit", IDC_TICKET_RATE, "", F, 258, W, 12, kEdit},
        {"Static", IDC_TICKET_TERM_LABEL, "Срок:", L, 274, 76, 8, kLabel},
        {"Edit", IDC_TICKET_TERM, "", F, 272, W, 12, kEdit},
        // 13, 14: discounts.
        {"Static", 1151, "Дисконт, %", L, 300, 50, 8, kLabel},
        {"Static", 1332, "Начальный:", 66, 300, 44, 8, kLabel},
        {"Edit", IDC_TICKET_DISCOUNT_START, "", 112, 298, 40, 12, kEdit},
        {"Static", 1333, "Нижний предел:", 66, 314, 58, 8, kLabel},
        {"Edit", IDC_TICKET_DISCOUNT_LOWER, "", 126, 312, 40, 12, kEdit},
        {"Static", 1334, "Верхний предел:", 66, 328, 58, 8, kLabel},
        {"Edit", IDC_TICKET_DISCOUNT_UPPER, "", 126, 326, 40, 12, kEdit},
        // 15: delivery.
        {"Button", 1490, "Поставка", 7, 300, 236, 52, kFrame},
        {"Static", 1489, "Депозитарий:", L, 312, 76, 8, kLabel},
        {"ComboBox", IDC_TICKET_DEPO, "", F, 310, W, 14, kList},
        {"Static", 1491, "Дата поставки:", L, 326, 76, 8, kLabel},
        {kPicker, 1129, "", F, 324, 70, 12, WS_TABSTOP},
        {"Static", 1303, "Дней на поставку:", L, 340, 76, 8, kLabel},
        {"Edit", IDC_TICKET_DELIVERY_DAYS, "", F, 338, 40, 12, kEdit},
        // 17, 18: settlement days and hedge.
        {"Static", 1401, "Расчёт Т+:", L, 356, 40, 8, kLabel},
        {"Edit", 1495, "", 56, 354, 30, 12, kEdit},
        {"Button", IDC_TICKET_HEDGE, "Хеджевая:", 96, 355, 50, 10, kCheck},
        {kPicker, IDC_TICKET_HEDGE_DATE, "", 148, 354, 70, 12, WS_TABSTOP},

        // 8, 19, 25: margin credit, planned margin, dynamic limits.
        {"Button", IDC_TICKET_USE_MARGIN, "Исп-ть марж. кредит", L, 300, 84, 10, kCheck},
        {"Static", IDC_TICKET_PLANNED_MARGIN, "План. маржа:", 104, 301, 90, 8, kLabel},
        {"Button", IDC_TICKET_IGNORE_LIMITS, "Игнор. динам. лимиты", 150, 300, 86, 10, kCheck},
        // 20: valid until.
        {"Button", IDC_TICKET_VALID_UNTIL, "Действительно до:", L, 372, 76, 10, kCheck},
        {kPicker, IDC_TICKET_VALID_DATE, "", F, 371, 70, 12, WS_TABSTOP},
        // 9: iceberg.
        {"Static", 1402, "Спрятано лотов", L, 316, 56, 8, kLabel},
        {"Edit", IDC_TICKET_HIDDEN, "", 72, 314, 44, 12, kEdit},
        {"Static", 1404, "Всего лотов", 122, 316, 50, 8, kLabel},
        {"Edit", IDC_TICKET_TOTAL, "", 174, 314, 44, 12, kEdit},
        // 24, 23: BEX.
        {"ComboBox", IDC_TICKET_BEX_TYPE, "", 186, 102, 54, 14, kList},
        {"Static", 2122, "Инициатор", L, 388, 76, 8, kLabel},
        {"ComboBox", IDC_TICKET_INITIATOR, "", F, 386, W, 14, kList},
        {"Static", 2123, "Контрагент", L, 402, 76, 8, kLabel},
        {"ComboBox", IDC_TICKET_COUNTERPARTY, "", F, 400, W, 14, kList},
        {"Static", 1501, "Ставка:", L, 416, 76, 8, kLabel},
        {"Edit", IDC_TICKET_BEX_RATE, "", F, 414, 60, 12, kEdit},
        {"Static", 1502, "Доп. идент.", L, 430, 76, 8, kLabel},
        {"Edit", IDC_TICKET_MATCHREF, "", F, 428, 60, 12, kEdit},

        // 10: the buttons.
        {"Button", IDC_TICKET_MORE, " Больше...", 7, 400, 56, 14, kPush},
        {"Button", IDC_TICKET_PACK, "В пакет", 67, 400, 50, 14, kPush},
        {"Button", IDOK, "Отправить", 121, 400, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 185, 400, 58, 14, kPush},
    }};

// Texts with placeholders are printf formats, so arguments must match in type and order: %lld
// takes a 64-bit integer, %s a C string, %2.2f a double. IDS_ORDER_CANCEL_REFUSED takes the number
// first and then the reason, which must bring its own full stop because the next sentence follows
// directly. IDS_ORDER_PLANNED_MARGIN_VALUE turns 1234.5 into "План. маржа: 1234.50"; the width of
// 2 never pads, as "0.00" is already longer. IDS_ORDER_PRICE_CAPTION repeats the ticket's price
// label, so change the two together.
const platform::ui::StringEntry kStrings[] = {
    {IDS_ORDER_BAD_DIRECTION, "Недопустимая операция при исполнении заявки"},
    {IDS_ORDER_NO_DATA, "Нет данных"},
    {IDS_ORDER_MARKET_PRICE, "Рыночная цена"},
    {IDS_ORDER_ADDRESSED, "Адресная"},
    {IDS_ORDER_NO_ACCOUNT_MARKET, "У клиента нет счёта на данном рынке"},
    {IDS_ORDER_PRICE_CAPTION, "Цена:"},
    {IDS_ORDER_SUM_CAPTION, "Сумма:"},
    {IDS_ORDER_SWAP_PRICE_CAPTION, "Своп.цена:"},
    {IDS_ORDER_LESS, " Меньше"},
    {IDS_ORDER_MORE, " Больше"},
    {IDS_ORDER_NO_ACCOUNT_USER, "У пользователя нет счета на данном рынке"},
    {IDS_ORDER_SELL_BUY, "Продать/Купить"},
    {IDS_ORDER_BUY_SELL, "Купить/Продать"},
    {IDS_ORDER_BEX_AUCTION_LIMIT, "Аук.Зак.Лим."},
    {IDS_ORDER_BEX_AUCTION_MARKET, "Аук.Зак.Рын."},
    {IDS_ORDER_BEX_REPO, "РЕПО"},
    {IDS_ORDER_CANCEL_UNANSWERED, "Сервер не подтвердил снятие заявки: новую заявку отправить нельзя."},
    {IDS_ORDER_CANCEL_REFUSED, "Заявка %lld не снята: %s Она осталась как была, новая заявка не выставлена."},
    {IDS_ORDER_EDIT_CAPTION, "Редактирование заявки %lld"},
    {IDS_PACK_ORDER_EDIT_CAPTION, "Редактирование заявки пакета"},
    {IDS_ORDER_FILLED_BEFORE_CANCEL, "Заявка %lld исполнена до снятия: новая заявка не выставлена."},
    {IDS_ORDER_NOT_EDITABLE, "Заявку в этом состоянии изменить нельзя."},
    {IDS_ORDER_CANCEL_NEEDS_REASON, "Снятие заявки другого участника требует причины: здесь оно недоступно."},
    {IDS_ORDER_NEED_ACCOUNT, "Счет должен быть определен"},
    {IDS_ORDER_NO_INSTRUMENT, "Не выбран инструмент"},
    {IDS_ORDER_NO_ACCOUNT, "Не выбран счет"},
    {IDS_ORDER_NO_PRICE, "Не задана цена"},
    {IDS_ORDER_NO_QUANTITY, "Не задано количество"},
    {IDS_ORDER_CONFIRMATION, "Подтверждение"},
    {IDS_ORDER_REPO_TWO_OF,
     "Должны быть заполнены хотя бы два из следующих полей: \nсумма, количество, начальный дисконт"},
    {IDS_ORDER_NO_PARTNER, "Невозможно определить контрагента"},
    {IDS_ORDER_CANCEL_GROUP, "Снятие заявки из группы.\nID группы %s"},
    {IDS_ORDER_CANCEL_BUNDLE, "Вы уверены, что хотите снять связку заявок №%lld ?"},
    {IDS_ORDER_CANCEL_QUESTION, "Вы уверены, что хотите снять заявку №%lld ?"},
    {IDS_ORDER_MOVE_GROUP, "Перемещение заявки из группы.\nID группы %s"},
    {IDS_ORDER_REPO_RATE_AND_ONE, "Должны быть заполнены поля ставка и одно из двух: сумма либо количество."},
    {IDS_ORDER_REPO_RATE_TERM_AND_ONE,
     "Должны быть заполнены поля ставка, срок и одно из двух: сумма либо количество."},
    {IDS_ORDER_NO_BEX_RATE, "Не задана ставка"},
    {IDS_ORDER_NO_QUOTE_DATA, "Для заданного инструмента отсутствуют данные, необходимые для рассчета!"},
    {IDS_ORDER_NO_MARKET_PRICE, "Невозможно определить рыночную цену инструмента"},
    {IDS_ORDER_NO_MARKET_TYPE, "Не удалось определить тип рынка"},
    {IDS_ORDER_NO_FIGURE_PARAMETERS, "Не заданы все параметры для расчёта"},
    {IDS_ORDER_NO_SUM, "Не задана сумма заявки"},
    {IDS_ORDER_PLANNED_MARGIN, "План. маржа:"},
    {IDS_MM_EXECUTE_TITLE, "Исполнить заявку"},
    {IDS_MM_NO_CLIENTS, "Нет клиентов со счетами на данном рынке"},
    {IDS_MM_BUY_FAILED, "Заявка на покупку отправлена, заявка на продажу не отправлена: %s"},
    {IDS_ORDER_PLANNED_MARGIN_VALUE, "План. маржа: %2.2f"},
};

// Unlike the ticket, no two input fields share a place here: the right edge is 60 + 230 = 290 and
// the buttons end at 158 + 14 = 172, each 7 units inside the 297 x 179 dialog. The code, the lot
// size and the total spread are ES_READONLY, so a program fills them while the user can still
// select and copy the text. The three spread labels have the id -1 and cannot be looked up by
// number; give one its own id before changing its text at run time. Lists 10000, 10001 and 1053
// have the same numbers as in the ticket.
const DialogTemplate kMarketMakerOrder{
    IDD_MM_ORDER,
    "Новая маркетмейкерская заявка",
    297,
    179,
    "Tahoma",
    8,
    kTicketStyle,
    {
        {"Static", IDC_MM_MARKET_LABEL, "Рынок:", 7, 9, 50, 8, kLabel},
        {"ComboBox", 10000, "", 60, 7, 230, 14, kList},
        {"Static", IDC_MM_CLIENT_LABEL, "Клиент:", 7, 27, 50, 8, kLabel},
        {"ComboBox", 10001, "", 60, 25, 230, 14, kList},
        {"Static", IDC_MM_ACCOUNT_LABEL, "Счет:", 7, 45, 50, 8, kLabel},
        {"ComboBox", IDC_MM_ACCOUNT, "", 60, 43, 230, 14, kList},
        {"Static", IDC_MM_INSTRUMENT_LABEL, "Инструмент:", 7, 63, 50, 8, kLabel},
        {"ComboBox", 1053, "", 60, 61, 80, 14, kList},
        {"Static", IDC_MM_CODE_LABEL, "Название:", 146, 63, 40, 8, kLabel},
        {"Edit", IDC_MM_CODE, "", 188, 61, 50, 12, kEdit | ES_READONLY},
        {"Static", IDC_MM_LOT_LABEL, "Размер лота:", 242, 55, 48, 8, kLabel},
        {"Edit", IDC_MM_LOT, "", 242, 64, 48, 12, kEdit | ES_READONLY},
        {"Static", IDC_MM_PRICE_LABEL, "Цена:", 7, 83, 50, 8, kLabel},
        {"Edit", IDC_MM_PRICE, "", 60, 81, 80, 12, kEdit},
        {"Static", IDC_MM_QUANTITY_LABEL, "Количество:", 7, 101, 50, 8, kLabel},
        {"Edit", IDC_MM_QUANTITY, "", 60, 99, 80, 12, kEdit},
        {"Button", 2139, "Спрэд", 146, 76, 144, 56, kFrame},
        {"Static", -1, "Спрэд на покупку:", 152, 88, 76, 8, kLabel},
        {"Edit", IDC_MM_BUY_SPREAD, "", 230, 86, 54, 12, kEdit},
        {"Static", -1, "Спрэд на продажу:", 152, 102, 76, 8, kLabel},
        {"Edit", IDC_MM_SELL_SPREAD, "", 230, 100, 54, 12, kEdit},
        {"Static", -1, "Спрэд:", 152, 116, 76, 8, kLabel},
        {"Edit", IDC_MM_SPREAD, "", 230, 114, 54, 12, kEdit | ES_READONLY},
        {"Static", IDC_MM_NOTES_LABEL, "Примечания:", 7, 139, 50, 8, kLabel},
        {"Edit", IDC_MM_NOTES, "", 60, 137, 230, 12, kEdit},
        {"Button", IDC_MM_CANCEL_BY_CONDITION, "Снятие по условию", 7, 158, 90, 14, kPush},
        {"Button", IDOK, "Отправить", 176, 158, 56, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 236, 158, 54, 14, kPush},
    }};

// The commands sit one level down, under a popup with the id 0, since a popup itself sends no
// command. This is the usual shape of a Win32 context menu, where the submenu at position 0 is the
// part that is shown.
const platform::ui::MenuTemplate kCalculatorMenu{
    IDR_ORDER_CALCULATOR,
    {{"calculator",
      0,
      {{"Количество на сумму", ID_ORDER_QUANTITY_FOR_SUM},
       {"Количество на свои рубли", ID_ORDER_QUANTITY_FOR_OWN_MONEY},
       {"Максимальный объём заявки", ID_ORDER_MAX_VOLUME}}}}};
// It differs from the full menu by leaving out the quantity for own money. The two remaining items
// keep the same command ids, so one handler serves both menus.
const platform::ui::MenuTemplate kCalculator201Menu{IDR_ORDER_CALCULATOR_201,
                                                    {{"calculator",
                                                      0,
                                                      {{"Количество на сумму", ID_ORDER_QUANTITY_FOR_SUM},
                                                       {"Максимальный объём заявки", ID_ORDER_MAX_VOLUME}}}}};

}  // namespace

// Run this before a dialog, text or menu of this area is asked for by its number. The registered
// objects are constants with static storage, so they outlive the call. Do not call it from another
// file's static initializer, where the templates might not be constructed yet.
void Register() {
    platform::ui::RegisterDialogTemplate(kTicket);
    platform::ui::RegisterDialogTemplate(kMarketMakerOrder);
    // The whole array goes in at once, so a new text needs a number in Resource.h and a row in the
    // table, and no change here.
    platform::ui::RegisterStringTable(kStrings);
    // A menu whose id is already registered is left alone, so the first registration wins. If 357
    // is taken, for example, the loop skips the full menu and still goes on to 61216. The dialogs
    // and the texts above have no such check. The loop goes over pointers, so the templates are
    // not copied.
    for (const platform::ui::MenuTemplate* menu : {&kCalculatorMenu, &kCalculator201Menu})
        if (!platform::ui::FindMenuTemplate(menu->id)) platform::ui::RegisterMenuTemplate(*menu);
}

}  // namespace res::orders
