/*
 * Turns a formula into one line of text that a table can compare. Outcome builds a fresh engine,
 * loads the standard variables, compiles and then evaluates, and Describe tags the value by its
 * VARIANT type. The variables must be declared before the compile, because the formulas name them.
 * The engine reports failures by throwing exception pointers, which are caught and deleted here,
 * so a failed formula becomes text and doesn't end the test.
 */
#include "FormulaTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace formula_test {

CValue::CValue(double number) {
    VariantInit(&m_v);
    m_v.vt = VT_R8;
    m_v.dblVal = number;
}

// The text is read as CP1251. The BSTR belongs to this object and is freed by the destructor.
CValue::CValue(const char* text) {
    VariantInit(&m_v);
    m_v.vt = VT_BSTR;
    m_v.bstrVal = platform::AllocBstrFromCp1251(text);
}

CValue CValue::Date(DATE date) {
    CValue v;
    v.m_v.vt = VT_DATE;
    v.m_v.date = date;
    return v;
}

CValue CValue::Logical(bool value) {
    CValue v;
    v.m_v.vt = VT_BOOL;
    v.m_v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// VariantCopy duplicates the BSTR, so both objects can free their own. It also clears its
// destination first, hence the VariantInit before it.
CValue::CValue(const CValue& other) {
    VariantInit(&m_v);
    VariantCopy(&m_v, &other.m_v);
}

void DeclareStandardVariables(QVFP::CFormulaParser& engine) {
    // A day serial; fractions are parts of a day, so 0.4 / 86400 is 0.4 s. Below zero the fraction
    // still counts forward: -1.25 is day -1 at 06:00.
    const double d1 = 43831.0;
    engine.AddVariable("A", *CValue(3.0), 0);
    engine.AddVariable("B", *CValue(2.0), 0);
    engine.AddVariable("C", *CValue(5.0), 0);
    engine.AddVariable("Z", *CValue(0.0), 0);
    engine.AddVariable("NEG", *CValue(-8.0), 0);
    engine.AddVariable("S", *CValue("abc"), 0);
    engine.AddVariable("P", *CValue("a "), 0);
    engine.AddVariable("EMPTYTEXT", *CValue(""), 0);
    engine.AddVariable("D1", *CValue::Date(d1), 0);
    engine.AddVariable("D2", *CValue::Date(d1 + 0.4 / 86400), 0);
    engine.AddVariable("D3", *CValue::Date(d1 + 0.6 / 86400), 0);
    engine.AddVariable("DNEG", *CValue::Date(-1.25), 0);
    engine.AddVariable("T1", *CValue::Logical(true), 0);
    engine.AddVariable("F1", *CValue::Logical(false), 0);
    engine.AddVariable("E", *CValue(), 0);
}

std::string Describe(const VARIANT& value) {
    char buffer[64];
    switch (value.vt) {
        case VT_R8:
            // Seventeen significant digits bring a double back unchanged when SameOutcome parses
            // the text.
            std::snprintf(buffer, sizeof buffer, "N %.17g", value.dblVal);
            return buffer;
        case VT_DATE:
            std::snprintf(buffer, sizeof buffer, "D %.17g", value.date);
            return buffer;
        case VT_BOOL:
            // VARIANT_TRUE is -1, so a logical holding 1 shows as "L ?" and matches neither
            // expected text.
            return value.boolVal == VARIANT_TRUE ? "L T" : value.boolVal == 0 ? "L F" : "L ?";
        case VT_BSTR:
            return "C " + platform::Cp1251FromBstr(value.bstrVal);
        default:
            return "U " + std::to_string(value.vt);
    }
}

std::string Outcome(const char* formula) {
    QVFP::CFormulaParser engine;
    DeclareStandardVariables(engine);
    try {
        engine.Compile(formula);
    } catch (QVFP::QvFPException* e) {
        std::unique_ptr<QVFP::QvFPException> owned(e);
        return "E" + std::to_string(e->GetErrorCode());
    }
    try {
        // The value is turned into text while the engine that returned the pointer is still alive.
        const VARIANT* result = engine.Evaluate();
        return result ? Describe(*result) : "null";
    } catch (QVFP::QvFPException* e) {
        std::unique_ptr<QVFP::QvFPException> owned(e);
        return "R" + std::to_string(e->GetErrorCode());
    }
}

::testing::AssertionResult SameOutcome(const std::string& expected, const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    // Only numbers and dates get a tolerance, and both sides must carry the same tag: "N 5" never
    // equals "D 5". For a date near 43832 the allowance is about 4.4e-8 days, or 4 ms.
    const bool numeric =
        expected.size() > 2 && (expected[0] == 'N' || expected[0] == 'D') && expected[1] == ' ';
    if (numeric && actual.size() > 2 && actual[0] == expected[0] && actual[1] == ' ') {
        const double want = std::strtod(expected.c_str() + 2, nullptr);
        const double got = std::strtod(actual.c_str() + 2, nullptr);
        if (std::fabs(want - got) <= 1e-12 * std::max(1.0, std::fabs(want)))
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected \"" << expected << "\", got \"" << actual << "\"";
}

std::vector<std::string> CompileErrors(const char* formula) {
    QVFP::CFormulaParser engine;
    DeclareStandardVariables(engine);
    std::vector<std::string> messages;
    try {
        engine.Compile(formula);
    } catch (QVFP::QvFPException* e) {
        std::unique_ptr<QVFP::QvFPException> owned(e);
        for (int i = 0; i < e->GetCount(); ++i) {
            // GetErrorMessage takes no index, so the error has to be selected first. A formula
            // that compiles leaves the list empty.
            e->SelectError(i);
            messages.push_back(e->GetErrorMessage());
        }
    }
    return messages;
}

}  // namespace formula_test
