#pragma once
// The one reading of a number a user typed into any field of the terminal, whatever the desktop's
// locale: a point or a comma is the decimal mark and blanks around the number are dropped. A blank
// inside it (a thousands' gap), a second mark, an exponent, "inf", "nan" or any other character make
// the text no number: it is refused with the field's name, never guessed at. What goes on the wire, into
// files and settings is written in the C format by the caller, never read back here.

#include <optional>
#include <string>
#include <string_view>

// None for an empty text (or blanks only), NaN for a text that is not a number.
std::optional<double> ReadTypedNumber(std::string_view text);

// The number when the text reads as one, else `fallback`: for a figure a form only shows or keeps (a sum
// it computes, a price it remembers), whose refusal is told where the figure is sent.
double TypedNumberOr(std::string_view text, double fallback);

// The text without the blanks around it and with "," as ".": a typed number kept with its digits.
std::string TypedNumberText(std::string_view text);

// The refusals that name the field ("Цена", "Количество", ...), as the user is told them.
std::string EmptyFieldRefusal(std::string_view label);
std::string NotANumberRefusal(std::string_view label, std::string_view typed);
std::string NotWholeRefusal(std::string_view label, std::string_view typed);

// A field that must hold a number: the refusal naming it when it is empty or holds no number (or, for
// `whole`, a fraction), else empty with the number in `value`.
std::string ReadTypedField(std::string_view label, std::string_view text, double& value, bool whole = false);
