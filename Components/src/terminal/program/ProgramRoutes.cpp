/*
 * Connects the router and order code to the rest of the program: the object installs itself as the
 * process's route services and answers each request from one of three sources. Server controllers
 * and models come from the binding lookup, settings, confirmation and errors from the application
 * controller in the slot, and routers from its own member or, failing that, the connectors
 * manager. The slot is read anew at each call, so the methods cope with an empty one by returning
 * null, false or server 0. Work for the GUI goes through the process queue and is tied to this
 * object's lifetime.
 */
#include "terminal/program/ProgramRoutes.h"

#include <utility>
#include <vector>

#include "terminal/app/AdminController.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/Router.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/connectors/ui/OrderConfirmDlg.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"

namespace program {

namespace {

// Wraps a function as a queue entry that owns itself: Run deletes the object once the work has
// returned, so it must be created with new and not touched after a successful Run.
class CWorkCallback : public CustomCallback {
public:
    explicit CWorkCallback(std::function<void()> work) : m_work(std::move(work)) {}
    // A work that throws leaves the callback to the queue, which destroys it.
    void Run() override {
        // The work is moved to a local, so the function and its captures outlive the delete below
        // and are destroyed when Run returns. On an exception the delete is skipped, and unwinding
        // destroys the local.
        const std::function<void()> work = std::move(m_work);
        work();
        delete this;
    }

private:
    std::function<void()> m_work;
};

}  // namespace

CProgramRoutes::CProgramRoutes(BindingLookup bindings, const CControllerSlot& controller)
    : m_bindings(std::move(bindings)), m_controller(controller) {
    connectors::SetRouteServices(this);
}

CProgramRoutes::~CProgramRoutes() {
    // The connector manager's router goes with its connector.
    if (m_router) ReleaseRouter();
    // The registration is cleared only if it still points here, so destroying this object does not
    // unregister another that was installed later.
    if (connectors::GetRouteServices() == this) connectors::SetRouteServices(nullptr);
}

// The old router is released before the new one is stored, so the two are never held together.
// With none held here, the release goes to the connectors manager instead, even when the argument
// is null.
void CProgramRoutes::SetRouter(std::unique_ptr<CRouter> router) {
    ReleaseRouter();
    m_router = std::move(router);
}

CRouter* CProgramRoutes::GetActiveRouter() {
    return m_router ? m_router.get() : ConnectorsManager::GetActiveRouter();
}

bool CProgramRoutes::IsExternalConnectorActive() { return ConnectorsManager::IsExternalConnectorActive(); }

std::string CProgramRoutes::GetActiveConnectorId() {
    // No active connector gives an empty id rather than an error.
    ConnectorsManager::ConnectorInfo* info = ConnectorsManager::GetActiveConnectorInfo();
    return info ? info->GetId() : std::string();
}

// An unknown connector, a missing record and an unknown name all give an empty string, so callers
// can't tell them from a blank setting. For example, "TXML" with "dir" gives an empty string,
// since only the Quik branch knows that name.
std::string CProgramRoutes::GetConnectorSetting(const std::string& connector, const std::string& name) {
    if (connector == "Brevant") {
        const ConnectorsSettings::ConnectorSettings_Brevant& brevant = BrevantSettings();
        if (name == "login") return brevant.login;
        if (name == "login_f") return brevant.login_f;
        return {};
    }
    if (connector == "TXML") {
        const ConnectorsSettings::ConnectorSettings_TXML* txml = GetTxmlConnectorSettings();
        if (!txml) return {};
        if (name == "login") return txml->login;
        if (name == "account") return txml->account;
        if (name == "account_f") return txml->account_f;
        if (name == "account_bex") return txml->account_bex;
        return {};
    }
    // Any other connector name ends here with a null pointer; the cast also gives null if the
    // record found is of another type.
    const auto* quik = connector == "Quik" ? dynamic_cast<const ConnectorsSettings::ConnectorSettings_Quik*>(
                                                 ConnectorsSettings::FindSettings(connector))
                                           : nullptr;
    if (!quik) return {};
    if (name == "code") return quik->code;
    if (name == "account") return quik->account;
    if (name == "acc_f") return quik->acc_f;
    if (name == "acc_bex") return quik->acc_bex;
    if (name == "client_code_bex") return quik->client_code_bex;
    if (name == "dir") return quik->dir;
    return {};
}

std::string CProgramRoutes::GetBrevantAccount(bool futures) {
    const CRouter_Brevant* router = ActiveBrevantRouter();
    return router ? router->GetAccount(futures).account : std::string();
}

void CProgramRoutes::ReleaseRouter() {
    if (!m_router) {
        ConnectorsManager::ReleaseRouter();
        return;
    }
    // The router stays in m_router while it disconnects and detaches, so GetActiveRouter still
    // returns it during both calls; it is destroyed last.
    m_router->drop_connection();
    m_router->detach();
    m_router.reset();
}

CServerController* CProgramRoutes::GetServerController(int index) {
    CServerControllerBinding* binding = m_bindings(index);
    return binding ? &binding->GetController() : nullptr;
}

CServerController* CProgramRoutes::GetCurrentServerController() {
    CQvAdminController* admin = m_controller.Get();
    // Without an application controller the current server is taken to be index 0, as in
    // GetCurrentModel.
    return GetServerController(admin ? admin->GetCurrentServerIndex() : 0);
}

QvModel::CModel* CProgramRoutes::GetModel(int index) {
    CServerControllerBinding* binding = m_bindings(index);
    return binding ? &binding->GetModel() : nullptr;
}

QvModel::CModel* CProgramRoutes::GetCurrentModel() {
    CQvAdminController* admin = m_controller.Get();
    return GetModel(admin ? admin->GetCurrentServerIndex() : 0);
}

std::map<std::int64_t, std::string> CProgramRoutes::GetClientCodes() {
    std::map<std::int64_t, std::string> codes;
    CServerController* controller = GetServerController(0);
    auto* source = controller ? controller->GetServerDataSource() : nullptr;
    QvDb2::CTable* clients = source ? source->FindTable("CLIENTS") : nullptr;
    // The -1 is the value returned for an absent column, so a missing controller, source, table or
    // column all give an empty map.
    if (!clients || clients->GetColumnIndex("I_CLIENTCODE", -1) < 0) return codes;
    std::vector<QvDb2::CRow> rows;
    clients->GetAllRows(rows);
    // The row's first field is the key; if it repeats, the later row's code replaces the earlier
    // one.
    for (const QvDb2::CRow& row : rows)
        codes[row.GetField(0).GetInt64()] = row.GetField(*clients, "I_CLIENTCODE").GetString();
    return codes;
}

void CProgramRoutes::DisconnectAll() {
    // Indexes 0 and 1 are tried, and an index without a binding is skipped.
    for (int index = 0; index < 2; ++index)
        if (CServerControllerBinding* binding = m_bindings(index)) binding->Disconnect(false, false, true);
}

CSettings* CProgramRoutes::GetSettings() {
    CQvAdminController* admin = m_controller.Get();
    return admin ? admin->GetSettings() : nullptr;
}

bool CProgramRoutes::ConfirmOrder(COrder& order) {
    CQvAdminController* admin = m_controller.Get();
    // Without an application controller nobody can confirm, so the order counts as refused.
    return admin && admin->ConfirmOrder(order) != 0;
}

std::shared_ptr<app::IOrderConfirmDialog> CProgramRoutes::MakeConfirmDialog(COrder& order,
                                                                            bool strategyDialog) {
    if (strategyDialog) return std::make_shared<CTmOrderConfirmDlg>(order);
    return std::make_shared<CTmSimpleOrderConfirmDlg>(order);
}

void CProgramRoutes::ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                               bool show) {
    // The flags change places: this method takes log before show, while the controller's call
    // takes show first.
    if (CQvAdminController* admin = m_controller.Get()) admin->ShowError(caption, text, kind, 0, show, log);
}

void CProgramRoutes::PostToGui(std::function<void()> work) {
    // The queue is the process's: work still waiting when these routes go (a program closed, and
    // another made in the same process) is dropped rather than run against them.
    CCustomCallbackQueue::Instance().Post(new CWorkCallback(
        [alive = std::weak_ptr<const bool>(m_alive), work = std::move(work)] {
            // The weak pointer expires with m_alive, so late work is still taken off the queue but
            // does nothing.
            if (alive.lock()) work();
        }));
}

connectors::IStrategyOrders& CProgramRoutes::GetStrategies() {
    // With no strategies set, the base class's implementation answers, so callers always get a
    // reference.
    return m_strategies ? *m_strategies : IRouteServices::GetStrategies();
}

}  // namespace program
