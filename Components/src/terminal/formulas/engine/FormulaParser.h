#pragma once
// The formula engine: compiles one xBase-style formula over named variables into a flat program of
// typed operations over value slots, and runs that program as often as the caller wants.

#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Variant.h"

namespace QVFP {

class CFormulaParser;

// The errors of one failed Compile (all of them, in the order they were found) or the single error
// of a failed Evaluate. Always thrown as a pointer; the catcher owns it and deletes it.
class QvFPException {
public:
    struct SError {
        DWORD code;
        std::string text;
    };

    explicit QvFPException(std::vector<SError> errors);

    int GetCount() const;
    // 0 is the error found first; an index out of range leaves the selection as it was.
    void SelectError(int index);
    // Copies the selected text (at most size - 2 characters, always terminated); sets *reserved to 0.
    bool GetErrorText(char* buffer, int size, int* reserved) const;

    DWORD GetErrorCode() const;
    const std::string& GetErrorMessage() const;

private:
    std::vector<SError> m_errors;
    int m_selected = 0;
};

// A compiled routine: reads its operands, writes the result slot (type tag and value).
using Routine = void (*)(VARIANT** operands, VARIANT* result);

struct SFunction;

class CFormulaParser {
public:
    CFormulaParser();
    ~CFormulaParser();
    CFormulaParser(const CFormulaParser&) = delete;
    CFormulaParser& operator=(const CFormulaParser&) = delete;

    // The initial value's type is the type the compiled formula expects of the variable.
    bool AddVariable(const char* name, const VARIANT& value, int data);
    // Throws QvFPException* when the formula has errors.
    void Compile(const char* formula);
    // The result, owned by the engine until the next Compile; null when nothing is compiled.
    // Throws QvFPException* on a run-time error.
    VARIANT* Evaluate();

    // A variable that the compiled program reads accepts only values of the type it had when the
    // program was compiled: its routines were chosen for that type. Other values are refused (false).
    // Rows set their variables in one order, so the variable set after the one set last is tried
    // first, inline, by its bytes; a name spelled otherwise is searched for regardless of case.
    bool SetVariable(const char* name, const VARIANT& value) {
        SVariable* next = m_lastSet && name ? m_lastSet->setNext : nullptr;
        if (next) {
            const std::size_t length = std::strlen(name);
            if (next->name.size() == length && std::memcmp(next->name.data(), name, length) == 0) {
                m_lastSet = next;
                return StoreValue(*next, value);
            }
        }
        return SetVariableSearched(name, value);
    }

    // A variable found once by its name, so that a caller setting it for every row skips the search.
    // Null for an unknown name. It stays valid across compiles until the variable is removed
    // (RemoveVariable, RemoveUnusedVariables) or the engine is destroyed.
    struct SVariable;
    using VariableHandle = SVariable*;
    VariableHandle FindVariableHandle(const char* name);
    // As SetVariable by name; false for a null handle.
    bool SetVariable(VariableHandle variable, const VARIANT& value) {
        return variable && StoreValue(*variable, value);
    }
    bool GetVariable(const char* name, VARIANT* value) const;

    // The used variables first, then the declared ones.
    const char* FirstVariable();
    const char* NextVariable();
    bool GetCurrentVariable(VARIANT* value) const;
    bool SetCurrentVariable(const VARIANT& value);
    int GetCurrentVariableData() const;

    bool RemoveVariable(const char* name);
    void RemoveUnusedVariables();

    // A fresh engine over the used variables and the kept text; null when that text does not compile.
    CFormulaParser* Clone() const;
    // Whether the compiled program reads the clock (the current date or time), so that its result
    // changes while its variables stay as they are.
    bool ReadsClock() const;

    // The engine's record of a variable; callers hold it only as a handle.
    struct SVariable {
        std::string name;
        VARIANT value;
        int data = 0;
        bool bound = false;
        // The type the compiled program reads the variable as, while `bound`.
        VARTYPE boundType = VT_EMPTY;
        // The variable set by name right after this one the last time.
        SVariable* setNext = nullptr;
    };

private:
    friend class CCompiler;

    using VariableList = std::list<SVariable>;

    struct SInstruction {
        Routine routine;
        VARIANT** operands;
        VARIANT* result;
        // 0: the routine is called; else the step Evaluate runs inline in its place.
        std::uint8_t step;
    };

    // A failed compile keeps the variables it found in the used list, but no program.
    void ClearProgram();
    void Reset();
    SVariable* FindVariable(const char* name, bool* inUsed = nullptr);
    const SVariable* FindVariable(const char* name) const;
    // The set by name past its inline first try: the next variable spelled in another case, or
    // found by the search (which then becomes the next after the one set last).
    bool SetVariableSearched(const char* name, const VARIANT& value);
    void ForgetSetOrder();
    // A number over a number is a plain copy, kept inline for the per-row calls.
    static bool StoreValue(SVariable& variable, const VARIANT& value) {
        if (variable.bound && value.vt != variable.boundType) return false;
        if (variable.value.vt != VT_BSTR && value.vt != VT_BSTR && value.vt <= VT_UINT) {
            variable.value = value;
            return true;
        }
        return StoreText(variable.value, value);
    }
    static bool StoreText(VARIANT& held, const VARIANT& value);

    std::string m_text;
    const SFunction* m_functions;
    int m_functionCount;
    VARIANT* m_result = nullptr;
    std::vector<VARIANT> m_slots;
    std::vector<SInstruction> m_instructions;
    std::vector<VARIANT*> m_operands;
    VariableList m_used;
    VariableList m_declared;
    VariableList::iterator m_cursor;
    bool m_cursorInUsed = false;
    bool m_cursorValid = false;
    SVariable* m_lastSet = nullptr;
};

}  // namespace QVFP
