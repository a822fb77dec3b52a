// The automatic strategies' dialogs and texts.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/autostrategies/Resource.h"

namespace res::autostrategies {
namespace {

using platform::ui::DialogTemplate;

// The flags give the look of a modal dialog, a fixed frame with a caption and a close box. They do
// not make the window modal; that depends on how it is opened.
constexpr DWORD kModal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kModeless = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// A page is a child window placed inside a settings sheet, so it has no popup style. WS_CAPTION
// stays because a Win32 property sheet takes the tab's text from the page's caption.
constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD | WS_CAPTION;
// ES_AUTOHSCROLL lets the text grow past the visible width; without it typing stops at the right
// edge. Fields that merely show a value add ES_READONLY, which still lets the user select and
// copy.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// With CBS_DROPDOWNLIST the user picks from the list and cannot type, so the selection is one of
// the filled-in items or nothing.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Has neither WS_GROUP nor WS_TABSTOP on purpose. The first button of a set adds both: WS_GROUP
// starts a new set of mutually exclusive buttons, and Tab stops once per set while the arrow keys
// move inside it.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
constexpr DWORD kFrame = BS_GROUPBOX;
constexpr DWORD kLabel = SS_LEFT;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// The question's text is empty here and has to be set before the dialog is shown. "Да" is the
// default button, so Enter agrees, and "Отмена" has IDCANCEL, which Escape and the close box also
// send. The check box has a long caption, hence BS_MULTILINE and a height of 17, enough for two
// lines of 8 units; it ends at 52 + 17 = 69, just above the buttons at 71.
const DialogTemplate kSynchQuestion{
    IDD_SYNCH_QUESTION,
    "Предупреждение",
    321,
    92,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", IDC_SYNCH_QUESTION, "", 7, 9, 307, 36, kLabel},
        {"Button", IDC_SYNCH_DONT_ASK,
         "Больше не показывать сообщения о рассинхронизации по данной стратегии в текущей сессии", 7, 52, 286,
         17, kCheck | BS_MULTILINE},
        {"Button", IDOK, "Да", 205, 71, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 264, 71, 50, 14, kPush},
    }};

// Controls with id -1 are fixed captions and frames that code cannot look up one by one. Those
// whose text changes have an id of their own, among them the lot frame, whose "Seccode (lotsize)"
// is a pattern to be replaced. The combo boxes 10001 and 10000 and the order count 1205 are
// addressed by plain numbers, so search for the number when changing them. Position and order
// count are read-only; price and quantity are for typing. "Купля" and "Продажа" are push buttons,
// not radio buttons, so their style keeps no chosen side: whoever handles the click must remember
// it.
const DialogTemplate kTradeWindow{
    IDD_STRATEGY_TRADE_WINDOW,
    "Торговое окно",
    262,
    238,
    "MS Shell Dlg",
    8,
    kModeless,
    {
        {"Button", -1, "Пользователь", 7, 4, 248, 46, kFrame},
        {"ComboBox", 10001, "", 14, 15, 234, 14, kList},
        {"ComboBox", IDC_STW_ACCOUNT, "", 14, 32, 234, 14, kList},
        {"Button", -1, "Стратегия", 7, 52, 248, 30, kFrame},
        {"ComboBox", IDC_STW_STRATEGY_NAME, "", 14, 63, 150, 14, kList},
        {"ComboBox", IDC_STW_STRATEGY_CODE, "", 168, 63, 80, 14, kList},
        {"Button", -1, "Инструмент", 7, 84, 248, 30, kFrame},
        {"ComboBox", 10000, "", 14, 95, 150, 14, kList},
        {"ComboBox", IDC_STW_INSTRUMENT, "", 168, 95, 80, 14, kList},
        {"Button", IDC_STW_LOT_GROUP, "Seccode (lotsize)", 7, 116, 248, 30, kFrame},
        {"Static", -1, "Bid:", 14, 130, 16, 8, kLabel},
        {"Static", IDC_STW_BID, "", 32, 130, 50, 8, kLabel},
        {"Static", -1, "Last:", 88, 130, 18, 8, kLabel},
        {"Static", IDC_STW_LAST, "", 108, 130, 50, 8, kLabel},
        {"Static", -1, "Ask:", 164, 130, 16, 8, kLabel},
        {"Static", IDC_STW_ASK, "", 182, 130, 66, 8, kLabel},
        {"Button", -1, "Направление", 7, 148, 120, 46, kFrame},
        {"Button", IDC_STW_BUY, "Купля", 14, 159, 50, 14, kPush},
        {"Button", IDC_STW_SELL, "Продажа", 70, 159, 50, 14, kPush},
        {"Static", -1, "Цена:", 14, 179, 24, 8, kLabel},
        {"Edit", IDC_STW_PRICE, "", 40, 177, 80, 12, kEdit},
        {"Button", -1, "Позиции и заявки", 131, 148, 124, 46, kFrame},
        {"Static", -1, "Позиция:", 138, 161, 40, 8, kLabel},
        {"Edit", IDC_STW_POSITION, "", 180, 159, 68, 12, kEdit | ES_READONLY},
        {"Static", -1, "Заявок:", 138, 179, 40, 8, kLabel},
        {"Edit", 1205, "", 180, 177, 68, 12, kEdit | ES_READONLY},
        {"Static", -1, "Количество:", 7, 200, 44, 8, kLabel},
        {"Edit", IDC_STW_QUANTITY, "", 54, 198, 66, 12, kEdit},
        {"Button", IDOK, "Отправить", 144, 217, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Закрыть", 201, 217, 54, 14, kPush},
    }};

// The order of the items matters, not just their coordinates. The four modes form one exclusive
// set because the first has WS_GROUP and the next WS_GROUP is on the sound check box, which ends
// the set. A radio button added after that check box would not clear the other modes. The mail
// line reads as one sentence made of three controls: the check box, the edit for the limit (182 +
// 40 = 222) and the "%" at 226, so moving one means moving the others.
const DialogTemplate kWarningsPage{
    IDD_STRATEGY_WARNINGS_PAGE,
    "Предупреждения",
    250,
    176,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Button", 2012, "Тип исполнения сигналов", 7, 4, 236, 66, kFrame},
        {"Button", IDC_SSS_MODE_NONE, "Не выводить предупреждения", 14, 16, 220, 10,
         kRadio | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_SSS_MODE_BUY, "Выводить предупреждения для заявок на покупку", 14, 29, 220, 10,
         kRadio},
        {"Button", IDC_SSS_MODE_SELL, "Выводить предупреждения для заявок на продажу", 14, 42, 220, 10,
         kRadio},
        {"Button", IDC_SSS_MODE_ALL, "Выводить предупреждения для всех заявок", 14, 55, 220, 10, kRadio},
        {"Button", 2014, "", 7, 72, 236, 24, kFrame},
        {"Button", IDC_SSS_SOUND, "Выводить звуковой сигнал", 14, 82, 220, 10, kCheck | WS_GROUP},
        {"Button", 2015, "", 7, 98, 236, 24, kFrame},
        {"Button", IDC_SSS_MAIL, "Оповещать на почту, если просадка превышает", 14, 108, 164, 10, kCheck},
        {"Edit", IDC_SSS_DRAWDOWN, "", 182, 106, 40, 12, kEdit},
        {"Static", IDC_SSS_DRAWDOWN_UNIT, "%", 226, 108, 10, 8, kLabel},
        {"Button", 2013, "Синхронизация портфеля", 7, 124, 236, 26, kFrame},
        {"Button", IDC_SSS_SYNCH_ON_CONNECT, "Синхронизация портфеля при подключении", 14, 136, 220, 10,
         kCheck},
    }};

// Holds two exclusive sets: the strategy orders' three choices, starting at IDC_SSO_OFFERED, and
// the options' two, starting at IDC_SSO_OPTION_THEORETICAL. Without WS_GROUP on the latter,
// choosing an option price would clear the choice for ordinary orders. The frames are stacked with
// gaps of 2 units (2 + 54 = 56, next at 58; 58 + 36 = 94, next at 96; 96 + 40 = 136, next at 138)
// and end at 172 of 176, so a new row needs a taller page. The last-price check box is multiline
// because its caption has longer variants in kStrings for other markets.
const DialogTemplate kOrdersPage{
    IDD_STRATEGY_ORDERS_PAGE,
    "Заявки",
    250,
    176,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Button", IDC_SSO_STRATEGY_GROUP, "Заявки по стратегии", 7, 2, 236, 54, kFrame},
        {"Button", IDC_SSO_OFFERED, "Лимитированные по предложенной цене", 14, 12, 150, 10,
         kRadio | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_SSO_OFFSET, "Лимитированные с заданным отступом", 14, 25, 150, 10, kRadio},
        {"Static", 2007, "Отступ, %", 166, 26, 36, 8, kLabel},
        {"Edit", IDC_SSO_OFFSET_EDIT, "", 204, 24, 34, 12, kEdit},
        {"Button", IDC_SSO_MARKET, "Рыночная", 14, 38, 60, 10, kRadio},
        {"Static", IDC_SSO_SLIPPAGE_LABEL, "Проскальзывание, %", 130, 40, 72, 8, kLabel},
        {"Edit", IDC_SSO_SLIPPAGE_EDIT, "", 204, 38, 34, 12, kEdit},
        {"Static", IDC_SSO_SLIPPAGE_NOTE, "", 76, 40, 50, 8, kLabel},
        {"Button", -1, "Параметры рыночных заявок", 7, 58, 236, 36, kFrame},
        {"Button", IDC_SSO_USE_LAST, "Использовать последнюю цену с отступом на рынке акций", 14, 68, 186, 20,
         kCheck | BS_MULTILINE},
        {"Edit", IDC_SSO_USE_LAST_INDENT, "", 204, 71, 34, 12, kEdit},
        {"Button", -1, "Дробление заявки", 7, 96, 236, 40, kFrame},
        {"Button", IDC_SSO_SPLIT, "Если объем заявки превышает следующий", 14, 106, 150, 10, kCheck},
        {"Edit", IDC_SSO_SPLIT_ABOVE, "", 204, 104, 34, 12, kEdit},
        {"Static", -1, "то выставлять заявки объемом, лотов:", 14, 121, 122, 8, kLabel},
        {"Edit", IDC_SSO_SPLIT_LOTS, "", 136, 119, 30, 12, kEdit},
        {"Static", -1, "через каждые, мс", 170, 121, 32, 8, kLabel},
        {"Edit", IDC_SSO_SPLIT_EVERY, "", 204, 119, 34, 12, kEdit},
        {"Button", IDC_SSO_OPTION_GROUP, "Заявки по опционам", 7, 138, 236, 34, kFrame},
        {"Button", IDC_SSO_OPTION_THEORETICAL, "Лимитированные по теоретической цене", 14, 148, 150, 10,
         kRadio | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_SSO_OPTION_OFFSET, "С отступом от теоретической цены", 14, 160, 150, 10, kRadio},
        {"Static", IDC_SSO_OPTION_LABEL, "Отступ, %", 166, 161, 36, 8, kLabel},
        {"Edit", IDC_SSO_OPTION_EDIT, "", 204, 159, 34, 12, kEdit},
    }};

// Four rows 20 units apart, with each edit 2 units above its caption so that the texts line up:
// captions at 10, 30, 50, 70 and edits at 8, 28, 48, 68. The first row's caption is a check box,
// so that time limit can be switched off; the other three have plain labels and no switch. The
// edits have no ES_NUMBER and accept letters too, so the reader of these fields must cope with
// text that is not a number of seconds.
const DialogTemplate kTimersPage{
    IDD_STRATEGY_TIMERS_PAGE,
    "Таймеры",
    250,
    176,
    "MS Shell Dlg",
    8,
    kPageStyle,
    {
        {"Button", IDC_SST_TIMEOUT, "Включить тайм-аут на лимитированные заявки, сек", 7, 10, 190, 10,
         kCheck},
        {"Edit", IDC_SST_SEND_AFTER, "", 202, 8, 40, 12, kEdit},
        {"Static", 2013, "Проверять синхронизацию портфеля через, сек", 7, 30, 190, 8, kLabel},
        {"Edit", IDC_SST_CHECK_SYNCH, "", 202, 28, 40, 12, kEdit},
        {"Static", 2014, "Ждать снятия заявки, сек", 7, 50, 190, 8, kLabel},
        {"Edit", IDC_SST_WAIT_FOR_DROP, "", 202, 48, 40, 12, kEdit},
        {"Static", 2015, "Разрешить повторную синхронизацию через, сек", 7, 70, 190, 8, kLabel},
        {"Edit", IDC_SST_BLOCK_SYNCH, "", 202, 68, 40, 12, kEdit},
    }};

// The strategy's name is read-only here and just shows whose sum is being changed. The sum is a
// plain edit that accepts any text, so it has to be parsed and checked after "Установить";
// kStrings has the messages for a sum of 0 and for one equal to the current sum.
const DialogTemplate kCapital{
    IDD_STRATEGY_CAPITAL,
    "Установка суммы для управления",
    220,
    102,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", 2138, "Стратегия", 7, 9, 80, 8, kLabel},
        {"Edit", IDC_CAPITAL_NAME, "", 92, 7, 121, 12, kEdit | ES_READONLY},
        {"Static", 2139, "Сумма для управления", 7, 29, 80, 8, kLabel},
        {"Edit", IDC_CAPITAL_SUM, "", 92, 27, 121, 12, kEdit},
        {"Button", IDC_CAPITAL_NO_REINVEST, "Не использовать полученный доход для реинвестирования", 7, 47,
         206, 20, kCheck | BS_MULTILINE},
        {"Button", IDOK, "Установить", 106, 81, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отменить", 161, 81, 52, 14, kPush},
    }};

// Written without kModal because WS_SYSMENU is left out: with no close box the user has to pick
// one of three answers. None of the buttons is IDOK or IDCANCEL, so the dialog's own handler must
// react to each of the three ids. The default button is "Да", which means Enter chooses closing
// the open positions at the market price. "Нет" and "Не останавливать" are different answers: the
// first refuses the closing of positions, the second the pause itself.
const DialogTemplate kPause{
    IDD_PAUSE_STRATEGY,
    "Приостановка стратегии",
    241,
    55,
    "MS Shell Dlg",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION,
    {
        {"Static", IDC_PAUSE_TEXT,
         "Стратегия будет остановлена. В портфеле стратегии остались открытые позиции. Закрыть открытые "
         "позиции "
         "по текущей рыночной цене?",
         7, 7, 227, 24, kLabel},
        {"Button", IDC_PAUSE_CLOSE, "Да", 50, 36, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_PAUSE_KEEP, "Нет", 104, 36, 50, 14, kPush},
        {"Button", IDC_PAUSE_DONT_STOP, "Не останавливать", 158, 36, 76, 14, kPush},
    }};

// The first three check boxes start with WS_DISABLED: they show a state, and the user cannot
// change them unless code enables them. The time frame takes digits through ES_NUMBER, while
// slippage, fee and starting sum do not have it, since it would refuse a decimal separator.
// ES_WANTRETURN makes Enter start a new line in the description; without it Enter would press the
// default button OK and end the dialog in the middle of typing. Field rows are 16 units apart from
// 7 to 103, with captions 2 units lower.
const DialogTemplate kOperatingStrategy{
    IDD_OPERATING_STRATEGY,
    "Создать управляющую стратегию",
    300,
    262,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", -1, "Наименование", 7, 9, 110, 8, kLabel},
        {"Edit", IDC_OS_NAME, "", 122, 7, 171, 12, kEdit},
        {"Static", -1, "Код стратегии", 7, 25, 110, 8, kLabel},
        {"Edit", IDC_OS_CODE, "", 122, 23, 171, 12, kEdit},
        {"Static", -1, "Торговая площадка", 7, 41, 110, 8, kLabel},
        {"ComboBox", IDC_OS_BOARD, "", 122, 39, 171, 80, kList},
        {"Static", -1, "Рабочий таймфрейм", 7, 57, 110, 8, kLabel},
        {"Edit", IDC_OS_TIMEFRAME, "", 122, 55, 80, 12, kEdit | ES_NUMBER},
        {"Static", -1, "Проскальзывание % (комиссия)", 7, 73, 110, 8, kLabel},
        {"Edit", IDC_OS_SLIPPAGE, "", 122, 71, 80, 12, kEdit},
        {"Static", -1, "Коммисия за контракт", 7, 89, 110, 8, kLabel},
        {"Edit", IDC_OS_CONTRACT_FEE, "", 122, 87, 80, 12, kEdit},
        {"Static", -1, "Начальная сумма", 7, 105, 110, 8, kLabel},
        {"Edit", IDC_OS_START_LIMIT, "", 122, 103, 80, 12, kEdit},
        {"Button", -1, "Описание стратегии", 7, 120, 286, 58, kFrame},
        {"RichEdit20A", IDC_OS_COMMENT, "", 13, 131, 274, 42,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_OS_ACTIVE, "Активна (Участвует в работе)", 7, 184, 286, 10, kCheck | WS_DISABLED},
        {"Button", IDC_OS_TRADING, "Торгуется (включена в торговлю)", 7, 196, 286, 10, kCheck | WS_DISABLED},
        {"Button", IDC_OS_PUBLIC, "Опубликована на сервере", 7, 208, 286, 10, kCheck | WS_DISABLED},
        {"Button", IDC_OS_SIGNALS, "Использование внешних сигналов", 7, 220, 286, 10, kCheck},
        {"Button", IDC_OS_USE_MARGIN, "Использовать маржинальный кредит", 7, 232, 286, 10, kCheck},
        {"Button", IDOK, "OK", 187, 244, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 243, 244, 50, 14, kPush},
    }};

// Some entries are pieces or variants rather than whole messages. IDS_STRATEGY_SECONDS_LEFT starts
// with a space because it is made to follow another text, and its %ld needs a long argument: 15
// gives " (осталось 15 сек)". The three IDS_SSO_USE_LAST texts are captions of one check box for
// different markets; the stocks one repeats the text in kOrdersPage, so change both together.
// IDS_STRATEGY_ATTENTION and IDS_STRATEGY_WARNING differ by the exclamation mark.
constexpr platform::ui::StringEntry kStrings[] = {
    {IDS_SSO_USE_LAST_STOCKS, "Использовать последнюю цену с отступом на рынке акций"},
    {IDS_SSO_USE_LAST_FUTURES, "Использовать последнюю цену с отступом на рынке фьючерсов"},
    {IDS_SSO_USE_LAST_BEX,
     "Использовать индикативную цену с отступом на рынке американских акций (Санкт-Петербургская Биржа)"},
    {IDS_STRATEGY_ATTENTION, "Внимание"},
    {IDS_STRATEGY_SUM_RECALCULATION,
     "Изменение суммы, выделенной под стратегию, приведет к пересчету позиций по всем инструментам в "
     "портфеле"},
    {IDS_STRATEGY_POSITIONS, "Синхронизация позиций"},
    {IDS_STRATEGY_SYNCHRONISED, "Позиции уже синхронизированы с точностью до лота"},
    {IDS_STRATEGY_SYNCHRONIZE, "Синхронизировать портфель"},
    {IDS_STRATEGY_PORTFOLIO, "Показать портфель стратегии..."},
    {IDS_STRATEGY_TRADE_WINDOW, "Открыть торговое окно…"},
    {IDS_STRATEGY_YIELD_CHART, "Показать график доходности…"},
    {IDS_STRATEGY_OPERATIONS, "Показать операции…"},
    {IDS_STRATEGY_CREATE, "Создать стратегию…"},
    {IDS_STRATEGY_EDIT, "Изменить стратегию…"},
    {IDS_STRATEGY_SHOW, "Показать стратегию…"},
    {IDS_STRATEGY_PUBLISH, "Опубликовать стратегию"},
    {IDS_STRATEGY_CLOSE, "Закрыть стратегию"},
    {IDS_STRATEGY_SUM, "Изменить сумму под управлением..."},
    {IDS_STRATEGY_LOAD_DEALS, "Загрузить сделки"},
    {IDS_STRATEGY_SETTINGS, "Настройки стратегии"},
    {IDS_STRATEGY_START_OR_PAUSE, "Запустить/Приостановить стратегию"},
    {IDS_STRATEGY_PAUSE, "Приостановить стратегию"},
    {IDS_STRATEGY_START, "Запустить стратегию"},
    {IDS_STRATEGY_SECONDS_LEFT, " (осталось %ld сек)"},
    {IDS_STRATEGY_SYNCH_POSITION, "Синхронизировать позицию…"},
    {IDS_STRATEGY_SYNCH_ALL, "Синхронизировать все позиции стратегии…"},
    {IDS_ACCOUNT_TRANSFER, "Перевести..."},
    {IDS_STRATEGY_CLOSE_POSITION, "Закрыть позицию…"},
    {IDS_STRATEGY_CLOSE_TEXT,
     "Стратегия будет закрыта без возможности совершения операций.\n Все позиции клиентов будут закрыты. "
     "Нажмите "
     "«Да» чтобы закрыть стратегию."},
    {IDS_STRATEGY_CLOSE_CAPTION, "Закрытие стратегии"},
    {IDS_STRATEGY_PUBLISH_TEXT,
     "Стратегия будет опубликована на сайте.\nНажмите «Да» чтобы опубликовать стратегию."},
    {IDS_STRATEGY_PUBLISH_CAPTION, "Публикация стратегии"},
    {IDS_STRATEGY_START_TEXT, "Вы уверены, что хотите запустить стратегию?"},
    {IDS_STRATEGY_PAUSE_TEXT, "Вы уверены, что хотите приостановить стратегию?"},
    {IDS_STRATEGY_START_CAPTION, "Запуск стратегии"},
    {IDS_STRATEGY_PAUSE_CAPTION, "Приостановка стратегии"},
    {IDS_STRATEGY_CLOSE_POSITIONS_FIRST,
     "Перед изменением суммы под управлением необходимо закрыть все позиции в рамках стратегии."},
    {IDS_STRATEGY_WARNING, "Внимание!"},
    {IDS_CAPITAL_ERROR, "Ошибка изменения суммы под управлением."},
    {IDS_CAPITAL_ZERO, "Сумма под управлением не может быть равна 0."},
    {IDS_CAPITAL_UNCHANGED, "Новая сумма должна отличаться от текущей"},
};

}  // namespace

// Has no once-guard of its own, unlike the application controller's Register: it relies on
// RegisterAll to call it a single time. Call it after start-up, not from another source's static
// initialiser, because the templates are const objects that may not be built yet at that moment. A
// template added above also needs a line here, as defining it does not make it known to the window
// layer.
void Register() {
    platform::ui::RegisterDialogTemplate(kSynchQuestion);
    platform::ui::RegisterDialogTemplate(kTradeWindow);
    platform::ui::RegisterDialogTemplate(kWarningsPage);
    platform::ui::RegisterDialogTemplate(kOrdersPage);
    platform::ui::RegisterDialogTemplate(kTimersPage);
    platform::ui::RegisterDialogTemplate(kCapital);
    platform::ui::RegisterDialogTemplate(kPause);
    platform::ui::RegisterDialogTemplate(kOperatingStrategy);
    // The strings go in as one table, so a new text needs just an entry in kStrings and an id,
    // with no further call.
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::autostrategies
