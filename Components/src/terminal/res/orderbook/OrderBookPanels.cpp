// The trading panels of the order books: small child dialogs a book stacks around its levels, and
// the texts their checks and confirmations show.
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/orderbook/Resource.h"

namespace res::orderbook {
namespace {

using platform::ui::DialogTemplate;

// Describes the trading panels as constant data: a template gives a dialog's id, its size in
// dialog units, its font and window style, and one row per control. Register hands these templates
// and the text table to the platform's resource registry; no window is created and no click is
// handled here. The code that drives a panel meets it at the ids, so a row may be moved or resized
// freely, while a changed id or control class breaks whoever looks that control up. Register has
// to run before a panel is opened or one of the texts is loaded.
constexpr DWORD kPanelStyle = DS_SETFONT | WS_CHILD | WS_VISIBLE;
// ES_NUMBER is absent, so a decimal separator can be typed, and so can letters: code that reads
// these fields has to parse and check the text. ES_AUTOHSCROLL lets a value run past the visible
// width.
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// CBS_SORT orders entries by their text, so an entry's position is not the order in which it was
// added. Map a choice back to its record through item data or the text, not through a running
// index.
constexpr DWORD kListCombo = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;

// The group box spans 2 to 226 across and the controls stay inside it: the last button ends at 204
// + 19 = 223. Row order is also the Tab order, so moving a row changes how the keyboard walks from
// price to quantity to the buttons.
const DialogTemplate kFastOrder{IDD_FAST_ORDER_PANEL,
                                "",
                                228,
                                30,
                                "Tahoma",
                                8,
                                kPanelStyle,
                                {
                                    {"Button", IDC_PANEL_GROUP, "Заявка", 2, 0, 224, 29, BS_GROUPBOX},
                                    {"Static", IDC_PANEL_PRICE_LABEL, "Цена:", 7, 13, 20, 8, SS_LEFT},
                                    {"Edit", IDC_PANEL_PRICE, "", 29, 10, 60, 13, kEditStyle},
                                    {"Static", IDC_PANEL_QUANTITY_LABEL, "Кол-во:", 94, 13, 26, 8, SS_LEFT},
                                    {"Edit", IDC_PANEL_QUANTITY, "", 121, 10, 44, 13, kEditStyle},
                                    {"Button", IDC_PANEL_STICKY, "", 167, 10, 13, 13, kButton},
                                    {"Button", IDC_PANEL_BUY, "B", 183, 10, 19, 13, kButton},
                                    {"Button", IDC_PANEL_SELL, "S", 204, 10, 19, 13, kButton},
                                }};

// The label ids do not match their texts here: the "price" label id carries "Кол-во:" and the
// "quantity" label id carries "TP Откат(%):". Code that hides or renames a label by id has to know
// which panel it is in.
const DialogTemplate kCommand{
    IDD_PANEL_COMMAND,
    "",
    314,
    20,
    "Tahoma",
    8,
    kPanelStyle,
    {
        {"Static", IDC_PANEL_PRICE_LABEL, "Кол-во:", 4, 6, 26, 8, SS_LEFT},
        {"Button", IDC_PANEL_STICKY, "", 31, 4, 13, 13, kButton},
        {"Edit", IDC_PANEL_QUANTITY, "", 46, 4, 50, 13, kEditStyle},
        {"Static", IDC_PANEL_QUANTITY_LABEL, "TP Откат(%):", 102, 6, 46, 8, SS_LEFT},
        {"Edit", IDC_PANEL_ROLLBACK, "", 149, 4, 50, 13, kEditStyle},
        {"Button", IDC_PANEL_MARGIN, "Исп-ть марж. кредит", 206, 5, 104, 10, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    }};

// IDC_PANEL_ALL has the same number, 1728, as the rollback edit of kCommand. That works because a
// control is looked up within its own dialog, but one handler serving both panels could not tell
// them apart by number. The captions repeat the plain cancel texts in kStrings, so change both
// together.
const DialogTemplate kOrderCancel{IDD_PANEL_ORDER_CANCEL,
                                  "",
                                  217,
                                  20,
                                  "Tahoma",
                                  8,
                                  kPanelStyle,
                                  {
                                      {"Button", IDC_PANEL_BUY, "Купля", 3, 3, 70, 14, kButton},
                                      {"Button", IDC_PANEL_ALL, "Все", 75, 3, 67, 14, kButton},
                                      {"Button", IDC_PANEL_SELL, "Продажа", 144, 3, 70, 14, kButton},
                                  }};

// Three buttons of 76 units with four gaps of 3 fill the width exactly: 3 * 76 + 4 * 3 = 240. A
// longer caption needs the whole row recalculated.
const DialogTemplate kByMarket{IDD_PANEL_BY_MARKET,
                               "",
                               240,
                               20,
                               "Tahoma",
                               8,
                               kPanelStyle,
                               {
                                   {"Button", IDC_PANEL_BUY_MARKET, "Купить Mkt", 3, 3, 76, 14, kButton},
                                   {"Button", IDC_PANEL_TO_LAST, "К последней", 82, 3, 76, 14, kButton},
                                   {"Button", IDC_PANEL_SELL_MARKET, "Продать Mkt", 161, 3, 76, 14, kButton},
                               }};

// The control list is empty, so the template yields a bare strip 14 units high; whatever it shows
// has to be created or painted by the panel's own code.
const DialogTemplate kSecurity{IDD_SECURITY_PANEL, "", 240, 14, "Tahoma", 8, kPanelStyle, {}};

// ES_READONLY stops typing, yet the text can still be selected and copied, and code can still set
// it. The label again borrows the "price" label id.
const DialogTemplate kPosition{IDD_PANEL_POSITION,
                               "",
                               240,
                               20,
                               "Tahoma",
                               8,
                               kPanelStyle,
                               {
                                   {"Static", IDC_PANEL_PRICE_LABEL, "Позиция:", 4, 6, 32, 8, SS_LEFT},
                                   {"Edit", IDC_PANEL_POSITION, "", 38, 4, 60, 13, kEditStyle | ES_READONLY},
                                   {"Button", IDC_PANEL_CLOSE, "Закрыть", 102, 3, 64, 14, kButton},
                                   {"Button", IDC_PANEL_REVERSE, "Перевернуть", 170, 3, 66, 14, kButton},
                               }};

// Both marks start with empty text, so what they show comes from code at run time. Each stands on
// the outer side of its offset field, minus by the bid and plus by the ask.
const DialogTemplate kBidAsk{
    IDD_PANEL_BID_ASK,
    "",
    252,
    20,
    "Tahoma",
    8,
    kPanelStyle,
    {
        {"Button", IDC_PANEL_OFFSETS, "", 3, 5, 10, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Static", IDC_PANEL_MINUS_MARK, "", 15, 4, 8, 13, SS_LEFT},
        {"Edit", IDC_PANEL_BID_OFFSET, "", 24, 4, 44, 13, kEditStyle},
        {"Button", IDC_PANEL_BUY_BID, "Купить Bid", 72, 3, 52, 14, kButton},
        {"Button", IDC_PANEL_SELL_ASK, "Продать Ask", 128, 3, 56, 14, kButton},
        {"Edit", IDC_PANEL_ASK_OFFSET, "", 188, 4, 44, 13, kEditStyle},
        {"Static", IDC_PANEL_PLUS_MARK, "", 234, 4, 10, 13, SS_LEFT},
    }};

// Count and step are free-text edits on either side of the cross mark, so either may arrive empty
// or not numeric when a button is pressed.
const DialogTemplate kStairs{IDD_PANEL_STAIRS,
                             "",
                             240,
                             20,
                             "Tahoma",
                             8,
                             kPanelStyle,
                             {
                                 {"Button", IDC_PANEL_BUY_STAIRS, "Купить #", 3, 3, 52, 14, kButton},
                                 {"Edit", IDC_PANEL_STAIR_COUNT, "", 60, 4, 28, 13, kEditStyle},
                                 {"Static", IDC_PANEL_CROSS_MARK, "", 90, 4, 12, 13, SS_LEFT},
                                 {"Edit", IDC_PANEL_STAIR_STEP, "", 104, 4, 72, 13, kEditStyle},
                                 {"Button", IDC_PANEL_SELL_STAIRS, "Продать #", 182, 3, 55, 14, kButton},
                             }};

// BS_OWNERDRAW makes the system send WM_DRAWITEM to the panel instead of painting the button, so
// "Купить" and "Продать" appear only if the panel draws them. Adding the flag to kButton works
// because BS_PUSHBUTTON is 0; button types are values rather than independent bits, and a non-zero
// type would mix into another one.
const DialogTemplate kMove{
    IDD_PANEL_MOVE,
    "",
    252,
    20,
    "Tahoma",
    8,
    kPanelStyle,
    {
        {"Button", IDC_PANEL_MOVE_BUY, "Купить", 3, 3, 50, 14, kButton | BS_OWNERDRAW},
        {"Static", IDC_PANEL_MOVE_BUY_MARK, "", 55, 4, 10, 13, SS_LEFT},
        {"Edit", IDC_PANEL_MOVE_BUY_AMOUNT, "", 66, 4, 46, 13, kEditStyle},
        {"Button", IDC_PANEL_REVERSE, "", 116, 3, 20, 14, kButton | BS_OWNERDRAW},
        {"Edit", IDC_PANEL_MOVE_SELL_AMOUNT, "", 140, 4, 46, 13, kEditStyle},
        {"Static", IDC_PANEL_MOVE_SELL_MARK, "", 188, 4, 10, 13, SS_LEFT},
        {"Button", IDC_PANEL_MOVE_SELL, "Продать", 199, 3, 50, 14, kButton | BS_OWNERDRAW},
    }};

// The two captions again sit on the "price" and "quantity" label ids. Both lists are sorted, so
// the first entry is the first by text.
const DialogTemplate kUsers{IDD_PANEL_USERS,
                            "",
                            240,
                            20,
                            "Tahoma",
                            8,
                            kPanelStyle,
                            {
                                {"Static", IDC_PANEL_PRICE_LABEL, "Клиент:", 4, 6, 26, 8, SS_LEFT},
                                {"ComboBox", IDC_PANEL_CLIENTS, "", 31, 3, 86, 14, kListCombo},
                                {"Static", IDC_PANEL_QUANTITY_LABEL, "Счёт:", 122, 6, 20, 8, SS_LEFT},
                                {"ComboBox", IDC_PANEL_ACCOUNTS, "", 143, 3, 94, 14, kListCombo},
                            }};

// Texts with % marks are format strings, and their arguments must match in number, type and order.
// IDS_CANCEL_BUY_COUNT takes an integer, so 3 gives "(3) Купля". IDS_CONFIRM_PRICE takes two
// strings, the text so far and then the price, so the price must already be formatted. The two
// confirmation questions end in a line break so that the parameters start on a line of their own.
const platform::ui::StringEntry kStrings[] = {
    {IDS_PANEL_ERROR, "Ошибка"},
    {IDS_NO_INSTRUMENT, "Не выбран инструмент"},
    {IDS_NO_PRICE, "Не задана цена"},
    {IDS_NO_QUANTITY, "Не задано количество"},
    {IDS_NO_ACCOUNTS, "У пользователя нет счетов на данном рынке"},
    {IDS_PANEL_CONFIRMATION, "Подтверждение"},
    {IDS_CONFIRM_EXECUTE, "Вы уверены, что хотите исполнить заявку с параметрами:\n"},
    {IDS_CONFIRM_PLACE, "Вы уверены, что хотите выставить заявку с параметрами:\n"},
    {IDS_QUANTITY_TIP, "Количество"},
    {IDS_PRICE_TIP, "Цена"},
    {IDS_LIMIT_ORDER, "Лимитированная"},
    {IDS_ORDER_TYPE, "Тип"},
    {IDS_TO_TRADING_SYSTEM, "В торговую систему"},
    {IDS_CONFIRM_PRICE, "%s\nЦена: %s"},
    {IDS_CANCEL_BUY, "Купля"},
    {IDS_CANCEL_BUY_COUNT, "(%d) Купля"},
    {IDS_CANCEL_SELL, "Продажа"},
    {IDS_CANCEL_SELL_COUNT, "(%d) Продажа"},
    {IDS_CANCEL_ALL_COUNT, "(%d) Все"},
    {IDS_CANCEL_ALL, "Все"},
    {IDS_NO_LOT_SIZE, "У инструмента не задан размер лота"},
    {IDS_NO_MOVE_PANEL,
     "Невозможно показать панель \"Передвижение заявок\" при активном внешнем коннекторе."},
};

}  // namespace

// The templates and texts are invisible outside this file, so this function is the one way to
// them.
void Register() {
    // A new template has to be added to this list as well; without it the template compiles but
    // its id is not registered. The list holds pointers, so no template is copied by the loop
    // itself.
    for (const DialogTemplate* dialog : {&kFastOrder, &kCommand, &kOrderCancel, &kByMarket, &kSecurity,
                                         &kPosition, &kBidAsk, &kStairs, &kMove, &kUsers})
        platform::ui::RegisterDialogTemplate(*dialog);
    // The array takes its size from its rows, so adding a text needs no count changed.
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::orderbook
