#pragma once
// What the Transaq router remembers of the orders it sent, for the program's life: the order key
// (the order's source text, "Str<n>" for an automatic strategy's) by the connector's transaction id
// and by the exchange's order number; and, between runs, the order numbers with their keys in the
// history file "txmlorders.dat": one line an update, "%Y.%m.%d %H:%M:%S=<number>=<key>". GUI thread
// only.
//
// An order the terminal sent without a source has an empty key: it is its own all the same (the
// entry is there), though the file cannot carry it to the next run.

#include <cstdint>
#include <ctime>
#include <map>
#include <string>

std::map<std::int64_t, std::string>& TxmlTransactionKeys();
std::map<std::int64_t, std::string>& TxmlOrderNumberKeys();

// A line of the file for the order number (as the connector wrote it) and key, stamped `now`.
std::string TxmlOrderHistoryLine(std::time_t now, const std::string& number, const std::string& key);

void AppendTxmlOrderHistory(const std::string& line);
void ClearTxmlOrderHistory();
// Takes every line of 26 characters or more with all eight fields, a positive number and a key into
// TxmlOrderNumberKeys (a later line wins); a line more than two days before `now` is skipped and the
// file emptied after the last line.
void LoadTxmlOrderHistory(std::time_t now = std::time(nullptr));
