// What the server's rows of stop-loss, take-profit, withdrawal and transfer tables tell the user: the
// notice box and alarm of a reached stop-loss, alert or take-profit, and the pending alert (with its
// event-log line and alarm) of a request while it waits for the staff.

#include <cstdio>

#include "terminal/app/EventLog.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/settings/Settings.h"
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

bool HasNoticeColumns(const QvDb2::CTable& table, std::initializer_list<const char*> acronyms) {
    for (const char* acronym : acronyms)
        if (table.GetColumnIndex(acronym, -1) < 0) return false;
    return true;
}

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

bool CServerController::OnStopLossRow(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                      const QvDb2::CRow& oldRow, int change) {
    const CSettings* settings = m_host->GetSettings();
    const auto gate = [settings] {
        return (settings && settings->IsWarningOn("take_stop_alert_go")) ||
               IsAlarmValue(settings, "stoploss_deployment", 1) ||
               IsAlarmValue(settings, "alert_deployment", 1) ||
               IsAlarmValue(settings, "stoploss_deployment", 2) ||
               IsAlarmValue(settings, "alert_deployment", 2);
    };
    const bool hasAlertLevel = table.GetColumnIndex("I_ALERT_LEVEL", -1) >= 0;
    const bool hasMarketLevel = table.GetColumnIndex("I_MARKET_LEVEL", -1) >= 0;
    if (change == kRowChanged) {
        if (!gate() || !HasNoticeColumns(table, {"I_ORDER_CONDITION", "I_SHORTNAME", "TRADEBOARD"}))
            return true;
        const LONG condition = newRow.GetField(table, "I_ORDER_CONDITION").GetLong();
        if (condition == oldRow.GetField(table, "I_ORDER_CONDITION").GetLong()) return true;
        if (condition == kNoticeAlertReached && hasAlertLevel) {
            PostLevelNotice(kAlertNotice, table, newRow, "I_ALERT_LEVEL");
            PlayTableAlarm("alert_deployment", table);
        } else if (condition == kNoticeLevelReached && hasMarketLevel) {
            PostLevelNotice(kStopLossNotice, table, newRow, "I_MARKET_LEVEL");
            PlayTableAlarm("stoploss_deployment", table);
        } else if (condition == kNoticeExecuted && hasMarketLevel) {
            PlayTableAlarm("stoploss_deployment", table);
        }
        return true;
    }
    // A row that arrives after the load already in a reached state sounds without a notice.
    if (!IsDataLoadComplete() || !gate() ||
        !HasNoticeColumns(table, {"I_ORDER_CONDITION", "I_SHORTNAME", "TRADEBOARD"}))
        return true;
    const LONG condition = newRow.GetField(table, "I_ORDER_CONDITION").GetLong();
    if (condition == kNoticeAlertReached && hasAlertLevel)
        PlayTableAlarm("alert_deployment", table);
    else if ((condition == kNoticeLevelReached || condition == kNoticeExecuted) && hasMarketLevel)
        PlayTableAlarm("stoploss_deployment", table);
    return true;
}

bool CServerController::OnTakeProfitRow(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                        const QvDb2::CRow& oldRow, int change) {
    const CSettings* settings = m_host->GetSettings();
    const bool gate = (settings && settings->IsWarningOn("take_stop_alert_go")) ||
                      IsAlarmValue(settings, "takeprofit_deployment", 1) ||
                      IsAlarmValue(settings, "takeprofit_deployment", 2);
    if (!gate ||
        !HasNoticeColumns(table, {"I_ORDER_CONDITION", "I_SHORTNAME", "TRADEBOARD", "I_ACTIVATION_PRICE"}))
        return true;
    const LONG condition = newRow.GetField(table, "I_ORDER_CONDITION").GetLong();
    const bool announced =
        condition == kNoticeLevelReached || condition == kNoticeAlertReached || condition == kNoticeExecuted;
    if (change == kRowChanged) {
        if (condition == oldRow.GetField(table, "I_ORDER_CONDITION").GetLong() || !announced) return true;
        if (condition == kNoticeLevelReached)
            PostLevelNotice(kTakeProfitNotice, table, newRow, "I_ACTIVATION_PRICE");
        PlayTableAlarm("takeprofit_deployment", table);
    } else if (IsDataLoadComplete() && announced) {
        PlayTableAlarm("takeprofit_deployment", table);
    }
    return true;
}

// In its waiting state a request row raises one more alert of the row (the record's table, key and
// server filled in); in any other state it withdraws the row's oldest. True when it waits.
bool CServerController::IsRequestWaiting(const QvDb2::CTable& table, const QvDb2::CRow& row, ULONG waiting,
                                         SAlertInfo& alert) {
    alert.rowKey = static_cast<LONG>(row.GetField(0).GetULong());
    alert.tableName = table.GetName();
    alert.serverIndex = m_index;
    if (row.GetField(table, "I_ORDER_CONDITION").GetULong() == waiting) return true;
    m_alerts.RemoveAlert(alert.tableName, alert.rowKey);
    return false;
}

void CServerController::RaiseRequestAlert(const SAlertInfo& alert, const char* separator) {
    m_host->AddEvent(kEventAlert, alert.title + separator + alert.text, "");
    m_alerts.Add(alert);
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
