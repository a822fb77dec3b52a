// What the server's rows of stop-loss, take-profit, withdrawal and transfer tables tell the user: the
// notice box and alarm of a reached stop-loss, alert or take-profit, and the pending alert (with its
// event-log line and alarm) of a request while it waits for the staff.

#include <cmath>
#include <cstdio>
#include <vector>

#include "terminal/app/EventLog.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"

namespace {

// These are values of I_ORDER_CONDITION, and AnnouncedCondition lets just these three through. In
// the stop-loss table 22 takes the alert branch, 21 can post a notice and sound the alarm, and 31
// sounds the alarm without a notice.
constexpr LONG kNoticeAlertReached = 22;
constexpr LONG kNoticeLevelReached = 21;
constexpr LONG kNoticeExecuted = 31;
constexpr ULONG kWithdrawalWaiting = 13;
constexpr ULONG kTransferWaiting = 20;
constexpr ULONG kMarginCallActive = 20;
constexpr int kPortfolioTableKind = 10;
constexpr ULONG kLevelsLimitType = 201;
// The table view opened from a withdrawal alert: the transactions' menu, cell drawer and sort column.
constexpr int kTransactionsMenu = 7;
constexpr int kTransactionsDrawer = 2;
constexpr int kTransactionsSortColumn = 24;
// As the system's wsprintf.
constexpr std::size_t kNoticeTextLimit = 1024;

// The three notice formats take the same arguments in the same order, instrument, market and
// level, because PostLevelNotice fills whichever one it is given. A level of 45.678 is shown as
// 45.68.
const char* const kAlertNotice =
    "Условие по алерту по инструменту:  %s на рынке:  %s по уровню:  %0.2f достигнуто.";
const char* const kStopLossNotice =
    "Условие по стоплоссу по инструменту  %s на рынке  %s по уровню  %0.2f достигнуто.";
const char* const kTakeProfitNotice =
    "Условие по тейкпрофиту по инструменту:  %s на рынке:  %s по уровню:  %0.2f достигнуто.";
const char* const kTransferText = "Клиент %s просит перевести рублевые средства с %s на %s";

// Returns a string of its own, so a caller may pass NoticeField(...).c_str() straight to
// FormatNotice: the temporary lives until the whole call expression ends, and by then the text is
// built.
std::string NoticeField(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* acronym) {
    return row.GetField(table, acronym).GetString();
}

// The server's texts go in as arguments only.
template <class... Args>
std::string FormatNotice(const char* format, Args... args) {
    char text[kNoticeTextLimit + 1];
    // The size counts the terminator, so a longer text is cut to 1024 bytes and still ends
    // properly. Strings must come in as const char*, since a std::string cannot go through the
    // variadic call to a %s.
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Without settings every alarm reads as not matching, so the gates below may call this without a
// null check of their own.
bool IsAlarmValue(const CSettings* settings, const char* name, int value) {
    return settings && settings->GetAlarm(name).Value == value;
}

}  // namespace

void CServerController::ClearMessageLog() {
    if (auto* log = FindService<IMessageLogService>(EServerService::MessageLog)) log->ClearUnread();
}

// The handlers capture a bare this, so they may be called only while the controller lives. All
// five return true on every path, whether or not anything was announced.
void CServerController::RegisterNoticeHandlers() {
    using Row = QvDb2::CRow;
    SetTableHandler(ETableHandler::StopLoss, [this](QvDb2::CTable& t, const Row& n, const Row& o, int c) {
        return OnStopLossRow(t, n, o, c);
    });
    SetTableHandler(ETableHandler::TakeProfit, [this](QvDb2::CTable& t, const Row& n, const Row& o, int c) {
        return OnTakeProfitRow(t, n, o, c);
    });
    SetTableHandler(ETableHandler::Transactions, [this](QvDb2::CTable& t, const Row& n, const Row& o, int c) {
        return OnTransactionRow(t, n, o, c);
    });
    SetTableHandler(ETableHandler::MoneyDemand, [this](QvDb2::CTable& t, const Row& n, const Row& o, int c) {
        return OnMoneyDemandRow(t, n, o, c);
    });
    SetTableHandler(ETableHandler::RurTransactions,
                    [this](QvDb2::CTable& t, const Row& n, const Row& o, int c) {
                        return OnRurTransactionRow(t, n, o, c);
                    });
}

std::string CServerController::MarketName(const QvDb2::CRow& row, const QvDb2::CTable& table,
                                          const char* acronym) {
    return Translate("markets", row.GetField(table, acronym)).GetString();
}

void CServerController::PlayTableAlarm(const char* event, const QvDb2::CTable& table) {
    m_host->PlayAlarm(event, GetAlarmSoundKind(event), table.GetName());
}

void CServerController::PostLevelNotice(const char* format, const QvDb2::CTable& table,
                                        const QvDb2::CRow& row, const char* levelColumn) {
    const std::string text = FormatNotice(format, NoticeField(row, table, "I_SHORTNAME").c_str(),
                                          MarketName(row, table, "TRADEBOARD").c_str(),
                                          row.GetField(table, levelColumn).GetDouble());
    // The callers' gates also open for an alarm setting alone, so the box's own switch is tested
    // again here. With the switch off and stoploss_deployment at 1, the alarm is still requested
    // but no box is posted.
    const CSettings* settings = m_host->GetSettings();
    if (settings && settings->IsWarningOn("take_stop_alert_go")) m_host->PostNotice(text);
}

// Looks the column positions up by name once per table generation, so that the handlers, which run
// for each row change, work with indexes. A missing column is kept as -1, and the handlers test
// for that before they use an index.
const CServerController::SNoticeColumns& CServerController::NoticeColumns(const QvDb2::CTable& table) {
    const std::uint64_t generation = QvController::GetTableGeneration(table);
    if (generation != 0)
        if (const auto found = m_noticeColumns.find(generation); found != m_noticeColumns.end())
            return found->second;
    SNoticeColumns columns;
    columns.condition = table.GetColumnIndex("I_ORDER_CONDITION", -1);
    columns.shortName = table.GetColumnIndex("I_SHORTNAME", -1);
    columns.board = table.GetColumnIndex("TRADEBOARD", -1);
    columns.alertLevel = table.GetColumnIndex("I_ALERT_LEVEL", -1);
    columns.marketLevel = table.GetColumnIndex("I_MARKET_LEVEL", -1);
    columns.activation = table.GetColumnIndex("I_ACTIVATION_PRICE", -1);
    // Generation 0 is not used as a cache key: the positions are looked up again on each call and
    // kept in one shared member. The returned reference then holds only until the next call for
    // such a table overwrites it.
    if (generation == 0) return m_uncachedNoticeColumns = columns;
    return m_noticeColumns[generation] = columns;
}

// The announcements are rare among the rows' changes: the condition is looked at before the
// settings are. A changed condition, or one that a row inserted after the load arrives in, when it is
// one of the announced; else 0.
LONG CServerController::AnnouncedCondition(const SNoticeColumns& columns, const QvDb2::CRow& newRow,
                                           const QvDb2::CRow& oldRow, int change) {
    // The cast is valid only for an index of 0 or more; both callers return earlier when the
    // condition column is missing.
    const auto column = static_cast<unsigned>(columns.condition);
    const LONG condition = newRow.GetField(column).GetLong();
    // oldRow is read only for kRowChanged; any other change code is judged by the load state
    // instead. A change from 10 to 21 gives 21, a change of another field while the condition
    // stays 21 gives 0, and a row inserted with 22 during the load gives 0.
    if (change == kRowChanged ? condition == oldRow.GetField(column).GetLong() : !IsDataLoadComplete())
        return 0;
    const bool announced =
        condition == kNoticeAlertReached || condition == kNoticeLevelReached || condition == kNoticeExecuted;
    return announced ? condition : 0;
}

bool CServerController::OnStopLossRow(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                      const QvDb2::CRow& oldRow, int change) {
    const SNoticeColumns& columns = NoticeColumns(table);
    // Leaving here keeps a table without these columns quiet; PostLevelNotice reads them by name
    // and counts on their being there. The two level columns are checked later, each in the branch
    // that needs it.
    if (columns.condition < 0 || columns.shortName < 0 || columns.board < 0) return true;
    const LONG condition = AnnouncedCondition(columns, newRow, oldRow, change);
    if (condition == 0) return true;
    const CSettings* settings = m_host->GetSettings();
    // One gate serves both the alert and the stop-loss conditions, so either alarm at 1 or 2, or
    // the warning switch, is enough to go on. Which box or alarm follows is decided below by the
    // condition.
    const bool gate =
        (settings && settings->IsWarningOn("take_stop_alert_go")) ||
        IsAlarmValue(settings, "stoploss_deployment", 1) || IsAlarmValue(settings, "alert_deployment", 1) ||
        IsAlarmValue(settings, "stoploss_deployment", 2) || IsAlarmValue(settings, "alert_deployment", 2);
    if (!gate) return true;
    // A row inserted with an announced condition sounds its alarm but posts no box; the box is for
    // a condition seen to change.
    const bool notice = change == kRowChanged;
    if (condition == kNoticeAlertReached) {
        if (columns.alertLevel < 0) return true;
        if (notice) PostLevelNotice(kAlertNotice, table, newRow, "I_ALERT_LEVEL");
        PlayTableAlarm("alert_deployment", table);
    } else if (columns.marketLevel >= 0) {
        // Condition 31 comes through here too and gets the stop-loss alarm without the text that
        // says a level was reached.
        if (notice && condition == kNoticeLevelReached)
            PostLevelNotice(kStopLossNotice, table, newRow, "I_MARKET_LEVEL");
        PlayTableAlarm("stoploss_deployment", table);
    }
    return true;
}

bool CServerController::OnTakeProfitRow(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                        const QvDb2::CRow& oldRow, int change) {
    // The activation price is required up front, unlike the stop-loss levels, because there is
    // just one kind of notice here. Any announced condition sounds the alarm, but only a change to
    // 21 posts the text.
    const SNoticeColumns& columns = NoticeColumns(table);
    if (columns.condition < 0 || columns.shortName < 0 || columns.board < 0 || columns.activation < 0)
        return true;
    const LONG condition = AnnouncedCondition(columns, newRow, oldRow, change);
    if (condition == 0) return true;
    const CSettings* settings = m_host->GetSettings();
    const bool gate = (settings && settings->IsWarningOn("take_stop_alert_go")) ||
                      IsAlarmValue(settings, "takeprofit_deployment", 1) ||
                      IsAlarmValue(settings, "takeprofit_deployment", 2);
    if (!gate) return true;
    if (change == kRowChanged && condition == kNoticeLevelReached)
        PostLevelNotice(kTakeProfitNotice, table, newRow, "I_ACTIVATION_PRICE");
    PlayTableAlarm("takeprofit_deployment", table);
    return true;
}

// One alert a request row: the row in its waiting state has it (the record's table, key and server
// filled in here); in any other state, or deleted, it has none. True when it waits.
bool CServerController::IsRequestWaiting(const QvDb2::CTable& table, const QvDb2::CRow& row, ULONG waiting,
                                         SAlertInfo& alert) {
    const int condition = NoticeColumns(table).condition;
    // Without the column the row's exception tells what is missing.
    const CVarType& state = condition < 0 ? row.GetField(table, "I_ORDER_CONDITION")
                                          : row.GetField(static_cast<unsigned>(condition));
    // The key is field 0 read as unsigned and cast to LONG. WithdrawRequestAlert casts it the same
    // way, and the two must stay alike or an alert stored under one key would not be found under
    // the other.
    const LONG key = static_cast<LONG>(row.GetField(0).GetULong());
    // When the row does not wait, the alert record is left unfilled, so the callers return at once
    // on false. The removal is requested even for a row that had no alert.
    if (state.GetULong() != waiting) {
        m_alerts.RemoveAlert(table.GetName(), key);
        return false;
    }
    alert.rowKey = key;
    alert.tableName = table.GetName();
    alert.serverIndex = m_index;
    return true;
}

// A request that changes while it waits keeps its one alert, with the new texts, and is not announced
// again.
void CServerController::RaiseRequestAlert(const SAlertInfo& alert, const std::string& logText,
                                          const std::string& logCaption) {
    {
        // Finding and replacing happen under one lock, because the index would mean nothing if
        // another thread changed the list in between. The block ends before the event is logged,
        // so the host is not called with the lock held.
        Win32::CLock lock(m_alerts.GetLock());
        const int index = m_alerts.FindAlert(alert.tableName, alert.rowKey);
        if (index >= 0) {
            // The stored record is replaced whole, so the caller has to fill in every field again,
            // not just those that changed.
            m_alerts.ReplaceAt(index, alert);
            return;
        }
    }
    m_host->AddEvent(kEventAlert, logText, logCaption);
    m_alerts.Add(alert);
}

void CServerController::WithdrawRequestAlert(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    // Removes the alert whatever state the row is in, since the condition is not looked at.
    m_alerts.RemoveAlert(table.GetName(), static_cast<LONG>(row.GetField(0).GetULong()));
}

bool CServerController::OnTransactionRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                         int) {
    // Neither the change code nor the load state is consulted, unlike in the stop-loss handler: a
    // row found waiting raises its alert however it arrived.
    SAlertInfo alert;
    if (!IsRequestWaiting(table, newRow, kWithdrawalWaiting, alert)) return true;
    alert.title = m_host->LoadString(IDS_WITHDRAWAL_REQUEST);
    // The format is loaded at run time, so the compiler cannot check it: the resource text must
    // take three strings, in the order client, account, order number.
    alert.text = FormatNotice(m_host->LoadString(IDS_WITHDRAWAL_REQUEST_TEXT).c_str(),
                              NoticeField(newRow, table, "I_CLIENT_FULLNAME").c_str(),
                              NoticeField(newRow, table, "I_ACCOUNT").c_str(),
                              NoticeField(newRow, table, "I_ORDER_NUMBER").c_str());
    // Only this request sets the menu, drawer and sort column; the transfer and margin alerts
    // leave them at the record's defaults.
    alert.menuKind = kTransactionsMenu;
    alert.drawerKind = kTransactionsDrawer;
    alert.sortColumn = kTransactionsSortColumn;
    // The title ends with its own blank.
    RaiseRequestAlert(alert, alert.title + alert.text, "");
    return true;
}

bool CServerController::OnRurTransactionRow(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                            const QvDb2::CRow&, int) {
    SAlertInfo alert;
    if (!IsRequestWaiting(table, newRow, kTransferWaiting, alert)) return true;
    // I_CLIENT_NAME is read as a number, the client's id, despite its name; the full name for the
    // text comes from the model.
    const QvModel::SClientInfo client =
        m_model->GetClient(static_cast<LONG>(newRow.GetField(table, "I_CLIENT_NAME").GetULong()));
    alert.title = m_host->LoadString(IDS_TRANSFER_REQUEST);
    alert.text =
        FormatNotice(kTransferText, client.fullName.c_str(), MarketName(newRow, table, "TRADEBOARD").c_str(),
                     MarketName(newRow, table, "I_TOTRADEBOARD").c_str());
    RaiseRequestAlert(alert, alert.title + " " + alert.text, "");
    return true;
}

namespace {

// Picks the branch in OnMoneyDemandRow that sums the client's portfolio rows instead of quoting
// the demand's own margin fields.
bool IsReservedFundsBoard(const std::string& board) {
    return board == "PSFU" || board == "ETFU" || board == "UXFU";
}

// The rows of a table that `keep` takes; none when the table is missing.
template <class F>
std::vector<QvDb2::CRow> RowsWhere(QvDb2::CTable* table, F&& keep) {
    std::vector<QvDb2::CRow> rows, kept;
    // A null table gives an empty list and keep is not called, so a GetTable result can be passed
    // unchecked. Callers rely on this: having a row in the result proves that the table pointer
    // may be dereferenced.
    if (!table) return kept;
    table->GetAllRows(rows);
    for (QvDb2::CRow& row : rows)
        if (keep(*table, row)) kept.push_back(std::move(row));
    return kept;
}

// The field of a row of a table that may lack the column: 0 then.
double NumberOrZero(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const int column = table.GetColumnIndex(acronym, -1);
    return column < 0 ? 0 : row.GetField(static_cast<unsigned>(column)).GetDouble();
}

}  // namespace

// The figures are read afresh for every demand: a client's margin parameters and reserved funds change
// during the day, and a demand must speak of them as they are now.
bool CServerController::OnMoneyDemandRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                         int) {
    // One of three texts is built: for a reserved-funds board, for a client whose limit type is
    // kLevelsLimitType, and for the rest. All of them end in the same RaiseRequestAlert call.
    SAlertInfo alert;
    if (!IsRequestWaiting(table, newRow, kMarginCallActive, alert)) return true;
    alert.title = m_host->LoadString(IDS_MARGIN_CALL);
    const std::string board = NoticeField(newRow, table, "TRADEBOARD");
    const QvModel::CMarket market = m_model->GetMarket(board);
    const ULONG clientId = newRow.GetField(table, "I_CLIENT_NAME").GetULong();
    // Used on both MAIN_MARGIN and the portfolio table, so it finds the column through the table
    // it is given and not by a fixed index.
    const auto ofClient = [clientId](const QvDb2::CTable& t, const QvDb2::CRow& row) {
        return row.GetField(t, "I_CLIENT_NAME").GetULong() == clientId;
    };
    // With no data source or no such table the client simply has no margin rows, and the figures
    // taken from them below become 0. When there are several rows, the first one is used.
    QvDb2::CTable* margins = m_dataSource ? m_dataSource->GetTable("MAIN_MARGIN") : nullptr;
    const std::vector<QvDb2::CRow> clientMargins = RowsWhere(margins, ofClient);

    if (IsReservedFundsBoard(board)) {
        const std::string account = NoticeField(newRow, table, "I_ACCOUNT");
        const std::string ref = NoticeField(newRow, table, "I_BROKERREF");
        const std::string portfolioName = GetTableNameForMarket(market, kPortfolioTableKind);
        QvDb2::CTable* portfolio =
            m_dataSource && !portfolioName.empty() ? m_dataSource->GetTable(portfolioName.c_str()) : nullptr;
        double reserved = 0;
        for (const QvDb2::CRow& row : RowsWhere(portfolio, ofClient)) {
            // RowsWhere has already narrowed the rows to the client; the account and broker
            // reference narrow them to the position the demand is about.
            if (NoticeField(row, *portfolio, "I_ACCOUNT") != account ||
                NoticeField(row, *portfolio, "I_BROKERREF") != ref)
                continue;
            const LONG type = row.GetField(*portfolio, "I_INSTRUMENT_TYPE").GetLong();
            // Types 0 and 1 count by their free amount and type 2 by I_VM; other types add
            // nothing. Rows of type 0 with 1000 free and type 2 with -300 give 700.
            if (type == 0 || type == 1) reserved += NumberOrZero(*portfolio, row, "I_FREE");
            if (type == 2) reserved += NumberOrZero(*portfolio, row, "I_VM");
        }
        const double limit =
            clientMargins.empty() ? 0 : NumberOrZero(*margins, clientMargins.front(), "I_MARGIN_LIMIT_PSFU");
        // The distance is shown without its sign: 700 reserved against a limit of 1000 gives 300.
        // It is passed twice below, so the resource text needs two floating-point places at its
        // end.
        const double excess = std::fabs(reserved - limit);
        alert.text = FormatNotice(m_host->LoadString(IDS_MARGIN_CALL_RESERVED).c_str(), market.name.c_str(),
                                  m_model->GetClient(static_cast<LONG>(clientId)).fullName.c_str(),
                                  account.c_str(), ref.c_str(), NoticeField(newRow, table, "I_DATE").c_str(),
                                  NoticeField(newRow, table, "I_TIME").c_str(), excess, excess);
    } else {
        // The limit type for board ALLM is looked up under TQBR; any other board is looked up
        // under its own code.
        const std::string limitsBoard = board == "ALLM" ? "TQBR" : board;
        const std::string current = NoticeField(newRow, table, "I_CURRENT_MARGIN");
        if (m_model->GetLimitType(static_cast<LONG>(clientId), limitsBoard) == kLevelsLimitType) {
            // The debt is how far the current margin lies below the starting one: 5000 and 3200
            // give 1800. It is computed from numbers, while the margins themselves are shown as
            // the row's own text.
            const double debt = newRow.GetField(table, "I_START_MARGIN").GetDouble() -
                                newRow.GetField(table, "I_CURRENT_MARGIN").GetDouble();
            alert.text = FormatNotice(m_host->LoadString(IDS_MARGIN_CALL_BELOW_START).c_str(),
                                      current.c_str(), NoticeField(newRow, table, "I_START_MARGIN").c_str(),
                                      debt, NoticeField(newRow, table, "I_MIN_MARGIN").c_str());
        } else {
            // A table without I_REQUIRED_MONEY gives an empty string, so the format keeps its
            // argument and the sentence just lacks the amount phrase.
            const std::string amount = table.GetColumnIndex("I_REQUIRED_MONEY", -1) < 0
                                           ? std::string()
                                           : " в размере " + NoticeField(newRow, table, "I_REQUIRED_MONEY");
            // The target below is 100 divided by this value, so 50 gives 2.
            const double marginValue =
                clientMargins.empty() ? 0 : NumberOrZero(*margins, clientMargins.front(), "I_MARGIN_VALUE");
            const double discount =
                clientMargins.empty() ? 0 : NumberOrZero(*margins, clientMargins.front(), "I_DISCOUNT");
            // No margin value gives no target rather than an infinite one.
            const double target = marginValue == 0 ? 0 : 100 / marginValue;
            alert.text =
                FormatNotice(m_host->LoadString(IDS_MARGIN_CALL_BELOW_LEVEL).c_str(),
                             NoticeField(newRow, table, "I_MARGIN_LIMIT").c_str(), current.c_str(),
                             NoticeField(newRow, table, "I_SROK").c_str(), amount.c_str(), target, discount);
        }
    }
    // Here the title goes to the event log as the caption, while the two other request handlers
    // put it in front of the text and leave the caption empty.
    RaiseRequestAlert(alert, alert.text, alert.title);
    return true;
}
