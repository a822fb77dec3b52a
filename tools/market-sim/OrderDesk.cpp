/*
 * Plays the trading system's part for a client's requests against the in-memory server tables.
 * Accept sorts a transaction into a balance move, a limit switch, a change of an existing order or
 * a new order; new and moved orders are written first and then passed to Fill, which reads the row
 * back and trades it against the quotes, moving totals, deals and positions. WatchStops turns
 * price moves into new orders along the same path. Rows are written through Change, which also
 * lists them for the caller and keeps the order reserves in COMMON_SUM; only the extra request
 * fields in Accept bypass it.
 */
#include "OrderDesk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace market_sim {

namespace {

// Table types as the catalog numbers them. Tables are looked up by type rather than by name,
// because a catalog may give each board its own orders, quotes, deals or positions table.
constexpr int kDeskOrdersType = 11;
constexpr int kDeskQuotesType = 1;
constexpr int kDeskStopsType = 14;
constexpr int kDeskTakeProfitsType = 15;
constexpr int kDeskTotalsType = 13;
constexpr int kDeskDealsType = 12;
constexpr int kDeskPositionsType = 10;
// An order in 13, 12 or 15 can still trade: it may be moved or cancelled and it holds a reserve.
// 14 and 16 end it. Code that tests for a working order has to accept all three working values, or
// listed and partly filled orders drop out.
constexpr const char* kDeskActive = "13";
// The working state the demo data lists its own orders in.
constexpr const char* kDeskListedActive = "12";
constexpr const char* kDeskExecuted = "14";
constexpr const char* kDeskPartlyFilled = "15";
constexpr const char* kDeskCancelled = "16";

// Prices and money are stored as text with two decimals, so later reads get the rounded figure:
// 101.257 is kept as 101.26.
std::string DeskNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Gives the current local date or time in the format asked for. The result has to fit 15
// characters and the terminating null: "%d.%m.%Y" takes 10. localtime_r fills the caller's own
// struct, so sessions on different threads do not share a buffer.
std::string DeskToday(const char* format) {
    char text[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// Sets the field of the acronym when the table has it.
void Put(const STableInfo& info, SFields& row, const char* acronym, const std::string& value) {
    // Field 0 is where a row carries its key, so only numbers above 0 are written. That lets
    // callers list the fields of several table layouts and have the ones this table lacks skipped.
    const int number = info.Number({acronym});
    if (number > 0) row[number] = value;
}

}  // namespace

// For callers that need the price or the board but no depth. The side passed on does not matter,
// since it only picks the depth field and not the price.
double COrderDesk::LastPrice(const std::string& code, std::string& board) const {
    long long depth = 0;
    return LastPrice(code, board, true, depth);
}

// Searches the quotes tables in turn and takes the first row that has both the code and a last
// price. The board is written only when such a row is found, so a caller can set a fallback in it
// beforehand, as NewOrder and Fill do.
double COrderDesk::LastPrice(const std::string& code, std::string& board, bool buy, long long& depth) const {
    for (const std::string& table : m_tables.TablesOfType(kDeskQuotesType)) {
        const STableInfo* info = m_tables.Info(table);
        const int name = info->Number({"I_NAME", "I_SECCODE", "I_SHORTNAME"});
        const int last = info->Number({"I_LAST"});
        if (name < 0 || last < 0) continue;
        for (const SFields& row : m_tables.Rows(table)) {
            const auto found = row.find(name);
            const auto price = row.find(last);
            if (found == row.end() || found->second != code || price == row.end()) continue;
            board = info->market;
            // A buy takes what the offers show, a sell what the bids show; 0: no depth known.
            const int depthField = info->Number({buy ? "I_OFFERDEPTH" : "I_BIDDEPTH"});
            // A missing field, a missing value and text that is no number all give depth 0. Fill
            // reads 0 as "no limit known" and trades the whole quantity, not as "nothing on
            // offer".
            const auto shown = depthField >= 0 ? row.find(depthField) : row.end();
            depth = shown == row.end() ? 0 : std::atoll(shown->second.c_str());
            return std::atof(price->second.c_str());
        }
    }
    // 0 stands for "no quote"; Fill trades nothing at such a price.
    return 0;
}

// Stores the fields and appends the resulting row to the list. The code is 2 for a row that was
// added and 3 for one that changed. KeepReserves calls back into this method for COMMON_SUM; the
// recursion ends there because only a table of the orders type leads to KeepReserves.
void COrderDesk::Change(int code, const std::string& table, std::int64_t key, const SFields& fields,
                        std::vector<SMarketChange>& changes) {
    const STableInfo* info = m_tables.Info(table);
    const bool orders = info && info->type == kDeskOrdersType;
    // The old row has to be copied before Set overwrites it: the reserve moves by the difference
    // between the row before and the row after. Other tables skip the copy.
    const SFields before = orders ? m_tables.Row(table, key) : SFields();
    m_tables.Set(table, key, fields);
    // The change carries the row as read back from the table, not just the fields passed in.
    changes.push_back({code, table, key, m_tables.Row(table, key)});
    // The fields are copied because KeepReserves may append to the same vector. A reference into
    // its last element would dangle once the vector grows.
    if (orders) KeepReserves(*info, before, SFields(changes.back().fields), changes);
}

// Turns a login into the client code that orders carry, which is the key of its CLIENTS row. "1"
// is the answer when there is no such table, no login field or no matching row, the same default
// that PlaceStopOrder uses for a stop without a client.
std::string COrderDesk::ClientOfLogin(const std::string& login) const {
    const STableInfo* clients = m_tables.Info("CLIENTS");
    const int loginField = clients ? clients->Number({"I_LOGIN"}) : -1;
    if (loginField > 0)
        for (const SFields& row : m_tables.Rows("CLIENTS")) {
            const auto found = row.find(loginField);
            if (found != row.end() && found->second == login) return row.at(0);
        }
    return "1";
}

namespace {

// The orders table of the transaction's board, else the one that holds the order, else "ORDERS", else
// the first orders table.
std::string DeskOrdersTable(const CServerTables& tables, const std::string& market = {},
                            std::int64_t key = -1) {
    // Each step runs only if the one before found nothing. An orders table is matched by the list
    // of markets it serves, so one table can take the orders of several boards.
    if (!market.empty())
        for (const std::string& name : tables.TablesOfType(kDeskOrdersType))
            if (const std::vector<std::string>& served = tables.Info(name)->markets;
                std::find(served.begin(), served.end(), market) != served.end())
                return name;
    if (key >= 0)
        for (const std::string& name : tables.TablesOfType(kDeskOrdersType))
            if (!tables.Row(name, key).empty()) return name;
    return tables.Info("ORDERS") ? "ORDERS" : tables.TablesOfType(kDeskOrdersType).front();
}

// An absent field, an absent value and an empty value all come back as an empty string, so callers
// cannot tell them apart. Unlike Put, it also reads field 0.
std::string DeskFieldOf(const STableInfo& info, const SFields& row, const char* acronym) {
    const int number = info.Number({acronym});
    const auto found = number >= 0 ? row.find(number) : row.end();
    return found == row.end() ? std::string() : found->second;
}

}  // namespace

// Fills in what a new conditional order needs to be listed and watched, touching only fields the
// request did not send. A field that was sent empty counts as present and stays empty.
void COrderDesk::CompleteConditional(const STableInfo& info, SFields& fields) const {
    const auto absent = [&](const char* acronym) {
        const int number = info.Number({acronym});
        return number > 0 && !fields.count(number);
    };
    // 20 is not among the conditions that DeskStopOver treats as finished, so WatchStops keeps
    // checking a row that starts with it.
    if (absent("I_ORDER_CONDITION")) Put(info, fields, "I_ORDER_CONDITION", "20");
    if (absent("I_QUANTITY")) Put(info, fields, "I_QUANTITY", DeskFieldOf(info, fields, "I_PRICESIZE"));
    if (!absent("I_SHORTNAME")) return;
    const std::string code = DeskFieldOf(info, fields, "I_NAME");
    const std::string board = DeskFieldOf(info, fields, "TRADEBOARD");
    for (const std::string& table : m_tables.TablesOfType(kDeskQuotesType)) {
        const STableInfo& quotes = *m_tables.Info(table);
        // A quotes table that names no market is searched for any board. Without a code there is
        // nothing to look up, and the short name stays absent.
        if (code.empty() || (!quotes.market.empty() && quotes.market != board)) continue;
        for (const SFields& row : m_tables.Rows(table))
            if (DeskFieldOf(quotes, row, "I_NAME") == code) {
                Put(info, fields, "I_SHORTNAME", DeskFieldOf(quotes, row, "I_SHORTNAME"));
                return;
            }
    }
}

// Returns true when the request was carried out. On false, m_refusal holds the text for the user
// if the request was refused; it stays empty when the desk has no table for the request or the
// name is not a transaction. It is cleared first so that an earlier refusal is not reported again.
bool COrderDesk::Accept(const std::string& transaction, const SFields& fields, const std::string& login,
                        std::vector<SMarketChange>& changes) {
    const STableInfo* request = m_tables.Info(transaction);
    m_refusal.clear();
    if (!request || !request->transaction) return false;
    const auto field = [&](const char* acronym) {
        const int number = request->Number({acronym});
        const auto found = number >= 0 ? fields.find(number) : fields.end();
        return found == fields.end() ? std::string() : found->second;
    };
    // This 11 is compared with a transaction's type, unlike kDeskOrdersType, which is matched
    // against tables, so the balance field decides as well. The balance move and the limit switch
    // come before the check for orders tables because they work without one.
    if (request->type == 11 && request->Number({"I_BALANCEID"}) > 0)
        return MoveBalance(request->market, field("I_BALANCEID"), field("I_FIRMID"), field("I_BANKACCID"),
                           field("I_MODE"), field("I_QUANTITY"), changes);
    if (request->type == 20)
        return SwitchLimitCheck(request->market, field("I_FIRMID"), field("I_BANKACCID"), field("I_PARAM"),
                                changes);
    if (m_tables.TablesOfType(kDeskOrdersType).empty()) return false;
    const std::string quantity = field("I_QUANTITY");
    const std::string price = field("I_PRICE");
    std::string order = field("I_ORDER_CODE");
    if (order.empty()) order = field("I_ORDER_NUMBER");
    // The cancel types of the boards (2, 4, 6, 8, and the broker's 3 that names the cancelled
    // condition) withdraw the order; 13 moves it; another transaction that names an order changes it
    // by what it carries.
    const int type = request->type;
    const bool cancelType = type == 2 || type == 4 || type == 6 || type == 8 ||
                            (type == 3 && field("I_ORDER_CONDITION") == kDeskCancelled);
    if (!order.empty()) {
        // The board is the transaction's own or, when it serves none in particular, the one the
        // request names.
        const std::string ordersBoard = request->market.empty() ? field("I_SECBOARD") : request->market;
        // A request that names an order but carries neither quantity nor price cancels it, unless
        // its type is 13. A type 13 with both missing is still a move: the empty texts become 0,
        // and ChangeOrder reads 0 as "keep the present value".
        const bool cancel = cancelType || (type != 13 && quantity.empty() && price.empty());
        return ChangeOrder(DeskOrdersTable(m_tables, ordersBoard, std::atoll(order.c_str())),
                           std::atoll(order.c_str()), std::atoll(quantity.c_str()), std::atof(price.c_str()),
                           cancel, changes);
    }
    // Without this stop, a cancel that names no order would go on to the code below and be treated
    // as a new order.
    if (cancelType) {
        m_refusal = "Заявка не снята: не указан её номер.";
        return false;
    }
    const std::string code = field("I_SECCODE");
    // Text that is no number reads as 0, so it is refused together with zero and negative
    // quantities.
    if (code.empty() || std::atoll(quantity.c_str()) <= 0) {
        m_refusal = "Заявка отклонена: не указаны инструмент или количество.";
        return false;
    }
    // A REPO transaction (I_BUYSELL without I_DIRECTION, of a REPO board) names the side as the other
    // party sees it: "S" is the client's buy. Elsewhere I_BUYSELL, when given, says it plainly.
    const std::string board = request->market.empty() ? field("I_SECBOARD") : request->market;
    // An empty board counts as a REPO board here, so for a transaction without one the set of
    // fields alone decides.
    const bool repo = request->Number({"I_DIRECTION"}) < 0 && request->Number({"I_BUYSELL"}) >= 0 &&
                      (board.empty() || board == "EQRP" || board == "PSRP");
    const std::string side = field("I_BUYSELL");
    // On a REPO request "S" makes the client the buyer and anything else the seller. Elsewhere
    // only "S" means a sale: I_BUYSELL decides when it is filled, I_DIRECTION otherwise, and with
    // both empty the order is a buy.
    const bool buy = repo ? side == "S" : !side.empty() ? side != "S" : field("I_DIRECTION") != "S";
    // I_MKTLIMIT "M" is a market order, "L" a limit one; on a derivatives board the trading system reads
    // the letters the other way round, and an "M" there without a price is a market order as well.
    const std::string kind = field("I_MKTLIMIT");
    const bool derivatives = board == "PSFU" || board == "PSOP";
    double limit = std::atof(price.c_str());
    // On PSFU, "L" with a price of 100 is a market order, "M" with 100 is a limit order and "M"
    // with no price is a market order. On other boards "M" is a market order whatever price comes
    // with it.
    const bool market = derivatives ? kind == "L" || (kind == "M" && limit <= 0) : kind == "M";
    // A market order takes the last price as its own and drops the one in the request, because
    // Fill decides by comparing the order's price with the last one.
    if (market) {
        std::string quoted;
        long long depth = 0;
        limit = LastPrice(code, quoted, buy, depth);
    }
    // The order's own client, when the request names one: a manager's order for a client.
    const std::string named = field("I_CLIENT_NAME");
    // Both an empty client name and "0" mean that none was named; the order then belongs to the
    // client behind the login.
    const std::string client = !named.empty() && named != "0" ? named : ClientOfLogin(login);
    const std::string ordersTable = DeskOrdersTable(m_tables, request->market);
    if (!NewOrder(code, std::atoll(quantity.c_str()), limit, buy, client, ordersTable, changes, market))
        return false;
    // What the order table keeps of the request as it came: the account, the sender's reference and, on
    // the BEX board, the firms, the REPO rate, the match reference and the comment.
    SFields carried;
    const STableInfo& orders = *m_tables.Info(ordersTable);
    for (const char* acronym : {"I_ACCOUNT", "I_BROKERREF", "I_ORDERREF", "I_FIRMID", "I_CPFIRMID",
                                "I_REPORATE", "I_MATCHREF", "I_COMMENT"}) {
        const std::string value = field(acronym);
        if (!value.empty()) Put(orders, carried, acronym, value);
    }
    if (!carried.empty()) {
        // The first thing NewOrder appends is the order's own row, so the first change gives the
        // key. This holds only if the caller passes an empty list.
        const std::int64_t key = changes.front().key;
        // Set is used directly, since none of these fields enters the reserve and the order needs
        // no further change in the list.
        m_tables.Set(ordersTable, key, carried);
        // The changes already listed hold copies of the row made before these fields were set, so
        // every change of this order is given the row anew. An order that traded at once has more
        // than one.
        for (SMarketChange& change : changes)
            if (change.table == ordersTable && change.key == key)
                change.fields = m_tables.Row(ordersTable, key);
    }
    return true;
}

// The balance of the asset, firm and settlement code goes up by the quantity for "S" and down for
// "B"; a balance the table does not hold yet starts at 0. Refused without an asset or a quantity.
bool COrderDesk::MoveBalance(const std::string& market, const std::string& asset, const std::string& firm,
                             const std::string& settleCode, const std::string& mode,
                             const std::string& quantity, std::vector<SMarketChange>& changes) {
    // Each board has its own balance table, named by its market: a transaction without a market
    // uses ACCOUNT_BALANCE_BEX.
    const std::string table = "ACCOUNT_BALANCE_" + (market.empty() ? std::string("BEX") : market);
    const STableInfo* info = m_tables.Info(table);
    if (!info) return false;
    if (asset.empty() || quantity.empty() || (mode != "S" && mode != "B")) {
        m_refusal = "Заявка на перевод отклонена: не указаны инструмент, действие или количество.";
        return false;
    }
    const int assetField = info->Number({"I_BALANCEID"}), firmField = info->Number({"I_FIRMID"});
    const int codeField = info->Number({"I_BANKACCID"}), quantityField = info->Number({"I_QUANTITY"});
    if (assetField < 0 || quantityField < 0) return false;
    // A field the table lacks matches anything, and an absent value equals an empty one. In a
    // table without I_FIRMID, balances are therefore told apart by the asset and the settlement
    // code alone.
    const auto same = [](const SFields& row, int number, const std::string& value) {
        if (number < 0) return true;
        const auto found = row.find(number);
        return (found == row.end() ? std::string() : found->second) == value;
    };
    std::int64_t key = -1;
    double balance = 0;
    for (const SFields& row : m_tables.Rows(table))
        if (same(row, assetField, asset) && same(row, firmField, firm) && same(row, codeField, settleCode)) {
            key = std::atoll(row.at(0).c_str());
            balance = FieldNumber(row, quantityField, 0);
            break;
        }
    const bool added = key < 0;
    if (added) key = m_tables.NextKey(table);
    const double moved = std::atof(quantity.c_str());
    balance += mode == "S" ? moved : -moved;
    // The identifying fields are written in both cases: a new row needs them, and an existing one
    // was found by these same values.
    SFields row;
    row[assetField] = asset;
    if (firmField > 0) row[firmField] = firm;
    if (codeField > 0) row[codeField] = settleCode;
    char text[64];
    // Fifteen significant digits keep fractions finer than hundredths and drop the noise of binary
    // addition: 0.1 and 0.2 give "0.3", where a full-precision print would end in stray digits.
    // DeskNumber would cut 0.125 to two decimals.
    std::snprintf(text, sizeof text, "%.15g", balance);
    row[quantityField] = text;
    Change(added ? 2 : 3, table, key, row, changes);
    return true;
}

// Records the requested action, "32" or "33", in I_PARAM of the row for the firm and settlement
// code, adding the row if there is none. The value is kept as sent, so the latest request is what
// the row shows.
bool COrderDesk::SwitchLimitCheck(const std::string& market, const std::string& firm,
                                  const std::string& settleCode, const std::string& param,
                                  std::vector<SMarketChange>& changes) {
    const std::string table = "RISK_PARAMS_" + (market.empty() ? std::string("BEX") : market);
    const STableInfo* info = m_tables.Info(table);
    if (!info) return false;
    if (firm.empty() || (param != "32" && param != "33")) {
        m_refusal = "Проверка лимита не изменена: не указаны фирма или действие.";
        return false;
    }
    const int firmField = info->Number({"I_FIRMID"}), codeField = info->Number({"I_BANKACCID"});
    const int paramField = info->Number({"I_PARAM"});
    if (firmField < 0 || paramField < 0) return false;
    std::int64_t key = -1;
    for (const SFields& row : m_tables.Rows(table)) {
        const auto at = [&](int number) {
            const auto found = number >= 0 ? row.find(number) : row.end();
            return found == row.end() ? std::string() : found->second;
        };
        // The settlement code counts only where the table has a field for it; otherwise one row
        // stands for the whole firm.
        if (at(firmField) == firm && (codeField < 0 || at(codeField) == settleCode)) {
            key = std::atoll(row.at(0).c_str());
            break;
        }
    }
    const bool added = key < 0;
    if (added) key = m_tables.NextKey(table);
    SFields row;
    row[firmField] = firm;
    if (codeField > 0) row[codeField] = settleCode;
    row[paramField] = param;
    Change(added ? 2 : 3, table, key, row, changes);
    return true;
}

namespace {

// An I_SROK of "dd.mm.yyyy" before today; a row without one, or with another text, does not expire.
bool DeskExpired(const std::string& term) {
    int day = 0, month = 0, year = 0;
    if (std::sscanf(term.c_str(), "%d.%d.%d", &day, &month, &year) != 3) return false;
    const std::string today = DeskToday("%Y%m%d");
    // Both dates become one number ordered like the calendar: day 1 of month 2 adds 201 and day 31
    // of month 1 only 131. The comparison is strict, so an order whose term is today stays valid
    // through the day.
    return year * 10000 + month * 100 + day < std::atoi(today.c_str());
}

// A row in one of these conditions is no longer watched. WatchStops writes four of them itself: 16
// for an expired row, 21 when the order was placed, 22 for an alert and 31 when no order could be
// placed. Leaving one out would make such a row fire again at the next price.
bool DeskStopOver(const std::string& condition) {
    return condition == "14" || condition == "16" || condition == "21" || condition == "22" ||
           condition == "31";
}

}  // namespace

// Builds the real order from a stop or take-profit row that has fired. The row may name another
// instrument and another board for that order than the ones it watches; when it does not, the
// watched ones are used.
bool COrderDesk::PlaceStopOrder(const STableInfo& info, const SFields& row, const std::string& board,
                                const std::string& code, double last, std::vector<SMarketChange>& changes) {
    std::string orderCode = DeskFieldOf(info, row, "I_ORDER_NAME");
    if (orderCode.empty()) orderCode = code;
    const long long quantity = std::atoll(DeskFieldOf(info, row, "I_PRICESIZE").c_str());
    const double price = std::atof(DeskFieldOf(info, row, "I_PRICE").c_str());
    std::string client = DeskFieldOf(info, row, "I_CLIENT_NAME");
    if (client.empty()) client = "1";
    std::string orderBoard = DeskFieldOf(info, row, "I_ORDER_TRADEBOARD");
    if (orderBoard.empty()) orderBoard = board;
    // A row without a price of its own trades at the price that fired it. Without a positive
    // quantity nothing is placed, and false makes the caller write condition 31.
    return quantity > 0 && NewOrder(orderCode, quantity, price > 0 ? price : last,
                                    DeskFieldOf(info, row, "I_DIRECTION") == "3", client,
                                    DeskOrdersTable(m_tables, orderBoard), changes);
}

// Checks the stop and take-profit rows of one instrument on one board against a new last price.
// Each row passes the same order of tests: still watched, a known direction, not expired, then the
// price. A row that expires or fires is changed and reported, and the others stay as they are.
void COrderDesk::WatchStops(const std::string& board, const std::string& code, double last,
                            std::vector<SMarketChange>& changes) {
    // Every session watches the same tables: one at a time, so that a stop fires once.
    static std::mutex watching;
    std::lock_guard<std::mutex> lock(watching);
    for (const int type : {kDeskStopsType, kDeskTakeProfitsType})
        for (const std::string& table : m_tables.TablesOfType(type)) {
            const STableInfo& info = *m_tables.Info(table);
            if (!info.market.empty() && info.market != board) continue;
            for (const SFields& row : m_tables.Rows(table)) {
                const std::string name = DeskFieldOf(info, row, "I_NAME");
                if (name != code || DeskFieldOf(info, row, "TRADEBOARD") != board) continue;
                if (DeskStopOver(DeskFieldOf(info, row, "I_ORDER_CONDITION"))) continue;
                const std::string direction = DeskFieldOf(info, row, "I_DIRECTION");
                if (direction != "3" && direction != "4") continue;
                const std::int64_t key = std::atoll(row.at(0).c_str());
                SFields changed;
                // Expiry is tested before the price, so an order past its term is cancelled even
                // when this price would have fired it. Its remembered extreme goes too; a row in
                // this condition is not visited again to clear it.
                if (DeskExpired(DeskFieldOf(info, row, "I_SROK"))) {
                    m_tables.TakeProfitExtremes().erase({table, key});
                    Put(info, changed, "I_ORDER_CONDITION", kDeskCancelled);
                    Change(3, table, key, changed, changes);
                    continue;
                }
                const bool buy = direction == "3";
                if (type == kDeskTakeProfitsType) {
                    // The call also records the best price seen so far, so it has to run at every
                    // price and not just near the level.
                    if (!WatchTakeProfit(info, table, key, row, buy, last)) continue;
                    Put(info, changed, "I_ORDER_CONDITION",
                        PlaceStopOrder(info, row, board, code, last, changes) ? "21" : "31");
                    Change(3, table, key, changed, changes);
                    continue;
                }
                // A row with I_SYSTEM "2" only signals: it compares with its own alert level and
                // ends in 22 without placing an order.
                const bool alert = DeskFieldOf(info, row, "I_SYSTEM") == "2";
                const double level =
                    std::atof(DeskFieldOf(info, row, alert ? "I_ALERT_LEVEL" : "I_MARKET_LEVEL").c_str());
                // A buy stop waits for a rise and a sell stop for a fall. With a level of 100, a
                // buy fires at 100 or 101 and a sell at 100 or 99. A level that is missing,
                // unreadable or not positive does not fire.
                if (level <= 0 || (buy ? last < level : last > level)) continue;
                if (alert)
                    Put(info, changed, "I_ORDER_CONDITION", "22");
                else
                    Put(info, changed, "I_ORDER_CONDITION",
                        PlaceStopOrder(info, row, board, code, last, changes) ? "21" : "31");
                // The order was placed while the new condition was being worked out, so its
                // changes come before the stop's own change in the list.
                Change(3, table, key, changed, changes);
            }
        }
}

// Works in two stages, with the extreme price kept in the tables between calls. Until the
// activation level is reached nothing is stored; the presence of an entry for this table and key
// is what marks the order as activated. After that the extreme follows the price in the client's
// favour until the price turns back far enough.
bool COrderDesk::WatchTakeProfit(const STableInfo& info, const std::string& table, std::int64_t key,
                                 const SFields& row, bool buy, double last) {
    auto& extremes = m_tables.TakeProfitExtremes();
    const auto seen = extremes.find({table, key});
    if (seen == extremes.end()) {
        // A sell takes the profit of a rise: it activates at or above its level; a buy at or below.
        const double level = std::atof(DeskFieldOf(info, row, "I_ACTIVATION_PRICE").c_str());
        if (level <= 0 || (buy ? last > level : last < level)) return false;
        extremes[{table, key}] = last;
    } else {
        seen->second = buy ? std::min(seen->second, last) : std::max(seen->second, last);
    }
    const double extreme = extremes[{table, key}];
    const double deflection = std::atof(DeskFieldOf(info, row, "I_DEFLECTION").c_str()) / 100;
    // The deflection is a percentage of the extreme. A sell activated at 110 that saw 120 with a
    // deflection of 2 fires at 117.6 or below; a buy that saw 80 fires at 81.6 or above. With a
    // deflection of 0 the order fires at the very price that activates it.
    const bool fires = buy ? last >= extreme * (1 + deflection) : last <= extreme * (1 - deflection);
    // The entry is removed on firing, so that no activated state stays behind under this key.
    if (fires) extremes.erase({table, key});
    return fires;
}

// Cancels every working order of the board that meets the request's conditions. An empty client,
// instrument, direction or level leaves that condition out, so a request with just a board clears
// the whole board.
void COrderDesk::CancelMatching(const SFields& request, std::vector<SMarketChange>& changes) {
    const STableInfo* conditions = m_tables.Info("DEL_ORDERS");
    if (!conditions) return;
    const auto wanted = [&](const char* acronym) { return DeskFieldOf(*conditions, request, acronym); };
    const std::string board = wanted("TRADEBOARD"), client = wanted("I_CLIENT_NAME");
    const std::string code = wanted("I_NAME"), direction = wanted("I_DIRECTION");
    const std::string level = wanted("I_MARKET_LEVEL");
    const double price = std::atof(wanted("I_PRICE").c_str());
    // The terminal names the instrument by its short name: its code is what the board's quotes say.
    std::string secCode = code;
    for (const std::string& table : m_tables.TablesOfType(kDeskQuotesType)) {
        const STableInfo& quotes = *m_tables.Info(table);
        if (code.empty() || quotes.market != board) continue;
        for (const SFields& row : m_tables.Rows(table))
            if (DeskFieldOf(quotes, row, "I_SHORTNAME") == code) secCode = DeskFieldOf(quotes, row, "I_NAME");
    }
    for (const std::string& table : m_tables.TablesOfType(kDeskOrdersType)) {
        const STableInfo& orders = *m_tables.Info(table);
        if (!orders.market.empty() && orders.market != board) continue;
        for (const SFields& row : m_tables.Rows(table)) {
            const auto field = [&](const char* acronym) { return DeskFieldOf(orders, row, acronym); };
            const std::string condition = field("I_ORDER_CONDITION");
            if (condition != kDeskActive && condition != kDeskListedActive && condition != kDeskPartlyFilled)
                continue;
            // A table that names no market may hold orders of several boards, so there each row's
            // own board is checked.
            if (orders.market.empty() && field("TRADEBOARD") != board) continue;
            if (!client.empty() && field("I_CLIENT_NAME") != client) continue;
            // Orders tables differ in which field holds the code, so a match in any one of the
            // three is enough.
            if (!code.empty() && field("I_SECCODE") != secCode && field("I_NAME") != secCode &&
                field("I_SHORTNAME") != code)
                continue;
            if (!direction.empty() && field("I_DIRECTION") != direction) continue;
            // The level: 1 at or above the price, 0 at it, -1 at or below.
            const double own = std::atof(field("I_PRICE").c_str());
            // Prices arrive as decimal text, and equal prices may differ slightly as binary
            // numbers. The margin grows with the price, to 0.0000025 at 250, and does not shrink
            // below 0.00000001 for prices under 1.
            const double tolerance = 1e-8 * std::max({std::abs(own), std::abs(price), 1.0});
            if ((level == "1" && own < price - tolerance) ||
                (level == "0" && std::abs(own - price) > tolerance) ||
                (level == "-1" && own > price + tolerance))
                continue;
            SFields cancelled;
            Put(orders, cancelled, "I_ORDER_CONDITION", kDeskCancelled);
            Change(3, table, std::atoll(row.at(0).c_str()), cancelled, changes);
        }
    }
}

// Writes the requested condition into the orders with this number on this board, whatever
// condition they have now. As it goes through Change, a step from 13 to 16 also releases the
// order's reserve.
void COrderDesk::SetOrderCondition(const SFields& request, std::vector<SMarketChange>& changes) {
    const STableInfo* requests = m_tables.Info("QVORDER");
    if (!requests) return;
    const std::string board = DeskFieldOf(*requests, request, "I_SECBOARD");
    const std::string number = DeskFieldOf(*requests, request, "I_ORDER_NUMBER");
    const std::string condition = DeskFieldOf(*requests, request, "I_ORDER_CONDITION");
    if (number.empty() || condition.empty()) return;
    for (const std::string& table : m_tables.TablesOfType(kDeskOrdersType)) {
        const STableInfo& orders = *m_tables.Info(table);
        for (const SFields& row : m_tables.Rows(table)) {
            const auto field = [&](const char* acronym) { return DeskFieldOf(orders, row, acronym); };
            const std::string code = field("I_ORDER_CODE");
            // An order is known by I_ORDER_CODE, or by its row key where that field is empty.
            // Numbers can repeat between boards, so the board has to match as well.
            if ((code.empty() ? row.at(0) : code) != number || field("TRADEBOARD") != board) continue;
            SFields changed;
            Put(orders, changed, "I_ORDER_CONDITION", condition);
            Change(3, table, std::atoll(row.at(0).c_str()), changed, changes);
        }
    }
}

// Closes what a client holds in three passes: working orders are cancelled, positions are
// collected, then opposite orders are placed. Cancelling first keeps those orders from trading
// next to the closing ones. Without a client nothing is done; an empty board means all of them.
void COrderDesk::ClosePositions(const SFields& request, std::vector<SMarketChange>& changes) {
    const STableInfo* requests = m_tables.Info("QV_CLOSEPOSITIONS");
    if (!requests) return;
    const std::string board = DeskFieldOf(*requests, request, "TRADEBOARD");
    const std::string client = DeskFieldOf(*requests, request, "I_CLIENT_NAME");
    if (client.empty()) return;
    const auto onBoard = [&](const STableInfo& info, const SFields& row) {
        const std::string own = DeskFieldOf(info, row, "TRADEBOARD");
        // A row that names no board belongs to the market of its table.
        return board.empty() || own == board || (own.empty() && info.market == board);
    };
    for (const std::string& table : m_tables.TablesOfType(kDeskOrdersType)) {
        const STableInfo& orders = *m_tables.Info(table);
        for (const SFields& row : m_tables.Rows(table)) {
            const std::string condition = DeskFieldOf(orders, row, "I_ORDER_CONDITION");
            if (condition != kDeskActive && condition != kDeskListedActive && condition != kDeskPartlyFilled)
                continue;
            if (DeskFieldOf(orders, row, "I_CLIENT_NAME") != client || !onBoard(orders, row)) continue;
            SFields cancelled;
            Put(orders, cancelled, "I_ORDER_CONDITION", kDeskCancelled);
            Change(3, table, std::atoll(row.at(0).c_str()), cancelled, changes);
        }
    }
    struct SClose {
        std::string code;
        long long lots;
        bool buy;
    };
    // The closing orders are gathered first and placed after the walk, because a fill changes the
    // same positions tables that are being read here.
    std::vector<SClose> closes;
    for (const std::string& table : m_tables.TablesOfType(kDeskPositionsType)) {
        const STableInfo& positions = *m_tables.Info(table);
        for (const SFields& row : m_tables.Rows(table)) {
            const auto field = [&](const char* acronym) { return DeskFieldOf(positions, row, acronym); };
            if (field("I_CLIENT_NAME") != client || !onBoard(positions, row)) continue;
            // Only rows of type "2", or without a type, are closed; this leaves out the rouble
            // rows, which ChangePortfolio adds with type "1".
            if (!field("I_INSTRUMENT_TYPE").empty() && field("I_INSTRUMENT_TYPE") != "2") continue;
            // Tables state the holding in different fields; the first one that is filled counts,
            // even if it says 0.
            std::string held = field("I_TOTAL");
            if (held.empty()) held = field("I_CURRENT_PORTFOLIO");
            if (held.empty()) held = field("I_PLANNED");
            const double pieces = std::atof(held.c_str());
            std::string code = field("I_SECCODE");
            if (code.empty()) code = field("I_NAME");
            const double lot = LotSize(code, board.empty() ? positions.market : board);
            // Orders are placed in whole lots and the fraction is cut off: a position of -25
            // pieces with a lot of 10 becomes a buy of 2 lots and leaves 5 pieces open. A holding
            // below one lot gets no order.
            const auto lots = static_cast<long long>(std::fabs(pieces) / (lot > 0 ? lot : 1));
            if (lots > 0) closes.push_back({code, lots, pieces < 0});
        }
    }
    const std::string ordersTable = DeskOrdersTable(m_tables, board);
    for (const SClose& close : closes) {
        std::string quoted = board;
        long long depth = 0;
        const double price = LastPrice(close.code, quoted, close.buy, depth);
        NewOrder(close.code, close.lots, price, close.buy, client, ordersTable, changes);
    }
}

// Adds the order with its whole quantity as the remainder and tries to trade it at once. The row's
// new key also serves as the order number. The quantity is not checked here: callers pass a
// positive one.
bool COrderDesk::NewOrder(const std::string& code, long long quantity, double price, bool buy,
                          const std::string& client, const std::string& ordersTable,
                          std::vector<SMarketChange>& changes, bool market) {
    const STableInfo& orders = *m_tables.Info(ordersTable);
    const std::int64_t key = m_tables.NextKey(ordersTable);
    // The instrument's quotes board when the orders table serves it (or serves no board), else the
    // orders table's own board.
    std::string quoted = orders.market;
    // Called for the board alone; the price it returns is not used. If the instrument has no
    // quote, quoted keeps the orders table's own market.
    LastPrice(code, quoted);
    const bool serves = orders.markets.empty() || std::find(orders.markets.begin(), orders.markets.end(),
                                                            quoted) != orders.markets.end();
    const std::string board = serves ? quoted : orders.market;
    SFields row;
    for (const char* acronym : {"I_SECCODE", "I_NAME", "I_SHORTNAME"}) Put(orders, row, acronym, code);
    Put(orders, row, "I_ORDER_CODE", std::to_string(key));
    Put(orders, row, "TRADEBOARD", board);
    Put(orders, row, "I_PRICE", DeskNumber(price));
    Put(orders, row, "I_QUANTITY", std::to_string(quantity));
    Put(orders, row, "I_CLIENT_NAME", client);
    Put(orders, row, "I_DIRECTION", buy ? "3" : "4");
    Put(orders, row, "I_ORDER_CONDITION", kDeskActive);
    Put(orders, row, "I_REMAINDER_SIZE", std::to_string(quantity));
    Put(orders, row, "I_PRICESIZE", std::to_string(quantity));
    Put(orders, row, "I_REMAINDER_RUB_VOLUME",
        DeskNumber(LotsValue(code, board, price, static_cast<double>(quantity))));
    Put(orders, row, "I_DATE", DeskToday("%d.%m.%Y"));
    Put(orders, row, "I_TIME", DeskToday("%H:%M:%S"));
    // The row has to be in the table before Fill runs, because Fill takes the order from there.
    // The client thus sees the order appear as active first and its execution as a second change.
    Change(2, ordersTable, key, row, changes);
    Fill(ordersTable, key, changes, market);
    return true;
}

// Cancels an order or gives it a new price and quantity, then lets it trade again. An order that
// is missing or already finished is refused with a message, and nothing is written.
bool COrderDesk::ChangeOrder(const std::string& ordersTable, std::int64_t key, long long quantity,
                             double price, bool cancel, std::vector<SMarketChange>& changes) {
    const STableInfo& orders = *m_tables.Info(ordersTable);
    const SFields row = m_tables.Row(ordersTable, key);
    // Only an active (or partly filled) order can be moved or cancelled.
    const std::string condition = row.empty() ? std::string() : DeskFieldOf(orders, row, "I_ORDER_CONDITION");
    if (condition != kDeskActive && condition != kDeskListedActive && condition != kDeskPartlyFilled) {
        m_refusal = "Заявка " + std::to_string(key) + (row.empty() ? " не найдена." : " не активна.");
        return false;
    }
    // Only changed fields are collected; a cancel writes just the condition, and the reserve is
    // released because a cancelled order holds nothing.
    SFields changed;
    if (cancel) {
        // The lots that did not trade stay the order's remainder, which a replacing order offers again.
        Put(orders, changed, "I_ORDER_CONDITION", kDeskCancelled);
        Change(3, ordersTable, key, changed, changes);
        return true;
    }
    // The quantity of a move is what is still to trade. An order for 10 that has traded 4 and is
    // moved by price alone goes on as an order for 6, and its I_QUANTITY then says 6 as well.
    if (quantity <= 0) quantity = std::atoll(DeskFieldOf(orders, row, "I_REMAINDER_SIZE").c_str());
    if (price <= 0) price = std::atof(DeskFieldOf(orders, row, "I_PRICE").c_str());
    Put(orders, changed, "I_PRICE", DeskNumber(price));
    Put(orders, changed, "I_QUANTITY", std::to_string(quantity));
    Put(orders, changed, "I_REMAINDER_SIZE", std::to_string(quantity));
    Put(orders, changed, "I_PRICESIZE", std::to_string(quantity));
    std::string code = DeskFieldOf(orders, row, "I_SECCODE");
    if (code.empty()) code = DeskFieldOf(orders, row, "I_NAME");
    std::string board = DeskFieldOf(orders, row, "TRADEBOARD");
    if (board.empty()) board = orders.market;
    Put(orders, changed, "I_REMAINDER_RUB_VOLUME",
        DeskNumber(LotsValue(code, board, price, static_cast<double>(quantity))));
    Change(3, ordersTable, key, changed, changes);
    // The new price may reach the market, so the order is tried again just as a new one is.
    Fill(ordersTable, key, changes);
    return true;
}

// Trades what it can of an order already in the table, then books the result: the order row first,
// then the board totals, the deal and the position. Each of the later tables is optional, and a
// catalog without one simply gets no row there.
void COrderDesk::Fill(const std::string& ordersTable, std::int64_t key, std::vector<SMarketChange>& changes,
                      bool market) {
    const STableInfo& orders = *m_tables.Info(ordersTable);
    const SFields row = m_tables.Row(ordersTable, key);
    std::string code = DeskFieldOf(orders, row, "I_SECCODE");
    if (code.empty()) code = DeskFieldOf(orders, row, "I_NAME");
    const std::string client = DeskFieldOf(orders, row, "I_CLIENT_NAME");
    const bool buy = DeskFieldOf(orders, row, "I_DIRECTION") == "3";
    const double price = std::atof(DeskFieldOf(orders, row, "I_PRICE").c_str());
    const long long quantity = std::atoll(DeskFieldOf(orders, row, "I_REMAINDER_SIZE").c_str());
    std::string board = orders.market;
    long long depth = 0;
    const double last = LastPrice(code, board, buy, depth);
    // A buy at or above the last price, a sell at or below it, trades at once at the last price, as
    // much as the depth of the other side shows; the rest stays (partly filled) for a later move. A
    // market order takes the other side as deep as it needs: the quotes show its first level only,
    // and no market order rests.
    if (last <= 0 || quantity <= 0 || (buy ? price < last : price > last)) return;
    // With 10 lots wanted and a depth of 4, a limit order trades 4 and keeps 6 in condition 15.
    // With the depth unknown, or for a market order, all 10 trade and the order ends in 14.
    const long long traded = !market && depth > 0 && depth < quantity ? depth : quantity;
    const long long rest = quantity - traded;
    SFields executed;
    Put(orders, executed, "I_ORDER_CONDITION", rest > 0 ? kDeskPartlyFilled : kDeskExecuted);
    Put(orders, executed, "I_REMAINDER_SIZE", std::to_string(rest));
    Put(orders, executed, "I_PRICESIZE", std::to_string(rest));
    Put(orders, executed, "I_REMAINDER_RUB_VOLUME",
        DeskNumber(LotsValue(code, board, price, static_cast<double>(rest))));
    Change(3, ordersTable, key, executed, changes);
    // The trade is valued at the last price, at which it was made, while the remainder above is
    // valued at the order's own price.
    AddToTotals(board, client, buy, LotsValue(code, board, last, static_cast<double>(traded)), changes);

    // The deals and positions of a catalog that names none of its own are the board's.
    const auto boardTable = [&](const char* plain, int type) {
        // A table with the plain name serves all boards and is preferred. Otherwise the board's
        // own table is looked for, and an empty name means there is none.
        if (m_tables.Info(plain)) return std::string(plain);
        for (const std::string& name : m_tables.TablesOfType(type))
            if (m_tables.Info(name)->market == board) return name;
        return std::string();
    };
    const std::string dealsTable = boardTable("DEALS", kDeskDealsType);
    if (const STableInfo* deals = dealsTable.empty() ? nullptr : m_tables.Info(dealsTable)) {
        const std::int64_t deal = m_tables.NextKey(dealsTable);
        SFields trade;
        Put(*deals, trade, "I_DEAL_NUMBER", std::to_string(deal));
        Put(*deals, trade, "I_ORDER_CODE", std::to_string(key));
        Put(*deals, trade, "I_ORDER_NUMBER", std::to_string(key));
        for (const char* acronym : {"I_SECCODE", "I_NAME", "I_SHORTNAME"}) Put(*deals, trade, acronym, code);
        Put(*deals, trade, "TRADEBOARD", board);
        Put(*deals, trade, "I_CLIENT_NAME", client);
        Put(*deals, trade, "I_DIRECTION", buy ? "3" : "4");
        Put(*deals, trade, "I_PRICE", DeskNumber(last));
        Put(*deals, trade, "I_PRICESIZE", std::to_string(traded));
        Put(*deals, trade, "I_QUANTITY", std::to_string(traded));
        Put(*deals, trade, "I_DATE", DeskToday("%d.%m.%Y"));
        Change(2, dealsTable, deal, trade, changes);
    }
    const std::string portfolioTable = boardTable("PORTFOLIO", kDeskPositionsType);
    const bool plain = portfolioTable == "PORTFOLIO";
    const STableInfo* portfolio = portfolioTable.empty() ? nullptr : m_tables.Info(portfolioTable);
    const int clientField = portfolio ? portfolio->Number({"I_CLIENT_NAME"}) : -1;
    // A board's positions are found by the instrument's code and kept in pieces, lots beside.
    const int nameField = !portfolio ? -1
                          : plain    ? portfolio->Number({"I_NAME"})
                                     : portfolio->Number({"I_SECCODE", "I_SHORTNAME"});
    const int current = portfolio ? portfolio->Number({"I_CURRENT_PORTFOLIO"}) : -1;
    // Without these fields a position can be neither found nor updated, so the fill ends with the
    // order, totals and deal.
    if (clientField <= 0 || nameField <= 0 || current <= 0) return;
    // The shared PORTFOLIO table counts lots and a board's own table counts pieces: 3 lots of an
    // instrument with a lot of 10 move the first by 3 and the second by 30.
    const double pieces = static_cast<double>(traded) * (plain ? 1.0 : LotSize(code, board));
    std::int64_t position = -1;
    SFields held;
    for (const SFields& r : m_tables.Rows(portfolioTable)) {
        const auto c = r.find(clientField);
        const auto n = r.find(nameField);
        if (c != r.end() && n != r.end() && c->second == client && n->second == code) {
            position = std::atoll(r.at(0).c_str());
            held = r;
        }
    }
    const bool added = position < 0;
    if (added) position = m_tables.NextKey(portfolioTable);
    const double sign = buy ? 1 : -1;
    SFields moved;
    Put(*portfolio, moved, "I_CLIENT_NAME", client);
    Put(*portfolio, moved, "I_INSTRUMENT_TYPE", "2");
    // A board's row keeps the names it has: its short name is what the terminal values it by.
    if (plain || added)
        for (const char* acronym : {"I_NAME", "I_SECCODE", "I_SHORTNAME"})
            Put(*portfolio, moved, acronym, code);
    // A new position starts from 0, as held is empty then. Sales are subtracted with no lower
    // bound, so selling 5 from a holding of 2 leaves -3, a short position that ClosePositions buys
    // back.
    moved[current] = DeskNumber(FieldNumber(held, current, 0) + sign * pieces);
    if (!plain) {
        Put(*portfolio, moved, "TRADEBOARD", board);
        // Each field moves from its own old value, as the total, planned and current figures of a
        // row need not be equal.
        for (const char* acronym : {"I_TOTAL", "I_PLANNED"})
            if (const int field = portfolio->Number({acronym}); field > 0)
                moved[field] = DeskNumber(FieldNumber(held, field, 0) + sign * pieces);
        if (const int field = portfolio->Number({"I_CURRENT_PORTFOLIO_LOT"}); field > 0)
            moved[field] = DeskNumber(FieldNumber(held, field, 0) + sign * static_cast<double>(traded));
    }
    Change(added ? 2 : 3, portfolioTable, position, moved, changes);
}

namespace {

// The conditions in which an order ties up money, the same three in which ChangeOrder lets it be
// moved or cancelled.
bool DeskHolds(const std::string& condition) {
    return condition == kDeskActive || condition == kDeskListedActive || condition == kDeskPartlyFilled;
}

// The first row of the table whose fields hold those values; -1 when none does or a field is missing.
std::int64_t DeskFindRow(const CServerTables& tables, const std::string& table,
                         const std::vector<std::pair<int, std::string>>& where) {
    // A missing field gives no match at all, rather than a match on the remaining fields that
    // could pick another client's row.
    for (const auto& [field, value] : where)
        if (field <= 0) return -1;
    for (const SFields& row : tables.Rows(table)) {
        bool match = true;
        for (const auto& [field, value] : where) {
            const auto found = row.find(field);
            match = match && found != row.end() && found->second == value;
        }
        if (match) return std::atoll(row.at(0).c_str());
    }
    return -1;
}

}  // namespace

// Books a deposit or withdrawal from the portfolio journal into the client's position. A direction
// of "45" takes the amount away and any other adds it. A request without a client, a board or a
// readable amount is dropped without a message.
void COrderDesk::ChangePortfolio(const SFields& request, std::vector<SMarketChange>& changes) {
    const STableInfo* journal = m_tables.Info("QV_CHANGEPORTFOLIO");
    if (!journal) return;
    const std::string client = DeskFieldOf(*journal, request, "I_CLIENT_NAME");
    const std::string board = DeskFieldOf(*journal, request, "TRADEBOARD");
    std::string amountText = DeskFieldOf(*journal, request, "I_PRICESIZE");
    // The amount may be typed with a decimal comma: "1500,50" becomes 1500.50. The check of *end
    // below then refuses text with anything after the number, such as "12abc", which atof would
    // have read as 12.
    std::replace(amountText.begin(), amountText.end(), ',', '.');
    char* end = nullptr;
    const double amount = std::strtod(amountText.c_str(), &end);
    if (client.empty() || board.empty() || amountText.empty() || *end) return;
    const double sign = DeskFieldOf(*journal, request, "I_DIRECTION") == "45" ? -1 : 1;
    std::string name = DeskFieldOf(*journal, request, "I_NAME");
    const bool money = DeskFieldOf(*journal, request, "I_INSTRUMENT_TYPE") != "2";
    // Anything that is not of type "2" is taken as money, and money without a name means roubles.
    if (money && name.empty()) name = "RUB";
    std::string table = m_tables.Info("PORTFOLIO") ? "PORTFOLIO" : "";
    for (const std::string& candidate : m_tables.TablesOfType(kDeskPositionsType))
        if (table.empty() && m_tables.Info(candidate)->market == board) table = candidate;
    const STableInfo* portfolio = table.empty() ? nullptr : m_tables.Info(table);
    const int current = portfolio ? portfolio->Number({"I_CURRENT_PORTFOLIO"}) : -1;
    if (current <= 0) return;
    std::int64_t key = -1;
    SFields held;
    for (const SFields& row : m_tables.Rows(table)) {
        // A row without a board of its own counts for any board, as a shared table may leave that
        // field empty.
        const bool mine = DeskFieldOf(*portfolio, row, "I_CLIENT_NAME") == client &&
                          (DeskFieldOf(*portfolio, row, "TRADEBOARD").empty() ||
                           DeskFieldOf(*portfolio, row, "TRADEBOARD") == board);
        // A security may be given by its short name as well as by its code; money has to match by
        // I_NAME.
        const bool named = DeskFieldOf(*portfolio, row, "I_NAME") == name ||
                           (!money && DeskFieldOf(*portfolio, row, "I_SHORTNAME") == name);
        if (mine && named) {
            key = std::atoll(row.at(0).c_str());
            held = row;
        }
    }
    const bool added = key < 0;
    if (added) key = m_tables.NextKey(table);
    SFields moved;
    if (added) {
        Put(*portfolio, moved, "I_CLIENT_NAME", client);
        Put(*portfolio, moved, "TRADEBOARD", board);
        // Only roubles are marked "1". Money under another name is stored as "2", like a security.
        Put(*portfolio, moved, "I_INSTRUMENT_TYPE", money && name == "RUB" ? "1" : "2");
        for (const char* acronym : {"I_NAME", "I_SHORTNAME"}) Put(*portfolio, moved, acronym, name);
    }
    for (const char* acronym : {"I_CURRENT_PORTFOLIO", "I_PLANNED_PORTFOLIO", "I_TOTAL"})
        if (const int field = portfolio->Number({acronym}); field > 0)
            moved[field] = DeskNumber(FieldNumber(held, field, 0) + sign * amount);
    Change(added ? 2 : 3, table, key, moved, changes);
}

// Moves lots of one instrument from one account to another within ACCOUNT_BALANCE. All checks come
// before the first write, so a refused transfer leaves both balances untouched.
bool COrderDesk::TransferLots(const STableInfo& transfer, const SFields& request,
                              std::vector<SMarketChange>& changes) {
    const STableInfo* balances = m_tables.Info("ACCOUNT_BALANCE");
    const int held = balances ? balances->Number({"I_QUANTITY"}) : -1;
    const std::string code = DeskFieldOf(transfer, request, "I_SECCODE");
    const std::string debit = DeskFieldOf(transfer, request, "I_ACCOUNT");
    const std::string credit = DeskFieldOf(transfer, request, "I_CPACCOUNT");
    char* end = nullptr;
    const std::string lotsText = DeskFieldOf(transfer, request, "I_QUANTITY");
    const long long lots = std::strtoll(lotsText.c_str(), &end, 10);
    // The quantity has to be a whole number with nothing after it: "10.5" stops at the point and
    // is refused, not cut to 10.
    if (held <= 0 || code.empty() || debit.empty() || credit.empty() || lotsText.empty() || *end ||
        lots <= 0) {
        m_refusal = "Неверная заявка на перевод";
        return false;
    }
    std::int64_t from = -1, to = -1;
    SFields fromRow, toRow;
    for (const SFields& row : m_tables.Rows("ACCOUNT_BALANCE")) {
        if (DeskFieldOf(*balances, row, "I_SECCODE") != code) continue;
        const std::string account = DeskFieldOf(*balances, row, "I_ACCOUNT");
        if (account == debit) from = std::atoll(row.at(0).c_str()), fromRow = row;
        if (account == credit) to = std::atoll(row.at(0).c_str()), toRow = row;
    }
    // A debit account without a row has 0 lots. As at least one lot is asked for, such a request
    // is refused below, which also guarantees that from is a real key when it is written.
    const long long available =
        from < 0 ? 0 : std::atoll(DeskFieldOf(*balances, fromRow, "I_QUANTITY").c_str());
    if (available < lots) {
        m_refusal = "Недостаточно бумаг на счёте";
        return false;
    }
    SFields taken;
    taken[held] = std::to_string(available - lots);
    Change(3, "ACCOUNT_BALANCE", from, taken, changes);
    SFields given;
    const bool added = to < 0;
    // An account that receives the instrument for the first time gets a new row under the client
    // of the paying account. Its old quantity reads as 0 because toRow is empty.
    if (added) {
        to = m_tables.NextKey("ACCOUNT_BALANCE");
        Put(*balances, given, "I_CLIENT_NAME", DeskFieldOf(*balances, fromRow, "I_CLIENT_NAME"));
        Put(*balances, given, "I_ACCOUNT", credit);
        Put(*balances, given, "I_SECCODE", code);
    }
    given[held] = std::to_string(std::atoll(DeskFieldOf(*balances, toRow, "I_QUANTITY").c_str()) + lots);
    Change(added ? 2 : 3, "ACCOUNT_BALANCE", to, given, changes);
    return true;
}

// An active order holds the money of what it may still trade (its lots' value at its price): whatever that
// changes by between the order's rows before and after moves the client's buy or sell reserve of the
// board in COMMON_SUM. The positions' I_IN_BUY_ORDERS and I_IN_SELL_ORDERS are left alone: the terminal
// counts the active orders into them itself, from I_REMAINDER_SIZE and I_REMAINDER_RUB_VOLUME, and adds
// what it counted to the values a position row brings, so a server that counted them as well would
// have each order held twice.
void COrderDesk::KeepReserves(const STableInfo& orders, const SFields& before, const SFields& after,
                              std::vector<SMarketChange>& changes) {
    const STableInfo* sums = m_tables.Info("COMMON_SUM");
    if (!sums) return;
    const int clientField = sums->Number({"I_CLIENT_NAME"}), boardField = sums->Number({"TRADEBOARD"});
    const int typeField = sums->Number({"I_INSTRUMENT_TYPE"});
    // The client, board and side are the same before and after a change, so either row can tell
    // them; the old one is used only if the new one is empty.
    const SFields& row = after.empty() ? before : after;
    std::string code = DeskFieldOf(orders, row, "I_SECCODE");
    if (code.empty()) code = DeskFieldOf(orders, row, "I_NAME");
    const std::string client = DeskFieldOf(orders, row, "I_CLIENT_NAME");
    std::string board = DeskFieldOf(orders, row, "TRADEBOARD");
    if (board.empty()) board = orders.market;
    if (code.empty() || client.empty() || board.empty() || clientField <= 0 || boardField <= 0 ||
        typeField <= 0)
        return;
    const auto held = [&](const SFields& r) {
        // An order that does not exist yet and one that is finished both hold nothing, so adding,
        // filling and cancelling all come down to one subtraction.
        if (r.empty() || !DeskHolds(DeskFieldOf(orders, r, "I_ORDER_CONDITION"))) return 0.0;
        return LotsValue(code, board, std::atof(DeskFieldOf(orders, r, "I_PRICE").c_str()),
                         std::atof(DeskFieldOf(orders, r, "I_REMAINDER_SIZE").c_str()));
    };
    // An order for 10 lots of 1 at 50 reserves 500 when it is added. After 4 lots trade, 300 is
    // held and the sum moves by -200; a cancel then moves it by -300, back to where it began.
    const double moved = held(after) - held(before);
    const int field = sums->Number(
        {DeskFieldOf(orders, row, "I_DIRECTION") == "3" ? "I_BUY_REMAINDER" : "I_SELL_REMAINDER"});
    if (moved == 0 || field <= 0) return;
    // Reserves are money, so they go to the client's row of instrument type "1" on the board,
    // which is added when missing.
    std::int64_t key =
        DeskFindRow(m_tables, "COMMON_SUM", {{clientField, client}, {boardField, board}, {typeField, "1"}});
    const bool added = key < 0;
    if (added) key = m_tables.NextKey("COMMON_SUM");
    SFields sum{{clientField, client}, {boardField, board}, {typeField, "1"}};
    sum[field] = DeskNumber(FieldNumber(m_tables.Row("COMMON_SUM", key), field, 0) + moved);
    Change(added ? 2 : 3, "COMMON_SUM", key, sum, changes);
}

namespace {

// The lot size and pricing of an instrument on a board, from its quote row.
struct SDeskTerms {
    // The defaults suit an instrument with no usable quote: one piece a lot, priced in money.
    double lot = 1;
    // A bond priced in percent: its face value and accrued income a piece.
    bool percent = false;
    double face = 0, accrued = 0;
};

// Looks only in quotes tables of exactly this board, since lot sizes may differ between boards,
// and takes the first row of the code that states a positive lot size.
SDeskTerms DeskTerms(const CServerTables& tables, const std::string& code, const std::string& board) {
    SDeskTerms terms;
    for (const std::string& table : tables.TablesOfType(kDeskQuotesType)) {
        const STableInfo* info = tables.Info(table);
        if (info->market != board) continue;
        const int name = info->Number({"I_NAME", "I_SECCODE"});
        const int lot = info->Number({"I_LOTSIZE"});
        if (name < 0 || lot < 0) continue;
        for (const SFields& row : tables.RowsWhere(table, name, code)) {
            const double size = FieldNumber(row, lot, 0);
            if (size <= 0) continue;
            terms.lot = size;
            const int settle = info->Number({"I_SETTLETYPE"}), face = info->Number({"I_FACEVALUE"});
            terms.face = face < 0 ? 0 : FieldNumber(row, face, 0);
            // Percent pricing needs both the settlement type 112 and a face value. Without the
            // face value a percentage could not be turned into money, so the price is then taken
            // as an amount for one piece.
            terms.percent = settle >= 0 && FieldNumber(row, settle, 0) == 112 && terms.face > 0;
            const int accrued = info->Number({"I_DOHPRO"});
            terms.accrued = accrued < 0 ? 0 : FieldNumber(row, accrued, 0);
            return terms;
        }
    }
    return terms;
}

}  // namespace

// The instrument's lot size on the board, from its quote row; 1 when none says.
double COrderDesk::LotSize(const std::string& code, const std::string& board) const {
    return DeskTerms(m_tables, code, board).lot;
}

double COrderDesk::LotsValue(const std::string& code, const std::string& board, double price,
                             double lots) const {
    const SDeskTerms terms = DeskTerms(m_tables, code, board);
    // A bond with a face value of 1000 at 98.5 with 12 accrued costs 985 + 12 = 997 a piece, so 2
    // lots of 10 are worth 19940. A share at 250 with the same lots comes to 5000.
    const double piece = terms.percent ? terms.face / 100 * price + terms.accrued : price;
    return lots * terms.lot * piece;
}

// The client's row of the board's totals table (made when missing) takes the trade's value into its
// bought or sold sum and its turnover.
void COrderDesk::AddToTotals(const std::string& board, const std::string& client, bool buy, double value,
                             std::vector<SMarketChange>& changes) {
    // Every totals table of the board that has a client field is updated, not just the first.
    for (const std::string& name : m_tables.TablesOfType(kDeskTotalsType)) {
        const STableInfo& totals = *m_tables.Info(name);
        if (totals.market != board) continue;
        const int clientField = totals.Number({"I_CLIENT_NAME"});
        const int boardField = totals.Number({"TRADEBOARD"});
        if (clientField <= 0) continue;
        std::int64_t key = -1;
        SFields current;
        for (const SFields& r : m_tables.Rows(name)) {
            const auto c = r.find(clientField);
            // In a table without a board field the client alone identifies the row.
            const auto b = boardField > 0 ? r.find(boardField) : r.end();
            if (c == r.end() || c->second != client ||
                (boardField > 0 && (b == r.end() || b->second != board)))
                continue;
            key = std::atoll(r.at(0).c_str());
            current = r;
        }
        const bool added = key < 0;
        if (added) key = m_tables.NextKey(name);
        SFields moved;
        Put(totals, moved, "I_CLIENT_NAME", client);
        Put(totals, moved, "TRADEBOARD", board);
        // One trade goes into two sums: a purchase of 500 followed by a sale of 200 leaves 500
        // bought, 200 sold and a turnover of 700. The turnover grows with both sides.
        for (const char* acronym : {buy ? "I_BOUGHT" : "I_SOLD", "I_VOLRUB"}) {
            const int field = totals.Number({acronym});
            if (field > 0) moved[field] = DeskNumber(FieldNumber(current, field, 0) + value);
        }
        Change(added ? 2 : 3, name, key, moved, changes);
    }
}

}  // namespace market_sim
