// The templates of the back office's transfer editors: the money transfer request and its answer,
// the securities transfer request's answer and the transfer of lots between two accounts.
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/backoffice/DialogStyles.h"
#include "terminal/res/backoffice/TransferResource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

// The agreement details and the typed accounts show only for a transfer by agreement; the editor
// shows and hides them by the type.
const DialogTemplate kRemittance{
    IDD_REMITTANCE,
    "Перевод средств",
    290,
    207,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Button", 2140, "Клиент", 7, 3, 276, 28, BS_GROUPBOX},
        {"Static", 2141, "Клиент:", 14, 15, 44, 8, SS_LEFT},
        {"ComboBox", IDC_CLIENT_SELECTOR, "", 60, 13, 216, 100, kListStyle | WS_DISABLED},
        {"Edit", IDC_REMIT_CLIENT_NAME, "", 60, 13, 216, 12, kEditStyle},
        {"Static", 2142, "Тип:", 14, 38, 44, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_TYPE, "", 60, 36, 223, 100, kListStyle},
        {"Button", 2143, "Источник", 7, 52, 138, 60, BS_GROUPBOX},
        {"Static", 2147, "С рынка:", 14, 64, 44, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_FROM_MARKET, "", 60, 62, 80, 100, kSortedListStyle},
        {"Static", 2148, "Со счета:", 14, 80, 44, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_FROM_ACCOUNT, "", 60, 78, 80, 100, kSortedListStyle},
        {"Edit", IDC_REMIT_FROM_CODE, "", 60, 78, 36, 12, kEditStyle},
        {"Static", IDC_REMIT_FROM_DASH, " -", 97, 80, 6, 8, SS_LEFT},
        {"Edit", IDC_REMIT_FROM_REF, "", 104, 78, 36, 12, kEditStyle},
        {"Static", 2145, "Комментарий:", 14, 96, 44, 8, SS_LEFT},
        {"Static", IDC_REMIT_FROM_NOTE, "", 60, 96, 80, 8, SS_LEFT},
        {"Button", 2144, "Назначение", 148, 52, 135, 60, BS_GROUPBOX},
        {"Static", 2149, "На рынок:", 155, 64, 40, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_TO_MARKET, "", 198, 62, 80, 100, kSortedListStyle},
        {"Static", 2150, "На счет:", 155, 80, 40, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_TO_ACCOUNT, "", 198, 78, 80, 100, kSortedListStyle},
        {"Edit", IDC_REMIT_TO_CODE, "", 198, 78, 36, 12, kEditStyle},
        {"Static", IDC_REMIT_TO_DASH, " -", 235, 80, 6, 8, SS_LEFT},
        {"Edit", IDC_REMIT_TO_REF, "", 242, 78, 36, 12, kEditStyle},
        {"Static", 2146, "Комментарий:", 155, 96, 40, 8, SS_LEFT},
        {"Static", IDC_REMIT_TO_NOTE, "", 198, 96, 80, 8, SS_LEFT},
        {"Edit", IDC_REMIT_COMMENT, "", 155, 114, 128, 20, ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", 2151, "Инструмент", 7, 136, 276, 28, BS_GROUPBOX},
        {"Static", 2152, "Инструмент:", 14, 148, 44, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_INSTRUMENT, "", 60, 146, 100, 100, kSortedListStyle | WS_DISABLED},
        {"Static", 2153, "Объем:", 170, 148, 26, 8, SS_LEFT},
        {"Edit", IDC_REMIT_AMOUNT, "", 198, 146, 80, 12, kEditStyle},
        {"Static", IDC_REMIT_TAX_NOTE, "C суммы перевода будет удержан  НДФЛ", 7, 170, 276, 8, SS_LEFT},
        {"Static", IDC_REMIT_AGREEMENT_LABEL, "Соглашение№", 7, 170, 46, 8, SS_LEFT},
        {"Edit", IDC_REMIT_AGREEMENT, "", 55, 168, 60, 12, kEditStyle},
        {"Static", IDC_REMIT_AGREEMENT_DATE_LABEL, "от", 119, 170, 10, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REMIT_AGREEMENT_DATE, "", 131, 168, 56, 13, DTS_SHORTDATEFORMAT | WS_TABSTOP},
        {"Static", IDC_REMIT_EXTREF_LABEL, "Лиц. счёт №", 191, 170, 42, 8, SS_LEFT},
        {"Edit", IDC_REMIT_EXTREF, "", 235, 168, 48, 12, kEditStyle},
        {"Button", IDOK, "Перевести", 178, 188, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отменить", 233, 188, 50, 14, kPushStyle},
    }};

const DialogTemplate kRurTransaction{IDD_RUR_TRANSACTION,
                                     "Запрос на перевод средств",
                                     230,
                                     70,
                                     "Tahoma",
                                     8,
                                     kEditorStyle,
                                     {
                                         {"Static", 2140, "С рынка:", 7, 7, 40, 8, SS_LEFT},
                                         {"Static", IDC_RUR_FROM_MARKET, "", 48, 7, 65, 8, SS_LEFT},
                                         {"Static", 2141, "На рынок:", 7, 19, 40, 8, SS_LEFT},
                                         {"Static", IDC_RUR_TO_MARKET, "", 48, 19, 65, 8, SS_LEFT},
                                         {"Static", 2142, "Со счета:", 117, 7, 40, 8, SS_LEFT},
                                         {"Static", IDC_RUR_FROM_ACCOUNT, "", 158, 7, 65, 8, SS_LEFT},
                                         {"Static", 2143, "На счет:", 117, 19, 40, 8, SS_LEFT},
                                         {"Static", IDC_RUR_TO_ACCOUNT, "", 158, 19, 65, 8, SS_LEFT},
                                         {"Static", 2144, "Количество:", 7, 31, 40, 8, SS_LEFT},
                                         {"Static", IDC_RUR_AMOUNT, "", 48, 31, 175, 8, SS_LEFT},
                                         {"Button", IDOK, "Подтвердить", 64, 50, 50, 14,
                                          BS_DEFPUSHBUTTON | WS_TABSTOP},
                                         {"Button", IDC_RUR_REJECT, "Отклонить", 118, 50, 50, 14, kPushStyle},
                                         {"Button", IDCANCEL, "Отменить", 172, 50, 50, 14, kPushStyle},
                                     }};

const DialogTemplate kSecurityInquiry{
    IDD_SECURITY_INQUIRY,
    "Запрос на перевод ценных бумаг",
    260,
    170,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2140, "Наименование операции:", 7, 7, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_OPERATION, "Static", 95, 7, 158, 8, SS_LEFT},
        {"Static", 2141, "Код:", 7, 19, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_CODE, "", 95, 19, 158, 8, SS_LEFT},
        {"Static", 2142, "Рынок:", 7, 31, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_MARKET, "", 95, 31, 158, 8, SS_LEFT},
        {"Static", 2143, "Инструмент:", 7, 43, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_INSTRUMENT, "", 95, 43, 158, 8, SS_LEFT},
        {"Static", 2144, "Объем:", 7, 55, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_VOLUME, "", 95, 55, 158, 8, SS_LEFT},
        {"Button", 2145, "Получатель поручения", 7, 68, 246, 36, BS_GROUPBOX},
        {"Static", 2146, "Счет:", 14, 80, 60, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_RECEIVER_ACCOUNT, "", 80, 80, 166, 8, SS_LEFT},
        {"Static", 2147, "Наименование:", 14, 92, 60, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_RECEIVER, "", 80, 92, 166, 8, SS_LEFT},
        {"Button", 2148, "Инициатор поручения", 7, 106, 246, 36, BS_GROUPBOX},
        {"Static", 2149, "Счет:", 14, 118, 60, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_INITIATOR_ACCOUNT, "", 80, 118, 166, 8, SS_LEFT},
        {"Static", 2150, "Наименование:", 14, 130, 60, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_INITIATOR, "", 80, 130, 166, 8, SS_LEFT},
        {"Button", IDOK, "Подтвердить", 95, 150, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_INQUIRY_REJECT, "Отклонить", 149, 150, 50, 14, kPushStyle},
        {"Button", IDCANCEL, "Отменить", 203, 150, 50, 14, kPushStyle},
    }};

const DialogTemplate kTransferOrder{
    IDD_TRANSFER_ORDER,
    "Ввод заявки на перевод",
    197,
    107,
    "MS Shell Dlg",
    8,
    kEditorStyle,
    {
        {"Static", 2053, "Инструмент:", 7, 9, 46, 8, SS_LEFT},
        {"ComboBox", IDC_TRANSFER_INSTRUMENT, "", 55, 7, 135, 100,
         CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {"Static", 2055, "Лотов:", 7, 27, 46, 8, SS_LEFT},
        {"Edit", IDC_TRANSFER_LOTS, "", 55, 25, 60, 12, kEditStyle},
        {"Button", 1094, "Списать", 7, 44, 90, 34, BS_GROUPBOX},
        {"Static", 1473, "Со счёта:", 14, 58, 34, 8, SS_LEFT},
        {"Edit", IDC_TRANSFER_DEBIT, "", 50, 56, 42, 12, kEditStyle},
        {"Button", 1099, "Зачислить", 100, 44, 90, 34, BS_GROUPBOX},
        {"Static", 1474, "На счёт:", 107, 58, 34, 8, SS_LEFT},
        {"Edit", IDC_TRANSFER_CREDIT, "", 143, 56, 42, 12, kEditStyle},
        {"Button", IDOK, "Перевести", 86, 86, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отменить", 140, 86, 50, 14, kPushStyle},
    }};

const platform::ui::StringEntry kTransferStrings[] = {
    {IDS_REMIT_BAD_CLIENT, "Неверное значение поля \"Клиент\""},
    {IDS_REMIT_BAD_AGREEMENT, "Неверное значение поля \"Соглашение №\""},
    {IDS_REMIT_BAD_EXTREF, "Неверное значение поля \"Лиц. счёт №\""},
    {IDS_REMIT_BAD_COMMENT, "Неверное значение поля \"Комментарий\""},
    {IDS_INQUIRY_DEPOSIT, "Ввод ценных бумаг"},
    {IDS_INQUIRY_WITHDRAWAL, "Вывод ценных бумаг"},
    {IDS_INQUIRY_DEPOSIT_NDC, "Ввод ценных бумаг из НДЦ"},
    {IDS_INQUIRY_WITHDRAWAL_NDC, "Вывод ценных бумаг в НДЦ"},
};

}  // namespace

void RegisterTransferEditors() {
    for (const DialogTemplate* dialog : {&kRemittance, &kRurTransaction, &kSecurityInquiry, &kTransferOrder})
        platform::ui::RegisterDialogTemplate(*dialog);
    platform::ui::RegisterStringTable(kTransferStrings);
}

}  // namespace res::backoffice
