#pragma once
// The test side of our stand-in for the broker's trading terminal: what a test plays as the terminal
// (its version, the results of its calls, the rows of its slots' tables, its slots going) and reads
// back (the calls it was given). Resolved by name from the loaded library. Texts are CP1251.
//
// A script is one command a line, its fields separated by "|":
//   version|text              what GetVersionText answers from now on ("" too)
//   versions|text|...         answered first, one a call, before the version above
//   next|method|result|text   the next call of the method (Open, Connect, Disconnect, AddOrder,
//                             DeleteOrder, TableOpen, Activate) answers this result and message
//   fill|0 or 1               an accepted order is only listed (status O), or also traded at once
//                             (a trade and the order matched, status M; the default); the rows of a
//                             strategy's order carry the ExtRef "Str<number>", others none
//   gone|0 or 1               the terminal has gone: PingSlot fails
//   tables|name,...           the slot's table collection, in order (TRDACC, TRADES, ORDERS,
//                             HOLDING and SECURITIES at first)
//   format|table|name:type|...  the table's columns, type i (32-bit), l (64-bit), r (double), s
//                             (text) or d (date)
//   add|slot|table|value|...  a row of the slot's table, in the order of its columns; sent at once to
//                             a table open, else with the table's other rows when it opens. A value
//                             "@type:text" is sent as that type whatever its column's; a date is
//                             "yyyy-mm-dd hh:mm:ss" or "now"
//   update|slot|table|row|value|...  the row of that id changed
//   price|code|value          the price of an order at the market of that code
//   security|code|step        a security the terminal trades and its price step; once one is listed,
//                             an order for another is refused
//   disconnect|slot           the slot of that number loses its connection
//   error|slot|code|text      the slot reports an error
//   demo|0 or 1               whether creating the terminal plays the file "korvex.txt" beside the
//                             library (once until a reset; the default)
//   reset                     forget everything: scripts, rows, calls received; ids and numbers
//                             start again
// AddOrder refuses, with result 1 and the reason as its message, an order whose direction, type or
// code it cannot read, one for a security it does not trade, one of a quantity not above 0 and a
// limit order off the security's price step, unless a "next" answer was scripted for it.
// Every event goes out on the library's own thread, in order.

extern "C" {
// Queues the script; 0, or the number of the first line it could not read (nothing queued then).
int StandIn_Play(const char* script);
// Until the thread has sent every event queued, or `timeoutMs` passed: 1 when idle.
int StandIn_Wait(int timeoutMs);
// The calls received, one a line ("AddOrder(...) = 0"); the length the whole needs (copied up to
// size - 1).
int StandIn_Sent(char* buffer, int size);
}
