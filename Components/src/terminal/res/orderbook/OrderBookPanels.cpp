// The trading panels of the order books: small child dialogs a book stacks around its levels, and
// the texts their checks and confirmations show.
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/orderbook/Resource.h"

namespace res::orderbook {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kPanelStyle = DS_SETFONT | WS_CHILD | WS_VISIBLE;
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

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
};

}  // namespace

void Register() {
    for (const DialogTemplate* dialog : {&kFastOrder, &kCommand, &kOrderCancel, &kByMarket})
        platform::ui::RegisterDialogTemplate(*dialog);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::orderbook
