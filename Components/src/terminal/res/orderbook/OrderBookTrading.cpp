// The extended order book's trading: the rows dump window, the name filter of its "ECN" column and
// the texts of its context menu.
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/res/Areas.h"
#include "terminal/res/orderbook/TradingResource.h"

namespace res::orderbook {
namespace {

using platform::ui::DialogTemplate;

// A report list with a border (LVS_REPORT | LVS_SHOWSELALWAYS).
constexpr DWORD kDumpList = 0x0001 | 0x0008 | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;

// Holds two popup dialogs and the context menu's texts as constant data, and registers them
// together in RegisterTrading, which has to run before any of them is used. Both dialogs build
// their list from the same kDumpList style, so a change there reaches the filter too. The dump
// window can be resized, but its list has a fixed starting size of 311 by 178, the whole client
// area, so the window's code has to stretch it on WM_SIZE.
const DialogTemplate kTableCustom{IDD_TABLE_CUSTOM,
                                  "Dump",
                                  311,
                                  178,
                                  "Tahoma",
                                  8,
                                  DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                  {
                                      {"SysListView32", IDC_TABLE_CUSTOM_LIST, "", 0, 0, 311, 178, kDumpList},
                                  }};

// The mode box has no CBS_SORT, so its entries keep the order in which they are added. The ids 1
// and 2 are IDOK and IDCANCEL, which the dialog manager also sends for Enter and Esc.
const DialogTemplate kFilterPopup{
    IDD_FILTER_POPUP,
    "Фильтр",
    160,
    200,
    "Tahoma",
    8,
    DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"ComboBox", IDC_NAME_FILTER_MODE, "", 7, 7, 146, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"SysListView32", IDC_NAME_FILTER_LIST, "", 7, 24, 146, 130, kDumpList | 0x4000},
        {"Button", IDC_NAME_FILTER_TODAY, "Сегодня", 7, 160, 44, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_NAME_FILTER_RESET, "Сбросить", 7, 179, 44, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", 1, "OK", 57, 179, 46, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", 2, "Отмена", 107, 179, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// These ids interleave with the panels' own: 40340 is here while 40341 is a panel text. Check both
// headers before taking a new number.
const platform::ui::StringEntry kTradingStrings[] = {
    {IDS_OB_CANCEL_ORDER, "Снять заявку"},
    {IDS_OB_BUY, "Купить..."},
    {IDS_OB_SELL, "Продать..."},
    {IDS_OB_STOPLOSS, "Выставить стоп-лосс..."},
    {IDS_OB_TAKEPROFIT, "Выставить тейк-профит..."},
    {IDS_OB_ALERT, "Выставить алерт..."},
    {IDS_OB_GROUP_ORDER, "Выставить групповую заявку"},
    {IDS_OB_GROUP_STOPLOSS, "Выставить групповой стоп-лосс"},
    {IDS_OB_GROUP_TAKEPROFIT, "Выставить групповой тейк-профит"},
    {IDS_OB_TRUST_OPERATIONS, "Операции ДУ"},
    {IDS_OB_CANCEL_BY_CONDITION, "Снять по условию"},
    {IDS_OB_CHART, "График"},
    {IDS_OB_SETTINGS, "Настройки..."},
    {IDS_OB_APPLY_TEMPLATE, "Применить шаблон"},
    {IDS_OB_MANAGE_TEMPLATES, "Управление шаблонами..."},
    {IDS_OB_SAVE_TEMPLATE, "Сохранить как шаблон..."},
    {IDS_OB_MOVE_TO_DESKTOP, "Перенести на рабочий стол"},
    {IDS_OB_WINDOW_SETTINGS, "Настройки окна"},
};

}  // namespace

// A dialog or table added above needs its own call here.
void RegisterTrading() {
    platform::ui::RegisterDialogTemplate(kTableCustom);
    platform::ui::RegisterDialogTemplate(kFilterPopup);
    platform::ui::RegisterStringTable(kTradingStrings);
}

}  // namespace res::orderbook
