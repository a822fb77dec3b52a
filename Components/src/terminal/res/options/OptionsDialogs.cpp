// The option model page of the settings sheet, in both page sets: the same controls, the compact one
// wider and lower; the issuer of a new desk; the option graph's panels; the modulator's position
// dialogs; the desk's settings pages.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/options/Resource.h"

namespace res::options {
namespace {

using platform::ui::DialogItem;
using platform::ui::DialogTemplate;

// DS_SETFONT tells the dialog manager that the template names its own typeface and size, and
// WS_CHILD makes the page live inside a host window. WS_VISIBLE is absent, so a page does not show
// itself; the host decides when it appears.
constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD | WS_CAPTION;
// CBS_SORT places a new string by its text, so an entry's index is not the order in which it was
// added. Code that maps a choice back to an underlying or a model has to go by item data or by
// text, not by insertion count.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;

// Builds the controls of the option model page for a page of the given width. Only the combo
// boxes, the group box and the check box stretch; positions and heights stay fixed. The lowest
// control, the check box, ends at 96 + 10 = 106 units, so the page height must not drop below
// that.
std::vector<DialogItem> Items(short width) {
    // Right edge shared by the two stretching combo boxes, which start at 70. For width 219 it is
    // 209 and they are 139 wide; for 264 it is 254 and they are 184 wide. Subtracting shorts
    // yields int, and a non-constant int does not narrow to short implicitly inside braces, hence
    // the casts in the list.
    const short right = static_cast<short>(width - 10);
    // Labels carry the id -1, which several controls share, so none of them can be looked up by
    // id; a label that code must move, hide or rename needs an id of its own. A combo box's height
    // includes its opened list, which is why the one at 7 with height 80 seems to run over the row
    // at 25.
    return {
        {"Static", -1, "Базовый актив:", 7, 9, 60, 8, SS_LEFT},
        {"ComboBox", IDC_OPTMODEL_UNDERLYING, "", 70, 7, static_cast<short>(right - 70), 80, kDropList},
        {"Static", -1, "Модель:", 7, 27, 60, 8, SS_LEFT},
        {"ComboBox", IDC_OPTMODEL_MODEL, "", 70, 25, static_cast<short>(right - 70), 40, kDropList},
        {"Button", -1, "Параметры модели", 5, 43, static_cast<short>(width - 10), 48, BS_GROUPBOX},
        {"Static", -1, "Ставка:", 12, 57, 56, 8, SS_LEFT},
        {"Edit", IDC_OPTMODEL_RATE, "", 70, 55, 50, 12, ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Static", -1, "%", 124, 57, 10, 8, SS_LEFT},
        {"Static", -1, "Волатильность:", 12, 75, 56, 8, SS_LEFT},
        {"ComboBox", IDC_OPTMODEL_VOLATILITY, "", 70, 73, 50, 40,
         CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {"Static", -1, "%", 124, 75, 10, 8, SS_LEFT},
        {"Button", IDC_OPTMODEL_DIALOG_SHOW, "Диалог параметров инструментов в моделяторе", 7, 96,
         static_cast<short>(width - 14), 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    };
}

// The tall form of the page. The group box spans 5 to 214 and the check box 7 to 212 of the 219
// units. Items runs during the initialisation of this file's globals, so the template is complete
// only once that has happened.
const DialogTemplate kPage{IDD_SETTINGS_OPTMODEL, "Опционы", 219, 355, "Tahoma", 8, kPageStyle, Items(219)};
// The compact form gets its own list from a second call, with the same control ids, so code
// written against the ids fits both forms. Of its 111 units of height the controls use 106, which
// leaves room for no further row.
const DialogTemplate kCompactPage{
    IDD_SETTINGS_OPTMODEL_COMPACT, "Опционы", 264, 111, "Tahoma", 8, kPageStyle, Items(264)};

// The switch is the group's caption; the page hides the settings file's edit and button, which the
// library's own file (go.ini beside it) makes needless.
std::vector<DialogItem> GoLibraryItems() {
    // Common style of the page's edits. ES_AUTOHSCROLL lets the text grow past the visible width;
    // without it typing would stop at the edge of the box. The password field adds ES_PASSWORD,
    // which changes what is drawn and not the text that the control holds.
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    // The group box has an empty caption, and the check box at 10, 4 lies across its top border at
    // 5, so the box must keep its text empty. The edits end at 80 + 125 = 205; the file row
    // reaches the same edge with an edit to 185, a gap of 4 and a 16 unit button.
    return {
        {"Button", -1, "", 5, 5, 209, 101, BS_GROUPBOX},
        {"Button", IDC_GOLIBRARY_USE, "Расчет ГО", 10, 4, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Static", -1, "Логин:", 12, 22, 60, 8, SS_LEFT},
        {"Edit", IDC_GOLIBRARY_LOGIN, "", 80, 20, 125, 12, kEdit},
        {"Static", -1, "Пароль:", 12, 40, 60, 8, SS_LEFT},
        {"Edit", IDC_GOLIBRARY_PASSWORD, "", 80, 38, 125, 12, kEdit | ES_PASSWORD},
        {"Static", -1, "Код фирмы:", 12, 58, 60, 8, SS_LEFT},
        {"Edit", IDC_GOLIBRARY_FIRM, "", 80, 56, 125, 12, kEdit},
        {"Static", -1, "Код клиента:", 12, 76, 60, 8, SS_LEFT},
        {"Edit", IDC_GOLIBRARY_CLIENT, "", 80, 74, 125, 12, kEdit},
        {"Edit", IDC_GOLIBRARY_FILE, "", 80, 92, 105, 12, kEdit},
        {"Button", IDC_GOLIBRARY_FILE_BROWSE, "...", 189, 92, 16, 12, BS_PUSHBUTTON},
    };
}

// Unlike the option model page, this one has a fixed layout: both forms are 219 wide and differ in
// height alone, so the list takes no width. Each template gets a separate list from its own call.
const DialogTemplate kGoLibraryPage{IDD_SETTINGS_GOLIBRARY, "Расчет ГО", 219, 355, "Tahoma", 8, kPageStyle,
                                    GoLibraryItems()};
// The group box ends at 5 + 101 = 106, inside the 111 units available here. The file row, at 92 to
// 104, keeps its place in the template even though the page hides it, so hiding it moves no other
// control.
const DialogTemplate kGoLibraryCompactPage{
    IDD_SETTINGS_GOLIBRARY_COMPACT, "Расчет ГО", 219, 111, "Tahoma", 8, kPageStyle, GoLibraryItems()};

// Buttons, lines, lines at the root, the selection always shown, tips.
constexpr DWORD kQuotesTree = 0x1 | 0x2 | 0x4 | 0x20 | 0x800 | WS_BORDER | WS_TABSTOP;

// The extra quotes' trees below the issuers, shown while the check box is set.
const DialogTemplate kEmitentSelection{
    IDD_EMITENT_SELECTION,
    "Менеджер опционов",
    300,
    300,
    "MS Shell Dlg",
    8,
    DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Static", -1, "Базовый актив:", 7, 7, 286, 8, SS_LEFT},
        {"ListBox", IDC_EMITENT_LIST, "", 7, 18, 286, 110,
         LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDC_EMITENT_MORE_QUOTES, "Выбрать дополнительные котировки", 7, 134, 170, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDOK, "OK", 187, 149, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 243, 149, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_EMITENT_AVAILABLE_LABEL, "Доступные инструменты:", 7, 172, 130, 8, SS_LEFT},
        {"Static", IDC_EMITENT_CHOSEN_LABEL, "Выбранные инструменты:", 163, 172, 130, 8, SS_LEFT},
        {"SysTreeView32", IDC_EMITENT_AVAILABLE, "", 7, 183, 130, 110, kQuotesTree},
        {"Button", IDC_EMITENT_ADD, ">>", 141, 220, 18, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_EMITENT_REMOVE, "<<", 141, 240, 18, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"SysTreeView32", IDC_EMITENT_CHOSEN, "", 163, 183, 130, 110, kQuotesTree},
    }};

// Two trees with the transfer buttons between them. The left tree ends at 137, the buttons take
// 141 to 161 and the right tree starts at 165, so both gaps are 4 units; widening one part means
// moving the others. The labels' ids 2138 and 2139 recur in other templates of this file for
// different controls, so an id is meaningful only together with its dialog.
const DialogTemplate kChooseQuotes{
    IDD_CHOOSE_QUOTES,
    "Выбор инструментов",
    302,
    161,
    "MS Shell Dlg",
    8,
    DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Static", 2138, "Доступные инструменты", 7, 7, 130, 8, SS_CENTER},
        {"Static", 2139, "Выбранные инструменты", 165, 7, 130, 8, SS_CENTER},
        {"SysTreeView32", IDC_CHOOSE_QUOTES_AVAILABLE, "", 7, 18, 130, 116, kQuotesTree},
        {"Button", IDC_CHOOSE_QUOTES_ADD, ">>", 141, 56, 20, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_CHOOSE_QUOTES_REMOVE, "<<", 141, 76, 20, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"SysTreeView32", IDC_CHOOSE_QUOTES_CHOSEN, "", 165, 18, 130, 116, kQuotesTree},
        {"Button", IDOK, "OK", 189, 140, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 245, 140, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The modulator's position dialogs: a new position's name, and how an instrument joins a position.
constexpr DWORD kModalStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Despite its use for quantity and price, the style has no ES_NUMBER, so the control accepts any
// characters, a decimal separator included. Whoever reads the text has to parse it and deal with
// empty or non-numeric input. The name field of the new position uses the same style.
constexpr DWORD kNumberEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Asks for one text, the position's name. The dialog manager turns Enter into IDOK and Esc into
// IDCANCEL, so those two ids must stay on the buttons. The template puts no limit on the name: an
// empty one reaches the dialog's code like any other.
const DialogTemplate kAddPosition{
    IDD_ADD_OPTION_POSITION,
    "Добавление позиции",
    186,
    66,
    "Tahoma",
    8,
    kModalStyle,
    {
        {"Button", IDC_POSITION_GROUP, "Позиция", 5, 3, 176, 38, BS_GROUPBOX},
        {"Static", IDC_POSITION_NAME_LABEL, "Название позиции:", 12, 19, 66, 8, SS_LEFT},
        {"Edit", IDC_POSITION_NAME, "", 80, 17, 94, 12, kNumberEdit},
        {"Button", IDOK, "OK", 75, 46, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 131, 46, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// WS_GROUP on the buy button opens the radio group and WS_GROUP on the quantity label closes it,
// so checking one side clears the other. A control put between them, or a lost WS_GROUP, changes
// which buttons exclude each other. The sell button has no tab stop because arrow keys move within
// a group. The template cannot preselect a side; that is left to code.
const DialogTemplate kAddPositionRecord{
    IDD_ADD_POSITION_RECORD,
    "Добавление в позицию",
    200,
    104,
    "Tahoma",
    8,
    kModalStyle,
    {
        {"Button", IDC_POSITION_BUY, "Купить", 7, 7, 186, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_POSITION_SELL, "Продать", 7, 20, 186, 10, BS_AUTORADIOBUTTON},
        {"Static", IDC_POSITION_QUANTITY_LABEL, "Количество:", 7, 39, 50, 8, SS_LEFT | WS_GROUP},
        {"Edit", IDC_POSITION_QUANTITY, "", 60, 37, 70, 12, kNumberEdit},
        {"Static", IDC_POSITION_PRICE_LABEL, "Цена:", 7, 56, 50, 8, SS_LEFT},
        {"Edit", IDC_POSITION_PRICE, "", 60, 54, 70, 12, kNumberEdit},
        {"Button", IDC_POSITION_HIDE_DIALOG, "Скрыть диалог, добавлять по умолчанию", 7, 71, 186, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDOK, "OK", 87, 85, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 85, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The option graph's panels sit above its chart as borderless child dialogs.
constexpr DWORD kPanelStyle = DS_SETFONT | WS_CHILD | WS_CLIPSIBLINGS;

// Starts hidden, since the panel style has no WS_VISIBLE. The colour button has no caption, so the
// template gives it nothing to show and the colour has to be painted at run time. The row is
// nearly full: the refresh button ends at 433 and the group box at 437 of 440 units.
const DialogTemplate kGraphPositions{
    IDD_OPTGRAPH_POSITIONS,
    "",
    440,
    34,
    "Tahoma",
    8,
    kPanelStyle,
    {
        {"Button", IDC_OPTGRAPH_POSITIONS_GROUP, "Позиции", 3, 1, 434, 31, BS_GROUPBOX},
        {"ComboBox", IDC_OPTGRAPH_POSITION, "", 9, 13, 120, 12, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Static", -1, "Цвет:", 135, 15, 20, 8, SS_LEFT},
        {"Button", IDC_OPTGRAPH_COLOUR, "", 157, 13, 24, 13, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", -1, "Дата:", 187, 15, 20, 8, SS_LEFT},
        {"SysDateTimePick32", IDC_OPTGRAPH_DATE, "", 209, 13, 62, 13, WS_TABSTOP},
        {"Static", -1, "IV:", 277, 15, 12, 8, SS_LEFT},
        {"Edit", IDC_OPTGRAPH_IV, "", 291, 13, 40, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_OPTGRAPH_ADD, "Добавить", 337, 12, 46, 15, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_OPTGRAPH_REFRESH, "Обновить", 387, 12, 46, 15, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Same 440 by 34 size as the positions panel, so either fits the same strip above the chart. The
// boxes are independent check boxes rather than radio buttons: last, bid and ask prices can be
// combined, as can calls and puts, and a group may also have nothing checked.
const DialogTemplate kGraphSmile{
    IDD_OPTGRAPH_SMILE,
    "",
    440,
    34,
    "Tahoma",
    8,
    kPanelStyle,
    {
        {"Button", -1, "Цена", 3, 1, 170, 31, BS_GROUPBOX},
        {"Button", IDC_OPTGRAPH_LAST, "Последняя", 9, 14, 54, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDC_OPTGRAPH_BID, "Покупка", 65, 14, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDC_OPTGRAPH_ASK, "Продажа", 117, 14, 52, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", -1, "Тип опциона", 177, 1, 90, 31, BS_GROUPBOX},
        {"Button", IDC_OPTGRAPH_CALL, "Call", 183, 14, 36, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDC_OPTGRAPH_PUT, "Put", 223, 14, 36, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", -1, "Расчетная", 271, 1, 110, 31, BS_GROUPBOX},
        {"Button", IDC_OPTGRAPH_FORTS, "Волатильность FORTS", 277, 14, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    }};

// The one panel here that adds WS_VISIBLE, so it shows as soon as it is created. The tab control
// fills the whole dialog, and a change of the panel's size must be carried over to it. A template
// cannot describe tabs, so they are inserted at run time.
const DialogTemplate kGraphTabs{IDD_OPTGRAPH_TABS,
                                "",
                                440,
                                14,
                                "Tahoma",
                                8,
                                kPanelStyle | WS_VISIBLE,
                                {
                                    {"SysTabControl32", IDC_OPTGRAPH_TAB, "", 0, 0, 440, 14, WS_TABSTOP},
                                }};

// The AUTO variant flips its own check mark on a click. With plain BS_CHECKBOX the code handling
// the click would have to set the mark itself.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Marks the small buttons without a caption that stand for a colour. The bits equal those of
// kPushButton, but the separate name lets the colour buttons change style without touching the
// captioned ones.
constexpr DWORD kSwatch = BS_PUSHBUTTON | WS_TABSTOP;
// For buttons that carry a caption, such as the font and the up and down buttons. None of them is
// BS_DEFPUSHBUTTON, so a page does not claim the Enter key for them.
constexpr DWORD kPushButton = BS_PUSHBUTTON | WS_TABSTOP;
// Plain single-line text with no length or character restriction from the control, so any rule for
// template names has to be enforced by the code that reads it.
constexpr DWORD kNameEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER; the column list LVS_SHOWSELALWAYS too.
constexpr DWORD kPreview = 0x0001 | 0x0004 | 0x8000 | WS_BORDER;
// LVS_SHOWSELALWAYS matters because a click on the up or down button takes the focus from the
// list; without it the selected row would lose its highlight just while it is being moved.
// kPreview alone has no tab stop, so the keyboard passes over a list that is there to be looked
// at.
constexpr DWORD kColumnList = kPreview | 0x0008 | WS_TABSTOP;

// The tab control is a bare strip 14 units high; the controls from 40 downwards are its siblings,
// not its children. One set of controls therefore serves whichever tab is chosen, and switching
// tabs changes nothing in them unless code refills them. The three highlight rows repeat at a step
// of 16 units: 80, 96 and 112. The preview ends at 240, 7 units above the bottom edge.
const DialogTemplate kOptCalcWindowPage{
    IDD_OPTCALC_SETTINGS_WINDOW,
    "Вид окна",
    333,
    247,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Static", IDC_OPTCALC_NAME_LABEL, "Шаблон:", 7, 9, 30, 8, SS_LEFT},
        {"Edit", IDC_OPTCALC_NAME, "", 40, 7, 160, 12, kNameEdit},
        {"Static", -1, "Область:", 210, 9, 34, 8, SS_LEFT},
        {"ComboBox", IDC_OPTCALC_AREA, "", 246, 7, 80, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"SysTabControl32", IDC_OPTCALC_TABS, "", 7, 22, 319, 14, WS_TABSTOP},
        {"Button", IDC_OPTCALC_HIDE, "Скрыть область", 7, 40, 76, 10, kCheck},
        {"Button", IDC_OPTCALC_GRID, "Сетка", 7, 54, 76, 10, kCheck},
        {"Static", -1, "Цвет фона", 90, 41, 58, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_BACKGROUND, "", 150, 39, 20, 12, kSwatch},
        {"Static", -1, "Горизонтальная", 90, 55, 58, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_HGRID, "", 150, 53, 20, 12, kSwatch},
        {"Static", -1, "Вертикальная", 183, 55, 50, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_VGRID, "", 236, 53, 20, 12, kSwatch},

        {"Button", -1, "Подсветка", 7, 68, 172, 62, BS_GROUPBOX},
        {"Button", IDC_OPTCALC_RISE, "Рост", 13, 81, 66, 10, kCheck},
        {"Button", IDC_OPTCALC_RISE_COLOR, "", 82, 80, 20, 12, kSwatch},
        {"Static", -1, "Надпись:", 106, 82, 30, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_RISE_FONT, "Шрифт...", 136, 80, 40, 12, kPushButton},
        {"Button", IDC_OPTCALC_FALL, "Падение", 13, 97, 66, 10, kCheck},
        {"Button", IDC_OPTCALC_FALL_COLOR, "", 82, 96, 20, 12, kSwatch},
        {"Static", -1, "Надпись:", 106, 98, 30, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_FALL_FONT, "Шрифт...", 136, 96, 40, 12, kPushButton},
        {"Button", IDC_OPTCALC_UNCHANGED, "Без изменений", 13, 113, 66, 10, kCheck},
        {"Button", IDC_OPTCALC_UNCHANGED_COLOR, "", 82, 112, 20, 12, kSwatch},
        {"Static", -1, "Надпись:", 106, 114, 30, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_UNCHANGED_FONT, "Шрифт...", 136, 112, 40, 12, kPushButton},

        {"Button", -1, "Загловок", 185, 68, 141, 62, BS_GROUPBOX},
        {"Static", -1, "Цвет загловка:", 191, 82, 70, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_HEADER_COLOR, "", 264, 80, 20, 12, kSwatch},
        {"Static", -1, "Цвет подзаголовка:", 191, 98, 70, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_SUBHEADER_COLOR, "", 264, 96, 20, 12, kSwatch},
        {"Static", -1, "Надпись:", 191, 114, 30, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_HEADER_FONT, "Шрифт...", 224, 112, 44, 12, kPushButton},

        {"Button", -1, "Строки таблицы", 7, 132, 319, 42, BS_GROUPBOX},
        {"Static", -1, "Цвет группировки:", 13, 146, 64, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_GROUP_COLOR, "", 80, 144, 20, 12, kSwatch},
        {"Static", -1, "Цвет строки:", 110, 146, 46, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_ROW_COLOR, "", 158, 144, 20, 12, kSwatch},
        {"Static", -1, "Надпись:", 186, 146, 30, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_ROW_FONT, "Шрифт...", 218, 144, 44, 12, kPushButton},
        {"Button", IDC_OPTCALC_EVEN, "Цвет четных", 13, 159, 64, 10, kCheck},
        {"Button", IDC_OPTCALC_EVEN_COLOR, "", 80, 158, 20, 12, kSwatch},
        {"Static", -1, "Надпись:", 186, 160, 30, 8, SS_LEFT},
        {"Button", IDC_OPTCALC_EVEN_FONT, "Шрифт...", 218, 158, 44, 12, kPushButton},

        {"SysListView32", IDC_OPTCALC_PREVIEW, "", 7, 178, 319, 62, kPreview},
    }};

// Uses the same ids for the template name and its label as the window page. Each page is a dialog
// of its own, so a lookup must start from the right page, and text typed in one edit does not
// appear in the other by itself. Single selection leaves the up and down buttons at most one row
// to act on.
const DialogTemplate kOptCalcColumnsPage{
    IDD_OPTCALC_SETTINGS_COLUMNS,
    "Столбцы",
    333,
    247,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Static", IDC_OPTCALC_NAME_LABEL, "Шаблон:", 7, 9, 30, 8, SS_LEFT},
        {"Edit", IDC_OPTCALC_NAME, "", 40, 7, 286, 12, kNameEdit},
        {"Static", -1, "Таблица:", 7, 27, 40, 8, SS_LEFT},
        {"ComboBox", IDC_OPTCALC_TABLE, "", 50, 25, 140, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Button", -1, "Настройка столбцов", 7, 42, 319, 198, BS_GROUPBOX},
        {"SysListView32", IDC_OPTCALC_COLUMNS, "", 13, 54, 240, 180, kColumnList},
        {"Button", IDC_OPTCALC_UP, "Выше", 260, 54, 60, 14, kPushButton},
        {"Button", IDC_OPTCALC_DOWN, "Ниже", 260, 72, 60, 14, kPushButton},
    }};

// Shorthand for a frame. A group box only draws its border and caption: it does not own the
// controls inside it, so moving or hiding the box leaves them where they are.
constexpr DWORD kGroup = BS_GROUPBOX;
// Without CBS_SORT the entries keep the order in which they are added, so an index can stand for
// an axis or a line style. Adding the sort flag would break such a mapping.
constexpr DWORD kStyleList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The positions list takes the preview style plus a tab stop, so it can be reached by keyboard,
// but it lacks LVS_SHOWSELALWAYS and its selection fades when the focus leaves. It ends at 18 +
// 135 = 153, which keeps a margin of 7 in the 160 units.
const DialogTemplate kGraphSettingsMain{
    IDD_OPTGRAPH_SETTINGS_MAIN,
    "Настройки",
    300,
    160,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Static", 2138, "Позиции:", 7, 7, 120, 8, SS_LEFT},
        {"SysListView32", IDC_OPTGRAPH_SET_POSITIONS, "", 7, 18, 130, 135, kPreview | WS_TABSTOP},
        {"Button", 2139, "Настройки графика", 145, 7, 148, 60, kGroup},
        {"Static", -1, "Ось абсцисс (X):", 152, 23, 60, 8, SS_LEFT},
        {"ComboBox", IDC_OPTGRAPH_SET_XAXIS, "", 214, 21, 72, 60, kStyleList},
        {"Button", IDC_OPTGRAPH_SET_SHOWPOS, "Отображать панель \"Позиции\"", 152, 44, 134, 10, kCheck},
    }};

// Each colour has a blank button beside its label, and each grid direction adds a line style list
// in the same row, at 98 and 112. The preview is an empty static of 276 by 50 units inside the
// last frame, which spans 7 to 293 and 166 to 230; its picture has to be drawn at run time. The
// font sample holds Latin and Cyrillic letters, so a font can be judged for both.
const DialogTemplate kGraphSettingsWindow{
    IDD_OPTGRAPH_SETTINGS_WINDOW,
    "Вид окна",
    300,
    236,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Static", IDC_OPTGRAPH_SET_NAME_LABEL, "Имя шаблона:", 7, 9, 50, 8, SS_LEFT},
        {"Edit", IDC_OPTGRAPH_SET_NAME, "", 60, 7, 160, 12, kNameEdit},
        {"Button", 2140, "Фон окна", 7, 24, 140, 58, kGroup},
        {"Static", -1, "Цвет фона:", 13, 38, 70, 8, SS_LEFT},
        {"Button", IDC_OPTGRAPH_SET_BACKGROUND, "", 100, 36, 24, 12, kSwatch},
        {"Button", IDC_OPTGRAPH_SET_GRADIENT, "Градиент:", 13, 52, 80, 10, kCheck},
        {"Button", IDC_OPTGRAPH_SET_GRADIENT_COLOUR, "", 100, 50, 24, 12, kSwatch},
        {"Static", -1, "Цвет окружения:", 13, 66, 80, 8, SS_LEFT},
        {"Button", IDC_OPTGRAPH_SET_SURROUND, "", 100, 64, 24, 12, kSwatch},
        {"Button", 2141, "Оси", 153, 24, 140, 58, kGroup},
        {"Static", -1, "Горизонтальная:", 159, 38, 70, 8, SS_LEFT},
        {"Button", IDC_OPTGRAPH_SET_HAXIS, "", 246, 36, 24, 12, kSwatch},
        {"Static", -1, "Вертикальная:", 159, 52, 70, 8, SS_LEFT},
        {"Button", IDC_OPTGRAPH_SET_VAXIS, "", 246, 50, 24, 12, kSwatch},
        {"Button", 2142, "Сетка", 7, 86, 286, 44, kGroup},
        {"Static", -1, "Горизонтальная", 13, 100, 64, 8, SS_LEFT},
        {"Button", IDC_OPTGRAPH_SET_HGRID, "", 80, 98, 24, 12, kSwatch},
        {"Static", -1, "Стиль:", 112, 100, 24, 8, SS_LEFT},
        {"ComboBox", IDC_OPTGRAPH_SET_HGRID_STYLE, "", 138, 98, 90, 80, kStyleList},
        {"Static", -1, "Вертикальная", 13, 114, 64, 8, SS_LEFT},
        {"Button", IDC_OPTGRAPH_SET_VGRID, "", 80, 112, 24, 12, kSwatch},
        {"Static", -1, "Стиль:", 112, 114, 24, 8, SS_LEFT},
        {"ComboBox", IDC_OPTGRAPH_SET_VGRID_STYLE, "", 138, 112, 90, 80, kStyleList},
        {"Button", 2138, "Надписи", 7, 134, 286, 28, kGroup},
        {"Static", IDC_OPTGRAPH_SET_FONT_SAMPLE, "ABC АБВ", 13, 147, 120, 10, SS_LEFT},
        {"Button", IDC_OPTGRAPH_SET_FONT, "Настроить шрифт ...", 200, 145, 86, 13, kPushButton},
        {"Button", 2149, "", 7, 166, 286, 64, kGroup},
        {"Static", IDC_OPTGRAPH_SET_PREVIEW, "", 12, 175, 276, 50, SS_LEFT},
    }};

}  // namespace

// These definitions stand outside the unnamed namespace, yet DialogTemplate and the style
// constants above still resolve, because its names are visible in the enclosing namespace. Being
// const, the definitions here keep internal linkage too, so other source files cannot refer to
// them directly.
constexpr DWORD kDynamicEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Keeps the order of insertion. The two lists that want alphabetical order, control 1053 below and
// the position list, add CBS_SORT themselves, so for these an index says nothing about when an
// entry was added.
constexpr DWORD kDynamicList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// For the pages placed inside the order window: no caption, no border and no WS_VISIBLE, so a page
// blends into its parent and stays hidden until code shows it.
constexpr DWORD kDynamicPage = DS_SETFONT | WS_CHILD;

// The static IDC_DYNAMIC_TABS reserves 236 by 118 units. The two pages below measure 232 by 100,
// so they fit into it with 4 units to spare across and 18 down. The send button is IDOK and the
// default one, so Enter has the effect of pressing it. Three lists have bare numbers as ids, and
// code that looks them up must use the same numbers.
const DialogTemplate kDynamicOrder{
    IDD_DYNAMIC_ORDER,
    "Новая динамическая заявка",
    250,
    214,
    "Tahoma",
    8,
    DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Button", 2139, "Пользователь", 7, 4, 236, 30, BS_GROUPBOX},
        {"ComboBox", 10001, "", 14, 15, 110, 80, kDynamicList},
        {"ComboBox", IDC_DYNAMIC_ACCOUNT, "", 128, 15, 108, 80, kDynamicList},
        {"Button", 2138, "Инструмент", 7, 37, 236, 30, BS_GROUPBOX},
        {"ComboBox", 10000, "", 14, 48, 110, 80, kDynamicList},
        {"ComboBox", 1053, "", 128, 48, 108, 120, kDynamicList | CBS_SORT},
        {"Static", IDC_DYNAMIC_TABS, "", 7, 72, 236, 118, SS_LEFT},
        {"Button", IDOK, "Отправить", 132, 195, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 190, 195, 52, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Buy and sell are push buttons, not radio buttons as in kAddPositionRecord. They keep no checked
// state, so the direction cannot be read back from them later; it has to be taken from the click
// itself.
const DialogTemplate kDynamicOrderVolty{
    IDD_DYNAMIC_ORDER_VOLTY,
    "",
    232,
    100,
    "Tahoma",
    8,
    kDynamicPage,
    {
        {"Button", IDC_DYNAMIC_INSTRUMENT_BOX, "SECCODE(LotSize)", 4, 2, 224, 94, BS_GROUPBOX},
        {"Static", -1, "Вол-ть", 12, 16, 60, 8, SS_LEFT},
        {"Edit", IDC_DYNAMIC_VOLATILITY, "", 76, 14, 70, 12, kDynamicEdit},
        {"Static", -1, "Кол-во:", 12, 32, 60, 8, SS_LEFT},
        {"Edit", IDC_DYNAMIC_QUANTITY, "", 76, 30, 70, 12, kDynamicEdit},
        {"Static", -1, "Порог БА:", 12, 48, 60, 8, SS_LEFT},
        {"Edit", IDC_DYNAMIC_TOLERANCE, "", 76, 46, 70, 12, kDynamicEdit},
        {"Button", 2140, "Направление", 12, 62, 136, 30, BS_GROUPBOX},
        {"Button", IDC_DYNAMIC_BUY, "Покупка", 18, 73, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_DYNAMIC_SELL, "Продажа", 82, 73, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Shares the ids of the instrument box and the tolerance edit with the volatility page, at the
// same coordinates. If both pages exist at once, a lookup has to start from the page meant. There
// is no direction here: the inputs are a position, a target value and a drift with its own type.
const DialogTemplate kDynamicOrderByPos{
    IDD_DYNAMIC_ORDER_BYPOS,
    "",
    232,
    100,
    "Tahoma",
    8,
    kDynamicPage,
    {
        {"Button", IDC_DYNAMIC_INSTRUMENT_BOX, "SECCODE(LotSize)", 4, 2, 224, 94, BS_GROUPBOX},
        {"Static", -1, "Позиция:", 12, 16, 60, 8, SS_LEFT},
        {"ComboBox", IDC_DYNAMIC_POSITION, "", 76, 14, 140, 80, kDynamicList | CBS_SORT},
        {"Static", -1, "Приводить к:", 12, 32, 60, 8, SS_LEFT},
        {"Edit", IDC_DYNAMIC_TARGET, "", 76, 30, 70, 12, kDynamicEdit},
        {"Static", -1, "Чувствительсть:", 12, 48, 60, 8, SS_LEFT},
        {"Edit", IDC_DYNAMIC_TOLERANCE, "", 76, 46, 70, 12, kDynamicEdit},
        {"Button", 2138, "Откл. грека", 12, 62, 210, 30, BS_GROUPBOX},
        {"ComboBox", IDC_DYNAMIC_GREEK, "", 18, 74, 50, 80, kDynamicList},
        {"ComboBox", IDC_DYNAMIC_DRIFT_TYPE, "", 72, 74, 80, 80, kDynamicList},
        {"Edit", IDC_DYNAMIC_DRIFT, "", 156, 74, 60, 12, kDynamicEdit},
    }};

// The 3-D graph's look: the preview surface over the background, axes and frames, grid and labels.
const DialogTemplate kGraph3DLookPage{
    IDD_GRAPH3D_SETTINGS,
    "Вид окна",
    250,
    202,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Static", -1, "Имя шаблона:", 7, 9, 50, 8, SS_LEFT},
        {"Edit", IDC_G3D_NAME, "", 60, 7, 183, 12, kNameEdit},
        {"Static", IDC_G3D_PREVIEW, "", 7, 24, 236, 100, SS_NOTIFY | WS_BORDER},
        {"Button", -1, "Фон окна", 7, 128, 118, 42, BS_GROUPBOX},
        {"Static", -1, "Цвет фона:", 13, 141, 52, 8, SS_LEFT},
        {"Button", IDC_G3D_BACKGROUND, "", 70, 139, 20, 12, kSwatch},
        {"Button", IDC_G3D_GRADIENT, "Градиент:", 13, 155, 52, 10, kCheck},
        {"Button", IDC_G3D_GRADIENT_COLOR, "", 70, 154, 20, 12, kSwatch},
        {"Button", -1, "Оси и рамки", 130, 128, 113, 42, BS_GROUPBOX},
        {"Static", -1, "Оси:", 136, 141, 40, 8, SS_LEFT},
        {"Button", IDC_G3D_AXES, "", 190, 139, 20, 12, kSwatch},
        {"Static", -1, "Рамки:", 136, 156, 40, 8, SS_LEFT},
        {"Button", IDC_G3D_SECTIONS, "", 190, 154, 20, 12, kSwatch},
        {"Button", -1, "Сетка", 7, 172, 118, 26, BS_GROUPBOX},
        {"Static", -1, "Цвет:", 13, 184, 40, 8, SS_LEFT},
        {"Button", IDC_G3D_GRID, "", 70, 182, 20, 12, kSwatch},
        {"Button", -1, "Надписи", 130, 172, 113, 26, BS_GROUPBOX},
        {"Static", IDC_G3D_FONT_SAMPLE, "ABC АБВ", 136, 184, 38, 10, SS_LEFT},
        {"Button", IDC_G3D_FONT, "Настроить шрифт...", 174, 181, 66, 14, kPushButton},
    }};

// The file's entry point, and the one way its templates reach the dialog library, since they have
// internal linkage. A new template needs a line here as well as its definition. The call must come
// after this file's globals are initialised, so it does not belong in the initialiser of a global
// elsewhere. The templates have static storage and outlive the call.
void RegisterDialogs() {
    // Its optional part starts at 172, while OK and Cancel end at 149 + 14 = 163, so the window
    // can be cut between the two when the extra quotes are off. The tree labels have ids of their
    // own, which allows hiding them along with the trees.
    platform::ui::RegisterDialogTemplate(kEmitentSelection);
    platform::ui::RegisterDialogTemplate(kChooseQuotes);
    // The tall and the compact form are registered under different ids, and nothing here chooses
    // between them; the choice is made by the id with which a page is opened.
    platform::ui::RegisterDialogTemplate(kPage);
    platform::ui::RegisterDialogTemplate(kCompactPage);
    platform::ui::RegisterDialogTemplate(kGoLibraryPage);
    platform::ui::RegisterDialogTemplate(kGoLibraryCompactPage);
    platform::ui::RegisterDialogTemplate(kGraphPositions);
    platform::ui::RegisterDialogTemplate(kGraphSmile);
    platform::ui::RegisterDialogTemplate(kGraphTabs);
    platform::ui::RegisterDialogTemplate(kAddPosition);
    platform::ui::RegisterDialogTemplate(kAddPositionRecord);
    platform::ui::RegisterDialogTemplate(kOptCalcWindowPage);
    platform::ui::RegisterDialogTemplate(kOptCalcColumnsPage);
    platform::ui::RegisterDialogTemplate(kGraphSettingsMain);
    platform::ui::RegisterDialogTemplate(kGraphSettingsWindow);
    // The order window and its two pages are registered as three unrelated templates. Nothing in
    // them records the nesting, so the code that opens the window has to create the pages and
    // place them.
    platform::ui::RegisterDialogTemplate(kDynamicOrder);
    platform::ui::RegisterDialogTemplate(kDynamicOrderVolty);
    platform::ui::RegisterDialogTemplate(kDynamicOrderByPos);
    // SS_NOTIFY on this page's preview makes the static report clicks to its parent; without it a
    // static control lets the mouse pass through.
    platform::ui::RegisterDialogTemplate(kGraph3DLookPage);
}

}  // namespace res::options
