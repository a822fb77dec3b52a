/*
 * Gives a table view test a working server without a network: the tested code asks the controller
 * for its data source and catalog entries, and the test fills both beforehand. A table comes back
 * from its maker already opened, and rows then go in through the data source, not straight into
 * the table. The formula column finds the price by field position, so it suits only tables with
 * this layout.
 */
#pragma once
// What the table view tests share: a server controller with one data source of quotes-like tables
// (key, I_NAME, I_PRICE) and a catalog of table name -> entry, and a formula column over them.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"
#include "terminal/tableview/TableViewServer.h"

namespace tableview_test {

// The key takes field 0 and I_NAME field 1, so I_PRICE is 2; changing the column order in
// MakeTable means changing this too.
inline constexpr unsigned kPriceField = 2;

class CQuotesTestServer : public ITableViewServer {
public:
    CQuotesTestServer() : source(nullptr) {}

    QvDb2::CDataSource& GetDataSource() override { return source; }
    // On a miss info keeps what the caller had in it.
    bool FindCatalogTable(const std::string& name, STableCatalogInfo& info) override {
        const auto it = catalog.find(name);
        if (it == catalog.end()) return false;
        info = it->second;
        return true;
    }
    bool GetServerParameter(const std::string&, std::string&) override { return false; }

    QvDb2::CTable& MakeTable(const char* name) {
        auto columns = tables_test::MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}});
        QvDb2::CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()),
                                                  false, true, true, false);
        table->Open();
        return *table;
    }
    // A failed ASSERT_TRUE leaves only this function; the calling test goes on without the row.
    void Insert(QvDb2::CTable& table, long long key, const char* name, double price) {
        ASSERT_TRUE(source.StoreNewRow(
            table, tables_test::MakeRow({CVarType(key), tables_test::Text(name), CVarType(price)}), false,
            false));
    }

    tables_test::CRecordingDataSource source;
    std::map<std::string, STableCatalogInfo> catalog;
};

// A formula column of that caption: twice the price.
class CTwicePrice : public QvDb2::IColumn {
public:
    explicit CTwicePrice(std::string name) : m_name(std::move(name)) {}
    bool Bind(QvDb2::CTable&) override { return true; }
    CVarType& Compute(CVarType& value, const QvDb2::CRow& row) override {
        value = CVarType(row.GetField(kPriceField).GetDouble() * 2);
        return value;
    }
    const char* GetName() const override { return m_name.c_str(); }
    VARTYPE GetType() const override { return VT_R8; }
    bool IsShown() const override { return true; }
    int GetStatus() const override { return 0; }
    IColumn* Clone() const override { return new CTwicePrice(*this); }
    void Release() override {}  // the representation deletes its clones
    // Columns compare by caption alone, so a clone counts as the same column as its original.
    bool IsSame(const IColumn* other) const override {
        return other && std::strcmp(other->GetName(), GetName()) == 0;
    }

private:
    std::string m_name;
};

}  // namespace tableview_test
