/*
 * Keeps one process-wide registry of the connectors, the active router and the connectors'
 * settings records, and answers the program's questions about them. Connectors and records are
 * registered first. CreateRouter then takes over a pending connector choice and starts the
 * matching connector's router, and ReleaseRouter disconnects that router and leaves its
 * destruction to the GUI queue. The settings half moves the records to and from the configuration
 * tree and sets their per-market switches. Queries about those switches answer from a record only
 * while trading is ready and the client's user type is 2. A separate check may fill in a strategy
 * number or turn a market's modes off.
 */
#include "terminal/connectors/ConnectorsManager.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>

#include "platform/com/ComError.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/StoredPasswords.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/Router.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

namespace {

using ConnectorsManager::ConnectorInfo;

// The pointers here own nothing. A router belongs to its ConnectorInfo, and the connectors and
// records belong to whoever registered them, so they must stay alive while they are listed. The
// settings map is keyed by the record's own id.
struct SRegistry {
    std::vector<ConnectorInfo*> connectors;
    CRouter* active = nullptr;
    bool available = true;
    std::map<std::string, ConnectorsSettings::BaseSettings*> settings;
};

// The static is built on the first call, so registration works even when it runs during the
// initialisation of other statics.
SRegistry& Registry() {
    static SRegistry registry;
    return registry;
}

constexpr int kConnectorMessage = 10;
constexpr char kSendAllDealsCaption[] = "Внимание. Режим 'Отправлять все сделки'.";

// Null when the route services are not set. The callers here take null as "not connected" or "no
// client".
CServerController* Server(int index) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetServerController(index) : nullptr;
}

bool IsConnected(int index) {
    CServerController* server = Server(index);
    return server && server->IsConnected();
}

// Server 1 while the own-server connector is the active one, else server 0.
CServerController* TradingServer() {
    // The own-server connector may be active while server 1 does not exist. Server 0 then stands
    // in, so the result is null only when server 0 is missing too.
    CServerController* second = ConnectorsManager::IsQvConnectorActive() ? Server(1) : nullptr;
    return second ? second : Server(0);
}

void LogEvent(const std::string& text) {
    // Without the messages service the text is dropped silently.
    if (app::IMessages* messages = ConnectorServices().messages) messages->AddEvent(kEventError, text);
}

// Compares the id of the resolved connector, not DefaultConnector itself. When the default names
// no registered connector, the first one in the list is what gets compared. With connectors
// disabled the answer is false for every id.
bool ActiveIdIs(const char* id) {
    ConnectorInfo* info = ConnectorsManager::GetActiveConnectorInfo();
    return ConnectorsSettings::ConnectorsEnabled() && info && info->GetId() == id;
}

// Unlike ActiveIdIs, this does not look at the enabled switch. Empty when no connector is
// registered.
std::string ActiveId() {
    ConnectorInfo* info = ConnectorsManager::GetActiveConnectorInfo();
    return info ? info->GetId() : std::string();
}

// 0 the stock market, 1 the futures market, 2 the BEX board.
int MarketOf(const std::string& board) {
    // The derivatives test comes first, so "BEX" is compared only for boards that the model does
    // not count as derivatives.
    if (QvModel::CModel::IsDerivativesMarket(board)) return 1;
    return board == "BEX" ? 2 : 0;
}

// Returns a reference, so the same selector serves both reading and switching. Any market other
// than 1 and 2 falls to the stock entry; the two selectors below do the same.
int& SendAllDeals(ConnectorsSettings::BaseSettings& s, int market) {
    return market == 1 ? s.send_all_deals_f : market == 2 ? s.send_all_deals_bex : s.send_all_deals;
}
int& LoadDeals(ConnectorsSettings::BaseSettings& s, int market) {
    return market == 1   ? s.load_deals_on_connect_f
           : market == 2 ? s.load_deals_on_connect_bex
                         : s.load_deals_on_connect;
}
std::string& StrategyOf(ConnectorsSettings::BaseSettings& s, int market) {
    return market == 1 ? s.strategyid_f : market == 2 ? s.strategyid_bex : s.strategyid;
}

// The market entry a query of that connector reads for the board: QV only the stock one, Quik all
// three, the others the futures one or else the stock one.
int QueryMarket(const std::string& id, const std::string& board) {
    // For a board that MarketOf puts at 2, "Quik" reads entry 2, while "Brevant" reads entry 0,
    // because it has no query entry of its own for that board.
    if (id == "QV") return 0;
    const int market = MarketOf(board);
    if (id == "Quik") return market;
    return market == 1 ? 1 : 0;
}

// The active connector's record when the queries may answer at all.
ConnectorsSettings::BaseSettings* QueryRecord() {
    // Null from this function makes the boolean queries at the end of the namespace return false,
    // so a lost connection or a failed user type lookup reads as "mode off".
    if (!ConnectorsManager::IsTradingReady()) return nullptr;
    CServerController* trading = TradingServer();
    // An unknown user type (0) fails closed, as a plain client's does.
    if (!trading || ConnectorsSettings::GetTMUserType(trading->GetCurrentClientId()) != 2) return nullptr;
    // FindSettings rather than GetSettings, so that a query does not add an entry to the settings
    // map.
    return ConnectorsSettings::FindSettings(ActiveId());
}

void WarnTooManyStrategies(ConnectorsSettings::BaseSettings& record, int market, const std::string& text) {
    // Both switches go off before the message is shown, so the modes are off even when there are
    // no route services to show it.
    SendAllDeals(record, market) = 0;
    LoadDeals(record, market) = 0;
    if (connectors::IRouteServices* services = connectors::GetRouteServices())
        services->ShowError(kSendAllDealsCaption, text, 0, true, true);
}

// The active strategies of the client on the trading server, as S_STRATEGIES lists them.
std::vector<QvDb2::CRow> ActiveStrategies(CServerController& trading, long client, QvDb2::CTable*& table) {
    // Rows come back only if the table and both filter columns were found. A non-empty result
    // therefore guarantees that `table` is not null, and the callers rely on this when they
    // dereference it.
    std::vector<QvDb2::CRow> rows;
    auto* source = trading.GetServerDataSource();
    table = source ? source->FindTable("S_STRATEGIES") : nullptr;
    if (!table || table->GetColumnIndex("I_CLIENT_NAME", -1) < 0 ||
        table->GetColumnIndex("I_ACTIVEFLAG", -1) < 0)
        return rows;
    // The whole table is copied out and filtered here: a row stays when it belongs to the client
    // and its active flag holds the expected value.
    std::vector<QvDb2::CRow> all;
    table->GetAllRows(all);
    for (const QvDb2::CRow& row : all)
        if (row.GetField(*table, "I_CLIENT_NAME").GetInt64() == client &&
            row.GetField(*table, "I_ACTIVEFLAG").GetInt64() == 118)
            rows.push_back(row);
    return rows;
}

std::string StrategyText(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    // A table without the id column gives an empty text instead of a field read against a missing
    // column.
    if (table.GetColumnIndex("I_STRATEGYID", -1) < 0) return {};
    return std::to_string(row.GetField(table, "I_STRATEGYID").GetInt64());
}

// Applies to one market of one connector. It does nothing when the connector has no record, the
// market's mode is off, or a strategy number is already set.
void CheckMarket(const std::string& id, int market) {
    ConnectorsSettings::BaseSettings* record = ConnectorsSettings::FindSettings(id);
    if (!record || !SendAllDeals(*record, market)) return;
    const std::string& strategy = StrategyOf(*record, market);
    // A number must parse as positive to count. The stored default "0" and a text such as "abc"
    // both give 0 and go on to the check, while "15" ends it here.
    if (!strategy.empty() && std::atol(strategy.c_str()) > 0) return;
    CServerController* trading = TradingServer();
    const long client = trading ? trading->GetCurrentClientId() : -1;
    // A missing server gives client -1, so this return also protects the dereference of `trading`
    // below.
    if (client == -1 || client == 0) return;
    QvDb2::CTable* table = nullptr;
    const std::vector<QvDb2::CRow> rows = ActiveStrategies(*trading, client, table);
    int matching = 0, others = 0;
    for (const QvDb2::CRow& row : rows) {
        const int board = MarketOf(row.GetField(*table, "TRADEBOARD").GetString());
        if (market != 0 && board == market)
            ++matching;
        else
            ++others;
    }
    if (matching > 1 || others > 1) {
        const char* kind = market == 1 ? "срочного" : "фондового";
        char text[600];
        std::snprintf(text, sizeof text,
                      "Включен режим коннектора %s 'Отправлять все сделки' для %s рынка.\nВ настройках "
                      "коннектора необходимо указать номер стратегии, куда следует отправлять все "
                      "сделки.\n'Файл-Настройки-Торговля-Настроить'. \nДо указания номера стратегии, режим "
                      "'Отправлять все сделки' для %s рынка будет ОТЛКЛЮЧЕН!",
                      id.c_str(), kind, kind);
        WarnTooManyStrategies(*record, market, text);
    } else if (!rows.empty()) {
        StrategyOf(*record, market) = StrategyText(*table, rows.front());
    }
}

// The variant for the own-server connector, which has a single strategy for all boards. It takes
// the client id from the model instead of from the server controller.
void CheckQv() {
    ConnectorsSettings::BaseSettings* record = ConnectorsSettings::FindSettings("QV");
    if (!record || !record->send_all_deals) return;
    if (!record->strategyid.empty() && std::atol(record->strategyid.c_str()) > 0) return;
    CServerController* trading = TradingServer();
    connectors::IRouteServices* services = connectors::GetRouteServices();
    // The model index follows the choice made in TradingServer: 1 only when the own-server
    // connector is active and server 1 exists, else 0. Client and strategies thus come from the
    // same side.
    QvModel::CModel* model =
        services ? services->GetModel(ConnectorsManager::IsQvConnectorActive() && Server(1) ? 1 : 0)
                 : nullptr;
    const long client = model ? model->GetCurrentClientId() : -1;
    if (!trading || client == -1 || client == 0) return;
    QvDb2::CTable* table = nullptr;
    const std::vector<QvDb2::CRow> rows = ActiveStrategies(*trading, client, table);
    // Two or more active strategies leave the choice to the user, so the mode is switched off with
    // a warning. Exactly one is adopted as the number. With none, the record stays as it is.
    if (rows.size() >= 2) {
        WarnTooManyStrategies(*record, 0,
                              "Включен режим коннектора QV 'Отправлять все сделки'.\nВ настройках коннектора "
                              "необходимо указать номер стратегии, куда следует отправлять все "
                              "сделки.\n'Файл-Настройки-Торговля-Настроить'. \nДо указания номера стратегии, "
                              "режим 'Отправлять все сделки' будет ОТЛКЛЮЧЕН!");
    } else if (rows.size() == 1) {
        record->strategyid = StrategyText(*table, rows.front());
    }
}

}  // namespace

namespace ConnectorsManager {

ConnectorInfo::ConnectorInfo(std::string id, std::string displayName)
    : m_id(std::move(id)), m_displayName(std::move(displayName)) {}

ConnectorInfo::~ConnectorInfo() {
    // The member router is destroyed after this body, so the registry must drop its pointer first
    // or it would point at a dead object.
    if (m_router && Registry().active == m_router.get()) Registry().active = nullptr;
}

// Failures to start arrive as exceptions. Each handler picks a caption and a text, and the shared
// tail discards the router, shows the message and returns null.
CRouter* ConnectorInfo::StartRouter() {
    std::string caption, text;
    try {
        // CreateRouter may also return null without throwing. The active router then becomes null
        // and null is returned, with no message.
        m_router = CreateRouter();
        if (m_router) m_login = m_router->get_login();
        Registry().active = m_router.get();
        return m_router.get();
    } catch (const NoLoginInfo&) {
        text = "Для работы с коннектором необходимо ввести параметры подключения.";
    } catch (const wrongQuikFunc&) {
        caption = "Quik";
        text =
            "Библиотека не содержит необходимых функций.  Возможно, вы пользуетесь старой версией "
            "TRANS2QUIK.dll.  Необходима версия 1.1.0.10 или выше.";
    } catch (const _com_error&) {
        caption = "Brevant";
        text =
            "Для работы с коннектором Brevant необходимо зарегистрировать COM-сервер.\nДля того, чтобы "
            "осуществить регистрацию, перейдите в каталог с установленной программой \"Бревант-Трейд\" и "
            "запустите скрипт \n\"Скрипты\\Reg_COM.bat\"";
    } catch (const WrongBrevantVersion&) {
        // The router has told why.
        m_router.reset();
        return nullptr;
    } catch (const BrevantInitError&) {
        caption = "Brevant";
        text = "Возможно, открыт запущенный ранее терминал \"Бревант-Трейд\" ";
    } catch (const Win32::CException& e) {
        caption = e.GetWhere();
        text = e.GetMessage();
    } catch (...) {
        text = "Неизвестное исключение.";
    }
    // The exception may have come from get_login, after the router was already made, so it has to
    // be discarded here.
    m_router.reset();
    if (app::IMessages* messages = ConnectorServices().messages)
        messages->ShowPrefixedMessage(text, caption, kConnectorMessage);
    return nullptr;
}

// The login is cached, and an empty one is asked for again on the next call. Without a router the
// answer is empty even if a login is still cached.
std::string ConnectorInfo::GetLogin() {
    if (m_login.empty() && m_router) m_login = m_router->get_login();
    return m_router ? m_login : std::string();
}

// Drops the pointers without deleting anything and puts the defaults back: "QV" selected, no
// pending choice, connectors disabled. Connectors and records must be registered again afterwards.
void Reset() {
    SRegistry& registry = Registry();
    registry.connectors.clear();
    registry.settings.clear();
    registry.active = nullptr;
    registry.available = true;
    ConnectorsSettings::DefaultConnector() = "QV";
    ConnectorsSettings::NextConnector().clear();
    ConnectorsSettings::ConnectorsEnabled() = false;
}

// A null or unavailable connector is ignored silently. The order of registration matters, because
// the first entry is the fallback of the lookups below.
void RegisterConnector(ConnectorInfo* info) {
    if (info && info->IsAvailable()) Registry().connectors.push_back(info);
}

// Availability is asked at registration and again here, so a connector that became unavailable in
// between leaves the list. The others keep their order.
void RemoveUnavailableConnectors() {
    std::vector<ConnectorInfo*> kept;
    for (ConnectorInfo* info : Registry().connectors)
        if (info->IsAvailable()) kept.push_back(info);
    Registry().connectors.swap(kept);
}

const std::vector<ConnectorInfo*>& GetConnectors() { return Registry().connectors; }

// An index out of range gives the first connector: with three registered, both -1 and 5 return
// entry 0. Null only when the list is empty.
ConnectorInfo* GetConnector(int index) {
    const auto& list = Registry().connectors;
    if (list.empty()) return nullptr;
    return index < 0 || static_cast<size_t>(index) >= list.size() ? list.front()
                                                                  : list[static_cast<size_t>(index)];
}

// Falls back to the first connector when the default id is not registered, so the result's id may
// differ from DefaultConnector.
ConnectorInfo* GetActiveConnectorInfo() {
    for (ConnectorInfo* info : Registry().connectors)
        if (info->GetId() == ConnectorsSettings::DefaultConnector()) return info;
    return GetConnector(0);
}

// Only the first four characters are compared, so "Quik 7" finds a connector displayed as "Quik".
// No match gives the first connector, not null.
ConnectorInfo* FindConnectorByName(const std::string& name) {
    for (ConnectorInfo* info : Registry().connectors)
        if (info->GetDisplayName().substr(0, 4) == name.substr(0, 4)) return info;
    return GetConnector(0);
}

bool IsConnectorsAvailable() { return Registry().available; }
void SetConnectorsAvailable(bool available) { Registry().available = available; }
// Hands out the flag itself, so a caller can change it without SetConnectorsAvailable.
bool& ConnectorsAvailableFlag() { return Registry().available; }
bool HasConnectors() { return Registry().available && !Registry().connectors.empty(); }

bool IsRouterCreated() { return Registry().active != nullptr; }
CRouter* GetActiveRouter() { return Registry().active; }

bool IsExternalConnectorActive() {
    ConnectorInfo* info = GetActiveConnectorInfo();
    return ConnectorsSettings::ConnectorsEnabled() && info && info->GetId() != "QV";
}
bool IsQvConnectorActive() { return ActiveIdIs("QV"); }
bool IsBrevantConnectorActive() { return ActiveIdIs("Brevant"); }
bool IsTxmlConnectorActive() { return ActiveIdIs("TXML"); }
bool IsQuikConnectorActive() { return ActiveIdIs("Quik"); }

// Needs a router and enabled connectors in both cases. With "QV" selected, servers 0 and 1 must
// both be connected and the router's status is not asked. With any other connector, server 0 must
// be connected and the router must report status 2.
bool IsTradingReady() {
    CRouter* router = Registry().active;
    if (!router || !ConnectorsSettings::ConnectorsEnabled()) return false;
    if (ConnectorsSettings::DefaultConnector() != "QV") return IsConnected(0) && router->get_status() == 2;
    return IsConnected(0) && IsConnected(1);
}

bool CreateRouter() {
    std::string& next = ConnectorsSettings::NextConnector();
    // The pending choice is taken over before any other test, so it becomes the default even if no
    // router can be started afterwards.
    if (!next.empty()) {
        ConnectorsSettings::DefaultConnector() = next;
        next.clear();
    }
    for (ConnectorInfo* info : Registry().connectors) {
        // The id must match exactly. The fallback to the first connector is not used here, so an
        // unregistered default gives false.
        if (info->GetId() != ConnectorsSettings::DefaultConnector()) continue;
        if (!HasConnectors() || !ConnectorsSettings::ConnectorsEnabled()) return false;
        return info->StartRouter() != nullptr;
    }
    return false;
}

// Starts the first registered connector whatever the default id and the enabled switch say.
bool CreateFirstRouter() {
    ConnectorInfo* first = GetConnector(0);
    return first && first->StartRouter() != nullptr;
}

void ReleaseRouter() {
    SRegistry& registry = Registry();
    if (!registry.active) return;
    ConnectorInfo* info = GetActiveConnectorInfo();
    // Cleared before the router is disconnected, so code that runs during drop_connection already
    // sees no active router.
    registry.active = nullptr;
    // The router may belong to a connector that is no longer the selected one.
    for (ConnectorInfo* each : registry.connectors)
        if (each->GetRouter() && (!info || !info->GetRouter())) info = each;
    // Ownership moves out of the ConnectorInfo, which from here on has no router.
    std::unique_ptr<CRouter> router = info ? info->TakeRouter() : nullptr;
    if (!router) return;
    // The connection is dropped before the router is detached, and both happen at once; only the
    // destruction is put off.
    router->drop_connection();
    router->detach();
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (!services) return;
    // A lambda that captures a unique_ptr cannot be copied, while one holding a shared_ptr can.
    // The router is destroyed when the posted call resets it, so calls still on the stack can
    // finish first. Without route services it is destroyed on return from this function.
    std::shared_ptr<CRouter> later(std::move(router));
    services->PostToGui([later]() mutable { later.reset(); });
}

}  // namespace ConnectorsManager

namespace ConnectionManager {

// For callers that cannot go on without a router: throws where the ConnectorsManager function of
// the same name returns null.
CRouter& GetActiveRouter() {
    CRouter* router = ConnectorsManager::GetActiveRouter();
    if (!router)
        throw Win32::CException("ConnectionManager::GetActiveRouter", "The connection is not instantiated");
    return *router;
}

}  // namespace ConnectionManager

namespace ConnectorsSettings {

// A second record with the same id replaces the first. Null is ignored.
void RegisterSettings(BaseSettings* settings) {
    if (settings) Registry().settings[settings->id] = settings;
}

// Leaves the map unchanged when the name is unknown.
BaseSettings* FindSettings(const std::string& name) {
    const auto found = Registry().settings.find(name);
    return found == Registry().settings.end() ? nullptr : found->second;
}

// An unknown name is added to the map with a null record, which is why Save and the callers test
// for null.
BaseSettings* GetSettings(const std::string& name) { return Registry().settings[name]; }

// Without an element the current values stay. Records must be registered before this runs, since a
// child node whose name has no record is skipped.
void CConnectorsSection::Load(const Win32::CConfigNode* element) {
    if (!element) return;
    DefaultConnector() = element->GetAttribute("default", "QV");
    ConnectorsEnabled() = element->GetAttributeInt("enabled", 0) != 0;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        const Win32::CConfigNode& child = *element->GetChild(i);
        if (BaseSettings* record = FindSettings(child.GetName())) record->Load(child);
    }
}

bool CConnectorsSection::Save(Win32::CConfigNode& element) {
    element.SetAttributeInt("enabled", ConnectorsEnabled() ? 1 : 0);
    // A pending choice is written as the default, so it is in force after the next load while the
    // running session keeps its present connector.
    if (!DefaultConnector().empty())
        element.SetAttribute("default",
                             (NextConnector().empty() ? DefaultConnector() : NextConnector()).c_str());
    bool changed = false;
    // Every non-null record is saved, even after one has reported a change.
    for (const auto& [name, record] : Registry().settings)
        if (record && record->Save(*element.AddChild(name.c_str()))) changed = true;
    return changed;
}

// A missing switch reads as off. A missing strategy number reads as "0", which the strategy checks
// treat as not set.
void LoadMarketSwitches(BaseSettings& s, const Win32::CConfigNode& node) {
    s.send_all_deals = node.GetAttributeInt("send_all_deals", 0);
    s.send_all_deals_f = node.GetAttributeInt("send_all_deals_f", 0);
    s.send_all_deals_bex = node.GetAttributeInt("send_all_deals_bex", 0);
    s.load_deals_on_connect = node.GetAttributeInt("load_deals_on_connect", 0);
    s.load_deals_on_connect_f = node.GetAttributeInt("load_deals_on_connect_f", 0);
    s.load_deals_on_connect_bex = node.GetAttributeInt("load_deals_on_connect_bex", 0);
    s.strategyid = node.GetAttribute("strategyid", "0");
    s.strategyid_f = node.GetAttribute("strategyid_f", "0");
    s.strategyid_bex = node.GetAttribute("strategyid_bex", "0");
}

void SaveMarketSwitches(const BaseSettings& s, Win32::CConfigNode& node) {
    node.SetAttributeInt("send_all_deals", s.send_all_deals);
    node.SetAttributeInt("send_all_deals_f", s.send_all_deals_f);
    node.SetAttributeInt("send_all_deals_bex", s.send_all_deals_bex);
    node.SetAttributeInt("load_deals_on_connect", s.load_deals_on_connect);
    node.SetAttributeInt("load_deals_on_connect_f", s.load_deals_on_connect_f);
    node.SetAttributeInt("load_deals_on_connect_bex", s.load_deals_on_connect_bex);
    node.SetAttribute("strategyid", s.strategyid.c_str());
    node.SetAttribute("strategyid_f", s.strategyid_f.c_str());
    node.SetAttribute("strategyid_bex", s.strategyid_bex.c_str());
}

void SavePassword(Win32::CConfigNode& node, const char* name, const std::string& password,
                  const std::string& connector) {
    // When protection fails, the password is not written in any form. The attribute is left alone
    // and the user's log tells which connector is affected.
    if (const std::optional<std::string> sealed = ProtectPassword(password))
        node.SetAttribute(name, sealed->c_str());
    else
        LogEvent("Пароль коннектора " + connector + " не сохранен: защита данных недоступна.");
}

std::string LoadPassword(const Win32::CConfigNode& node, const char* name) {
    return ReadStoredPassword(node.GetAttribute(name, ""), EOldPasswordForm::InvertedBase64).password;
}

// The returned root holds the tree that `element` points into, so the caller must keep it for as
// long as the element is used. Failure is reported by an exception, not by a null result.
std::unique_ptr<Win32::CConfigNode> LoadStoredSettings(const std::string& id,
                                                       const Win32::CConfigNode*& element) {
    element = nullptr;
    const std::string place = "ConnectorSettings_" + id + "::save";
    std::unique_ptr<Win32::CConfigNode> root;
    // Load errors are swallowed so that a throwing load and a null result end in the same
    // exception below, which names the connector.
    try {
        root = Win32::CConfigNode::Load(GetConfigFilePath().c_str());
    } catch (...) {
    }
    if (!root) throw Win32::CException(place.c_str(), "Cannot load xml file");
    const Win32::CConfigNode* connectors = root->FindChild("Connectors");
    if (!connectors)
        throw Win32::CException(place.c_str(), "Cannot find connectors settings block in xml file");
    element = connectors->FindChild(id.c_str());
    if (!element)
        throw Win32::CException(
            place.c_str(),
            ("Cannot find " + id + " settings block in connectors settings in xml file").c_str());
    return root;
}

// Gives 2 or 1 by the client's I_ISALERT field, and 0 when the type could not be read. Exceptions
// are logged here and do not reach the caller.
int GetTMUserType(long clientId) {
    try {
        CServerController* trading = TradingServer();
        auto* source = trading ? trading->GetServerDataSource() : nullptr;
        QvDb2::CTable* clients = source ? source->FindTable("CLIENTS") : nullptr;
        // Thrown inside its own try block, so a missing table takes the same path to the log as
        // any other failure.
        if (!clients)
            throw Win32::CException("ConnectorsSettings::GetTMUserType", "Failed to find table CLIENTS");
        const QvDb2::CRow row = clients->GetRow(CVarType(static_cast<ULONG>(clientId)));
        return row.GetField(*clients, "I_ISALERT").GetULong() == 118 ? 2 : 1;
    } catch (const Win32::CException& e) {
        LogEvent(e.GetMessage());
    } catch (...) {
        LogEvent("Unknown error while ConnectorsSettings::GetTMUserType()");
    }
    return 0;
}

int GetCurrentTMUserType() {
    CServerController* server = Server(0);
    const long client = server ? server->GetCurrentClientId() : -1;
    // Without a positive client id the answer is 0 at once, so nothing is logged while no client
    // is known.
    return client > 0 ? GetTMUserType(client) : 0;
}

// The board chooses which markets change, and an empty board means all that the connector keeps. A
// connector without a record is left alone.
void SetSendAllDeals(int value, const std::string& board) {
    const std::string id = ActiveId();
    BaseSettings* record = GetSettings(id);
    if (!record) return;
    const int flag = value > 0 ? 1 : 0;
    const int market = MarketOf(board);
    if (id == "Quik" || id == "ZeredI") {
        const int last = id == "Quik" ? 2 : 1;
        // With board "BEX", and provided the model does not count it as derivatives, "Quik"
        // changes entry 2 and "ZeredI" entry 0. An empty board sets entries 0 to 2 for "Quik" and
        // 0 to 1 for "ZeredI".
        const int chosen = id == "Quik" ? market : market == 1 ? 1 : 0;
        for (int m = 0; m <= last; ++m)
            if (board.empty() || m == chosen) SendAllDeals(*record, m) = flag;
    } else if (id == "Brevant") {
        // This connector goes by fixed board names instead of MarketOf. A board that is not listed
        // changes nothing.
        if (board.empty()) {
            record->send_all_deals = record->send_all_deals_f = flag;
        } else if (board == "EQBR" || board == "TQBR") {
            record->send_all_deals = flag;
        } else if (board == "PSFU") {
            record->send_all_deals_f = flag;
        }
    } else {
        // The remaining connectors have one switch here, set whatever the board.
        record->send_all_deals = flag;
    }
}

void SetLoadDealsOnConnect(int value) {
    const std::string id = ActiveId();
    BaseSettings* record = GetSettings(id);
    if (!record) return;
    const int flag = value > 0 ? 1 : 0;
    // The last market entry to set: three entries for "Quik", two for "Brevant" and "ZeredI", the
    // stock one alone for the rest.
    const int last = id == "Quik" ? 2 : id == "Brevant" || id == "ZeredI" ? 1 : 0;
    for (int m = 0; m <= last; ++m) LoadDeals(*record, m) = flag;
}

// Needs a connected trading server, because the strategies are read from its tables. Connectors
// not named below are not checked.
void CheckSendAllDealsStrategies() {
    CServerController* trading = TradingServer();
    if (!trading || !trading->IsConnected()) return;
    const std::string id = ActiveId();
    if (id == "QV") {
        CheckQv();
    } else if (id == "Quik") {
        for (int m = 0; m < 3; ++m) CheckMarket(id, m);
    } else if (id == "Brevant" || id == "TXML") {
        for (int m = 0; m < 2; ++m) CheckMarket(id, m);
    }
}

bool IsSendAllDeals(const std::string& board) {
    BaseSettings* record = QueryRecord();
    return record && SendAllDeals(*record, QueryMarket(record->id, board)) != 0;
}

// The strategy is filled in even when the mode is off and the result is false. It stays untouched
// only when no record may answer. The two unnamed parameters have no effect.
bool GetSendAllDealsStrategy(const std::string& board, const std::string&, const std::string&,
                             std::string& strategy) {
    BaseSettings* record = QueryRecord();
    if (!record) return false;
    const int market = QueryMarket(record->id, board);
    strategy = StrategyOf(*record, market);
    return SendAllDeals(*record, market) != 0;
}

bool IsLoadDealsOnConnect(const std::string& board) {
    BaseSettings* record = QueryRecord();
    return record && LoadDeals(*record, QueryMarket(record->id, board)) != 0;
}

bool HasSendAllDealsStrategy(const std::string& board) {
    BaseSettings* record = QueryRecord();
    return record && !StrategyOf(*record, QueryMarket(record->id, board)).empty();
}

// Compares texts, not numbers: "012" does not equal "12".
bool IsSendAllDealsStrategy(const std::string& board, const std::string& strategy) {
    BaseSettings* record = QueryRecord();
    return record && StrategyOf(*record, QueryMarket(record->id, board)) == strategy;
}

}  // namespace ConnectorsSettings

// Null both when no such record is registered and when the record is of another type, since
// dynamic_cast passes a null pointer through.
ConnectorsSettings::ConnectorSettings_TXML* GetTxmlConnectorSettings() {
    return dynamic_cast<ConnectorsSettings::ConnectorSettings_TXML*>(ConnectorsSettings::GetSettings("TXML"));
}

bool IsPsfuBoard(const std::string& board) { return board == "PSFU"; }
