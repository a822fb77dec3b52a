#pragma once
// Chart source keys: a series is named table + "." + FIELD ("tabQuotes.I_BID", "tabTradesMin.I_LAST",
// "tabEquity.I_PROFIT"), a formula series table + ".formula:" + the formula's name. The key is the name
// of the series' draw and of its data set in the instrument's graph model. And the time grid step,
// which decides whether a change of period needs the history again.

#include <string>

// The field part: after the first ":" when there is one, else after the first ".", else the key.
std::string SplitSourceFieldKey(const std::string& key);
// The table part: before the first "."; empty without one.
std::string SplitSourceTableKey(const std::string& key);
// Periods in minutes: 1440 for whole days (and for 0), else 60, 30, 20, 15, 10 or 5, the first that
// divides the period, else 1.
int GetTimeGridStep(int periodMinutes);
