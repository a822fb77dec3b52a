// The clients pane's dialog, menu and texts, the tree's look dialog, and the scanners' alert window,
// property dialog and view texts.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/clients/Resource.h"

namespace res::clients {
namespace {

// The tree view's styles, by their numbers: lines, buttons, lines at the root, the selection always
// shown, info tips.
constexpr DWORD kTreeStyle = 0x2 | 0x1 | 0x4 | 0x20 | 0x800;

const platform::ui::DialogTemplate kClientsView{
    IDD_CLIENTS_VIEW,
    "",
    127,
    91,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD | WS_VISIBLE,
    {
        {"SysTreeView32", IDC_CLIENTS_TREE, "", 0, 16, 125, 75, kTreeStyle | WS_HSCROLL | WS_TABSTOP,
         WS_EX_CLIENTEDGE},
        {"Edit", IDC_CLIENTS_SEARCH, "", 0, 1, 105, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
         WS_EX_CLIENTEDGE},
    }};

const platform::ui::DialogTemplate kClientTreeLook{
    IDD_CLIENT_TREE_LOOK,
    "Настройка дерева клиентов",
    143,
    84,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Static", 2138, "Цвет фона:", 7, 10, 50, 8, 0},
        {"Button", IDC_LOOK_COLOR, "Color", 62, 7, 74, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_LOOK_FONT, "Шрифт", 62, 26, 74, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_LOOK_ICONS, "Показывать иконки клиентов", 7, 46, 129, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDOK, "OK", 25, 63, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 86, 63, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Layered, over its owner, never taking the focus from what the user types.
const platform::ui::DialogTemplate kScannerAlert{
    IDD_SCANNER_ALERT,
    "Сканер рынка",
    238,
    121,
    "MS Shell Dlg",
    8,
    DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Static", IDC_ALERT_TEXT, "", 7, 7, 224, 31, SS_LEFT},
        {"Button", 2138, "Оповещения", 7, 38, 224, 42, BS_GROUPBOX},
        {"Button", IDC_ALERT_NEXT, "Оповестить при следующем событии", 14, 49, 143, 10,
         BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Button", IDC_ALERT_MUTE, "Отключить оповещения на", 14, 62, 108, 10,
         BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Edit", IDC_ALERT_MINUTES, "", 123, 61, 28, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
        {"Static", 2139, "минут", 155, 63, 21, 8, SS_LEFT},
        {"Button", IDC_ALERT_OPEN_VIEW, "Открыть таблицу сканера рынка", 7, 86, 129, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDOK, "OK", 101, 100, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    },
    WS_EX_LAYERED | WS_EX_TOOLWINDOW};

const platform::ui::DialogTemplate kScannerProperty{
    IDD_SCANNER_PROPERTY,
    "Параметры сканера",
    226,
    127,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Button", 2138, "Параметры отслеживания", 7, 7, 212, 92, BS_GROUPBOX},
        {"Button", IDC_SCANNER_QUOTES, "Котировки", 14, 19, 60, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Button", IDC_SCANNER_TRADES, "Сделки", 80, 19, 60, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Static", -1, "Рынок:", 14, 35, 50, 8, SS_LEFT},
        {"ComboBox", IDC_SCANNER_MARKET, "", 70, 33, 140, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Static", -1, "Инструмент:", 14, 51, 50, 8, SS_LEFT},
        {"ComboBox", IDC_SCANNER_INSTRUMENT, "", 70, 49, 140, 120,
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Static", -1, "Поле:", 14, 67, 50, 8, SS_LEFT},
        {"ComboBox", IDC_SCANNER_FIELD, "", 70, 65, 140, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Static", -1, "Изменение:", 14, 83, 45, 8, SS_LEFT},
        {"Edit", IDC_SCANNER_CHANGE, "", 60, 81, 35, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
        {"Static", -1, "%", 98, 83, 8, 8, SS_LEFT},
        {"Static", -1, "За период:", 112, 83, 40, 8, SS_LEFT},
        {"Edit", IDC_SCANNER_PERIOD, "", 152, 81, 35, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
        {"Static", -1, "мин.", 190, 83, 20, 8, SS_LEFT},
        {"Button", IDOK, "OK", 112, 106, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отменить", 169, 106, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const platform::ui::MenuTemplate kUsersMenu{IDR_USERS_MENU,
                                            {{"Пользователи",
                                              0,
                                              {{"Добавить…", 32787},
                                               {"Копировать…", 32786},
                                               {"Редактировать…", 32783},
                                               {"Удалить…", 32785},
                                               {"Список пользователей", 218},
                                               {"Настройка", 229},
                                               {nullptr},
                                               {"Пользователи на связи", 231},
                                               {"Отключить клиента", 32926},
                                               {nullptr},
                                               {"Отображать клиентов на связи", 33662}}}}};

constexpr platform::ui::StringEntry kStrings[] = {
    {IDS_CLIENTS_CUE, "Введите значение для поиска"},
    {IDS_CLIENTS_SEARCH_TIP, "Поиск осуществляется по именам, логинам и эл.почтам клиентов."},
    {IDS_USERS_MENU, "Пользователи"},
    {IDS_SCANNER_NO_CHANGE, "Поле \"Изменение\" не заполнено"},
    {IDS_SCANNER_NO_PERIOD, "Поле \"Период\" не заполнено"},
    {IDS_SCANNERS_NEW, "Новый..."},
    {IDS_SCANNERS_CHANGE, "Изменить"},
    {IDS_SCANNERS_ENABLE, "Включить"},
    {IDS_SCANNERS_TITLE, "Сканеры"},
    {IDS_SCANNERS_MARKET, "Рынок"},
    {IDS_SCANNERS_FIELD, "Поле"},
    {IDS_SCANNERS_VALUE, "Значение"},
    {IDS_SCANNERS_PERIOD, "Интервал"},
};

}  // namespace

void Register() {
    platform::ui::RegisterDialogTemplate(kClientsView);
    platform::ui::RegisterDialogTemplate(kClientTreeLook);
    platform::ui::RegisterDialogTemplate(kScannerAlert);
    platform::ui::RegisterDialogTemplate(kScannerProperty);
    if (!platform::ui::FindMenuTemplate(IDR_USERS_MENU)) platform::ui::RegisterMenuTemplate(kUsersMenu);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::clients
