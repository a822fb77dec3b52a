#pragma once
// The test side of our stand-in for the Transaq XML connector library: what a test plays as the
// connector (documents, answers, the outcome of a connect) and reads back (the commands it was
// given, the buffers not yet released). Resolved by name from the loaded library. Texts are UTF-8.
//
// A script is one command a line, its fields separated by "|" (the last field of a line may hold
// any text, "|" too):
//   doc|<xml>                 a document, delivered on the library's thread to the callback
//   connect|<xml>             a document delivered after every accepted connect, before the server
//                             status that ends it
//   security|secid|board|price|step  the board a security's trades name, its price for orders at
//                             the market and its price step; once one is listed, a neworder for a
//                             secid not listed is refused
//   connecterror|text         the next connect ends with server_status connected="error" and text
//   answer|id|<xml>           the next command of that id gets this answer and does nothing else
//   fill|0 or 1               an accepted neworder is reported active only, or active, matched and
//                             traded at once (the default)
//   initfail|text             the next Initialize fails with the text
//   slow|ms                   each delivery waits that long first
//   demo|0 or 1               whether Initialize plays the file "txmlconnector.txt" beside the
//                             library (the default)
//   reset                     forget everything: scripts, answers, commands received, orders
// A connect with login, password, host and port is accepted (any values), a change_pass when the old
// password is the connect's; neworder and cancelorder need a connect. A neworder is refused
// (success="false" and the reason in its message) for a field it cannot read (secid, buysell,
// quantity, price), an unknown secid, a quantity not above 0 or a price off the security's step.

extern "C" {
// Queues the script; 0, or the number of the first line it could not read (nothing queued then).
int StandIn_Play(const char* script);
// Until the thread has delivered everything queued, or `timeoutMs` passed: 1 when idle.
int StandIn_Wait(int timeoutMs);
// The commands received, one a line; the length the whole needs (copied up to size - 1).
int StandIn_Sent(char* buffer, int size);
// Buffers handed out (answers, documents, an Initialize error) not released with FreeMemory.
int StandIn_Outstanding();
// 1 between Initialize and UnInitialize.
int StandIn_Initialized();
}
