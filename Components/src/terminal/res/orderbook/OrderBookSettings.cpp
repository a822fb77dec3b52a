// The classic order book's settings dialog: layout, colours, order direction and the columns of the
// chosen layout.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/orderbook/Resource.h"

namespace res::orderbook {
namespace {

using platform::ui::DialogTemplate;

// Lays out one modal-style dialog in two columns, with layout and colours on the left and the
// column list and order direction on the right. The constants below name the roles a control can
// play, and the template combines them with WS_GROUP or WS_DISABLED where a control needs more.
// RegisterClassicSettings hands the result to the platform's registry and has to run before the
// dialog is opened. Loading the current settings, filling the list and storing the choices are
// left to the dialog's own code, which finds the controls by id.
constexpr DWORD kSettingsDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kSettingsButton = BS_PUSHBUTTON | WS_TABSTOP;
// The bits equal those of kSettingsButton; the separate name marks the 16 by 16 colour buttons,
// whose captions are empty. Nothing in the style shows a colour, so that is up to the dialog's
// code.
constexpr DWORD kSettingsColour = BS_PUSHBUTTON | WS_TABSTOP;
// The automatic type flips its own check mark on a click, so a handler should read the state and
// not toggle it again.
constexpr DWORD kSettingsCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// An automatic radio button clears the other radio buttons of its group, and a group runs from one
// WS_GROUP control to the next. The first button of each set therefore needs WS_GROUP added in the
// template.
constexpr DWORD kSettingsRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// A group box is just a frame with a caption; it does not tie radio buttons together.
constexpr DWORD kSettingsGroup = BS_GROUPBOX;
// A report list of one selection that keeps it shown (the list view's 0x1, 0x4 and 0x8).
constexpr DWORD kSettingsListStyle = 0x0001 | 0x0004 | 0x0008 | WS_BORDER | WS_TABSTOP;

// Row order matters. WS_GROUP on "Диаг" opens the layout set and WS_GROUP on "Показать покупку
// сверху" closes it; "По стакану" opens a second set, so choosing a direction leaves the layout
// alone. Rows with id -1 cannot be told apart by id, so a caption that code must reach needs an id
// of its own. The SS_ICON statics name no icon and stay blank until one is set. "Стакан + заявка"
// starts disabled and has to be enabled by code.
const DialogTemplate kSettings{
    IDD_ORDERBOOK_SETTINGS,
    "Настройки котировочного окна",
    328,
    289,
    "MS Shell Dlg",
    8,
    kSettingsDialogStyle,
    {
        {"Static", IDC_OBS_NAME_LABEL, "Шаблон:", 6, 8, 30, 8, SS_LEFT},
        {"Edit", IDC_OBS_NAME, "", 42, 6, 282, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", -1, "Вид окна", 6, 24, 150, 56, kSettingsGroup},
        {"Button", IDC_OBS_DIAGONAL, "Диаг", 12, 40, 31, 8, kSettingsRadio | WS_GROUP},
        {"Button", IDC_OBS_VERTICAL, "Верт", 57, 40, 31, 8, kSettingsRadio},
        {"Button", IDC_OBS_HORIZONTAL, "Гориз", 102, 40, 33, 8, kSettingsRadio},
        {"Static", IDC_OBS_DIAGONAL_ICON, "", 43, 37, 10, 10, SS_ICON},
        {"Static", IDC_OBS_VERTICAL_ICON, "", 88, 37, 10, 10, SS_ICON},
        {"Static", IDC_OBS_HORIZONTAL_ICON, "", 135, 37, 10, 10, SS_ICON},
        {"Button", IDC_OBS_BUY_ON_TOP, "Показать покупку сверху", 12, 55, 120, 9, kSettingsCheck | WS_GROUP},
        {"Button", IDC_OBS_WITH_ORDER, "Стакан + заявка", 12, 65, 120, 12, kSettingsCheck | WS_DISABLED},
        {"Button", -1, "Цветовые настройки", 6, 80, 150, 186, kSettingsGroup},
        {"Button", IDC_OBS_USE_COLORS, "Использовать цвета", 12, 88, 120, 9, kSettingsCheck},
        {"Button", -1, "Сетка", 10, 97, 142, 44, kSettingsGroup},
        {"Static", -1, "Горизонтальная:", 16, 107, 100, 8, SS_LEFT},
        {"Button", IDC_OBS_GRID_H, "", 122, 103, 16, 16, kSettingsColour},
        {"Static", -1, "Вертикальная:", 16, 125, 100, 8, SS_LEFT},
        {"Button", IDC_OBS_GRID_V, "", 122, 121, 16, 16, kSettingsColour},
        {"Button", -1, "Покупка", 10, 139, 142, 26, kSettingsGroup},
        {"Static", -1, "Фон:", 16, 151, 30, 8, SS_LEFT},
        {"Button", IDC_OBS_BUY_BG, "", 50, 147, 16, 16, kSettingsColour},
        {"Static", -1, "Текст:", 90, 151, 30, 8, SS_LEFT},
        {"Button", IDC_OBS_BUY_TEXT, "", 122, 147, 16, 16, kSettingsColour},
        {"Button", -1, "Продажа", 10, 165, 142, 26, kSettingsGroup},
        {"Static", -1, "Фон:", 16, 177, 30, 8, SS_LEFT},
        {"Button", IDC_OBS_SELL_BG, "", 50, 173, 16, 16, kSettingsColour},
        {"Static", -1, "Текст:", 90, 177, 30, 8, SS_LEFT},
        {"Button", IDC_OBS_SELL_TEXT, "", 122, 173, 16, 16, kSettingsColour},
        {"Button", -1, "Объем", 10, 191, 142, 26, kSettingsGroup},
        {"Static", -1, "Фон:", 16, 203, 30, 8, SS_LEFT},
        {"Button", IDC_OBS_VOLUME_BG, "", 50, 199, 16, 16, kSettingsColour},
        {"Static", -1, "Текст:", 90, 203, 30, 8, SS_LEFT},
        {"Button", IDC_OBS_VOLUME_TEXT, "", 122, 199, 16, 16, kSettingsColour},
        {"Button", -1, "Строки", 10, 217, 142, 26, kSettingsGroup},
        {"Static", -1, "Фон:", 16, 229, 30, 8, SS_LEFT},
        {"Button", IDC_OBS_LINE_BG, "", 50, 225, 16, 16, kSettingsColour},
        {"Static", -1, "Текст:", 90, 229, 30, 8, SS_LEFT},
        {"Button", IDC_OBS_LINE_TEXT, "", 122, 225, 16, 16, kSettingsColour},
        {"Button", IDC_OBS_GRADIENT, "Градиент", 12, 249, 72, 12, kSettingsCheck},
        {"Button", IDC_OBS_GRADIENT_COLOR, "", 122, 247, 16, 16, kSettingsColour},
        {"Button", -1, "Настройка столбцов", 160, 24, 162, 210, kSettingsGroup},
        {"SysListView32", IDC_OBS_COLUMNS, "", 164, 32, 118, 196, kSettingsListStyle},
        {"Button", IDC_OBS_UP, "Выше", 285, 36, 33, 14, kSettingsButton},
        {"Button", IDC_OBS_DOWN, "Ниже", 285, 54, 33, 14, kSettingsButton},
        {"Button", -1, "Направление заявки", 160, 236, 162, 28, kSettingsGroup},
        {"Button", IDC_OBS_BY_BOOK, "По стакану", 170, 247, 54, 10, kSettingsRadio | WS_GROUP},
        {"Button", IDC_OBS_OPPOSITE, "Встречная", 253, 247, 51, 10, kSettingsRadio},
        {"Button", IDC_OBS_SAVE_AS, "Сохранить как шаблон...", 7, 268, 96, 14, kSettingsButton},
        {"Button", IDC_OBS_SAVE_HIDDEN, "С", 112, 268, 52, 14, kSettingsButton},
        {"Button", IDOK, "OK", 216, 268, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 273, 268, 51, 14, kSettingsButton},
    }};

}  // namespace

// Its texts 40016 and 40017 come with the extended book's settings pages.
void RegisterClassicSettings() { platform::ui::RegisterDialogTemplate(kSettings); }

}  // namespace res::orderbook
