// The back office's row editor templates (the name lists, the black list, the limit types and the
// portfolio change), the all-trades history dialog, the markets and traffic choices and the about box. Every
// one has the shared controls of the editors where it uses them: 10001 the client selector, 10000 the market
// selector, 1053 the instruments of the current market.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/backoffice/ClientCardResource.h"
#include "terminal/res/backoffice/DialogStyles.h"
#include "terminal/res/backoffice/OperationResource.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/res/backoffice/TransferResource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

// Builds the back office's dialog templates and registers them, along with those of the area's
// other groups, through one call to Register. NameList is a small factory for editors that differ
// only in id, caption, label and edit control; the remaining dialogs are written out as constants.
// The templates are passive data: the dialogs' code fills the lists, reads the fields and acts on
// the buttons, finding the controls by id. Register must have run before a dialog is opened by its
// id.
DialogTemplate NameList(int id, const char* caption, const char* label, int editId) {
    // The cast is needed because braces forbid a narrowing conversion, and an int that is not a
    // constant does not convert to UINT inside them. The layout is fixed at 220 by 58: the label
    // covers x 7 to 77, the edit 80 to 213, OK 109 to 159 and Cancel 163 to 213, which leaves a
    // margin of 7 on the right and, from 37 + 14 = 51, of 7 below. A label wider than 70 units
    // would be wrapped or cut.
    return {static_cast<UINT>(id),
            caption,
            220,
            58,
            "Tahoma",
            8,
            kEditorStyle,
            {
                {"Static", IDC_NAME_LABEL, label, 7, 9, 70, 8, SS_LEFT},
                {"Edit", editId, "", 80, 7, 133, 12, kEditStyle},
                {"Button", IDOK, "OK", 109, 37, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                {"Button", IDCANCEL, "Отмена", 163, 37, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
            }};
}

// Seven of the eight editors use IDC_LIST_NAME for the field, and the refusal reasons use
// IDC_REASON, so code shared by these editors has to be told which edit to read. The label's id is
// the same in all of them. Register walks the array, so a further name list needs just one more
// entry here, with a dialog id of its own.
const DialogTemplate kNameLists[] = {
    NameList(IDD_DEL_ORDER_REASONS, "Причины отказов", "Причина отказа", IDC_REASON),
    NameList(IDD_EXPIRE_TARIFF_LISTS, "Списки ставок на исполнение фьючерсов", "Название списка",
             IDC_LIST_NAME),
    NameList(IDD_INTEREST_RATE_LISTS, "Списки банковских ставок", "Название списка", IDC_LIST_NAME),
    NameList(IDD_MARGIN_LISTS, "Маржинальные списки", "Название списка", IDC_LIST_NAME),
    NameList(IDD_MARGIN_VALUES_LISTS, "Списки плеч", "Название списка", IDC_LIST_NAME),
    NameList(IDD_REJECT_LISTS, "Запрещенные списки", "Название списка", IDC_LIST_NAME),
    NameList(IDD_REJECT_PARTNERS_LISTS, "Списки запрещенных контрагентов", "Название списка", IDC_LIST_NAME),
    NameList(IDD_TARIFF_PLANS, "Тарифные планы", "Название тарифа", IDC_LIST_NAME),
};

// LBS_EXTENDEDSEL lets the user mark several boards with Shift and Ctrl, so the choice is read as
// a set of rows, not as one current row. LBS_SORT puts the boards in alphabetical order: a row's
// index says nothing of the order in which the boards were added, and a board has to be tied to
// its row by item data or by text. Without LBS_NOTIFY the list box doesn't report changes of the
// selection to the dialog.
const DialogTemplate kBlacklist{
    IDD_BLACKLIST,
    "Доступ к таблицам",
    220,
    150,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Клиент", 7, 9, 50, 8, SS_LEFT},
        {"ComboBox", IDC_CLIENT_SELECTOR, "", 60, 7, 153, 14, kListStyle},
        {"Static", 2139, "Площадки", 7, 26, 50, 8, SS_LEFT},
        {"ListBox", IDC_BLACKLIST_BOARDS, "", 60, 24, 153, 100,
         LBS_EXTENDEDSEL | LBS_SORT | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDOK, "OK", 109, 129, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 129, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Five sections from top to bottom: the row's market and client, the limit's kind, the checks of
// the other boards, the CETS board's switches, the buttons.
const DialogTemplate kLimitTypes{
    IDD_LIMIT_TYPES,
    "Типы лимитов",
    260,
    150,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 246, 8, SS_LEFT},
        {"Static", IDC_ROW_CLIENT, "", 7, 19, 246, 8, SS_LEFT},
        {"Button", IDC_LIMIT_TYPE_200, "Маржинальный", 7, 33, 100, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_LIMIT_TYPE_201, "Дисконтный", 120, 33, 100, 10, BS_AUTORADIOBUTTON},
        {"Button", IDC_LIMIT_T0_POSITION, "Единая позиция T0 и T+", 7, 47, 246, 10, kCheckStyle},
        {"Button", IDC_LIMIT_REPO, "Учет РЕПО", 7, 60, 246, 10, kCheckStyle},
        {"Button", IDC_LIMIT_CHECK_T0, "Проверять лимит по T0 и по T+", 7, 73, 246, 10, kCheckStyle},
        {"Button", IDC_LIMIT_DISCOUNT, "Дисконтный", 7, 87, 246, 10, kCheckStyle},
        {"Button", IDC_LIMIT_NO_T0_UNCOVERED, "Запретить операции с расчетами Т0 с неполным обеспечением", 7,
         100, 246, 10, kCheckStyle},
        {"Button", IDC_LIMIT_NO_UNCOVERED, "Запретить операции с неполным обеспечением", 7, 113, 246, 10,
         kCheckStyle},
        {"Button", IDOK, "OK", 149, 129, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 203, 129, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The eight sections of the portfolio change stand one below the other; the values to set share
// their rows by market (the credit or the liquidity, the guarantee or the claims, the spot money limit
// or the liabilities), only one of each pair is shown.
const DialogTemplate kChangePortfolio{
    IDD_CHANGE_PORTFOLIO,
    "Изменение портфеля",
    219,
    319,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Клиент:", 7, 9, 50, 8, SS_LEFT},
        {"ComboBox", IDC_CLIENT_SELECTOR, "", 60, 7, 152, 100, kListStyle},
        {"Static", IDC_PORTFOLIO_ACCOUNT_LABEL, "Счет:", 7, 26, 50, 8, SS_LEFT},
        {"ComboBox", IDC_PORTFOLIO_ACCOUNT, "", 60, 24, 152, 100, kListStyle},
        {"Button", IDC_PORTFOLIO_ACTION_GROUP, "Действие", 7, 42, 205, 30, BS_GROUPBOX},
        {"Button", IDC_PORTFOLIO_INCREASE, "Увеличить", 14, 55, 55, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_PORTFOLIO_DECREASE, "Уменьшить", 72, 55, 55, 10, BS_AUTORADIOBUTTON},
        {"Static", IDC_PORTFOLIO_BY_LABEL, "на", 130, 56, 10, 8, SS_LEFT | WS_GROUP},
        {"Edit", IDC_PORTFOLIO_AMOUNT, "", 142, 54, 63, 12, kEditStyle},
        {"Button", IDC_PORTFOLIO_TYPE_GROUP, "Тип инструмента", 7, 76, 205, 74, BS_GROUPBOX},
        {"Button", IDC_PORTFOLIO_MONEY, "Рубли:", 14, 89, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_PORTFOLIO_PLEDGE, "Залоговые рубли:", 14, 104, 80, 10, BS_AUTORADIOBUTTON},
        {"Button", IDC_PORTFOLIO_SECURITY, "", 14, 119, 12, 10, BS_AUTORADIOBUTTON},
        {"Button", IDC_PORTFOLIO_SPOT, "Спот", 14, 134, 32, 10, BS_AUTORADIOBUTTON},
        {"ComboBox", IDC_PORTFOLIO_CURRENCY, "", 98, 87, 80, 100, kListStyle | WS_GROUP},
        {"Static", IDC_PORTFOLIO_CURRENCY_CODE, "", 182, 89, 25, 8, SS_LEFT},
        {"ComboBox", IDC_INSTRUMENT_SELECTOR, "", 30, 117, 80, 100, kListStyle},
        {"Static", IDC_PORTFOLIO_SHORT_NAME, "", 114, 119, 93, 8, SS_LEFT},
        {"ComboBox", IDC_PORTFOLIO_SPOT_VALUE, "", 50, 132, 80, 100, kListStyle},
        {"Button", IDC_PORTFOLIO_SETTLE_GROUP, "Тип расчёта", 7, 154, 205, 28, BS_GROUPBOX},
        {"ComboBox", IDC_PORTFOLIO_SETTLE, "", 14, 165, 190, 100, kListStyle},
        {"Button", IDC_PORTFOLIO_SET_GROUP, "Установить", 7, 184, 205, 66, BS_GROUPBOX},
        {"Static", IDC_PORTFOLIO_CREDIT_LABEL, "Максимальный кредит:", 14, 198, 108, 8, SS_LEFT},
        {"Edit", IDC_PORTFOLIO_CREDIT, "", 124, 196, 81, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_LIQUIDITY_LABEL, "Коэффициент ликвидности:", 14, 198, 108, 8, SS_LEFT},
        {"Edit", IDC_PORTFOLIO_LIQUIDITY, "", 124, 196, 81, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_GUARANTEE_LABEL, "q", 14, 211, 108, 8, SS_LEFT},
        {"Edit", IDC_PORTFOLIO_GUARANTEE, "", 124, 209, 81, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_DEBIT_LABEL, "Требование", 14, 211, 108, 8, SS_LEFT},
        {"Edit", IDC_PORTFOLIO_DEBIT, "", 124, 209, 81, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_SPOT_MONEY_LABEL, "Лимит на покупку для Спота:", 14, 224, 108, 8, SS_LEFT},
        {"Edit", IDC_PORTFOLIO_SPOT_MONEY, "", 124, 222, 81, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_CREDIT_DUE_LABEL, "Обязательства", 14, 224, 108, 8, SS_LEFT},
        {"Edit", IDC_PORTFOLIO_CREDIT_DUE, "", 124, 222, 81, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_SPOT_LIMIT_LABEL, "Лимит на продажу для Спота:", 14, 237, 108, 8, SS_LEFT},
        {"Edit", IDC_PORTFOLIO_SPOT_LIMIT, "", 124, 235, 81, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_LOP_LABEL, "СЛОП:", 14, 237, 108, 8, SS_LEFT},
        {"Edit", IDC_PORTFOLIO_LOP, "", 124, 235, 81, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_REASON_LABEL, "Причина для перевода:", 7, 256, 90, 8, SS_LEFT},
        {"ComboBox", IDC_PORTFOLIO_REASON, "", 100, 254, 112, 100,
         CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {"Edit", IDC_PORTFOLIO_AVERAGE, "", 100, 270, 60, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_AVERAGE_LABEL, "Ср. цена позиции:", 7, 272, 90, 8, SS_LEFT},
        {"Edit", IDC_PORTFOLIO_VOLUME, "", 100, 284, 60, 12, kEditStyle},
        {"Static", IDC_PORTFOLIO_VOLUME_LABEL, "Ср. объем цены позиции:", 7, 286, 90, 8, SS_LEFT},
        {"Button", IDOK, "OK", 108, 300, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 162, 300, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

}  // namespace

// The three modes (a time range, the last hours, the whole session) form one radio group, although
// pickers, a check box and an edit stand between the buttons. It begins at the WS_GROUP of the
// first button and runs on until another control has that style. Putting WS_GROUP on a control in
// between would split it, and two modes could then be checked at once. The pickers show a time of
// day only, with up and down arrows, and their window class must be registered by the common
// controls library before the dialog is created.
const DialogTemplate kAllTradesHistory{
    IDD_ALL_TRADES_HISTORY,
    "История сделок",
    220,
    138,
    "Tahoma",
    8,
    DS_MODALFRAME | kEditorStyle,
    {
        {"Button", 2138, "Показатель сделки", 7, 4, 206, 110, BS_GROUPBOX},
        {"Static", 2139, "Инструмент:", 14, 19, 50, 8, SS_LEFT},
        {"ComboBox", IDC_HISTORY_INSTRUMENT, "", 70, 17, 136, 120, kListStyle},
        {"Button", IDC_HISTORY_RANGE, "Сделки с:", 14, 37, 52, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {DATETIMEPICK_CLASS, IDC_HISTORY_FROM, "", 70, 35, 58, 13, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
        {"Static", 2140, "по:", 133, 37, 14, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_HISTORY_TO, "", 148, 35, 58, 13, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
        {"Button", IDC_HISTORY_SHOW_NEW, "Показывать новые", 70, 53, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDC_HISTORY_HOURS_MODE, "Показывать за последние", 14, 73, 100, 10, BS_AUTORADIOBUTTON},
        {"Edit", IDC_HISTORY_HOURS, "", 116, 71, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Static", IDC_HISTORY_HOURS_WORD, "часов", 160, 73, 40, 8, SS_LEFT},
        {"Button", IDC_HISTORY_SESSION, "Все сделки торговой сессии", 14, 93, 150, 10, BS_AUTORADIOBUTTON},
        {"Button", IDOK, "OK", 109, 119, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 119, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The tree view's styles, by their numbers: buttons, lines, lines at the root, the selection always shown.
constexpr DWORD kChoiceTree = 0x1 | 0x2 | 0x4 | 0x20 | WS_BORDER | WS_TABSTOP;

// WS_GROUP on the left tree closes the group of the two radio buttons, which keeps the arrow keys
// from leading out of it into the trees. The columns are symmetrical: tree 7 to 137, buttons 143
// to 173, tree 179 to 309, with gaps of 6. The trees keep showing their selection because pressing
// a move button takes the focus away from them, and the user would otherwise no longer see which
// item is about to move.
const DialogTemplate kViewMarkets{
    IDD_VIEW_MARKETS,
    "Настройка рынков",
    316,
    206,
    "Tahoma",
    8,
    DS_MODALFRAME | kEditorStyle,
    {
        {"Button", IDC_MARKETS_ALL, "Получать информацию по всем доступным на сервере рынкам", 7, 7, 302, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_MARKETS_CHOSEN_ONLY, "Получать информацию по выбранным рынкам", 7, 20, 302, 10,
         BS_AUTORADIOBUTTON},
        {"Static", 2138, "Доступные рынки:", 7, 36, 130, 8, SS_LEFT},
        {"SysTreeView32", IDC_MARKETS_AVAILABLE, "", 7, 46, 130, 133, kChoiceTree | WS_GROUP},
        {"Button", IDC_MARKETS_ADD, ">>", 143, 92, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_MARKETS_REMOVE, "<<", 143, 112, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", 2139, "Выбранные рынки:", 179, 36, 130, 8, SS_LEFT},
        {"SysTreeView32", IDC_MARKETS_CHOSEN, "", 179, 46, 130, 133, kChoiceTree},
        {"Button", IDOK, "OK", 205, 185, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 259, 185, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Has the measures of kViewMarkets, but WS_THICKFRAME in place of the modal frame lets the user
// resize it. The coordinates are therefore only the opening layout: Windows does not move or
// stretch controls when a dialog grows, so that takes code. This is also where the ids of the two
// tree labels matter, as the right one has to be found to follow its tree, while kViewMarkets gets
// by with plain numbers.
const DialogTemplate kTrafficControl{
    IDD_TRAFFIC_CONTROL,
    "Настройка входящего трафика",
    316,
    206,
    "Tahoma",
    8,
    kEditorStyle | WS_THICKFRAME,
    {
        {"Button", IDC_TRAFFIC_ALL, "Получать информацию по всем доступным на сервере инструментам", 7, 7,
         302, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_TRAFFIC_CHOSEN_ONLY, "Получать информацию по выбранным инструментам", 7, 20, 302, 10,
         BS_AUTORADIOBUTTON},
        {"Static", IDC_TRAFFIC_AVAILABLE_LABEL, "Доступные инструменты:", 7, 36, 130, 8, SS_LEFT},
        {"SysTreeView32", IDC_TRAFFIC_AVAILABLE, "", 7, 46, 130, 133, kChoiceTree | WS_GROUP},
        {"Button", IDC_TRAFFIC_ADD, ">>", 143, 92, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_TRAFFIC_REMOVE, "<<", 143, 112, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_TRAFFIC_CHOSEN_LABEL, "Выбранные инструменты:", 179, 36, 130, 8, SS_LEFT},
        {"SysTreeView32", IDC_TRAFFIC_CHOSEN, "", 179, 46, 130, 133, kChoiceTree},
        {"Button", IDOK, "OK", 205, 185, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 259, 185, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The list views' styles, by their numbers: report view, the selection always shown; their one
// column is made by the dialogs.
constexpr DWORD kTickerList = 0x1 | 0x8 | WS_BORDER | WS_TABSTOP;

// The list allows several rows to be selected, since the single-selection style is not among its
// numbers, so a removal may concern more than one instrument. In report view rows stay invisible
// until a column exists. The block's name is read-only and has no tab stop: the keyboard passes it
// by, yet its text can be marked and copied. The message has a height of 16, enough for two lines,
// and ends at 194, one unit above the buttons.
const DialogTemplate kTickers{
    IDD_TICKERS,
    "Тикеры",
    236,
    214,
    "Tahoma",
    8,
    DS_MODALFRAME | kEditorStyle,
    {
        {"Static", 2138, "Информационный блок", 7, 9, 80, 8, SS_LEFT},
        {"Edit", IDC_TICKERS_BLOCK, "", 90, 7, 139, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER},
        {"Button", IDC_TICKERS_ALL, "Получать информацию по всем доступным в блоке инструментам", 7, 25, 222,
         10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_TICKERS_CHOSEN_ONLY, "Получать информацию по выбранным инструментам", 7, 38, 222, 10,
         BS_AUTORADIOBUTTON},
        {"Static", 2139, "Список отображаемых инструментов", 7, 54, 160, 8, SS_LEFT},
        {"SysListView32", IDC_TICKERS_LIST, "", 7, 64, 160, 110, kTickerList | WS_GROUP},
        {"Button", IDC_TICKERS_ADD, "Добавить...", 174, 64, 55, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_TICKERS_REMOVE, "Удалить", 174, 82, 55, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_TICKERS_MESSAGE, "", 7, 178, 222, 16, SS_LEFT},
        {"Button", IDOK, "OK", 125, 195, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 179, 195, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The button named for adding is IDOK, so it is also what Enter presses, and the dialog's code
// sees an ordinary OK. IDC_TICKERS_BLOCK is used in kTickers too; with both windows open, the
// field must be looked up from the right dialog's handle. Here too several rows can be selected
// and added in one go.
const DialogTemplate kAddTickers{
    IDD_ADD_TICKERS,
    "Добавить инструменты",
    200,
    200,
    "Tahoma",
    8,
    DS_MODALFRAME | kEditorStyle,
    {
        {"Static", 2138, "Информационный блок", 7, 9, 80, 8, SS_LEFT},
        {"Edit", IDC_TICKERS_BLOCK, "", 90, 7, 103, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER},
        {"Static", 2139, "Список инструментов", 7, 26, 120, 8, SS_LEFT},
        {"SysListView32", IDC_ADD_TICKERS_LIST, "", 7, 36, 186, 140, kTickerList},
        {"Button", IDOK, "Добавить", 89, 181, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 181, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// There is no Cancel button, but Esc and the close box still reach the dialog as IDCANCEL, because
// the Windows dialog manager sends that command whether or not such a button exists. Code for this
// dialog thus has two commands to end on, IDOK and IDCANCEL.
const DialogTemplate kAbout{
    IDD_ABOUTBOX,
    "О программе",
    220,
    72,
    "Tahoma",
    8,
    DS_MODALFRAME | kEditorStyle,
    {
        {"Button", 2140, "", 7, 4, 206, 44, BS_GROUPBOX},
        {"Static", 2139, "", 14, 14, 20, 20, SS_LEFT},
        {"Static", IDC_ABOUT_PROGRAM, "Tessamar", 40, 14, 166, 8, SS_LEFT},
        {"Static", IDC_ABOUT_TEXT, "Торговый терминал брокера", 40, 28, 166, 16, SS_LEFT},
        {"Button", IDOK, "OK", 163, 53, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

// The single entry point for the area's resources. It only adds to the platform's registry and
// returns nothing, so a caller learns of no outcome here. A new constant template needs its own
// line in this list, unlike one added to kNameLists.
void Register() {
    platform::ui::RegisterDialogTemplate(kAllTradesHistory);
    platform::ui::RegisterDialogTemplate(kAbout);
    platform::ui::RegisterDialogTemplate(kViewMarkets);
    platform::ui::RegisterDialogTemplate(kTrafficControl);
    platform::ui::RegisterDialogTemplate(kTickers);
    platform::ui::RegisterDialogTemplate(kAddTickers);
    // Goes by reference, so the registry is given the array's own elements, which last as long as
    // the program, and not a copy that ends with the pass of the loop.
    for (const DialogTemplate& dialog : kNameLists) platform::ui::RegisterDialogTemplate(dialog);
    platform::ui::RegisterDialogTemplate(kBlacklist);
    platform::ui::RegisterDialogTemplate(kLimitTypes);
    platform::ui::RegisterDialogTemplate(kChangePortfolio);
    RegisterReferenceEditors();
    RegisterFormDialogs();
    RegisterInstrumentEditors();
    // Besides its five dialogs this call brings in a table of texts, so the messages on rights and
    // commissions can be looked up by id only from here on.
    RegisterAssignmentEditors();
    RegisterClientCard();
    RegisterOperationEditors();
    RegisterTransferEditors();
}

}  // namespace res::backoffice
