#pragma once
// Identifiers of the main window's tray, its notification popups and its desks (workspaces).

#include "platform/kernel/Types.h"

// The tray's and the popups' palm (32 x 32, drawn at 16 x 16 in the tray).
constexpr int IDI_PALM = 128;
constexpr UINT IDS_TRAY_BALLOON_TITLE = 738;  // "Tessamar все еще работает."
constexpr UINT IDS_TRAY_BALLOON_TEXT = 739;
constexpr UINT IDS_TRAY_RESTORE = 40820;  // "Восстановить", also its command
constexpr UINT IDS_TRAY_CLOSE = 57665;    // "Закрыть", the exit command

// A notification popup: the palm beside one line of text.
constexpr int IDD_NOTIFY = 647;
constexpr int IDC_NOTIFY_ICON = 2138;
constexpr int IDC_NOTIFY_TEXT = 1952;
constexpr UINT IDS_SIGNAL_RECEIVED = 269;  // "Получен сигнал по стратегии"

// The desks: the first one's name, the name dialog, the questions and the desk strip's menu.
constexpr UINT IDS_DESK_MAIN = 40225;  // "Основной"
constexpr UINT IDS_DESK_NEW = 40538;   // "Новый стол"
// The name dialog's caption when it renames the current desk; its template's caption names a new one.
constexpr UINT IDS_DESK_RENAME_CAPTION = 40553;
constexpr UINT IDS_DESK_DELETE = 40539;
constexpr UINT IDS_DESK_ONLY_ONE = 40540;
constexpr UINT IDS_DESK_CONFIRM_CAPTION = 40036;  // "Подтверждение"
constexpr int IDD_DESK_NAME = 109;
constexpr int IDC_DESK_NAME_LABEL = 2138;
constexpr int IDC_DESK_NAME = 1202;
constexpr UINT IDR_DESK_MENU = 292;
constexpr UINT ID_DESK_NEW = 33011;
constexpr UINT ID_DESK_RENAME = 33013;
constexpr UINT ID_DESK_DELETE = 33012;
constexpr UINT ID_DESK_NEXT = 33131;
constexpr UINT ID_DESK_PREVIOUS = 33135;
// "Скрыть закладки окон и столов": the desk strip hidden or shown.
constexpr UINT ID_VIEW_HIDE_TABS = 33597;

// The desktop's configuration files.
constexpr UINT IDS_CONFIG_NOT_CONFIGURATION = 40038;
constexpr UINT IDS_CONFIG_NEW_CONFIRM = 40543;
// The connect command's prompts by the connection's state: the status text, then its tool tip.
constexpr UINT IDS_PROMPT_CONNECT = 137;
constexpr UINT IDS_PROMPT_DISCONNECT = 138;
constexpr UINT IDS_PROMPT_CONNECTING = 139;
constexpr UINT IDS_PROMPT_DISCONNECTING = 140;
// The language switch.
constexpr UINT IDS_LANGUAGE_RESTART = 40244;
constexpr UINT IDS_LANGUAGE_CAPTION = 40015;
