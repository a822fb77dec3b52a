// The chart dialogs' templates and texts.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/charts/DialogResource.h"

namespace res::charts {
namespace {

using platform::ui::DialogItem;
using platform::ui::DialogTemplate;

// DS_SETFONT is what makes Windows read the font name and size stored in a template. Positions and
// sizes are in dialog units, which scale with that font, so replacing Tahoma 8 changes the real
// size of every control. WS_SYSMENU takes effect only together with WS_CAPTION.
constexpr DWORD kModal = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// SS_LEFT wraps by words at the right edge, so a longer text in a label 8 units high loses its
// second line instead of running on.
constexpr DWORD kLabel = SS_LEFT;
// WS_TABSTOP puts the button on the Tab path, which follows the order of the items in a template.
// OK buttons use BS_DEFPUSHBUTTON instead, so that Enter presses them.
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
// ES_NUMBER is not among the flags, so the field accepts any character, a decimal separator
// included. Code that reads it has to parse and check the text.
constexpr DWORD kNumber = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The automatic check box flips its own state on a click, so a handler only has to read the state,
// not set it.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// A list in report view shows nothing until columns are added at run time. LVS_SHOWSELALWAYS keeps
// the chosen row marked when the focus moves to another control.
constexpr DWORD kReportList =
    0x0001 | 0x0004 | 0x0008 | WS_BORDER | WS_TABSTOP;  // LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS

// The colour rows are exactly one button high, so that closing up a row moves what follows by one
// button's height.
const DialogTemplate kGraphColor{IDD_GRAPH_COLOR,
                                 "Цвет",
                                 150,
                                 108,
                                 "Tahoma",
                                 8,
                                 kModal,
                                 {
                                     {"Button", IDC_GC_GROUP, "Набор цветов", 7, 4, 136, 80, BS_GROUPBOX},
                                     {"Static", IDC_GC_LABEL1, "Рост:", 14, 20, 80, 8, kLabel},
                                     {"Button", IDC_GC_COLOR1, "", 100, 16, 36, 16, kPush},
                                     {"Static", IDC_GC_LABEL2, "Падение:", 14, 36, 80, 8, kLabel},
                                     {"Button", IDC_GC_COLOR2, "", 100, 32, 36, 16, kPush},
                                     {"Static", IDC_GC_LABEL3, "Тени:", 14, 52, 80, 8, kLabel},
                                     {"Button", IDC_GC_COLOR3, "", 100, 48, 36, 16, kPush},
                                     {"Static", IDC_GC_WIDTH_LABEL, "Толщина линии:", 14, 68, 84, 8, kLabel},
                                     {"Edit", IDC_GC_WIDTH, "", 100, 66, 36, 12, kNumber},
                                     {"Button", IDOK, "OK", 37, 89, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                     {"Button", IDCANCEL, "Отмена", 93, 89, 50, 14, kPush},
                                 }};

// Items with id -1 are fixed text and frames that cannot be told apart by id; a control that code
// must reach needs an id of its own. Rows are 16 units apart with buttons 14 high: the last one
// starts at 64 and ends at 78, just inside the frame, which ends at 4 + 76 = 80. Each check box
// stands before its colour button in the list, so Tab goes from the option to its colour.
const DialogTemplate kGraphColorMP{
    IDD_GRAPH_COLOR_MP,
    "Цвет",
    210,
    104,
    "Tahoma",
    8,
    kModal,
    {
        {"Button", -1, "Подсветка профиля", 7, 4, 196, 76, BS_GROUPBOX},
        {"Static", -1, "Цвет открытия:", 14, 20, 140, 8, kLabel},
        {"Button", IDC_GCMP_OPEN, "", 160, 16, 36, 14, kPush},
        {"Static", -1, "Цвет закрытия:", 14, 36, 140, 8, kLabel},
        {"Button", IDC_GCMP_CLOSE, "", 160, 32, 36, 14, kPush},
        {"Button", IDC_GCMP_DRAW_BORDER, "Отображать границы на рыночном профиле", 14, 50, 144, 10, kCheck},
        {"Button", IDC_GCMP_BORDER, "", 160, 48, 36, 14, kPush},
        {"Button", IDC_GCMP_DRAW_AREA, "Отображать область 70% сделок", 14, 66, 144, 10, kCheck},
        {"Button", IDC_GCMP_AREA, "", 160, 64, 36, 14, kPush},
        {"Button", IDOK, "OK", 97, 85, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 153, 85, 50, 14, kPush},
    }};

// The line style row and the fill colour row lie on the same spot: both labels are at 7, 45, and
// their controls start at 43 and 42. Only one of the two pairs can be readable at a time, and the
// template itself hides neither. Every label here has an id, unlike the fixed labels elsewhere, so
// whole rows can be reached by code. The combo box's height of 60 includes its dropped list.
const DialogTemplate kModelSettings{
    IDD_GRAPH_MODEL_SETTINGS,
    "Настройки",
    180,
    216,
    "Tahoma",
    8,
    kModal,
    {
        {"Static", IDC_GMS_LINE_LABEL, "Цвет линии", 7, 9, 90, 8, kLabel},
        {"Button", IDC_GMS_LINE_COLOR, "", 110, 6, 60, 14, kPush},
        {"Static", IDC_GMS_WIDTH_LABEL, "Толщина линии", 7, 27, 90, 8, kLabel},
        {"Edit", IDC_GMS_WIDTH, "", 110, 25, 60, 12, kNumber},
        {"Static", IDC_GMS_STYLE_LABEL, "Стиль линии", 7, 45, 90, 8, kLabel},
        {"ComboBox", IDC_GMS_STYLE, "", 110, 43, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Static", IDC_GMS_FILL_LABEL, "Цвет заливки", 7, 45, 90, 8, kLabel},
        {"Button", IDC_GMS_FILL_COLOR, "", 110, 42, 60, 14, kPush},
        {"Static", IDC_GMS_TRANSPARENCY_LABEL, "Прозрачность, %", 7, 63, 90, 8, kLabel},
        {"Edit", IDC_GMS_TRANSPARENCY, "", 110, 61, 60, 12, kNumber},
        {"SysListView32", IDC_GMS_LEVELS, "", 7, 80, 166, 110, kReportList},
        {"Button", IDOK, "OK", 67, 196, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 123, 196, 50, 14, kPush},
    }};

// Cancel ends 7 units before the right edge and OK ends 6 units before Cancel: 160 - 7 - 50 = 103
// and 103 - 6 - 50 = 47. The same sums give kXOParams its 113 and 57, so a new width means moving
// both buttons. The dialog manager also sends IDOK for Enter and IDCANCEL for Esc, so these two
// ids must stay as they are.
const DialogTemplate kMPParams{IDD_GRAPH_MP_PARAMS,
                               "Параметры",
                               160,
                               64,
                               "Tahoma",
                               8,
                               kModal,
                               {
                                   {"Static", -1, "Количество свечей", 7, 9, 80, 8, kLabel},
                                   {"Edit", IDC_MPP_GROUP, "", 90, 7, 63, 12, kNumber},
                                   {"Static", -1, "Размер символа", 7, 27, 80, 8, kLabel},
                                   {"Edit", IDC_MPP_SYMBOL, "", 90, 25, 63, 12, kNumber},
                                   {"Button", IDOK, "OK", 47, 45, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                   {"Button", IDCANCEL, "Отмена", 103, 45, 50, 14, kPush},
                               }};

// The small text under the threshold field has its own id, so code can replace the "X"; it shares
// the field's x of 96 and width of 60, and SS_CENTER keeps a text of any fitting length in the
// middle below it. The price list is created empty and must be filled before a choice can be made.
const DialogTemplate kXOParams{
    IDD_GRAPH_XO_PARAMS,
    "Параметры",
    170,
    104,
    "Tahoma",
    8,
    kModal,
    {
        {"Button", IDC_XOP_FRAME, " Параметры XO", 7, 4, 156, 76, BS_GROUPBOX},
        {"Static", -1, "Величина порога", 14, 18, 80, 8, kLabel},
        {"Edit", IDC_XOP_BOX, "", 96, 16, 60, 12, kNumber},
        {"Static", IDC_XOP_BOX_UNIT, "X", 96, 30, 60, 8, SS_CENTER},
        {"Static", -1, "Параметр разворота", 14, 44, 80, 8, kLabel},
        {"Edit", IDC_XOP_REVERSAL, "", 96, 42, 60, 12, kNumber},
        {"Static", -1, "Цена для расчета", 14, 62, 80, 8, kLabel},
        {"ComboBox", IDC_XOP_PRICE, "", 96, 60, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDOK, "OK", 57, 85, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 113, 85, 50, 14, kPush},
    }};

// The edit holds a single line, as ES_MULTILINE is not set. Without ES_AUTOHSCROLL typing would
// stop once the text filled the 173 units of the box.
const DialogTemplate kText{
    IDD_GRAPH_TEXT,
    "Настройки текста",
    220,
    62,
    "Tahoma",
    8,
    kModal,
    {
        {"Static", -1, "Текст", 7, 9, 30, 8, kLabel},
        {"Edit", IDC_GT_TEXT, "", 40, 7, 173, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_GT_FONT, "Шрифт", 7, 42, 50, 14, kPush},
        {"Button", IDOK, "OK", 107, 42, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 42, 50, 14, kPush},
    }};

// Lines at the root are needed for top-level items to get expand buttons too. Keeping the
// selection shown matters because pressing a button beside a tree takes the focus away from it.
constexpr DWORD kTree = 0x0001 | 0x0002 | 0x0004 | 0x0020 | WS_BORDER |
                        WS_TABSTOP;  // buttons, lines, root lines, selection shown

// WS_CHILD makes this a page inside another window, so it has no OK or Cancel of its own and
// confirming is up to the host. The two trees and the buttons between them fill the frame exactly:
// 14 + 118 = 132, a gap of 4, buttons from 136 to 164, a gap of 4, then 168 + 118 = 286, which
// leaves 7 units to the frame's edge at 293. Widening one tree means shifting everything to its
// right.
const DialogTemplate kIndicatorsPage{
    IDD_GRAPH_SETTINGS_INDICATORS,
    "Индикаторы",
    300,
    210,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD | WS_CAPTION,
    {
        {"Static", IDC_GSI_NAME_LABEL, "Шаблон:", 7, 9, 40, 8, kLabel},
        {"Edit", IDC_GSI_NAME, "", 50, 7, 243, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_GSI_FRAME, "Список индикаторов:", 7, 24, 286, 160, BS_GROUPBOX},
        {"Static", -1, "Доступные индикаторы:", 14, 36, 110, 8, kLabel},
        {"SysTreeView32", IDC_GSI_AVAILABLE, "", 14, 46, 118, 132, kTree},
        {"Button", IDC_GSI_ADD, "> >", 136, 70, 28, 14, kPush},
        {"Button", IDC_GSI_REMOVE, "< <", 136, 90, 28, 14, kPush},
        {"Static", -1, "Используемые индикаторы:", 168, 36, 118, 8, kLabel},
        {"SysTreeView32", IDC_GSI_USED, "", 168, 46, 118, 132, kTree},
        {"Button", IDC_GSI_BY_GROUPS, "По группам", 14, 190, 80, 10, kCheck},
        {"Button", IDC_GSI_UP, "Выше", 130, 188, 50, 14, kPush},
        {"Button", IDC_GSI_DOWN, "Ниже", 184, 188, 50, 14, kPush},
        {"Button", IDC_GSI_PARAMETERS, "Параметры...", 238, 188, 55, 14, kPush},
    }};

// The user can only pick an item, so the result is an item's index, or CB_ERR while nothing is
// selected.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The user may also type, so the text need not match any item and has to be read and checked as
// text.
constexpr DWORD kDropEdit = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
// An automatic radio button clears the others of its group. WS_GROUP is left out here because only
// the first button of a group may carry it; on every button it would make each one a group of its
// own.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// With no DTS_ flag the picker shows a short date with a drop-down calendar, and it always holds a
// date.
constexpr DWORD kDate = WS_TABSTOP;
// DTS_SHOWNONE adds a check box to the picker. While it is cleared, reading the control gives
// GDT_NONE instead of a time, so the caller must handle a missing bound.
constexpr DWORD kTime = DTS_TIMEFORMAT | DTS_UPDOWN | DTS_SHOWNONE | WS_TABSTOP;

// The radio buttons choose between a date with a depth in days and a range of two dates; WS_GROUP
// on the first one starts their group. The pickers, like the lists and trees of the other
// templates, are common controls: their classes must be registered before the dialog is created,
// or its creation fails. BS_PUSHLIKE makes the "all fields" check box look like a button that
// stays pressed while checked. The caption is the one for adding; the string table has a separate
// one for editing.
const DialogTemplate kGraphDialog{
    IDD_GRAPH_DIALOG,
    "Добавление графиков",
    280,
    240,
    "Tahoma",
    8,
    kModal,
    {
        {"Static", -1, "Область", 7, 8, 42, 8, kLabel},
        {"ComboBox", IDC_GD_AREA, "", 50, 6, 118, 14, kDropEdit},
        {"Static", -1, "Рынок", 7, 23, 42, 8, kLabel},
        {"ComboBox", IDC_GD_MARKET, "", 50, 21, 118, 14, kDropList},
        {"Static", -1, "Инструмент", 7, 38, 42, 8, kLabel},
        {"ComboBox", IDC_GD_INSTRUMENT, "", 50, 36, 118, 14, kDropList},
        {"Static", -1, "Период", 176, 8, 30, 8, kLabel},
        {"ComboBox", IDC_GD_INTERVAL, "", 208, 6, 65, 14, kDropList},
        {"ComboBox", IDC_GD_MULTIPLIER, "", 208, 21, 65, 14, kDropEdit},
        {"Button", -1, "Временной интервал", 7, 52, 266, 72, BS_GROUPBOX},
        {"Button", IDC_GD_DEPTH_MODE, "", 13, 65, 10, 10, kRadio | WS_GROUP},
        {"Static", -1, "Дата:", 25, 66, 32, 8, kLabel},
        {DATETIMEPICK_CLASS, IDC_GD_DATE, "", 60, 63, 62, 13, kDate},
        {"Static", -1, "Глубина истории :", 128, 66, 62, 8, kLabel},
        {"Edit", IDC_GD_DEPTH, "", 192, 63, 44, 13, kNumber},
        {"Static", -1, "дней", 240, 66, 26, 8, kLabel},
        {"Button", IDC_GD_RANGE_MODE, "", 13, 81, 10, 10, kRadio},
        {"Static", -1, "Дата   с:", 25, 82, 32, 8, kLabel},
        {DATETIMEPICK_CLASS, IDC_GD_DATE_FROM, "", 60, 79, 62, 13, kDate},
        {"Static", -1, "по", 128, 82, 12, 8, kLabel},
        {DATETIMEPICK_CLASS, IDC_GD_DATE_TO, "", 142, 79, 62, 13, kDate},
        {"Button", IDC_GD_OPEN_DATE, "График с открытой датой", 13, 96, 130, 10, kCheck},
        {"Button", IDC_GD_USE_TIME, "", 13, 110, 10, 10, kCheck},
        {"Static", -1, "Время торгов с:", 25, 111, 60, 8, kLabel},
        {DATETIMEPICK_CLASS, IDC_GD_TIME_FROM, "", 88, 108, 46, 13, kTime},
        {"Static", -1, "по:", 140, 111, 14, 8, kLabel},
        {DATETIMEPICK_CLASS, IDC_GD_TIME_TO, "", 156, 108, 46, 13, kTime},
        {"SysListView32", IDC_GD_GRID, "", 7, 128, 266, 84, kReportList},
        {"Button", IDC_GD_ALL_FIELDS, "Все поля", 7, 218, 50, 14, kCheck | BS_PUSHLIKE},
        {"Button", IDC_GD_SPLIT, "В разных областях", 62, 216, 96, 10, kCheck},
        {"Button", IDC_GD_NEW_WINDOW, "В новом окне", 62, 228, 96, 10, kCheck},
        {"Button", IDOK, "OK", 169, 220, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 223, 220, 50, 14, kPush},
    }};

// The suffixes begin with a space so that they can be joined directly to a name. The messages
// state the limits: symbol size, group size, threshold and reversal must be above zero, so zero
// itself is refused, and the period multiplier must be a whole number.
const platform::ui::StringEntry kDialogStrings[] = {
    {IDS_CHART_ERROR, "Ошибка"},
    {IDS_CHART_RISE, "Рост"},
    {IDS_CHART_FALL, "Падение"},
    {IDS_CHART_LEVEL, "Уровень"},
    {IDS_MP_SYMBOL_NOT_POSITIVE, "Размер символа должен быть больше нуля"},
    {IDS_MP_GROUP_NOT_POSITIVE, "Размер группы должен быть больше нуля"},
    {IDS_XO_BOX_NOT_POSITIVE, "Величина порога должна быть числом больше нуля"},
    {IDS_XO_REVERSAL_NOT_POSITIVE, "Параметр разворота должен быть числом больше нуля"},
    {IDS_COL_FIELD, "Параметр"},
    {IDS_COL_COLOR, "Цвет"},
    {IDS_COL_STYLE, "Стиль"},
    {IDS_COL_AXIS, "Ось"},
    {IDS_COL_XO, "Параметры XO"},
    {IDS_COL_MP, "Параметры РП"},
    {IDS_SUFFIX_QUOTES, " (котировки)"},
    {IDS_SUFFIX_TRADES, " (сделки)"},
    {IDS_SUFFIX_EQUITY, " (Доходность)"},
    {IDS_GD_ADD_CAPTION, "Добавление графиков"},
    {IDS_GD_EDIT_CAPTION, "Редактирование графиков"},
    {IDS_GD_NO_SERIES, "Ошибка. Должен быть отмечен по крайней мере один параметр в списке."},
    {IDS_GD_NO_INSTRUMENT, "Ошибка. Должен быть выбран инструмент списке."},
    {IDS_GD_BAD_MULTIPLIER, "Ошибка. Множитель периода должен быть целым числом."},
    {IDS_GD_TICKS, "Тики"},
    {IDS_GD_MINUTES, "Минутки"},
    {IDS_GD_DAYS, "Дневки"},
    {IDS_GD_WEEKS, "Недели"},
    {IDS_GD_MONTHS, "Месяцы"},
};

}  // namespace

// The list holds pointers, so no template is copied while looping. A template added above stays
// unknown to the resource registry until its address is put here as well. The templates are
// objects of static storage, so they outlive this call.
void RegisterDialogs() {
    for (const DialogTemplate* dialog : {&kGraphColor, &kGraphColorMP, &kModelSettings, &kMPParams,
                                         &kXOParams, &kText, &kIndicatorsPage, &kGraphDialog})
        platform::ui::RegisterDialogTemplate(*dialog);
    // The table has no closing entry and no count is passed, so the length comes from the array
    // itself and new rows need no other change.
    platform::ui::RegisterStringTable(kDialogStrings);
}

}  // namespace res::charts
