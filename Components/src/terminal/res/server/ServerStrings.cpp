// The server controller's texts in the program's first language: table categories, the session's
// messages and the data-on-demand boards.
#include "platform/ui/Resource.h"
#include "terminal/res/Areas.h"
#include "terminal/res/server/Resource.h"

namespace res::server {
namespace {

// Keeps the server area's texts in one constant table of id and text pairs and hands the whole
// table to the platform's string registry in a single call. The code holds no other state and does
// no formatting. Two rows are halves of one sentence: IDS_RECONNECT_EVERY stops before a number of
// seconds and IDS_RECONNECT_HOW starts with the unit, so with 30 between them they read "каждые 30
// сек, для отключения...". Neither half has a space at the joint, so whoever joins them supplies
// it, and rewording one half means rereading the other.
const platform::ui::StringEntry kStrings[] = {
    {IDS_CATEGORY_UNKNOWN, "Неизвестная"},
    {IDS_CATEGORY_QUOTES, "Котировки"},
    {IDS_CATEGORY_ALL_TRADES, "Все сделки"},
    {IDS_CATEGORY_KVP, "КВП"},
    {IDS_CATEGORY_INSTRUMENTS, "Инструменты"},
    {IDS_CATEGORY_MAIL, "Почта ЖРК"},
    {IDS_CATEGORY_NEWS, "Новости"},
    {IDS_CATEGORY_MINUTE_TRADES, "Сделки – минутные данные"},
    {IDS_CATEGORY_DAILY_TRADES, "Сделки – дневные данные"},
    {IDS_CATEGORY_OTHER, "Другие"},
    {IDS_CATEGORY_PORTFOLIO, "Портфель"},
    {IDS_CATEGORY_ORDERS, "Заявки"},
    {IDS_CATEGORY_DEALS, "Сделки"},
    {IDS_CATEGORY_TOTALS, "Итого"},
    {IDS_CATEGORY_STOPLOSS, "Стоплоссы"},
    {IDS_CATEGORY_TAKEPROFIT, "Тейкпрофиты"},
    {IDS_CATEGORY_MARGIN, "Маржа"},
    {IDS_CATEGORY_ACCOUNTS, "Счета"},
    {IDS_CATEGORY_REPO_PARTIES, "Контрагенты РЕПО/РПС"},
    {IDS_CATEGORY_WITHDRAWALS, "Заявки на вывод средств"},
    {IDS_CATEGORY_ADDRESSED_ORDERS, "Полученные адресные заявки"},
    {IDS_CATEGORY_TICKERS, "Справочник тикеров"},
    {IDS_CATEGORY_PORTFOLIO_HISTORY, "История портфеля"},
    {IDS_CATEGORY_ORDERS_HISTORY, "История заявок"},
    {IDS_CATEGORY_DEALS_HISTORY, "История сделок"},
    {IDS_CATEGORY_NEGOTIATED_ORDERS, "Переговорные заявки"},
    {IDS_CATEGORY_ORDER_MONITOR, "Монитор ордеров"},
    {IDS_CATEGORY_REPO_REPORTS, "Отчеты РЕПО/РПС"},
    {IDS_CATEGORY_CONFIGURATION, "Конфигурационые таблицы"},
    {IDS_CATEGORY_PARTIES, "Список контрагентов"},
    {IDS_CONNECTOR_DISCONNECTED, "Коннектор Tessamar отключен"},
    {IDS_RECONNECT_EVERY, "Восстановление подключения будет производиться каждые"},
    {IDS_RECONNECT_HOW, "сек, для отключения этого режима нажмите кнопку \"Подключиться\"."},
    {IDS_CONNECTED, "Соединение установлено"},
    {IDS_LOAD_ENDED, "Загрузка завершена"},
    {IDS_LINK_ERROR, "Ошибка связи"},
    {IDS_ATTENTION, "Внимание!"},
    {IDS_BOARD_BEST_EXECUTION, "Best Execution"},
    {IDS_BOARD_SELT_ETC, "ММВБ СЭЛТ ETC"},
    {IDS_BOARD_SELT_OFF_SYSTEM, "МосБиржа СЭЛТ Внесистемные сделки"},
    {IDS_BOARD_SELT_FUTURES, "МосБиржа СЭЛТ Фьючерсы системные"},
    {IDS_BOARD_STOCKS, "Московская биржа КЦБ"},
    {IDS_BOARD_STOCKS_T_PLUS, "Московская биржа КЦБ Т+"},
    {IDS_BOARD_REPO, "ММВБ КЦБ РЕПО"},
    {IDS_BOARD_PLACEMENT, "ММВБ Размещение"},
    {IDS_BOARD_SELT, "ММВБ СЭЛТ"},
    {IDS_BOARD_RTS, "РТС"},
    {IDS_BOARD_FORTS_FUTURES, "FORTS Фьючерсы"},
    {IDS_BOARD_FORTS_OPTIONS, "FORTS Опционы"},
    {IDS_BOARD_MONEY_MARKET, "Внебиржевой денежный рынок"},
    {IDS_BOARD_OTC, "Внебиржевые рынки"},
    {IDS_BOARD_PFTS, "ПФТС"},
    {IDS_BOARD_FOREX, "FOREX"},
    {IDS_BOARD_INDEXES, "Индексы"},
    {IDS_BOARD_ETS_FUTURES, "ETS Фьючерсы"},
    {IDS_BOARD_ETS_OPTIONS, "ETS Опционы"},
    {IDS_BOARD_GLOBAL_MARKETS, "Global Markets"},
};

}  // namespace

// The table has internal linkage, so its rows leave this unit only through this call, which has to
// come before the first lookup of these ids. The array is passed by name without a count, so a new
// row needs no second edit here. Its static storage keeps the rows in place after the call
// returns.
void Register() { platform::ui::RegisterStringTable(kStrings); }

}  // namespace res::server
