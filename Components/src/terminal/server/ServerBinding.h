#pragma once
// How the program's application controller holds its server controllers. The controller cannot be
// an app::IServerController itself (its GetCurrentClient is the logged-in user's, the interface's the
// model's), so a binding owns it and answers the interface by forwarding; the model the controller
// owns is an account and market model whose owner is that controller, and which the controller's
// valuation and orders read; and the parts of the program make both, with a host that reaches the
// application controller.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/ControllerParts.h"
#include "terminal/app/Model.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerModelOwner.h"

// The account and market model of one server controller, as the controller asks it.
class CServerAccountModel : public IServerModel {
public:
    explicit CServerAccountModel(CServerController& controller);
    ~CServerAccountModel() override;

    QvModel::CModel& GetModel() { return *m_model; }

    // ---- IServerModel ----
    void SubscribeTables() override { m_model->SubscribeTables(); }
    std::string GetTableMarketCode(const std::string& table) override {
        return m_model->GetTableMarketCode(table);
    }
    void AddInstrument(const std::string& market, const SSecurityInfo& instrument) override {
        m_model->AddInstrument(market, instrument);
    }
    bool HoldsInstrument(std::string_view market, std::string_view shortName,
                         std::string_view code) override {
        return m_model->HoldsInstrument(market, shortName, code);
    }
    std::uint64_t GetInstrumentsRevision() override { return m_model->GetInstrumentsRevision(); }
    void SetInstrumentExtra(const std::string& shortName, const QvModel::SInstrumentExtra& extra) override {
        m_model->SetInstrumentExtra(shortName, extra);
    }
    QvModel::CMarket GetMarket(const std::string& code) override { return m_model->GetMarket(code); }
    QvModel::SClientInfo GetClient(LONG id) override { return m_model->GetClient(id); }
    SSecurityInfo GetInstrument(const std::string& market, const std::string& shortName) override {
        return m_model->GetInstrument(market, shortName);
    }
    SSecurityInfo GetInstrumentBySecCode(const std::string& market, const std::string& code) override {
        return m_model->GetInstrumentBySecCode(market, code);
    }
    bool GetInstrumentMap(const std::string& market, std::map<std::string, SSecurityInfo>& out) override {
        return m_model->GetInstrumentMap(market, out);
    }
    bool SetChosenMarkets(const std::vector<std::string>& codes, bool filterOn) override {
        return m_model->SetChosenMarkets(codes, filterOn);
    }
    bool GetAvailableMarkets(std::map<std::string, QvModel::CMarket>& out) override {
        return m_model->GetAvailableMarkets(out);
    }
    std::string GetCurrentMarketCode() override { return m_model->GetCurrentMarketCode(); }
    bool SetCurrentMarket(const std::string& code) override { return m_model->SetCurrentMarket(code); }
    QvModel::SClientInfo GetCurrentClient() override { return m_model->GetCurrentClient(); }
    bool SetCurrentClientId(LONG id) override { return m_model->SetCurrentClientId(id); }
    QvModel::SClientInfo FindClientByFullName(const std::string& fullName) override {
        return m_model->FindClientByFullName(fullName);
    }
    bool IsMarketChosen(const std::string& code) override { return m_model->IsMarketChosen(code); }
    ULONG GetLimitType(LONG clientId, const std::string& board) override {
        return m_model->GetLimitTypes(clientId, board).limitType;
    }
    void Clear() override;
    void ResetMarketList() override { m_model->ClearServerMarkets(); }
    std::vector<QvModel::SClientInfo> GetClients() override;
    bool GetAccounts(LONG clientId, const std::string& board,
                     std::vector<QvModel::CAccount>& accounts) override {
        m_model->GetAccounts(clientId, board, accounts);
        return true;
    }
    void SetClientsLoaded() override { m_model->SetClientsLoaded(true); }
    bool IsMarketFilterOn() override { return m_model->IsMarketFilterOn(); }
    void ClearMarkets() override { m_model->ClearMarkets(); }
    void AddMarket(const std::string& code, const std::string& name, LONG kind, LONG id,
                   const std::string& group, LONG rank) override {
        m_model->AddMarket(code, name, kind, id, nullptr, group.empty() ? nullptr : group.c_str(), rank);
    }
    void ClearServerMarkets() override { m_model->ClearServerMarkets(); }
    void AddServerMarket(const std::string& code) override { m_model->AddServerMarket(code); }
    void AddAllServerMarkets() override { m_model->AddAllServerMarkets(); }
    bool HasServerMarkets() override { return !m_model->GetServerMarkets().empty(); }

private:
    CServerModelOwner m_owner;
    std::unique_ptr<QvModel::CModel> m_model;
};

// The application controller's view of one server controller, which it owns.
class CServerControllerBinding : public app::IServerController {
public:
    CServerControllerBinding(int index, SServerControllerSetup setup, class CServerControllerParts* parts);
    ~CServerControllerBinding() override;

    CServerController& GetController() { return *m_controller; }
    QvModel::CModel& GetModel();
    // The parts go before the binding.
    void DetachFromParts() { m_parts = nullptr; }

    void Start() override { m_controller->Start(); }
    // A controller that never started has no connection record to write.
    void Stop() override;
    bool IsReady() const override { return m_controller->IsReady(); }
    bool GetStatusFlag() const override { return m_controller->GetStatusFlag(); }
    bool GetServerParameter(const std::string& name, std::string& value) const override {
        return m_controller->GetServerParameter(name, value);
    }
    std::string GetConnectionHost() const override { return m_controller->GetConnectionHost(); }
    std::string GetConnectionUser() const override { return m_controller->GetConnectionUser(); }
    int GetConnectionPort() const override { return m_controller->GetCurrentConnInfo().port; }
    bool IsStarted() const override { return m_controller->IsStarted(); }
    int GetConnectionState() const override { return m_controller->GetConnectionState(); }
    bool IsConnectionEncrypted() const override { return m_controller->HasSecurity(); }
    bool Connect() override { return m_controller->Connect(); }
    bool ChangePassword(const std::string& password) override {
        return m_controller->ChangePassword(password) == 0;
    }
    bool IsConnectionAlive() const override { return m_controller->IsConnectionAlive(); }
    void Disconnect(bool notifyLoss, bool clearQueue, bool final) override {
        m_controller->Disconnect(notifyLoss, clearQueue, final);
    }
    void ProcessMessages(DWORD budget) override { m_controller->ProcessMessages(budget); }
    void ProcessRequestedMessages(DWORD budget) override { m_controller->ProcessRequestedMessages(budget); }

    void SetTableCategory(const std::string& table, int category) override {
        m_controller->SetTableCategory(table, category);
    }
    void SetEnglishNames(bool english) override { m_controller->SetEnglishNames(english); }
    void ReloadTableCategoryNames() override { m_controller->ReloadTableCategoryNames(); }
    int GetFieldIndex(const std::string& table, const char* acronym) override {
        return m_controller->GetFieldIndex(table, acronym);
    }
    bool GetQuoteFields(const std::string& market, const std::string& secCode,
                        const std::vector<std::string>& acronyms, std::vector<double>& values) override {
        return m_controller->GetQuoteFields(market, secCode, acronyms, values);
    }
    std::string GetMarketCodeByText(const std::string& text) override {
        return m_controller->GetMarketCodeByText(text);
    }

    std::string GetCurrentMarketCode() override { return GetModel().GetCurrentMarketCode(); }
    bool SetCurrentMarket(const std::string& code) override { return GetModel().SetCurrentMarket(code); }
    app::SClientState GetCurrentClient() override;
    LONG GetLoggedInClientId() override { return m_controller->GetCurrentClientId(); }
    bool SetCurrentClientId(int id) override { return GetModel().SetCurrentClientId(id); }
    int FindClientByFullName(const std::string& fullName) override;
    bool IsMarketChosen(const std::string& code) override { return GetModel().IsMarketChosen(code); }
    bool HasInstrumentBySecCode(const std::string& market, const std::string& secCode) override;
    std::string GetInstrumentName(const std::string& market, const std::string& secCode) override;

    QvController::CBaseController* GetBaseController() override { return m_controller.get(); }
    QvModel::CModel* GetAccountModel() override { return &GetModel(); }
    bool QueueTableRequest(const std::string& table, std::int64_t key) override {
        return m_controller->QueueTableRequest(table, key, 0);
    }
    static_assert(kAnyRowAnswer == CRowAnswerWait::kAnyRow);
    bool AwaitRowAnswer(const std::string& table, std::int64_t key, const QvDb2::CRow& row) override {
        m_controller->AwaitRowAnswer(table, key, row);
        return true;
    }
    bool AwaitRowDelete(const std::string& table, std::int64_t key) override {
        m_controller->AwaitRowDelete(table, key);
        return true;
    }
    void CancelRowAnswer() override { m_controller->CancelRowAnswer(); }
    std::string GetCatalogTransactionName(int type, const std::string& market) override {
        return m_controller->GetCatalogTransactionName(type, market);
    }

    void AddPendingNewClient(const std::string& fullName, const std::string& login) override {
        QvModel::SClientInfo client;
        client.fullName = fullName;
        client.login = login;
        m_controller->AddPendingNewClient(client);
    }
    void RebuildDataOnDemandTableKinds() override;
    bool ApplyDataOnDemandRequests(const SDataOnDemandSettings& before,
                                   const SDataOnDemandSettings& after) override;
    void SetUnderlyingItems(const std::map<std::string, SOptionsCalcItem>& items, bool recalculate) override;
    void SaveModelledPortfolio() override;

private:
    CServerControllerParts* m_parts;
    std::unique_ptr<CServerController> m_controller;
};

// The host of the program's server controllers: the application controller published in the
// program's shell, the parts' other controller and connectors; the program's own host while the
// application controller is not (yet, or any more) there.
class CAdminServerHost : public CProgramServerHost {
public:
    explicit CAdminServerHost(class CServerControllerParts& parts) : m_parts(parts) {}

    void ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                   bool show) override;
    void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::string LoadString(UINT id) override;
    CSettings* GetSettings() override;
    IMarginLibraryClient* GetMarginLibraryClient() override;
    int GetLanguage() override;
    void SetCurrentClient(LONG clientId) override;
    void AddEvent(int kind, const std::string& text, const std::string& caption) override;
    CServerController* GetServerController(int index) override;
    bool IsQvConnectorActive() override;
    const ConnectorsSettings::ConnectorSettings_QV* GetQvConnectorSettings() override;
    void AllowExtConnectors(bool allowed) override;
    void OnLoadEnded(int index) override;
    void OnConnecting(int index) override;
    void OnConnectionLost(int index) override;
    void SetRiskControl() override;
    void RefreshMarketsView() override;
    bool PostNotice(const std::string& text) override;
    void SaveSettings() override;
    void PlayAlarm(const std::string& alarmName, int kind, const std::string& key) override;
    void StopSound(int kind, const std::string& key) override;
    void NotifyRowAnswer(int index, const std::string& tableName, std::int64_t rowKey, const QvDb2::CRow* row,
                         const std::string& refusal) override;

private:
    CServerControllerParts& m_parts;
};

// The demo server that scripts/run starts: TESSAMAR_DEMO_SERVER ("host:port") and TESSAMAR_DEMO_USER
// name the first server's address and login while its settings name no address. Only the settings in
// memory change, with the connection at start-up on; true when they did.
bool UseDemoServer(CSettings& settings);
bool UseDemoServer(CSettings& settings, const std::string& address, const std::string& user);

// The parts of the program that make its server controllers; the program adds the main frame.
class CServerControllerParts : public app::IControllerParts, public QvModel::IModelServices {
public:
    CServerControllerParts();
    ~CServerControllerParts() override;

    // The catalogue over the technical-analysis library, with its groups.
    app::IndicatorLibraryPtr CreateIndicatorLibrary() override;
    std::unique_ptr<app::IServerController> CreateServerController(int index) override;
    // Null until the application controller has made it, and once it is gone.
    CServerControllerBinding* GetBinding(int index) const;
    // The factories of the controllers' services; empty slots stay empty.
    CServerServiceFactories& GetServiceFactories() { return m_services; }

    // ---- QvModel::IModelServices ----
    QvModel::CModel* GetModel(int serverIndex) override;
    int GetCurrentServerIndex() override;
    void ShowError(const std::string& caption, const std::string& text, bool show) override;
    void RefreshMarketsView() override;
    void SetChosenMarkets(int serverIndex, const std::vector<std::string>& codes, bool use) override;

    // A binding that goes.
    void Forget(CServerControllerBinding* binding);
    // The initial load of that server controller has ended.
    virtual void OnServerLoaded(int index) { (void)index; }
    // That server controller starts connecting; its connection went.
    virtual void OnServerConnecting(int index) { (void)index; }
    virtual void OnServerLost(int index) { (void)index; }
    // That server controller is about to go: what consumes its tables lets go of it.
    virtual void OnServerGone(int index) { (void)index; }
    // Writes the settings the controllers changed; the program keeps its demo server out of them.
    virtual void SaveSettings(CSettings& settings);

    CAdminServerHost m_host;
    CServerServiceFactories m_services;
    std::array<CServerControllerBinding*, 2> m_bindings{};
};
