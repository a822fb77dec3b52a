#pragma once
// What the chart's order tickets take from the clicked point: the price put on the instrument's step
// and the instrument a zone of indicators stands for.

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
