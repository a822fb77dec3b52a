// What the server's rows of stop-loss, take-profit, withdrawal and transfer tables tell the user: the
// notice box and alarm of a reached stop-loss, alert or take-profit, and the pending alert (with its
// event-log line and alarm) of a request while it waits for the staff.

#include <cstdio>

#include "terminal/app/EventLog.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"

namespace {

constexpr LONG kNoticeAlertReached = 22;
constexpr LONG kNoticeLevelReached = 21;
constexpr LONG kNoticeExecuted = 31;
constexpr ULONG kWithdrawalWaiting = 13;
constexpr ULONG kTransferWaiting = 20;
// The table view opened from a withdrawal alert: the transactions' menu, cell drawer and sort column.
constexpr int kTransactionsMenu = 7;
constexpr int kTransactionsDrawer = 2;
constexpr int kTransactionsSortColumn = 24;
// As the system's wsprintf.
constexpr std::size_t kNoticeTextLimit = 1024;

const char* const kAlertNotice =
    "Условие по алерту по инструменту:  %s на рынке:  %s по уровню:  %0.2f достигнуто.";
const char* const kStopLossNotice =
    "Условие по стоплоссу по инструменту  %s на рынке  %s по уровню  %0.2f достигнуто.";
const char* const kTakeProfitNotice =
    "Условие по тейкпрофиту по инструменту:  %s на рынке:  %s по уровню:  %0.2f достигнуто.";
const char* const kTransferText = "Клиент %s просит перевести рублевые средства с %s на %s";

std::string NoticeField(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* acronym) {
    return row.GetField(table, acronym).GetString();
}

// The server's texts go in as arguments only.
template <class... Args>
std::string FormatNotice(const char* format, Args... args) {
    char text[kNoticeTextLimit + 1];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

bool IsAlarmValue(const CSettings* settings, const char* name, int value) {
    return settings && settings->GetAlarm(name).Value == value;
}

}  // namespace

void CServerController::ClearMessageLog() {
    if (auto* log = FindService<IMessageLogService>(EServerService::MessageLog)) log->ClearUnread();
}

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
    const CSettings* settings = m_host->GetSettings();
    if (settings && settings->IsWarningOn("take_stop_alert_go")) m_host->PostNotice(text);
}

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
    if (generation == 0) return m_uncachedNoticeColumns = columns;
    return m_noticeColumns[generation] = columns;
}

// The announcements are rare among the rows' changes: the condition is looked at before the
// settings are. A changed condition, or one that a row inserted after the load arrives in, when it is
// one of the announced; else 0.
LONG CServerController::AnnouncedCondition(const SNoticeColumns& columns, const QvDb2::CRow& newRow,
                                           const QvDb2::CRow& oldRow, int change) {
    const auto column = static_cast<unsigned>(columns.condition);
    const LONG condition = newRow.GetField(column).GetLong();
    if (change == kRowChanged ? condition == oldRow.GetField(column).GetLong() : !IsDataLoadComplete())
        return 0;
    const bool announced =
        condition == kNoticeAlertReached || condition == kNoticeLevelReached || condition == kNoticeExecuted;
    return announced ? condition : 0;
}

bool CServerController::OnStopLossRow(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                      const QvDb2::CRow& oldRow, int change) {
    const SNoticeColumns& columns = NoticeColumns(table);
    if (columns.condition < 0 || columns.shortName < 0 || columns.board < 0) return true;
    const LONG condition = AnnouncedCondition(columns, newRow, oldRow, change);
    if (condition == 0) return true;
    const CSettings* settings = m_host->GetSettings();
    const bool gate =
        (settings && settings->IsWarningOn("take_stop_alert_go")) ||
        IsAlarmValue(settings, "stoploss_deployment", 1) || IsAlarmValue(settings, "alert_deployment", 1) ||
        IsAlarmValue(settings, "stoploss_deployment", 2) || IsAlarmValue(settings, "alert_deployment", 2);
    if (!gate) return true;
    const bool notice = change == kRowChanged;
    if (condition == kNoticeAlertReached) {
        if (columns.alertLevel < 0) return true;
        if (notice) PostLevelNotice(kAlertNotice, table, newRow, "I_ALERT_LEVEL");
        PlayTableAlarm("alert_deployment", table);
    } else if (columns.marketLevel >= 0) {
        if (notice && condition == kNoticeLevelReached)
            PostLevelNotice(kStopLossNotice, table, newRow, "I_MARKET_LEVEL");
        PlayTableAlarm("stoploss_deployment", table);
    }
    return true;
}

bool CServerController::OnTakeProfitRow(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                        const QvDb2::CRow& oldRow, int change) {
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
    const LONG key = static_cast<LONG>(row.GetField(0).GetULong());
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
void CServerController::RaiseRequestAlert(const SAlertInfo& alert, const char* separator) {
    {
        Win32::CLock lock(m_alerts.GetLock());
        const int index = m_alerts.FindAlert(alert.tableName, alert.rowKey);
        if (index >= 0) {
            m_alerts.ReplaceAt(index, alert);
            return;
        }
    }
    m_host->AddEvent(kEventAlert, alert.title + separator + alert.text, "");
    m_alerts.Add(alert);
}

void CServerController::WithdrawRequestAlert(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    m_alerts.RemoveAlert(table.GetName(), static_cast<LONG>(row.GetField(0).GetULong()));
}

bool CServerController::OnTransactionRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                         int) {
    SAlertInfo alert;
    if (!IsRequestWaiting(table, newRow, kWithdrawalWaiting, alert)) return true;
    alert.title = m_host->LoadString(IDS_WITHDRAWAL_REQUEST);
    alert.text = FormatNotice(m_host->LoadString(IDS_WITHDRAWAL_REQUEST_TEXT).c_str(),
                              NoticeField(newRow, table, "I_CLIENT_FULLNAME").c_str(),
                              NoticeField(newRow, table, "I_ACCOUNT").c_str(),
                              NoticeField(newRow, table, "I_ORDER_NUMBER").c_str());
    alert.menuKind = kTransactionsMenu;
    alert.drawerKind = kTransactionsDrawer;
    alert.sortColumn = kTransactionsSortColumn;
    // The title ends with its own blank.
    RaiseRequestAlert(alert, "");
    return true;
}

bool CServerController::OnRurTransactionRow(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                            const QvDb2::CRow&, int) {
    SAlertInfo alert;
    if (!IsRequestWaiting(table, newRow, kTransferWaiting, alert)) return true;
    const QvModel::SClientInfo client =
        m_model->GetClient(static_cast<LONG>(newRow.GetField(table, "I_CLIENT_NAME").GetULong()));
    alert.title = m_host->LoadString(IDS_TRANSFER_REQUEST);
    alert.text =
        FormatNotice(kTransferText, client.fullName.c_str(), MarketName(newRow, table, "TRADEBOARD").c_str(),
                     MarketName(newRow, table, "I_TOTRADEBOARD").c_str());
    RaiseRequestAlert(alert, " ");
    return true;
}
