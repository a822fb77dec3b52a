// The crash report dialog and its message preview.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/foundation/Resource.h"

namespace res::foundation {
namespace {

using platform::ui::DialogTemplate;

const DialogTemplate kCrashReportDialog{
    IDD_CRASH_REPORT,
    "Dalvyn Crash Reporter",
    316,
    199,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Button", IDOK, "Перезапустить", 193, 178, 62, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Выйти", 259, 178, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_CRASH_HEADING, "Приносим свои извинения", 7, 7, 302, 14, SS_LEFT},
        {"Static", IDC_CRASH_APOLOGY,
         "Приложение Dalvyn столкнулось с проблемой и аварийно завершило работу.\n"
         "Мы попытаемся восстановить вашу конфигурацию при перезапуске.",
         7, 24, 499, 18, SS_LEFT},
        {"Static", IDC_CRASH_REQUEST,
         "Чтобы помочь нам в выявлении и устранении этой проблемы, вы можете отправить\n"
         "нам сообщение об ошибке.",
         7, 51, 302, 20, SS_LEFT},
        {"Button", IDC_CRASH_SEND_REPORT, "Сообщить об ошибке для скорейшего исправления", 15, 74, 189, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDC_CRASH_DETAILS, "Подробности...", 25, 88, 80, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_CRASH_COMMENT_LABEL, "Ваш комментарий:", 25, 113, 63, 8, SS_LEFT},
        {"Edit", IDC_CRASH_COMMENT, "", 25, 123, 284, 37,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {"Static", IDC_CRASH_NOTICE, "Ваше сообщение будет отправлено перед выходом или перезапуском", 25,
         164, 240, 8, SS_LEFT},
    }};

// No close box: the OK button is the only way out.
const DialogTemplate kMessageBodyDialog{
    IDD_MESSAGE_BODY,
    "Содержание сообщения",
    193,
    180,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION,
    {
        {"Edit", IDC_MESSAGE_BODY_TEXT, "", 4, 4, 185, 151,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_MESSAGE_BODY_OK, "OK", 140, 161, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

}  // namespace

void Register() {
    platform::ui::RegisterDialogTemplate(kCrashReportDialog);
    platform::ui::RegisterDialogTemplate(kMessageBodyDialog);
}

}  // namespace res::foundation
