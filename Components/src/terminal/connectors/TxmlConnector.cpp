#include "terminal/connectors/TxmlConnector.h"

#include <algorithm>
#include <charconv>

#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/StoredPasswords.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/connectors/TransaqDll.h"
#include "terminal/connectors/TxmlCommands.h"
#include "terminal/connectors/TxmlOrderHistory.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"

using ConnectorsSettings::ConnectorSettings_TXML;

namespace {

constexpr int kTxmlConnectorMessage = 10;
constexpr std::size_t kLongestTxmlPrice = 80;

connectors::IRouteServices* TxmlServices() { return connectors::GetRouteServices(); }

CServerController* TxmlServer0() {
    connectors::IRouteServices* services = TxmlServices();
    return services ? services->GetServerController(0) : nullptr;
}

void RefillOpenDialog() {
    auto* settings = dynamic_cast<CTxmlConnectorSettings*>(GetTxmlConnectorSettings());
    if (settings && settings->openDialog) settings->openDialog->RefillAccounts();
}

void SendTxmlDisconnect() {
    std::unique_ptr<Win32::CConfigNode> answer;
    TransaqDll::Instance().SendText(TXML::kDisconnectCommand, answer);
}

// The router is looked up when the order goes, so an action never reaches a router that has gone.
std::unique_ptr<QvOrder::SOrderAction> MakeTxmlAction(CServerController& server, const SOrderDescription& d,
                                                      bool cancel) {
    return MakeOutsideRouteAction(
        server, d, cancel, "Сообщение коннектора Transaq",
        [](const SOrderDescription& order, bool isCancel, const std::string& price, std::string& failure) {
            connectors::IRouteServices* services = TxmlServices();
            auto* router = services ? dynamic_cast<CRouter_TXML*>(services->GetActiveRouter()) : nullptr;
            if (!router) {
                failure = "нет соединения с коннектором Transaq.";
                return false;
            }
            failure.clear();
            return router->Deliver(order, isCancel, price);
        });
}

}  // namespace

void TellTxml(const std::string& text, int kind) {
    connectors::IRouteServices* services = TxmlServices();
    if (!services) return;
    const std::string caption = kind == kEventSystemMessage ? "Системное сообщение Transaq"
                                : kind == kEventConnectorMessage ? "Сообщение коннектора Transaq"
                                                                 : "Transaq";
    services->ShowError(caption, text, kind, true, true);
}

// ---- the router ----

CRouter_TXML::CRouter_TXML() {
    const ConnectorSettings_TXML* settings = GetTxmlConnectorSettings();
    if (!settings || settings->login.empty() || settings->host.empty())
        throw ConnectorsManager::NoLoginInfo{};
    Win32::SLogHeader header;
    m_log = std::make_unique<Win32::CLogFile>("TMTransaqLog", false, TxmlLogFolder().c_str(),
                                              TxmlLogSizeLimit(), &header);
    TransaqDll& library = TransaqDll::Instance();
    if (!library.IsLoaded() && !library.ConnectToDll(false)) {
        m_log.reset();
        throw Win32::CException("Transaq", "Ошибка. Не удается подключиться к библиотеке.");
    }
    connectors::ActiveConnectorLog() = m_log.get();
    m_generation = library.Attach(this, m_log.get());
    if (connectors::IRouteServices* services = TxmlServices())
        services->PostToGui([generation = m_generation] {
            if (CRouter_TXML* router = TransaqDll::Instance().Live(generation)) router->connect();
        });
}

CRouter_TXML::~CRouter_TXML() {
    TransaqDll& library = TransaqDll::Instance();
    // A router made since took the library over: it stays for that one.
    const bool own = library.Detach(this);
    if (connectors::ActiveConnectorLog() == m_log.get()) connectors::ActiveConnectorLog() = nullptr;
    if (ConnectorSettings_TXML* settings = GetTxmlConnectorSettings())
        if (settings->activeConnection == this) settings->activeConnection = nullptr;
    m_connected = false;
    m_log.reset();
    if (own) library.Unload();
}

void CRouter_TXML::connect() {
    connectionState = kConnecting;
    ConnectorSettings_TXML* settings = GetTxmlConnectorSettings();
    if (!settings) return;
    settings->clients.clear();
    settings->activeConnection = this;
    TXML::OutputConnect command(settings->login, settings->password, settings->host, settings->port);
    if (!TransaqDll::Instance().Send(command)) {
        show_command_error(command.GetAnswer(), "Ошибка при формировании команды подключения!");
        notify_disconnect();
    }
}

void CRouter_TXML::show_command_error(const Win32::CConfigNode* answer, const std::string& text) {
    const Win32::CConfigNode* message = answer ? answer->FindChild("message") : nullptr;
    TellTxml(message ? text + ": " + message->GetText() : text, kTxmlConnectorMessage);
}

void CRouter_TXML::drop_connection() {
    if (connectionState == kConnected)
        if (connectors::IRouteServices* services = TxmlServices())
            services->GetStrategies().OnConnectionLost(0, "Коннектор TXML отключен");
    if (connectionState == kConnected || connectionState == kConnecting) SendTxmlDisconnect();
}

int CRouter_TXML::get_status() {
    if (connectionState == kConnected) return 2;
    return connectionState == kConnecting ? 3 : 0;
}

void CRouter_TXML::OnTxmlConnected() {
    TXML::OutputGetSecurities securities;
    TransaqDll::Instance().Send(securities);
    TXML::OutputGetConnectorVersion version;
    TransaqDll::Instance().Send(version);
}

void CRouter_TXML::OnTxmlDisconnected() { process_disconnected(); }

void CRouter_TXML::OnTxmlError() { notify_disconnect(); }

void CRouter_TXML::process_position(const SExtPosition& position) {
    SExtPosition p = position;
    p.instrumentType = 2;
    CRouter::process_position(p);
}

void CRouter_TXML::WritePosition(SExtPosition& p) {
    connectors::IRouteServices* services = TxmlServices();
    QvModel::CModel* model = services ? services->GetModel(0) : nullptr;
    SSecurityInfo instrument;
    if (model) {
        instrument = model->GetInstrument(p.board, p.name);
        if (instrument.rowId == -1) instrument = model->GetInstrumentBySecCode(p.board, p.name);
    }
    p.shortName = instrument.rowId != -1 ? instrument.shortName : p.name;
    process_position(p);
}

const TXML::SSecurity* CRouter_TXML::FindSecurity(const std::string& shortName) const {
    const auto found = data.byShortName.find(shortName);
    return found == data.byShortName.end() || found->second.empty() ? nullptr : found->second.front().get();
}

bool CRouter_TXML::Deliver(const SOrderDescription& d, bool cancel, const std::string& price) {
    std::lock_guard<std::recursive_mutex> guard(OrdersLock());
    TransaqDll& library = TransaqDll::Instance();
    if (cancel) {
        TXML::OutputDropOrder command(d.orderNumber);
        if (library.Send(command)) return true;
        show_command_error(command.GetAnswer(), "Ошибка при снятии заявки");
        return false;
    }
    const TXML::SSecurity* security = FindSecurity(d.shortName);
    if (!security) {
        Tell("Инструмент не найден в коннекторе TXML", kTxmlConnectorMessage);
        show_command_error(nullptr, "Ошибка при выставлении заявки");
        return false;
    }
    const ConnectorSettings_TXML* settings = GetTxmlConnectorSettings();
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(d.board);
    TXML::OutputOrderSend command;
    command.secid = std::to_string(security->secid);
    command.brokerref = d.source;
    if (settings)
        command.client = derivatives                             ? settings->account_f
                         : QvModel::CModel::IsBexMarket(d.board) ? settings->account_bex
                                                                 : settings->account;
    if (d.orderType == 1)
        command.byMarket = true;
    else
        command.price = price.substr(0, kLongestTxmlPrice);
    command.useCredit = !derivatives;
    command.quantity = std::to_string(d.quantity);
    command.direction = d.direction;
    if (!library.Send(command)) {
        show_command_error(command.GetAnswer(), "Ошибка при выставлении заявки");
        const Win32::CConfigNode* message =
            command.GetAnswer() ? command.GetAnswer()->FindChild("message") : nullptr;
        connectors::LogRefusedStrategyOrder("CRouter_TXML.", d, message ? message->GetText() : std::string());
        return false;
    }
    const std::string id = command.GetAnswer()->GetAttribute("transactionid", "-1");
    std::int64_t transaction = -1;
    if (std::from_chars(id.data(), id.data() + id.size(), transaction).ec != std::errc()) transaction = -1;
    if (transaction < 0) {
        // Taken all the same: sending it again would place it twice.
        if (m_log) m_log->Write("\n\nneworder", ("accepted without a transaction id: " + id).c_str());
        return true;
    }
    TxmlTransactionKeys()[transaction] = d.source;
    return true;
}

bool CRouter_TXML::order_prepare(COrder* order) {
    connectors::IRouteServices* services = TxmlServices();
    CServerController* server = TxmlServer0();
    if (!order || !services || !server) return false;
    if (order->GetReadyAction()) return true;
    SOrderDescription& d = order->GetDescription();
    if (!(d.known & SOrderInstrument::kShortNameKnown) || d.shortName.empty() || !d.boardKnown)
        connectors::ResolveOrderInstrument(*services, d);
    if (!FindSecurity(d.shortName)) {
        Tell("Инструмент не найден в коннекторе TXML", kTxmlConnectorMessage);
        show_command_error(nullptr, "Ошибка при выставлении заявки");
        return false;
    }
    auto action = MakeTxmlAction(*server, d, false);
    if (!QvOrder::ReadyOrders(*action)) return false;
    order->SetReadyAction(std::move(action));
    return true;
}

bool CRouter_TXML::order_send(COrder* order) { return SendPreparedOrder(*this, order, "CRouter_TXML"); }

bool CRouter_TXML::order_cancel(COrder* order) { return SendOutsideCancel(order, MakeTxmlAction); }

bool IsTxmlRouterLive() {
    connectors::IRouteServices* services = TxmlServices();
    if (!services || services->GetActiveConnectorId() != "TXML") return false;
    auto* router = dynamic_cast<CRouter_TXML*>(services->GetActiveRouter());
    const int status = router ? router->get_status() : 0;
    return status == 2 || status == 3;
}

bool TXML_connector_info::IsAvailable() { return TransaqDll::Instance().TryLoad(); }

// ---- the account request of the settings dialog ----

void TxmlClientReported(bool remove, const std::string& id, const std::string& market) {
    ConnectorSettings_TXML* settings = GetTxmlConnectorSettings();
    if (!settings) return;
    const std::pair<std::string, int> entry(id, TXML::ClientMarketNumber(market));
    auto& list = settings->clients;
    const auto found = std::find(list.begin(), list.end(), entry);
    if (remove && found != list.end()) list.erase(found);
    if (!remove && found == list.end()) list.push_back(entry);
}

void TxmlAccountsReceived() {
    SendTxmlDisconnect();
    const ConnectorSettings_TXML* settings = GetTxmlConnectorSettings();
    TellTxml(
        !settings || settings->clients.empty() ? "Список счетов пуст." : "Список счетов успешно получен.",
        kTxmlConnectorMessage);
    RefillOpenDialog();
}

void TxmlAccountsFailed(const std::string& text) {
    SendTxmlDisconnect();
    TellTxml("Список счетов не получен. Произошла ошибка:\n " + text, kTxmlConnectorMessage);
    RefillOpenDialog();
}

// ---- settings ----

namespace {

struct SStoredConnection {
    std::string host, port, login, password;
};

// What the settings file holds now; empty values when it cannot be read or lacks the element.
SStoredConnection StoredTxmlConnection() {
    SStoredConnection stored;
    try {
        const Win32::CConfigNode* txml = nullptr;
        const auto root = ConnectorsSettings::LoadStoredSettings("TXML", txml);
        stored.host = txml->GetAttribute("host", "");
        stored.port = txml->GetAttribute("port", "");
        stored.login = txml->GetAttribute("login", "");
        stored.password = ConnectorsSettings::LoadPassword(*txml, "password");
    } catch (const Win32::CException&) {
        stored = SStoredConnection();
    }
    return stored;
}

}  // namespace

void CTxmlConnectorSettings::Load(const Win32::CConfigNode& node) {
    host = node.GetAttribute("host", "");
    port = node.GetAttribute("port", "");
    login = node.GetAttribute("login", "");
    password = ConnectorsSettings::LoadPassword(node, "password");
    account = node.GetAttribute("account", "");
    account_f = node.GetAttribute("account_f", "");
    account_bex = node.GetAttribute("account_bex", "");
    ConnectorsSettings::LoadMarketSwitches(*this, node);
}

bool CTxmlConnectorSettings::Save(Win32::CConfigNode& node) {
    const SStoredConnection stored = StoredTxmlConnection();
    const bool changed =
        stored.host != host || stored.port != port || stored.login != login || stored.password != password;
    node.SetAttribute("host", host.c_str());
    node.SetAttribute("port", port.c_str());
    node.SetAttribute("login", login.c_str());
    ConnectorsSettings::SavePassword(node, "password", password, "TXML");
    ConnectorsSettings::SaveMarketSwitches(*this, node);
    node.SetAttribute("account", account.c_str());
    node.SetAttribute("account_f", account_f.c_str());
    node.SetAttribute("account_bex", account_bex.c_str());
    return changed;
}
