/*
 * Supplies the menu items, captions, questions and notices of the trading tables as constants that
 * code uses by name, with no registration or lookup by id. Menu items, window captions and full
 * messages stand side by side, and some texts are only beginnings that the caller must complete.
 * Since the constants are inline, each name is one object across all source files that include the
 * header. Short names such as kEdit, kCancel and kError rely on the namespace to keep them from
 * clashing with others.
 */
#pragma once
// The texts of the items the trading tables' row menus add, and of what their commands tell.

namespace res::tableview::trading {

// The orders tables
inline constexpr const char* kAddOrder = "Добавить заявку";
// The trailing dots are part of the text shown to the user.
inline constexpr const char* kMoveOrder = "Передвинуть...";
inline constexpr const char* kAddMarketMakerOrder = "Добавить маркетмейкерскую заявку";
inline constexpr const char* kCancelByCondition = "Снять по условию";
inline constexpr const char* kCancelAllActive = "Снять все активные заявки";
// Differs from kEdit below only by the dots, so the two are not interchangeable.
inline constexpr const char* kEditOrder = "Редактировать...";
inline constexpr const char* kCancelOrder = "Снять";
inline constexpr const char* kBlock = "Заблокировать";
inline constexpr const char* kExecute = "Исполнить";
inline constexpr const char* kReject = "Отклонить";
inline constexpr const char* kConfirmCancel = "Подтвердить снятие";
inline constexpr const char* kSendToSystem = "Послать в систему";
inline constexpr const char* kToUpperLevel = "На верхний уровень";
inline constexpr const char* kForwardAccepted = "Переслать все принятые";
inline constexpr const char* kOrderBook = "Стакан";
inline constexpr const char* kTickerTape = "В бегущую строку";
// Ends in a space and has no question mark: the caller appends the market's name and closes the
// sentence. Dropping the space would run the name into "рынку".
inline constexpr const char* kCancelAllQuestion =
    "Вы действительно хотите снять все активные заявки по рынку ";
inline constexpr const char* kConfirmationCaption = "Подтверждение";
inline constexpr const char* kOrdersCaption = "Заявки";

// The stop-loss and take-profit tables
inline constexpr const char* kAddStopLoss = "Добавить стоплосс";
// Written as one word here, but as "тейк-профит" in kTakeProfit; a search for one spelling misses
// the other.
inline constexpr const char* kAddTakeProfit = "Добавить тейкпрофит";
inline constexpr const char* kEdit = "Редактировать";
inline constexpr const char* kView = "Просмотреть";
inline constexpr const char* kAddAlert = "Добавить алерт";
inline constexpr const char* kCancelLinked = "Снять связанные";

// The portfolio tables
inline constexpr const char* kOrderBookT0 = "Стакан Т0";
inline constexpr const char* kChart = "График";
inline constexpr const char* kInstrumentPortfolio = "Портфель по инструменту";
// This and the next text differ only in the currency code, so each must stay with the command for
// its own currency.
inline constexpr const char* kRevalueRub = "Пересчет RUB оценок";
inline constexpr const char* kRevalueKzt = "Пересчет KZT оценок";
inline constexpr const char* kClosePosition = "Закрыть позицию";
inline constexpr const char* kCloseLong = "Закрыть длинные позиции";
inline constexpr const char* kCloseShort = "Закрыть короткие позиции";
inline constexpr const char* kCloseAll = "Закрыть все позиции";
// The text announces more than the two questions after it: besides closing positions at market
// prices, it says that active orders, stop-losses and take-profits will be cancelled. It has to
// stay in step with what the command does. The compiler joins the two literals, and the space that
// ends the first keeps the words apart.
inline constexpr const char* kCloseAllQuestion =
    "Внимание! Все текущие позиции будут закрыты по рыночным ценам. Все активные заявки, стоплоссы, "
    "тейкпрофиты будут сняты. Продолжить?";
// Speaks of short positions only and says nothing of orders; swapping it with the question for
// long positions would have the user confirm the wrong action.
inline constexpr const char* kCloseShortQuestion =
    "Внимание! Все текущие короткие позиции будут закрыты. Продолжить?";
inline constexpr const char* kCloseLongQuestion =
    "Внимание! Все текущие длинные позиции будут закрыты. Продолжить?";
inline constexpr const char* kNoAccounts = "У пользователя нет счетов на данном рынке";
// The same word is also registered as IDS_TM_ATTENTION for the template dialogs, and kError
// matches IDS_TM_ERROR, so a change of wording has to be made in both places.
inline constexpr const char* kAttention = "Внимание";
inline constexpr const char* kError = "Ошибка";
inline constexpr const char* kPortfolioCaption = "Портфель";

// The orders monitor, the deals and the transfer requests
inline constexpr const char* kOrderQueue = "Очередь заявок";
// Unlike kOrderQueue, this one ends in a colon and a space, ready for a name to be appended.
inline constexpr const char* kOrderQueueCaption = "Очередь заявок: ";
inline constexpr const char* kCreateReport = "Создать отчет";
inline constexpr const char* kWithdrawReport = "Отменить отчет";
inline constexpr const char* kGroupReport = "Групповой отчет";
inline constexpr const char* kReportWithoutConfirmation = "Отчет без подтверждения";
inline constexpr const char* kCancel = "Отменить";
inline constexpr const char* kCancelDeal = "Отменить сделку";
// Has the same wording as the first command of kRowMenu but is a separate literal; changing one
// leaves the other as it was.
inline constexpr const char* kAddTransaction = "Добавить...";
inline constexpr const char* kCopyTransaction = "Копировать...";
inline constexpr const char* kViewTransaction = "Просмотр";
inline constexpr const char* kDealsCaption = "Сделки";

// The market, user and limit tables
inline constexpr const char* kStopLoss = "Выставить стоп-лосс...";
inline constexpr const char* kTakeProfit = "Выставить тейк-профит...";
inline constexpr const char* kAlert = "Выставить алерт...";
inline constexpr const char* kAssign = "Назначить...";
inline constexpr const char* kLimitsWithOrders = "Сквозные лимиты с учетом заявок";
inline constexpr const char* kSendDemand = "Отправить требование";
// A complete sentence to show as a message, not a menu item like its neighbours.
inline constexpr const char* kNoDemand = "Уведомлений по критической марже для данного клиента не найдено.";

}  // namespace res::tableview::trading
