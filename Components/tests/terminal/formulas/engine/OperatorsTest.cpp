/*
 * Checks which operand types each formula operator takes and what it computes. Operands whose
 * types are known when compiling are accepted or refused then, with E3204 for a refusal. Operands
 * from IIF get their type when the program runs, so the same mismatch appears as R3204. The tables
 * go through the helpers CheckCases and Outcome, which use the standard variables.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FormulaTestSupport.h"

using namespace formula_test;

namespace {

// Which operand types each operator takes at compile time; every other pair fails with 3204.
TEST(FormulaOperators, AcceptExactlyTheTypePairsOfTheirTables) {
    // Each tag stands for the type of the variable beside it. The tag E is in no operator's list,
    // so that operand has to be refused everywhere.
    const struct {
        char tag;
        const char* operand;
    } types[] = {{'N', "A"}, {'C', "S"}, {'D', "D1"}, {'L', "T1"}, {'E', "E"}};
    // A pair is written left type first, and order matters: minus takes a date and then a number,
    // but not a number and then a date.
    const struct {
        const char* token;
        std::set<std::string> pairs;
    } operators[] = {
        {"+", {"NN", "CC", "DN", "ND"}},
        {"-", {"NN", "DN"}},
        {"*", {"NN"}},
        {"/", {"NN"}},
        {"%", {"NN"}},
        {"^", {"NN"}},
        {"**", {"NN"}},
        {"$", {"CC"}},
        {"AND", {"LL"}},
        {"OR", {"LL"}},
        {"=", {"NN", "CC", "DD", "LL"}},
        {"==", {"NN", "CC", "DD", "LL"}},
        {"#", {"NN", "CC", "DD", "LL"}},
        {"!=", {"NN", "CC", "DD", "LL"}},
        {"<>", {"NN", "CC", "DD", "LL"}},
        {">", {"NN", "CC", "DD", "LL"}},
        {">=", {"NN", "CC", "DD", "LL"}},
        {"<", {"NN", "CC", "DD", "LL"}},
        {"<=", {"NN", "CC", "DD", "LL"}},
    };
    // The 19 operators meet all 25 ordered pairs of the five types, 475 formulas in total, so a
    // pair that is wrongly accepted is found as surely as one wrongly refused.
    for (const auto& op : operators)
        for (const auto& left : types)
            for (const auto& right : types) {
                const std::string formula =
                    std::string("(") + left.operand + ") " + op.token + " (" + right.operand + ")";
                SCOPED_TRACE(formula);
                const std::string outcome = Outcome(formula.c_str());
                // The braces build a two-letter key from the two tags. With parentheses the first
                // tag would be taken as a repeat count.
                const bool fits = op.pairs.count(std::string{left.tag, right.tag}) > 0;
                // For a fitting pair the value is not checked, just that compiling did not fail;
                // the tables below check values.
                if (fits)
                    EXPECT_NE(outcome.substr(0, 1), "E") << outcome;
                else
                    EXPECT_EQ(outcome, "E3204");
            }
    // The unary operators.
    const SCase unary[] = {
        {"-A", "N -3"},     {"-S", "E3204"},    {"-D1", "E3204"},    {"-T1", "E3204"}, {"-E", "E3204"},
        {"+A", "N 3"},      {"+S", "E3204"},    {"+D1", "D 43831"},  {"+T1", "E3204"}, {"NOT T1", "L F"},
        {"NOT A", "E3204"}, {"NOT S", "E3204"}, {"NOT D1", "E3204"}, {"!E", "E3204"},
    };
    // Plus hands a date back unchanged, while minus refuses one at compile time.
    CheckCases(unary);
}

TEST(FormulaOperators, Arithmetic) {
    // Division by zero gives 0 and no error. A remainder takes the sign of the left side: -8 % 3
    // is -2. DNEG is stored as -1.25, which means one day back and a quarter forward, so adding a
    // day gives 0.25 and taking one away gives -2.25. Plain addition would give -0.25 for the
    // first.
    const SCase cases[] = {
        {"7 % 3", "N 1"},
        {"NEG % 3", "N -2"},
        {"7 / 0", "N 0"},
        {"7 / 2", "N 3.5"},
        {"2 ^ 10", "N 1024"},
        {"2 ^ 0.5", "N 1.4142135623730951"},
        {"0 ^ 2", "R3216"},
        {"(-8) ^ (1/3)", "R3216"},
        {"S + 'x'", "C abcx"},
        {"'Привет, ' + 'мир'", "C Привет, мир"},
        {"'' + ''", "C "},
        {"D1 + 1.75", "D 43832.75"},
        {"D1 - 1.75", "D 43829.25"},
        {"1.75 + D1", "D 43832.75"},
        // Before 30 December 1899 the whole part counts back and the fraction forward.
        {"DNEG + 1", "D 0.25"},
        {"DNEG - 1", "D -2.25"},
        {"{30.12.1899} - 0.25", "D -1.75"},
        {"D1 - D1", "E3204"},
        {"1 + 'a'", "E3204"},
        {"A AND B", "E3204"},
    };
    CheckCases(cases);
}

TEST(FormulaOperators, Comparisons) {
    // A single equals sign ignores trailing blanks, tabs and carriage returns, while == and #
    // compare exactly, so a text with a trailing space is both = and # to the one without it. True
    // sorts below false. Dates a fraction of a second apart are equal, yet > still tells them
    // apart. DNEG is six in the morning, so it comes before noon of that day although -1.25 is the
    // larger number.
    const SCase cases[] = {
        {"5 > 5", "L F"},
        {"5 < 5", "L F"},
        {"6 > 5", "L T"},
        {"5 < 6", "L T"},
        {"5 >= 5", "L T"},
        {"5 <= 5", "L T"},
        {"4 >= 5", "L F"},
        {"6 <= 5", "L F"},
        {"5 = 5", "L T"},
        {"5 == 5", "L T"},
        {"5 # 5", "L F"},
        {"5 <> 6", "L T"},
        {"'abc' $ 'xabcx'", "L T"},
        {"'ab' $ 'abc'", "L T"},
        {"'d' $ 'abc'", "L F"},
        {"'' $ 'abc'", "L T"},
        {"'a ' = 'a'", "L T"},
        {"P = 'a' + CHR(9) + CHR(13)", "L T"},
        {"'a ' == 'a'", "L F"},
        {"'a ' # 'a'", "L T"},
        {"'a' >= 'a '", "L T"},
        {"'a' > 'a '", "L F"},
        {"'b' > 'a'", "L T"},
        {"'ab' < 'abc'", "L T"},
        {"'B' < 'a'", "L T"},
        // Code page 1251 byte order.
        {"'Я' > 'А'", "L T"},
        {"'а' > 'Я'", "L T"},
        {"'Ё' < 'А'", "L T"},
        {"'№' < 'А'", "L T"},
        {".T. > .F.", "L F"},
        {".T. < .F.", "L T"},
        {".T. = .T.", "L T"},
        {".T. # .F.", "L T"},
        {".T. >= .T.", "L T"},
        {".T. <= .F.", "L T"},
        {"D1 = D2", "L T"},
        {"D1 == D2", "L T"},
        {"D1 # D2", "L F"},
        {"D1 = D3", "L F"},
        {"D1 # D3", "L T"},
        {"D1 >= D2", "L T"},
        {"D2 <= D1", "L T"},
        // Order has no half-second tolerance.
        {"D2 > D1", "L T"},
        {"D3 > D1", "L T"},
        {"D1 < D3", "L T"},
        {"DNEG < {29.12.1899 12:00}", "L T"},
        {"DNEG > {28.12.1899}", "L T"},
    };
    CheckCases(cases);
}

// Operands of type any (IIF, MAX, MIN) are dispatched when the program runs; a pair that no typed
// routine takes fails then with 3204.
TEST(FormulaOperators, RunTimeDispatchForOperandsOfTypeAny) {
    // The branch IIF picks decides: with T1 the 3 is multiplied, with F1 the text fails. The
    // run-time rules are wider in places than the compile-time ones. A date can be negated, giving
    // the number -43831, and can be compared with a number, both of which are refused when the
    // types are known beforehand.
    const SCase cases[] = {
        {"IIF(T1, 1, 2) + 1", "N 2"},          {"IIF(T1, 'a', 'b') + 'c'", "C ac"},
        {"IIF(T1, D1, D1) + 1", "D 43832"},    {"1 + IIF(T1, D1, D1)", "D 43832"},
        {"IIF(T1, D1, 1) + D1", "R3204"},      {"IIF(T1, 'a', 'b') + 1", "R3204"},
        {"IIF(T1, T1, T1) + 1", "R3204"},      {"-IIF(T1, 2, 'b')", "N -2"},
        {"-IIF(T1, D1, 1)", "N -43831"},       {"-IIF(T1, 'a', 'b')", "R3204"},
        {"IIF(T1, 3, 'a') * 2", "N 6"},        {"IIF(F1, 3, 'a') * 2", "R3204"},
        {"2 ^ IIF(T1, 3, 'a')", "N 8"},        {"IIF(T1, 1, 2) = 1", "L T"},
        {"IIF(T1, D1, 1) = 43831", "L T"},     {"IIF(T1, D1, 1) = D2", "L T"},
        {"IIF(T1, 'a ', 'b') = 'a'", "L T"},   {"IIF(T1, 'a ', 'b') == 'a'", "L F"},
        {"IIF(T1, 'b', 'c') >= 'b'", "L T"},   {"IIF(T1, T1, F1) = T1", "L T"},
        {"IIF(T1, T1, F1) < F1", "L T"},       {"IIF(T1, 'a', 'b') = 1", "R3204"},
        {"IIF(T1, T1, 1) = 'a'", "R3204"},     {"IIF(T1, E, E) = IIF(T1, E, E)", "R3204"},
        {"NOT IIF(T1, F1, T1)", "L T"},        {"NOT IIF(T1, 1, 2)", "R3204"},
        {"IIF(T1, T1, 1) AND T1", "L T"},      {"IIF(T1, 'ab', 'c') $ 'xaby'", "L T"},
        {"IIF(T1, 1, 'c') $ 'xaby'", "R3204"},
    };
    CheckCases(cases);
}

}  // namespace
