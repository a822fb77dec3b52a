// The templates of the back office's operation editors: the money demand, the REPO deal refusal
// report, the deal entry, the broker's REPO deal and the group report.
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

// The notice starts with the word "Static", which the user would see unless the dialog's code sets
// the real text before showing the window; its 76 units hold nine lines of 8. The deadline picker
// shows a time with up and down arrows, yet the control still carries a full date and time, so its
// reader must decide which day the time belongs to. The margin is a free text field: its content
// has to be parsed and may be empty. Withdrawing a demand has its own number, apart from IDOK and
// IDCANCEL, so the three outcomes can't be confused.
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

// The upper seven rows only show the deal: the right-hand texts are empty here and are filled
// through their numbers. Below, the two radio buttons exclude each other because WS_GROUP on
// IDC_CANCEL_PAY opens their group and WS_GROUP on the amount field ends it. Windows forms such
// groups by the order of the items, so a control moved or inserted between them can change which
// buttons belong together. The template checks neither button, so the dialog's code has to choose
// one at the start. The group box is just a frame and has no part in the grouping.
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

// The market stands fixed, as the deal entry's; the deal's two legs side by side, the intermediary
// and the counterparty in their sections.
constexpr DWORD kDatePicker = DTS_SHORTDATEFORMAT | WS_TABSTOP;
// The direction is given by two push buttons, which keep no checked state as radio buttons do, so
// the code must remember the choice. The legs stand at 7 to 217 and 221 to 431. The intermediary's
// check box is a control of its own laid over the caption of an empty group box, so enabling the
// fields under it is up to the code. WS_GROUP on IDC_REPO_PARTNER ends the group of the two
// counterparty radio buttons. The execution moment is split between a date and a time picker and
// must be joined when read. In the remarks field Enter starts a new line instead of pressing the
// default button.
const DialogTemplate kBrokerRepoDeal{
    IDD_BROKER_REPO_DEAL,
    "Новая сделка",
    438,
    287,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2140, "Рынок", 7, 9, 45, 8, SS_LEFT},
        {"Edit", IDC_REPO_MARKET, "", 55, 7, 100, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_DISABLED},
        {"Static", 2141, "Клиент", 7, 26, 45, 8, SS_LEFT},
        {"ComboBox", IDC_CLIENT_SELECTOR, "", 55, 24, 100, 100, kSortedListStyle},
        {"Static", 2142, "Счет", 7, 43, 45, 8, SS_LEFT},
        {"ComboBox", IDC_REPO_ACCOUNT, "", 55, 41, 100, 100, kSortedListStyle},
        {"Static", 2143, "Инструмент", 165, 9, 45, 8, SS_LEFT},
        {"ComboBox", IDC_INSTRUMENT_SELECTOR, "", 212, 7, 100, 100, kSortedListStyle},
        {"Static", 2144, "Название", 165, 26, 45, 8, SS_LEFT},
        {"Edit", IDC_REPO_NAME, "", 212, 24, 100, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER},
        {"Button", IDC_REPO_BUY, "Покупка", 322, 6, 53, 15, kPushStyle},
        {"Button", IDC_REPO_SELL, "Продажа", 378, 6, 53, 15, kPushStyle},
        {"Static", 2145, "№ тикета", 322, 26, 45, 8, SS_LEFT},
        {"Edit", IDC_REPO_TICKET, "", 370, 24, 61, 12, kEditStyle},
        {"Button", IDC_REPO_DEAL_GROUP, "Сделка", 7, 58, 210, 84, BS_GROUPBOX},
        {"Static", 2146, "Цена", 14, 72, 70, 8, SS_LEFT},
        {"Edit", IDC_REPO_PRICE, "", 90, 70, 120, 12, kEditStyle},
        {"Static", 2147, "Количество", 14, 87, 70, 8, SS_LEFT},
        {"Edit", IDC_REPO_QUANTITY, "", 90, 85, 120, 12, kEditStyle},
        {"Static", 2148, "НКД", 14, 102, 70, 8, SS_LEFT},
        {"Edit", IDC_REPO_ACCRUED, "", 90, 100, 120, 12, kEditStyle},
        {"Static", 2149, "Расчет деньги", 14, 117, 70, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REPO_MONEY_DATE, "", 90, 115, 120, 12, kDatePicker},
        {"Static", 2150, "Расчет ЦБ", 14, 131, 70, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REPO_SHARES_DATE, "", 90, 129, 120, 12, kDatePicker},
        {"Button", IDC_REPO_REVERSE_GROUP, "Обратная сделка", 221, 58, 210, 84, BS_GROUPBOX},
        {"Static", 2151, "Ставка РЕПО", 228, 72, 70, 8, SS_LEFT},
        {"Edit", IDC_REPO_RATE, "", 304, 70, 120, 12, kEditStyle},
        {"Static", 2153, "НКД", 228, 87, 70, 8, SS_LEFT},
        {"Edit", IDC_REPO_ACCRUED2, "", 304, 85, 120, 12, kEditStyle},
        {"Static", 2154, "Расчет деньги", 228, 102, 70, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REPO_MONEY_DATE2, "", 304, 100, 120, 12, kDatePicker},
        {"Static", 2155, "Расчет ЦБ", 228, 117, 70, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REPO_SHARES_DATE2, "", 304, 115, 120, 12, kDatePicker},
        {"Static", 2156, "Валюта цены", 7, 150, 55, 8, SS_LEFT},
        {"ComboBox", IDC_REPO_PRICE_CURRENCY, "", 64, 148, 80, 100, kListStyle},
        {"Static", 2157, "Валюта расчета", 7, 166, 55, 8, SS_LEFT},
        {"ComboBox", IDC_REPO_PAY_CURRENCY, "", 64, 164, 80, 100, kListStyle},
        {"Static", 2158, "Предоплата", 7, 182, 55, 8, SS_LEFT},
        {"Edit", IDC_REPO_PREPAY, "", 64, 180, 80, 12, kEditStyle},
        {"Static", 2160, "Условия расчетов", 7, 198, 55, 16, SS_LEFT},
        {"ComboBox", IDC_REPO_PAY_CONDITION, "", 64, 196, 80, 100, kListStyle},
        {"Static", 2161, "Трейдер", 7, 216, 55, 8, SS_LEFT},
        {"ComboBox", IDC_REPO_TRADER, "", 64, 214, 80, 100, kSortedListStyle},
        {"ComboBox", IDC_REPO_TRADER_ACCOUNT, "", 64, 230, 80, 100, kSortedListStyle},
        {"Static", 2162, "Дата договора", 151, 150, 55, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REPO_AGREEMENT_DATE, "", 208, 148, 80, 12, kDatePicker},
        {"Static", 2163, "Дата сделки", 151, 166, 55, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REPO_EXEC_DATE, "", 208, 164, 80, 12, kDatePicker},
        {"Static", 2164, "Время сделки", 151, 182, 55, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REPO_EXEC_TIME, "", 208, 180, 80, 12,
         DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
        {"Static", 2165, "Служебные отметки", 151, 198, 137, 8, SS_LEFT},
        {"Edit", IDC_REPO_COMMENT, "", 151, 208, 137, 36,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
        // The check box stands in the section's caption.
        {"Button", IDC_REPO_AGENT_GROUP, "", 295, 146, 136, 60, BS_GROUPBOX},
        {"Button", IDC_REPO_AGENT_ON, "Посредник", 300, 145, 60, 10, kCheckStyle},
        {"ComboBox", IDC_REPO_AGENT, "", 300, 158, 126, 100, kListStyle},
        {"Static", 2166, "Комиссия", 300, 176, 45, 8, SS_LEFT},
        {"Edit", IDC_REPO_AGENT_COMMISSION, "", 348, 174, 78, 12, kEditStyle},
        {"Static", 2167, "Валюта комиссии", 300, 190, 45, 16, SS_LEFT},
        {"ComboBox", IDC_REPO_AGENT_CURRENCY, "", 348, 189, 78, 100, kListStyle},
        {"Button", IDC_REPO_PARTNER_GROUP, "Контрагент", 295, 208, 136, 72, BS_GROUPBOX},
        {"Button", IDC_REPO_INTERNAL, "Внутренний", 300, 220, 60, 10, kRadioStyle | WS_GROUP},
        {"Button", IDC_REPO_OUTSIDE, "Внешний", 365, 220, 60, 10, kRadioStyle},
        {"ComboBox", IDC_REPO_PARTNER, "", 300, 233, 126, 100, kSortedListStyle | WS_GROUP},
        {"ComboBox", IDC_REPO_PARTNER_ACCOUNT, "", 300, 248, 126, 100, kSortedListStyle},
        {"ComboBox", IDC_REPO_BANK, "", 300, 263, 126, 100, kListStyle},
        {"Button", IDOK, "послать", 184, 266, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "отмена", 238, 266, 50, 14, kPushStyle},
    }};

// The deals that may go into one report, each with its check box; the list grows with the dialog.
// The list is a report with its selection always shown and a header that does not sort.
constexpr DWORD kDealList = 0x1 | 0x8 | 0x8000 | WS_BORDER | WS_TABSTOP;
// WS_THICKFRAME is added to the fixed editor style so that the user can enlarge the window; the
// controls are moved by the dialog's code, not by Windows. The starting margins are 7 units at the
// sides and below the buttons, and 6 between list and buttons. A list in report view shows no rows
// until columns are inserted. Check boxes are no part of kDealList: they are an extended list view
// style, to be set by message once the control exists. A row's check mark and its selection are
// separate states, so the deals to report must be read from the marks.
const DialogTemplate kGroupReport{IDD_GROUP_REPORT,
                                  "Групповой отчёт",
                                  186,
                                  120,
                                  "Tahoma",
                                  8,
                                  kEditorStyle | WS_THICKFRAME,
                                  {
                                      {"SysListView32", IDC_GROUP_REPORT_DEALS, "", 7, 7, 172, 86, kDealList},
                                      {"Button", IDOK, "OK", 75, 99, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                      {"Button", IDCANCEL, "Отмена", 129, 99, 50, 14, kPushStyle},
                                  }};

}  // namespace

// Call this before one of these editors is opened. The registry keeps addresses, and the five
// templates are constants of namespace scope, so they outlive it during normal work. The literal
// caption numbers repeat from template to template: 2145 is the group box of the compensation in
// kRepoCancel and the caption of the ticket number in kBrokerRepoDeal. They identify a control
// only within its own window. IDC_CLIENT_SELECTOR and IDC_INSTRUMENT_SELECTOR are repeated as
// well, so that the deal entry and the REPO deal offer these selectors under the same numbers.
void RegisterOperationEditors() {
    platform::ui::RegisterDialogTemplate(kMoneyDemand);
    platform::ui::RegisterDialogTemplate(kRepoCancel);
    // In this dialog the quantity is a CBS_DROPDOWN box, so the user may type a number that is not
    // in its list: read the text, not the selected index. The market field is disabled and can't
    // take the focus, while name and lot size are only read-only, so their text can still be
    // selected and copied. The sell button has no WS_TABSTOP; it is reached by the arrow keys from
    // the buy button, whose group ends at the portfolio button.
    platform::ui::RegisterDialogTemplate(kDeal);
    // The client, account, instrument, trader and partner lists are sorted by Windows as they are
    // filled, so an index in such a list is not the order in which rows were added. Tie each entry
    // to its row by item data or by its text.
    platform::ui::RegisterDialogTemplate(kBrokerRepoDeal);
    platform::ui::RegisterDialogTemplate(kGroupReport);
}

}  // namespace res::backoffice
