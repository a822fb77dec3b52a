#pragma once
// What a table view asks of a server controller, answered by the controller: its data source, its
// catalog, its parameters, its dictionaries, the state of the main server and the reports of its host;
// the program's formula store; the main server's current client and data on demand.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "terminal/server/ServerController.h"
#include "terminal/tableview/TableViewServer.h"

class CServerTableViewServer : public ITableViewServer {
public:
    explicit CServerTableViewServer(CServerController& controller) : m_controller(controller) {}
    virtual ~CServerTableViewServer() = default;

    QvDb2::CDataSource& GetDataSource() override;
    const QvMeta::CCatalog* GetCatalog() override { return &m_controller.GetCatalog(); }
    bool FindCatalogTable(const std::string& name, STableCatalogInfo& info) override;
    bool GetServerParameter(const std::string& name, std::string& value) override {
        return m_controller.GetServerParameter(name, value);
    }
    void ReleaseTable(const std::string& name) override;
    void LogError(const std::string& caption, const std::string& text) override;
    bool TranslateValue(unsigned dictionary, CVarType& value, bool back) override;
    int FindDictionary(const std::string& name) override;
    void FindFormulaColumns(const std::string& table, std::vector<QvDb2::IColumn*>& columns) override;
    bool IsCurrentClientKnown() override;
    bool GetOnDemandTickers(const std::string& table, SOnDemandTickers& state) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    // The host's first server controller, else this one.
    bool IsMainServerSteady() override;
    void StopContinuousSound(int eventKind, const std::string& name) override;
    bool GetQuoteFields(const std::string& market, const std::string& code,
                        const std::vector<std::string>& acronyms, std::vector<CVarType>& values) override;
    std::string GetMarketTableName(const std::string& market, int catalogType) override {
        return m_controller.GetMarketTableName(market, catalogType);
    }
    long GetTableCategory(const std::string& table) override { return m_controller.GetTableCategory(table); }
    void GetCurrentMarketInstrumentNames(std::vector<std::string>& names) override;
    // The application's restriction to its current client, which the program gives.
    using ClientFilter = std::function<bool(const std::string& table, QvDb2::CTableFilter& filter)>;
    void SetClientFilter(ClientFilter filter) { m_clientFilter = std::move(filter); }
    bool ApplyClientFilter(const std::string& table, QvDb2::CTableFilter& filter) override {
        return m_clientFilter && m_clientFilter(table, filter);
    }

    // ---- the row menu and the row commands ----
    // What the application answers for the views; the program gives it.
    struct SApplication {
        std::function<bool(const SEditRowRequest&)> showRowEditor;
        std::function<void()> warnMarketNotChosen;
        std::function<int(std::map<int, std::string>&)> workspaces;
        std::function<bool()> riskControl;
        std::function<void(int serverIndex, const std::string& board, const std::string& code)> openOrderBook;
        std::function<void(int serverIndex, const std::string& board, const std::string& code)> openChart;
        std::function<std::string(const std::string& table, const std::string& code,
                                  const std::string& acronym)>
            cellHint;
    };
    void SetApplication(SApplication application) { m_application = std::move(application); }
    // The program's live spreadsheet export, one for each new view.
    using ExcelExportFactory = std::function<std::unique_ptr<ITableViewExcelExport>(ITableViewServer&)>;
    void SetExcelExportFactory(ExcelExportFactory factory) { m_excelExportFactory = std::move(factory); }
    std::unique_ptr<ITableViewExcelExport> CreateExcelExport() override {
        return m_excelExportFactory ? m_excelExportFactory(*this) : nullptr;
    }
    bool ShowRowEditor(const SEditRowRequest& request) override {
        return m_application.showRowEditor && m_application.showRowEditor(request);
    }
    void WarnMarketNotChosen() override {
        if (m_application.warnMarketNotChosen) m_application.warnMarketNotChosen();
    }
    int GetWorkspaces(std::map<int, std::string>& workspaces) override {
        workspaces.clear();
        return m_application.workspaces ? m_application.workspaces(workspaces) : 0;
    }
    bool IsRiskControlOn() override { return m_application.riskControl && m_application.riskControl(); }
    void OpenOrderBook(int serverIndex, const std::string& board, const std::string& code) override {
        if (m_application.openOrderBook) m_application.openOrderBook(serverIndex, board, code);
    }
    void OpenChart(int serverIndex, const std::string& board, const std::string& code) override {
        if (m_application.openChart) m_application.openChart(serverIndex, board, code);
    }
    std::string GetCellHint(const std::string& table, const std::string& code,
                            const std::string& acronym) override {
        return m_application.cellHint ? m_application.cellHint(table, code, acronym) : std::string();
    }
    std::string GetCurrentMarket() override;
    bool IsMarketNotChosen(const std::string& market) override;
    bool IsMainServerConnected() override;
    bool IsTradingBlocked() override;
    bool OffersTrustOperations() override;
    bool HasInstruments(const std::string& market) override;
    long GetServerVersion() override { return m_controller.GetServerVersion(); }
    bool IsInMainDataSource(const std::string& table) override;
    std::int64_t GetCurrentClientId() override;
    std::string FindInstrumentMarket(const std::string& table, const std::string& instrument) override;
    std::string GetRowMarket(const QvDb2::CTable& table, const QvDb2::CRow& row) override {
        return m_controller.GetRowMarketCode(table, row);
    }
    bool TranslateByName(const std::string& dictionary, CVarType& value) override;
    bool GetOrderTotals(const std::string& table, SOrderTotals& totals) override;
    // Asks the server for the table again (the orders tables go in pairs).
    void RefreshTable(const std::string& table) override { m_controller.ReloadTable(table); }
    void GetClientOrderTotals(const std::string& table,
                              std::map<std::int64_t, SOrderTotals>& totals) override;
    std::int64_t GetClientBrokerCode(std::int64_t client) override;
    bool HasRepoLimits(std::int64_t client, const std::string& board) override;
    std::string GetTableMarketCode(const std::string& table) override {
        return m_controller.GetModel().GetTableMarketCode(table);
    }
    QvDb2::CDataSource* GetMainDataSource() override;
    void RecalcPortfolioRows(const std::string& table, const std::string& market,
                             const std::vector<std::int64_t>& keys) override;
    bool RecalcFevPortfolio(const std::string& table, const std::vector<std::int64_t>& keys,
                            double totals[4]) override;

private:
    // The broker's server (index 0), this one or the one its host holds; may be null.
    CServerController* MainController() const;

    CServerController& m_controller;
    ClientFilter m_clientFilter;
    SApplication m_application;
    ExcelExportFactory m_excelExportFactory;
};
