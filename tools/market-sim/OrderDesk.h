#pragma once
// The simulator's order desk: a transaction request of the catalog (NEW_ORDER: code, quantity,
// price, direction "B" or "S", or I_BUYSELL when given, I_MKTLIMIT read swapped on derivatives boards,
// the order's client from I_CLIENT_NAME when given; a REPO order: I_BUYSELL read from the other
// party's side) becomes an
// active order row (condition 12) of the orders table of its board. An order whose price reaches the
// instrument's last price of its quotes table trades at once, as much as the other side's depth
// shows: executed (condition 14, nothing left) or partly filled (15, the rest left for a later
// move); a deal row and the client's position follow. A transaction that names an order
// (I_ORDER_CODE or I_ORDER_NUMBER) changes it: a cancel transaction of the board (types 2, 4, 6, 8, or
// the broker's 3 with condition 16) cancels it (condition 16, the remainder kept), the move transaction
// (type 13) moves it (and it may fill), and any other moves it when it carries a quantity or price and
// cancels it when it carries neither. A request the desk refuses has its
// reason, which the session sends as a server message. A balance request (type 11 with I_BALANCEID)
// moves the board's account balance by I_MODE ("S" up, "B" down) and I_QUANTITY. Whatever an order
// still holds, the money of its rest (price x lots x lot size, also its I_REMAINDER_RUB_VOLUME), is the
// client's buy or sell reserve of its board in COMMON_SUM, changed with every change of the order.

#include <cstdint>
#include <string>
#include <vector>

#include "Market.h"
#include "Tables.h"

namespace market_sim {

class COrderDesk {
public:
    explicit COrderDesk(CServerTables& tables) : m_tables(tables) {}

    // The transaction's fields by the numbers of its catalog struct. False for a transaction that is
    // not an order or an order without a code or quantity; the changes to send otherwise.
    bool Accept(const std::string& transaction, const SFields& fields, const std::string& login,
                std::vector<SMarketChange>& changes);
    // The conditional orders of the board's stop-loss and take-profit tables as the instrument's last
    // price moves: a stop-loss whose level the price reaches (at or above for a buy, at or below for a
    // sell) places its order and turns 21, an alert turns 22; a take-profit activates at its level (a
    // sell at or above, a buy at or below) and places its order once the price has come back from its
    // best since then by the deflection (per cent), turning 21; a stop it cannot place turns 31. A row
    // whose I_SROK day has passed turns 16. Stops already over (14, 16, 21, 22, 31) stay as they are.
    void WatchStops(const std::string& board, const std::string& code, double last,
                    std::vector<SMarketChange>& changes);
    // A DEL_ORDERS row: the active orders of its board that match its client, instrument, direction
    // and price level (each left empty matches every order) are cancelled (16).
    void CancelMatching(const SFields& request, std::vector<SMarketChange>& changes);
    // A QVORDER row: the order of its number on its board takes the row's condition, as the broker's
    // operators set it (blocked, rejected, cancel confirmed, handed up).
    void SetOrderCondition(const SFields& request, std::vector<SMarketChange>& changes);
    // A QV_CLOSEPOSITIONS row: the client's active orders on its board are cancelled and each of its
    // positions there is closed by an order at the market.
    void ClosePositions(const SFields& request, std::vector<SMarketChange>& changes);
    // A QV_CHANGEPORTFOLIO row: the client's money (type 1, or a currency named in I_NAME) or
    // instrument position (type 2, by short name) on its board grows (44) or shrinks (45) by
    // I_PRICESIZE; a position the board has no row of yet gets one.
    void ChangePortfolio(const SFields& request, std::vector<SMarketChange>& changes);
    // A COMPLEX_TRANSFER request (fields by its struct's numbers): I_QUANTITY lots of I_SECCODE move
    // from the ACCOUNT_BALANCE row of I_ACCOUNT to the one of I_CPACCOUNT (added for an account that
    // holds none yet). False, with the refusal, when the debit account holds fewer.
    bool TransferLots(const STableInfo& transfer, const SFields& request,
                      std::vector<SMarketChange>& changes);
    // The key of the CLIENTS row of the login; "1" when there is none.
    std::string ClientOfLogin(const std::string& login) const;
    // A stop-loss, alert or take-profit row a client inserts gets what the server adds to one: its
    // waiting state (20), its quantity (the lots it names) and its instrument's short name from the
    // board's quotes; what the row names itself stays.
    void CompleteConditional(const STableInfo& info, SFields& fields) const;
    // Why the last Accept refused an order request the client should hear of; empty for none.
    const std::string& GetRefusal() const { return m_refusal; }

private:
    // The order of a reached stop-loss or take-profit: its price, else the last price.
    bool PlaceStopOrder(const STableInfo& info, const SFields& row, const std::string& board,
                        const std::string& code, double last, std::vector<SMarketChange>& changes);
    // Whether the take-profit fires at this price; its activation and best price are kept meanwhile.
    bool WatchTakeProfit(const STableInfo& info, const std::string& table, std::int64_t key,
                         const SFields& row, bool buy, double last);
    // `market`: a market order, which trades whole at once (see Fill).
    bool NewOrder(const std::string& code, long long quantity, double price, bool buy,
                  const std::string& client, const std::string& ordersTable,
                  std::vector<SMarketChange>& changes, bool market = false);
    // Type 20: the limit check of a firm's settlement code on the board switched by I_PARAM, in the
    // board's RISK_PARAMS table (changed, or a row added for a code it does not hold yet).
    bool SwitchLimitCheck(const std::string& market, const std::string& firm, const std::string& settleCode,
                          const std::string& param, std::vector<SMarketChange>& changes);
    bool MoveBalance(const std::string& market, const std::string& asset, const std::string& firm,
                     const std::string& settleCode, const std::string& mode, const std::string& quantity,
                     std::vector<SMarketChange>& changes);
    bool ChangeOrder(const std::string& ordersTable, std::int64_t key, long long quantity, double price,
                     bool cancel, std::vector<SMarketChange>& changes);
    // The order fills at the last price when its price reaches it.
    void Fill(const std::string& ordersTable, std::int64_t key, std::vector<SMarketChange>& changes,
              bool market = false);
    // The last price of the code in a quotes table of the catalog; 0 when none.
    double LastPrice(const std::string& code, std::string& board) const;
    double LotSize(const std::string& code, const std::string& board) const;
    // What `lots` of the instrument are worth at `price` on the board, in roubles: pieces at the price,
    // or for a bond priced in percent (settlement type 112) that share of its face value plus the
    // accrued income a piece.
    double LotsValue(const std::string& code, const std::string& board, double price, double lots) const;
    // With the depth the other side of a buy or sell shows; 0 when the table has none.
    double LastPrice(const std::string& code, std::string& board, bool buy, long long& depth) const;
    void AddToTotals(const std::string& board, const std::string& client, bool buy, double value,
                     std::vector<SMarketChange>& changes);
    void KeepReserves(const STableInfo& orders, const SFields& before, const SFields& after,
                      std::vector<SMarketChange>& changes);
    // A change of an order's row moves the reserves its client holds for it.
    void Change(int code, const std::string& table, std::int64_t key, const SFields& fields,
                std::vector<SMarketChange>& changes);

    CServerTables& m_tables;
    std::string m_refusal;
};

}  // namespace market_sim
