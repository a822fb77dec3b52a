// The live exports' settings dialogs.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/export/Resource.h"

namespace res::exports {
namespace {

using platform::ui::DialogTemplate;

// Shared by the seven templates below. By the Win32 dialog rules DS_SETFONT announces that a
// template carries a font, so it has to stay as long as the templates name Tahoma 8. There is no
// sizing border or maximise box here, which is why the fixed coordinates of the items are enough
// and nothing has to be laid out again.
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The base style for single-line fields. ES_AUTOHSCROLL lets the text grow past the visible width;
// without it typing stops at the edge of the box. Templates add ES_READONLY, ES_NUMBER or
// ES_PASSWORD to it where a field needs more.
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// An item reads: class, id, caption, x, y, width, height, style, in dialog units relative to the
// dialog. The layout keeps a margin of 7: the workbook field ends at 50 + 121 = 171, the browse
// button starts at 175 and ends at 193, which is 200 - 7. Labels sit 2 units lower than their
// fields so that the texts line up. The row and column fields lack ES_NUMBER and take any
// characters, so the code that reads them has to parse the text and cope with an empty one.
const DialogTemplate kExcelExportSettingsDialog{
    IDD_EXCEL_EXPORT_SETTINGS,
    "Параметры экспорта в Excel",
    200,
    120,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Button", IDC_EXPORT_ON, "Включить экспорт", 7, 7, 186, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Static", IDC_EXPORT_WORKBOOK_LABEL, "Книга:", 7, 25, 40, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_WORKBOOK, "", 50, 23, 121, 12, kEditStyle},
        {"Button", IDC_EXPORT_BROWSE, "...", 175, 23, 18, 12, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_EXPORT_SHEET_LABEL, "Лист:", 7, 42, 40, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_SHEET, "", 50, 40, 143, 12, kEditStyle},
        {"Static", IDC_EXPORT_ROW_LABEL, "Строка:", 7, 59, 40, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_ROW, "", 50, 57, 40, 12, kEditStyle},
        {"Static", IDC_EXPORT_COLUMN_LABEL, "Столбец:", 100, 59, 40, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_COLUMN, "", 143, 57, 50, 12, kEditStyle},
        {"Button", IDC_EXPORT_TITLES, "Экспортировать названия столбцов", 7, 76, 186, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDOK, "OK", 89, 99, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 99, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The low 16 bits of a window style mean whatever the control's class makes of them, so these
// literal bits hold for SysTreeView32 alone and must not be reused for a list view or a button.
// WS_GROUP is left out because just the first tree of a pair adds it.
constexpr DWORD kTreeStyle = 0x1 | 0x2 | 0x4 | 0x20 | WS_BORDER | WS_TABSTOP;

// The workbook, sheet, row, column and browse controls carry the same ids as in the Excel dialog
// above, so code working by those ids can serve both; the switch does not, it is IDC_KVP_EXPORT_ON
// here. The group box is a sibling of the controls it frames, not their parent: moving it means
// moving them too. The two trees mirror each other around the buttons: 7 + 140 = 147, buttons from
// 153 to 177, second tree from 183 to 323, which is 330 - 7.
const DialogTemplate kKvpExportSettingsDialog{
    IDD_KVP_EXPORT_SETTINGS,
    "Экспорт КВП в Excel",
    330,
    236,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Button", IDC_KVP_GROUP, "Параметры экспорта", 7, 7, 316, 62, BS_GROUPBOX},
        {"Button", IDC_KVP_EXPORT_ON, "Включить экспорт", 14, 18, 150, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Static", IDC_EXPORT_WORKBOOK_LABEL, "Книга:", 14, 34, 30, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_WORKBOOK, "", 46, 32, 110, 12, kEditStyle},
        {"Button", IDC_EXPORT_BROWSE, "...", 158, 32, 16, 12, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_EXPORT_SHEET_LABEL, "Лист:", 182, 34, 30, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_SHEET, "", 214, 32, 102, 12, kEditStyle},
        {"Static", IDC_EXPORT_ROW_LABEL, "Строка:", 14, 52, 30, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_ROW, "", 46, 50, 40, 12, kEditStyle},
        {"Static", IDC_EXPORT_COLUMN_LABEL, "Столбец:", 96, 52, 34, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_COLUMN, "", 132, 50, 40, 12, kEditStyle},
        {"Static", IDC_KVP_SPACING_LABEL, "Отступ:", 182, 52, 30, 8, SS_LEFT},
        {"Edit", IDC_KVP_SPACING, "", 214, 50, 40, 12, kEditStyle},
        {"Static", IDC_KVP_AVAILABLE_LABEL, "Доступные инструменты", 7, 76, 140, 8, SS_LEFT},
        {"SysTreeView32", IDC_KVP_AVAILABLE, "", 7, 86, 140, 122, kTreeStyle | WS_GROUP},
        {"Button", IDC_KVP_ADD, ">>", 153, 120, 24, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_KVP_REMOVE, "<<", 153, 140, 24, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_KVP_EXPORTED_LABEL, "Экспортируемые инструменты", 183, 76, 140, 8, SS_LEFT},
        {"SysTreeView32", IDC_KVP_EXPORTED, "", 183, 86, 140, 122, kTreeStyle},
        {"Button", IDOK, "OK", 219, 215, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 273, 215, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// CBS_DROPDOWNLIST has no edit part: the user can pick an entry but not type one, so the choices
// have to be filled in before the dialog is of use. An empty list leaves no selection, which the
// reading code must expect.
constexpr DWORD kListCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// A report list view with one selected row, the selection always shown and no sorting header.
constexpr DWORD kReportList = 0x1 | 0x4 | 0x8 | 0x8000 | WS_BORDER | WS_TABSTOP;
// A plain push button, as opposed to the BS_DEFPUSHBUTTON that answers the Enter key.
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The connection field is read-only, so its text comes from code and the "..." button beside it is
// the user's way to change it. Both ids are shared with the export entry dialog below. ES_NUMBER
// keeps letters out of the interval while typing, yet the field can still be empty or 0, so a
// range check belongs to the code that reads it. The caption of the one-time import is too long
// for one line, hence BS_MULTILINE and a height of 18 instead of 10.
const DialogTemplate kImportOrdersDialog{
    IDD_IMPORT_ORDERS,
    "Импорт заявок",
    260,
    152,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_IMPORT_CONNECTION_LABEL, "Строка источника данных:", 7, 7, 246, 8, SS_LEFT},
        {"Edit", IDC_DB_CONNECTION, "", 7, 18, 224, 12, kEditStyle | ES_READONLY},
        {"Button", IDC_DB_CHOOSE, "...", 235, 18, 18, 12, kButton},
        {"Static", IDC_IMPORT_TABLE_LABEL, "Таблица:", 7, 37, 80, 8, SS_LEFT},
        {"ComboBox", IDC_IMPORT_TABLE, "", 90, 35, 163, 14, kListCombo},
        {"Static", IDC_IMPORT_INTERVAL_LABEL, "Интервал опроса (сек): ", 7, 55, 80, 8, SS_LEFT},
        {"Edit", IDC_IMPORT_INTERVAL, "", 90, 53, 40, 12, kEditStyle | ES_NUMBER},
        {"Static", IDC_IMPORT_ALLOWED_LABEL, "Разрешённые транзакции:", 7, 73, 80, 8, SS_LEFT},
        {"Edit", IDC_IMPORT_ALLOWED, "", 90, 71, 163, 12, kEditStyle},
        {"Button", IDC_IMPORT_ENABLE, "Включить импорт", 7, 90, 246, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDC_IMPORT_ONCE,
         "Импортировать 1 раз(для драйверов, не поддерживающих изменение, например csv)", 7, 104, 246, 18,
         BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP},
        {"Button", IDOK, "OK", 149, 131, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 203, 131, 50, 14, kButton},
    }};

// The button captioned "Закрыть" carries IDOK and there is no IDCANCEL item. Win32 dialogs still
// report Escape and the caption's close box as IDCANCEL, so the dialog's code has to expect both
// ids as ways out. The buttons stand 17 units apart, with a wider gap after "Удалить" (41 to 65)
// that separates editing from starting and stopping.
const DialogTemplate kExportDBListDialog{
    IDD_EXPORT_DB_LIST,
    "Экспорт во внешнюю базу данных",
    330,
    170,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"SysListView32", IDC_EXPORT_DB_LIST, "", 7, 7, 246, 156, kReportList},
        {"Button", IDC_EXPORT_DB_ADD, "Добавить", 260, 7, 63, 14, kButton},
        {"Button", IDC_EXPORT_DB_EDIT, "Редактировать", 260, 24, 63, 14, kButton},
        {"Button", IDC_EXPORT_DB_REMOVE, "Удалить", 260, 41, 63, 14, kButton},
        {"Button", IDC_EXPORT_DB_START, "Старт", 260, 65, 63, 14, kButton},
        {"Button", IDC_EXPORT_DB_STOP, "Стоп", 260, 82, 63, 14, kButton},
        {"Button", IDC_EXPORT_DB_START_ALL, "Запустить все", 260, 99, 63, 14, kButton},
        {"Button", IDC_EXPORT_DB_STOP_ALL, "Остановить все", 260, 116, 63, 14, kButton},
        {"Button", IDOK, "Закрыть", 260, 149, 63, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

// The two radio buttons form one group: WS_GROUP on the first opens it and the second, further
// down the list, has none. Auto radio buttons clear the others of their group, so a WS_GROUP on an
// item between the two would split them and let both be checked. The order of the items is
// therefore part of the behaviour. The static for the composite's name starts empty and has an id
// so that code can fill it.
const DialogTemplate kExportDBDialog{
    IDD_EXPORT_DB,
    "Экспорт во внешнюю базу данных",
    244,
    262,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_EXPORT_DB_NAME_LABEL, "Название", 7, 9, 50, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_DB_NAME, "", 60, 7, 177, 12, kEditStyle},
        {"Button", IDC_EXPORT_DB_SOURCE_GROUP, "Источник", 7, 24, 230, 72, BS_GROUPBOX},
        {"Button", IDC_EXPORT_DB_SINGLE, "Таблица", 14, 36, 80, 10,
         BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {"Static", IDC_EXPORT_DB_TYPE_LABEL, "Тип", 24, 50, 34, 8, SS_LEFT},
        {"ComboBox", IDC_EXPORT_DB_TYPE, "", 60, 48, 170, 14, kListCombo},
        {"Static", IDC_EXPORT_DB_TABLE_LABEL, "Название", 24, 66, 34, 8, SS_LEFT},
        {"ComboBox", IDC_EXPORT_DB_TABLE, "", 60, 64, 170, 14, kListCombo},
        {"Button", IDC_EXPORT_DB_COMPOSITE, "Новая сводная таблица", 14, 80, 90, 12,
         BS_AUTORADIOBUTTON | BS_MULTILINE | WS_TABSTOP},
        {"Static", IDC_EXPORT_DB_COMPOSITE_NAME, "", 106, 82, 100, 8, SS_LEFT},
        {"Button", IDC_EXPORT_DB_CHOOSE_COMPOSITE, "...", 212, 80, 18, 12, kButton},
        {"Button", IDC_EXPORT_DB_TARGET_GROUP, "Назначение", 7, 100, 230, 52, BS_GROUPBOX},
        {"Static", IDC_EXPORT_DB_CONNECTION_LABEL, "Строка источника данных", 14, 112, 100, 8, SS_LEFT},
        {"Edit", IDC_DB_CONNECTION, "", 14, 122, 194, 12, kEditStyle | ES_READONLY},
        {"Button", IDC_DB_CHOOSE, "...", 212, 122, 18, 12, kButton},
        {"Static", IDC_EXPORT_DB_OUTPUT_LABEL, "Таблица", 14, 138, 40, 8, SS_LEFT},
        {"ComboBox", IDC_EXPORT_DB_OUTPUT, "", 60, 136, 170, 14, kListCombo},
        {"SysListView32", IDC_EXPORT_DB_GRID, "", 7, 158, 230, 78, kReportList},
        {"Button", IDOK, "OK", 133, 241, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 187, 241, 50, 14, kButton},
    }};

// The ids here come from a range of their own, 2150 to 2165, so they do not meet those of the
// dialogs above. ES_PASSWORD changes just what is drawn: code reading the field gets the plain
// text. The port field accepts digits while typing but does not limit their value, so 70000 can be
// entered and the range has to be checked by the reader.
const DialogTemplate kDbConnectionDialog{
    IDD_DB_CONNECTION,
    "Подключение к базе данных",
    220,
    142,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_DB_DRIVER_LABEL, "Драйвер", 7, 9, 60, 8, SS_LEFT},
        {"ComboBox", IDC_DB_DRIVER, "", 70, 7, 143, 14, kListCombo},
        {"Static", IDC_DB_DATABASE_LABEL, "Файл или база", 7, 26, 60, 8, SS_LEFT},
        {"Edit", IDC_DB_DATABASE, "", 70, 24, 121, 12, kEditStyle},
        {"Button", IDC_DB_BROWSE, "...", 195, 24, 18, 12, kButton},
        {"Static", IDC_DB_HOST_LABEL, "Сервер", 7, 43, 60, 8, SS_LEFT},
        {"Edit", IDC_DB_HOST, "", 70, 41, 90, 12, kEditStyle},
        {"Static", IDC_DB_PORT_LABEL, "Порт", 165, 43, 18, 8, SS_LEFT},
        {"Edit", IDC_DB_PORT, "", 185, 41, 28, 12, kEditStyle | ES_NUMBER},
        {"Static", IDC_DB_USER_LABEL, "Пользователь", 7, 60, 60, 8, SS_LEFT},
        {"Edit", IDC_DB_USER, "", 70, 58, 143, 12, kEditStyle},
        {"Static", IDC_DB_PASSWORD_LABEL, "Пароль", 7, 77, 60, 8, SS_LEFT},
        {"Edit", IDC_DB_PASSWORD, "", 70, 75, 143, 12, kEditStyle | ES_PASSWORD},
        {"Button", IDC_DB_TEST, "Проверить", 7, 121, 60, 14, kButton},
        {"Button", IDOK, "OK", 109, 121, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 121, 50, 14, kButton},
    }};

// An auto check box flips its own mark on a click, so code reads the state and need not toggle it.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// The help is one running text cut into two statics: the first stops in the middle of a sentence,
// after "Чтобы изменить параметры", and the second continues it. A change of wording or
// translation has to treat both together and keep them within heights of 16 and 18 units.
const DialogTemplate kExportTADialog{
    IDD_EXPORT_TA,
    "Экспорт в программу ТА",
    409,
    239,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_TA_AVAILABLE_LABEL, "Доступные инструменты:", 7, 7, 170, 8, SS_LEFT},
        {"SysTreeView32", IDC_TA_AVAILABLE, "", 7, 18, 170, 120, kTreeStyle | WS_GROUP},
        {"Button", IDC_TA_ADD, "Добавить", 183, 55, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_TA_REMOVE, "Удалить", 183, 75, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_TA_EXPORTED_LABEL, "Экспортируемые инструменты:", 239, 7, 163, 8, SS_LEFT},
        {"SysTreeView32", IDC_TA_EXPORTED, "", 239, 18, 163, 120, kTreeStyle},
        {"Button", IDC_TA_BID_ASK, "Экспорт цен покупки и продажи", 7, 143, 200, 10, kCheck},
        {"Button", IDC_TA_HISTORY, "Экспортировать историю", 7, 155, 200, 10, kCheck},
        {"Button", IDC_TA_FAST, "Ускоренный экспорт (для Global Server)", 7, 167, 200, 10, kCheck},
        {"Button", IDC_TA_SEND_AGAIN, "Послать заново", 322, 143, 80, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_TA_HELP_FIRST,
         "Для начала или завершения экспорта установите курсор на инструменте и нажмите кнопку "
         "\"Добавить\" или \"Удалить\". Чтобы изменить параметры ",
         7, 181, 395, 16, SS_LEFT},
        {"Static", IDC_TA_HELP_SECOND,
         "экспотируемого инструмента дважды щелкните по нему мышью. По нажатию кнопки "
         "\"Послать заново\" вся информация будет экспортирована с начала дня. Кнопка доступна "
         "только при закрытой программе ТА.",
         7, 198, 395, 18, SS_LEFT},
        {"Button", IDOK, "OK", 298, 220, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 352, 220, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// One caption and two reasons, chosen by id where the export is refused. The file names inside the
// texts are plain words, not taken from the code that looks for the files, so a renamed file needs
// a change here as well.
const platform::ui::StringEntry kStrings[] = {
    {IDS_EXPORT_TA_CAPTION, "Ошибка экспорта в ТА"},
    {IDS_EXPORT_TA_NO_LIBRARY,
     "Не найдена библиотека сервера котировок (QvDdi.so): экспорт в программу ТА невозможен."},
    {IDS_EXPORT_TA_NO_STUB, "Не найдена программа vorova.exe: экспорт в программу ТА невозможен."},
};

}  // namespace

// The templates and strings above are private to this file, so this function is their one way out:
// a new template that is not added here exists but is never registered. They are objects with
// static storage, so they stay valid after this function returns.
void Register() {
    platform::ui::RegisterDialogTemplate(kExportTADialog);
    // The array is passed without a count, so rows can be added to it without touching this call.
    platform::ui::RegisterStringTable(kStrings);
    platform::ui::RegisterDialogTemplate(kImportOrdersDialog);
    platform::ui::RegisterDialogTemplate(kExportDBListDialog);
    platform::ui::RegisterDialogTemplate(kExportDBDialog);
    // Registered once, although both the import dialog and the export entry dialog have a "..."
    // button with the id IDC_DB_CHOOSE.
    platform::ui::RegisterDialogTemplate(kDbConnectionDialog);
    platform::ui::RegisterDialogTemplate(kExcelExportSettingsDialog);
    platform::ui::RegisterDialogTemplate(kKvpExportSettingsDialog);
}

}  // namespace res::exports
