#pragma once
// History answers: a "120" request for the rows of one instrument in a history table (a "__MIN" or
// "__DAILY" table, or a table with date and time columns asked with a name condition) is answered
// from the instrument's price path, each day asked for (three up to today without dates) in its own
// messages of at most 300 rows, then the end message. The demo trades around the clock: an
// all-trades table answers a trade every 15 seconds of every day up to now, any other table its bars
// of the minutes an I_PERIOD condition names (one without; a day in a daily table) from midnight. The
// path runs through the instrument's real trades (the data's and the walk's) and ends at its quote's
// last price now; from the minute the walk began on, only the real trades are answered, so that the
// bars of the live minutes add up to the trades sent. An all-trades table asked for whole rows by conditions
// alone is answered with the instrument's trades: those made up before its first real trade, from the first
// day the conditions name (today without one), then the table's own; each passing the request's conditions. A
// client's portfolios, orders, deals, stop-losses and take-profits asked so are answered with their rows that
// pass the conditions (a row without a date is today's).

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
