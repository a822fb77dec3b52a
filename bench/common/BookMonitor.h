#pragma once
// An order-book monitor over one book table of its own (with TRADEBOARD, so every board has its
// books), for the benches that feed books without a server connection.

#include <string>
#include <vector>

#include "terminal/orderbook/OrderBookMonitor.h"
#include "terminal/tables/Table.h"

namespace bench_books {

class CMonitor : public COrderBookMonitor {
public:
    explicit CMonitor(const std::string& table) : m_table(nullptr, table.c_str(), "", -1, false, false) {
        std::vector<QvDb2::CColumn> columns;
        const char* acronyms[] = {"I_RID", "I_NAME", "I_PRICE", "TRADEBOARD"};
        for (unsigned i = 0; i < 4; ++i)
            columns.emplace_back(i, acronyms[i], i == 0 ? VT_I8 : VT_BSTR, acronyms[i], 8, "", 0, 0, true, 10,
                                 false, false);
        m_table.SetColumns(columns.data(), static_cast<int>(columns.size()));
    }

protected:
    const QvDb2::CTable* FindTable(const std::string& name) const override {
        return name == m_table.GetName() ? &m_table : nullptr;
    }
    void OnSubscribe(const std::string&, const std::string&, const std::string&, bool) override {}
    void OnUnsubscribe(const std::string&, const std::string&, const std::string&, bool) override {}

private:
    QvDb2::CTable m_table;
};

}  // namespace bench_books
