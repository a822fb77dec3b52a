// A session's positions: their values moved with the market and sent to the clients that follow them.
#include "Session.h"

#include <algorithm>
#include <cstdio>

namespace market_sim {

// A strategy portfolio's row of a moved position: its value at the instrument's last price and its
// share of the strategy's managed sum.
void CSession::ValuePosition(const STableInfo& info, const SFields& row, double held, SFields& moved) const {
    // The numbers of the columns used below. 0 is refused along with negatives, as field 0 holds
    // the row's key.
    const int value = info.Number({"I_CURRENT_PORTFOLIO_RUB"}), quota = info.Number({"I_POSITIONQUOTA"});
    const int strategy = info.Number({"I_STRATEGYID"}), client = info.Number({"I_CLIENT_NAME"});
    const int name = info.Number({"I_SHORTNAME"});
    const CServerTables& tables = *m_config.tables;
    const STableInfo* strategies = tables.Info("S_STRATEGIES");
    // A table without these columns is left alone: `moved` keeps just the position its caller put
    // there.
    if (value <= 0 || quota <= 0 || strategy <= 0 || client <= 0 || name <= 0 || !strategies) return;
    const auto text = [](const SFields& r, int number) {
        const auto found = r.find(number);
        return found == r.end() ? std::string() : found->second;
    };
    double last = 0;
    for (const std::string& quotes : tables.TablesOfType(1)) {
        const STableInfo* q = tables.Info(quotes);
        const int code = q ? q->Number({"I_NAME"}) : -1, price = q ? q->Number({"I_LAST"}) : -1;
        // With no table info both numbers are -1, so the test stops before `q` is dereferenced.
        // Only quotes of the row's own market count.
        if (code <= 0 || price <= 0 ||
            std::find(q->markets.begin(), q->markets.end(), info.market) == q->markets.end())
            continue;
        // Several matching quotes are not combined: the one read last sets the price.
        for (const SFields& quote : tables.RowsWhere(quotes, code, text(row, name)))
            last = FieldNumber(quote, price, 0);
    }
    double sum = 0;
    const int id = strategies->Number({"I_STRATEGYID"}), owner = strategies->Number({"I_CLIENT_NAME"});
    const int limit = strategies->Number({"I_LIMITCURR"});
    // The strategy number alone is not enough; the client must match too.
    for (const SFields& s : tables.Rows("S_STRATEGIES"))
        if (text(s, id) == text(row, strategy) && text(s, owner) == text(row, client))
            sum = FieldNumber(s, limit, 0);
    // Without a price or a managed sum neither field is set, which also keeps the division below
    // from a zero divisor. The new position still goes out.
    if (last <= 0 || sum <= 0) return;
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", held * last);
    moved[value] = number;
    // A fraction, not a percentage: 10 held at 250.5 in a sum of 100000 gives a value of "2505.00"
    // and a share of "0.025050".
    std::snprintf(number, sizeof number, "%.6f", held * last / sum);
    moved[quota] = number;
}

void CSession::FollowPositions() {
    // The server's tables must be configured before this runs, as the pointer is not checked.
    CServerTables& tables = *m_config.tables;
    while (Pause(500)) {
        std::vector<std::pair<std::string, std::string>> follows;
        {
            // Copied so that the lock is not held while tables are read and frames written; a pair
            // added meanwhile is taken up in the next round.
            std::lock_guard<std::mutex> lock(m_followLock);
            follows = m_follows;
        }
        std::string batch;
        for (const auto& [table, source] : follows) {
            const STableInfo* info = tables.Info(table);
            const STableInfo* from = tables.Info(source);
            if (!info || !from) continue;
            const int client = info->Number({"I_CLIENT_NAME"}), name = info->Number({"I_SHORTNAME"});
            const int current = info->Number({"I_CURRENT_PORTFOLIO"});
            // The positions tables name an instrument by its code.
            const int fromClient = from->Number({"I_CLIENT_NAME"}),
                      fromName = from->Number({"I_SECCODE", "I_SHORTNAME"});
            const int fromCurrent = from->Number({"I_CURRENT_PORTFOLIO"});
            if (client <= 0 || name <= 0 || current <= 0 || fromClient <= 0 || fromName <= 0 ||
                fromCurrent <= 0)
                continue;
            const std::vector<SFields> positions = tables.Rows(source);
            for (const SFields& row : tables.Rows(table)) {
                const auto field = [](const SFields& r, int number) {
                    const auto found = r.find(number);
                    return found == r.end() ? std::string() : found->second;
                };
                // Stays 0 when no position matches, so a row whose position is gone drops to zero.
                double held = 0;
                for (const SFields& position : positions)
                    if (field(position, fromClient) == field(row, client) &&
                        field(position, fromName) == field(row, name))
                        held = FieldNumber(position, fromCurrent, 0);
                // Only a differing position is written and sent; a price move alone does not
                // revalue the row.
                if (held == FieldNumber(row, current, 0)) continue;
                const std::int64_t key = std::atoll(field(row, 0).c_str());
                SFields moved{{current, std::to_string(static_cast<long long>(held))}};
                // `held` is passed separately because `row` still carries the old position.
                ValuePosition(*info, row, held, moved);
                tables.Set(table, key, moved);
                // Comes after Set, since the frame is built from the row as the table now holds
                // it.
                Queue(batch, table, RowFrame(3, table, key, tables.Row(table, key)));
            }
        }
        // The batch lives for one round, so what is still queued must go out here.
        Flush(batch);
    }
}

}  // namespace market_sim
