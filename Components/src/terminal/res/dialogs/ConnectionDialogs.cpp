// The login, server address and password change dialogs, and the login dialog's picture.
#include <iterator>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/dialogs/Resource.h"

namespace res::dialogs {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The caption is set when the dialog opens ("Сервер" and the address's description).
const DialogTemplate kConnectionDialog{
    IDD_CONNECTION,
    "Подключиться",
    200,
    82,
    "Tahoma",
    8,
    kDialogStyle,
    {
        // The program's own window class: the dialog paints the picture into it.
        {"PlatformWindow", IDC_CONNECTION_ICON, "", 7, 7, 21, 20, 0},
        {"Static", IDC_CONNECTION_USER_LABEL, "Имя:", 36, 10, 42, 8, SS_LEFT},
        {"Edit", IDC_CONNECTION_USER, "", 80, 8, 113, 12, kEditStyle},
        {"Static", IDC_CONNECTION_PASSWORD_LABEL, "Пароль:", 36, 27, 42, 8, SS_LEFT},
        {"Edit", IDC_CONNECTION_PASSWORD, "", 80, 25, 113, 12, kEditStyle | ES_PASSWORD},
        {"Button", IDC_CONNECTION_SAVE_PASSWORD, "Запоминать пароль", 80, 42, 113, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDOK, "Подключиться", 80, 61, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 61, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const DialogTemplate kAddHostDialog{
    IDD_ADD_HOST,
    "Сервер",
    190,
    80,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_HOST_ADDRESS_LABEL, "Адрес", 7, 9, 40, 8, SS_LEFT},
        {"Edit", IDC_HOST_ADDRESS, "", 50, 7, 133, 12, kEditStyle},
        {"Static", IDC_HOST_PORT_LABEL, "Порт", 7, 26, 40, 8, SS_LEFT},
        {"Edit", IDC_HOST_PORT, "", 50, 24, 50, 12, kEditStyle | ES_NUMBER},
        {"Static", IDC_HOST_DESCRIPTION_LABEL, "Описание", 7, 43, 40, 8, SS_LEFT},
        {"Edit", IDC_HOST_DESCRIPTION, "", 50, 41, 133, 12, kEditStyle},
        {"Button", IDOK, "OK", 79, 60, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 133, 60, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const DialogTemplate kChangePasswordDialog{
    IDD_CHANGE_PASSWORD,
    "Изменение пароля",
    210,
    150,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_PASSWORD_CURRENT_LABEL, "Текущий пароль:", 7, 9, 95, 8, SS_LEFT},
        {"Edit", IDC_PASSWORD_CURRENT, "", 105, 7, 98, 12, kEditStyle | ES_PASSWORD},
        {"Static", IDC_PASSWORD_CURRENT_CHECK, "Неверный пароль", 105, 22, 98, 10, SS_CENTER},
        {"Static", IDC_PASSWORD_NEW_LABEL, "Новый пароль:", 7, 40, 95, 8, SS_LEFT},
        {"Edit", IDC_PASSWORD_NEW, "", 105, 38, 98, 12, kEditStyle | ES_PASSWORD},
        {"Static", IDC_PASSWORD_CONFIRM_LABEL, "Подтвердить новый пароль:", 7, 57, 95, 8, SS_LEFT},
        {"Edit", IDC_PASSWORD_CONFIRM, "", 105, 55, 98, 12, kEditStyle | ES_PASSWORD},
        {"Static", IDC_PASSWORD_MATCH, "Записи совпадают", 105, 70, 98, 10, SS_CENTER},
        {"Static", IDC_PASSWORD_NOTE,
         "Внимание! После смены пароля соединение с сервером будет разорвано. При восстановлении "
         "соединения используйте ваш новый пароль.",
         7, 88, 196, 34, SS_CENTER},
        {"Button", IDOK, "OK", 99, 129, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 153, 129, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

constexpr platform::ui::StringEntry kStrings[] = {
    {IDS_PASSWORD_WRONG, "Неверный пароль"},
    {IDS_PASSWORD_RIGHT, "Верный пароль"},
    {IDS_PORT_OUT_OF_RANGE, "Порт должен быть числом от 1 до 65535."},
    {IDS_ADDRESS_EMPTY, "Укажите адрес сервера: имя или IP-адрес."},
};

// A globe with an arrow into it.
// clang-format off
constexpr const char* kConnectionRows[] = {
    "................................",
    "................................",
    "...........bbbbbbb..............",
    ".........bbblBlBlbbb............",
    ".......bbBllBBlBBllBbb..........",
    "......bbBBlBBBlBBBlBBbb.........",
    ".....bbBBlBBBBlBBBBlBBbb........",
    "....bbBBBlBBBBlBBBBlBBBbb.......",
    "....blllllllllllllllllllb.......",
    "...bBBBBlBBBBBlBBBBBlBBBBb......",
    "...bBBBBlBBBBBlBBBBBlBBBBb......",
    "..bbBBBBlBBBBBlBBBBBlBBBBbb.....",
    "..bBBBBBlBBBBBlBBBBBlBBBBBb.....",
    "..bBBBBBlBBBBBlBBBBBlBBBBBb.....",
    "..blllllllllllllllllllllllb.....",
    "..bBBBBBlBBBBBlBBBBBlBBBBBb.....",
    "..bBBBBBlBBBBBlBBBBBlBBGBBb.....",
    "..bbBBBBlBBBBBlBBBBBlBGgGbb.....",
    "...bBBBBlBBBBBlBBBBBlBGggG......",
    "...bBBBBlBBBBBlBBBBBlBGgggG.....",
    "....blllllllllllllllllGggggG....",
    "....bbBBBlBBBBlBGGGGGGGgggggG...",
    ".....bbBBlBBBBlGgggggggggggggG..",
    "......bbBBlBBBlGggggggggggggggG.",
    ".......bbBllBBlGgggggggggggggggG",
    ".........bbblBlGggggggggggggggG.",
    "...........bbbbGgggggggggggggG..",
    "................GGGGGGGgggggG...",
    "......................GggggG....",
    "......................GgggG.....",
    "......................GggG......",
    "......................GgG.......",
};
// clang-format on

constexpr SPaletteEntry kConnectionPalette[] = {
    {'b', 0x00803010},  // outline, dark blue
    {'B', 0x00E09040},  // sea, blue
    {'l', 0x00F8E0B0},  // meridians and parallels, light blue
    {'G', 0x00206010},  // outline, dark green
    {'g', 0x0040C050},  // arrow, green
};

const SPicture kConnectionPicture{32, 32, kConnectionRows, kConnectionPalette,
                                  static_cast<int>(std::size(kConnectionPalette))};

}  // namespace

const SPicture& ConnectionPicture() { return kConnectionPicture; }

void Register() {
    platform::ui::RegisterDialogTemplate(kConnectionDialog);
    platform::ui::RegisterDialogTemplate(kAddHostDialog);
    platform::ui::RegisterDialogTemplate(kChangePasswordDialog);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::dialogs
