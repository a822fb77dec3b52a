// The templates of the editors that assign: a reject list's instruments on a board, traders and
// trusted persons, tariff bands and the exchange's commissions, markets and accounts of clients.
// The line under the buttons (10090) tells of the server's answer to the rows sent.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/backoffice/DialogStyles.h"
#include "terminal/res/backoffice/ReferenceResource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

// Describes five dialogs as constant data and hands them, with a small table of texts, to the
// platform layer; no window is opened and no input is checked here. A template gives id, caption,
// size, font and style, then its controls as class, id, text, x, y, width, height and style.
// RegisterAssignmentEditors is the one way out, so the dialogs can be opened by id only after it
// has run. The dialogs' code finds the controls by id, which ties the ids to that code, while the
// order of the rows decides the tab order and the extent of the radio groups.
const DialogTemplate kRejectListContent{
    IDD_REJECT_LIST_CONTENT,
    "Инструменты в запрещенных списках",
    293,
    196,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Название списка", 7, 9, 70, 8, SS_LEFT},
        {"ComboBox", IDC_REJECT_LIST, "", 80, 7, 206, 80, kSortedListStyle},
        {"Static", 2139, "Рынок", 7, 26, 70, 8, SS_LEFT},
        {"ComboBox", IDC_MARKET_SELECTOR, "", 80, 24, 206, 14, kListStyle},
        {"Static", 2140, "Инструменты данного рынка", 7, 43, 120, 8, SS_LEFT},
        {"ListBox", IDC_REJECT_MARKET_INSTRUMENTS, "", 7, 53, 120, 110, kChoicesStyle},
        {"Button", IDC_REJECT_ADD_ALL, ">>", 133, 63, 27, 14, kPushStyle},
        {"Button", IDC_REJECT_ADD, ">", 133, 83, 27, 14, kPushStyle},
        {"Button", IDC_REJECT_REMOVE, "<", 133, 103, 27, 14, kPushStyle},
        {"Button", IDC_REJECT_REMOVE_ALL, "<<", 133, 123, 27, 14, kPushStyle},
        {"Static", 2141, "Список запрещённых инструментов", 166, 43, 120, 8, SS_LEFT},
        {"ListBox", IDC_REJECT_LIST_INSTRUMENTS, "", 166, 53, 120, 110, kChoicesStyle},
        {"Button", IDOK, "OK", 182, 167, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 236, 167, 50, 14, kPushStyle},
        {"Static", IDC_ANSWER_LINE, "", 7, 184, 279, 8, SS_LEFT},
    }};

// Three sections: the row's market and client, the markets offered and chosen, the assignment with
// the buttons.
const DialogTemplate kTraders{
    IDD_TRADERS,
    "Закрепить трейдера/дов.лицо",
    250,
    228,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 236, 8, SS_LEFT},
        {"Static", IDC_ROW_CLIENT, "", 7, 19, 236, 8, SS_LEFT},
        {"Static", IDC_TRADERS_OFFERED_LABEL, "Доступные рынки:", 7, 33, 100, 8, SS_LEFT},
        {"ListBox", IDC_TRADERS_OFFERED, "", 7, 43, 100, 80, kChoicesStyle},
        {"Button", IDC_TRADERS_ADD, ">>", 112, 63, 26, 14, kPushStyle},
        {"Button", IDC_TRADERS_REMOVE, "<<", 112, 83, 26, 14, kPushStyle},
        {"Static", IDC_TRADERS_CHOSEN_LABEL, "Выбранные рынки:", 143, 33, 100, 8, SS_LEFT},
        {"ListBox", IDC_TRADERS_CHOSEN, "", 143, 43, 100, 80, kChoicesStyle},
        {"Static", IDC_TRADERS_BLOCK, "Закрепить за клиентом на данном рынке", 7, 129, 236, 8, SS_LEFT},
        {"Button", IDC_TRADERS_IS_TRADER, "трейдера/", 7, 143, 80, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Static", IDC_TRADERS_HIDDEN, "Static", 7, 143, 80, 8, SS_LEFT},
        {"ComboBox", IDC_TRADERS_TRADER, "", 90, 141, 153, 80, kSortedListStyle},
        {"Button", IDC_TRADERS_IS_TRUSTED, "доверенное лицо", 7, 159, 80, 10, BS_AUTORADIOBUTTON},
        {"ComboBox", IDC_TRADERS_TRUSTED, "", 90, 157, 153, 80, kSortedListStyle},
        {"Button", IDC_TRADERS_LOCKED,
         "Не давать закрепляемому трейдеру / доверенному лицу прав на совершение операций за клиента", 7, 175,
         236, 18, kCheckStyle | BS_MULTILINE | WS_GROUP},
        {"Button", IDOK, "OK", 139, 199, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 193, 199, 50, 14, kPushStyle},
        {"Static", IDC_ANSWER_LINE, "", 7, 216, 236, 8, SS_LEFT},
    }};

// Rows follow a step of 16 units: the labels stand at y 23, 39, 55, 71, 87 and 103, and the fields
// 2 units higher, so that a label lines up with the text inside its field. The fields end at 80 +
// 133 = 213, which leaves the margin of 7 in a width of 220. One more row therefore means adding
// 16 to the y of both buttons (123), to that of the answer line (140) and to the height (152). The
// label of the minimum has an id of its own, unlike the numbered ones, so code can address it
// apart from them.
const DialogTemplate kTariffs{IDD_TARIFFS,
                              "Параметры тарифных планов",
                              220,
                              152,
                              "Tahoma",
                              8,
                              kEditorStyle,
                              {
                                  {"Static", IDC_ROW_MARKET, "", 7, 7, 206, 8, SS_LEFT},
                                  {"Static", 2138, "Тарифный план", 7, 23, 70, 8, SS_LEFT},
                                  {"ComboBox", IDC_TARIFF_PLAN, "", 80, 21, 133, 80, kSortedListStyle},
                                  {"Static", 2139, "От", 7, 39, 70, 8, SS_LEFT},
                                  {"Edit", IDC_TARIFF_FROM, "", 80, 37, 133, 12, kEditStyle},
                                  {"Static", 2140, "До", 7, 55, 70, 8, SS_LEFT},
                                  {"Edit", IDC_TARIFF_TO, "", 80, 53, 133, 12, kEditStyle},
                                  {"Static", 2141, "Тип", 7, 71, 70, 8, SS_LEFT},
                                  {"ComboBox", IDC_TARIFF_TYPE, "", 80, 69, 133, 80, kSortedListStyle},
                                  {"Static", 2142, "Размер", 7, 87, 70, 8, SS_LEFT},
                                  {"Edit", IDC_TARIFF_SIZE, "", 80, 85, 133, 12, kEditStyle},
                                  {"Static", IDC_TARIFF_MINIMUM_LABEL, "Не менее", 7, 103, 70, 8, SS_LEFT},
                                  {"Edit", IDC_TARIFF_MINIMUM, "", 80, 101, 133, 12, kEditStyle},
                                  {"Button", IDOK, "OK", 109, 123, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                  {"Button", IDCANCEL, "Отмена", 163, 123, 50, 14, kPushStyle},
                                  {"Static", IDC_ANSWER_LINE, "", 7, 140, 206, 8, SS_LEFT},
                              }};

// The market list has the same id, IDC_MARKET_SELECTOR, as in kRejectListContent and kUsers, so
// code that looks the selector up by this id works in the three dialogs alike; a new id here would
// cut this dialog off from it. Numbers such as 2138 come back from template to template for
// captions, which is allowed because a control's id has to be unique only within its own dialog.
// The size is typed as a percentage, and the template puts no range on it. The texts for an empty
// size and for a market that already has a row are in kAssignmentStrings.
const DialogTemplate kExchangeCommissions{
    IDD_EXCHANGE_COMMISSIONS,
    "Комиссия биржи",
    220,
    74,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Рынок", 7, 9, 70, 8, SS_LEFT},
        {"ComboBox", IDC_MARKET_SELECTOR, "", 80, 7, 133, 14, kListStyle},
        {"Static", 2139, "Размер комиссии, %", 7, 27, 70, 8, SS_LEFT},
        {"Edit", IDC_XCOMMISSION_SIZE, "", 80, 25, 133, 12, kEditStyle},
        {"Button", IDOK, "OK", 109, 45, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 45, 50, 14, kPushStyle},
        {"Static", IDC_ANSWER_LINE, "", 7, 62, 206, 8, SS_LEFT},
    }};

// Controls that the boards and the broker's mode use in turn share a place: the account's edit and
// list, the identifier's two parts and its list, the currency board's limit and settlement types
// and the derivatives board's margin-call levels.
const DialogTemplate kUsers{
    IDD_USERS,
    "Присвоение рынка/счета",
    297,
    338,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Рынок", 7, 9, 90, 8, SS_LEFT},
        {"ComboBox", IDC_MARKET_SELECTOR, "", 100, 7, 190, 14, kListStyle},
        {"Static", 2139, "Клиент", 7, 26, 90, 8, SS_LEFT},
        {"ComboBox", IDC_CLIENT_SELECTOR, "", 100, 24, 190, 80, kSortedListStyle},
        {"ComboBox", IDC_USERS_BROKER_CLIENT, "", 100, 24, 190, 80, kSortedListStyle},
        {"Static", IDC_USERS_ACCOUNT_LABEL, "Торговый счет", 7, 43, 90, 8, SS_LEFT},
        {"Edit", IDC_USERS_ACCOUNT, "", 100, 41, 190, 12, kEditStyle},
        {"ComboBox", IDC_USERS_ACCOUNT_LIST, "", 100, 41, 190, 80, kSortedListStyle},
        {"Static", IDC_USERS_REFERENCE_LABEL, "Идентификатор клиента", 7, 59, 90, 8, SS_LEFT},
        {"Edit", IDC_USERS_REFERENCE_FIRST, "", 100, 57, 80, 12, kEditStyle},
        {"Button", IDC_USERS_REFERENCE_SLASH, "/", 184, 58, 18, 10, kCheckStyle},
        {"Edit", IDC_USERS_REFERENCE_SECOND, "", 205, 57, 85, 12, kEditStyle},
        {"ComboBox", IDC_USERS_REFERENCE_LIST, "", 100, 57, 190, 80, kSortedListStyle},
        {"Static", IDC_USERS_SENDER_LABEL, "Внешняя ссылка", 7, 75, 90, 8, SS_LEFT},
        {"Edit", IDC_USERS_SENDER, "", 100, 73, 190, 12, kEditStyle},
        {"Static", IDC_USERS_LIMIT_TYPE_LABEL, "Тип лимита", 7, 91, 90, 8, SS_LEFT},
        {"ComboBox", IDC_USERS_LIMIT_TYPE, "", 100, 89, 190, 60, kSortedListStyle},
        {"Static", IDC_USERS_SETTLE_TYPE_LABEL, "Тип расчета", 7, 107, 90, 8, SS_LEFT},
        {"ComboBox", IDC_USERS_SETTLE_TYPE, "", 100, 105, 190, 60, kSortedListStyle},
        {"Static", IDC_USERS_MARGIN_CALL_LABEL, "Уровень уведомления, (%)", 7, 91, 90, 8, SS_LEFT},
        {"Edit", IDC_USERS_MARGIN_CALL, "", 100, 89, 190, 12, kEditStyle},
        {"Static", IDC_USERS_MARGIN_CLOSE_LABEL, "Уровень закрытия, (%)", 7, 107, 90, 8, SS_LEFT},
        {"Edit", IDC_USERS_MARGIN_CLOSE, "", 100, 105, 190, 12, kEditStyle},
        {"Button", IDC_USERS_AUTO_CLOSE, "Автоматическое закрытие", 7, 123, 140, 10, kCheckStyle},
        {"Button", IDC_USERS_PREVIEW, "Предварительный просмотр заявок", 150, 123, 140, 10, kCheckStyle},
        {"Button", 2141, "Права", 7, 137, 140, 76, BS_GROUPBOX},
        {"Button", IDC_USERS_RIGHT_SECURITIES, "Раздача бумаг", 14, 149, 126, 10, kCheckStyle},
        {"Button", IDC_USERS_RIGHT_MONEY, "Раздача денег", 14, 161, 126, 10, kCheckStyle},
        {"Button", IDC_USERS_RIGHT_ORDERS, "Заявки в систему", 14, 173, 126, 10, kCheckStyle},
        {"Button", IDC_USERS_RIGHT_TRANSFERS, "Ввод/вывод средств", 14, 185, 126, 10, kCheckStyle},
        {"Button", IDC_USERS_RIGHT_REMITTANCE, "Перевод ден. средств", 14, 197, 126, 10, kCheckStyle},
        {"Button", IDC_USERS_HAS_REJECT_LIST, "Запрещ.список", 155, 149, 135, 10, kCheckStyle},
        {"ComboBox", IDC_USERS_REJECT_LIST, "", 155, 163, 135, 80, kSortedListStyle},
        {"Button", IDC_USERS_COPY, "Копировать на рынки", 7, 221, 150, 10, kCheckStyle},
        {"Static", 2143, "Список рынков:", 7, 235, 120, 8, SS_LEFT},
        {"ListBox", IDC_USERS_MARKETS, "", 7, 245, 120, 58, kChoicesStyle},
        {"Button", IDC_USERS_ADD, ">>", 134, 255, 29, 14, kPushStyle},
        {"Button", IDC_USERS_REMOVE, "<<", 134, 275, 29, 14, kPushStyle},
        {"Static", 2144, "Выбранные рынки:", 170, 235, 120, 8, SS_LEFT},
        {"ListBox", IDC_USERS_CHOSEN, "", 170, 245, 120, 58, kChoicesStyle},
        {"Button", IDOK, "OK", 186, 309, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 240, 309, 50, 14, kPushStyle},
        {"Static", IDC_ANSWER_LINE, "", 7, 326, 283, 8, SS_LEFT},
    }};

// Texts that the editors need at run time and that no template can hold, since they depend on what
// the user did: a refusal for lack of rights, a second commission row for one market, an empty
// commission. The last entry is not a message but a label, with the same words as the account
// label in kUsers, so a change of wording belongs in both places or the label will differ between
// opening and a later reset from the table.
const platform::ui::StringEntry kAssignmentStrings[] = {
    {IDS_NO_RIGHTS, "У Вас нет прав для проведения данной операции"},
    {IDS_XCOMMISSION_EXISTS, "В таблице комиссий уже существует запись для данного рынка."},
    {IDS_XCOMMISSION_EMPTY, "Нужно ввести размер комиссии."},
    {IDS_USERS_ACCOUNT, "Торговый счет"},
};

}  // namespace

// Register calls this together with the registrars of the other groups of editors. It has to run
// at program start-up proper, not from the initialiser of a global object in another source file:
// C++ leaves the order of such initialisers between source files open, and the templates above
// might not be built yet at that moment.
void RegisterAssignmentEditors() {
    // The list holds pointers because a braced list of the templates themselves would copy each
    // one with its controls, and the copies would be gone after the loop. Through the pointers the
    // platform receives the namespace-scope objects, which live until the program ends. A template
    // added above must also be named here; otherwise it compiles, but its id is never registered
    // and the dialog can't be found by it.
    for (const DialogTemplate* dialog :
         {&kRejectListContent, &kTraders, &kTariffs, &kExchangeCommissions, &kUsers})
        platform::ui::RegisterDialogTemplate(*dialog);
    // The array is passed whole, with no count and no closing entry, so its length has to come
    // from its type. A text added to the array is thus registered without a change here, whereas
    // passing a plain pointer would lose the length.
    platform::ui::RegisterStringTable(kAssignmentStrings);
}

}  // namespace res::backoffice
