#pragma once
// The one reading of a number a user typed or pasted into any field of the terminal. The point is a
// decimal mark everywhere; the comma is one too, unless the desktop's locale groups thousands with it
// (there "1,000" may mean a thousand, so it is refused rather than read as one). Spaces and no-break
// spaces may group the whole part in threes ("1 339"); a sign goes only in front; blanks around the
// number are dropped. Anything else (a second mark, an exponent, "inf", "12abc") makes the text no
// number: it is refused with the field's name, never cut short or guessed at. What goes on the wire,
// into files and settings is written in the C format by the caller, never read back here.

#include <optional>
#include <string>
#include <string_view>

// True when a typed comma is a decimal mark on this desktop.
bool IsDecimalComma();

// None for an empty text (or blanks only), NaN for a text that is not a number or too large to be
// held exactly (beyond 2^53).
std::optional<double> ReadTypedNumber(std::string_view text);

// The number when the text reads as one, else `fallback`: for a figure a form only shows or keeps (a sum
// it computes, a price it remembers), whose refusal is told where the figure is sent.
double TypedNumberOr(std::string_view text, double fallback);

// The number's digits in the C format ("-1339.50" for " -1 339,50"), nothing dropped or rounded; for a
// text that is no number, the text without the blanks around it.
std::string TypedNumberText(std::string_view text);

// The number with that many decimals (0 to 20) and the point, whatever the process's locale.
std::string FixedNumberText(double value, int decimals);

// A figure in the form the program's tables show and copy it (thousands grouped with ",", the point as
// the decimal mark: "1,000", "3,814.5") in the C format ("1000", "3814.5"); none when it is not in that
// form. Such a text reads the same in every locale.
std::optional<std::string> ShownNumberText(std::string_view text);

// The refusals that name the field ("Цена", "Количество", ...), as the user is told them.
std::string EmptyFieldRefusal(std::string_view label);
std::string NotANumberRefusal(std::string_view label, std::string_view typed);
std::string NotWholeRefusal(std::string_view label, std::string_view typed);
std::string TooLargeRefusal(std::string_view label, std::string_view typed);

// A field that must hold a number: the refusal naming it when it is empty, holds no number, one too
// large to be held exactly, or (for `whole`) a fraction; else empty with the number in `value`.
std::string ReadTypedField(std::string_view label, std::string_view text, double& value, bool whole = false);
