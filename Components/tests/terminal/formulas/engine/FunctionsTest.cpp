/*
 * Checks the formula engine's built-in functions, largely through tables of formulas and expected
 * outcome texts. Each table row runs in a fresh engine, so no row can affect the next. Tests that
 * change a variable between evaluations, or need text a literal can't carry, keep their own
 * engine: they add the variables, compile once per formula and then evaluate. The prefix of an
 * expected error matters, since E means the compile must refuse the formula and R means it must
 * compile and fail only when evaluated. Cyrillic literals are compared as CP1251, one byte per
 * letter, so the source has to stay in that encoding.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <string>

#include "FormulaTestSupport.h"

using namespace formula_test;

namespace {

// Expected numbers and dates were computed with Python's math and datetime modules (dates as days
// since 30 December 1899).
TEST(FormulaFunctions, Numbers) {
    // Rounding differs by function. ROUND sends halves upward, so -2.5 gives -2, and a negative
    // count rounds left of the point: 1234.5 with -2 becomes floor(12.345 + 0.5) / 0.01 = 1200.
    // INT cuts toward zero while FLOOR goes down, and MOD keeps the sign of the dividend. PI() is
    // pinned to ten decimals; the full constant differs by about 9e-11, more than SameOutcome
    // allows. VAL reads the leading number and stops at the first character that can't continue
    // it, so '1,5' gives 1.
    const SCase cases[] = {
        {"ABS(-2.5)", "N 2.5"},
        {"ABS(0)", "N 0"},
        {"ABS('x')", "E3205"},
        {"ATAN(1)", "N 0.7853981633974483"},
        {"COS(1)", "N 0.5403023058681398"},
        {"SIN(0.5)", "N 0.479425538604203"},
        {"TAN(1)", "N 1.5574077246549023"},
        {"EXP(2)", "N 7.38905609893065"},
        {"EXP(-1)", "N 0.36787944117144233"},
        {"SQRT(2)", "N 1.4142135623730951"},
        {"SQRT(0)", "N 0"},
        {"SQRT(-1)", "R3211"},
        {"LOG(10)", "N 2.302585092994046"},
        {"LOG(0)", "R3212"},
        {"LOG(-1)", "R3212"},
        {"LOG10(2)", "N 0.3010299956639812"},
        {"LOG10(1000)", "N 3"},
        {"LOG10(0)", "R3213"},
        {"CEILING(-2.5)", "N -2"},
        {"CEILING(2.1)", "N 3"},
        {"FLOOR(-2.5)", "N -3"},
        {"FLOOR(2.9)", "N 2"},
        {"INT(-2.7)", "N -2"},
        {"INT(2.7)", "N 2"},
        {"INT(10000000000.5)", "N 10000000000"},
        {"MOD(7.5, 2)", "N 1.5"},
        {"MOD(-7, 3)", "N -1"},
        {"PI()", "N 3.1415926535"},
        {"PI() * 2", "N 6.283185307"},
        {"PI(1)", "E3209"},
        {"ROUND(2.5, 0)", "N 3"},
        {"ROUND(-2.5, 0)", "N -2"},
        {"ROUND(1234.5, -2)", "N 1200"},
        {"ROUND(3.14159, 2)", "N 3.14"},
        {"SIGN(-3)", "N -1"},
        {"SIGN(0)", "N 0"},
        {"SIGN(2)", "N 1"},
        {"VAL('12.5abc')", "N 12.5"},
        {"VAL('  -3e2')", "N -300"},
        {"VAL('1,5')", "N 1"},
        {"VAL('abc')", "N 0"},
        {"VAL('')", "N 0"},
    };
    CheckCases(cases);
}

// Positions count from 1. SUBSTR moves a start before the text to the first character, and a
// length of 0 means up to the end, the same as leaving it out. STUFF takes a negative count as
// removing nothing.
TEST(FormulaFunctions, TextsCutAndMeasured) {
    // Character codes are signed bytes: 'Я' is 223 in CP1251, so ASC gives 223 - 256 = -33. CHR
    // wraps modulo 256, which makes 321 the same as 65 and -1 the same as 255. Trimming takes tabs
    // and line breaks as well as blanks, but leaves the no-break space, code 160. Oversized
    // results must fail with 3210: ten million copies of 'ab' need at least 20,000,000 characters,
    // above the 16 MiB bound.
    const SCase cases[] = {
        {"ALLTRIM('  a b \t')", "C a b"},
        {"LTRIM('  ab ')", "C ab "},
        {"RTRIM('  ab ')", "C   ab"},
        {"TRIM(' ab' + CHR(13) + CHR(10) + CHR(11) + CHR(12))", "C  ab"},
        {"LEN(ALLTRIM(CHR(160) + 'a'))", "N 2"},
        {"LOWER('ABC Привет Ё')", "C abc привет ё"},
        {"UPPER('abc привет ё')", "C ABC ПРИВЕТ Ё"},
        {"ASC('A')", "N 65"},
        {"ASC('Я')", "N -33"},
        {"ASC('я')", "N -1"},
        {"ASC('а')", "N -32"},
        {"ASC('')", "N 0"},
        {"CHR(65)", "C A"},
        {"CHR(321)", "C A"},
        {"CHR(-1)", "C я"},
        {"LEN(CHR(0))", "N 1"},
        {"SPACE(3)", "C    "},
        {"SPACE(-1)", "C "},
        {"SPACE(2000000000)", "R3210"},
        {"REPLICATE('ab', 10000000)", "R3210"},
        {"REPLICATE('ab', 3)", "C ab ab ab"},
        {"REPLICATE('ab', 1)", "C ab"},
        {"REPLICATE('ab', 0)", "C "},
        {"LEN('abc')", "N 3"},
        {"LEN('')", "N 0"},
        {"LEN('Привет')", "N 6"},
        {"LEFT('abc', 2)", "C ab"},
        {"LEFT('abc', 5)", "C abc"},
        {"LEFT('abc', -1)", "C "},
        {"RIGHT('abc', 2)", "C bc"},
        {"RIGHT('abc', 5)", "C abc"},
        {"RIGHT('abc', -1)", "C "},
        {"SUBS('abcdef', 2, 3)", "C bcd"},
        {"SUBSTR('abcdef', 3)", "C cdef"},
        {"SUBSTR('abc', -5, 2)", "C ab"},
        {"SUBSTR('abc', 0, 2)", "C ab"},
        {"SUBSTR('abc', 5)", "C "},
        {"SUBSTR('abc', 2, 0)", "C bc"},
        {"SUBSTR('abc', 2, 10)", "C bc"},
        {"SUBSTR('abc')", "E3208"},
        {"STUFF('abcdef', 2, 3, 'XY')", "C aXYef"},
        {"STUFF('abc', 4, 0, 'd')", "C abcd"},
        {"STUFF('abc', 1, 5, 'X')", "C X"},
        {"STUFF('abc', 2, -1, 'X')", "C aXabc"},
        {"STUFF('abc', -5, 1, 'X')", "C Xabc"},
    };
    CheckCases(cases);
}

// The power of ten of every whole count of decimals is the one pow gives.
TEST(FormulaFunctions, RoundScalesByTheExactPowerOfTen) {
    QVFP::CFormulaParser engine;
    ASSERT_TRUE(engine.AddVariable("X", *CValue(0.0), 0));
    ASSERT_TRUE(engine.AddVariable("N", *CValue(0.0), 0));
    // Compiled once; the loops only replace the values of X and N, so the same compiled formula is
    // evaluated for each pair.
    engine.Compile("ROUND(X, N)");
    for (double x : {1234.56789, -0.000123456, 98765432109.87654, 2.5})
        for (int n = -3; n <= 25; ++n) {
            engine.SetVariable("X", *CValue(x));
            engine.SetVariable("N", *CValue(static_cast<double>(n)));
            const double scale = std::pow(10.0, n);
            // Compared exactly, with no tolerance, because a scale off by one bit is what this has
            // to catch. For x = 2.5 and n = 0 both sides are floor(3.0) / 1 = 3.
            EXPECT_EQ(engine.Evaluate()->dblVal, std::floor(x * scale + 0.5) / scale) << x << " " << n;
        }
}

// LEN counts what the narrow text holds: a surrogate pair becomes one character there.
TEST(FormulaFunctions, LenCountsASurrogatePairOnce) {
    // UTF-16 text, since an unpaired surrogate has no narrow form to write in a formula or pass to
    // CValue.
    struct Case {
        std::u16string text;
        double length;
    };
    // The pairs sit at the start, in the middle, at the end and across the eighth unit, in texts
    // of different lengths. A lone surrogate counts as one character: a stray low half followed by
    // a pair gives 2. Some literals are split in two because a hex escape takes every hex digit
    // that follows, so a 'b' or 'a' right after \xDE00 would become part of it.
    const Case cases[] = {
        {u"a\xD83D\xDE00"
         u"b",
         3},
        {u"abcdefg\xD83D\xDE00h", 9},
        {u"abcdefgh\xD83D", 9},
        {u"\xDE00\xD83D\xDE00", 2},
        {u"abcdefghij", 10},
        {u"ab\xD83D\xDE00", 3},
        {u"abcd\xD83D\xDE00gh", 7},
        {u"abcdef\xD83D\xDE00", 7},
        {u"\xD83D\xDE00"
         u"abcdefghijklmnop",
         17},
        {u"abcdefgh\xD83D\xDE00ijklmnop", 17},
        {u"abcdefghijklmnop\xD83D\xDE00", 17},
    };
    QVFP::CFormulaParser engine;
    ASSERT_TRUE(engine.AddVariable("S", *CValue("x"), 0));
    // Puts two lengths into one number, that of the variable itself and that of a computed text.
    // When both are 3 the result is 3003, which is 3 * 1001.
    engine.Compile("LEN(S) * 1000 + LEN(S + '')");
    for (const Case& c : cases) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        // The length is passed explicitly, in UTF-16 units, so a pair takes two units here though
        // LEN must count it once.
        v.bstrVal = SysAllocStringLen(c.text.data(), static_cast<UINT>(c.text.size()));
        ASSERT_TRUE(engine.SetVariable("S", v));
        // The local text is freed before the evaluation, so the result can't depend on this
        // buffer.
        VariantClear(&v);
        EXPECT_EQ(engine.Evaluate()->dblVal, c.length * 1001) << c.text.size();
    }
}

// AT lets matches overlap, so the second 'aa' in 'aaaa' is at 2, while OCCURS moves past each
// match and counts 2, not 3. An empty search text matches at each position up to one past the end
// for AT, but OCCURS counts none. CHRTRAN pairs characters by position: one without a partner is
// dropped, and for a repeated one the first pairing wins.
TEST(FormulaFunctions, TextsSearchedAndReplaced) {
    // The fourth argument of STRTRAN is a character position, not a match number: from 3 in
    // 'a-b-c' only the dash at 4 is replaced. A start of 0 or past the end changes nothing. An
    // empty search text piles the insertions up at the start position, so 'abc' from 2 with count
    // 2 gives 'axxbc'. With an empty replacement a huge count adds nothing and must succeed. The
    // LIKE pattern with ten stars against sixty letters would take a naive backtracking matcher an
    // impractical time.
    const SCase cases[] = {
        {"AT('a', 'banana', 3)", "N 6"},
        {"AT('a', 'banana', 4)", "N 0"},
        {"AT('a', 'banana')", "N 2"},
        {"AT('aa', 'aaaa', 2)", "N 2"},
        {"AT('a', 'banana', 0)", "N 0"},
        {"AT('', 'abc')", "N 1"},
        {"AT('', 'abc', 4)", "N 4"},
        {"AT('', 'abc', 5)", "N 0"},
        {"AT('x', '')", "N 0"},
        {"AT('a', 'banana', 1000000000)", "N 0"},
        {"ATC('A', 'banana')", "N 2"},
        {"ATC('Б', 'абв')", "N 2"},
        {"OCCURS('an', 'banana')", "N 2"},
        {"OCCURS('aa', 'aaaa')", "N 2"},
        {"OCCURS('', 'abc')", "N 0"},
        {"OCCURS('x', '')", "N 0"},
        {"CHRTRAN('abcabc', 'ab', 'x')", "C xcxc"},
        {"CHRTRAN('abc', '', 'x')", "C abc"},
        {"CHRTRAN('aaa', 'aa', 'xy')", "C xxx"},
        {"CHRTRAN('Жук', 'Жу', 'жи')", "C жик"},
        {"STRTRAN('a-b-c', '-', '+')", "C a+b+c"},
        {"STRTRAN('a-b-c', '-', '+', 3)", "C a-b+c"},
        {"STRTRAN('a-b-c', '-', '', 1, 1)", "C ab-c"},
        {"STRTRAN('a-b', '-', '+', 1, 0)", "C a-b"},
        {"STRTRAN('abc', 'b')", "C ac"},
        {"STRTRAN('abc', 'b', 'x', 0)", "C abc"},
        {"STRTRAN('abc', 'b', 'x', 4)", "C abc"},
        {"STRTRAN('aaa', 'a', 'aa')", "C aaaaaa"},
        {"STRTRAN('abc', '', 'x')", "C xxxabc"},
        {"STRTRAN('abc', '', 'x', 2, 2)", "C axxbc"},
        {"STRTRAN('abc', '', '', 1, 1000000000)", "C abc"},
        {"STRTRAN('abc', '', 'x', 1, 1000000000)", "R3210"},
        // A short search grows the text with every match: the result keeps to the 16 MiB bound.
        {"STRTRAN(SPACE(1000000), ' ', REPLICATE('x', 20))", "R3210"},
        {"LEN(STRTRAN(SPACE(8000000), ' ', 'ab'))", "N 16000000"},
        {"LIKE('a*c', 'abbc')", "L T"},
        {"LIKE('a?c', 'abc')", "L T"},
        {"LIKE('a?c', 'ac')", "L F"},
        {"LIKE('A*', 'abc')", "L F"},
        {"LIKE('*', '')", "L T"},
        {"LIKE('', '')", "L T"},
        {"LIKE('', 'a')", "L F"},
        {"LIKE('*b*', 'abc')", "L T"},
        {"LIKE('a*b*c', 'aXbYbc')", "L T"},
        {"LIKE('a*b', 'abc')", "L F"},
        {"LIKE('*a*a*a*a*a*a*a*a*a*a*b', REPLICATE('a', 60))", "L F"},
        {"ISALPHA('a1')", "L T"},
        {"ISALPHA('1a')", "L F"},
        {"ISALPHA('Ж')", "L T"},
        {"ISALPHA('ё')", "L T"},
        {"ISALPHA('№')", "L F"},
        {"ISALPHA('')", "L F"},
        {"ISDIGIT('7x')", "L T"},
        {"ISDIGIT('x')", "L F"},
        {"ISDIGIT('')", "L F"},
        {"ISLOWER('a')", "L T"},
        {"ISLOWER('A')", "L F"},
        {"ISLOWER('1')", "L T"},
        {"ISLOWER('ж')", "L T"},
        {"ISLOWER('Ж')", "L F"},
        {"ISUPPER('Ж')", "L T"},
        {"ISUPPER('ж')", "L F"},
        {"ISUPPER('')", "L F"},
    };
    CheckCases(cases);
}

// STR right-aligns in ten places when the width is left out, even if decimals are given. If the
// decimals don't fit they are given up, so 123.45 in width 4 shows 123; if the whole part doesn't
// fit either, the result is a single '*'.
TEST(FormulaFunctions, FormattingAndPadding) {
    // Text longer than the width keeps its left part, for PADL too. Numbers are padded without
    // decimals, so 12.6 becomes 13, and an empty value pads as empty text. An empty filler fails
    // even when nothing has to be padded, as 'abcdef' to width 3 shows.
    const SCase cases[] = {
        {"STR(3.14159, 6, 2)", "C   3.14"}, {"STR(123.45, 4, 2)", "C 123"},
        {"STR(123.45, 2, 2)", "C *"},       {"STR(5)", "C          5"},
        {"STR(-2.5, 5, 1)", "C  -2.5"},     {"STR(2.5)", "C          2"},
        {"STR(1234567, 5)", "C *"},         {"STR(5, , 1)", "C        5.0"},
        {"PADL('ab', 5, '*')", "C ***ab"},  {"PADR('ab', 5, '*')", "C ab***"},
        {"PADC('ab', 5, '*')", "C *ab**"},  {"PADL('abcdef', 3)", "C abc"},
        {"PADR('abcdef', 3)", "C abc"},     {"PADC('abcdef', 3)", "C abc"},
        {"PADR('ab', 4)", "C ab  "},        {"PADR('ab', 6, 'xy')", "C abxyxy"},
        {"PADL('ab', 5, 'xy')", "C yxyab"}, {"PADC('ab', 5, 'xy')", "C xyabx"},
        {"PADR('ab', -1)", "C "},           {"PADL(12.6, 5)", "C    13"},
        {"PADR(.T., 5, '-')", "C .T.--"},   {"PADR(.F., 4, '-')", "C .F.-"},
        {"PADL(D1, 12)", "C   01.01.2020"}, {"PADL(E, 3, '*')", "C ***"},
        {"PADR('ab', 5, '')", "R3210"},     {"PADL('abcdef', 3, '')", "R3210"},
    };
    CheckCases(cases);
}

// DATE and DATETIME refuse parts out of range and don't carry them over: month 13 or hour 24 is an
// error. CTOD never fails in these rows; text in another layout gives 0, while the right layout
// with an impossible day, 31.02.2020, gives -1.
TEST(FormulaFunctions, Dates) {
    // GOMONTH keeps the time and limits the day to the length of the target month: 31.01.2020 plus
    // one month is 43890, 29 February, and in 2021 it is 44255, 28 February. A fractional month
    // count is cut toward zero, so -1.9 moves back one month. DTOC leaves the time out at
    // midnight. A serial too large for a calendar date, D1 + 3000000, still evaluates: YEAR gives
    // -1 and DTOS a fixed text.
    const SCase cases[] = {
        {"DATE(2020, 2, 29)", "D 43890"},
        {"DATE(2021, 2, 29)", "R3210"},
        {"DATE(2020, 13, 1)", "R3210"},
        {"DATE(2020, 0, 1)", "R3210"},
        {"DATE(99, 1, 1)", "R3210"},
        {"DATE(2020, 1, 2, 3)", "E3209"},
        {"DATETIME(2020, 1, 2, 3, 4, 5)", "D 43832.12783564815"},
        {"DATET(2020, 1, 2, 3, 4, 5)", "D 43832.12783564815"},
        {"DATETIME(2020, 1, 2, 24, 0, 0)", "R3210"},
        {"DATETIME(2020, 1, 2, 0, 60, 0)", "R3210"},
        {"DAY({15.03.2024 18:30:45})", "N 15"},
        {"MONTH({15.03.2024 18:30:45})", "N 3"},
        {"YEAR({15.03.2024 18:30:45})", "N 2024"},
        {"HOUR({15.03.2024 18:30:45})", "N 18"},
        {"MINU({15.03.2024 18:30:45})", "N 30"},
        {"SEC({15.03.2024 18:30:45})", "N 45"},
        {"YEAR(D1 + 3000000)", "N -1"},
        {"DAY(DNEG)", "N 29"},
        {"HOUR(DNEG)", "N 6"},
        {"CDOW(D1)", "C среда"},
        {"CDOW({15.03.2024})", "C пятница"},
        {"CMONTH(D1)", "C Январь"},
        {"CMONTH({15.12.2024})", "C Декабрь"},
        {"DMY(D1)", "C 01 Январь 20"},
        {"MDY({15.03.2024})", "C Март 15, 24"},
        {"DTOS(D1)", "C 20200101"},
        {"DTOS(D1 + 3000000)", "C Invalid DateTime"},
        {"DTOC({15.03.2024})", "C 15.03.2024"},
        {"DTOC({15.03.2024 18:30})", "C 15.03.2024 18:30:00"},
        {"DTOC({15.03.2024 18:30}, 1)", "C 20240315"},
        {"DTOC(D1, 2)", "C 01.01.2020"},
        {"CTOD('15.03.2024')", "D 45366"},
        {"CTOT('15.03.2024 18:30')", "D 45366.770833333336"},
        {"CTOD('1.2.2020')", "D 43862"},
        {"CTOD('2024-03-15')", "D 0"},
        {"CTOD('15.03.24')", "D 0"},
        {"CTOD('')", "D 0"},
        {"CTOD('31.02.2020')", "D -1"},
        {"GOMONTH({31.01.2020}, 1)", "D 43890"},
        {"GOMONTH({31.01.2020}, -1)", "D 43830"},
        {"GOMONTH({31.01.2021}, 1)", "D 44255"},
        {"GOMONTH({31.01.2020}, 1.9)", "D 43890"},
        {"GOMONTH({31.01.2020}, -1.9)", "D 43830"},
        {"GOMONTH({15.01.2020}, 12)", "D 44211"},
        {"GOMONTH({15.03.2024 18:30}, 0)", "D 45366.770833333336"},
        {"GOMONTH(D1, 100000)", "R3210"},
        {"GOMONTH(D1, 'a')", "E3205"},
    };
    CheckCases(cases);
}

// IIF can return different types, so its type is settled only at evaluation. MAX accepts it and
// checks later, giving R3205 on a mismatch, whereas ABS refuses it at compile with E3205. A
// skipped IIF condition counts as false. BETWEEN excludes both bounds.
TEST(FormulaFunctions, Others) {
    // Logicals compare by their stored values, -1 for true and 0 for false, so MAX(.T., .F.) is
    // false. Letters compare by CP1251 code, which puts 'а' (224) above 'Я' (223). EMPTY is true
    // for a date below the DATE range, which starts at -657434: D1 - 800000 is -756169, while D1 -
    // 700000 is -656169 and still valid. Function names ignore case and may be cut to four
    // letters, as in SUBS and LOG1; SUB and SI are too short.
    const SCase cases[] = {
        {"IIF(T1, 1, 'a')", "N 1"},
        {"IIF(F1, 1, 'a')", "C a"},
        {"IIF(1, 2, 3)", "E3205"},
        {"IIF(, 1, 2)", "N 2"},
        {"ABS(IIF(T1, 1, 2))", "E3205"},
        {"BETWEEN(2, 1, 3)", "L T"},
        {"BETWEEN(1, 1, 3)", "L F"},
        {"BETWEEN(3, 1, 3)", "L F"},
        {"BETWEEN('b', 'a', 'c')", "L T"},
        {"BETWEEN('a', 'a', 'c')", "L F"},
        {"BETWEEN(D1, D1 - 1, D1 + 1)", "L T"},
        {"BETWEEN(D1, 43830, 43832)", "L T"},
        {"BETWEEN(F1, T1, F1)", "L F"},
        {"BETWEEN(F1, T1, IIF(T1, 1 = 1, F1))", "L F"},
        {"BETWEEN(E, 1, 2)", "L F"},
        {"BETWEEN(2, 'a', 3)", "R3205"},
        {"BETWEEN('b', 'a', 3)", "R3205"},
        {"EMPTY('  ')", "L F"},
        {"EMPTY('')", "L T"},
        {"EMPTY(0)", "L T"},
        {"EMPTY(1)", "L F"},
        {"EMPTY({})", "L T"},
        {"EMPTY(D1)", "L F"},
        {"EMPTY(D1 - 700000)", "L F"},
        {"EMPTY(D1 - 800000)", "L T"},
        {"EMPTY(.F.)", "L T"},
        {"EMPTY(.T.)", "L F"},
        {"EMPTY(E)", "L F"},
        {"MAX(1, 3, 2)", "N 3"},
        {"MIN(1, 3, 2)", "N 1"},
        {"MAX('b', 'c', 'a')", "C c"},
        {"MIN('b', 'c', 'a')", "C a"},
        {"MAX('а', 'Я')", "C а"},
        {"MAX(.T., .F.)", "L F"},
        {"MIN(.T., .F.)", "L T"},
        {"MAX(D1, D1 + 1)", "D 43832"},
        {"MIN(D1, D1 + 1) + 1", "D 43832"},
        {"MAX(1, 'a')", "E3205"},
        {"MAX(1)", "E3208"},
        {"MAX(1,)", "E3208"},
        {"MAX(1, )", "E3206"},
        {"MAX(E, 1)", "E3205"},
        {"MAX(IIF(T1, 1, 'a'), 'b')", "R3205"},
        {"MAX(IIF(T1, 'a', 1), 'b')", "C b"},
        {"MAX(IIF(T1, E, E), 1)", "R3205"},
        {"MAX(2, 7, 3) + 1", "N 8"},
        {"VARTYPE(1)", "C N"},
        {"VARTYPE('a')", "C C"},
        {"VARTYPE(DATE())", "C D"},
        {"VARTYPE(.T.)", "C L"},
        {"VARTYPE(E)", "C U"},
        {"VARTYPE(1, .T.)", "C N"},
        {"VARTYPE(,)", "E3206"},
        {"LEN(,)", "N 0"},
        {"LEN( )", "E3208"},
        {"SUBSTR('abcdef', , 2)", "C ab"},
        {"SUBSTR('abc', 2, )", "C bc"},
        {"sin(0)", "N 0"},
        {"subs('abc', 2)", "C bc"},
        {"LOG1(100)", "N 2"},
        {"SUB('abc', 1)", "E3207"},
        {"SI(0)", "E3207"},
        {"NOT(T1)", "E3207"},
    };
    CheckCases(cases);
}

TEST(FormulaFunctions, ClockFunctionsReadTheLocalTime) {
    // Read before any formula runs, so the engine's clock can only be equal or later.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const std::string outcome = Outcome("SECONDS()");
    ASSERT_EQ(outcome.substr(0, 2), "N ");
    // Two seconds of slack cover the time between reading the clock here and in the engine.
    EXPECT_NEAR(std::strtod(outcome.c_str() + 2, nullptr), seconds, 2);
    EXPECT_EQ(Outcome("YEAR(DATE())"), "N " + std::to_string(local.tm_year + 1900));
    EXPECT_EQ(Outcome("MONTH(DATE())"), "N " + std::to_string(local.tm_mon + 1));
    EXPECT_EQ(Outcome("DAY(DATE())"), "N " + std::to_string(local.tm_mday));
    // DATE() must be midnight of today, with no time part.
    EXPECT_EQ(Outcome("HOUR(DATE()) + MINUTE(DATE()) + SEC(DATE())"), "N 0");
    // Three zeros stand for today, though a zero month alone with a real year is an error.
    EXPECT_EQ(Outcome("DATE(0, 0, 0) = DATE()"), "L T");
    // This formula reads the clock four times, and a second may turn between the reads, so the
    // parts are compared with an allowance.
    EXPECT_EQ(
        Outcome("ABS(HOUR(DATETIME()) * 3600 + MINUTE(DATETIME()) * 60 + SEC(DATETIME()) - SECONDS()) < 3"),
        "L T");
    // Zero date parts again mean today, while the time parts are taken as given: 13:05 is 13 / 24
    // + 5 / 1440 of a day.
    EXPECT_EQ(Outcome("DATETIME(0, 0, 0, 13, 5, 0) = DATE() + 13 / 24 + 5 / 1440"), "L T");
    const std::string time = Outcome("TIME()");
    EXPECT_TRUE(std::regex_match(time, std::regex("C [0-2][0-9]:[0-5][0-9]:[0-5][0-9]"))) << time;
}

// What iconv makes of one byte, or '?' where the other code page lacks the character.
char IconvByte(const char* from, const char* to, char byte) {
    // iconv_open takes the target code page first and the source second.
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char in[1] = {byte}, out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Success needs exactly one byte written. A failed conversion returns -1, and both that and
    // any other output length give '?'.
    return done == static_cast<size_t>(-1) || outLeft != sizeof out - 1 ? '?' : out[0];
}

// The engine's two conversions are checked byte by byte against iconv as an independent source.
TEST(FormulaFunctions, OemConversionsAgreeWithIconv) {
    std::string all;
    // Starts at 1 because the text is passed as a C string, which a zero byte would end. That
    // leaves 255 bytes.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    QVFP::CFormulaParser engine;
    engine.AddVariable("ALL", *CValue(all.c_str()), 0);
    for (const auto& [formula, from, to] :
         {std::tuple{"ANSITOOEM(ALL)", "CP1251", "CP866"}, std::tuple{"OEMTOANSI(ALL)", "CP866", "CP1251"}}) {
        SCOPED_TRACE(formula);
        engine.Compile(formula);
        // The converted bytes travel in a BSTR as if they were CP1251 characters, so the same
        // mapping back recovers them, even when they stand for CP866 text.
        const std::string result = platform::Cp1251FromBstr(engine.Evaluate()->bstrVal);
        // Stops here on a length mismatch, since the loop indexes the result by positions in the
        // input.
        ASSERT_EQ(result.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char>(result[i]),
                      static_cast<unsigned char>(IconvByte(from, to, all[i])))
                << "byte " << static_cast<int>(static_cast<unsigned char>(all[i]));
    }
    // Letters present in both code pages, 'ё' among them, must survive the way there and back.
    EXPECT_EQ(Outcome("OEMTOANSI(ANSITOOEM('Съешь ещё этих мягких булок'))"),
              "C Съешь ещё этих мягких булок");
}

}  // namespace
