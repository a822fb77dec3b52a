// The main window's progress window, its error message window and the first language's texts of the
// frame.
#include <iterator>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/res/Areas.h"
#include "terminal/res/mainframe/Resource.h"

namespace res::mainframe {
namespace {

// A small caption without text or close box, so the user cannot close it: the frame ends it.
const platform::ui::DialogTemplate kProgressDialog{
    IDD_PROGRESS,
    "",
    316,
    25,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION,
    {
        // The progress bar class, by the name the window layer registers it under.
        {"msctls_progress32", IDC_PROGRESS_BAR, "", 7, 7, 302, 11, WS_BORDER},
    },
    WS_EX_TOOLWINDOW};

constexpr BYTE kKey = FVIRTKEY;
constexpr ACCEL kMainAccelerators[] = {
    {kKey | FCONTROL, 'C', ID_EDIT_COPY},       {kKey | FCONTROL, VK_INSERT, ID_EDIT_COPY},
    {kKey | FCONTROL, 'X', ID_EDIT_CUT},        {kKey | FSHIFT, VK_DELETE, ID_EDIT_CUT},
    {kKey | FCONTROL, 'V', ID_EDIT_PASTE},      {kKey | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
    {kKey | FCONTROL, 'A', ID_EDIT_SELECT_ALL}, {kKey | FCONTROL, 'Z', ID_EDIT_UNDO},
    {kKey | FALT, VK_BACK, ID_EDIT_UNDO},
};
const platform::ui::AcceleratorTemplate kMainAcceleratorTable{IDR_MAIN_ACCELERATORS, kMainAccelerators,
                                                              static_cast<int>(std::size(kMainAccelerators))};

constexpr platform::ui::StringEntry kStrings[] = {
    {IDS_CONNECT, "Подключиться"},
    {IDS_DISCONNECT, "Отключиться"},
    {IDS_CONFIRM_DISCONNECT, "Вы уверены, что хотите отключиться?"},
    {IDS_WARNING_CAPTION, "Предупреждение"},
    {IDS_NO_TRADING_SYSTEM,
     "Хотя бы одна торговая система должна быть активна. Измените настройки и перезапустите приложение."},
    {IDS_ACTIVE_ORDERS_REMAIN,
     "Внимание! У вас остались активные заявки, стоплоссы и/или тейкпрофиты. Продолжить?"},
    {IDS_PANE_EVENTS, "Журнал"},
    {IDS_PANE_INFO, "Инфо"},
    {IDS_PANE_CLIENTS, "Клиенты"},
    {IDS_PANE_FILES, "Файлы"},
    {IDS_LINK_BUTTON_PROMPT,
     "Если связать окна, при выборе тикера в сделках или котировках он будет также меняться "
     "на графиках и в \"стаканах\"\n"},
    {IDS_ALERTS_PENDING, "Сформированы маржинальные требования"},
    {IDS_SECURE_CONNECTION, "Используется защищенное соединение"},
    {IDS_OPEN_CONNECTION, "Используется открытое соединение"},
};

}  // namespace

void Register() {
    platform::ui::RegisterDialogTemplate(kProgressDialog);
    platform::ui::RegisterStringTable(kStrings);
    platform::ui::RegisterAcceleratorTemplate(kMainAcceleratorTable);
    RegisterDesks();
}

}  // namespace res::mainframe
