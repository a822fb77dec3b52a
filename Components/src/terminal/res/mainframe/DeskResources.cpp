// The main window's tray texts, its notification popup and its desks' name dialog, texts and menu.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/mainframe/DeskResource.h"

namespace res::mainframe {
namespace {

// A thin border and no caption; the frame places it over the tray's corner.
const platform::ui::DialogTemplate kNotifyDialog{
    IDD_NOTIFY,
    "",
    273,
    36,
    "MS Shell Dlg",
    8,
    DS_SETFONT | WS_POPUP | WS_BORDER,
    {
        {"Static", IDC_NOTIFY_ICON, "", 7, 7, 21, 20, SS_ICON},
        {"Static", IDC_NOTIFY_TEXT, "12:00:00 10.08.2011 Стратегия \"Палец\" прислала сигнал", 35, 7, 231, 22,
         SS_LEFT},
    },
    WS_EX_TOOLWINDOW | WS_EX_TOPMOST};

const platform::ui::DialogTemplate kDeskNameDialog{
    IDD_DESK_NAME,
    "Новый рабочий стол",
    186,
    73,
    "Tahoma",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Static", IDC_DESK_NAME_LABEL, "Название", 7, 7, 172, 8, SS_LEFT},
        {"Edit", IDC_DESK_NAME, "", 7, 19, 172, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDOK, "OK", 75, 52, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 129, 52, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The desk strip's menu: its first pop-up.
const platform::ui::MenuTemplate kDeskMenu{IDR_DESK_MENU,
                                           {{"WorkSpace",
                                             0,
                                             {{"Новый рабочий стол...", ID_DESK_NEW},
                                              {"Переименовать стол...", ID_DESK_RENAME},
                                              {"Удалить стол", ID_DESK_DELETE},
                                              {nullptr},
                                              {"Следующий стол", ID_DESK_NEXT},
                                              {"Предыдущий стол", ID_DESK_PREVIOUS}}}}};

constexpr platform::ui::StringEntry kDeskStrings[] = {
    {IDS_TRAY_BALLOON_TITLE, "Tessamar все еще работает."},
    {IDS_TRAY_BALLOON_TEXT, "Чтобы открыть окно программы, щелкните здесь по иконке с изображением пальмы."},
    {IDS_TRAY_RESTORE, "Восстановить"},
    {IDS_SIGNAL_RECEIVED, "Получен сигнал по стратегии"},
    {IDS_DESK_MAIN, "Основной"},
    {IDS_DESK_NEW, "Новый стол"},
    {IDS_DESK_RENAME_CAPTION, "Переименование рабочего стола"},
    {IDS_DESK_DELETE, "Удалить рабочий стол"},
    {IDS_DESK_ONLY_ONE, "Нельзя удалить единственный рабочий стол!"},
    {IDS_DESK_CONFIRM_CAPTION, "Подтверждение"},
    {IDS_CONFIG_NOT_CONFIGURATION,
     "Файл не является файлом конфигурации или произошла ошибка восстановления конфигурации!"},
    {IDS_CONFIG_NEW_CONFIRM, "Все текущие настройки рабочих столов будут потеряны. Продолжить?"},
    {IDS_PROMPT_CONNECT, "Подключение к серверу системы\nПодключиться"},
    {IDS_PROMPT_DISCONNECT, "Отключение от сервера системы\nОтключиться"},
    {IDS_PROMPT_CONNECTING, "Идет подключение к серверу системы\nПодключение..."},
    {IDS_PROMPT_DISCONNECTING, "Идет отключение от сервера системы\nОтключение..."},
    {IDS_LANGUAGE_RESTART, "Приложение будет перезапущено! Продолжить?"},
};

}  // namespace

void RegisterDesks() {
    platform::ui::RegisterDialogTemplate(kNotifyDialog);
    platform::ui::RegisterDialogTemplate(kDeskNameDialog);
    platform::ui::RegisterMenuTemplate(kDeskMenu);
    platform::ui::RegisterStringTable(kDeskStrings);
}

}  // namespace res::mainframe
