// The templates of the certificate selection dialogs. The own certificate's sheet is one dialog whose
// page selectors show one page's list at a time.
#include "QvSec/ui/Resource.h"

#include <mutex>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"

const char* const kNoCertificateText = "Сертификат не выбран";
const char* const kWarningCaption = "Предупреждение";
// Shown under the list in both dialogs; an empty text takes its place when it does not apply.
const char* const kSignedOnlyNote = "Сообщения подписываются, но не шифруются";

namespace {

using platform::ui::DialogTemplate;

// LBS_NOTIFY is what makes the list send LBN_SELCHANGE, on which both dialogs depend to record a
// selection. LBS_SORT must stay out: ShowRows selects by row index and needs the rows in the order
// it added them.
constexpr DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// Positions and sizes are in dialog units. The header ends at 7 + 12 = 19, where the list begins
// with the same left edge and width, so the two look like one table.
const DialogTemplate kServerCertificateDialog{
    IDD_SERVER_CERTIFICATE,
    "Выбор сертификата сервера",
    314,
    152,
    "MS Sans Serif",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"SysHeader32", IDC_CERT_HEADER, "", 7, 7, 300, 12, 0},
        {"ListBox", IDC_CERT_LIST, "", 7, 19, 300, 109, kList},
        {"Static", IDC_CERT_NOTE, "", 7, 134, 190, 9, SS_LEFTNOWORDWRAP},
        {"Button", IDOK, "OK", 204, 131, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Cancel", 257, 131, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The four selectors need consecutive numbers, because the sheet computes the page from them.
// WS_GROUP on the first puts them into one group, in which checking one clears the others.
const DialogTemplate kCertificateSheet{
    IDD_CERTIFICATE_SHEET,
    "Выбор личного сертификата",
    296,
    186,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Button", IDC_CERT_PAGE_FIRST, "Пользовательские установленные", 7, 7, 139, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_CERT_PAGE_FIRST + 1, "Системные установленные", 150, 7, 139, 10, BS_AUTORADIOBUTTON},
        {"Button", IDC_CERT_PAGE_FIRST + 2, "Пользовательские хранилища", 7, 19, 139, 10, BS_AUTORADIOBUTTON},
        {"Button", IDC_CERT_PAGE_FIRST + 3, "Системные хранилища", 150, 19, 139, 10, BS_AUTORADIOBUTTON},
        {"SysHeader32", IDC_CERT_HEADER, "", 7, 33, 282, 12, 0},
        {"ListBox", IDC_CERT_LIST, "", 7, 45, 282, 104, kList},
        {"Static", IDC_CERT_NOTE, "", 7, 152, 282, 9, SS_LEFTNOWORDWRAP},
        {"Button", IDOK, "OK", 133, 166, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 186, 166, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", ID_APPLY_NOW, "Применить", 239, 166, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

}  // namespace

// Called before each dialog is shown; call_once makes later calls do nothing, also when two
// threads arrive together.
void RegisterCertSelectTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::RegisterDialogTemplate(kServerCertificateDialog);
        platform::ui::RegisterDialogTemplate(kCertificateSheet);
    });
}
