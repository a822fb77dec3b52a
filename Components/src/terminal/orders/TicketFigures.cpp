/*
 * Works out the figures of an order ticket: the largest quantity, the planned margin and the order
 * sum. Rows picks table rows by column values and Number reads their cells. The getters of
 * CTicketFigures use both to fill input structures, which are handed to formulas such as
 * ClassicMaxQuantity and PlannedMargin. CalcMaxQuantity takes either that classic path or
 * CDiscountCalculator, which reads its own tables and calls back into CTicketFigures for margin
 * permissions, board settings and logging. A refusal may leave a message in one shared slot, which
 * TakeMessage empties. COrderSumCalculator stands apart and needs only three quote fields.
 */
#include "terminal/orders/TicketFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace QvOrder {

namespace {

constexpr unsigned kErrorCaption = 40001;      // "Ошибка"
constexpr unsigned kAttentionCaption = 40028;  // "Внимание, пользователь!"
constexpr unsigned kNoQuoteData = 40127;
constexpr unsigned kNoMarketPrice = 40128;
constexpr unsigned kNoMarketType = 40129;
// These are the values of MB_ICONERROR and MB_ICONWARNING in the Windows API. An icon of 0, as
// used with kNoMarketType, stands for no icon.
constexpr unsigned kIconError = 0x10, kIconWarning = 0x30;

// Equality conditions on columns: a row matches when every column holds one of its values. A column
// the table lacks matches no row.
using Conditions = std::vector<std::pair<const char*, std::vector<std::string>>>;

// The values a column may hold, as texts and, where a text is a number, as that number: a number in
// a row matches the texts it would be written as.
struct SWanted {
    // Resolved once by Rows, so testing a row needs no lookup by name.
    unsigned column = 0;
    std::vector<std::string> texts;
    std::vector<double> numbers;
    bool empty = false;  // an empty text wants an empty value

    // A text cell must equal one of the texts exactly, letter case included. A cell without text
    // is compared as a number, so 12.0 matches the wanted "12", while a text cell "12.0" does not.
    bool Matches(const CVarType& value) const {
        if (value.IsEmpty()) return empty;
        if (const char* text = value.GetString())
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        const double number = value.GetDouble();
        return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
    }
};

// Conditions on different columns must all hold, while the values within one column are
// alternatives: {"I_DIRECTION", {"3", "4"}} takes either direction. The result is empty both when
// nothing matches and when a column is absent, so callers cannot tell the two apart. Rows keep the
// order of the walk, and callers that use front() take the first match.
std::vector<QvDb2::CRow> Rows(const QvDb2::CTable& table, const Conditions& where) {
    std::vector<SWanted> wanted;
    for (const auto& [acronym, values] : where) {
        const int column = table.GetColumnIndex(acronym, -1);
        if (column < 0) return {};
        SWanted& w = wanted.emplace_back();
        w.column = static_cast<unsigned>(column);
        w.texts = values;
        for (const std::string& text : values) {
            w.empty |= text.empty();
            char* end = nullptr;
            const double number = std::strtod(text.c_str(), &end);
            // Only a text that strtod consumes to its end counts as a number: "13" does, "13a"
            // does not. The empty text is kept out because strtod would give 0 for it, and it
            // would then match cells holding zero.
            if (!text.empty() && *end == '\0') w.numbers.push_back(number);
        }
    }
    // Read in place: only the matching rows are copied.
    std::vector<QvDb2::CRow> matching;
    table.ForEachRow([&](const QvDb2::CRow& row) {
        for (const SWanted& w : wanted)
            if (!w.Matches(row.GetField(w.column))) return;
        // Reached only when every column matched; the return above skips one row and does not end
        // the walk.
        matching.push_back(row);
    });
    return matching;
}

// A missing column, an empty cell and a NaN or infinite value all read as 0, so one bad cell
// cannot spoil a sum. A caller that must tell a missing column from a real zero has to ask
// HasColumn first.
double Number(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field) {
    const int column = table.GetColumnIndex(field, -1);
    if (column < 0) return 0;
    const CVarType& value = row.GetField(static_cast<unsigned>(column));
    if (value.IsEmpty()) return 0;
    const double number = value.GetDouble();
    return std::isfinite(number) ? number : 0;
}

bool HasColumn(const QvDb2::CTable& table, const char* field) { return table.GetColumnIndex(field, -1) >= 0; }

// The client number as decimal text, the form Conditions take; Matches then finds it in both text
// and numeric cells.
std::string Id(ULONG client) { return std::to_string(client); }

// The value column of a portfolio table.
const char* MoneyColumn(const QvDb2::CTable& table) {
    return table.GetName() == "PORTFOLIO_TQ" ? "I_TOTAL" : "I_CURRENT_PORTFOLIO";
}

constexpr const char* kRepoBoards[] = {"RPMA", "RPMO", "RPGO", "RPEO", "RPEU", "RPUA", "RPUO"};

// Codes are compared exactly with the list above. The answer becomes eqOrRepoBoard among the
// inputs of DiscountAmount.
bool IsEqOrRepoBoard(const std::string& board) {
    return QvModel::CModel::IsEqBoard(board) ||
           std::find(std::begin(kRepoBoards), std::end(kRepoBoards), board) != std::end(kRepoBoards);
}

}  // namespace

CTicketFigures::CTicketFigures(CServerController& server, const QvModel::CModel& model)
    : m_server(server), m_model(model) {}

// Without m_log set the text is dropped, and the calculation goes on the same way.
void CTicketFigures::Log(const std::string& text, const std::string& caption) const {
    if (m_log) m_log(text, caption);
}

// Handing the message over also clears the slot, so the same refusal is not reported twice.
SFigureMessage CTicketFigures::TakeMessage() { return std::exchange(m_message, SFigureMessage{}); }

// There is one slot, and a later message replaces an earlier one. In CalcMaxQuantity, kNoQuoteData
// set by CalcMaxLots gives way to kNoMarketPrice when ClassicMaxQuantity then returns no value.
void CTicketFigures::SetMessage(unsigned text, unsigned caption, unsigned icon) {
    m_message = SFigureMessage{text, {}, caption, icon};
}

// Null for a table the server's catalog does not have.
QvDb2::CTable* CTicketFigures::Table(const std::string& name) const {
    QvDb2::CDataSource* source = m_server.GetDataSource();
    if (!source || name.empty()) return nullptr;
    // A Win32::CException from the lookup becomes null here, so the getters can simply answer
    // false. Required, used by the discount calculator, lets the same exception through to its
    // callers' catch blocks.
    try {
        return source->FindTable(name.c_str());
    } catch (const Win32::CException&) {
        return nullptr;
    }
}

// The type selects the kind of table: the calls below use 10 for the portfolio, 11 for orders and
// 16 for margin values. An empty name from the server ends as null in Table.
QvDb2::CTable* CTicketFigures::MarketTable(const std::string& market, int type) const {
    return Table(m_server.GetMarketTableName(market, type));
}

// ---- money, holdings and limits ----

bool CTicketFigures::GetPortfolioValue(int instrumentType, ULONG client, const std::string& market,
                                       const std::string& name, double& value) {
    // The value is written only when a row is found, so on false the caller's starting value
    // stands. Callers here pass type 2 for a holding; money rows are read with type 1.
    QvDb2::CTable* table = MarketTable(market, 10);
    if (!table) return false;
    const std::vector<QvDb2::CRow> rows =
        Rows(*table, {{"I_INSTRUMENT_TYPE", {std::to_string(instrumentType)}},
                      {"I_NAME", {name}},
                      {"I_CLIENT_NAME", {Id(client)}}});
    if (rows.empty()) return false;
    value = Number(rows.front(), *table, MoneyColumn(*table));
    return true;
}

// Money less what buy orders already hold: 1000 with 300 in buy orders gives 700. Both columns are
// checked first, because Number reads a missing one as 0, and without I_IN_BUY_ORDERS the whole
// 1000 would seem free.
bool CTicketFigures::GetFreeMoney(ULONG client, const std::string& market, double& money) {
    QvDb2::CTable* table = MarketTable(market, 10);
    if (!table || !HasColumn(*table, MoneyColumn(*table)) || !HasColumn(*table, "I_IN_BUY_ORDERS"))
        return false;
    const std::vector<QvDb2::CRow> rows =
        Rows(*table, {{"I_CLIENT_NAME", {Id(client)}}, {"I_INSTRUMENT_TYPE", {"1"}}});
    if (rows.empty()) return false;
    money =
        Number(rows.front(), *table, MoneyColumn(*table)) - Number(rows.front(), *table, "I_IN_BUY_ORDERS");
    return true;
}

// The sums are added to buy and sell without resetting them, so the caller must start both at
// zero. A row with a buy remainder of 1000, I_BUY_NKD 20 and a commission of 5 adds 1025 to buy.
// No matching rows is still a success.
bool CTicketFigures::GetReserveSums(ULONG client, const std::string& market, double& buy, double& sell) {
    QvDb2::CTable* table = Table("COMMON_SUM");
    if (!table) return false;
    for (const QvDb2::CRow& row :
         Rows(*table,
              {{"I_INSTRUMENT_TYPE", {"1"}}, {"I_CLIENT_NAME", {Id(client)}}, {"TRADEBOARD", {market}}})) {
        buy += Number(row, *table, "I_BUY_REMAINDER") + Number(row, *table, "I_BUY_NKD") +
               Number(row, *table, "I_BUY_COMMISSION");
        sell += Number(row, *table, "I_SELL_REMAINDER") + Number(row, *table, "I_SELL_NKD") +
                Number(row, *table, "I_SELL_COMMISSION");
    }
    return true;
}

// On false the structure is left as it was. On true a single column may still be missing, and its
// figure is then 0.
bool CTicketFigures::GetMarginValues(ULONG client, const std::string& market, SMarginValues& v) {
    QvDb2::CTable* table = MarketTable(market, 16);
    if (!table) return false;
    const std::vector<QvDb2::CRow> rows = Rows(*table, {{"I_CLIENT_NAME", {Id(client)}}});
    if (rows.empty()) return false;
    const QvDb2::CRow& row = rows.front();
    v.MV = Number(row, *table, "I_MARGIN_VALUE");
    v.CM = Number(row, *table, "I_CURRENT_MARGIN");
    v.CPR = Number(row, *table, "I_CURRENT_PORTFOLIO_RUB");
    v.SM = Number(row, *table, "I_SHARES_MARGIN");
    v.MM = Number(row, *table, "I_MONEY_MARGIN");
    v.CP = Number(row, *table, "I_CURRENT_PORTFOLIO");
    return true;
}

bool CTicketFigures::GetClientMarginValue(ULONG client, const std::string& market, double& M) {
    SMarginValues values;
    if (!GetMarginValues(client, market, values)) return false;
    M = values.MV;
    return true;
}

bool CTicketFigures::GetShortAndDebtCost(ULONG client, const std::string& market,
                                         const SSecurityInfo& instrument, double& shortCost, double& debt) {
    // Adds up the client's money rows and the rows of this instrument, then looks only at what is
    // below zero: a negative position gives shortCost, negative money gives debt. Neither output
    // is touched before the market type and the quote are known.
    QvDb2::CTable* table = MarketTable(market, 10);
    if (!table) return false;
    double money = 0, position = 0;
    const char* column = MoneyColumn(*table);
    for (const QvDb2::CRow& row :
         Rows(*table, {{"I_INSTRUMENT_TYPE", {"1"}}, {"I_CLIENT_NAME", {Id(client)}}}))
        money += Number(row, *table, column);
    for (const QvDb2::CRow& row :
         Rows(*table, {{"I_NAME", {instrument.shortName}}, {"I_CLIENT_NAME", {Id(client)}}}))
        position += Number(row, *table, column);
    const QvModel::CMarket record = m_model.GetMarket(market);
    // A type of 0 means the model knows no market type, and CalcPositionCost needs one to choose
    // its rule.
    if (record.currentType == 0) {
        SetMessage(kNoMarketType, kErrorCaption, 0);
        return false;
    }
    SQuoteInfo quote;
    if (!m_server.GetValuation().GetQuoteByMarketCode(market, instrument.name, quote)) return false;
    // The cost is asked for a positive amount: a position of -30 is valued as 30. A position of
    // zero or more, and the FEV market, keep a short cost of 0.
    shortCost = 0;
    if (market != "FEV" && position < 0)
        shortCost = m_server.GetValuation().CalcPositionCost(false, record.currentType, instrument.lotSize,
                                                             quote, -position, record, instrument);
    debt = 0;
    if (money < 0) {
        // Debt is kept as a positive amount: money of -500 gives 500. On FEV it is multiplied by
        // the USD rate, so a rate of 90 makes it 45000; with no USD row it stays 500.
        debt = -money;
        if (market == "FEV") {
            QvDb2::CTable* rates = Table("CURRENCY_RATE_TO_RUR");
            if (!rates) return false;
            const std::vector<QvDb2::CRow> usd = Rows(*rates, {{"I_VALUTA", {"USD"}}});
            if (!usd.empty()) debt *= Number(usd.front(), *rates, "I_RATE");
        }
    }
    return true;
}

// The market argument plays no part. True means only that the table exists; without a row for the
// name the caller's value stays.
bool CTicketFigures::GetLiquidity(const std::string&, const std::string& name, double& liquidity) {
    QvDb2::CTable* table = Table("LIQUIDITY");
    if (!table) return false;
    const std::vector<QvDb2::CRow> rows = Rows(*table, {{"I_NAME", {name}}});
    if (!rows.empty()) liquidity = Number(rows.front(), *table, "I_LIQUIDITY");
    // Set after the lookup, so it overrides a table row. It is exactly 1, which CalcMaxQuantity
    // relies on when it compares in.L with 1.
    if (name == "FEV") liquidity = 1;
    return true;
}

bool CTicketFigures::SumActiveOrders(const char* column, bool buy, ULONG client, const std::string& market,
                                     const std::string& name, double& sum) {
    std::vector<double> sums;
    const bool found = SumActiveOrders({{column, buy}}, client, market, name, sums);
    // Valid on failure too: the other overload sizes sums to the number of columns before it can
    // return, so there is one element here.
    sum = sums.front();
    return found;
}

// Collects several sums in one walk over the orders. Each pair names a column and the side it
// counts, true for buy: a buy order with 10 remaining adds 10 to {"I_REMAINDER_SIZE", true} and
// nothing to a pair marked false.
bool CTicketFigures::SumActiveOrders(const std::vector<std::pair<const char*, bool>>& columns, ULONG client,
                                     const std::string& market, const std::string& name,
                                     std::vector<double>& sums) {
    sums.assign(columns.size(), 0);
    QvDb2::CTable* table = MarketTable(market, 11);
    if (!table) return false;
    const int direction = table->GetColumnIndex("I_DIRECTION", -1);
    for (const QvDb2::CRow& row : Rows(*table, {{"I_ORDER_CONDITION", {"12", "13", "15", "26", "30"}},
                                                {"I_DIRECTION", {"3", "4"}},
                                                {"I_NAME", {name}},
                                                {"I_CLIENT_NAME", {Id(client)}}})) {
        // The cast never sees -1: I_DIRECTION is also one of the conditions, so Rows returns no
        // rows when the column is missing and the loop body does not run. The conditions let
        // through only 3 and 4, so whatever is not a buy is a sell.
        const bool buy = row.GetField(static_cast<unsigned>(direction)).GetDouble() == 3;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].second == buy) sums[i] += Number(row, *table, columns[i].first);
    }
    return true;
}

bool CTicketFigures::GetBoardSettings(const std::string& board, double& currentType, double& orderLot,
                                      double& openType) {
    // Zeroed before anything can fail. A board without a row is a success with three zeros; only a
    // missing table gives false. The callers here ignore the result and go on with type 0.
    currentType = orderLot = openType = 0;
    QvDb2::CTable* table = Table("RS8");
    if (!table) return false;
    const std::vector<QvDb2::CRow> rows = Rows(*table, {{"TRADEBOARD", {board}}});
    if (rows.empty()) return true;
    currentType = Number(rows.front(), *table, "I_CURRENT_TYPE");
    orderLot = Number(rows.front(), *table, "I_ORDERLOT");
    openType = Number(rows.front(), *table, "I_OPEN_TYPE");
    return true;
}

// The outputs are filled in steps, and false does not mean that both are unset. When the client
// has no row for the instrument, buy is already worked out and sell is left alone. CalcMaxQuantity
// ignores the result and uses what was written, so the buy part must stay ahead of the holdings
// lookup.
bool CTicketFigures::CalcMaxLots(ULONG client, const std::string& market, const std::string& name,
                                 bool useQuote, double price, double& buy, double& sell) {
    QvDb2::CTable* portfolio = MarketTable(market, 10);
    if (!portfolio) return false;
    // Not the choice MoneyColumn makes: outside PORTFOLIO_TQ this reads I_CURRENT_PORTFOLIO_RUB.
    // The same column serves the money row here and the holding further down.
    const char* column = portfolio->GetName() == "PORTFOLIO_TQ"
                             ? (HasColumn(*portfolio, "I_TOTAL") ? "I_TOTAL" : "I_TOTAL_RUB")
                             : "I_CURRENT_PORTFOLIO_RUB";
    const std::vector<QvDb2::CRow> moneyRows =
        Rows(*portfolio, {{"I_INSTRUMENT_TYPE", {"1"}}, {"I_CLIENT_NAME", {Id(client)}}});
    const double money = moneyRows.empty() ? 0 : Number(moneyRows.front(), *portfolio, column);

    QvDb2::CTable* common = Table("COMMON_SUM");
    if (!common) return false;
    // Sums the buy side of COMMON_SUM for the given conditions; the two calls below differ only in
    // whether TRADEBOARD limits them to this board.
    auto reserve = [&](const Conditions& where) {
        double sum = 0;
        for (const QvDb2::CRow& row : Rows(*common, where))
            sum += Number(row, *common, "I_BUY_REMAINDER") + Number(row, *common, "I_BUY_NKD") +
                   Number(row, *common, "I_BUY_COMMISSION");
        return sum;
    };
    const double allBoards = reserve({{"I_INSTRUMENT_TYPE", {"1"}}, {"I_CLIENT_NAME", {Id(client)}}});
    const double board =
        reserve({{"I_INSTRUMENT_TYPE", {"1"}}, {"I_CLIENT_NAME", {Id(client)}}, {"TRADEBOARD", {market}}});

    QvDb2::CTable* clients = Table("CLIENTS");
    if (!clients) return false;
    const std::vector<QvDb2::CRow> clientRows = Rows(*clients, {{"I_RID", {Id(client)}}});
    const double rurType = clientRows.empty() ? 0 : Number(clientRows.front(), *clients, "I_RURTYPE");
    const double brokerStatus =
        clientRows.empty() ? 0 : Number(clientRows.front(), *clients, "I_BROKER_STATUS");
    // I_RURTYPE decides which reserves count against the money. With money 10000, 2000 reserved on
    // this board and 3000 on all boards, type 140 leaves 8000 and any other type 7000.
    const double free = money - (rurType == 140 ? board : allBoards);
    buy = free;

    const SSecurityInfo instrument = m_model.GetInstrument(market, name);
    SQuoteInfo quote;
    // The flags name the four quote fields the formulas below read. A formula that uses another
    // field needs its flag added here.
    m_server.GetValuation().GetQuoteFieldsByMarketCode(
        market, instrument.name, quote,
        kQuoteLast | kQuotePrevClose | kQuoteFaceValue | kQuoteAccruedInterest);
    const QvModel::CMarket record = m_model.GetMarket(market);
    const int v = static_cast<int>(record.currentType);
    if (v == 0) return false;

    const double lot = instrument.lotSize;
    // The entered price holds unless the market price is asked for. Then the last price is used,
    // or the previous close when last is 0: a lot of 10 with last 0 and a close of 25 gives 250.
    // With neither, the figure is refused with a warning.
    double perLot = lot * price;
    if (useQuote) {
        if (!IsDoubleEqual(quote.last, 0))
            perLot = lot * quote.last;
        else if (!IsDoubleEqual(quote.prevClose, 0))
            perLot = lot * quote.prevClose;
        else {
            SetMessage(kNoQuoteData, kAttentionCaption, kIconWarning);
            return false;
        }
    }
    // In types 7 to 18 the price is a percentage of the face value, and accrued interest is added.
    // With a lot of 1, price 98, face value 1000 and interest 15, a lot costs 980 + 15 = 995, so
    // 10000 free is about 10.05 lots before truncation. Types 1 to 6 and 19 divide by the plain
    // price of the lot.
    if ((v >= 1 && v <= 6) || v == 19)
        buy = Truncated(Quotient(free, perLot));
    else if (v >= 7 && v <= 18)
        buy = Truncated(Quotient(free, perLot * (quote.faceValue / 100) + quote.accruedInterest));

    const std::vector<QvDb2::CRow> holdingRows =
        Rows(*portfolio, {{"I_INSTRUMENT_TYPE", {"2"}}, {"I_NAME", {name}}, {"I_CLIENT_NAME", {Id(client)}}});
    if (holdingRows.empty()) return false;
    const double holdings = Number(holdingRows.front(), *portfolio, column);

    QvDb2::CTable* orders = MarketTable(market, 11);
    if (!orders) return false;
    // For a client with broker status 1, the sell orders of the clients listed under it in TRADERS
    // count as well. Rows treats the list as alternatives, so one query covers them all.
    std::vector<std::string> owners = {Id(client)};
    if (brokerStatus == 1) {
        QvDb2::CTable* traders = Table("TRADERS");
        if (!traders) return false;
        for (const QvDb2::CRow& row : Rows(*traders, {{"I_BROKER_CODE", {Id(client)}}}))
            owners.push_back(RowFieldText(row, *traders, "I_CLIENT_NAME"));
    }
    double pending = 0;
    // Fewer order states count here than in SumActiveOrders, which also takes 12, 26 and 30.
    for (const QvDb2::CRow& row : Rows(*orders, {{"I_ORDER_CONDITION", {"13", "15"}},
                                                 {"I_DIRECTION", {"4"}},
                                                 {"I_NAME", {name}},
                                                 {"I_CLIENT_NAME", owners}}))
        pending += Number(row, *orders, "I_REMAINDER_SIZE");
    // What open sell orders already claim cannot be sold again: holdings of 100 with 30 pending
    // and a lot of 10 give 7.
    sell = Truncated(Quotient(holdings - pending, lot));
    return true;
}

namespace {
// I_MARGIN_TRADES: 1 buy, 2 sell, 3 both.
bool AllowsSide(double trades, bool buy) {
    // Any other value refuses both sides, including the 0 that Number gives for an empty or
    // missing cell.
    const int t = static_cast<int>(trades);
    return t == 3 || (t == 1 && buy) || (t == 2 && !buy);
}
}  // namespace

// Decides by instrument. A client whose I_MARGIN_LIST is 0 is looked up in MARGIN_WHITE_LIST by
// its own number; any other client through the content of its assigned list. An instrument that is
// not listed is refused.
bool CTicketFigures::IsMarginAllowed(ULONG client, const std::string& name, bool buy) {
    QvDb2::CTable* clients = Table("CLIENTS");
    if (!clients) return false;
    const std::vector<QvDb2::CRow> clientRows = Rows(*clients, {{"I_RID", {Id(client)}}});
    const double list = clientRows.empty() ? 0 : Number(clientRows.front(), *clients, "I_MARGIN_LIST");
    QvDb2::CTable* table = Table(list == 0 ? "MARGIN_WHITE_LIST" : "MARGIN_LIST_CONTENT");
    if (!table) return false;
    // The second branch may use clientRows.front(): a missing client row makes list 0, so a
    // non-zero list proves the row exists.
    const std::vector<QvDb2::CRow> rows =
        list == 0
            ? Rows(*table, {{"I_CLIENT_NAME", {Id(client)}}, {"I_NAME", {name}}})
            : Rows(*table, {{"I_MARGIN_LIST", {RowFieldText(clientRows.front(), *clients, "I_MARGIN_LIST")}},
                            {"I_NAME", {name}}});
    return !rows.empty() && AllowsSide(Number(rows.front(), *table, "I_MARGIN_TRADES"), buy);
}

// The client's own permission for the side, whatever the instrument. CalcMaxQuantity and the
// discount calculator require this and IsMarginAllowed together.
bool CTicketFigures::IsClientMarginSide(ULONG client, bool buy) {
    QvDb2::CTable* clients = Table("CLIENTS");
    if (!clients) return false;
    const std::vector<QvDb2::CRow> rows = Rows(*clients, {{"I_RID", {Id(client)}}});
    return !rows.empty() && AllowsSide(Number(rows.front(), *clients, "I_MARGIN_TRADES"), buy);
}

// ---- valuation ----

double CTicketFigures::CalcLotValue(int type, double n, const SQuoteInfo& quote,
                                    const QvModel::CMarket& market, const SSecurityInfo& instrument) {
    if (type != 19) return CalcLotValueByType(type, n, quote);
    // The futures rule: n x the market's multiplier x the price its extra record names.
    SQuoteInfo plain = quote;
    // Changed on a copy, so the caller's quote keeps its settlement type.
    plain.settleType = 0;
    // The lot size is passed as 1 because n already carries the amount; GetLotValue passes the
    // instrument's lot size as n.
    return m_server.GetValuation().CalcPositionCost(false, 19, 1, plain, n, market, instrument);
}

// The type comes from the board settings here, while CalcPlannedMargin takes it from the model's
// market record. A board without settings is valued as type 0. Without a quote, value is left as
// it was.
bool CTicketFigures::GetLotValue(const std::string& market, const std::string& name, double& value) {
    const QvModel::CMarket record = m_model.GetMarket(market);
    const SSecurityInfo instrument = m_model.GetInstrument(market, name);
    SQuoteInfo quote;
    if (!m_server.GetValuation().GetFullQuoteByMarketCode(market, instrument.name, quote)) return false;
    double currentType = 0, orderLot = 0, openType = 0;
    GetBoardSettings(market, currentType, orderLot, openType);
    value = CalcLotValue(static_cast<int>(currentType), instrument.lotSize, quote, record, instrument);
    return true;
}

bool CTicketFigures::GetLongPositionValue(ULONG client, const std::string& market, const std::string& name,
                                          double& value) {
    // Both reads may fail and leave their zeros, so an unknown holding or lot value gives 0 and
    // the method still succeeds. A holding of 5 at a lot value of 200 gives 1000; a short one of
    // -5 gives 0, as does FEV.
    double position = 0, lotValue = 0;
    GetPortfolioValue(2, client, market, name, position);
    GetLotValue(market, name, lotValue);
    value = position > 0 && name != "FEV" ? lotValue * position : 0;
    return true;
}

bool CTicketFigures::GetBoardPriceFactors(const std::string& market, const SSecurityInfo& instrument,
                                          double& last, double& multiplier, double& addend,
                                          double& lotFactor) {
    // A board must be in one of these two sets or be FEV, otherwise no factors are given. A new
    // board has to be added to the set that fits the way its prices are quoted.
    static const std::set<std::string> plain = {"CETS", "UQBR", "UQSE", "EQQI", "EQDE", "TQBR",
                                                "TQNL", "TQBS", "TQNE", "TQLI", "TQQI", "TQDE",
                                                "TQBD", "TQTD", "TQIF", "BROK"};
    static const std::set<std::string> bonds = {"EQNO", "EQOS", "EQOB", "EQNB", "EQDB", "EQOV", "EQEO",
                                                "EQEU", "EQGO", "EQYO", "EQTC", "TQNO", "TQOS", "TQOB",
                                                "TQNB", "TQDB", "TQOV", "TQOD", "TQTC", "TQTF"};
    SQuoteInfo quote;
    // One request covers all branches: last goes to the caller when the quote is found, while face
    // value and accrued interest are used only for the bond boards.
    if (m_server.GetValuation().GetQuoteFieldsByMarketCode(
            market, instrument.name, quote, kQuoteLast | kQuoteFaceValue | kQuoteAccruedInterest))
        last = quote.last;
    if (plain.count(market)) {
        multiplier = 1;
        addend = 0;
        lotFactor = instrument.lotSize;
        return true;
    }
    if (bonds.count(market)) {
        // The price is a percentage of the face value, so a face value of 1000 gives a multiplier
        // of 10. Accrued interest goes apart, as it does not depend on the price.
        multiplier = quote.faceValue / 100;
        addend = quote.accruedInterest;
        lotFactor = instrument.lotSize;
        return true;
    }
    if (market != "FEV") return false;
    multiplier = 1;
    addend = 0;
    QvDb2::CTable* rates = Table("CURRENCY_RATE_TO_RUR");
    if (!rates) return false;
    const std::vector<QvDb2::CRow> usd = Rows(*rates, {{"I_VALUTA", {"USD"}}});
    if (usd.empty()) return false;
    // Two rates are chained, the instrument's own and that of USD: 1.1 and 90 give 99. Without a
    // USD row there is no factor, hence the refusal above.
    lotFactor = m_model.GetCurrencyRate(instrument.shortName) * Number(usd.front(), *rates, "I_RATE");
    return true;
}

// ---- the ticket's calculations ----

bool CTicketFigures::CalcMaxQuantity(const SOrderContext& c, bool useMargin, bool marketPrice,
                                     double& quantity) {
    quantity = 0;
    const std::string& name = c.instrument.shortName;
    // The limit type of the client on this market chooses the method: 201 goes to the discount
    // calculator, the rest to the classic formula. The useMargin and marketPrice choices have no
    // effect on the discount path.
    if (m_model.GetLimitTypes(static_cast<LONG>(c.client), c.market).limitType == 201) {
        const QvModel::CMarket market = m_model.GetMarket(c.market);
        CDiscountCalculator calculator(*this, market, c.instrument, c.client, c.price, c.buy);
        // A negative number of lots means nothing can be ordered, so -3 becomes 0.
        quantity = std::max(calculator.Calculate(), 0);
        return true;
    }
    // Whatever is thrown from here on ends as quantity 0 and false. The discount branch above lies
    // outside this block, so an exception that leaves the calculator reaches the caller.
    try {
        SClassicInputs in;
        in.buy = c.buy;
        in.fevMarket = c.market == "FEV";
        in.fevInstrument = name == "FEV";
        // Margin needs four things at once: a margin row for the client, the choice in the ticket,
        // permission for the instrument and permission for the side. The lists are not read when
        // one of the first two is missing.
        const bool found = GetClientMarginValue(c.client, c.market, in.M);
        in.margin = found && useMargin && IsMarginAllowed(c.client, name, c.buy) &&
                    IsClientMarginSide(c.client, c.buy);
        // Needed with and without margin. The result is ignored on purpose of the partial figures:
        // a client without a holding still has a buy figure.
        CalcMaxLots(c.client, c.market, name, marketPrice, c.price, in.Bmax, in.Smax);
        if (in.margin) {
            SMarginValues m;
            GetMarginValues(c.client, c.market, m);
            in.MV = m.MV, in.CM = m.CM, in.CPR = m.CPR, in.CP = m.CP, in.SM = m.SM, in.MM = m.MM;
            GetShortAndDebtCost(c.client, c.market, c.instrument, in.SC, in.DB);
            GetReserveSums(c.client, c.market, in.BR, in.SR);
            GetLiquidity(c.market, name, in.L);
            GetLotValue(c.market, name, in.LV);
            GetPortfolioValue(2, c.client, c.market, name, in.PV);
            // The long position and the price factors are gathered only for a sale.
            if (!c.buy) {
                GetLongPositionValue(c.client, c.market, name, in.LP);
                GetBoardPriceFactors(c.market, c.instrument, in.P1, in.P2, in.P3, in.P4);
            }
            std::vector<double> sums;
            SumActiveOrders({{"I_REMAINDER_SIZE", true},
                             {"I_DOHPRO", true},
                             {"I_REMAINDER_RUB_VOLUME", true},
                             {"I_REMAINDER_RUB_VOLUME", false},
                             {"I_DOHPRO", false}},
                            c.client, c.market, name, sums);
            // The indexes follow the order of the column list above, so the two must be changed
            // together.
            in.buyRemainder = sums[0], in.buyAccrued = sums[1], in.buyRubVolume = sums[2];
            in.sellRubVolume = sums[3], in.sellAccrued = sums[4];
            // The last price is fetched only for this one case: a sale of FEV whose leverage does
            // not hold and whose liquidity is 1. MV, CM and L must have been read before this
            // test.
            if (!c.buy && in.fevInstrument && !MarginLeverageHolds(in.MV, in.CM) && in.L == 1) {
                SQuoteInfo quote;
                m_server.GetValuation().GetQuoteFieldsByMarketCode(c.market, c.instrument.name, quote,
                                                                   kQuoteLast);
                in.last = quote.last;
            }
        }
        // No value means that the formula could not give a figure, which is reported as a missing
        // market price; a value of 0 is a valid answer.
        const std::optional<double> q = ClassicMaxQuantity(in);
        if (!q) {
            SetMessage(kNoMarketPrice, kErrorCaption, kIconError);
            return false;
        }
        quantity = *q;
        return true;
    } catch (...) {
        quantity = 0;
        return false;
    }
}

bool CTicketFigures::CalcPlannedMargin(const SOrderContext& c, double quantity, bool marketPrice,
                                       double enteredPrice, double& result) {
    result = 0;
    try {
        const QvModel::CMarket record = m_model.GetMarket(c.market);
        SQuoteInfo quote;
        if (!m_server.GetValuation().GetFullQuoteByMarketCode(c.market, c.instrument.name, quote))
            return false;
        // The lot is then valued at the order's own price. This must come before CalcLotValue,
        // which reads the price from the quote.
        if (!marketPrice) quote.last = enteredPrice;
        SPlannedMarginInputs in;
        in.buy = c.buy;
        in.Q = quantity;
        in.V = CalcLotValue(static_cast<int>(record.currentType), c.instrument.lotSize, quote, record,
                            c.instrument);
        SMarginValues m;
        // Only a missing quote or an exception refuses the planned margin. When one of these three
        // reads finds nothing, its inputs keep their starting values and the formula still runs.
        GetMarginValues(c.client, c.market, m);
        in.CPR = m.CPR, in.CP = m.CP, in.SM = m.SM, in.MM = m.MM;
        GetLiquidity(c.market, c.instrument.shortName, in.L);
        GetPortfolioValue(2, c.client, c.market, c.instrument.shortName, in.N);
        result = PlannedMargin(in);
        return true;
    } catch (...) {
        result = 0;
        return false;
    }
}

// ---- the discount calculator ----

CDiscountCalculator::CDiscountCalculator(CTicketFigures& figures, const QvModel::CMarket& market,
                                         const SSecurityInfo& instrument, ULONG client, double price,
                                         bool buy)
    : m_figures(figures),
      m_market(market),
      m_instrument(instrument),
      m_client(client),
      m_price(price),
      m_buy(buy) {}

namespace {
// The server's missing-table error, as the data source would raise it.
QvDb2::CTable& Required(CServerController& server, const char* name) {
    // A missing data source and a null table end in the same exception as a failed lookup, so the
    // callers need one catch block and can use the reference without a check.
    QvDb2::CTable* table = server.GetDataSource() ? server.GetDataSource()->FindTable(name) : nullptr;
    if (!table)
        throw Win32::CException("CDiscountCalculator",
                                (std::string("Failed to find table ") + name + " in schema").c_str());
    return *table;
}
}  // namespace

void CDiscountCalculator::LogError(const std::string& text) { m_figures.Log(text, ""); }

// Reads the client's row for this instrument from PORTFOLIO_TQ, whatever the market. No row gives
// 0; a missing table gives 0 and a log entry. Calculate multiplies the figure by the last price to
// get money.
double CDiscountCalculator::HoldingField(const char* field) {
    try {
        QvDb2::CTable& table = Required(m_figures.GetServer(), "PORTFOLIO_TQ");
        const std::vector<QvDb2::CRow> rows =
            Rows(table, {{"I_CLIENT_NAME", {Id(m_client)}}, {"I_NAME", {m_instrument.shortName}}});
        return rows.empty() ? 0 : Number(rows.front(), table, field);
    } catch (const Win32::CException& e) {
        LogError(e.GetMessage());
        return 0;
    }
}

// The same lookup for the client's money row, found by instrument type 1 instead of by name. The
// result is already money and is not multiplied by a price.
double CDiscountCalculator::MoneyField(const char* field) {
    try {
        QvDb2::CTable& table = Required(m_figures.GetServer(), "PORTFOLIO_TQ");
        const std::vector<QvDb2::CRow> rows =
            Rows(table, {{"I_CLIENT_NAME", {Id(m_client)}}, {"I_INSTRUMENT_TYPE", {"1"}}});
        return rows.empty() ? 0 : Number(rows.front(), table, field);
    } catch (const Win32::CException& e) {
        LogError(e.GetMessage());
        return 0;
    }
}

void CDiscountCalculator::GetMainMargin(double& totalCurrent, double& plannedMargin, bool& marginValue2) {
    // Cleared first, so a client without a row and a missing table both give zeros and false.
    totalCurrent = plannedMargin = 0;
    marginValue2 = false;
    try {
        QvDb2::CTable& table = Required(m_figures.GetServer(), "MAIN_MARGIN_TQ");
        const std::vector<QvDb2::CRow> rows = Rows(table, {{"I_CLIENT_NAME", {Id(m_client)}}});
        if (rows.empty()) return;
        totalCurrent = Number(rows.front(), table, "I_TOTAL_CURRENT");
        plannedMargin = Number(rows.front(), table, "I_PLANNED_MARGIN");
        marginValue2 = IsDoubleEqual(Number(rows.front(), table, "I_MARGIN_VALUE"), 2);
    } catch (const Win32::CException& e) {
        LogError(e.GetMessage());
    }
}

// Takes I_BUY_NKD, I_SELL_NKD and the commissions of both sides, without the remainders that
// GetReserveSums adds. It reads rows of type 2 and uses only the first: 10 + 2 + 5 + 3 gives 20.
double CDiscountCalculator::GetCommonSum() {
    try {
        QvDb2::CTable& table = Required(m_figures.GetServer(), "COMMON_SUM");
        const std::vector<QvDb2::CRow> rows = Rows(table, {{"I_INSTRUMENT_TYPE", {"2"}},
                                                           {"I_CLIENT_NAME", {Id(m_client)}},
                                                           {"TRADEBOARD", {m_market.code}}});
        if (rows.empty()) return 0;
        const QvDb2::CRow& r = rows.front();
        return Number(r, table, "I_BUY_NKD") + Number(r, table, "I_BUY_COMMISSION") +
               Number(r, table, "I_SELL_NKD") + Number(r, table, "I_SELL_COMMISSION");
    } catch (const Win32::CException& e) {
        LogError(e.GetMessage());
        return 0;
    }
}

// Values open orders in money. buySec and sellSec count this instrument only, while buyNotMargin
// counts buy orders in any instrument their client may not buy on margin. One order can count
// twice: a buy of 10 at 50 in this instrument without permission adds 500 to buySec and 500 to
// buyNotMargin.
void CDiscountCalculator::GetOrders(double& buySec, double& sellSec, double& buyNotMargin) {
    buySec = sellSec = buyNotMargin = 0;
    CServerController& server = m_figures.GetServer();
    try {
        QvDb2::CTable& orders = Required(server, "ORDERS_TQ");
        std::vector<std::string> owners = {Id(m_client)};
        QvDb2::CTable& clients = Required(server, "CLIENTS");
        const std::vector<QvDb2::CRow> clientRows = Rows(clients, {{"I_RID", {Id(m_client)}}});
        if (!clientRows.empty() && Number(clientRows.front(), clients, "I_BROKER_STATUS") == 1) {
            QvDb2::CTable& traders = Required(server, "TRADERS");
            for (const QvDb2::CRow& row : Rows(traders, {{"I_BROKER_CODE", {Id(m_client)}}}))
                owners.push_back(RowFieldText(row, traders, "I_CLIENT_NAME"));
        }
        for (const QvDb2::CRow& row :
             Rows(orders, {{"I_ORDER_CONDITION", {"13", "15"}}, {"I_CLIENT_NAME", owners}})) {
            double price = Number(row, orders, "I_PRICE");
            // An order without a price is valued at the last price of its own board and
            // instrument. If no quote is found the price stays 0 and the order adds nothing.
            if (price == 0) {
                SQuoteInfo quote;
                if (server.GetValuation().GetQuoteFieldsByMarketCode(RowFieldText(row, orders, "TRADEBOARD"),
                                                                     RowFieldText(row, orders, "I_SHORTNAME"),
                                                                     quote, kQuoteLast))
                    price = quote.last;
            }
            const double value = Number(row, orders, "I_REMAINDER_SIZE") * price;
            const bool buy = Number(row, orders, "I_DIRECTION") == 3;
            const std::string name = RowFieldText(row, orders, "I_NAME");
            if (name == m_instrument.shortName) (buy ? buySec : sellSec) += value;
            // The permission is asked for the client on the order row, who may be one of the
            // broker's clients and not m_client.
            if (buy && !m_figures.IsMarginAllowed(static_cast<ULONG>(Number(row, orders, "I_CLIENT_NAME")),
                                                  name, true))
                buyNotMargin += value;
        }
    } catch (const Win32::CException& e) {
        m_figures.Log(e.GetMessage(), "CDiscountCalculator::GetOrders()");
    }
}

// Looks for the rate from the most specific source to the most general: the DISCOUNT row of the
// board, instrument and client's list, then RISK_CCP by instrument, and 100% when neither has one.
// Tables hold percentages, so 25 becomes 0.25 before SquaredDiscount gets it. After a caught error
// the rate is 0 unless it was already read.
double CDiscountCalculator::GetDiscount(bool marginValue2) {
    CServerController& server = m_figures.GetServer();
    double d = 0;
    try {
        QvDb2::CTable& clients = Required(server, "CLIENTS");
        const std::vector<QvDb2::CRow> clientRows = Rows(clients, {{"I_RID", {Id(m_client)}}});
        const std::string list =
            clientRows.empty() ? "" : RowFieldText(clientRows.front(), clients, "I_DISCOUNT_LIST");
        QvDb2::CTable& discounts = Required(server, "DISCOUNT");
        const std::vector<QvDb2::CRow> rows = Rows(discounts, {{"TRADEBOARD", {m_market.code}},
                                                               {"I_NAME", {m_instrument.shortName}},
                                                               {"I_DISCOUNT_LIST", {list}}});
        const char* side = m_buy ? "I_DISCOUNT" : "I_DISCOUNT_SELL";
        if (!rows.empty()) {
            const QvDb2::CRow& row = rows.front();
            // Type 199 keeps the rate in the row itself; any other type points to a plan list,
            // from which the client's rows are taken.
            if (Number(row, discounts, "I_TYPE") == 199) {
                d = Number(row, discounts, side) / 100;
            } else {
                QvDb2::CTable& plans = Required(server, "DISCOUNT_PLAN");
                std::vector<QvDb2::CRow> planRows =
                    Rows(plans,
                         {{"I_CLIENT_NAME", {Id(m_client)}},
                          {"I_DISCOUNT_PLAN_LIST", {RowFieldText(row, discounts, "I_DISCOUNT_PLAN_LIST")}}});
                // Puts the row with the lowest I_VALUE_TO first, the only one used: of 500000 and
                // 100000 the second wins. Equal bounds keep the table's order because the sort is
                // stable.
                std::stable_sort(planRows.begin(), planRows.end(),
                                 [&](const QvDb2::CRow& a, const QvDb2::CRow& b) {
                                     return Number(a, plans, "I_VALUE_TO") < Number(b, plans, "I_VALUE_TO");
                                 });
                d = planRows.empty() ? 0 : Number(planRows.front(), plans, side) / 100;
            }
        } else {
            QvDb2::CTable& risks = Required(server, "RISK_CCP");
            const std::vector<QvDb2::CRow> riskRows = Rows(risks, {{"I_NAME", {m_instrument.shortName}}});
            // A purchase takes the low rate and a sale the high one.
            d = riskRows.empty()
                    ? 1.0
                    : Number(riskRows.front(), risks, m_buy ? "I_DISCOUNT_LOW" : "I_DISCOUNT_HIGH") / 100;
        }
    } catch (const Win32::CException& e) {
        LogError(e.GetMessage());
    }
    return SquaredDiscount(d, m_buy, marginValue2);
}

int CDiscountCalculator::Calculate() {
    CServerController& server = m_figures.GetServer();
    SQuoteInfo quote;
    // Holdings are valued at the last price, so without a quote the answer is 0 lots and no table
    // is read.
    if (!server.GetValuation().GetQuoteFieldsByMarketCode(m_market.code, m_instrument.name, quote,
                                                          kQuoteLast))
        return 0;
    const double last = quote.last;
    SDiscountInputs in;
    in.buy = m_buy;
    in.holdingTotal = HoldingField("I_TOTAL") * last;
    in.holdingCurrent = HoldingField("I_CURRENT_PORTFOLIO") * last;
    in.moneyTotal = MoneyField("I_TOTAL");
    in.moneyCurrent = MoneyField("I_CURRENT_PORTFOLIO");
    GetOrders(in.buyOrders, in.sellOrders, in.buyNotMargin);
    bool marginValue2 = false;
    // Must run before GetDiscount, which needs marginValue2.
    GetMainMargin(in.totalCurrent, in.plannedMargin, marginValue2);
    in.discount = GetDiscount(marginValue2);
    in.commonSum = GetCommonSum();
    in.margin = m_figures.IsClientMarginSide(m_client, m_buy) &&
                m_figures.IsMarginAllowed(m_client, m_instrument.shortName, m_buy);
    in.eqOrRepoBoard = IsEqOrRepoBoard(m_market.code);
    const double amount = DiscountAmount(in);

    double currentType = 0, orderLot = 0, openType = 0;
    m_figures.GetBoardSettings(m_market.code, currentType, orderLot, openType);
    SQuoteInfo full;
    // Stays 0 when the full quote is missing, and DiscountLots then receives 0. Otherwise the cost
    // is asked for a lot of 1 and a quantity of 1, and the instrument's lot size goes to
    // DiscountLots separately.
    double lotValue = 0;
    if (server.GetValuation().GetFullQuoteByMarketCode(m_market.code, m_instrument.name, full))
        lotValue = server.GetValuation().CalcPositionCost(false, static_cast<LONG>(currentType), 1, full, 1.0,
                                                          m_market, m_instrument);
    return DiscountLots(amount, lotValue, m_instrument.lotSize);
}

// ---- the order sum ----

COrderSumCalculator::COrderSumCalculator(CServerController& server, const std::string& market,
                                         const SSecurityInfo& instrument, double price, double quantity)
    : m_server(server), m_market(market), m_instrument(instrument), m_price(price), m_quantity(quantity) {}

// Signals failure by an exception, so the caller has to be ready for one. The field names and the
// indexes of values go together: the settlement type is 0, the face value 1 and I_DOHPRO 2. The
// size check guards those three reads. The price is the one given to the constructor, not a quoted
// one.
double COrderSumCalculator::Calculate() {
    std::vector<double> values;
    if (!m_server.GetQuoteFields(m_market, m_instrument.name, {"I_SETTLETYPE", "I_FACEVALUE", "I_DOHPRO"},
                                 values) ||
        values.size() < 3)
        throw Win32::CException("Basic max order calculation", "Не удалось определить тип рынка");
    return OrderSum(static_cast<long>(values[0]), m_quantity, m_price, m_instrument.lotSize, values[1],
                    values[2]);
}

}  // namespace QvOrder
