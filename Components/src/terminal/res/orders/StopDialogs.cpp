// The templates and texts of the conditional orders' editors: the stop-loss, the take-profit, the
// conditional cancellation and the reason of a cancellation. Each radio group starts with WS_GROUP
// and the control after it carries WS_GROUP too, which ends the group.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/orders/StopResource.h"

namespace res::stops {
namespace {

using platform::ui::DialogTemplate;

// The four editors use this style. The dialog that asks for a reason spells out its own flags,
// with DS_MODALFRAME added.
constexpr DWORD kEditorStyle = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The level, the price, the quantity and the pullback are all typed into such fields as free text.
// An empty field is possible, which is why the table below has texts for a missing level,
// activation level and pullback.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Lists of instruments add CBS_SORT to this, while those of markets, clients and accounts keep the
// filling order. In a sorted list a later item can shift the earlier ones, so attach data to the
// index that adding the item returned and do not count on the filling order.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The box changes its own mark, so code only reads the result and enables or disables what depends
// on it.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Here the radio buttons are tab stops themselves, while the arrow keys move within a group.
// WS_GROUP is not part of the constant: adding it would make each button a group of its own, and
// several could then be checked at once.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// A frame is a drawing and does not make a radio group; two sets of radio buttons in one frame
// would still need WS_GROUP to separate them.
constexpr DWORD kFrame = BS_GROUPBOX;
// A plain label sends no click notification. The direction labels of the cancellation dialog add
// SS_NOTIFY for that reason.
constexpr DWORD kLabel = SS_LEFT;
// The buy and sell buttons have this style too, so the direction picked has to be remembered by
// the editor and not read back from the button.
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
// The picker always shows a date, so its value counts only when the check box IDC_STOP_EXPIRES
// beside it is set. The caption says the date is inclusive: an order with the 15th chosen is still
// good on the 15th.
constexpr const char* kPicker = "SysDateTimePick32";
// This and the next two numbers are the ones the order ticket and the market-maker editor use for
// their own market, client and instrument lists. The three have to be changed together with those
// templates if common code finds the lists by number.
constexpr int kMarketTree = 10000;
constexpr int kClient = 10001;
constexpr int kInstrument = 1053;

// The instrument of the condition (kInstrument) and that of the order (IDC_STOP_ORDER_INSTRUMENT)
// are separate lists; the check box "по другому инструменту" tells whether the second applies.
// That box stands at y 149, on the top border of the untitled frame 2140, and serves as its title.
// The three conditions form one radio group, which frame 2138 ends. The level's frame starts as
// "Уровень маржи", while the third condition needs a price, so its caption depends on the
// condition chosen.
const DialogTemplate kStoploss{
    IDD_STOPLOSS,
    "Новый стоп-лосс",
    287,
    266,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Button", IDC_STOP_CONDITION_BOX, "Условие", 7, 4, 273, 56, kFrame},
        {"Button", IDC_STOP_MARGIN_ALLOWED, "При нарушении допустимого уровня маржи", 14, 16, 220, 10,
         kRadio | WS_GROUP},
        {"Button", IDC_STOP_MARGIN_SET, "При нарушении заданного уровня маржи", 14, 29, 220, 10, kRadio},
        {"Button", IDC_STOP_PRICE_LEVEL, "При достижении ценового уровня выше или равно", 14, 42, 220, 10,
         kRadio},
        {"Button", 2138, "Инструмент", 7, 63, 180, 34, kFrame | WS_GROUP},
        {"ComboBox", kMarketTree, "", 14, 76, 84, 14, kList},
        {"ComboBox", kInstrument, "", 102, 76, 78, 14, kList | CBS_SORT},
        {"Button", IDC_STOP_LEVEL_BOX, "Уровень маржи", 192, 63, 88, 34, kFrame},
        {"Edit", IDC_STOP_LEVEL, "", 198, 76, 76, 12, kEdit},
        {"Button", IDC_STOP_ORDER_BOX, "Выставить заявку", 7, 101, 273, 104, kFrame},
        {"ComboBox", IDC_STOP_KIND, "", 190, 99, 84, 14, kList},
        {"Button", 2139, "Пользователь", 14, 114, 170, 32, kFrame},
        {"ComboBox", kClient, "", 20, 127, 78, 14, kList},
        {"ComboBox", IDC_STOP_ACCOUNT, "", 102, 127, 76, 14, kList},
        {"Button", IDC_STOP_DIRECTION_BOX, "Направление", 190, 114, 84, 32, kFrame},
        {"Button", IDC_STOP_BUY, "Покупка", 196, 127, 36, 14, kPush},
        {"Button", IDC_STOP_SELL, "Продажа", 234, 127, 36, 14, kPush},
        {"Button", IDC_STOP_INSTRUMENT_BOX, "", 14, 149, 130, 52, kFrame},
        {"Static", IDC_STOP_PRICE_LABEL, "Цена:", 20, 162, 32, 8, kLabel},
        {"Edit", IDC_STOP_PRICE, "", 56, 160, 82, 12, kEdit},
        {"Static", IDC_STOP_QUANTITY_LABEL, "Кол-во:", 20, 176, 32, 8, kLabel},
        {"Edit", IDC_STOP_QUANTITY, "", 56, 174, 82, 12, kEdit},
        {"Button", IDC_STOP_MARKET_PRICE, "Рыночная цена", 20, 189, 110, 10, kCheck},
        {"Button", 2140, "", 150, 149, 124, 52, kFrame},
        {"Button", IDC_STOP_OTHER_INSTRUMENT, "по другому инструменту", 156, 149, 104, 10, kCheck},
        {"ComboBox", IDC_STOP_ORDER_MARKET, "", 156, 163, 112, 14, kList},
        {"ComboBox", IDC_STOP_ORDER_INSTRUMENT, "", 156, 180, 112, 14, kList | CBS_SORT},
        {"Button", IDC_STOP_USE_MARGIN, "Использовать маржинальный кредит", 14, 210, 150, 10, kCheck},
        {"Button", IDC_STOP_CANCEL_WITH_POSITION, "Снять при закрытии позиции", 170, 210, 110, 10, kCheck},
        {"Button", IDC_STOP_EXPIRES, "Действ. до (включительно)", 14, 224, 108, 10, kCheck},
        {kPicker, IDC_STOP_EXPIRY, "", 124, 222, 70, 12, WS_TABSTOP},
        {"Button", IDC_STOP_LOCK, "Заблокировать снятие клиентом", 14, 238, 150, 10, kCheck},
        {"Button", IDOK, "Отправить", 172, 245, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 228, 245, 52, 14, kPush},
    }};

// Most ids are shared with the stop-loss, but not the set of controls: there is no condition
// group, order kind list, lock or cancel-with-position box. Common code has to expect that looking
// these up finds nothing. IDC_STOP_LEVEL_BOX is a text label here and a group box there, so do not
// rely on its class. The bare frame numbers change roles too: 2138 frames the instrument in the
// stop-loss and the condition here. The field IDC_STOP_DEFLECTION holds a percentage, not a price.
const DialogTemplate kTakeprofit{
    IDD_TAKEPROFIT,
    "Новый тейк-профит",
    269,
    246,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Button", 2138, "Условие", 7, 4, 255, 72, kFrame},
        {"Static", IDC_ALERT_MARKET_LABEL, "При достижении на рынке:", 14, 17, 94, 8, kLabel},
        {"ComboBox", kMarketTree, "", 110, 15, 145, 14, kList},
        {"Static", IDC_ALERT_INSTRUMENT_LABEL, "инструментом:", 14, 31, 94, 8, kLabel},
        {"ComboBox", kInstrument, "", 110, 29, 145, 14, kList | CBS_SORT},
        {"Static", IDC_STOP_LEVEL_BOX, "ценового уровня:", 14, 45, 94, 8, kLabel},
        {"Edit", IDC_STOP_LEVEL, "", 110, 43, 70, 12, kEdit},
        {"Static", 1243, "и последующем откате (%):", 14, 59, 94, 8, kLabel},
        {"Edit", IDC_STOP_DEFLECTION, "", 110, 57, 70, 12, kEdit},
        {"Button", IDC_STOP_ORDER_BOX, "Выставить заявку", 7, 80, 255, 112, kFrame},
        {"Button", 2140, "Пользователь", 14, 90, 150, 30, kFrame},
        {"ComboBox", kClient, "", 20, 102, 68, 14, kList},
        {"ComboBox", IDC_STOP_ACCOUNT, "", 92, 102, 68, 14, kList},
        {"Button", IDC_STOP_DIRECTION_BOX, "Направление", 170, 90, 85, 30, kFrame},
        {"Button", IDC_STOP_BUY, "Покупка", 176, 102, 36, 14, kPush},
        {"Button", IDC_STOP_SELL, "Продажа", 214, 102, 36, 14, kPush},
        {"Button", IDC_TAKEPROFIT_INSTRUMENT_BOX, "", 14, 124, 120, 64, kFrame},
        {"Static", IDC_STOP_PRICE_LABEL, "Цена:", 20, 137, 40, 8, kLabel},
        {"Edit", IDC_STOP_PRICE, "", 62, 135, 66, 12, kEdit},
        {"Static", IDC_STOP_QUANTITY_LABEL, "Количество:", 20, 153, 40, 8, kLabel},
        {"Edit", IDC_STOP_QUANTITY, "", 62, 151, 66, 12, kEdit},
        {"Button", IDC_STOP_MARKET_PRICE, "Рыночная цена", 20, 170, 100, 10, kCheck},
        {"Button", 2139, "", 140, 124, 115, 64, kFrame},
        {"Button", IDC_STOP_OTHER_INSTRUMENT, "по другому инструменту", 146, 124, 100, 10, kCheck},
        {"ComboBox", IDC_STOP_ORDER_MARKET, "", 146, 140, 103, 14, kList},
        {"ComboBox", IDC_STOP_ORDER_INSTRUMENT, "", 146, 158, 103, 14, kList | CBS_SORT},
        {"Button", IDC_STOP_USE_MARGIN, "Использовать маржинальный кредит", 14, 198, 150, 10, kCheck},
        {"Button", IDC_STOP_EXPIRES, "Действ. до (включительно)", 14, 212, 108, 10, kCheck},
        {kPicker, IDC_STOP_EXPIRY, "", 124, 210, 70, 12, WS_TABSTOP},
        {"Button", IDOK, "Отправить", 154, 226, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 210, 226, 52, 14, kPush},
    }};

// There are two independent radio groups: the kind of condition, and above or below for a price.
// The market label ends the first and the level label ends the second, so choosing "Ниже или
// равно" leaves the condition as it was. The stop-loss has no such pair and puts the comparison
// into the caption of its price condition. The client list stands at y 2, over the top border of
// its frame at y 4, and continues the frame's caption.
const DialogTemplate kAlert{
    IDD_STOPLOSS_ALERT,
    "Новый Алерт",
    327,
    134,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Button", IDC_ALERT_BOX, "Установить алерт для клиента", 7, 4, 313, 92, kFrame},
        {"ComboBox", kClient, "", 130, 2, 150, 14, kList},
        {"Button", IDC_STOP_MARGIN_ALLOWED, "При нарушении допустимого уровня маржи", 14, 20, 200, 10,
         kRadio | WS_GROUP},
        {"Button", IDC_STOP_MARGIN_SET, "При нарушении заданного уровня маржи", 14, 33, 200, 10, kRadio},
        {"Button", IDC_STOP_PRICE_LEVEL, "При достижении ценового уровня", 14, 46, 200, 10, kRadio},
        {"Static", IDC_ALERT_MARKET_LABEL, "Рынок", 14, 62, 50, 8, kLabel | WS_GROUP},
        {"ComboBox", kMarketTree, "", 66, 60, 110, 14, kList},
        {"Static", IDC_ALERT_INSTRUMENT_LABEL, "Инструмент", 14, 78, 50, 8, kLabel},
        {"ComboBox", kInstrument, "", 66, 76, 110, 14, kList | CBS_SORT},
        {"Button", IDC_ALERT_ABOVE, "Выше или равно", 190, 60, 80, 10, kRadio | WS_GROUP},
        {"Button", IDC_ALERT_BELOW, "Ниже или равно", 190, 72, 80, 10, kRadio},
        {"Static", IDC_STOP_LEVEL_BOX, "Уровень рынка", 190, 86, 56, 8, kLabel | WS_GROUP},
        {"Edit", IDC_STOP_LEVEL, "", 248, 84, 66, 12, kEdit},
        {"Button", IDC_STOP_EXPIRES, "Действ. до (включительно)", 14, 102, 108, 10, kCheck},
        {kPicker, IDC_STOP_EXPIRY, "", 124, 100, 70, 12, WS_TABSTOP},
        {"Button", IDC_STOP_LOCK, "Заблокировать снятие клиентом", 14, 117, 150, 10, kCheck},
        {"ComboBox", IDC_STOP_ACCOUNT, "", 170, 116, 40, 14, kList},
        {"Button", IDOK, "Отправить", 212, 114, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 268, 114, 52, 14, kPush},
    }};

// Four radio groups narrow what is cancelled: client, instrument, direction and price. The first
// client and instrument buttons have no caption, because the list to the right names the choice;
// the list counts only while its button is checked. Both lists carry WS_GROUP to close the group
// before them. The direction buttons are blank too, with their words in SS_NOTIFY labels, so a
// click on a word has to be passed on to its button by code. The price field has no meaning when
// "по всем" is chosen.
const DialogTemplate kDelOrders{
    IDD_DEL_ORDERS,
    "Снятие заявок",
    318,
    153,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2141, "Рынок", 7, 9, 40, 8, kLabel},
        {"ComboBox", kMarketTree, "", 50, 7, 140, 14, kList},
        {"Button", 2142, "Клиент", 7, 26, 150, 44, kFrame},
        {"Button", IDC_DEL_ONE_CLIENT, "", 14, 39, 10, 10, kRadio | WS_GROUP},
        {"Button", IDC_DEL_ALL_CLIENTS, "Все", 14, 54, 60, 10, kRadio},
        {"ComboBox", kClient, "", 28, 38, 122, 14, kList | WS_GROUP},
        {"Button", 2138, "Инструмент", 161, 26, 150, 44, kFrame},
        {"Button", IDC_DEL_ONE_INSTRUMENT, "", 168, 39, 10, 10, kRadio | WS_GROUP},
        {"Button", IDC_DEL_ALL_INSTRUMENTS, "Все", 168, 54, 60, 10, kRadio},
        {"ComboBox", kInstrument, "", 182, 38, 122, 14, kList | CBS_SORT | WS_GROUP},
        {"Button", 2139, "Направление", 7, 74, 150, 54, kFrame},
        {"Button", IDC_DEL_BUY, "", 14, 87, 10, 10, kRadio | WS_GROUP},
        {"Button", IDC_DEL_SELL, "", 14, 99, 10, 10, kRadio},
        {"Button", IDC_DEL_ALL_DIRECTIONS, "", 14, 111, 10, 10, kRadio},
        {"Static", IDC_DEL_BUY_LABEL, "Покупка", 28, 88, 60, 8, kLabel | SS_NOTIFY | WS_GROUP},
        {"Static", IDC_DEL_SELL_LABEL, "Продажа", 28, 100, 60, 8, kLabel | SS_NOTIFY},
        {"Static", IDC_DEL_ALL_LABEL, "Все", 28, 112, 60, 8, kLabel | SS_NOTIFY},
        {"Button", 2140, "Цена", 161, 74, 150, 54, kFrame},
        {"Button", IDC_DEL_ABOVE, "выше равно", 168, 86, 64, 10, kRadio | WS_GROUP},
        {"Button", IDC_DEL_EQUAL, "равно", 168, 98, 64, 10, kRadio},
        {"Button", IDC_DEL_BELOW, "ниже равно", 168, 110, 64, 10, kRadio},
        {"Button", IDC_DEL_ANY_PRICE, "по всем", 240, 110, 64, 10, kRadio},
        {"Edit", IDC_DEL_PRICE, "", 240, 86, 64, 12, kEdit | WS_GROUP},
        {"Button", IDOK, "OK", 204, 134, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 261, 134, 50, 14, kPush},
    }};

// Esc and the close box abandon the cancellation.
const DialogTemplate kAskComment{
    IDD_ASK_COMMENT,
    "Причина снятия заявки",
    189,
    28,
    "Tahoma",
    8,
    DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"ComboBox", IDC_ASK_COMMENT, "", 7, 7, 120, 14,
         CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDOK, "Послать", 132, 7, 50, 13, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

// None of these texts has a placeholder, so they can be shown as they are. IDS_STOP_ATTENTION and
// IDS_STOP_ATTENTION_USER hold the same words under two numbers: change both. IDS_STOP_LEVEL_ABOVE
// repeats the caption of the stop-loss's price condition, and IDS_STOP_LEVEL_BELOW is its
// counterpart for the other side. The last three replace the "Новый ..." captions when an existing
// order is opened. IDS_STOP_REMOVE_REFUSED covers an edit whose old order stayed in place, so that
// no second one is added.
const platform::ui::StringEntry kStrings[] = {
    {IDS_STOP_NO_LEVEL, "Не задан уровень рынка или маржи"},
    {IDS_STOP_MARKET, "Рынок"},
    {IDS_STOP_CLIENT, "Клиент"},
    {IDS_STOP_ACCOUNT, "Счет"},
    {IDS_STOP_INSTRUMENT, "Инструмент"},
    {IDS_STOP_NAME, "Название"},
    {IDS_STOP_MARKET_LEVEL, "Уровень рынка"},
    {IDS_STOP_LEVEL_ABOVE, "При достижении ценового уровня выше или равно"},
    {IDS_STOP_LEVEL_BELOW, "При достижении ценового уровня ниже или равно"},
    {IDS_STOP_MARGIN_LEVEL, "Уровень маржи"},
    {IDS_STOP_NO_STOPLOSS_HERE, "При работе с данным рынком не доступна функция выставления стоп-лоссов."},
    {IDS_STOP_NO_TAKEPROFIT_HERE,
     "При работе с данным рынком не доступна функция выставления тейк-профитов."},
    {IDS_STOP_ATTENTION, "Внимание, пользователь!"},
    {IDS_STOP_ATTENTION_USER, "Внимание, пользователь!"},
    {IDS_STOP_CONDITION, "Условие"},
    {IDS_STOP_PLACE_ORDER, "Выставить заявку"},
    {IDS_STOP_DIRECTION, "Направление"},
    {IDS_STOP_POSITION_NONE, "Стоплосс по позиции недопустим при отсутствии позиции"},
    {IDS_STOP_NO_ACTIVATION, "Не задан уровень активации"},
    {IDS_STOP_NO_DEFLECTION, "Не задан откат"},
    {IDS_STOP_NO_LOT, "Размер лота инструмента неизвестен: количество по позиции не определено."},
    {IDS_STOP_NO_CLIENTS, "Нет клиентов со счетами на данном рынке"},
    {IDS_STOP_NO_CLIENT_ACCOUNTS, "Нет счетов у клиента на данном рынке"},
    {IDS_STOP_REMOVE_FAILED, "Невозможно снять стоплосс"},
    {IDS_STOP_REMOVE_REFUSED, "Заявка не снята: новая заявка не будет выставлена."},
    {IDS_STOP_EDIT_STOPLOSS, "Редактирование стоп-лосса"},
    {IDS_STOP_EDIT_TAKEPROFIT, "Редактирование тейк-профита"},
    {IDS_STOP_EDIT_ALERT, "Редактирование алерта"},
};

}  // namespace

// It has the same name as the function in res::orders but lives in res::stops, and each registers
// its own area only. A template defined above can be opened by its number only after it is
// registered here, so a new dialog needs a line of its own.
void Register() {
    platform::ui::RegisterDialogTemplate(kStoploss);
    platform::ui::RegisterDialogTemplate(kTakeprofit);
    platform::ui::RegisterDialogTemplate(kAlert);
    platform::ui::RegisterDialogTemplate(kDelOrders);
    // This dialog has no cancel button, yet Win32 still sends IDCANCEL for Esc and for the close
    // box, so its handler must deal with that command. The reason can be typed or picked from the
    // list.
    platform::ui::RegisterDialogTemplate(kAskComment);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::stops
