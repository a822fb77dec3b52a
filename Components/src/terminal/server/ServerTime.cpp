// Small services of the server controller: the wait of an order dialog for its row, the server
// time, the client code in the logs, and the data-on-demand refresh.

#include <cctype>
#include <cstdlib>
#include <ctime>

#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseConnection.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"

namespace {

constexpr int kOrdersCategory = 11;

// "dd.mm.yyyy hh:mm:ss" as seconds since 1970 of that local time; false for any other text, which
// the C library's conversion would read as zeros and so as a time decades away.
bool ParseServerTime(const std::string& text, std::time_t& seconds) {
    static const char kLayout[] = "00.00.0000 00:00:00";
    if (text.size() < sizeof kLayout - 1) return false;
    for (std::size_t i = 0; i + 1 < sizeof kLayout; ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kLayout[i] == '0' ? !digit : text[i] != kLayout[i]) return false;
    }
    auto number = [&](std::size_t at, std::size_t length) { return std::atoi(text.substr(at, length).c_str()); };
    std::tm local{};
    local.tm_mday = number(0, 2);
    local.tm_mon = number(3, 2) - 1;
    local.tm_year = number(6, 4) - 1900;
    local.tm_hour = number(11, 2);
    local.tm_min = number(14, 2);
    local.tm_sec = number(17, 2);
    local.tm_isdst = -1;
    if (local.tm_mday < 1 || local.tm_mday > 31 || local.tm_mon < 0 || local.tm_mon > 11 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 60)
        return false;
    seconds = std::mktime(&local);
    return seconds != static_cast<std::time_t>(-1);
}

}  // namespace

// ---- the order-answer wait ----

bool CServerController::QueueTableRequest(const std::string& tableName, std::int64_t rowKey, LONG value) {
    const QvMeta::CTable* table = FindCatalogTable(tableName);
    if (!table || table->GetType() != kOrdersCategory) return false;
    Win32::CLock lock(m_tableRequestLock);
    if (m_tableRequestWaiting) return false;
    m_tableRequestName = tableName;
    m_tableRequestKey = rowKey;
    m_tableRequestValue = value;
    m_tableRequestWaiting = true;
    return true;
}

bool CServerController::TakeTableRequest(const char* tableName, const QvDb2::CRow& row) {
    Win32::CLock lock(m_tableRequestLock);
    if (!m_tableRequestWaiting) return false;
    if (!tableName) throw Win32::CException("CServerController::TakeTableRequest", "tableName == 0");
    if (m_tableRequestName != tableName || row.GetFieldCount() == 0) return false;
    CVarType key = row.GetField(0);
    if (!key.ChangeType(VT_I8) || key.GetInt64() != m_tableRequestKey) return false;
    m_tableRequestName.clear();
    m_tableRequestKey = -1;
    m_tableRequestValue = 0;
    m_tableRequestWaiting = false;
    return true;
}

bool CServerController::IsTableRequestPending() const {
    Win32::CLock lock(m_tableRequestLock);
    return m_tableRequestWaiting;
}

void CServerController::CancelTableRequest() {
    std::string name;
    std::int64_t key = -1;
    LONG value = 0;
    {
        Win32::CLock lock(m_tableRequestLock);
        if (!m_tableRequestWaiting) return;
        name.swap(m_tableRequestName);
        key = m_tableRequestKey;
        value = m_tableRequestValue;
        m_tableRequestKey = -1;
        m_tableRequestValue = 0;
        m_tableRequestWaiting = false;
    }
    m_host->NotifyAnswerWindow(name, key, nullptr, value);
}

void CServerController::DropTableRequest() { CancelTableRequest(); }

void CServerController::NotifyAnswerWindow(const std::string& tableName, std::int64_t rowKey,
                                           const QvDb2::CRow* row) {
    m_host->NotifyAnswerWindow(tableName, rowKey, row, 0);
}

// ---- the server time ----

void CServerController::RequestServerTime() {
    m_serverTimeKnown = false;
    CRequestText request(32);
    request.Fs("100").Gs("52").Fs(nullptr);
    if (m_connection) m_connection->SendRequest(request.GetText(), false);
}

void CServerController::OnServerTime() {
    std::time_t server = 0;
    if (!ParseServerTime(m_serverTime, server)) return;
    m_serverTimeOffset = static_cast<std::int64_t>(server) - static_cast<std::int64_t>(std::time(nullptr));
    m_serverTimeKnown = true;
}

// ---- small services ----

void CServerController::SetClientCodeInLogs(const std::string& clientCode) {
    if (m_connection && m_connection->IsDumpOn())
        if (Win32::CLogFile* dump = m_connection->GetDumpLog()) dump->SetClientCode(clientCode.c_str());
}

void CServerController::RefreshDataOnDemand() {
    auto* manager = FindService<CDataOnDemandManager>(EServerService::DataOnDemand);
    const CSettings* settings = m_host->GetSettings();
    if (manager && settings) manager->Resubscribe(settings->m_dataOnDemand);
}
