// The pages of the extended order book's settings sheet and their texts.
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/orderbook/BookSettingsResource.h"

namespace res::orderbook {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD | WS_CAPTION;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kSwatch = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kPushButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroup = BS_GROUPBOX;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Report lists (LVS_REPORT | LVS_SINGLESEL, LVS_NOSORTHEADER; the column list LVS_SHOWSELALWAYS too).
constexpr DWORD kSample = 0x0001 | 0x0004 | 0x8000 | WS_BORDER;
constexpr DWORD kCheckList = kSample | 0x0008 | WS_TABSTOP;

const DialogTemplate kColors{IDD_OBEX_COLORS,
                             " Цвета",
                             310,
                             292,
                             "MS Shell Dlg",
                             8,
                             kPageStyle,
                             {
                                 {"Static", -1, "Цвет фона:", 7, 9, 50, 8, SS_LEFT},
                                 {"Button", IDC_OBEX_BG, "", 80, 7, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_GRID, "Сетка", 7, 24, 60, 10, kCheck},
                                 {"Static", -1, "Горизонтальная:", 17, 39, 60, 8, SS_LEFT},
                                 {"Button", IDC_OBEX_HGRID, "", 80, 37, 20, 12, kSwatch},
                                 {"Static", -1, "Вертикальная:", 17, 53, 60, 8, SS_LEFT},
                                 {"Button", IDC_OBEX_VGRID, "", 80, 51, 20, 12, kSwatch},
                                 {"Button", -1, "Заголовок", 7, 67, 143, 28, kGroup},
                                 {"Button", IDC_OBEX_HDR, "", 15, 78, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_HDR_FONT, "Шрифт...", 40, 78, 50, 12, kPushButton},
                                 {"Button", -1, "Строки таблицы", 7, 97, 143, 28, kGroup},
                                 {"Button", IDC_OBEX_ROW, "", 15, 108, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_ROW_FONT, "Шрифт...", 40, 108, 50, 12, kPushButton},
                                 {"Button", IDC_OBEX_OWN, "Свои заявки", 7, 132, 62, 10, kCheck},
                                 {"Button", IDC_OBEX_OWN_COLOR, "", 80, 131, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_OWN_FONT, "Шрифт...", 104, 131, 46, 12, kPushButton},

                                 {"Button", -1, "Цена", 157, 3, 146, 90, kGroup},
                                 {"Static", IDC_OBEX_PBUY_LABEL, "Купля:", 164, 16, 50, 8, SS_LEFT},
                                 {"Button", IDC_OBEX_PBUY, "", 218, 14, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_PBUY_FONT, "Шрифт...", 244, 14, 50, 12, kPushButton},
                                 {"Static", IDC_OBEX_PSELL_LABEL, "Продажа:", 164, 30, 50, 8, SS_LEFT},
                                 {"Button", IDC_OBEX_PSELL, "", 218, 28, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_PSELL_FONT, "Шрифт...", 244, 28, 50, 12, kPushButton},
                                 {"Static", -1, "Вне High-Low:", 164, 44, 50, 8, SS_LEFT},
                                 {"Button", IDC_OBEX_OUTSIDE, "", 218, 42, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_OUTSIDE_FONT, "Шрифт...", 244, 42, 50, 12, kPushButton},
                                 {"Button", IDC_OBEX_SHOWLAST, "Последняя:", 164, 58, 52, 10, kCheck},
                                 {"Button", IDC_OBEX_LAST, "", 218, 56, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_LAST_FONT, "Шрифт...", 244, 56, 50, 12, kPushButton},
                                 {"Button", IDC_OBEX_GRADIENT, "Градиент", 164, 74, 52, 10, kCheck},
                                 {"Button", IDC_OBEX_GRADIENT_COLOR, "", 218, 72, 20, 12, kSwatch},

                                 {"Button", -1, "Объём заявок", 157, 97, 146, 46, kGroup},
                                 {"Static", IDC_OBEX_BUYVOL_LABEL, "Купля:", 164, 110, 50, 8, SS_LEFT},
                                 {"Button", IDC_OBEX_BUYVOL, "", 218, 108, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_BUYVOL_FONT, "Шрифт...", 244, 108, 50, 12, kPushButton},
                                 {"Static", IDC_OBEX_SELLVOL_LABEL, "Продажа:", 164, 126, 50, 8, SS_LEFT},
                                 {"Button", IDC_OBEX_SELLVOL, "", 218, 124, 20, 12, kSwatch},
                                 {"Button", IDC_OBEX_SELLVOL_FONT, "Шрифт...", 244, 124, 50, 12, kPushButton},

                                 {"Static", IDC_OBEX_NAME_LABEL, "Шаблон:", 7, 152, 34, 8, SS_LEFT},
                                 {"Edit", IDC_OBEX_NAME, "", 44, 150, 259, 12, kEdit},
                                 {"SysListView32", IDC_OBEX_SAMPLE, "", 7, 167, 296, 118, kSample},
                             }};

const DialogTemplate kView{
    IDD_OBEX_VIEW,
    "Вид и столбцы",
    310,
    292,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Button", -1, "Вид", 7, 3, 143, 26, kGroup},
        {"Button", IDC_OBEX_DIAGONAL, "Диаг", 14, 14, 38, 10, kRadio | WS_GROUP},
        {"Button", IDC_OBEX_VERTICAL, "Верт", 56, 14, 38, 10, kRadio},
        {"Button", IDC_OBEX_HORIZONTAL, "Гориз", 98, 14, 44, 10, kRadio},
        {"Button", IDC_OBEX_INCREASING, "Возрастающий порядок цены", 7, 36, 143, 10, kRadio | WS_GROUP},
        {"Button", IDC_OBEX_DECREASING, "Убывающий порядок цены", 7, 48, 143, 10, kRadio},
        {"Button", IDC_OBEX_HIDEROWS, "Скрывать строки цен без заявок", 7, 64, 143, 10, kCheck},
        {"Button", IDC_OBEX_OPPOSITE, "Выставлять по встречной", 7, 80, 143, 10, kRadio | WS_GROUP},
        {"Button", IDC_OBEX_BYBOOK, "Выставлять по стакану", 7, 92, 143, 10, kRadio},
        {"Button", IDC_OBEX_ONECLICK, "Режим \"одним кликом\"", 7, 108, 143, 10, kCheck},
        {"Button", IDC_OBEX_CENTER, "Центрировать стакан", 7, 122, 143, 10, kCheck},
        {"Static", -1, "Ограничить размер стакана до", 7, 140, 104, 8, SS_LEFT},
        {"Edit", IDC_OBEX_ROWS, "", 7, 151, 50, 12, kEdit},
        {"Static", -1, "строк.", 61, 153, 30, 8, SS_LEFT},
        {"SysListView32", IDC_OBEX_COLUMNS, "", 157, 7, 146, 210, kCheckList},
        {"Button", IDC_OBEX_UP, "Выше", 157, 221, 70, 14, kPushButton},
        {"Button", IDC_OBEX_DOWN, "Ниже", 233, 221, 70, 14, kPushButton},
        {"Static", IDC_OBEX_NAME_LABEL, "Шаблон:", 7, 244, 34, 8, SS_LEFT},
        {"Edit", IDC_OBEX_NAME, "", 44, 242, 259, 12, kEdit},
    }};

const DialogTemplate kPanels{
    IDD_OBEX_PANELS,
    "Панели",
    310,
    292,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Button", -1, "Панели стакана", 7, 3, 296, 66, kGroup},
        {"Button", IDC_OBEX_P_LASTPRICE, "Последняя цена и объём", 14, 15, 140, 10, kCheck},
        {"Button", IDC_OBEX_P_FONT, "Шрифт...", 160, 14, 50, 12, kPushButton},
        {"Button", IDC_OBEX_P_POSITION, "Панель \"Позиция\"", 14, 28, 140, 10, kCheck},
        {"Button", IDC_OBEX_P_COMMAND, "Панель\"Приказы\"", 14, 41, 140, 10, kCheck},
        {"Button", IDC_OBEX_P_USERS, "Пользователь", 14, 54, 140, 10, kCheck},
        {"Button", -1, "Кнопки", 7, 74, 296, 92, kGroup},
        {"Button", IDC_OBEX_P_BYMARKET, "Приказы по рынку", 14, 86, 200, 10, kCheck},
        {"Button", IDC_OBEX_P_CANCEL, "Отмена заявок", 14, 99, 200, 10, kCheck},
        {"Button", IDC_OBEX_P_BIDASK, "Заявки по спросу и предложению", 14, 112, 200, 10, kCheck},
        {"Button", IDC_OBEX_P_STAIRS, "Заявки вида \"лестница\"", 14, 125, 200, 10, kCheck},
        {"Button", IDC_OBEX_P_MOVE, "Передвижение заявок", 14, 138, 200, 10, kCheck},
        {"Button", IDC_OBEX_P_FAST, "Панель \"Стакан + Заявка\"", 14, 151, 200, 10, kCheck},
        {"Static", IDC_OBEX_NAME_LABEL, "Шаблон:", 7, 244, 34, 8, SS_LEFT},
        {"Edit", IDC_OBEX_NAME, "", 44, 242, 259, 12, kEdit},
    }};

const DialogTemplate kTrade{
    IDD_OBEX_TRADE,
    "Торговые параметры",
    310,
    292,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Button", -1, "", 7, 5, 296, 84, kGroup},
        {"Button", IDC_OBEX_LO_ACTIVE, "Лимитированные заявки по рынку", 13, 3, 130, 10, kCheck},
        {"Static", -1, "Отклонение цены считается от:", 14, 20, 120, 8, SS_LEFT},
        {"ComboBox", IDC_OBEX_SOURCE, "", 140, 18, 100, 14, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDC_OBEX_LO_PERCENT, "Процент (%)", 14, 38, 70, 10, kRadio | WS_GROUP},
        {"Button", IDC_OBEX_LO_POINTS, "Пункты", 90, 38, 60, 10, kRadio},
        {"Static", -1, "Значение отклонения составляет:", 14, 58, 120, 8, SS_LEFT},
        {"Edit", IDC_OBEX_LO_VALUE, "", 140, 56, 60, 12, kEdit},
        {"msctls_updown32", IDC_OBEX_LO_SPIN, "", 200, 56, 10, 12, WS_DISABLED},

        {"Button", -1, "", 7, 99, 296, 110, kGroup},
        {"Button", IDC_OBEX_PO_ACTIVE, "Отложенные заявки", 13, 97, 82, 10, kCheck},
        {"Static", -1,
         "При достижении условия выставляется лимитированная заявка с отклонением от уровня\n"
         "стоп-лосса или тейк-профита.",
         14, 112, 284, 26, SS_LEFT},
        {"Button", IDC_OBEX_PO_PERCENT, "Процент (%)", 14, 142, 70, 10, kRadio | WS_GROUP},
        {"Button", IDC_OBEX_PO_POINTS, "Пункты", 90, 142, 60, 10, kRadio},
        {"Static", -1, "Отклонение цены от ценового уровня стоп-лосса и тейк-профита:", 14, 158, 220, 18,
         SS_LEFT},
        {"Edit", IDC_OBEX_PO_VALUE, "", 238, 160, 60, 12, kEdit},
        {"msctls_updown32", IDC_OBEX_PO_SPIN, "", 288, 160, 10, 12, WS_DISABLED},
        {"Static", -1, "Срок длительности отложенных приказов:", 14, 184, 150, 8, SS_LEFT},
        {"Edit", IDC_OBEX_PO_DAYS, "", 168, 182, 40, 12, kEdit},
        {"Static", -1, "дней", 212, 184, 30, 8, SS_LEFT},
        {"Static", IDC_OBEX_NAME_LABEL, "Шаблон:", 7, 244, 34, 8, SS_LEFT},
        {"Edit", IDC_OBEX_NAME, "", 44, 242, 259, 12, kEdit},
    }};

const platform::ui::StringEntry kSettingsStrings[] = {
    {IDS_OBEX_NEW_TEMPLATE, "Новый шаблон"},
    {IDS_OBEX_NUMBER, "Номер"},
    {IDS_OBEX_SELL, "Продажа"},
    {IDS_OBEX_BUY, "Купля"},
    {IDS_OBEX_SPAN_TOO_WIDE,
     "Разница между ценами в стакане превышает 50 шагов цены. Режим \"Скрывать цены без заявок\" не может "
     "быть отключен."},
    {IDS_OBEX_ERROR, "Ошибка"},
    {IDS_OBEX_ATTENTION, "Внимание"},
    {IDS_OBEX_ENTER_NAME, "Необходимо ввести название шаблона."},
    {IDS_OBEX_NAME_TAKEN, "Имя шаблона должно быть уникальным."},
    {IDS_OBEX_SETTINGS, "Настройки окна"},
    {IDS_OBEX_WARNING, "Внимание!"},
    {IDS_OBEX_OUT_OF_RANGE, "Некоторые значения вне допустимого диапазона."},
    {IDS_OBEX_EDIT_TEMPLATE, "Редактирование шаблона"},
    {IDS_OBEX_ROWS_TIP,
     "Ограничивает количество показываемых строк цен в стакане в режимах строки цен с заявками и без них"},
};

}  // namespace

void RegisterSettings() {
    for (const DialogTemplate* dialog : {&kColors, &kView, &kPanels, &kTrade})
        platform::ui::RegisterDialogTemplate(*dialog);
    platform::ui::RegisterStringTable(kSettingsStrings);
}

}  // namespace res::orderbook
