#pragma once
// Identifiers of the small dialogs (login, server address, password change) and the picture of the login dialog.

#include "platform/kernel/Types.h"

// The login dialog ("Подключиться")
constexpr int IDD_CONNECTION = 210;
constexpr int IDC_CONNECTION_USER = 1035;
constexpr int IDC_CONNECTION_PASSWORD = 1020;
constexpr int IDC_CONNECTION_SAVE_PASSWORD = 1008;
constexpr int IDC_CONNECTION_ICON = 1957;
constexpr int IDC_CONNECTION_USER_LABEL = 2138;
constexpr int IDC_CONNECTION_PASSWORD_LABEL = 2139;

// The server address dialog ("Сервер")
constexpr int IDD_ADD_HOST = 342;
constexpr int IDC_HOST_ADDRESS = 1362;
constexpr int IDC_HOST_PORT = 1007;
constexpr int IDC_HOST_DESCRIPTION = 1364;
constexpr int IDC_HOST_ADDRESS_LABEL = 2138;
constexpr int IDC_HOST_PORT_LABEL = 2139;
constexpr int IDC_HOST_DESCRIPTION_LABEL = 2140;

// The password change dialog ("Изменение пароля")
constexpr int IDD_CHANGE_PASSWORD = 330;
constexpr int IDC_PASSWORD_CURRENT = 1821;
constexpr int IDC_PASSWORD_NEW = 1020;
constexpr int IDC_PASSWORD_CONFIRM = 1819;
constexpr int IDC_PASSWORD_CURRENT_CHECK = 1820;
constexpr int IDC_PASSWORD_MATCH = 1822;
constexpr int IDC_PASSWORD_NOTE = 1823;
constexpr int IDC_PASSWORD_CURRENT_LABEL = 2138;
constexpr int IDC_PASSWORD_NEW_LABEL = 2139;
constexpr int IDC_PASSWORD_CONFIRM_LABEL = 2140;
constexpr UINT IDS_PASSWORD_WRONG = 40541;
constexpr UINT IDS_PASSWORD_RIGHT = 40542;

constexpr UINT IDS_PORT_OUT_OF_RANGE = 48107;
constexpr UINT IDS_ADDRESS_EMPTY = 48108;

namespace res::dialogs {

// A small picture as rows of palette keys, one character a pixel; a key the palette lacks is
// transparent.
struct SPaletteEntry {
    char key;
    COLORREF color;  // 0x00BBGGRR
};

struct SPicture {
    int width;
    int height;
    const char* const* rows;
    const SPaletteEntry* palette;
    int paletteSize;
};

// The login dialog's 32 by 32 picture.
const SPicture& ConnectionPicture();

}  // namespace res::dialogs
