// The data request dialogs, the instrument code dialog and the operations archive dialog.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/extproto/Resource.h"

namespace res::extproto {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// The user picks from the list and cannot type, so a selection index, or its absence, tells the
// whole state.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Unlike kDropList this one has an edit part: the user may type a value that the list lacks. Code
// has to read the text, since there may be no selected index.
constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// A report list view with one selected row, the selection always shown.
constexpr DWORD kReportList = 0x1 | 0x4 | 0x8 | WS_BORDER | WS_TABSTOP;
constexpr const char* kPicker = DATETIMEPICK_CLASS;

// No item here carries IDOK or IDCANCEL; the close button has an id of its own. Win32 dialogs
// still send IDOK for Enter when there is no default button and IDCANCEL for Escape, so the
// dialog's code has to decide what those do.
const DialogTemplate kRequestData{
    IDD_REQUEST_DATA,
    "Данные по запросу",
    380,
    170,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_REQUEST_LIST_LABEL, "Запрошенные данные", 7, 7, 200, 8, SS_LEFT},
        {"SysListView32", IDC_REQUEST_LIST, "", 7, 18, 296, 145, kReportList},
        {"Button", IDC_REQUEST_NEW, "Новый", 310, 18, 63, 14, kButton},
        {"Button", IDC_REQUEST_CHANGE, "Изменить", 310, 35, 63, 14, kButton},
        {"Button", IDC_REQUEST_DELETE, "Удалить", 310, 52, 63, 14, kButton},
        {"Button", IDC_REQUEST_EXPORT, "Экспорт", 310, 76, 63, 14, kButton},
        {"Button", IDC_REQUEST_CHART, "График", 310, 93, 63, 14, kButton},
        {"Button", IDC_REQUEST_CLOSE, "Закрыть", 310, 149, 63, 14, kButton},
    }};

// Items with the id -1 are texts and frames that code does not address, so the value may repeat.
// The frame of the time fields has a real id because it must be reachable to be hidden. The second
// time picker (y 100 to 113) lies over the open date check box (y 102 to 112), both starting at x
// 138, so they cannot be shown together without moving one. CBS_SORT orders the instruments by
// text: a position in that list is not the order in which they were added.
const DialogTemplate kRequestDataAdd{
    IDD_REQUEST_DATA_ADD,
    "Получить историю по тикеру",
    230,
    152,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", -1, "Рынок", 7, 9, 50, 8, SS_LEFT},
        {"ComboBox", IDC_REQUEST_MARKET, "", 60, 7, 163, 14, kDropList},
        {"Static", -1, "Инструмент", 7, 27, 50, 8, SS_LEFT},
        {"ComboBox", IDC_REQUEST_INSTRUMENT, "", 60, 25, 163, 14, kDropList | CBS_SORT},
        {"Static", -1, "Тип данных", 7, 45, 50, 8, SS_LEFT},
        {"ComboBox", IDC_REQUEST_KIND, "", 60, 43, 163, 14, kDropList},
        {"Button", -1, "Временной интервал", 7, 61, 216, 63, BS_GROUPBOX},
        {"Static", -1, "Дата", 60, 72, 60, 8, SS_LEFT},
        {"Static", -1, "с:", 14, 85, 40, 8, SS_LEFT},
        {"SysDateTimePick32", IDC_REQUEST_DATE_FROM, "", 60, 83, 70, 13, WS_TABSTOP},
        {"Static", -1, "по:", 14, 102, 40, 8, SS_LEFT},
        {"SysDateTimePick32", IDC_REQUEST_DATE_TO, "", 60, 100, 70, 13, WS_TABSTOP},
        {"Button", IDC_REQUEST_OPEN_DATE, "С открытой датой", 138, 102, 82, 10, kCheck},
        // The time of day is kept for stored requests that carry one; the dialog does not offer it.
        {"Button", IDC_REQUEST_TIME_GROUP, "", 135, 66, 85, 30, BS_GROUPBOX},
        {"Button", IDC_REQUEST_SPECIFY_TIME, "Указать время", 138, 72, 80, 10, kCheck},
        {"SysDateTimePick32", IDC_REQUEST_TIME_FROM, "", 138, 83, 60, 13, WS_TABSTOP | DTS_TIMEFORMAT},
        {"SysDateTimePick32", IDC_REQUEST_TIME_TO, "", 138, 100, 60, 13, WS_TABSTOP | DTS_TIMEFORMAT},
        {"Button", IDOK, "Получить историю", 93, 131, 70, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 167, 131, 56, 14, kButton},
    }};

// There is an OK button but no cancel button; Escape and the close box still arrive as IDCANCEL
// under the Win32 rules, which lets the code tell a confirmed code from an abandoned one. The
// field sets no length limit and may be left empty.
const DialogTemplate kRename{
    IDD_RENAME,
    "Инструмент",
    180,
    66,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_RENAME_LABEL, "Введите код инструмента для экспорта", 7, 7, 166, 8, SS_LEFT},
        {"Edit", IDC_RENAME_CODE, "", 7, 18, 166, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_RENAME_PIECES, "Объём в штуках", 7, 34, 100, 10, kCheck},
        {"Button", IDOK, "OK", 123, 46, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

// OK and Cancel come first in the list although they are drawn at the bottom. Win32 takes the tab
// order from the order of the items, so the keyboard reaches them before the fields. The labels
// use bare numbers instead of named constants; a new control must avoid these as well as the
// IDC_OWN_ ids. Instrument and client lists are sorted, while identifier and account keep the
// order in which they are filled.
const DialogTemplate kOwnOperations{
    IDD_OWN_OPERATIONS,
    "Запрос архива операций",
    318,
    169,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Button", IDOK, "OK", 207, 148, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 261, 148, 50, 14, kButton},
        {"Static", 2141, "Рынок", 7, 9, 50, 8, SS_LEFT},
        {"ComboBox", IDC_OWN_MARKET, "", 60, 7, 150, 14, kDropList},
        {"Static", 2138, "Данные", 7, 27, 50, 8, SS_LEFT},
        {"ComboBox", IDC_OWN_KIND, "", 60, 25, 150, 14, kDropList},
        {"Static", 2139, "С", 7, 45, 50, 8, SS_LEFT},
        {"SysDateTimePick32", IDC_OWN_DATE_FROM, "", 60, 43, 70, 13, WS_TABSTOP},
        {"Static", 2140, "По", 140, 45, 20, 8, SS_LEFT},
        {"SysDateTimePick32", IDC_OWN_DATE_TO, "", 160, 43, 70, 13, WS_TABSTOP},
        {"Button", IDC_OWN_GROUP, "Дополнительные параметры", 7, 62, 304, 80, BS_GROUPBOX},
        {"Static", 2143, "Инструмент", 14, 76, 60, 8, SS_LEFT},
        {"ComboBox", IDC_OWN_INSTRUMENT, "", 76, 74, 80, 14, kDropDown | CBS_SORT},
        {"Static", 2144, "Код клиента", 162, 76, 58, 8, SS_LEFT},
        {"ComboBox", IDC_OWN_CLIENT, "", 222, 74, 82, 14, kDropDown | CBS_SORT},
        {"Static", 2127, "Номер", 14, 96, 60, 8, SS_LEFT},
        {"Edit", IDC_OWN_NUMBER, "", 76, 94, 80, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Static", 1047, "Идентификатор", 162, 96, 58, 8, SS_LEFT},
        {"ComboBox", IDC_OWN_IDENTIFIER, "", 222, 94, 82, 14, kDropDown},
        {"Static", 1001, "Счет", 14, 116, 60, 8, SS_LEFT},
        {"ComboBox", IDC_OWN_ACCOUNT, "", 76, 114, 80, 14, kDropDown},
    }};

// The ids lie far apart (243, 40375, 40490), so they have to be named one by one and cannot be
// walked as a range.
const platform::ui::StringEntry kStrings[] = {
    {IDS_REQUEST_KIND_COLUMN, "Тип данных"},
    {IDS_OWN_PORTFOLIOS, "Портфели"},
    {IDS_OWN_ORDER_JOURNAL, "Журнал изменений поручений"},
};

}  // namespace

// The file's single entry point: the templates and strings are private to it, and a dialog missing
// from the list below is never registered.
void Register() {
    // The list holds pointers, so the loop does not copy the templates with their items; a list of
    // DialogTemplate values would copy each of them first.
    for (const DialogTemplate* dialog : {&kRequestData, &kRequestDataAdd, &kRename, &kOwnOperations})
        platform::ui::RegisterDialogTemplate(*dialog);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::extproto
