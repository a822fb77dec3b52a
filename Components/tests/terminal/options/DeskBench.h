#pragma once
// The option desk's engine over a started server controller whose tables the server's answers fill.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/tables/Table.h"

namespace options_test {

// A started controller whose tables the server's answers fill, with the desk's engine over it.
struct SDeskBench {
    explicit SDeskBench(const std::string& catalog = Catalog())
        : bench(0, catalog, {}, [](CServerServiceFactories& services) {
              services.Set(EServerService::OptionCalculator, MakeOptionCalculatorFactory());
          }) {
        bench.controller->Start();
        engine = bench.controller->GetCalculationOption();
    }

    // Two futures of МануВо (and its base asset quoted on the futures board), one of СлобВо, and
    // their options; prices as QuantLib gives them at 30.05 % (S 102000, K 100000, 30 days, rate 10).
    // `more` answers further tables before the load ends.
    void Load(const std::function<void()>& more = {}) {
        Answer("QUOTES_PSFU",
               {FuturesRow(1, "WRIPH7", "МануВо", "102000"), FuturesRow(2, "МануВо", "МануВо", "5"),
                FuturesRow(3, "ZWREM7", "СлобВо", "50000")});
        Answer("ALL_TRADES_PSFU", {Fields({{0, "1"}, {1, "WRIPH7"}, {2, "PSFU"}, {3, "101500"}})});
        Answer("QUOTES_PSOP", {OptionRow(11, "WR100C", "WRIPH7", "МануВо", "100000", 'y', "5045.9609", "20"),
                               OptionRow(12, "WR100P", "WRIPH7", "МануВо", "100000", 'z', "2227.6276", "22"),
                               OptionRow(13, "WR105C", "WRIPH7", "МануВо", "105000", 'y', "0", "30"),
                               OptionRow(21, "ZW50C", "ZWREM7", "СлобВо", "50000", 'y', "1500", "25")});
        if (bench.controller->GetDataSource()->GetTable("SECURITIES_PSOP"))
            Answer("SECURITIES_PSOP", {Fields({{0, "11"}, {1, "WR100C"}, {2, "МануВо"}}),
                                       Fields({{0, "21"}, {1, "ZW50C"}, {2, "СлобВо"}})});
        if (more) more();
        bench.controller->NotifyDataLoadComplete();
    }
    void Answer(const std::string& table, const std::vector<std::string>& rows) {
        std::string answer = "|220^" + table + "`0";
        for (const std::string& row : rows) answer += "^" + row;
        ASSERT_TRUE(server_test::DispatchAnswer(*bench.controller, answer + "|")) << table;
    }

    QvDb2::CTable& Table(const char* name) { return bench.controller->Table(name); }
    // The desk row of a code on a board, as the desk table's index keeps it; empty when there is none.
    QvDb2::CRow Row(const char* table, const char* code, const char* board) {
        QvDb2::CTable& index = Table((std::string(table) + "*").c_str());
        const std::int32_t key = index.FindIndexedKey(code, board);
        try {
            return key < 0 ? QvDb2::CRow() : index.GetRow(CVarType(static_cast<int>(key)));
        } catch (...) {
            return {};
        }
    }
    CVarType Futures(const char* code, const char* acronym) {
        return Value("FUTURES_CALCOPTION", code, "PSFU", acronym);
    }
    CVarType Option(const char* code, const char* acronym, const char* board = "PSOP") {
        return Value("OPTION_CALCOPTION", code, board, acronym);
    }
    CVarType Value(const char* table, const char* code, const char* board, const char* acronym) {
        const QvDb2::CRow row = Row(table, code, board);
        if (row.GetFieldCount() == 0) return {};
        return row.GetField(Table(table), acronym);
    }
    // "code/board" of every desk row, sorted.
    std::vector<std::string> Codes(const char* table) {
        QvDb2::CTable& index = Table((std::string(table) + "*").c_str());
        std::vector<std::string> codes;
        index.ForEachRow([&](const QvDb2::CRow& row) {
            codes.push_back(std::string(row.GetField(index, "I_NAME").GetString()) + "/" +
                            row.GetField(index, "TRADEBOARD").GetString());
        });
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    server_test::SControllerBench bench;
    CCalculationOption* engine = nullptr;
};

}  // namespace options_test
