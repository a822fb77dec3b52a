#pragma once
// The simulator's order desk: a transaction request of the catalog (NEW_ORDER: code, quantity,
// price, direction "B" or "S") becomes an active order row (condition 12) of the orders table; an
// order whose price reaches the instrument's last price of its quotes table is filled at once: the
// order is executed (condition 14, nothing left), a deal row and the client's position follow.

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
    // The key of the CLIENTS row of the login; "1" when there is none.
    std::string ClientOfLogin(const std::string& login) const;

private:
    // The last price of the code in a quotes table of the catalog; 0 when none.
    double LastPrice(const std::string& code, std::string& board) const;
    void Change(int code, const std::string& table, std::int64_t key, const SFields& fields,
                std::vector<SMarketChange>& changes);

    CServerTables& m_tables;
};

}  // namespace market_sim
