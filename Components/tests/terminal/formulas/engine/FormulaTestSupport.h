#pragma once
// Runs formulas over a fixed set of variables and writes what came out as a short text, so that tests
// can be tables of formulas and their outcomes.

#include <gtest/gtest.h>

#include <string>

#include "terminal/formulas/engine/FormulaParser.h"

namespace formula_test {

// A VARIANT that frees its text.
class CValue {
public:
    CValue() { VariantInit(&m_v); }
    explicit CValue(double number);
    explicit CValue(const char* text);
    static CValue Date(DATE date);
    static CValue Logical(bool value);
    CValue(const CValue& other);
    ~CValue() { VariantClear(&m_v); }
    CValue& operator=(const CValue&) = delete;

    const VARIANT& operator*() const { return m_v; }
    VARIANT* Get() { return &m_v; }

private:
    VARIANT m_v;
};

// A = 3, B = 2, C = 5, Z = 0, NEG = -8 (numbers); S = 'abc', P = 'a ', EMPTYTEXT = '' (texts);
// D1 = 1 January 2020, D2 = D1 plus 0.4 s, D3 = D1 plus 0.6 s, DNEG = 29 December 1899 06:00 (dates);
// T1 = .T., F1 = .F. (logical); E (empty).
void DeclareStandardVariables(QVFP::CFormulaParser& engine);

// "N <number>", "C <text>", "D <serial>", "L T" / "L F", "U <type tag>" for other results; "E<code>"
// for the first compile error, "R<code>" for a run-time error.
std::string Describe(const VARIANT& value);
std::string Outcome(const char* formula);

// Numbers and dates agree to 1e-12 relative (or 1e-12 absolute near 0); everything else exactly.
::testing::AssertionResult SameOutcome(const std::string& expected, const std::string& actual);

struct SCase {
    const char* formula;
    const char* expected;
};

template <std::size_t N>
void CheckCases(const SCase (&cases)[N]) {
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_TRUE(SameOutcome(c.expected, Outcome(c.formula)));
    }
}

// The messages of every error of a failed compile, in the order they were found.
std::vector<std::string> CompileErrors(const char* formula);

}  // namespace formula_test
