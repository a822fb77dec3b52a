#pragma once
// The test side of our stand-in for the QUIK terminal's transaction library: what a run test plays as
// the terminal (connection events, replies, order and trade reports) and reads back (the transaction
// texts the library was handed). Resolved by name from the loaded library.
//
// A script is one command a line, fields separated by "|"; "last" as a transaction id is the one of
// the latest transaction text received. Reports go out on the library's own thread, in order:
//   event|N|text                      connection status callback (8..11 or any number)
//   quik|N  dll|N                     what IS_QUIK_CONNECTED / IS_DLL_CONNECTED answer from now on
//   connect|result|text               the outcome of the next CONNECT (0 succeeds)
//   send|result|extended|text         the outcome of the next SEND_ASYNC_TRANSACTION
//   reply|result|extended|code|id|number|text
//   order|mode|id|number|class|sec|price|balance|value|sell|status|qty|date|time|account|client
//   trade|mode|number|order|class|sec|price|qty|value|sell|date|time|yield|account|client
//   autofill|1                        every accepted NEW_ORDER gets a reply (code 3), an executed
//                                     order report and its trade
//   slow|ms                           each descriptor lookup of a report takes that long
//   security|class|sec|step           a security the terminal trades and its price step; once a class
//                                     lists one, its other securities are unknown to the terminal
//   reset                             forget everything: scripts, answers, texts received
// At CONNECT the file "trans2quik.txt" of the terminal's folder, when there is one, is played; the
// securities listed before are forgotten.
//
// SEND_ASYNC_TRANSACTION refuses a text it cannot read (a pair without "=", a key twice, no ";" at the
// end, an unknown ACTION, a missing or non-numeric key of its action) with result and extended code 5
// and "Ошибка в тексте транзакции: " and the key. A new order it read and the terminal refuses (an
// unknown security of a listed class, a quantity not above 0, a limit price off the security's step)
// is sent, and replied with result 0, reply code 4, order number 0 and the terminal's reason.

extern "C" {
// Queues the script; 0, or the number of the first line it could not read (nothing queued then).
int StandIn_Play(const char* script);
// Until the thread has sent everything queued, or `timeoutMs` passed: 1 when idle.
int StandIn_Wait(int timeoutMs);
// The transaction texts received, one a line; the length the whole needs (copied up to size - 1).
int StandIn_Sent(char* buffer, int size);
}
