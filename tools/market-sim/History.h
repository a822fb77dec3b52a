#pragma once
// History answers: a "120" request for the rows of one instrument in a history table (a "__MIN" or
// "__DAILY" table, or a table with date and time columns asked with a name condition) is answered
// from a generated history, one minute a row from 10:00 to 18:45 of every day asked for (one row a
// day for daily tables), each day in its own messages of at most 300 rows, then the end message. An
// all-trades table asked for whole rows by conditions alone is answered with the instrument's trades of
// today: made-up ones, one a minute, before the simulator started, then the table's own; each passing the
// request's conditions. A client's portfolios, orders, deals, stop-losses and take-profits asked so are
// answered with their rows that pass the conditions (a row without a date is today's).

#include <string>
#include <vector>

#include "Tables.h"

namespace QvComm2 {
class CMessage;
}

namespace market_sim {

// False, and no frames, when the request is not a history request.
bool AnswerHistoryRequest(const CServerTables& tables, QvComm2::CMessage& message,
                          std::vector<std::string>& frames);

}  // namespace market_sim
