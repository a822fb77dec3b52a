// The templates of the back office's operation editors: the money demand, the REPO deal refusal
// report and the deal entry.
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/backoffice/DialogStyles.h"
#include "terminal/res/backoffice/OperationResource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

const DialogTemplate kMoneyDemand{IDD_MONEY_DEMAND,
                                  "Список требований о довнесении средств",
                                  227,
                                  135,
                                  "Tahoma",
                                  8,
                                  kEditorStyle,
                                  {
                                      {"Static", IDC_DEMAND_NOTICE, "Static", 4, 4, 218, 76, SS_CENTER},
                                      {"Static", 2138, "Требуемая маржа:", 7, 88, 70, 8, SS_LEFT},
                                      {"Edit", IDC_DEMAND_MARGIN, "", 80, 86, 60, 12, kEditStyle},
                                      {"Static", 2139, "До:", 148, 88, 14, 8, SS_LEFT},
                                      {DATETIMEPICK_CLASS, IDC_DEMAND_DEADLINE, "", 164, 86, 58, 13,
                                       DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
                                      {"Button", IDOK, "OK", 64, 110, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                      {"Button", IDC_DEMAND_WITHDRAW, "Снять", 118, 110, 50, 14, kPushStyle},
                                      {"Button", IDCANCEL, "Отмена", 172, 110, 50, 14, kPushStyle},
                                  }};

const DialogTemplate kRepoCancel{
    IDD_REPO_CANCEL,
    "Ввод отчёта на отказ от исполнения сделки",
    220,
    176,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Сделка №:", 7, 7, 80, 8, SS_LEFT},
        {"Static", IDC_CANCEL_DEAL_NUMBER, "", 90, 7, 123, 8, SS_LEFT},
        {"Static", 2139, "Фирма:", 7, 19, 80, 8, SS_LEFT},
        {"Static", IDC_CANCEL_FIRM, "", 90, 19, 123, 8, SS_LEFT},
        {"Static", 2140, "Партнёр:", 7, 31, 80, 8, SS_LEFT},
        {"Static", IDC_CANCEL_PARTNER, "", 90, 31, 123, 8, SS_LEFT},
        {"Static", 2141, "Режим:", 7, 43, 80, 8, SS_LEFT},
        {"Static", IDC_CANCEL_MARKET, "", 90, 43, 123, 8, SS_LEFT},
        {"Static", 2142, "Инструмент:", 7, 55, 80, 8, SS_LEFT},
        {"Static", IDC_CANCEL_INSTRUMENT, "", 90, 55, 123, 8, SS_LEFT},
        {"Static", 2143, "Бумаг к исполнению:", 7, 67, 80, 8, SS_LEFT},
        {"Static", IDC_CANCEL_QUANTITY, "", 90, 67, 123, 8, SS_LEFT},
        {"Static", 2144, "Сумма к исполнению:", 7, 79, 80, 8, SS_LEFT},
        {"Static", IDC_CANCEL_VOLUME, "", 90, 79, 123, 8, SS_LEFT},
        {"Button", 2145, "Отступное", 7, 92, 206, 56, BS_GROUPBOX},
        {"Button", IDC_CANCEL_PAY, "Заплатить отступное", 14, 104, 120, 10, kRadioStyle | WS_GROUP},
        {"Button", IDC_CANCEL_RECEIVE, "Получить отступное", 14, 116, 120, 10, kRadioStyle},
        {"Static", 2146, "Сумма отступного:", 14, 132, 70, 8, SS_LEFT},
        {"Edit", IDC_CANCEL_COMPENSATION, "", 90, 130, 80, 12, kEditStyle | WS_GROUP},
        {"Button", IDOK, "Ввести отчёт", 109, 155, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Закрыть", 163, 155, 50, 14, kPushStyle},
    }};

// The market stands fixed; the instrument's name and lot size are shown, not typed.
const DialogTemplate kDeal{
    IDD_DEAL,
    "Ввод сделки",
    293,
    121,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_DEAL_MARKET_LABEL, "Рынок", 7, 9, 50, 8, SS_LEFT},
        {"Edit", IDC_DEAL_MARKET, "", 60, 7, 85, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_DISABLED},
        {"Static", IDC_DEAL_CLIENT_LABEL, "Клиент", 7, 26, 50, 8, SS_LEFT},
        {"ComboBox", IDC_CLIENT_SELECTOR, "", 60, 24, 85, 100, kListStyle | CBS_SORT},
        {"Static", IDC_DEAL_ACCOUNT_LABEL, "Счет", 7, 43, 50, 8, SS_LEFT},
        {"ComboBox", IDC_DEAL_ACCOUNT, "", 60, 41, 85, 100, kListStyle | CBS_SORT},
        {"Static", IDC_DEAL_INSTRUMENT_LABEL, "Инструмент", 7, 60, 50, 8, SS_LEFT},
        {"ComboBox", IDC_INSTRUMENT_SELECTOR, "", 60, 58, 85, 100, kListStyle | CBS_SORT},
        {"Static", IDC_DEAL_NAME_LABEL, "Название", 152, 9, 50, 8, SS_LEFT},
        {"Edit", IDC_DEAL_NAME, "", 205, 7, 81, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER},
        {"Static", IDC_DEAL_LOT_LABEL, "Размер лота", 152, 26, 50, 8, SS_LEFT},
        {"Edit", IDC_DEAL_LOT, "", 205, 24, 81, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER},
        {"Static", IDC_DEAL_PRICE_LABEL, "Цена", 152, 43, 50, 8, SS_LEFT},
        {"Edit", IDC_DEAL_PRICE, "", 205, 41, 81, 12, kEditStyle},
        {"Static", IDC_DEAL_QUANTITY_LABEL, "Количество", 152, 60, 50, 8, SS_LEFT},
        {"ComboBox", IDC_DEAL_QUANTITY, "", 205, 58, 81, 120, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDC_DEAL_DIRECTION, "Направление", 7, 76, 138, 26, BS_GROUPBOX},
        {"Button", IDC_DEAL_BUY, "Покупка", 14, 88, 55, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_DEAL_SELL, "Продажа", 80, 88, 55, 10, BS_AUTORADIOBUTTON},
        {"Button", IDC_DEAL_PORTFOLIO, "Портфель", 152, 78, 50, 14, kPushStyle | WS_GROUP},
        {"Button", IDOK, "Послать", 182, 100, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 236, 100, 50, 14, kPushStyle},
    }};

}  // namespace

void RegisterOperationEditors() {
    platform::ui::RegisterDialogTemplate(kMoneyDemand);
    platform::ui::RegisterDialogTemplate(kRepoCancel);
    platform::ui::RegisterDialogTemplate(kDeal);
}

}  // namespace res::backoffice
