#pragma once
// What the chart's order tickets take from the clicked point: the price put on the instrument's step
// and the instrument a zone of indicators stands for; and the prices a moved level goes again with.

#include <string>
#include <vector>

// The price at a whole number of steps: a buy at or below it, a sell one step above the steps it
// holds, so that a price on a step sells one step higher. The count of steps is 64-bit; a count
// that falls short of a whole one by rounding noise counts as whole. The price itself for a step
// that is not above 0.
double RoundTicketPrice(double price, double step, bool buy);

// A graph model's name split into its board and code: the longest of the boards that begins the
// name; false when none does.
bool SplitGroupKey(const std::string& groupKey, const std::vector<std::string>& boards, std::string& board,
                   std::string& code);

// A moved take-profit's or stop-loss's execution price: the row's (its absolute value) shifted as
// far as the level moved, so that it keeps its distance; below 0.0001 it is none and stays 0.
double MovedExecutionPrice(double rowPrice, double rowLevel, double newLevel);

// A derivative's moved stop-loss price held to the instrument's bounds: a buy pays at most the upper
// bound while that lies above the level, a sell takes at least the lower bound while the level lies
// above it.
double BoundedStopPrice(double price, double level, bool buy, double lower, double upper);
