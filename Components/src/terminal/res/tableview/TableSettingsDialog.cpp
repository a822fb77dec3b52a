// The look window of table views ("Вид окна") and its texts.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/tableview/Resource.h"

namespace res::tableview {
namespace {

using platform::ui::DialogTemplate;

// BS_AUTOCHECKBOX flips its own mark on a click, so the dialog code only has to read the state.
// With plain BS_CHECKBOX each click would need a handler to set the mark.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// One style serves both the colour buttons and the font buttons. The colour buttons get an empty
// caption in the template, so the chosen colour has to be shown on them at run time.
constexpr DWORD kSwatch = BS_PUSHBUTTON | WS_TABSTOP;
// No WS_TABSTOP here: a group box is a frame that takes no input. It does not own the controls
// drawn inside it either; they are its siblings in the item list, so moving a frame means moving
// its controls by the same amount.
constexpr DWORD kGroup = BS_GROUPBOX;
// The preview: a report list without selection.
constexpr DWORD kPreviewStyle =
    0x0001 | 0x0004 | 0x0008 | WS_BORDER;  // LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS

// Positions and sizes are in dialog units, which scale with the font named here, so another face
// or size rescales the whole window. The right edge of the content is 323, the width 330 less a
// margin of 7: 169 + 154, 237 + 86, 44 + 279 and 268 + 55 all end there. The highlight rows step
// by 16 units; their buttons start one unit above the check boxes (15 against 16) because they are
// 12 high, not 10, which centres both on one line. Ids written as plain numbers belong to frames
// and labels.
const DialogTemplate kTableSettings{
    IDD_TABLE_SETTINGS,
    "Вид окна",
    330,
    262,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Button", IDC_TS_HIGHLIGHT_GROUP, "Подсветка", 7, 4, 156, 78, kGroup},
        {"Button", IDC_TS_RISE_CHECK, "Рост/Исполнена/Отправлено", 13, 16, 96, 10, kCheck},
        {"Button", IDC_TS_RISE_COLOR, "", 112, 15, 20, 12, kSwatch},
        {"Button", IDC_TS_RISE_FONT, "...", 136, 15, 20, 12, kSwatch},
        {"Button", IDC_TS_FALL_CHECK, "Падение/Активна", 13, 32, 96, 10, kCheck},
        {"Button", IDC_TS_FALL_COLOR, "", 112, 31, 20, 12, kSwatch},
        {"Button", IDC_TS_FALL_FONT, "...", 136, 31, 20, 12, kSwatch},
        {"Button", IDC_TS_STATIC_CHECK, "Без изменений/Отклонена", 13, 48, 96, 10, kCheck},
        {"Button", IDC_TS_STATIC_COLOR, "", 112, 47, 20, 12, kSwatch},
        {"Button", IDC_TS_STATIC_FONT, "...", 136, 47, 20, 12, kSwatch},
        {"Button", IDC_TS_ALERT_CHECK, "Внимание!/Частично исполнена", 13, 64, 96, 10, kCheck},
        {"Button", IDC_TS_ALERT_COLOR, "", 112, 63, 20, 12, kSwatch},
        {"Button", IDC_TS_ALERT_FONT, "...", 136, 63, 20, 12, kSwatch},

        {"Button", 2139, "Строки таблицы", 169, 4, 154, 78, kGroup},
        {"Static", 2141, "Обычная", 175, 17, 70, 8, SS_LEFT},
        {"Button", IDC_TS_ROW_COLOR, "", 272, 15, 20, 12, kSwatch},
        {"Button", IDC_TS_ROW_FONT, "...", 296, 15, 20, 12, kSwatch},
        {"Button", IDC_TS_EVEN_CHECK, "Чётная", 175, 32, 90, 10, kCheck},
        {"Button", IDC_TS_EVEN_COLOR, "", 272, 31, 20, 12, kSwatch},
        {"Button", IDC_TS_EVEN_FONT, "...", 296, 31, 20, 12, kSwatch},
        {"Static", 2142, "Фокусная", 175, 49, 70, 8, SS_LEFT},
        {"Button", IDC_TS_FOCUS_COLOR, "", 272, 47, 20, 12, kSwatch},
        {"Button", IDC_TS_FOCUS_FONT, "...", 296, 47, 20, 12, kSwatch},

        {"Button", 2140, "Фон", 7, 86, 80, 36, kGroup},
        {"Static", 2143, "Цвет фона:", 13, 103, 40, 8, SS_LEFT},
        {"Button", IDC_TS_BACKGROUND_COLOR, "", 58, 101, 20, 12, kSwatch},
        {"Button", 2144, "Сетка", 92, 86, 140, 36, kGroup},
        {"Button", IDC_TS_GRID_CHECK, "Сетка", 98, 103, 34, 10, kCheck},
        {"Static", 2145, "Горизонтальная", 134, 96, 54, 8, SS_LEFT},
        {"Button", IDC_TS_HGRID_COLOR, "", 146, 106, 20, 12, kSwatch},
        {"Static", 2146, "Вертикальная", 190, 96, 40, 8, SS_LEFT},
        {"Button", IDC_TS_VGRID_COLOR, "", 200, 106, 20, 12, kSwatch},
        {"Button", 2147, "Заголовок", 237, 86, 86, 36, kGroup},
        {"Button", IDC_TS_HEADER_CHECK, "Заголовок", 243, 96, 4, 8, kCheck},
        {"Static", 2148, "Цвет", 243, 103, 18, 8, SS_LEFT},
        {"Button", IDC_TS_HEADER_COLOR, "", 262, 101, 20, 12, kSwatch},
        {"Button", IDC_TS_HEADER_FONT, "Надпись", 285, 101, 34, 12, kSwatch},

        {"Static", IDC_TS_NAME_LABEL, "Шаблон:", 7, 130, 34, 8, SS_LEFT},
        {"Edit", IDC_TS_NAME, "", 44, 128, 279, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"SysListView32", IDC_TS_PREVIEW, "", 7, 146, 316, 90, kPreviewStyle},
        {"Button", IDC_TS_SAVE_TEMPLATE, "В шаблон", 7, 242, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDOK, "Ок", 209, 242, 55, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 268, 242, 55, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Texts are found by id, so the order of the entries carries no meaning, but an id must not occur
// twice. The sample instruments take five consecutive ids: IDS_TS_SAMPLE_FIRST + 2 is "Образец 3",
// the number in the text being one above the offset. No other string may use the ids up to
// IDS_TS_SAMPLE_FIRST + 4. Near twins such as "Исполнено" and "Исполнена" differ in grammatical
// gender and need separate entries.
const platform::ui::StringEntry kStrings[] = {
    {IDS_TS_NAME_CAPTION, "Ошибка создания шаблона"},
    {IDS_TS_NAME_EMPTY, "Имя шаблона не может быть пустым"},
    {IDS_TS_RISE, "Рост"},
    {IDS_TS_FALL, "Падение"},
    {IDS_TS_UNCHANGED, "Без изменений"},
    {IDS_TS_UNUSED, "Не используется"},
    {IDS_TS_FILLED, "Исполнено"},
    {IDS_TS_WAITING, "Ожидание"},
    {IDS_TS_REJECTED, "Отклонена/ошибка"},
    {IDS_TS_PARTLY_FILLED, "Частично исполнена"},
    {IDS_TS_SENT, "Отправлена"},
    {IDS_TS_ATTENTION, "Внимание!"},
    {IDS_TS_TICKER, "Тикер"},
    {IDS_TS_BUY, "Покупка"},
    {IDS_TS_DATE, "Дата"},
    {IDS_TS_SELL, "Продажа"},
    {IDS_TS_INSTRUMENT, "Инструмент"},
    {IDS_TS_STATE, "Состояние"},
    {IDS_TS_DIRECTION, "Направление"},
    // Sample instruments of no real issuer.
    {IDS_TS_SAMPLE_FIRST, "Образец 1"},
    {IDS_TS_SAMPLE_FIRST + 1, "Образец 2"},
    {IDS_TS_SAMPLE_FIRST + 2, "Образец 3"},
    {IDS_TS_SAMPLE_FIRST + 3, "Образец 4"},
    {IDS_TS_SAMPLE_FIRST + 4, "Образец 5"},
    {IDS_TS_DONE, "Исполнена"},
    {IDS_TS_PURCHASE, "Купля"},
    {IDS_TS_DECLINED, "Отклонена"},
    {IDS_TS_WITHDRAWN, "Снята"},
    {IDS_TS_EXECUTING, "Исполняется..."},
};

}  // namespace

// The template and the strings have internal linkage, so this function is the only way they reach
// the rest of the program. Both objects are static and live until the program ends, so a registry
// that keeps only references to them still finds them valid. A control or string added to the
// tables above needs no change here.
void RegisterTableSettings() {
    platform::ui::RegisterDialogTemplate(kTableSettings);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::tableview
