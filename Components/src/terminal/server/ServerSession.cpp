// The session of a server controller: connecting, the login and its requests, the last connection
// information, the loss of the connection, disconnecting, the server's statuses, the end of the
// initial load, and the table messages and answers that the controller adds to the base's.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/kernel/File.h"
#include "platform/kernel/Sync.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/comm/StatusInfo.h"
#include "terminal/protocol/controller/BaseConnection.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/protocol/controller/BaseSecurity.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/res/server/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/orders/ServerOrders.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"

namespace {

constexpr int kSecurityKindWithExpiry = 12;
constexpr std::size_t kParameterNameLimit = 1023;

const char* const kSecurityCaption = "Ошибка безопасности";

// The services that follow the connection: the book export subscribes its books once it is ready,
// the database export fills its outside tables anew from the reloaded ones.
constexpr EServerService kConnectionServices[] = {EServerService::OrderBookExcelExport,
                                                  EServerService::DatabaseExport};

SServerSettings* ServerSettingsOf(IServerHost& host, int index) {
    CSettings* settings = host.GetSettings();
    if (!settings || index < 0 || static_cast<std::size_t>(index) >= settings->m_servers.size())
        return nullptr;
    return &settings->m_servers[static_cast<std::size_t>(index)];
}

// The log folder without its trailing separator.
std::string LogFolderWithoutSeparator(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

}  // namespace

// ---- connecting ----

std::string CServerController::GetSecurityLibraryPath(int type) {
    return CSettings::GetSecurityLibraryPathForType(type);
}

bool CServerController::OpenServerSecurity(const SServerSettings& server) {
    if (m_security) CloseSecurity();
    if (server.Security.Type == 0) return true;
    std::string failure;
    try {
        OpenSecurity(GetSecurityLibraryPath(server.Security.Type).c_str(), server.Security.Base.c_str(),
                     server.Security.Private.c_str(), server.Security.Public.c_str());
    } catch (const Win32::CException& e) {
        failure = e.GetMessage();
    } catch (...) {
        failure = "Неизвестная ошибка инициализации.";
    }
    if (!failure.empty() || !m_security) {
        if (failure.empty()) failure = "Неизвестная ошибка инициализации.";
        m_host->ShowError(kSecurityCaption, failure, kEventSecError, true, true);
        return false;
    }
    if (m_security->m_systemType == kSecurityKindWithExpiry && m_security->m_expiryKnown) {
        const LONG left = m_security->m_secondsToExpiry;
        char text[256];
        if (left < 0) {
            // Taken as unsigned the seconds of an expired certificate would give no warning at all.
            std::snprintf(text, sizeof text, "Внимание! Срок действия Вашего сертификата истек.");
        } else if (static_cast<ULONG>(left) <=
                   static_cast<ULONG>(QvController::CBaseSecurity::kExpiryWarning)) {
            std::snprintf(text, sizeof text,
                          "Внимание! До истечения срока действия Вашего сертификата осталось %d дней.",
                          static_cast<int>(left / 86400));
        } else {
            return true;
        }
        m_host->ShowError("Предупреждение системы безопасности", text, kEventWarning, true, true);
    }
    return true;
}

bool CServerController::Connect() {
    if (!m_connection) return false;
    // A connection dropped while logged in is made again only once its loss is handled: its report,
    // still queued, would be taken for the new attempt's failure and the loss would go untold.
    if (m_connectionState == kLostWaitingToReconnect && m_loggedIn) return false;
    CSettings* settings = m_host->GetSettings();
    SServerSettings* server = ServerSettingsOf(*m_host, m_index);
    if (!settings || !server) return false;
    if (!settings->IsWarningOn("fileslogcontroller")) settings->SetWarning("fileslogcontroller", true);
    if (!OpenServerSecurity(*server)) return false;

    SConnectionSettings& connection = server->Connection;
    if (m_index == 1) {
        if (!m_host->IsQvConnectorActive()) return false;
        const ConnectorsSettings::ConnectorSettings_QV* qv = m_host->GetQvConnectorSettings();
        if (!qv) return false;
        connection.hosts.assign(1, SHostAddress{qv->host, std::atoi(qv->port.c_str()), std::string()});
        connection.LastHost = 0;
        connection.User = qv->login;
        // The settings file keeps a saved password only in its protected form.
        connection.Passwd = qv->password;
        connection.SavePasswd = 1;
    }
    const SHostAddress* address = connection.GetLastHost();
    if (!address) {
        m_host->AddEvent(kEventError, "Не указан сервер для подключения.", std::string());
        return false;
    }

    QvComm2::SLoginInfo login;
    login.host = address->Addr;
    login.port = static_cast<WORD>(address->Port);
    login.user = connection.User;
    login.password = m_passwordPending ? m_newPassword : connection.Passwd;
    m_connection->SetLoginInfo(login);
    m_connection->SetProxy(server->Proxy.type != QvComm2::CProxySettings::None ? &server->Proxy : nullptr);
    if (connection.MaxSilence != 0) m_connection->SetTimeout(connection.MaxSilence);
    m_connection->SetCompressionMode(connection.UseBinary ? 2 : 1);
    m_connection->m_sendReports = connection.SendDumps;
    // An attempt to make a lost connection again that fails is no new loss: the user was told of the
    // loss once, and hears of the next one after a login.
    m_showLossNotice = m_connectionState != kLostWaitingToReconnect;
    m_host->OnConnecting(m_index);

    if (!m_connection->IsDumpOn()) {
        const char* dump = m_index == 1 ? "TMConn" : (connection.Journal ? "Tessamar" : nullptr);
        if (dump) {
            const std::string folder = LogFolderWithoutSeparator(m_logFolder);
            // The dump takes its limit in bytes as an int: 2048 megabytes and more are its largest.
            const long long megabytes = settings->m_general.logssize;
            const int limit = megabytes <= 0      ? 0
                              : megabytes >= 2048 ? 0x7FFFFFFF
                                                  : static_cast<int>(megabytes << 20);
            m_connection->SetDump(dump, folder.c_str(), limit);
        }
    }

    QvComm2::SSecuritySettings security;
    security.keyContainer = server->Security.Base;
    security.certificateLogin = server->Security.Private;
    security.publicName = server->Security.Public;
    security.useSSL = server->Security.UseSSL ? 1 : 0;
    m_connection->SetSecuritySettings(security);
    // An encrypted private key of the TLS key file opens with the password the user logs in with.
    if (!m_connection->SetSslPasswords(login.password.c_str(), nullptr, nullptr))
        m_connection->SetSslPasswords(nullptr, nullptr, nullptr);

    m_currentConnInfo.host = address->Addr;
    m_currentConnInfo.port = address->Port;
    if (!m_connection->startUp()) return false;
    m_connectionState = kConnecting;
    return true;
}

// ---- login ----

void CServerController::OnLoginComplete(QvController::CCommMessage& item) {
    OnLoginComplete(static_cast<QvController::CCommMessageLoginComplete&>(item).GetResult());
}

void CServerController::OnRecognizeLogin(QvController::CCommMessage& item) {
    OnLoginRecognized(static_cast<QvController::CCommMessageRecognizeLogin&>(item).GetText());
}

void CServerController::OnSecured() { OnHandshakeComplete(); }

void CServerController::OnLoginComplete(int result) {
    if (result != 0) {
        if (m_passwordPending) {
            // The server did not take the change: the stored password stays the one to use.
            m_passwordPending = false;
            m_newPassword.clear();
            m_host->AddEvent(kEventWarning, "Новый пароль не принят сервером: действует прежний пароль.",
                             m_host->LoadString(IDS_ATTENTION));
        }
        return;
    }
    if (m_passwordPending) {
        if (SServerSettings* changed = ServerSettingsOf(*m_host, m_index)) {
            changed->Connection.Passwd = m_newPassword;
            m_host->SaveSettings();
        }
        m_passwordPending = false;
        m_newPassword.clear();
    }
    m_eodlReceived = false;
    m_connectionState = kLoggedIn;
    m_showLossNotice = true;

    const SServerSettings* server = ServerSettingsOf(*m_host, m_index);
    const SConnectionSettings* connection = server ? &server->Connection : nullptr;
    const SHostAddress* address = connection ? connection->GetLastHost() : nullptr;
    m_currentConnInfo.login = connection ? connection->User : std::string();
    m_currentConnInfo.enteredLogin = m_currentConnInfo.login;
    m_currentConnInfo.systemName = GetSystemName();
    m_currentConnInfo.host = address ? address->Addr : std::string();
    m_currentConnInfo.port = address ? address->Port : 0;
    m_currentConnInfo.cryptoKey.clear();
    m_currentConnInfo.lastEntry.clear();
    m_currentConnInfo.session = 0;
    m_currentConnInfo.date = StartOfLocalDay(std::time(nullptr));
    m_currentConnInfo.language = GetEnglishNames() ? "en" : "ru";

    for (const QvModel::SClientInfo& client : m_model->GetClients())
        if (client.login == m_currentConnInfo.enteredLogin) m_ownUserId = client.id;

    DropTableRequest();
    m_awaitedTable.clear();
    m_dataReady = false;
    m_host->PostToMainWindow(server_messages::kRefreshCommandState, 0, 0);
    m_activeClients.clear();
    m_settleCodes.clear();
    m_loggedIn = true;
    m_statusFlag = true;
    m_host->AddEvent(kEventDataBase, m_host->LoadString(IDS_CONNECTED), m_host->LoadString(IDS_ATTENTION));
    if (m_connection)
        if (Win32::CLogFile* dump = m_connection->GetDumpLog())
            dump->SetLogin(m_currentConnInfo.login.c_str());
    m_model->ResetMarketList();
    m_host->PostToMainWindow(server_messages::kConnectionState, 0, 0);
    m_host->PostToMainWindow(server_messages::kLoadProgress, 0, 0);
    if (!UsesSsl()) SendLoginRequests();
}

void CServerController::OnLoginRecognized(const std::string& login) { m_currentConnInfo.login = login; }

void CServerController::OnHandshakeComplete() {
    if (UsesSsl()) SendLoginRequests();
}

void CServerController::SendLoginRequests() {
    if (m_loginRequestDelay) ::Sleep(m_loginRequestDelay);
    CRequestText request(256);
    request.Fs("100")
        .Gs("55")
        .Us("tm")
        .Us(GetProgramVersion())
        .Us(m_host->GetActiveConnectorId())
        .Fs(nullptr);
    request.Fs("120").Gs("CATALOG").Us("0").Rs("0").Rs("3").Rs("4").Gs(nullptr);
    request.Rs("1").Us("=ALL").Rs("2").Us("!" + m_catalog.GetVersion()).Fs(nullptr);
    request.Fs("100").Gs("54").Fs(nullptr);
    RequestServerTime();
    if (m_connection) m_connection->SendRequest(request.GetText(), false);
}

// The server closes the connection once it has taken the new password. It goes only on a logged-in
// connection, so with TLS only after the handshake, as the login does; the dumps leave it out.
int CServerController::RequestPasswordChange(const std::string& password) {
    if (password.find_first_of(std::string("\x1c\x1d\x1e\x1f", 4)) != std::string::npos) return 21;
    if (!m_connection || !m_connection->IsLoggedIn()) {
        // The failure is told without the text that holds the password.
        OnSendFailed("*password change*");
        return 21;
    }
    CRequestText text(64);
    text.Fs("2000").Gs(password).Fs(nullptr);
    return SendText(text.GetText(), true);
}

int CServerController::ChangePassword(const std::string& password) {
    const int sent = RequestPasswordChange(password);
    if (sent == 0) {
        m_newPassword = password;
        m_passwordPending = true;
    }
    return sent;
}

// ---- the last connection information ----

std::string CServerController::GetLastConnInfoPath() {
    return GetControllerDataFolder() + "/lastconninfo.xml";
}

bool CServerController::SaveLastConnInfo(const SLastConnInfo& info) {
    try {
        Win32::CConfigNode node("LastConnInfo");
        node.SetAttribute("login", info.login.c_str());
        node.SetAttribute("ip", info.host.c_str());
        node.SetAttributeUInt("port", static_cast<unsigned>(info.port));
        node.SetAttributeUInt("zentiSession", info.session);
        node.SetAttributeInt("date", static_cast<int>(info.date));
        node.SetAttributeInt("disk", info.disk ? 1 : 0);
        node.SetAttribute("language", info.language.c_str());
        node.Save(GetLastConnInfoPath().c_str());
        return true;
    } catch (const Win32::CException& e) {
        m_host->ShowError("Error while saving last conn info", e.GetMessage(), kEventError, true, false);
        return false;
    }
}

bool CServerController::LoadLastConnInfo(SLastConnInfo& info) {
    // Before the first connection there is none: nothing to tell.
    const std::string path = GetLastConnInfoPath();
    if (::GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    try {
        const std::unique_ptr<Win32::CConfigNode> node = Win32::CConfigNode::Load(path.c_str());
        if (!node) return false;
        info.login = node->GetAttribute("login", "");
        info.host = node->GetAttribute("ip", "");
        info.port = static_cast<LONG>(node->GetAttributeUInt("port", 0));
        info.disk = node->GetAttributeInt("disk", 0) != 0;
        info.session = node->GetAttributeUInt("zentiSession", 0);
        info.date = node->GetAttributeInt("date", 0);
        info.language = node->GetAttribute("language", "");
        return true;
    } catch (const Win32::CException& e) {
        m_host->ShowError(e.GetWhere(), e.GetMessage(), kEventError, true, false);
    } catch (...) {
    }
    return false;
}

bool CServerController::ReadLastConnInfo() { return LoadLastConnInfo(m_lastConnInfo); }

bool CServerController::WriteLastConnInfo() { return SaveLastConnInfo(m_currentConnInfo); }

// ---- the loss of the connection and disconnecting ----

void CServerController::OnConnectionClosed() {
    m_envelopesFirst = false;
    ProcessConnectionLost();
}

void CServerController::ProcessConnectionLost() {
    DropTableRequest();
    SServerSettings* server = ServerSettingsOf(*m_host, m_index);
    const bool autoConnection = server && server->Connection.AutoConnection;
    m_loggedIn = false;
    if (m_connectionState != kDisconnected)
        m_connectionState = autoConnection ? kLostWaitingToReconnect : kDisconnected;
    m_activeClients.clear();
    m_awaitedTable.clear();
    m_dataReady = false;
    m_host->PostToMainWindow(server_messages::kRefreshCommandState, 0, 0);
    m_host->PostToMainWindow(server_messages::kConnectionState, 0, 0);
    m_host->PostToMainWindow(server_messages::kLoadProgress, 2, 0);
    m_eodlReceived = false;
    DropPendingDownloads();
    DropPendingNews();
    CBaseController::OnConnectionClosed();
    m_ownUserId = -1;
    m_lossTime = static_cast<std::uint32_t>(std::time(nullptr));
    m_orders->OnConnectionLost();
    for (const EServerService slot : kConnectionServices)
        if (IServerService* service = GetService(slot)) service->OnConnectionLost();
    m_host->OnConnectionLost(m_index);

    if (m_showLossNotice) {
        std::string text;
        if (m_connectionState == kLostWaitingToReconnect && m_index == 0) {
            char line[1024];
            std::snprintf(line, sizeof line, "%s %d %s", m_host->LoadString(IDS_RECONNECT_EVERY).c_str(),
                          server ? server->Connection.Period : 0,
                          m_host->LoadString(IDS_RECONNECT_HOW).c_str());
            text = line;
        }
        m_host->ShowError(m_host->LoadString(m_index == 1 ? IDS_CONNECTOR_DISCONNECTED : IDS_LINK_ERROR),
                          text, kEventError, true, true);
    }
    if (server && server->Connection.GoThroughList && !server->Connection.hosts.empty()) {
        SConnectionSettings& connection = server->Connection;
        const int count = static_cast<int>(connection.hosts.size());
        connection.LastHost =
            connection.LastHost + 1 >= count || connection.LastHost < 0 ? 0 : connection.LastHost + 1;
    }
    DisconnectDependent();
}

void CServerController::DisconnectDependent() {
    if (m_index == 1) {
        CServerController* first = m_host->GetServerController(0);
        if (first && first != this && first->IsConnected()) first->Disconnect(true, false, false);
    } else if (m_index == 0 && m_host->IsQvConnectorActive()) {
        CServerController* second = m_host->GetServerController(1);
        if (second && second != this && second->IsConnected()) second->Disconnect(true, false, false);
    }
}

bool CServerController::Disconnect(bool showNotice, bool clearQueue, bool final) {
    m_showLossNotice = showNotice;
    if (clearQueue) ClearQueue();
    const SServerSettings* server = ServerSettingsOf(*m_host, m_index);
    const bool autoConnection = server && server->Connection.AutoConnection;
    m_connectionState = !final && autoConnection ? kLostWaitingToReconnect : kDisconnected;
    ClearMessageLog();
    for (const EServerService slot : kConnectionServices)
        if (IServerService* service = GetService(slot)) service->OnConnectionLost();
    if (!m_started) return true;
    return CBaseController::Disconnect();
}

// ---- statuses ----

void CServerController::OnStatus(std::unique_ptr<QvComm2::CStatusInfo> status, QvComm2::CMessage* message) {
    if (!status) return;
    const int code = status->GetCode();
    // A 507 before the login ends the attempt quietly. One read while logged in and handled after the
    // connection died is no such refusal: the loss's report follows it and is told.
    if (code == 507 && !m_loggedIn && (!m_connection || !m_connection->IsLoggedIn()))
        Disconnect(false, false, false);
    if (status->IsError() && m_rowAnswer.IsPending()) {
        // The refusal of the row an editor sent: the editor shows it, the event log keeps it.
        const std::string table = m_rowAnswer.GetTable();
        const std::int64_t key = m_rowAnswer.GetKey();
        m_rowAnswer.TakeRefusal();
        const std::string refusal = status->GetDetail().empty() ? status->GetText() : status->GetDetail();
        m_host->ShowError(status->GetText(), refusal, kEventError, true, false);
        m_host->NotifyRowAnswer(m_index, table, key, nullptr, refusal);
        return;
    }
    if (status->IsError()) {
        const CSettings* settings = m_host->GetSettings();
        const bool quiet =
            (code == 9 || code == 10 || code == 515) && settings && settings->m_general.ErrorNotShow;
        std::string caption = status->GetText();
        if (code == 19)
            caption = m_index == 1
                          ? "Внимание! Произошло отключение коннектора Tessamar от сервера, так как с "
                            "другого рабочего места выполнено подключение с этим же логином."
                          : "Внимание! Произошло отключение программы от сервера, так как с другого "
                            "рабочего места выполнено подключение с этим же логином.";
        // The server's own message (507), such as the session's opening, is news, not a fault.
        m_host->ShowError(caption, status->GetDetail() + " \r\n" + status->GetParams(),
                          code == 507 ? kEventInfo : kEventError, true, !quiet);
        if (code == 2002) m_host->PostToMainWindow(server_messages::kServerStatusShown, 0, 0);
        return;
    }
    if (code == 2006 && message) {
        ApplyServerParameters(*message);
    } else if (code == 101 && message) {
        if (message->GetSize() < 4) {
            m_sessionChanged = true;
        } else {
            const auto session = static_cast<ULONG>(std::strtoul(message->GetFieldText(2), nullptr, 10));
            m_sessionChanged = session != m_sessionNumber;
            m_sessionNumber = session;
            m_currentConnInfo.session = session;
        }
    }
}

void CServerController::ApplyServerParameters(QvComm2::CMessage& message) {
    m_serverParameters.clear();
    m_noMarketsParameter = false;
    m_qvTessamar = false;
    m_signedOrderNames.clear();
    for (int i = 2; i < message.GetFieldCount(); ++i) {
        const std::string field(message.GetFieldText(i), static_cast<std::size_t>(message.GetFieldLength(i)));
        const std::size_t equals = field.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = field.substr(0, std::min(equals, kParameterNameLimit));
        const std::string value = field.substr(equals + 1);
        if (!m_serverParameters.emplace(name, value).second) continue;
        if (name == "QV_MARKETS") {
            SetServerMarkets(value.c_str());
        } else if (name == "QV_TESSAMAR") {
            m_qvTessamar = value == "1";
        } else if (name == "EXT_CONNECTOR") {
            EnableExtConnector(value != "0");
        } else if (name == "QV_SIGNED_ORDER") {
            AddSignedOrderNames(value);
        } else if (name == "RISK_CONTROL_PARAM" && value == "1") {
            m_riskControlRequested = true;
            m_host->SetRiskControl();
        }
    }
    if (!m_serverParameters.count("QV_MARKETS")) {
        SetServerMarkets(nullptr);
        m_noMarketsParameter = true;
    }
    if (!m_serverParameters.count("EXT_CONNECTOR")) EnableExtConnector(true);
    m_host->PostToMainWindow(server_messages::kServerParameters, 0, 0);
    m_currentConnInfo.disk = IsDiskStorage();
}

// ---- the end of the initial load ----

void CServerController::OnLoadComplete() {
    m_envelopesFirst = true;
    OnInitialLoadEnd();
}

void CServerController::OnInitialLoadEnd() {
    CBaseController::OnLoadComplete();
    m_orders->ReplayDeferredOrderChanges();
    m_valuation->RecomputeLotColumns();
    m_host->AddEvent(kEventInfo, m_host->LoadString(IDS_LOAD_ENDED), m_host->LoadString(IDS_ATTENTION));
    m_host->PostToMainWindow(server_messages::kLoadProgress, 2, 0);
    m_dataReady = true;
    m_host->PostToMainWindow(server_messages::kRefreshCommandState, 1, 0);
    m_lastConnInfo = m_currentConnInfo;
    m_latinAtLastLoad = GetEnglishNames();
    if (m_index == 0) RequestNewsList();
    SubscribeFeAndIndexes();
    SubscribeMoneyDemand();
    for (const EServerService slot : kConnectionServices)
        if (IServerService* service = GetService(slot)) service->OnLoadEnded();
    m_host->OnLoadEnded(m_index);
}

// ---- table messages and answers ----

bool CServerController::OnSnapshotMessage(QvComm2::CMessage& message) {
    const bool result = CBaseController::OnSnapshotMessage(message);
    if (message.GetSize() == 3) {
        const std::string name = QvComm2::GetTableName(message);
        if (!m_awaitedTable.empty() && m_awaitedTable == name) {
            m_awaitedTable.clear();
            m_dataReady = true;
            m_host->PostToMainWindow(server_messages::kRefreshCommandState, 1, 0);
        }
        if (name == "CLIENTS" && m_index != 1) m_host->SetCurrentClient(GetCurrentClientId());
    }
    return result;
}

bool CServerController::OnCode230(QvComm2::CMessage& message) {
    LoadSnapshot(message, true);
    if (message.GetSize() < 5) {
        const std::string name = QvComm2::GetTableName(message);
        if (!m_awaitedTable.empty() && m_awaitedTable == name) {
            m_awaitedTable.clear();
            m_dataReady = true;
            m_host->PostToMainWindow(server_messages::kRefreshCommandState, 1, 0);
        }
    }
    return false;
}

bool CServerController::OnCode203(QvComm2::CMessage& message) {
    if (message.GetSize() < 4 && message.GetFieldText(1)[0] != 0 && m_dataSource) {
        if (QvDb2::CTable* table = m_dataSource->FindTable(QvComm2::GetTableName(message).c_str()))
            table->Clear();
    }
    return false;
}

bool CServerController::OnCode220(QvComm2::CMessage& message) {
    if (QvComm2::GetTableName(message) == "CATALOG") return OnCatalogAnswer(message);
    if (QvComm2::GetTableName(message) == "FILES" && OnFilesAnswer(message)) return true;
    if (!m_newsTableName.empty() && QvComm2::GetTableName(message) == m_newsTableName &&
        OnNewsAnswer(message))
        return true;
    // History answers carry the tables' rows of other days: they go to their consumers, never into
    // the tables, also when their request has ended.
    if (CHistoryProvider* history = GetHistoryProvider(); history && history->ProcessAnswer(message))
        return true;
    return OnTableAnswer(message);
}

bool CServerController::OnCode224(QvComm2::CMessage& message) {
    const std::string table = QvComm2::GetTableName(message);
    if (m_instrumentLists.count(table)) return false;
    std::vector<SSecurityInfo> list;
    auto descriptor = [](const std::string& code) {
        SSecurityInfo info;
        info.shortName = code;
        info.name = code;
        info.lotSize = 1;
        info.rowId = 1;
        info.primary = "N";
        return info;
    };
    for (int i = 2; i < message.GetFieldCount(); ++i) {
        if (message.GetByte(i) != QvComm2::US) continue;
        const std::string code(message.GetFieldText(i), static_cast<std::size_t>(message.GetFieldLength(i)));
        if (GetEnglishNames()) list.push_back(descriptor(ToDisplayCode(code)));
        list.push_back(descriptor(code));
    }
    m_instrumentLists.emplace(table, std::move(list));
    return false;
}

// ---- send and security failures ----

void CServerController::OnSendFailed(std::string text) {
    OnStatus(std::make_unique<QvComm2::CStatusInfo>("Сообщение не может быть отправлено.",
                                                    "Нет связи с торговым сервером.", ""),
             nullptr);
    m_host->ShowError("Сообщение не было отправлено: ", text, kEventError, true, false);
}

// Every use of the security context comes here: what a provider refuses (a message that does not
// decrypt or verify) is shown and that one message dropped, never thrown through the message drain.
bool CServerController::EncryptDecrypt(const std::string& input, std::string& output, bool encrypt,
                                       std::vector<BYTE>* signature) {
    return ApplySecurity(input, output, encrypt, signature);
}

bool CServerController::ApplySecurity(const std::string& text, std::string& output, bool encode,
                                      std::vector<BYTE>* buffer) {
    std::string failure;
    try {
        return CBaseController::EncryptDecrypt(text, output, encode, buffer);
    } catch (const Win32::CException& e) {
        failure = std::string("Ошибка безопасности.\n") + e.GetMessage();
    } catch (...) {
        failure = "Ошибка безопасности.\nНеизвестная ошибка кодирования/декодирования.";
    }
    m_host->ShowError(kSecurityCaption, failure, kEventSecError, true, true);
    return false;
}
