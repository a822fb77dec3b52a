/*
 * Joins the application controller and its server controllers in both directions. A binding owns
 * one server controller and passes the application's calls down to it or its model, while the host
 * takes the server controllers' calls up to the application controller or across to the parts. The
 * parts create the bindings and keep raw pointers to them by index; the host and the model
 * services find a controller or model through that table. Whichever of the two goes first unhooks
 * itself: a binding leaves the table, and the parts detach the bindings still in it. The demo
 * server functions stand apart and only edit settings in memory.
 */
#include "terminal/server/ServerBinding.h"

#include <charconv>
#include <cstdlib>
#include <memory>

#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/charts/Indicators.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/history/HistoryCache.h"
#include "terminal/server/orders/ServerOrders.h"
#include "terminal/server/valuation/ServerValuation.h"

namespace {

// Null both when no controller is published and when the published one is of another type, so
// callers test the result. It is looked up at each call and never kept, because the controller can
// come and go during the host's life.
CQvAdminController* Admin() { return dynamic_cast<CQvAdminController*>(app::GetProgramController()); }

}  // namespace

// ---- the model ----

CServerAccountModel::CServerAccountModel(CServerController& controller)
    : m_owner(controller), m_model(std::make_unique<QvModel::CModel>(&m_owner)) {}

// Members are destroyed in reverse order of declaration: m_model goes before m_owner, whose
// address it was given. Swapping the two declarations would leave the model with a dead owner.
CServerAccountModel::~CServerAccountModel() = default;

// The catalog's markets stay: the catalog they come from has not changed with the connection.
void CServerAccountModel::Clear() { m_model->ClearUserData(); }

std::vector<QvModel::SClientInfo> CServerAccountModel::GetClients() {
    QvModel::CClientMap clients;
    m_model->GetClients(clients);
    std::vector<QvModel::SClientInfo> list;
    for (const auto& [id, client] : clients) list.push_back(client);
    return list;
}

// ---- the binding ----

CServerControllerBinding::CServerControllerBinding(int index, SServerControllerSetup setup,
                                                   CServerControllerParts* parts)
    : m_parts(parts) {
    // Has to be set before setup is moved into the controller, and replaces any factory the caller
    // supplied. GetModel() relies on the model being of exactly this type.
    setup.makeModel = [](CServerController& owner) { return std::make_unique<CServerAccountModel>(owner); };
    m_controller = std::make_unique<CServerController>(index, std::move(setup));
    // Both receive a plain pointer into the model the controller owns, so it stays valid only as
    // long as that model does.
    m_controller->GetValuation().SetModel(&GetModel());
    m_controller->GetOrders().SetModel(&GetModel());
}

// The parts are told first, while the controller still exists, because Forget() calls
// OnServerGone() so that users of its tables can let go. After DetachFromParts() the pointer is
// null and only the controller is destroyed.
CServerControllerBinding::~CServerControllerBinding() {
    if (m_parts) m_parts->Forget(this);
    m_controller.reset();
}

// The cast is unchecked; it holds because the constructor's makeModel creates nothing but
// CServerAccountModel.
QvModel::CModel& CServerControllerBinding::GetModel() {
    return static_cast<CServerAccountModel&>(m_controller->GetModel()).GetModel();
}

void CServerControllerBinding::Stop() {
    if (m_controller->IsStarted()) m_controller->StopController();
}

app::SClientState CServerControllerBinding::GetCurrentClient() {
    const QvModel::SClientInfo client = GetModel().GetCurrentClient();
    return {static_cast<int>(client.id), static_cast<int>(client.brokerStatus)};
}

int CServerControllerBinding::FindClientByFullName(const std::string& fullName) {
    return static_cast<int>(GetModel().FindClientByFullName(fullName).id);
}

// A failed lookup shows as a record whose rowId is -1, not as an error; GetInstrumentName() uses
// the same test and then returns an empty string.
bool CServerControllerBinding::HasInstrumentBySecCode(const std::string& market, const std::string& secCode) {
    return GetModel().GetInstrumentBySecCode(market, secCode).rowId != -1;
}

std::string CServerControllerBinding::GetInstrumentName(const std::string& market,
                                                        const std::string& secCode) {
    const SSecurityInfo instrument = GetModel().GetInstrumentBySecCode(market, secCode);
    return instrument.rowId == -1 ? std::string() : instrument.shortName;
}

// The service is optional: without it the call does nothing.
void CServerControllerBinding::RebuildDataOnDemandTableKinds() {
    if (auto* manager = m_controller->FindService<CDataOnDemandManager>(EServerService::DataOnDemand))
        manager->BuildBoardTable();
}

// False means either that the service is absent or that ApplyRequests() itself returned false; the
// caller cannot tell which.
bool CServerControllerBinding::ApplyDataOnDemandRequests(const SDataOnDemandSettings& before,
                                                         const SDataOnDemandSettings& after) {
    auto* manager = m_controller->FindService<CDataOnDemandManager>(EServerService::DataOnDemand);
    return manager && manager->ApplyRequests(before, after);
}

void CServerControllerBinding::SaveModelledPortfolio() {
    if (auto* calculator = m_controller->FindService<IOptionsCalcItems>(EServerService::OptionCalculator))
        calculator->SaveModelledPortfolio();
}

void CServerControllerBinding::SetUnderlyingItems(const std::map<std::string, SOptionsCalcItem>& items,
                                                  bool recalculate) {
    if (auto* calculator = m_controller->FindService<IOptionsCalcItems>(EServerService::OptionCalculator))
        calculator->SetOptionsCalcItems(items, recalculate);
}

// ---- the host ----

void CAdminServerHost::ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                                 bool show) {
    // The last two arguments go on in the order show, log, the reverse of this method's own
    // parameters. Both are bool, so the compiler would not notice a mix-up.
    if (CQvAdminController* admin = Admin()) admin->ShowError(caption, text, kind, 0, show, log);
}

void CAdminServerHost::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CQvAdminController* admin = Admin())
        admin->PostToMainWindow(message, wParam, lParam);
    else
        CProgramServerHost::PostToMainWindow(message, wParam, lParam);
}

std::string CAdminServerHost::LoadString(UINT id) {
    CQvAdminController* admin = Admin();
    return admin ? admin->LoadString(id) : CProgramServerHost::LoadString(id);
}

IMarginLibraryClient* CAdminServerHost::GetMarginLibraryClient() { return m_parts.GetMarginLibraryClient(); }

CSettings* CAdminServerHost::GetSettings() {
    CQvAdminController* admin = Admin();
    return admin ? admin->GetSettings() : nullptr;
}

// The answer is 1 for the second language and 0 otherwise, including while there is no application
// controller.
int CAdminServerHost::GetLanguage() {
    CQvAdminController* admin = Admin();
    return admin && admin->IsSecondLanguage() ? 1 : 0;
}

void CAdminServerHost::SetCurrentClient(LONG clientId) {
    if (CQvAdminController* admin = Admin()) admin->SetCurrentClient(static_cast<int>(clientId));
}

void CAdminServerHost::AddEvent(int kind, const std::string& text, const std::string& caption) {
    if (CQvAdminController* admin = Admin()) admin->GetEventLog().AddEvent(kind, text, caption);
}

// Goes through the parts' virtual SaveSettings(), so a derived class decides what is written.
// Without an application controller there are no settings and nothing is saved.
void CAdminServerHost::SaveSettings() {
    if (CSettings* settings = GetSettings()) m_parts.SaveSettings(*settings);
}

CServerController* CAdminServerHost::GetServerController(int index) {
    CServerControllerBinding* binding = m_parts.GetBinding(index);
    return binding ? &binding->GetController() : nullptr;
}

bool CAdminServerHost::IsQvConnectorActive() {
    app::IConnectorServices* connectors = m_parts.GetConnectorServices();
    return connectors && connectors->IsQvConnectorActive();
}

const ConnectorsSettings::ConnectorSettings_QV* CAdminServerHost::GetQvConnectorSettings() {
    CQvAdminController* admin = Admin();
    return admin ? admin->FindQvConnectorSettings() : nullptr;
}

void CAdminServerHost::AllowExtConnectors(bool allowed) {
    if (CQvAdminController* admin = Admin()) admin->AllowConnectors() = allowed;
}

// These three pass the event to virtual hooks of the parts, which do nothing unless a derived
// class overrides them.
void CAdminServerHost::OnLoadEnded(int index) { m_parts.OnServerLoaded(index); }
void CAdminServerHost::OnConnecting(int index) { m_parts.OnServerConnecting(index); }
void CAdminServerHost::OnConnectionLost(int index) { m_parts.OnServerLost(index); }

void CAdminServerHost::SetRiskControl() {
    if (CQvAdminController* admin = Admin()) admin->SetRiskControl(true);
}

void CAdminServerHost::RefreshMarketsView() {
    if (CQvAdminController* admin = Admin()) admin->RefreshMarketsView();
}

bool CAdminServerHost::PostNotice(const std::string& text) {
    CQvAdminController* admin = Admin();
    if (!admin) return CProgramServerHost::PostNotice(text);
    // The message carries only a pointer, so the text is copied to the heap to outlast this call.
    // If posting fails, the unique_ptr frees the copy on return.
    auto copy = std::make_unique<std::string>(text);
    if (!admin->PostToMainWindow(server_messages::kShowNotice, reinterpret_cast<WPARAM>(copy.get()), 0))
        return false;
    // Given up only after the post succeeded: from here the copy belongs to the handler of
    // kShowNotice, which must delete it as a std::string.
    copy.release();
    return true;
}

void CAdminServerHost::PlayAlarm(const std::string& alarmName, int kind, const std::string& key) {
    CQvAdminController* admin = Admin();
    // Null covers both a missing application controller and one without a player; either way no
    // sound is played.
    if (CContinuousSoundController* player = admin ? admin->GetSoundPlayer() : nullptr)
        player->PlayAlarm(alarmName, kind, key);
}

void CAdminServerHost::StopSound(int kind, const std::string& key) {
    CQvAdminController* admin = Admin();
    if (CContinuousSoundController* player = admin ? admin->GetSoundPlayer() : nullptr)
        player->StopSound(kind, key);
}

void CAdminServerHost::NotifyRowAnswer(int index, const std::string& tableName, std::int64_t rowKey,
                                       const QvDb2::CRow* row, const std::string& refusal) {
    if (CQvAdminController* admin = Admin()) admin->PassRowAnswer(index, tableName, rowKey, row, refusal);
}

// ---- the demo server ----

bool UseDemoServer(CSettings& settings) {
    const char* address = std::getenv("TESSAMAR_DEMO_SERVER");
    const char* user = std::getenv("TESSAMAR_DEMO_USER");
    // An unset address variable gives false with nothing changed. An unset user becomes an empty
    // string, which leaves the configured login as it is.
    return address && UseDemoServer(settings, address, user ? user : "");
}

// Every check comes before the first write, so a false result leaves the settings untouched. A
// first server that already has a host is never overridden.
bool UseDemoServer(CSettings& settings, const std::string& text, const std::string& user) {
    if (text.empty() || settings.m_servers.empty()) return false;
    SConnectionSettings& connection = settings.m_servers[0].Connection;
    if (!connection.hosts.empty()) return false;
    // The last colon separates the port, so the host part may contain colons itself: "::1:5000"
    // gives host "::1" and port 5000. A colon at position 0 means there is no host.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    int port = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + colon + 1, end, port);
    // The whole rest must be a number: "host:" fails to parse, "host:50x" stops before the end,
    // and "host:70000" parses but is out of range.
    if (error != std::errc() || stop != end || port <= 0 || port > 65535) return false;
    connection.hosts.assign(1, SHostAddress{text.substr(0, colon), port, "demo"});
    connection.LastHost = 0;
    if (!user.empty()) connection.User = user;
    // The demo server takes every login: no password to ask for.
    connection.SavePasswd = 1;
    connection.AutoConnection = 1;
    return true;
}

// ---- the parts ----

CServerControllerParts::CServerControllerParts() : m_host(*this) {
    // Set here, before any controller is made, because CreateServerController() copies the set
    // into each setup. A later change reaches only controllers created after it.
    m_services.Set(EServerService::DataOnDemand, MakeDataOnDemandFactory());
    m_services.Set(EServerService::HistoryProvider, MakeHistoryProviderFactory());
    m_services.Set(EServerService::HistoryCache, MakeHistoryCacheFactory());
    QvModel::SetModelServices(this);
}

CServerControllerParts::~CServerControllerParts() {
    // Withdraws the registration only if it is still this object's, so another one registered
    // since stays in place.
    if (QvModel::GetModelServices() == this) QvModel::SetModelServices(nullptr);
    for (CServerControllerBinding* binding : m_bindings)
        if (binding) binding->DetachFromParts();
}

app::IndicatorLibraryPtr CServerControllerParts::CreateIndicatorLibrary() {
    // The pointer carries a deleter compiled here, where the library class is fully defined, so
    // its holder does not need that definition.
    return app::IndicatorLibraryPtr(new CIndicatorLibrary,
                                    [](CIndicatorLibrary* library) { delete library; });
}

std::unique_ptr<app::IServerController> CServerControllerParts::CreateServerController(int index) {
    SServerControllerSetup setup;
    setup.host = &m_host;
    setup.services = m_services;
    auto binding = std::make_unique<CServerControllerBinding>(index, std::move(setup), this);
    // The caller owns the binding; the table only refers to it. It has two slots, so index 2 or -1
    // still yields a working binding, but GetBinding() returns null for it.
    if (index >= 0 && static_cast<std::size_t>(index) < m_bindings.size())
        m_bindings[static_cast<std::size_t>(index)] = binding.get();
    return binding;
}

CServerControllerBinding* CServerControllerParts::GetBinding(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_bindings.size()
               ? m_bindings[static_cast<std::size_t>(index)]
               : nullptr;
}

void CServerControllerParts::SaveSettings(CSettings& settings) { settings.Save(); }

void CServerControllerParts::Forget(CServerControllerBinding* binding) {
    for (std::size_t index = 0; index < m_bindings.size(); ++index)
        if (m_bindings[index] == binding) {
            // Called before the slot is cleared, so the hook can still reach the controller
            // through GetBinding(). A binding that was never entered in the table matches no slot
            // and triggers no call.
            OnServerGone(static_cast<int>(index));
            m_bindings[index] = nullptr;
        }
}

QvModel::CModel* CServerControllerParts::GetModel(int serverIndex) {
    CServerControllerBinding* binding = GetBinding(serverIndex);
    return binding ? &binding->GetModel() : nullptr;
}

// Falls back to index 0 while there is no application controller.
int CServerControllerParts::GetCurrentServerIndex() {
    CQvAdminController* admin = Admin();
    return admin ? admin->GetCurrentServerIndex() : 0;
}

void CServerControllerParts::ShowError(const std::string& caption, const std::string& text, bool show) {
    // Errors from the model are passed with logging on; the caller chooses only whether they are
    // also shown.
    m_host.ShowError(caption, text, 0, true, show);
}

void CServerControllerParts::RefreshMarketsView() { m_host.RefreshMarketsView(); }

void CServerControllerParts::SetChosenMarkets(int serverIndex, const std::vector<std::string>& codes,
                                              bool use) {
    if (CServerControllerBinding* binding = GetBinding(serverIndex))
        binding->GetController().SetChosenMarkets(codes, use);
}
