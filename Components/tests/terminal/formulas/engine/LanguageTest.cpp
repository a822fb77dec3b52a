/*
 * Runs short formula texts through CFormulaParser and checks what comes back: operator grouping,
 * literals, error texts, variables and repeated evaluation. Table tests hand pairs of formula and
 * expected outcome to CheckCases, where N, C, D and L mark a number, text, date or logical value,
 * E a compile error and R a run-time error. The other tests keep an engine and take it through its
 * life in order: declare variables, Compile, then set values and Evaluate as often as needed. A
 * compiled program ties the variables it reads to their types, so the order of setting and
 * compiling decides which values are accepted. Errors arrive as QvFPException pointers, which the
 * catching code has to free.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "FormulaTestSupport.h"
#include "terminal/formulas/engine/Engine.h"

using namespace formula_test;
using QVFP::CFormulaParser;
using QVFP::QvFPException;

namespace {

// A = 3, B = 2, C = 5 throughout (see DeclareStandardVariables).
TEST(FormulaGrouping, ChainsRunLeftToRightAndTighterOperatorsTakeTheRest) {
    // Grouping differs from common languages. Powers chain from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 =
    // 64 and not 2 ^ 9 = 512. OR binds tighter than AND: T1 OR F1 AND F1 is (T1 OR F1) AND F1,
    // which is false. NOT takes the whole AND after it, so NOT T1 AND F1 negates a false result
    // and gives true. Comparisons beside AND need parentheses, because AND otherwise gets a bare
    // number as an operand and fails with 3204.
    const SCase cases[] = {
        {"2 + 3 * 4 - 5", "N 9"},
        {"2 * 3 + 4", "N 10"},
        {"2 ^ 3 * 2", "N 16"},
        {"2 * 3 ^ 2", "N 18"},
        {"2 ^ 3 ^ 2", "N 64"},
        {"2 ** 3", "N 8"},
        {"10 - 2 - 3", "N 5"},
        {"16 / 4 / 2", "N 2"},
        {"-A + B", "N -1"},
        {"A - B * C", "N -7"},
        {"A * B - C", "N 1"},
        {"A - B + C", "N 6"},
        {"C = A + B", "L T"},
        {"1 = A - B", "L T"},
        {"A > 1 AND B < 2", "E3204"},
        {"(A > 1) AND (B < 2)", "L F"},
        {"(A > 1) AND (B < 3)", "L T"},
        {"NOT T1 AND F1", "L T"},
        {"F1 AND T1 OR T1", "L F"},
        {"T1 OR F1 AND F1", "L F"},
        {"(2 + 3) * 4", "N 20"},
        {"5", "N 5"},
        {"A", "N 3"},
    };
    CheckCases(cases);
}

// A unary minus or plus takes only the operand after it, with a power that follows that operand.
TEST(FormulaGrouping, UnarySignTakesOnlyItsOperandAndAFollowingPower) {
    // In 2 * -A + B the minus stops at A, giving -6 + 2 = -4; had it taken the rest, the result
    // would be 2 * -5 = -10. A power is applied before the sign, so -B ^ 2 is -(2 ^ 2) = -4. NEG
    // holds -8, and a negative base fails when the program runs, not when it is compiled.
    const SCase cases[] = {
        {"2 * -A + B", "N -4"}, {"2 * -3 + 4", "N -2"},  {"A - B - C", "N -4"}, {"-B ^ 2", "N -4"},
        {"A - B ^ 2", "N -1"},  {"A - (B ^ 2)", "N -1"}, {"-2 ^ 2", "N -4"},    {"A -2 ^ 2", "N -1"},
        {"2 ^ -1", "N 0.5"},    {"-B ^ 2 * 3", "N -12"}, {"2 * +A + B", "N 8"}, {"-(A + B)", "N -5"},
        {"- -A", "N 3"},        {"A - -3", "N 6"},       {"+A", "N 3"},         {"-A", "N -3"},
        {"NEG ^ 2", "R3216"},   {"-NEG", "N 8"},
    };
    CheckCases(cases);
}

TEST(FormulaLiterals, NumbersTextsDatesAndLogicals) {
    // Dates count days from 30 December 1899 with the time as a fraction: 18:30 is 18.5 / 24 =
    // 0.7708. An empty date and one in another notation both give 0, while an impossible day such
    // as 31 February gives -1. Unclosed literals fail with 3202 once they have content, but a lone
    // quote is an empty text and a lone brace an empty date. A second decimal point is no error:
    // 1.2.3 yields 1.2.
    const SCase cases[] = {
        {".5 + 1", "N 1.5"},
        {"1.2.3", "N 1.2"},
        {"007", "N 7"},
        {"'abc'", "C abc"},
        {"\"it's\"", "C it's"},
        {"'say \"hi\"'", "C say \"hi\""},
        {"''", "C "},
        {"'", "C "},
        {"'abc", "E3202"},
        {"'Привет'", "C Привет"},
        {".t.", "L T"},
        {".Y.", "L T"},
        {".n.", "L F"},
        {".F.", "L F"},
        {".X.", "E3201"},
        {".T", "E3202"},
        {".", "E3201"},
        {"1 + ..", "E3201"},
        {"T1 .AND. F1", "L F"},
        {".NOT. F1", "L T"},
        {"F1 .or. T1", "L T"},
        {"!F1", "L T"},
        {"T1 and (not F1)", "L T"},
        // NOT binds looser than AND, so it does not become AND's right operand.
        {"T1 and not F1", "E3204"},
        {"{15.03.2024}", "D 45366"},
        {"{15.03.2024 18:30}", "D 45366.770833333336"},
        {"{ 1.2.2020 }", "D 43862"},
        {"{2024-03-15}", "D 0"},
        {"{}", "D 0"},
        {"{31.02.2020}", "D -1"},
        {"{", "D 0"},
        {"{15.03.2024", "E3202"},
    };
    CheckCases(cases);
}

TEST(FormulaLiterals, OnlySemicolonContinuesAFormulaOnTheNextLine) {
    // A semicolon joins what follows it, with or without a line break after it, so 2 + 3 ; * 4 is
    // still 2 + 12 = 14. Line breaks at the very end are harmless, since nothing but blanks
    // follows them. Inside a call's parentheses a bare line break fails as well.
    const SCase cases[] = {
        {"2 + 3\n* 4", "E3201"},     {"2 + 3\r\n* 4", "E3201"}, {"2 + 3;\n* 4", "N 14"},
        {"2 + 3;  \r\n* 4", "N 14"}, {"2 + 3 ; * 4", "N 14"},   {"2 + 3\n", "N 5"},
        {"2 + 3\r\n \n", "N 5"},     {"LEN('ab'\n)", "E3218"},
    };
    CheckCases(cases);
    // The message quotes the text that could not be read, starting at the star and without the
    // line break before it.
    EXPECT_EQ(CompileErrors("2 + 3\n* 4"), std::vector<std::string>{"Синтаксическая ошибка * 4."});
}

TEST(FormulaErrors, CompileErrorsCarryTheirTextsAndParameters) {
    // Compile goes on after an error and gathers further ones, so the expected list is compared
    // whole and in order. In A @ B the unreadable sign is reported first, then the operator that
    // is lacking between A and what follows. Argument numbers in the messages count from 1.
    const struct {
        const char* formula;
        std::vector<std::string> messages;
    } cases[] = {
        {"", {"Отсутствует выражение."}},
        {"   ", {"Отсутствует выражение."}},
        {"1, 2", {"Синтаксическая ошибка , 2."}},
        {"(1 + 2))", {"Пропущено '('."}},
        {"(1 + 2", {"Пропущено ')'."}},
        {"A B", {"Отсутствует оператор."}},
        {"A (B)", {"Отсутствует оператор."}},
        {"A +", {"Отсутствует операнд."}},
        {"1 + * 2", {"Отсутствует операнд.", "Отсутствует операнд."}},
        {"A @ B", {"Синтаксическая ошибка @ B.", "Отсутствует оператор."}},
        {"1 + 2 @", {"Синтаксическая ошибка @."}},
        {".ABC. + 1", {"Синтаксическая ошибка ABC."}},
        {"'abc", {"Пропущено '''."}},
        {"Q + 1", {"Переменная 'Q' не найдена."}},
        {"FOO(1)", {"Функция FOO() не существует."}},
        {"LEN()", {"Недостаточно аргументов в функции LEN()."}},
        {"LEN('a', 'b')", {"Слишком много аргументов в функции LEN()."}},
        {"LEN('a'", {"В функции LEN() пропущена ')'."}},
        {"ABS('x')", {"У функции ABS(), неправильный формат аргумента 1."}},
        {"MAX(1, 'a')", {"У функции MAX(), неправильный формат аргумента 2."}},
        {"'ab' - 'c'", {"Неправильный формат оператора/операнда."}},
        // Found while parsing (the unknown function) before code generation (the unknown variable).
        {"Q + FOO(1)", {"Функция FOO() не существует.", "Переменная 'Q' не найдена."}},
        {"(Q + 1", {"Пропущено ')'.", "Переменная 'Q' не найдена."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        // CompileErrors returns the texts of one failed compile; a missing, extra or reordered
        // message fails the row.
        EXPECT_EQ(CompileErrors(c.formula), c.messages);
    }
}

TEST(FormulaErrors, RunTimeErrorsCarryTheirTexts) {
    // These formulas compile, because the fault depends on a value or on a type known only at run
    // time. IIF can return either of its branches, so MAX cannot compare its two argument types
    // until the first one has been computed.
    const struct {
        const char* formula;
        DWORD code;
        const char* message;
    } cases[] = {
        {"0 ^ 2", 3216, "В операциях ** или ^ ошибка в степени."},
        {"SQRT(-1)", 3211, "SQRT(), аргумент не может быть отрицательным."},
        {"LOG(0)", 3212, "LOG(): Zero or negative used as argument."},
        {"LOG10(-1)", 3213, "Нельзя использовать 0 или отрицательные числа в функции LOG10()."},
        {"PADR('ab', 5, '')", 3210, "Значение или тип аргумента функции неправильные."},
        {"MAX(IIF(T1, 1, 'a'), 'b')", 3205, "У функции MAX(), неправильный формат аргумента 2."},
        {"IIF(T1, 'a', 1) + 1", 3204, "Неправильный формат оператора/операнда."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        CFormulaParser engine;
        DeclareStandardVariables(engine);
        // A throw here would mean the error was found too early, at compile time, so the row stops
        // before evaluating.
        ASSERT_NO_THROW(engine.Compile(c.formula));
        try {
            engine.Evaluate();
            ADD_FAILURE() << "no error";
        } catch (QvFPException* e) {
            // The exception is thrown by pointer. Taking ownership at once frees it when the
            // handler ends, whichever expectation fails.
            std::unique_ptr<QvFPException> owned(e);
            EXPECT_EQ(e->GetCount(), 1);
            EXPECT_EQ(e->GetErrorCode(), c.code);
            EXPECT_EQ(e->GetErrorMessage(), c.message);
        }
    }
}

TEST(FormulaErrors, CodesWithoutTextGetTheNumberedFallback) {
    // The flag picks the language, true for English. The code is printed as eight upper-case
    // hexadecimal digits padded with zeros.
    EXPECT_EQ(QVFP::FormatError(false, 0x1234), "Ошибка номер 0x00001234.");
    EXPECT_EQ(QVFP::FormatError(true, 0xC0DE), "Error number 0x0000C0DE.");
}

TEST(FormulaErrors, ExceptionSelectsAndCopiesErrors) {
    // Two unknown variables give one exception with two errors. The exception starts at the first
    // of them, and SelectError moves the position that the getters read from.
    CFormulaParser engine;
    QvFPException* e = nullptr;
    try {
        engine.Compile("Q + W");
    } catch (QvFPException* thrown) {
        // The pointer is carried out of the handler because the object stays alive until someone
        // deletes it; the unique_ptr below does that.
        e = thrown;
    }
    ASSERT_NE(e, nullptr);
    std::unique_ptr<QvFPException> owned(e);
    ASSERT_EQ(e->GetCount(), 2);
    EXPECT_EQ(e->GetErrorMessage(), "Переменная 'Q' не найдена.");
    // An index beyond the last error leaves the selection where it was, so the first message is
    // read again.
    e->SelectError(5);
    EXPECT_EQ(e->GetErrorMessage(), "Переменная 'Q' не найдена.");
    e->SelectError(1);
    EXPECT_EQ(e->GetErrorCode(), 3206u);

    char buffer[8];
    int reserved = 7;
    // A short buffer is not a failure: the call still returns true and cuts the text. With 8 bytes
    // the result holds the first 6 bytes of the message and a terminator. The last parameter is
    // set to 0, and null may be passed for it.
    ASSERT_TRUE(e->GetErrorText(buffer, sizeof buffer, &reserved));
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(std::string(buffer), std::string("Переменная").substr(0, 6));
    char big[128];
    ASSERT_TRUE(e->GetErrorText(big, sizeof big, nullptr));
    EXPECT_STREQ(big, "Переменная 'W' не найдена.");
}

TEST(FormulaVariables, NewValuesAreReadWithoutRecompiling) {
    CFormulaParser engine;
    // The 7 is a number the caller attaches to the variable. It does not travel into a clone,
    // where the same variable reports 0.
    ASSERT_TRUE(engine.AddVariable("X", *CValue(1.0), 7));
    engine.Compile("X * 2");
    EXPECT_EQ(Describe(*engine.Evaluate()), "N 2");
    ASSERT_TRUE(engine.SetVariable("x", *CValue(2.5)));
    EXPECT_EQ(Describe(*engine.Evaluate()), "N 5");

    // The clone brings the compiled program and the current value 2.5 along, so it evaluates to 5
    // without a Compile of its own. The caller owns it.
    std::unique_ptr<CFormulaParser> clone(engine.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Describe(*clone->Evaluate()), "N 5");
    // FirstVariable has to come first, because it sets the position that GetCurrentVariableData
    // reads.
    ASSERT_STREQ(clone->FirstVariable(), "X");
    EXPECT_EQ(clone->GetCurrentVariableData(), 0);
    // The clone has its own variables.
    clone->SetVariable("X", *CValue(10.0));
    EXPECT_EQ(Describe(*engine.Evaluate()), "N 5");
}

// Routines were chosen for the type the variable had at compile time; they never see another one.
TEST(FormulaVariables, RefusesAValueOfAnotherTypeThanTheCompiledOne) {
    CFormulaParser engine;
    engine.AddVariable("X", *CValue(1.0), 0);
    engine.AddVariable("Y", *CValue(1.0), 0);
    engine.Compile("X + 1");
    // X was a number when X + 1 was compiled, so a text and a date are both refused and the old
    // value 1 stays, which still gives 2.
    EXPECT_FALSE(engine.SetVariable("X", *CValue("text")));
    EXPECT_FALSE(engine.SetVariable("X", *CValue::Date(5)));
    EXPECT_EQ(Describe(*engine.Evaluate()), "N 2");
    // A variable the program does not read takes anything; the next compile binds its new type.
    EXPECT_TRUE(engine.SetVariable("Y", *CValue("text")));
    engine.Compile("Y + 'x'");
    EXPECT_EQ(Describe(*engine.Evaluate()), "C textx");
    // Setting does not declare: an unknown name returns false.
    EXPECT_FALSE(engine.SetVariable("Q", *CValue(1.0)));
}

// A handle found once sets what its name sets, through recompiles that move the variable between
// the used and the declared ones.
TEST(FormulaVariables, HandlesSetTheVariableTheirNameFinds) {
    CFormulaParser engine;
    ASSERT_TRUE(engine.AddVariable("X", *CValue(1.0), 0));
    ASSERT_TRUE(engine.AddVariable("S", *CValue("ab"), 0));
    EXPECT_EQ(engine.FindVariableHandle("Q"), nullptr);
    // An empty handle is refused like an unknown name, so the null from a failed lookup can be
    // passed on.
    EXPECT_FALSE(engine.SetVariable(CFormulaParser::VariableHandle(), *CValue(1.0)));
    // Lookup ignores case, and both spellings give the same handle.
    const CFormulaParser::VariableHandle x = engine.FindVariableHandle("x");
    const CFormulaParser::VariableHandle text = engine.FindVariableHandle("S");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(engine.FindVariableHandle("X"), x);

    engine.Compile("S + STR(X, 3, 1)");
    ASSERT_TRUE(engine.SetVariable(x, *CValue(2.5)));
    // A handle gives no way round the type check: X is bound as a number and S as text by the
    // program just compiled.
    EXPECT_FALSE(engine.SetVariable(x, *CValue("text")));
    EXPECT_FALSE(engine.SetVariable(text, *CValue(4.0)));
    // Texts of the held length and of others; the caller's text is not kept.
    for (const char* value : {"cd", "e", "fghij", "kl"}) {
        {
            // The inner block destroys the given text before Evaluate runs, so the result can be
            // right only if the engine took a copy. The lengths 2, 1, 5 and 2 make the held text
            // stay, shrink, grow and shrink again.
            const CValue given(value);
            ASSERT_TRUE(engine.SetVariable(text, *given));
        }
        EXPECT_EQ(Describe(*engine.Evaluate()), std::string("C ") + value + "2.5");
    }
    CValue read;
    ASSERT_TRUE(engine.GetVariable("S", read.Get()));
    EXPECT_EQ(Describe(*read), "C kl");

    try {
        // The failed compile still touches X, and the handle taken before it must go on working
        // afterwards.
        engine.Compile("X +");
        ADD_FAILURE();
    } catch (QvFPException* e) {
        delete e;
    }
    // This program reads no variable, so X may take a text.
    engine.Compile("1");
    ASSERT_TRUE(engine.SetVariable(x, *CValue("any type while nothing reads it")));
    // X has to be a number again before the next Compile, which binds the type it holds then; with
    // a text the multiplication would be refused.
    ASSERT_TRUE(engine.SetVariable(x, *CValue(7.0)));
    engine.Compile("X * 2");
    EXPECT_EQ(Describe(*engine.Evaluate()), "N 14");
}

// Sets each variable by name in turn, then evaluates.
std::string SetByName(CFormulaParser& engine, std::initializer_list<std::pair<const char*, double>> values) {
    // A refused set is reported with its name, and the remaining ones are still made.
    for (const auto& [name, value] : values) EXPECT_TRUE(engine.SetVariable(name, *CValue(value))) << name;
    return Describe(*engine.Evaluate());
}

// Rows set their variables by name in one order; another order, another case of a name and a variable
// removed and declared again each still reach the variable of that name.
TEST(FormulaVariables, ByNameEachSetReachesItsOwnVariable) {
    CFormulaParser engine;
    ASSERT_TRUE(engine.AddVariable("A", *CValue(0.0), 0));
    ASSERT_TRUE(engine.AddVariable("B", *CValue(0.0), 0));
    ASSERT_TRUE(engine.AddVariable("C", *CValue(0.0), 0));
    // The weights give each variable its own decimal digit, so a value that lands in the wrong
    // variable shows in the result: C = 7, A = 8 and B = 9 must read 897.
    engine.Compile("A * 100 + B * 10 + C");
    EXPECT_EQ(SetByName(engine, {{"A", 1}, {"B", 2}, {"C", 3}}), "N 123");
    EXPECT_EQ(SetByName(engine, {{"A", 4}, {"B", 5}, {"C", 6}}), "N 456");
    EXPECT_EQ(SetByName(engine, {{"C", 7}, {"a", 8}, {"b", 9}}), "N 897");
    EXPECT_EQ(SetByName(engine, {{"A", 1}, {"C", 2}, {"B", 3}}), "N 132");
    // A name that is not declared fails, and the row after it must still reach the right
    // variables.
    EXPECT_FALSE(engine.SetVariable("D", *CValue(1.0)));
    EXPECT_EQ(SetByName(engine, {{"A", 2}, {"B", 2}, {"C", 2}}), "N 222");

    // D comes after A in the order of the sets, then goes; the D declared again is the one set.
    ASSERT_TRUE(engine.AddVariable("D", *CValue(0.0), 0));
    EXPECT_TRUE(engine.SetVariable("A", *CValue(1.0)));
    EXPECT_TRUE(engine.SetVariable("D", *CValue(1.0)));
    // Removing D after it was set leaves the remembered order pointing past a variable that is
    // gone. If the new D were missed, A + D would not come to 3 + 5 = 8.
    ASSERT_TRUE(engine.RemoveVariable("D"));
    ASSERT_TRUE(engine.AddVariable("D", *CValue(0.0), 0));
    EXPECT_TRUE(engine.SetVariable("A", *CValue(3.0)));
    EXPECT_TRUE(engine.SetVariable("D", *CValue(5.0)));
    engine.Compile("A + D");
    EXPECT_EQ(Describe(*engine.Evaluate()), "N 8");
}

// A set by name that follows the order of the last row must not take a name that begins the next
// variable's, or one the next variable's begins, for it.
TEST(FormulaVariables, ByNameANameThatBeginsAnotherIsNotIt) {
    CFormulaParser engine;
    for (const char* name : {"P", "PR", "PRICE"}) ASSERT_TRUE(engine.AddVariable(name, *CValue(0.0), 0));
    engine.Compile("P * 100 + PR * 10 + PRICE");
    EXPECT_EQ(SetByName(engine, {{"P", 1}, {"PR", 2}, {"PRICE", 3}}), "N 123");
    // PRICE comes where PR was set in the row before. A match on the shared beginning would mix
    // them up; the right result is 400 + 60 + 5 = 465.
    EXPECT_EQ(SetByName(engine, {{"P", 4}, {"PRICE", 5}, {"PR", 6}}), "N 465");
    EXPECT_EQ(SetByName(engine, {{"P", 7}, {"PR", 8}, {"PRICE", 9}}), "N 789");
    EXPECT_EQ(SetByName(engine, {{"p", 1}, {"price", 3}, {"pr", 2}}), "N 123");
    // Setting P puts the order where the last row went on to PRICE. PRI begins that name and
    // PRICES continues it, yet neither is declared, so both must be refused.
    ASSERT_TRUE(engine.SetVariable("P", *CValue(0.0)));
    EXPECT_FALSE(engine.SetVariable("PRI", *CValue(0.0)));
    EXPECT_FALSE(engine.SetVariable("PRICES", *CValue(0.0)));
}

TEST(FormulaVariables, UsedVariablesComeFirstAndUnusedOnesCanBeRemoved) {
    CFormulaParser engine;
    EXPECT_EQ(engine.FirstVariable(), nullptr);
    ASSERT_TRUE(engine.AddVariable("A", *CValue(1.0), 11));
    ASSERT_TRUE(engine.AddVariable("B", *CValue(2.0), 12));
    ASSERT_TRUE(engine.AddVariable("C", *CValue("c"), 13));
    // Names that differ only in case are the same variable, so the second declaration is refused.
    EXPECT_FALSE(engine.AddVariable("b", *CValue(5.0), 0));

    engine.Compile("A + 1");
    ASSERT_STREQ(engine.FirstVariable(), "A");
    EXPECT_EQ(engine.GetCurrentVariableData(), 11);
    // Declared variables follow, newest first.
    EXPECT_STREQ(engine.NextVariable(), "C");
    EXPECT_STREQ(engine.NextVariable(), "B");
    // Past the end the walk keeps returning null and does not start over.
    EXPECT_EQ(engine.NextVariable(), nullptr);
    EXPECT_EQ(engine.NextVariable(), nullptr);

    EXPECT_FALSE(engine.RemoveVariable("A"));  // used, not declared
    EXPECT_TRUE(engine.RemoveVariable("c"));
    // Only B is left to drop here, since C was removed by name and A belongs to the compiled
    // program.
    engine.RemoveUnusedVariables();
    ASSERT_STREQ(engine.FirstVariable(), "A");
    EXPECT_EQ(engine.NextVariable(), nullptr);

    // The walk above ran past the end, so the position goes back to A before the calls on the
    // current variable.
    engine.FirstVariable();
    CValue value;
    ASSERT_TRUE(engine.GetCurrentVariable(value.Get()));
    EXPECT_EQ(Describe(*value), "N 1");
    ASSERT_TRUE(engine.SetCurrentVariable(*CValue(4.0)));
    EXPECT_FALSE(engine.SetCurrentVariable(*CValue("x")));
    EXPECT_EQ(Describe(*engine.Evaluate()), "N 5");
    // The target already holds a text, which GetVariable has to replace with a value of another
    // type.
    CValue copy("old text");
    ASSERT_TRUE(engine.GetVariable("a", copy.Get()));
    EXPECT_EQ(Describe(*copy), "N 4");
    EXPECT_FALSE(engine.GetVariable("B", copy.Get()));
}

TEST(FormulaVariables, RecompileKeepsVariablesAndFailedCompileLeavesNoProgram) {
    CFormulaParser engine;
    // Without a program Evaluate returns null and does not throw.
    EXPECT_EQ(engine.Evaluate(), nullptr);
    engine.AddVariable("A", *CValue(3.0), 0);
    engine.AddVariable("B", *CValue(4.0), 0);
    engine.Compile("A * A");
    EXPECT_EQ(Describe(*engine.Evaluate()), "N 9");
    try {
        // A failed compile also discards the program that worked before, so the earlier A * A can
        // no longer run.
        engine.Compile("A +");
        ADD_FAILURE();
    } catch (QvFPException* e) {
        delete e;
    }
    EXPECT_EQ(engine.Evaluate(), nullptr);
    EXPECT_EQ(engine.Clone(), nullptr);
    // The variables the failed formula referenced stay the used ones.
    EXPECT_STREQ(engine.FirstVariable(), "A");
    EXPECT_STREQ(engine.NextVariable(), "B");
    EXPECT_TRUE(engine.SetVariable("A", *CValue("any type while nothing is compiled")));
    // The number goes back before compiling, because B - A would not accept A as a text.
    engine.SetVariable("A", *CValue(3.0));
    engine.Compile("B - A");
    EXPECT_EQ(Describe(*engine.Evaluate()), "N 1");
}

// Texts pass through the shared result slot of a chain; repeated runs must neither leak nor reuse
// freed texts (the sanitizers watch).
TEST(FormulaEvaluation, RepeatedRunsOverTextSlotsGiveTheSameResults) {
    CFormulaParser engine;
    DeclareStandardVariables(engine);
    // With S = abc the condition holds and the parts are ABC, P and the length 6 padded to three
    // places. With S = zz the other branch gives no and a length of 4, so the second half runs the
    // same program along another path.
    engine.Compile("IIF(S + 'x' + S = 'abcxabc', UPPER(S) + P, 'no') + STR(LEN(S + S), 3)");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Describe(*engine.Evaluate()), "C ABCa   6");
    engine.SetVariable("S", *CValue("zz"));
    EXPECT_EQ(Describe(*engine.Evaluate()), "C no  4");
}

// Nesting of 900 levels must work, and 100000 must end in error 3201 and not exhaust the stack.
// Parentheses, calls, signs, powers and alternating operators are tried separately, as each can
// deepen the recursion.
TEST(FormulaEvaluation, RefusesFormulasNestedTooDeeply) {
    const auto nested = [](int depth, const char* open, const char* close) {
        std::string formula;
        for (int i = 0; i < depth; ++i) formula += open;
        formula += "1";
        for (int i = 0; i < depth; ++i) formula += close;
        return formula;
    };
    EXPECT_EQ(Outcome(nested(900, "(", ")").c_str()), "N 1");
    EXPECT_EQ(Outcome(nested(900, "ABS(", ")").c_str()), "N 1");
    EXPECT_EQ(Outcome(nested(900, "- ", "").c_str()), "N 1");
    // Each "*" after a "+" opens a level that takes the rest.
    std::string alternating = "1";
    for (int i = 0; i < 900; ++i) alternating += " + 1 * 1";
    // The 900 added products are 1 each, so with the leading 1 the sum is 901.
    EXPECT_EQ(Outcome(alternating.c_str()), "N 901");
    for (int i = 0; i < 100000; ++i) alternating += " + 1 * 1";
    EXPECT_EQ(Outcome(alternating.c_str()), "E3201");
    EXPECT_EQ(Outcome(nested(100000, "(", ")").c_str()), "E3201");
    EXPECT_EQ(Outcome(nested(100000, "-", "").c_str()), "E3201");
    EXPECT_EQ(Outcome(nested(100000, "2^-", "").c_str()), "E3201");
    EXPECT_EQ(Outcome(nested(100000, "SIN(", "").c_str()), "E3201");
}

// Whatever the text, Compile and Evaluate end with a value or a formula error.
TEST(FormulaEvaluation, SurvivesArbitraryText) {
    // Characters are drawn one at a time from this mix of quotes, brackets, operators, digits,
    // letters and line breaks, so open literals and broken calls come up often.
    const std::string alphabet =
        "ABS(SUBSTR'\"{}.,;()+-*/^%=#!<>$ 0123456789.T.F.AND NOT OR\n\r\tPSDE1_Жя\x98\xff";
    // The fixed seed makes a failing text come up again on the next run.
    std::mt19937 random(12345);
    for (int i = 0; i < 20000; ++i) {
        std::string formula;
        // Lengths run from 0 to 39, so the empty formula is covered too.
        const int length = static_cast<int>(random() % 40);
        for (int j = 0; j < length; ++j) formula += alphabet[random() % alphabet.size()];
        // A new engine for each text keeps one broken formula from affecting the next.
        CFormulaParser engine;
        DeclareStandardVariables(engine);
        try {
            engine.Compile(formula.c_str());
            engine.Evaluate();
        } catch (QvFPException* e) {
            // Any other kind of exception would escape this handler and fail the test, and an
            // exception without a single error would fail here.
            EXPECT_GE(e->GetCount(), 1);
            delete e;
        }
    }
}

}  // namespace
