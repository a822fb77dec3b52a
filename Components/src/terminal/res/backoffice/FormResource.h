#pragma once
// Identifiers of the transaction forms' windows and of the document signing dialogs.

// "Просмотр формы": the filled form of a row, to confirm, reject, print or save.
constexpr int IDD_FORM_VIEWER = 108;
constexpr int IDC_FORM_BROWSER = 1156;
constexpr int IDC_FORM_SAVE = 1985;
constexpr int IDC_FORM_REJECT = 3;
constexpr int IDC_FORM_PRINT = 1021;

// "Вывод средств": the HTML form of a new transfer request.
constexpr int IDD_TRANSACTION_FORM = 552;
constexpr int IDC_FORM_CLEAR = 1998;

// "Подпись": a document to sign, shown, and one only named.
constexpr int IDD_SIGNATURE = 486;
constexpr int IDC_SIGNATURE_VIEW = 1643;
constexpr int IDC_SIGNATURE_REFUSE = 1614;
constexpr int IDD_SIMPLE_SIGNATURE = 661;
constexpr int IDC_SIGNATURE_NAME = 1192;
