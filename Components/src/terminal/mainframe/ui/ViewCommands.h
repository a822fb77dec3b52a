#pragma once
// The menu commands that open views of server tables: what each puts into the view's options.

#include "platform/kernel/Types.h"

namespace mainframe {

// Which client a view is restricted to (I_CLIENT_NAME), by the current client, its broker status and
// the logged-in user's own client id:
// A: any client but the own one; a client of broker status 4 compares with 0.
// B1, B2: any client, except the own one when its broker status is 3, 4 or -1 (B1), 1, 4 or -1 (B2).
// C: any client.
enum class EClientCondition { kNone, kA, kB1, kB2, kC };

// The value the condition compares I_CLIENT_NAME with; false when it adds nothing (no current client,
// or one the condition lets see everything).
bool ClientConditionValue(EClientCondition condition, int clientId, int brokerStatus, int ownClientId,
                          int& value);

// The settings of a command that opens one table with fixed options.
enum : unsigned {
    kViewByName = 1,        // opened as by name: the record's server, sort 0 ascending, nothing else
    kViewWhenPresent = 2,   // nothing opens unless the current server's data source has the table
    kViewFamily = 4,        // the table of the kind with "*": every table of its family
    kViewMarket = 8,        // the view belongs to the current market
    kViewMainClient = 16,   // condition A and the board condition, on the first server only
    kViewRpeoBoard = 32,    // a QUOTES_RPEO family is filtered by the current board
    kViewFirstServer = 64,  // only while the first server is the current one
    kViewBrokerBoard = 128  // the view belongs to the broker board "BROK"
};

struct SViewCommand {
    UINT id;
    const char* table;  // null: the current market's table of `kind`
    int kind;
    unsigned flags;
    EClientCondition client;
    const char* sortField;  // the sort column by field, 0 when the table lacks it; null: `sort`
    int sort;
    int order;
    int draw;
    int ctxMenu;
    int totals;
    int customSort;
    const char* title;
};

// The command's settings; null for a command that builds its options otherwise (or none).
const SViewCommand* FindViewCommand(UINT id);

}  // namespace mainframe
