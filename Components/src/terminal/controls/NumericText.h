#pragma once
// The numbers of the terminal's numeric edit fields: their style bits, the reading and writing of
// the number a text holds, and the decimals a step implies. Free of windows, so the rules are tested
// on their own.

#include <string>
#include <string_view>

// Style bits of CEditEx, combinable.
enum EEditStyle : unsigned {
    kEditNumeric = 1,         // the character filter, the spin, stepping and normalisation
    kEditInteger = 2,         // whole steps, "%lld"; a typed decimal mark is shown, for the reader to refuse
    kEditNotNegative = 4,     // '-' refused, values below 0 become 0
    kEditAtLeastOne = 8,      // '-' refused, values below 1 become 1; with kEditInteger no leading '0'
    kEditNoPunctuation = 16,  // IsPunctuation characters are refused and stripped
};

// The printable ASCII punctuation except '-' and '_'.
bool IsPunctuation(char c);

// The number of the text as the terminal reads a typed one (ReadTypedNumber), 0 when it holds none.
double ReadNumber(std::string_view text);

// The number of decimals a step implies: 0 for steps of 1 or more (and for 0 or less), else the
// places down to its last significant digit, found by scaling with a relative tolerance.
int GetDecimalPlaces(double step);

// The text as a numeric edit of the style shows it: punctuation stripped (kEditNoPunctuation, which
// then formats nothing), or the number rewritten whole or with `decimals` places, raised to 0 or 1 by
// the sign bits, when that is the number the text holds; any other text (no number, a fraction of a
// whole-number edit, more decimals than the edit's, a sign the edit does not take) stays as it is.
// Bounds are not applied. An empty text stays empty.
std::string NormalizeEditText(std::string_view text, unsigned style, int decimals);

// -1, 0 or 1 as `value`, written with `decimals` places (as it is for a negative count), lies below,
// at or above `bound`, apart from the error of binary fractions: 1.1 + 0.1 is at 1.2, and so is a
// typed 1.2 against a bound computed as 1.1 + 0.1.
int CompareWithBound(double value, double bound, int decimals);

// One step of a numeric edit: the value after moving `delta` steps down (delta -1 is one step up),
// held at the bounds as the edit holds it, written as the edit writes a stepped value. An empty text
// steps from 0; a text that holds no number does not step.
struct SEditBounds {
    double maximum = 0;  // a bound only when above 0
    bool minimumSet = false;
    double minimum = 0;
};
std::string StepEditText(std::string_view text, unsigned style, double step, int decimals,
                         const SEditBounds& bounds, int delta);
