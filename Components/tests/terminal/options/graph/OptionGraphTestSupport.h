/*
 * Gives the option graph tests their input without a running terminal, and reference answers from
 * outside programs. STables owns an in-memory data source; its row helpers turn their arguments
 * into values keyed by acronym, and Add lays these out in column order and stores the row.
 * CFakeSources passes such a source on by reference, together with models, steps, last prices and
 * a margin client that the test fills in, so the source must outlive it. ReferencePrices and XPath
 * run python3 and xmllint through the shell, so both must be installed.
 */
#pragma once
// What the option graph tests share: the calculator's tables as plain memory tables (modelled
// positions, the option and futures desks, futures quotes) with rows given by acronym, and sources
// whose answers a test sets.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/options/OptionGraphRecords.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace optgraph_test {

// Tables that change only by the test's own stores.
class CMemoryTables : public QvDb2::CDataSource {
public:
    CMemoryTables() : QvDb2::CDataSource(nullptr) {}
    bool Open() override { return true; }
    bool Close() override { return CloseAllTables(); }
    bool Clear(QvDb2::CTable& table) override { return ClearTable(table); }
    // The three row edits answer false and change nothing; STables::Add puts its rows in through
    // StoreRow instead.
    bool InsertRow(QvDb2::CTable&, const QvDb2::CRow&) override { return false; }
    bool UpdateRow(QvDb2::CTable&, const QvDb2::CRow&) override { return false; }
    bool DeleteRow(QvDb2::CTable&, const QvDb2::CRow&) override { return false; }
};

using Columns = std::vector<std::pair<const char*, VARTYPE>>;

// The order counts: Make numbers the columns by their place here, and Add writes the key into the
// first. The type picks the filler for a field that a row leaves out.
inline const Columns kPositionColumns{
    {"I_RID_CALCOPTION", VT_I4},         {"I_POSITION_NAME_CALCOPTION", VT_BSTR},
    {"I_SHORTNAME_CALCOPTION", VT_BSTR}, {"I_QUANTITY_CALCOPTION", VT_I4},
    {"I_PDATE_CALCOPTION", VT_BSTR},     {"I_STRIKE_CALCOPTION", VT_R8},
    {"I_CALLPUT_CALCOPTION", VT_I4},     {"I_OPEN_PRICE_CALCOPTION", VT_R8},
    {"I_LAST_CALCOPTION", VT_R8},        {"I_DATE_EX_CALCOPTION", VT_I4},
    {"I_NAME_CALCOPTION", VT_BSTR},      {"I_COLUMN_TYPE_CALCOPTION", VT_I4},
    {"I_EMITENT_CALCOPTION", VT_BSTR},   {"I_ROOT_CALCOPTION", VT_BSTR}};
inline const Columns kOptionDeskColumns{{"I_RID", VT_I4},
                                        {"I_NAME", VT_BSTR},
                                        {"I_EMITENT", VT_BSTR},
                                        {"I_ROOT", VT_BSTR},
                                        {"I_PDATE", VT_BSTR},
                                        {"I_STRIKE", VT_R8},
                                        {"I_CALLPUT", VT_I4},
                                        {"I_VOLATILITY", VT_R8},
                                        {"I_IV_CALCOPTION", VT_R8},
                                        {"I_IV_BID_CALCOPTION", VT_R8},
                                        {"I_IV_ASK_CALCOPTION", VT_R8},
                                        {"I_COLUMN_TYPE_CALCOPTION", VT_I4}};
inline const Columns kFuturesDeskColumns{{"I_RID", VT_I4},         {"I_NAME", VT_BSTR},
                                         {"I_SHORTNAME", VT_BSTR}, {"I_FULLNAME", VT_BSTR},
                                         {"I_EMITENT", VT_BSTR},   {"I_PDATE", VT_BSTR}};
inline const Columns kQuoteColumns{{"I_RID", VT_I4}, {"I_NAME", VT_BSTR}, {"I_LAST", VT_R8}};

using Values = std::map<std::string, CVarType>;

inline CVarType T(const char* text) { return CVarType(text, -1, true); }

struct STables {
    STables() { source.Open(); }

    // Creates and opens a table under this name without looking for an existing one; Get does that
    // check.
    QvDb2::CTable& Make(const char* name, const Columns& columns) {
        std::vector<QvDb2::CColumn> made;
        std::uint32_t i = 0;
        // The acronym also serves as the column's other texts, and i numbers the columns from 0 in
        // list order.
        for (const auto& [acronym, type] : columns)
            made.emplace_back(i++, acronym, type, acronym, 8, acronym, 0, 0, true, 10, false, false);
        QvDb2::CTable* table = source.CreateTable(name, "", made.data(), static_cast<int>(made.size()), false,
                                                  false, true, false);
        table->Open();
        return *table;
    }
    // The first column is the key; a field the values lack is 0 or the empty text.
    void Add(QvDb2::CTable& table, int key, const Values& values) {
        // The loop goes over the table's columns, not over the values, so each field gets set, and
        // a value whose acronym matches no column is dropped without a word. A misspelt acronym
        // therefore shows up as a 0 or an empty text in the row.
        QvDb2::CRow row(table.GetColumnCount());
        for (int c = 0; c < table.GetColumnCount(); ++c) {
            const QvDb2::CColumn& column = table.GetColumnRef(c);
            const auto it = values.find(column.acronym);
            // The key wins even if the values also name the first column. Given values are stored
            // as they come, without conversion, so a VT_R8 column needs a double from the caller.
            if (c == 0)
                row.SetField(0, CVarType(key));
            else if (it != values.end())
                row.SetField(c, it->second);
            else
                row.SetField(c, column.type == VT_BSTR ? T("")
                                : column.type == VT_R8 ? CVarType(0.0)
                                                       : CVarType(0));
        }
        source.StoreRow(table, row, false, true);
    }
    // Made on first use.
    QvDb2::CTable& Get(const char* name, const Columns& columns) {
        // The column list matters only when the table is made; later calls return the existing
        // table whatever list they pass. A table that no helper has touched is absent from the
        // source, not empty.
        QvDb2::CTable* t = source.GetTable(name);
        return t ? *t : Make(name, columns);
    }
    QvDb2::CTable& Positions() { return Get("DIDEDEZ_CALCOPTION", kPositionColumns); }
    QvDb2::CTable& OptionDesk() { return Get("OPTION_CALCOPTION*", kOptionDeskColumns); }
    QvDb2::CTable& FuturesDesk() { return Get("FUTURES_CALCOPTION*", kFuturesDeskColumns); }
    QvDb2::CTable& Quotes() { return Get("QUOTES_PSFU*", kQuoteColumns); }

    // A position row and its instruments.
    void Position(int key, const char* name, const char* date, int daysToDate, const char* emitent = "Si") {
        // Position, Option and Futures all write to the one positions table and so share its key
        // column. Column type 0 marks the position itself and 1 its instruments, which carry the
        // position's name: Position(1, "A", ...) goes with Option(2, "A", ...).
        Add(Positions(), key,
            {{"I_POSITION_NAME_CALCOPTION", T(name)},
             {"I_PDATE_CALCOPTION", T(date)},
             {"I_DATE_EX_CALCOPTION", CVarType(daysToDate)},
             {"I_COLUMN_TYPE_CALCOPTION", CVarType(0)},
             {"I_EMITENT_CALCOPTION", T(emitent)}});
    }
    // Here the futures code goes into I_ROOT_CALCOPTION, while DeskOption puts it into I_EMITENT
    // and keeps I_ROOT for the underlying. The last price and the name are not given, so they are
    // stored as 0 and empty text.
    void Option(int key, const char* position, int kind, double strike, double open, int quantity, int days,
                const char* expiry = "", const char* futures = "SiH5", const char* emitent = "Si") {
        Add(Positions(), key,
            {{"I_POSITION_NAME_CALCOPTION", T(position)},
             {"I_SHORTNAME_CALCOPTION", T("opt")},
             {"I_QUANTITY_CALCOPTION", CVarType(quantity)},
             {"I_STRIKE_CALCOPTION", CVarType(strike)},
             {"I_CALLPUT_CALCOPTION", CVarType(kind)},
             {"I_OPEN_PRICE_CALCOPTION", CVarType(open)},
             {"I_DATE_EX_CALCOPTION", CVarType(days)},
             {"I_COLUMN_TYPE_CALCOPTION", CVarType(1)},
             {"I_PDATE_CALCOPTION", T(expiry)},
             {"I_EMITENT_CALCOPTION", T(emitent)},
             {"I_ROOT_CALCOPTION", T(futures)}});
    }
    // The code fills both the short name and the name. Strike, call/put, days and root are left
    // out, so they are stored as 0 or empty text.
    void Futures(int key, const char* position, double open, int quantity, double last,
                 const char* code = "SiH5", const char* emitent = "Si") {
        Add(Positions(), key,
            {{"I_POSITION_NAME_CALCOPTION", T(position)},
             {"I_SHORTNAME_CALCOPTION", T(code)},
             {"I_QUANTITY_CALCOPTION", CVarType(quantity)},
             {"I_OPEN_PRICE_CALCOPTION", CVarType(open)},
             {"I_LAST_CALCOPTION", CVarType(last)},
             {"I_COLUMN_TYPE_CALCOPTION", CVarType(1)},
             {"I_NAME_CALCOPTION", T(code)},
             {"I_EMITENT_CALCOPTION", T(emitent)}});
    }
    // An option of the desk: `futures` is the option's futures, `root` its underlying.
    void DeskOption(int key, const char* futures, const char* root, const char* expiry, double strike,
                    int kind, double iv = 0, double ivBid = 0, double ivAsk = 0, double exchange = 0) {
        // The name comes from the key, so key 7 is named "o7". The last argument, exchange, goes
        // into I_VOLATILITY, apart from the three I_IV columns.
        Add(OptionDesk(), key,
            {{"I_NAME", T(("o" + std::to_string(key)).c_str())},
             {"I_EMITENT", T(futures)},
             {"I_ROOT", T(root)},
             {"I_PDATE", T(expiry)},
             {"I_STRIKE", CVarType(strike)},
             {"I_CALLPUT", CVarType(kind)},
             {"I_VOLATILITY", CVarType(exchange)},
             {"I_IV_CALCOPTION", CVarType(iv)},
             {"I_IV_BID_CALCOPTION", CVarType(ivBid)},
             {"I_IV_ASK_CALCOPTION", CVarType(ivAsk)},
             {"I_COLUMN_TYPE_CALCOPTION", CVarType(1)}});
    }
    void DeskFutures(int key, const char* code, const char* emitent, const char* expiry) {
        // The full name differs from the other two, "SiH5 full" against "SiH5", so a test can tell
        // which of them was read.
        Add(FuturesDesk(), key,
            {{"I_NAME", T(code)},
             {"I_SHORTNAME", T(code)},
             {"I_FULLNAME", T((std::string(code) + " full").c_str())},
             {"I_EMITENT", T(emitent)},
             {"I_PDATE", T(expiry)}});
    }
    void Quote(int key, const char* code, double last) {
        Add(Quotes(), key, {{"I_NAME", T(code)}, {"I_LAST", CVarType(last)}});
    }

    CMemoryTables source;
};

// A margin library in miniature: parts, positions per client and the base contracts' prices; the
// margin is a tenth of |quantity| x the base contract's first price, summed.
class CFakeMarginClient : public IOptionGraphMarginClient {
public:
    bool IsCreated() const override { return created; }
    bool IsOpened() const override { return opened; }
    bool AddPart(const std::string& firm, const std::string& client) override {
        // The set holds "firm/client", and adding the same pair again returns false.
        return parts.insert(firm + "/" + client).second;
    }
    bool RemovePart(const std::string& firm, const std::string& client) override {
        // The client's positions go even if the part was not there; only the result tells whether
        // it was.
        positions.erase(client);
        return parts.erase(firm + "/" + client) > 0;
    }
    bool GetFuturesValues(const std::string& base, float& second, float& first) override {
        const auto it = prices.find(base);
        if (it == prices.end()) return false;
        // The stored pair is (second, first), the same order as the output arguments. For an
        // unknown base both outputs stay as the caller left them.
        second = it->second.first;
        first = it->second.second;
        return true;
    }
    bool AddPositions(const std::string& client, const std::vector<SMarginPosition>& records) override {
        // Replaces the client's earlier positions instead of adding to them, and does not ask
        // whether the part exists.
        positions[client] = records;
        added = records;
        return true;
    }
    // Moves the base prices of the given records to the asked price, then sums the margin over the
    // positions kept by AddPositions, not over the records. The moved prices stay until
    // RestoreFuturesValues puts them back.
    double GetMarginAtPrice(const std::string& client, double price,
                            const std::vector<SMarginPosition>& records) override {
        // The price is noted before the throw, so the failing call is counted too. With throwAt 2
        // the first two calls answer and the third throws; 0 fails at once and -1 never.
        asked.push_back(price);
        if (throwAt >= 0 && static_cast<int>(asked.size()) > throwAt)
            throw std::runtime_error("library failed");
        for (const SMarginPosition& r : records) {
            // Checked first because operator[] would create a missing base with zero prices.
            if (!prices.count(r.baseContract)) continue;
            auto& p = prices[r.baseContract];
            // The second price must be scaled before the first is overwritten. From (90, 100) a
            // price of 110 gives (99, 110); another record of the same base then scales by 1 and
            // changes nothing. A first price of 0 leaves the second alone, avoiding a division by
            // zero.
            p.first = p.second ? p.first * static_cast<float>(price) / p.second : p.first;
            p.second = static_cast<float>(price);
        }
        double margin = 0;
        // A client without positions gets 0. Long and short quantities add up instead of netting:
        // -3 at a first price of 110 gives 0.1 x 3 x 110 = 33.
        for (const SMarginPosition& r : positions[client])
            if (prices.count(r.baseContract))
                margin += 0.1 * std::abs(r.quantity) * prices[r.baseContract].second;
        return margin;
    }
    void RestoreFuturesValues(const std::vector<SMarginPosition>& records) override {
        // Prices come from the records themselves, so a base that was not in the map is added.
        for (const SMarginPosition& r : records) prices[r.baseContract] = {r.secondPrice, r.firstPrice};
    }

    bool created = true, opened = true;
    std::set<std::string> parts;
    std::map<std::string, std::vector<SMarginPosition>> positions;
    std::map<std::string, std::pair<float, float>> prices;  // base contract -> (second, first)
    std::vector<double> asked;
    std::vector<SMarginPosition> added;  // the curve's last records
    int throwAt = -1;
};

// Answers come from maps that the test fills. A key that is not there gives nullopt, so a test
// leaves an entry out to play a missing model, step or price.
class CFakeSources : public IOptionGraphSources {
public:
    explicit CFakeSources(QvDb2::CDataSource& source) : m_source(source) {}
    QvDb2::CDataSource* GetDataSource() override { return &m_source; }
    std::optional<SModel> GetOptionModel(const std::string& emitent) override {
        const auto it = models.find(emitent);
        return it == models.end() ? std::nullopt : std::optional<SModel>(it->second);
    }
    std::optional<double> GetPriceStep(const std::string& code) override {
        const auto it = steps.find(code);
        return it == steps.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<double> GetFuturesLast(const std::string& code) override {
        const auto it = lasts.find(code);
        return it == lasts.end() ? std::nullopt : std::optional<double>(it->second);
    }
    IOptionGraphMarginClient* GetMarginClient() override { return margin; }
    std::string GetMarginFirm() override { return "Fm1"; }

    std::map<std::string, SModel> models;
    std::map<std::string, double> steps, lasts;
    // Not owned; null, the initial state, means there is no margin client.
    IOptionGraphMarginClient* margin = nullptr;

private:
    QvDb2::CDataSource& m_source;
};

// QuantLib's prices of "kind days strike spot rate vol" lines, in order.
inline std::vector<double> ReferencePrices(const std::vector<std::string>& lines) {
    testing_support::TempDir dir;
    const std::string input = dir.file("in.txt");
    {
        // The inner block closes the stream, which flushes the lines to disk before the script
        // reads them.
        std::ofstream out(input);
        for (const std::string& line : lines) out << line << "\n";
    }
    const auto result = testing_support::Shell(std::string("/usr/bin/python3 ") + OPTION_GRAPH_TEST_DIR +
                                               "/graph_reference.py < '" + input + "'");
    std::vector<double> prices;
    std::istringstream in(result.output);
    // One price per output line, in input order. If the script fails, the expectation below
    // records it but the function still returns, perhaps with fewer prices than lines, so check
    // the size before indexing.
    for (std::string line; std::getline(in, line);) prices.push_back(std::strtod(line.c_str(), nullptr));
    EXPECT_EQ(result.status, 0) << "python3 with QuantLib runs the reference script";
    return prices;
}

// Makes one input line for ReferencePrices. Seventeen significant digits carry a double over
// exactly, so 0.2 goes out as 0.20000000000000001 and both sides price the same inputs. The kind
// is printed as a character, so it must be a character code. A number takes at most 24 characters,
// which keeps the line well within 200.
inline std::string Line(int kind, double days, double strike, double spot, double rate, double vol) {
    char text[200];
    std::snprintf(text, sizeof text, "%c %.17g %.17g %.17g %.17g %.17g", kind, days, strike, spot, rate, vol);
    return text;
}

// One xmllint --xpath answer over a file, without its trailing line feeds.
inline std::string XPath(const std::string& path, const std::string& expression) {
    // Expression and path each stand in single quotes for the shell, so neither may contain one;
    // string literals inside an expression need double quotes.
    std::string out = testing_support::Shell("xmllint --xpath '" + expression + "' '" + path + "'").output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace optgraph_test
