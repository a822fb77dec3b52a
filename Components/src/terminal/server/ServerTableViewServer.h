#pragma once
// What a table view asks of a server controller, answered by the controller: its data source, its
// catalog, its parameters, its dictionaries, the state of the main server and the reports of its host;
// the program's formula store; the main server's current client and data on demand.

#include <string>
#include <vector>

#include "terminal/server/ServerController.h"
#include "terminal/tableview/TableViewServer.h"

class CServerTableViewServer : public ITableViewServer {
public:
    explicit CServerTableViewServer(CServerController& controller) : m_controller(controller) {}
    virtual ~CServerTableViewServer() = default;

    QvDb2::CDataSource& GetDataSource() override;
    bool FindCatalogTable(const std::string& name, STableCatalogInfo& info) override;
    bool GetServerParameter(const std::string& name, std::string& value) override {
        return m_controller.GetServerParameter(name, value);
    }
    void ReleaseTable(const std::string& name) override;
    void LogError(const std::string& caption, const std::string& text) override;
    bool TranslateValue(unsigned dictionary, CVarType& value, bool back) override;
    void FindFormulaColumns(const std::string& table, std::vector<QvDb2::IColumn*>& columns) override;
    bool IsCurrentClientKnown() override;
    bool GetOnDemandTickers(const std::string& table, SOnDemandTickers& state) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;
    // The host's first server controller, else this one.
    bool IsMainServerSteady() override;

private:
    // The broker's server (index 0), this one or the one its host holds; may be null.
    CServerController* MainController() const;

    CServerController& m_controller;
};
