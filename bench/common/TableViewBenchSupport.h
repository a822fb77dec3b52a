#pragma once
// What the benchmarks of table views share: a visible popup window to hold a view offscreen, and a
// view server over a data source of its own that knows one table.

#include <string>

#include "common/TablesBenchSupport.h"
#include "platform/ui/Window.h"
#include "terminal/tableview/TableViewServer.h"

namespace table_bench {

class CBenchHost : public platform::ui::WindowImpl {
public:
    CBenchHost(int width, int height) {
        Create(nullptr, RECT{0, 0, width, height}, "host", WS_POPUP | WS_VISIBLE);
    }
    ~CBenchHost() override {
        if (m_hWnd) DestroyWindow();
    }
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }
};

class CBenchViewServer : public ITableViewServer {
public:
    explicit CBenchViewServer(std::string table) : m_table(std::move(table)) {}
    virtual ~CBenchViewServer() = default;

    QvDb2::CDataSource& GetDataSource() override { return source; }
    bool FindCatalogTable(const std::string& name, STableCatalogInfo& info) override {
        if (name != m_table) return false;
        info = {2, false, {}};
        return true;
    }
    bool GetServerParameter(const std::string&, std::string&) override { return false; }
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string&, const std::string&) override {}

    CBenchSource source;

private:
    std::string m_table;
};

}  // namespace table_bench
