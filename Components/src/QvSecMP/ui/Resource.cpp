// The templates of the settings dialog and of the secret key's password prompt.
#include "QvSecMP/ui/Resource.h"

#include <mutex>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"

// SignPacket puts the payload and its signature into the packet without encrypting it; the dialog
// tells the user so.
const char* const kSignedOnlyNote = "Сообщения подписываются, но не шифруются";
const char* const kCheckFailedCaption = "Ошибка проверки настроек";
const char* const kCheckPassedCaption = "Проверка настроек";
const char* const kCheckPassedText = "Проверка настроек выполнена успешно.";
// Used as a snprintf format in OnOk: keep exactly one %s, for the path. The buffer leaves 128
// bytes beyond the longest path; in UTF-8 the fixed text takes 87 of them, so a longer wording may
// cut the end of the path.
const char* const kCrlMissingText = "Файл списка отозванных сертификатов не найден:\n%s";
const char* const kKeyFolderTitle = "Задайте директорию c ключом пользователя";
const char* const kCertificateFolderTitle = "Задайте директорию сертификатов";

namespace {

using platform::ui::DialogTemplate;

// Automatic scrolling lets a path be longer than its box: without it typing would stop at the
// right edge.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The icons beside the groups are left out: the window layer draws no icons in dialogs. The note
// below the groups says what the provider's "encryption" is.
const DialogTemplate kSettingsDialog{
    IDD_MP_SETTINGS,
    "Настройка параметров ЭЦП",
    239,
    219,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Button", IDOK, "OK", 127, 198, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Cancel", 182, 198, 50, 14, kButton},
        {"Button", -1, "Директория с секретным ключом пользователя", 7, 7, 225, 33, BS_GROUPBOX},
        {"Edit", IDC_KEY_DIR, "", 53, 19, 152, 14, kEdit},
        {"Button", IDC_KEY_DIR_BROWSE, "...", 209, 19, 17, 14, kButton},
        {"Button", -1, "Сертификат УЦ", 7, 115, 225, 37, BS_GROUPBOX},
        {"Edit", IDC_CA_FILE, "", 53, 129, 152, 14, kEdit},
        {"Button", IDC_CA_FILE_BROWSE, "...", 209, 129, 17, 14, kButton},
        {"Button", -1, "Сертификаты", 7, 42, 225, 70, BS_GROUPBOX},
        {"Edit", IDC_CERT_FILE, "", 53, 63, 152, 14, kEdit},
        {"Button", IDC_CERT_FILE_BROWSE, "...", 209, 63, 17, 14, kButton},
        {"Edit", IDC_CERT_DIR, "", 53, 92, 152, 14, kEdit},
        {"Button", IDC_CERT_DIR_BROWSE, "...", 209, 92, 17, 14, kButton},
        {"Static", -1, "Сертификат пользователя", 53, 53, 143, 8, SS_LEFT},
        {"Static", -1, "Директория других сертификатов", 53, 81, 130, 8, SS_LEFT},
        {"Button", -1, "Список отозванных сертификатов ( CRL )", 7, 156, 225, 37, BS_GROUPBOX},
        {"Edit", IDC_CRL_FILE, "", 53, 170, 152, 14, kEdit},
        {"Button", IDC_CRL_FILE_BROWSE, "...", 209, 170, 17, 14, kButton},
        {"Static", IDC_SIGNED_ONLY_NOTE, kSignedOnlyNote, 7, 196, 115, 18, SS_LEFT},
    }};

// The key file's line has SS_NOPREFIX so that an ampersand in a path is shown as it is and not
// taken for a shortcut mark, and it does not wrap, having room for one line only. ES_PASSWORD
// masks the typed text. The controls share a right edge: the edit ends at 7 + 206 = 213 and Cancel
// at 163 + 50 = 213.
const DialogTemplate kPasswordDialog{
    IDD_KEY_PASSWORD,
    "Пароль секретного ключа",
    220,
    76,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Static", -1, "Секретный ключ защищен паролем:", 7, 7, 206, 8, SS_LEFT},
        {"Static", IDC_PASSWORD_KEY_FILE, "", 7, 18, 206, 8, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {"Edit", IDC_PASSWORD, "", 7, 32, 206, 14, kEdit | ES_PASSWORD},
        {"Button", IDOK, "OK", 109, 55, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Cancel", 163, 55, 50, 14, kButton},
    }};

}  // namespace

// Called before each dialog is shown, by CMpSettingsDialog::Show and by AskKeyPassword, so it has
// to bear repeated calls. The flag makes the first one register both templates and the later ones
// return at once; a call that arrives meanwhile on another thread waits until both are in place.
// It must not run during static initialisation, when the template objects above may not be built
// yet. Loading the library keeps to this: it only hands over AskKeyPassword, without calling it.
void RegisterMpTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::RegisterDialogTemplate(kSettingsDialog);
        platform::ui::RegisterDialogTemplate(kPasswordDialog);
    });
}
