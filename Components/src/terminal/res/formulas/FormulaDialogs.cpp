// The formula master's pages, its error list and name dialog, and its texts.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/formulas/Resource.h"

namespace res::formulas {
namespace {

using platform::ui::DialogItem;
using platform::ui::DialogTemplate;

// LBS_NOTIFY makes the list box tell its parent about selection changes and double clicks. Without
// it the page would not hear that another formula or field was chosen.
constexpr DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroup = BS_GROUPBOX;
// Despite the name there is no ES_NUMBER here: that style admits digits alone and would keep out a
// minus sign or a decimal separator. The text can thus be anything, and the reading code must
// parse it and handle failure.
constexpr DWORD kNumber = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The palette's keys in the "Операции" group, 23 dialog units apart.
std::vector<DialogItem> EditorItems() {
    // The fixed part of the page; the palette's keys are appended afterwards. ES_WANTRETURN gives
    // Enter to the formula text as a new line instead of to the default button. The three small
    // buttons beside it have no caption, and the middle one also lacks WS_TABSTOP, so Tab passes
    // over it.
    std::vector<DialogItem> items{
        {"Button", -1, "Существующие формулы", 7, 4, 120, 104, kGroup},
        {"ListBox", IDC_FORMULA_LIST, "", 12, 15, 110, 88, kList},
        {"Button", -1, "Параметры", 7, 110, 120, 28, kGroup},
        {"Static", -1, "Раздел:", 12, 123, 28, 8, SS_LEFT},
        {"ComboBox", IDC_FORMULA_SECTION, "", 40, 120, 82, 14, kDropList | CBS_SORT},
        {"Button", -1, "Список полей", 7, 140, 120, 86, kGroup},
        {"ListBox", IDC_FORMULA_FIELDS, "", 12, 151, 110, 70, kList},
        {"Button", -1, "Формула", 132, 4, 191, 104, kGroup},
        {"Edit", IDC_FORMULA_TEXT, "", 137, 15, 160, 88,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_FORMULA_SAVE, "", 301, 15, 18, 16, kPush},
        {"Button", IDC_FORMULA_UNUSED, "", 301, 34, 18, 16, BS_PUSHBUTTON},
        {"Button", IDC_FORMULA_DELETE, "", 301, 53, 18, 16, kPush},
        {"Button", -1, "Операции", 132, 110, 191, 116, kGroup},
    };
    // A key at column 2, row 1 lands at x = 137 + 2 * 23 = 183 and y = 121 + 1 * 18 = 139. Keys
    // are 22 by 15, which leaves gaps of 1 and 3 units. Columns 0 to 7 fit the frame: the last one
    // ends at 298 + 22 = 320, before its edge at 323. The casts are required because braces do not
    // allow narrowing from int to short. Keys have no WS_TABSTOP, so Tab does not have to walk
    // through the whole palette.
    for (const SPaletteKey& key : kPalette)
        items.push_back({"Button", key.id, key.caption, static_cast<short>(137 + key.x * 23),
                         static_cast<short>(121 + key.y * 18), 22, 15, BS_PUSHBUTTON});
    return items;
}

// WS_CHILD instead of WS_POPUP: a page lives inside another window. EditorItems runs while this
// object is initialised and reads kPalette then, so the palette has to be ready before it;
// changing the palette later does not alter the page.
const DialogTemplate kEditorPage{
    IDD_FORMULA_MASTER_EDITOR,          "Редактор формулы", 330, 232, "MS Shell Dlg", 8,
    DS_SETFONT | WS_CHILD | WS_CAPTION, EditorItems()};

DialogItem ColourButton(int id, short x, short y) { return {"Button", id, "", x, y, 20, 12, kPush}; }

// A group of two colour buttons, "Фон" and "Текст".
void AddColours(std::vector<DialogItem>& items, const char* title, int back, int text, short x, short y) {
    // Offsets are relative to the frame's corner. For x 17 and y 72 the frame spans 17 to 107,
    // "Фон" stands at 22, 87 with its button at 41, 85, and "Текст" at 64, 87 with its button at
    // 87, 85. The two ids are both plain ints, so swapping them compiles and silently exchanges
    // background and text colour.
    items.push_back({"Button", -1, title, x, y, 90, 30, kGroup});
    items.push_back(
        {"Static", -1, "Фон", static_cast<short>(x + 5), static_cast<short>(y + 15), 18, 8, SS_LEFT});
    items.push_back(ColourButton(back, static_cast<short>(x + 24), static_cast<short>(y + 13)));
    items.push_back(
        {"Static", -1, "Текст", static_cast<short>(x + 47), static_cast<short>(y + 15), 22, 8, SS_LEFT});
    items.push_back(ColourButton(text, static_cast<short>(x + 70), static_cast<short>(y + 13)));
}

std::vector<DialogItem> HighlightItems() {
    // The two modes are plain BS_RADIOBUTTONs, which do not change their mark on a click: the
    // page's code has to check one and clear the other. WS_GROUP on the first opens the group that
    // the second, added further down, belongs to.
    std::vector<DialogItem> items{
        {"Static", -1, "Формула", 7, 9, 75, 8, SS_LEFT},
        {"ComboBox", IDC_HIGHLIGHT_FORMULA, "", 85, 7, 190, 14, kDropList},
        {"Static", -1, "Диапазон подсветки", 7, 25, 75, 8, SS_LEFT},
        {"ComboBox", IDC_HIGHLIGHT_KIND, "", 85, 23, 110, 14, kDropList},
        {"Button", IDC_HIGHLIGHT_SIMPLE, "Простое условие", 7, 42, 100, 10,
         BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Static", -1, "Значение ячейки", 17, 58, 66, 8, SS_LEFT},
        {"ComboBox", IDC_HIGHLIGHT_CONDITION, "", 85, 56, 35, 14, kDropList},
        {"Edit", IDC_HIGHLIGHT_VALUE, "", 125, 56, 70, 12, kNumber},
    };
    // Frames are 90 wide and placed 95 apart (17, 112, 207), leaving 5 units between neighbours.
    AddColours(items, "Условие выполняется", IDC_HIGHLIGHT_TRUE_BACK, IDC_HIGHLIGHT_TRUE_TEXT, 17, 72);
    AddColours(items, "Условие не выполняется", IDC_HIGHLIGHT_FALSE_BACK, IDC_HIGHLIGHT_FALSE_TEXT, 112, 72);
    // Kept as a separate list because AddColours appends to the end: these items have to follow
    // the colours of the simple condition so that the order of the list, and with it the tab
    // order, matches the page from top to bottom.
    const std::vector<DialogItem> range{
        {"Button", IDC_HIGHLIGHT_RANGE, "Двойное условие", 7, 110, 100, 10, BS_RADIOBUTTON | WS_TABSTOP},
        {"Edit", IDC_HIGHLIGHT_LEFT_VALUE, "", 17, 126, 55, 12, kNumber},
        {"ComboBox", IDC_HIGHLIGHT_LEFT_KIND, "", 76, 126, 30, 14, kDropList},
        {"Static", -1, "Значение ячейки", 110, 128, 66, 8, SS_LEFT},
        {"ComboBox", IDC_HIGHLIGHT_RIGHT_KIND, "", 178, 126, 30, 14, kDropList},
        {"Edit", IDC_HIGHLIGHT_RIGHT_VALUE, "", 212, 126, 55, 12, kNumber},
    };
    items.insert(items.end(), range.begin(), range.end());
    AddColours(items, "Левее диапазона", IDC_HIGHLIGHT_LEFT_BACK, IDC_HIGHLIGHT_LEFT_TEXT, 17, 144);
    AddColours(items, "Внутри диапазона", IDC_HIGHLIGHT_INSIDE_BACK, IDC_HIGHLIGHT_INSIDE_TEXT, 112, 144);
    AddColours(items, "Правее диапазона", IDC_HIGHLIGHT_RIGHT_BACK, IDC_HIGHLIGHT_RIGHT_TEXT, 207, 144);
    // The two buttons end at 222 + 75 = 297, level with the right edge of the last colour frame,
    // 207 + 90.
    items.push_back({"Button", IDC_HIGHLIGHT_SAVE, "Сохранить", 162, 184, 55, 14, kPush});
    items.push_back({"Button", IDC_HIGHLIGHT_RESET, "Сбросить цвета", 222, 184, 75, 14, kPush});
    // The spin control has no size, position or style in the template and so takes no room;
    // placing it and tying it to a field is left to code.
    items.push_back({"msctls_updown32", IDC_HIGHLIGHT_SPIN, "", 0, 0, 0, 0, 0});
    return items;
}

const DialogTemplate kHighlightPage{
    IDD_FORMULA_MASTER_HIGHLIGHT,       "Цветовые настройки", 305, 205, "MS Shell Dlg", 8,
    DS_SETFONT | WS_CHILD | WS_CAPTION, HighlightItems()};

// The only button is centred, (240 - 50) / 2 = 95.
const DialogTemplate kErrorsDialog{IDD_FORMULA_ERRORS,
                                   "Ошибка в формуле",
                                   240,
                                   110,
                                   "MS Shell Dlg",
                                   8,
                                   DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   {
                                       // A list view of the errors' texts, one item each: one column
                                       // without a header (report 0x1, single selection 0x4, no
                                       // column header 0x4000).
                                       {"SysListView32", IDC_FORMULA_ERROR_LIST, "", 7, 7, 226, 76,
                                        0x4005 | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
                                       {"Button", IDOK, "OK", 95, 89, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                   }};

// The template puts no limit on the name. Empty and repeated names have messages of their own in
// kStrings, so those conditions are for code to test after OK. There is no cancel button, but
// Escape still arrives as IDCANCEL by the Win32 rules.
const DialogTemplate kNameDialog{
    IDD_FORMULA_NAME,
    "Введите название формулы",
    200,
    48,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Static", -1, "Название:", 7, 9, 36, 8, SS_LEFT},
        {"Edit", IDC_FORMULA_NAME, "", 45, 7, 148, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDOK, "OK", 75, 27, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

// Other code holds the ids, so a text can be reworded here alone as long as its id stays.
const platform::ui::StringEntry kStrings[] = {
    {IDS_FORMULA_ERROR, "Ошибка"},
    {IDS_FORMULA_NAME_EMPTY, "Название формулы не должно быть пустым"},
    {IDS_FORMULA_NAME_USED, "Название формулы должно быть уникальным"},
    {IDS_FORMULA_ATTENTION, "Внимание"},
    {IDS_HIGHLIGHT_NO_OPERATOR, "Не выбран оператор."},
    {IDS_HIGHLIGHT_BAD_RANGE, "Неверно задан диапазон значений."},
    {IDS_HIGHLIGHT_NO_CONDITION, "Выберите условие для подсветки результата."},
    {IDS_FORMULA_SAVE_CHANGES, "Сохранить изменения в формуле?"},
    {IDS_FORMULA_CONFIRMATION, "Подтверждение"},
    {IDS_FORMULAS_NOT_APPLIED, "Ошибка применения формул. Не удалось добавить формулу в таблицу."},
    {IDS_FORMULA_DELETE, "Удалить"},
    {IDS_FORMULA_MASTER, "Мастер формул"},
    {IDS_FORMULA_NEW, "<Создать новую формулу...>"},
    {IDS_FORMULA_CHOOSE, "Выберите формулу"},
};

}  // namespace

// The two pages are built by function calls during static initialisation. Calling this from
// another file's static initialiser could hand over templates that are not built yet, so it
// belongs after the start of main.
void Register() {
    platform::ui::RegisterDialogTemplate(kEditorPage);
    platform::ui::RegisterDialogTemplate(kHighlightPage);
    platform::ui::RegisterDialogTemplate(kErrorsDialog);
    platform::ui::RegisterDialogTemplate(kNameDialog);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::formulas
