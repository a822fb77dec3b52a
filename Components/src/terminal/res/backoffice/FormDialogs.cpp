// The templates of the transaction forms' windows and of the document signing dialogs. The browser
// and the PDF view are the window classes "QvWebBrowser" and "QvPdfView" of the viewers' layer.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/backoffice/FormResource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

// The frame can be resized and maximized, but Windows doesn't move the controls along, so the
// coordinates in the templates are only the starting layout and the dialog's code has to place the
// controls on WM_SIZE. WS_CLIPCHILDREN keeps the dialog from painting its background over the
// browser or the PDF view, which would flicker.
constexpr DWORD kSizable = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                           WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
// The class must be registered before a dialog that names it is created: Windows fails the whole
// dialog when it can't create one of its controls. The same goes for kPdfClass.
constexpr const char* kBrowserClass = "QvWebBrowser";
constexpr const char* kPdfClass = "QvPdfView";

// IDC_FORM_REJECT is 3, the value of IDABORT, so a handler here must not give IDABORT a meaning of
// its own. No button is marked as default, and Windows then reports Enter as IDOK, the
// confirmation.
const DialogTemplate kFormViewer{IDD_FORM_VIEWER,
                                 "Просмотр формы",
                                 467,
                                 239,
                                 "Tahoma",
                                 8,
                                 kSizable,
                                 {
                                     {kBrowserClass, IDC_FORM_BROWSER, "", 4, 4, 460, 201, WS_TABSTOP},
                                     {"Button", IDC_FORM_SAVE, "Сохранить", 177, 216, 50, 14, kPush},
                                     {"Button", IDOK, "Подтвердить", 241, 216, 50, 14, kPush},
                                     {"Button", IDC_FORM_REJECT, "Отклонить", 295, 216, 50, 14, kPush},
                                     {"Button", IDC_FORM_PRINT, "На печать", 357, 216, 50, 14, kPush},
                                     {"Button", IDCANCEL, "Отмена", 411, 216, 50, 14, kPush},
                                 }};

// Shares the numbers of the browser and the save button with kFormViewer, so the same code can
// address them in either window.
const DialogTemplate kTransactionForm{IDD_TRANSACTION_FORM,
                                      "Вывод средств",
                                      470,
                                      396,
                                      "Tahoma",
                                      8,
                                      kSizable,
                                      {
                                          {kBrowserClass, IDC_FORM_BROWSER, "", 0, 0, 470, 371, WS_TABSTOP},
                                          {"Button", IDC_FORM_SAVE, "Сохранить", 211, 376, 50, 14, kPush},
                                          {"Button", IDC_FORM_CLEAR, "Очистить", 275, 376, 50, 14, kPush},
                                          {"Button", IDOK, "Добавить", 341, 376, 50, 14, kPush},
                                          {"Button", IDCANCEL, "Отмена", 406, 376, 50, 14, kPush},
                                      }};

// The PDF view has no WS_TABSTOP, so the focus starts on the agreeing button, which Enter presses
// too. Refusal has its own number, because Esc and the close box arrive as IDCANCEL and must not
// count as a refusal.
const DialogTemplate kSignature{
    IDD_SIGNATURE,
    "Подпись",
    434,
    355,
    "Tahoma",
    8,
    kSizable,
    {
        {kPdfClass, IDC_SIGNATURE_VIEW, "", 4, 4, 426, 324, 0},
        {"Button", IDOK, "Согласен", 260, 334, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_SIGNATURE_REFUSE, "Не согласен", 316, 334, 56, 14, kPush},
        {"Button", IDCANCEL, "Отменить", 378, 334, 50, 14, kPush},
    }};

// The text of IDC_SIGNATURE_NAME stands until the dialog's code replaces it; 16 units give it two
// lines. The answer buttons have the numbers of kSignature.
const DialogTemplate kSimpleSignature{
    IDD_SIMPLE_SIGNATURE,
    "Подпись",
    256,
    50,
    "Tahoma",
    8,
    DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    {
        {"Static", IDC_SIGNATURE_NAME, "Загружен документ - неопознанная подпись", 7, 8, 242, 16, SS_LEFT},
        {"Button", IDOK, "Согласен", 76, 30, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_SIGNATURE_REFUSE, "Не согласен", 132, 30, 56, 14, kPush},
        {"Button", IDCANCEL, "Отменить", 194, 30, 50, 14, kPush},
    }};

}  // namespace

// The list holds pointers, so the registry gets the addresses of the constants above. A list of
// DialogTemplate values would copy them into a temporary array, and the kept addresses would
// dangle after the loop.
void RegisterFormDialogs() {
    for (const DialogTemplate* dialog : {&kFormViewer, &kTransactionForm, &kSignature, &kSimpleSignature})
        platform::ui::RegisterDialogTemplate(*dialog);
}

}  // namespace res::backoffice
