// The column chooser, the template manager and the template saver of the table views and the other
// windows with templates, and the composite-table dialog.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/tableview/Resource.h"

namespace res::tableview {
namespace {

using platform::ui::DialogTemplate;

// DS_SETFONT makes the font name and size of a template count; without it the dialog would fall
// back to the system font and its layout would change. WS_SYSMENU needs WS_CAPTION beside it to
// give the close box.
constexpr DWORD kTemplateDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// For buttons that the Enter key should not press by default.
constexpr DWORD kTemplateButton = BS_PUSHBUTTON | WS_TABSTOP;
// Enter presses the default button, so a dialog should have one at most. Each template below gives
// this style to its IDOK button alone.
constexpr DWORD kTemplateDefault = BS_DEFPUSHBUTTON | WS_TABSTOP;
// LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER
constexpr DWORD kColumnsListStyle = 0x0001 | 0x0008 | 0x4000 | WS_BORDER | WS_VSCROLL | WS_TABSTOP;

// A list in report mode shows no rows until a column has been inserted, even though this one hides
// its header, so the code that fills it must add the column first. The list ends at 24 + 180 =
// 204, level with the template button at 190 + 14; a change to the height of one should be carried
// over to the other.
const DialogTemplate kColumns{
    IDD_COLUMNS,
    "Столбцы",
    213,
    230,
    "Tahoma",
    8,
    kTemplateDialogStyle,
    {
        {"Static", IDC_COLUMNS_TEMPLATE_LABEL, "Имя шаблона:", 7, 9, 50, 8, SS_LEFT},
        {"Edit", IDC_COLUMNS_TEMPLATE_NAME, "", 60, 7, 146, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"SysListView32", IDC_COLUMNS_LIST, "", 7, 24, 146, 180, kColumnsListStyle},
        {"Button", IDC_COLUMNS_UP, "Выше", 159, 24, 47, 14, kTemplateButton},
        {"Button", IDC_COLUMNS_DOWN, "Ниже", 159, 42, 47, 14, kTemplateButton},
        {"Button", IDC_COLUMNS_TO_TEMPLATE, "В шаблон", 159, 190, 47, 14, kTemplateButton},
        {"Button", IDC_COLUMNS_NUMBERING, "Включить нумерацию строк", 7, 211, 110, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDOK, "Применить", 120, 209, 42, 14, kTemplateDefault},
        {"Button", IDCANCEL, "Отмена", 164, 209, 42, 14, kTemplateButton},
    }};

// The name of the default template stands in a read-only edit without WS_TABSTOP: the Tab key
// skips it, yet its text can still be selected and copied. The list box has no LBS_SORT, so names
// added one after another keep the order of adding. LBS_NOTIFY is what sends selection changes and
// double clicks to the dialog. Among the action buttons the usual step of 18 units widens to 26
// after "Удалить", which sets the last two actions apart.
const DialogTemplate kTemplateManager{
    IDD_TEMPLATE_MANAGER,
    "Управление шаблонами",
    296,
    177,
    "Tahoma",
    8,
    kTemplateDialogStyle,
    {
        {"Button", IDC_TM_DEFAULT_GROUP, "Шаблон по умолчанию", 7, 4, 164, 28, BS_GROUPBOX},
        {"Edit", IDC_TM_DEFAULT_NAME, "", 14, 15, 150, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER},
        {"Button", IDC_TM_LIST_GROUP, "Список шаблонов", 7, 36, 164, 134, BS_GROUPBOX},
        {"ListBox", IDC_TM_LIST, "", 14, 47, 150, 118, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDC_TM_ACTIONS_GROUP, "Действия", 177, 4, 112, 124, BS_GROUPBOX},
        {"Button", IDC_TM_NEW, "Создать новый…", 183, 16, 100, 14, kTemplateButton},
        {"Button", IDC_TM_CONFIGURE, "Настроить…", 183, 34, 100, 14, kTemplateButton},
        {"Button", IDC_TM_DELETE, "Удалить", 183, 52, 100, 14, kTemplateButton},
        {"Button", IDC_TM_APPLY_TO_ALL, "Применить ко всем окнам", 183, 78, 100, 14, kTemplateButton},
        {"Button", IDC_TM_SET_DEFAULT, "Установить по умолчанию", 183, 96, 100, 14, kTemplateButton},
        {"Button", IDOK, "Ок", 193, 156, 46, 14, kTemplateDefault},
        {"Button", IDCANCEL, "Отмена", 243, 156, 46, 14, kTemplateButton},
    }};

// LBS_SORT puts added names in alphabetical order, so a row's index need not match its place in
// the collection it came from. Find the template by the row's text or item data: if "B" and then
// "A" are added, "A" is row 0. The ids only have to be unique within one dialog, so sharing the
// IDC_TS_ prefix with the look window does no harm by itself.
const DialogTemplate kTemplateSaver{
    IDD_TEMPLATE_SAVER,
    "Сохранение шаблона",
    184,
    217,
    "MS Shell Dlg",
    8,
    kTemplateDialogStyle,
    {
        {"Button", IDC_TS_SAVER_GROUP, "Существующие шаблоны", 7, 4, 170, 150, BS_GROUPBOX},
        {"ListBox", IDC_TS_SAVER_LIST, "", 14, 16, 156, 132,
         LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
        {"Static", IDC_TS_SAVER_LABEL, "Название сохраняемого шаблона:", 7, 160, 170, 8, SS_LEFT},
        {"Edit", IDC_TS_SAVER_NAME, "", 7, 172, 170, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDOK, "Сохранить", 73, 195, 50, 14, kTemplateDefault},
        {"Button", IDCANCEL, "Отмена", 127, 195, 50, 14, kTemplateButton},
    }};

// LBS_EXTENDEDSEL lets several rows be selected, so the selection must be read as a set, not as
// one current row. Rows removed by index should go from the highest down: with rows 1 and 3
// selected, deleting 1 first turns row 3 into row 2. Sorting applies to strings that are added,
// not to those inserted at a given index.
constexpr DWORD kTablesListStyle =
    LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP;

// WS_THICKFRAME lets the user resize the window, but a template only gives the starting layout;
// moving and stretching the controls is up to the dialog code. Three columns fill the width: the
// available tables at 7 to 117, the buttons at 123 to 177 and the chosen tables at 183 to 295. The
// static one unit high is a sunken line between the adding and the removing buttons.
// CBS_DROPDOWNLIST allows picking a type but not typing one.
const DialogTemplate kCompositeTable{
    IDD_COMPOSITE_TABLE,
    "Новая сводная таблица",
    302,
    206,
    "Tahoma",
    8,
    kTemplateDialogStyle | WS_THICKFRAME,
    {
        {"Static", IDC_CT_TYPE_LABEL, "Тип таблицы:", 7, 9, 50, 8, SS_LEFT},
        // The drop-down list sizes itself: the box is one line high.
        {"ComboBox", IDC_CT_TYPE, "", 60, 7, 180, 12, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Static", IDC_CT_NAME_LABEL, "Название:", 7, 26, 50, 8, SS_LEFT},
        {"Edit", IDC_CT_NAME, "", 60, 24, 180, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Static", IDC_CT_AVAILABLE_LABEL, "Доступные таблицы:", 7, 44, 110, 8, SS_LEFT},
        {"ListBox", IDC_CT_AVAILABLE, "", 7, 55, 110, 144, kTablesListStyle},
        {"Button", IDC_CT_ADD_ALL, "Добавить все", 123, 70, 54, 14, kTemplateButton},
        {"Button", IDC_CT_ADD, "Добавить", 123, 88, 54, 14, kTemplateButton},
        {"Static", IDC_CT_SEPARATOR, "", 123, 108, 54, 1, SS_SUNKEN},
        {"Button", IDC_CT_REMOVE, "Удалить", 123, 114, 54, 14, kTemplateButton},
        {"Button", IDC_CT_REMOVE_ALL, "Удалить все", 123, 132, 54, 14, kTemplateButton},
        {"Static", IDC_CT_CHOSEN_LABEL, "Выбранные таблицы:", 183, 44, 110, 8, SS_LEFT},
        {"ListBox", IDC_CT_CHOSEN, "", 183, 55, 112, 144, kTablesListStyle},
        {"Button", IDC_CT_COLUMNS, "Столбцы...", 123, 185, 54, 14, kTemplateButton},
        {"Button", IDOK, "OK", 246, 7, 50, 14, kTemplateDefault},
        {"Button", IDCANCEL, "Отмена", 246, 24, 50, 14, kTemplateButton},
    }};

// IDS_TM_REPLACE is a format string: it takes exactly one string argument, the template name, and
// has its own quotes, so the name is passed without them. IDS_TM_NAME_NOT_ALLOWED spells out the
// refused name "Исходный"; if the check for that name changes, this text has to follow. "для
// таблиц" begins in lower case because it is a fragment and not a full message.
const platform::ui::StringEntry kTemplateStrings[] = {
    {IDS_TM_ERROR_CAPTION, "Ошибка менеджера шаблонов"},
    {IDS_TM_NAME_TAKEN, "Шаблон с таким именем уже существует"},
    {IDS_TM_COLUMN_TEMPLATES, "Управление шаблонами столбцов"},
    {IDS_TM_VIEW_TEMPLATES, "Управление шаблонами вида"},
    {IDS_TM_FOR_TABLES, "для таблиц"},
    {IDS_TM_NEW_TEMPLATE, "Новый шаблон"},
    {IDS_TM_ERROR, "Ошибка"},
    {IDS_TM_ATTENTION, "Внимание"},
    {IDS_TM_ENTER_NAME, "Необходимо ввести название шаблона."},
    {IDS_TM_REPLACE, "Заменить шаблон \"%s\"?"},
    {IDS_TM_NAME_NOT_ALLOWED, "Название шаблона \"Исходный\" недопустимо."},
};

}  // namespace

// The templates are local to this file, so one that is not listed here cannot be reached from
// elsewhere. A new dialog needs both its definition above and a line in this function.
void RegisterTemplateDialogs() {
    platform::ui::RegisterDialogTemplate(kColumns);
    platform::ui::RegisterDialogTemplate(kTemplateManager);
    platform::ui::RegisterDialogTemplate(kTemplateSaver);
    platform::ui::RegisterDialogTemplate(kCompositeTable);
    platform::ui::RegisterStringTable(kTemplateStrings);
}

}  // namespace res::tableview
