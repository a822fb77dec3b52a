#pragma once
// The table-view side of a server that has nothing but a data source, which the test fills.

#include "terminal/tables/TableTestSupport.h"
#include "terminal/tableview/TableViewServer.h"

namespace mainframe_testing {

class CTableSourceServer : public ITableViewServer {
public:
    CTableSourceServer() : source(nullptr) {}

    QvDb2::CDataSource& GetDataSource() override { return source; }
    bool FindCatalogTable(const std::string&, STableCatalogInfo&) override { return false; }
    bool GetServerParameter(const std::string&, std::string&) override { return false; }
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string&, const std::string&) override {}

    tables_test::CRecordingDataSource source;
};

}  // namespace mainframe_testing
