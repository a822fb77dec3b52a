/*
 * Compiles a formula text into a flat list of routine calls over VARIANT slots, then runs that
 * list on request. CCompiler parses the text into a tree, generates slots, operand references and
 * pending instructions from the tree, and turns slot numbers into pointers as its last step.
 * Errors are collected on the way and thrown together, in which case no program is left behind.
 * The program points straight at the values of the variables it uses, so variables move between
 * the used and the declared list by splicing, which keeps their addresses. Compile has to succeed
 * before Evaluate has a result to return.
 */
#include "terminal/formulas/engine/FormulaParser.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "terminal/formulas/engine/Engine.h"
#include "terminal/foundation/ShortCopy.h"
#include "platform/text/Text.h"

namespace QVFP {

// ---------------------------------------------------------------------------------------------------
// QvFPException

QvFPException::QvFPException(std::vector<SError> errors) : m_errors(std::move(errors)) {}

int QvFPException::GetCount() const { return static_cast<int>(m_errors.size()); }

// An index out of range leaves the current selection as it is.
void QvFPException::SelectError(int index) {
    if (index >= 0 && index < GetCount()) m_selected = index;
}

// False means that there are no errors; a text cut to fit the buffer still returns true.
bool QvFPException::GetErrorText(char* buffer, int size, int* reserved) const {
    if (reserved) *reserved = 0;
    if (m_errors.empty()) return false;
    if (buffer && size > 0) {
        const std::string& text = m_errors[m_selected].text;
        // At most size - 2 characters are copied: a buffer of 10 takes 8 and the terminator. With
        // a size of 1 only the terminator is written.
        const std::size_t n = std::min<std::size_t>(text.size(), size >= 2 ? size - 2 : 0);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return true;
}

DWORD QvFPException::GetErrorCode() const { return m_errors.empty() ? 0 : m_errors[m_selected].code; }

const std::string& QvFPException::GetErrorMessage() const {
    // Gives the returned reference something lasting to refer to when there are no errors.
    static const std::string empty;
    return m_errors.empty() ? empty : m_errors[m_selected].text;
}

namespace {

struct SUpperTable {
    char upper[256];
    SUpperTable() {
        for (int c = 0; c < 256; ++c) upper[c] = platform::text::ToUpperCp1251(static_cast<char>(c));
    }
};

// Names are equal in either case; callers setting variables by name per row compare often.
bool SameName(std::string_view a, std::string_view b) {
    static const SUpperTable table;
    if (a.size() != b.size()) return false;
    // Equal bytes need no table lookup. The casts keep characters above 127 from becoming negative
    // indexes where char is signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] &&
            table.upper[static_cast<unsigned char>(a[i])] != table.upper[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Digits count as name characters, so the parser tests for a digit first wherever a name may
// begin.
bool IsNameChar(char c) {
    return IsDigit(c) || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           platform::text::IsAlphaCp1251(c);
}
bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }
// These characters end a level without being consumed; the caller of ParseLevel decides whether
// the one found was expected.
bool IsStop(char c) { return IsLineEnd(c) || c == ')' || c == ','; }

enum ELiteral { LIT_NUMBER = 5, LIT_DATE = 7, LIT_TEXT = 8, LIT_LOGICAL = 11, LIT_VARIABLE = 13 };

// Only the kinds that the compiler itself refers to have names here; the others stand as plain
// numbers in kSymbolOperators. Both go unchanged to BindOperator.
enum EKind {
    KIND_FILLER = 0,
    KIND_PLUS = 1,
    KIND_NEGATE = 2,
    KIND_POWER = 5,
    KIND_NOT = 14,
    KIND_AND = 15,
    KIND_OR = 16,
};

struct SToken {
    const char* text;
    int kind;
    int binding;
};

// Operator tokens with their kinds and binding values; two-character tokens before their first character.
constexpr SToken kSymbolOperators[] = {
    {"**", KIND_POWER, 4}, {"==", 8, 0}, {"!=", 9, 0}, {"<>", 9, 0},         {">=", 11, 1}, {"<=", 13, 1},
    {"*", 3, 3},           {"/", 4, 3},  {"%", 6, 3},  {"^", KIND_POWER, 4}, {"=", 7, 0},   {"#", 9, 0},
    {"!", KIND_NOT, 5},    {"<", 12, 1}, {">", 10, 0}, {"$", 17, 2},
};

int KeywordBinding(int kind) { return kind == KIND_NOT ? 5 : kind == KIND_AND ? 6 : 7; }

constexpr int kPlusBinding = 2;
// Groups, calls, signs and tighter operators after looser ones nest the parser's recursion; deeper
// formulas are refused rather than running out of stack.
constexpr int kMaxNesting = 1000;
constexpr int kPowerBinding = 4;

struct SNode;
using NodePtr = std::unique_ptr<SNode>;

// Only the first operator of a chain can hold a left operand, and it is null there for a sign. In
// later operators it stays null, because the result so far takes its place.
struct SOperator {
    int kind;
    NodePtr left;
    NodePtr right;
};

// The tag decides which of the fields below are in use.
struct SNode {
    enum ETag { LEAF = 0, CALL = 1, CHAIN = 2 } tag;
    // leaf
    int literal = 0;
    // A call keeps the function's name here, for the error text when the function is unknown.
    std::string text;
    // chain: operators run left to right, each later one taking the chain's result as its left operand
    std::vector<SOperator> ops;
    // call
    const SFunction* function = nullptr;
    std::vector<NodePtr> args;  // null: an empty argument
};

NodePtr MakeLeaf(int literal, std::string text) {
    auto node = std::make_unique<SNode>();
    node->tag = SNode::LEAF;
    node->literal = literal;
    node->text = std::move(text);
    return node;
}

// A chain starts with one operator and only grows, so ops.back() is valid on every chain.
NodePtr MakeChain(SOperator first) {
    auto node = std::make_unique<SNode>();
    node->tag = SNode::CHAIN;
    node->ops.push_back(std::move(first));
    return node;
}

// Which word between full stops: a keyword operator, a logical letter, or neither.
int KeywordKind(std::string_view word) {
    if (SameName(word, "NOT")) return KIND_NOT;
    if (SameName(word, "AND")) return KIND_AND;
    if (SameName(word, "OR")) return KIND_OR;
    return -1;
}

// Returns 1 for true, 0 for false and -1 for a word that is no logical letter, so callers test the
// sign before they use the value.
int LogicalValue(std::string_view word) {
    if (SameName(word, "T") || SameName(word, "Y")) return 1;
    if (SameName(word, "F") || SameName(word, "N")) return 0;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The compiler: parses the engine's text into a tree, then generates the engine's program from it.

class CCompiler {
public:
    // The read position points into the engine's own text, which must not change while the
    // compiler runs. Its terminator is what stops the scans.
    explicit CCompiler(CFormulaParser& engine) : m_engine(engine), m_p(engine.m_text.c_str()) {}

    void Run();

private:
    // The state of one ParseLevel call: pending is the last operand read, not yet given to an
    // operator, and chain holds the operators so far. The right operand of the chain's last
    // operator stays open until the next operator or the end of the level.
    struct SLevel {
        int binding;
        NodePtr pending;
        NodePtr chain;
    };

    // An operand of an instruction: a slot, a variable's own value, or the null that ends the
    // operands of a function without an argument limit.
    struct SRef {
        int slot = 0;
        VARIANT* variable = nullptr;
        VARTYPE type = VT_R8;
        bool end = false;
    };

    // Operands and result are kept as indexes, since both containers still grow while code is
    // generated.
    struct SPendingInstruction {
        Routine routine;
        std::size_t firstOperand;
        int result;
    };

    // Recording an error stops neither parsing nor generation, so one attempt reports as many
    // errors as it can find; Run throws them at the end.
    template <class... Args>
    void Record(DWORD code, Args... args) {
        m_errors.push_back({code, FormatError(false, code, args...)});
    }

    // ---- parsing
    void SkipBlanks();
    NodePtr ParseLevel(std::optional<SOperator> first, int binding, bool negateFirst);
    void AddOperator(SLevel& level, int kind, int binding, bool needsNoLeft, bool negateNext);
    void SeparateOperands(SLevel& level);
    bool ReadSymbolOperator(int& kind, int& binding);
    bool StartsOperand() const;
    NodePtr ParsePrimary();
    NodePtr ParseOperand();
    NodePtr ParseSigned();
    NodePtr ParsePowerTail(NodePtr base);
    NodePtr ParseCall(std::string name);
    NodePtr ParseNumber();
    NodePtr ParseQuoted();
    NodePtr ParseDateLiteral();
    // 0: a word between full stops (`after` points past the closing one); 1: no word follows the
    // stop; 2: the closing stop is missing.
    int ReadDottedWord(std::string& word, const char*& after) const;
    std::string ReadName();
    bool PowerFollows();

    // ---- code generation
    int NewSlot(VARTYPE type);
    // The type is copied as it stands now. A chain changes the type of its result slot after each
    // operator, so the reference has to be made anew each time.
    SRef SlotRef(int slot) const { return SRef{slot, nullptr, m_types[slot], false}; }
    SRef Generate(const SNode* node);
    SRef GenerateLeaf(const SNode* node);
    SRef GenerateChain(const SNode* node);
    SRef GenerateCall(const SNode* node);
    SRef DefaultLiteral(const SArgument& argument);
    SRef LookupVariable(const std::string& name);
    void Emit(Routine routine, const std::vector<SRef>& operands, int result);
    void Finish(const SRef& root);

    // False (with an error, the rest of the text skipped) when the formula nests too deeply.
    bool Enter();

    CFormulaParser& m_engine;
    const char* m_p;
    int m_nesting = 0;
    std::vector<QvFPException::SError> m_errors;
    // Run looks at these counts only to tell an empty formula from one with content.
    int m_calls = 0, m_operators = 0, m_leaves = 0;
    // Runs parallel to the engine's slots: entry i is the type that slot i will have at run time,
    // while the slot itself may still be empty.
    std::vector<VARTYPE> m_types;
    std::vector<SRef> m_refs;
    std::vector<SPendingInstruction> m_program;
};

void CCompiler::SkipBlanks() {
    for (;;) {
        if (*m_p == ' ' || *m_p == '\t') {
            ++m_p;
        } else if (*m_p == ';') {
            // A formula goes on on the next line after ";".
            ++m_p;
            while (*m_p == ' ' || *m_p == '\t') ++m_p;
            // "A + ;", a line end and "B" read as A + B. One line end is taken per ";", and a ";"
            // with no line end after it counts as a blank.
            if (m_p[0] == '\r' && m_p[1] == '\n')
                m_p += 2;
            else if (*m_p == '\n')
                ++m_p;
        } else {
            return;
        }
    }
}

// A level runs its operators left to right; an operator that binds tighter than the level so far
// opens a nested level that takes the rest of the enclosing group as its right operand.
NodePtr CCompiler::ParseLevel(std::optional<SOperator> first, int binding, bool negateFirst) {
    // Groups, arguments and the whole formula start with INT_MAX, so their first operator cannot
    // open a nested level; it starts the chain and sets the level's real binding.
    SLevel level{binding, nullptr, nullptr};
    if (first) level.chain = MakeChain(std::move(*first));
    if (negateFirst) level.pending = ParseSigned();
    for (;;) {
        SkipBlanks();
        const char c = *m_p;
        if (IsStop(c)) break;
        // With no operand pending, a plus or minus is a sign and is left to ParsePrimary further
        // down.
        if ((c == '+' || c == '-') && level.pending) {
            // A minus after an operand adds the negation of what follows.
            if (c == '+') ++m_p;
            // The minus stays in the text, because ParseSigned expects to stand on it: 5-3 becomes
            // the sum of 5 and the literal -3.
            AddOperator(level, KIND_PLUS, kPlusBinding, false, c == '-');
            continue;
        }
        int kind, opBinding;
        if (ReadSymbolOperator(kind, opBinding)) {
            AddOperator(level, kind, opBinding, kind == KIND_NOT, false);
            continue;
        }
        // A full stop before a digit begins a number such as .5, not a word.
        if (c == '.' && !IsDigit(m_p[1])) {
            std::string word;
            const char* after;
            const int found = ReadDottedWord(word, after);
            if (found == 1) {
                Record(ERR_SYNTAX, ".");
                ++m_p;
                continue;
            }
            if (found == 2) {
                // The rest of the line is skipped, so the next pass finds a stop and the level
                // ends.
                Record(ERR_MISSING_CHAR, '.');
                while (!IsLineEnd(*m_p)) ++m_p;
                continue;
            }
            const int keyword = KeywordKind(word);
            if (keyword >= 0) {
                m_p = after;
                AddOperator(level, keyword, KeywordBinding(keyword), keyword == KIND_NOT, false);
                continue;
            }
            // A logical letter such as .T. falls through with nothing consumed and is read as an
            // operand below.
            if (LogicalValue(word) < 0) {
                Record(ERR_SYNTAX, word.c_str());
                m_p = after;
                continue;
            }
        } else if (IsNameChar(c) && !IsDigit(c)) {
            const char* start = m_p;
            const std::string name = ReadName();
            // A word directly before "(" is read as a function call, even if it is a keyword. With
            // a blank between them, as in NOT (A), it is an operator.
            const int keyword = *m_p == '(' ? -1 : KeywordKind(name);
            if (keyword >= 0) {
                AddOperator(level, keyword, KeywordBinding(keyword), keyword == KIND_NOT, false);
                continue;
            }
            // Go back to the start of the name, since ParsePrimary reads it again as a variable or
            // a call.
            m_p = start;
        }
        if (StartsOperand()) {
            SeparateOperands(level);
            level.pending = ParsePrimary();
            continue;
        }
        // Stepping over one character guarantees progress; without it the loop would meet the same
        // character for ever.
        Record(ERR_SYNTAX, m_p);
        ++m_p;
    }
    // A level without operators is just its operand, or null if it was empty. That null is no
    // error here: in a call it marks an empty argument.
    if (!level.chain) return std::move(level.pending);
    if (!level.pending) Record(ERR_MISSING_OPERAND);
    level.chain->ops.back().right = std::move(level.pending);
    return std::move(level.chain);
}

void CCompiler::AddOperator(SLevel& level, int kind, int binding, bool needsNoLeft, bool negateNext) {
    NodePtr left = std::move(level.pending);
    if (!left && !needsNoLeft) {
        Record(ERR_MISSING_OPERAND);
        // The same gap leaves two operators short: in A * / B the first lacks its right operand
        // and the second its left.
        if (level.chain) Record(ERR_MISSING_OPERAND);
    }
    ++m_operators;
    SOperator op{kind, nullptr, nullptr};
    // In 2 + 3 * 4 + 5 the "*" (3) exceeds the "+" (2) and opens a level that reads up to the next
    // stop. That level yields (3 * 4) + 5 = 17, and the outer sum gives 2 + 17 = 19. Subtraction
    // survives this grouping because it is written as adding a negation.
    if (binding > level.binding) {
        op.left = std::move(left);
        // On refusal the operator is dropped. Enter has moved to the end of the text, so the
        // enclosing levels finish as well.
        if (!Enter()) return;
        ++m_nesting;
        level.pending = ParseLevel(std::move(op), binding, negateNext);
        --m_nesting;
        return;
    }
    if (!level.chain) {
        op.left = std::move(left);
        level.chain = MakeChain(std::move(op));
    } else {
        // The pending operand closes the previous operator; the new one is added without a left
        // operand, which means the result so far.
        level.chain->ops.back().right = std::move(left);
        level.chain->ops.push_back(std::move(op));
    }
    // Within a level the binding can only fall. In 2 * 3 + 4 * 5 the "+" lowers it from 3 to 2, so
    // the second "*" opens a nested level and the result is 6 + 20 = 26.
    level.binding = binding;
    if (negateNext) level.pending = ParseSigned();
}

// Called before an operand is read: two operands in a row get the filler operator between them.
void CCompiler::SeparateOperands(SLevel& level) {
    if (!level.pending) return;
    Record(ERR_MISSING_OPERATOR);
    // No operator has a binding below 0, so the filler always extends this chain instead of
    // nesting, and parsing goes on to find further errors.
    AddOperator(level, KIND_FILLER, 0, true, false);
}

bool CCompiler::ReadSymbolOperator(int& kind, int& binding) {
    for (const SToken& token : kSymbolOperators) {
        const std::size_t length = std::strlen(token.text);
        if (std::strncmp(m_p, token.text, length) == 0) {
            kind = token.kind;
            binding = token.binding;
            m_p += length;
            return true;
        }
    }
    return false;
}

// Consumes nothing. ParseLevel depends on the answer: when it is true, ParsePrimary has to take
// something from the text, or the loop would stand still.
bool CCompiler::StartsOperand() const {
    const char c = *m_p;
    if (c == '(' || c == '"' || c == '\'' || c == '{' || c == '+' || c == '-' || IsDigit(c)) return true;
    if (c == '.') {
        if (IsDigit(m_p[1])) return true;
        std::string word;
        const char* after;
        return ReadDottedWord(word, after) == 0 && LogicalValue(word) >= 0;
    }
    return IsNameChar(c);
}

// Only checks the depth; the caller raises and lowers m_nesting around its recursion. Depth 1000
// is still reached, one more is refused. Generate walks the same tree recursively, so the limit
// bounds it too.
bool CCompiler::Enter() {
    if (m_nesting < kMaxNesting) return true;
    Record(ERR_SYNTAX, m_p);
    m_p += std::strlen(m_p);
    return false;
}

// One operand, or null (nothing consumed) when none starts here.
NodePtr CCompiler::ParsePrimary() {
    if (!Enter()) return nullptr;
    ++m_nesting;
    NodePtr node = ParseOperand();
    --m_nesting;
    return node;
}

NodePtr CCompiler::ParseOperand() {
    SkipBlanks();
    const char c = *m_p;
    if (c == '(') {
        ++m_p;
        // A group begins afresh with INT_MAX, so operators outside the parentheses have no
        // influence on the grouping inside.
        NodePtr group = ParseLevel(std::nullopt, INT_MAX, false);
        if (*m_p == ')')
            ++m_p;
        else
            Record(ERR_MISSING_CHAR, ')');
        return group;
    }
    if (c == '"' || c == '\'') return ParseQuoted();
    if (c == '{') return ParseDateLiteral();
    if (c == '+' || c == '-') return ParseSigned();
    if (IsDigit(c) || (c == '.' && IsDigit(m_p[1]))) return ParseNumber();
    if (c == '.') {
        std::string word;
        const char* after;
        // A keyword or a malformed word is left in place and gives null. After a sign or a power
        // the caller reports the missing operand.
        if (ReadDottedWord(word, after) != 0) return nullptr;
        const int value = LogicalValue(word);
        if (value < 0) return nullptr;
        m_p = after;
        ++m_leaves;
        return MakeLeaf(LIT_LOGICAL, value ? "T" : "F");
    }
    if (!IsNameChar(c)) return nullptr;
    const char* start = m_p;
    std::string name = ReadName();
    // The "(" must follow the name directly. In LEN (A) the name is read as a variable, and the
    // group after it then lacks an operator.
    if (*m_p == '(') return ParseCall(std::move(name));
    if (KeywordKind(name) >= 0) {
        m_p = start;
        return nullptr;
    }
    ++m_leaves;
    return MakeLeaf(LIT_VARIABLE, std::move(name));
}

// A unary plus or minus takes only the operand after it, with a power that follows that operand:
// -B ^ 2 is -(B ^ 2) and 2 * -A + B is (2 * (-A)) + B.
NodePtr CCompiler::ParseSigned() {
    const char sign = *m_p;
    // A minus directly before a digit becomes part of the literal, so -2 needs no negation at run
    // time.
    if (sign == '-' && IsDigit(m_p[1])) {
        NodePtr number = ParseNumber();
        if (!PowerFollows()) return number;
        // The power has to bind first, so the minus leaves the literal and is applied to the whole
        // power: -2 ^ 2 becomes -(2 ^ 2) = -4.
        number->text.erase(0, 1);
        NodePtr power = ParsePowerTail(std::move(number));
        ++m_operators;
        return MakeChain({KIND_NEGATE, nullptr, std::move(power)});
    }
    ++m_p;
    ++m_operators;
    NodePtr operand = ParsePrimary();
    if (operand)
        operand = ParsePowerTail(std::move(operand));
    else
        Record(ERR_MISSING_OPERAND);
    return MakeChain({sign == '-' ? KIND_NEGATE : KIND_PLUS, nullptr, std::move(operand)});
}

// Blanks are skipped even when the answer is false.
bool CCompiler::PowerFollows() {
    SkipBlanks();
    return *m_p == '^' || (m_p[0] == '*' && m_p[1] == '*');
}

// Needed only after a sign; elsewhere ParseLevel handles powers itself. Repeated powers run left
// to right: -2 ^ 3 ^ 2 is -((2 ^ 3) ^ 2) = -64.
NodePtr CCompiler::ParsePowerTail(NodePtr base) {
    if (!PowerFollows()) return base;
    NodePtr chain = MakeChain({KIND_POWER, std::move(base), nullptr});
    for (;;) {
        m_p += *m_p == '^' ? 1 : 2;
        ++m_operators;
        NodePtr exponent = ParsePrimary();
        if (!exponent) Record(ERR_MISSING_OPERAND);
        chain->ops.back().right = std::move(exponent);
        if (!PowerFollows()) return chain;
        chain->ops.push_back({KIND_POWER, nullptr, nullptr});
    }
}

// Accepts a leading minus because ParseSigned calls it while standing on one. The text is
// converted later, in GenerateLeaf.
NodePtr CCompiler::ParseNumber() {
    const char* start = m_p;
    if (*m_p == '-') ++m_p;
    while (IsDigit(*m_p) || *m_p == '.') ++m_p;
    ++m_leaves;
    return MakeLeaf(LIT_NUMBER, std::string(start, m_p));
}

NodePtr CCompiler::ParseQuoted() {
    const char quote = *m_p++;
    const char* start = m_p;
    // The search covers the whole remaining text, so a literal may run over line ends. There is no
    // escape character: a text that contains one kind of quote is written between the other kind.
    const char* end = std::strchr(start, quote);
    ++m_leaves;
    if (!end) {
        if (*start) Record(ERR_MISSING_CHAR, static_cast<int>(quote));
        m_p = start + std::strlen(start);
        return MakeLeaf(LIT_TEXT, std::string(start, m_p));
    }
    m_p = end + 1;
    return MakeLeaf(LIT_TEXT, std::string(start, end));
}

NodePtr CCompiler::ParseDateLiteral() {
    const char* start = ++m_p;
    const char* end = std::strchr(start, '}');
    ++m_leaves;
    if (!end) {
        if (*start) Record(ERR_MISSING_CHAR, '}');
        m_p = start + std::strlen(start);
        return MakeLeaf(LIT_DATE, std::string());
    }
    m_p = end + 1;
    return MakeLeaf(LIT_DATE, std::string(start, end));
}

// Looks ahead without moving the read position. word and after are set only when the result is 0.
int CCompiler::ReadDottedWord(std::string& word, const char*& after) const {
    const char* start = m_p + 1;
    if (IsLineEnd(*start) || *start == '.') return 1;
    const char* end = start;
    while (!IsLineEnd(*end) && *end != '.') ++end;
    if (*end != '.') return 2;
    word.assign(start, end);
    after = end + 1;
    return 0;
}

std::string CCompiler::ReadName() {
    const char* start = m_p;
    while (IsNameChar(*m_p)) ++m_p;
    return std::string(start, m_p);
}

NodePtr CCompiler::ParseCall(std::string name) {
    auto node = std::make_unique<SNode>();
    node->tag = SNode::CALL;
    // Look the function up before the name is moved into the node on the next line.
    node->function = LookupFunction(name);
    node->text = std::move(name);
    ++m_calls;
    ++m_p;  // "("
    SkipBlanks();
    bool closed = false;
    bool listStart = true;  // directly after "(" or ","
    for (;;) {
        // F() has no arguments and F(A,) has one, as a ")" directly after the comma adds none.
        // F(A,,B) has three, the middle one null.
        if (listStart && *m_p == ')') {
            ++m_p;
            closed = true;
            break;
        }
        if (listStart && IsLineEnd(*m_p)) break;
        node->args.push_back(ParseLevel(std::nullopt, INT_MAX, false));
        if (*m_p == ',') {
            ++m_p;
            listStart = true;
            continue;
        }
        if (*m_p == ')') {
            ++m_p;
            closed = true;
        }
        break;
    }
    const SFunction* f = node->function;
    // For an unknown function the limits are not known, so only the name is reported; its
    // arguments have already been parsed for their own errors.
    if (!f) {
        Record(ERR_UNKNOWN_FUNCTION, node->text.c_str());
        return node;
    }
    const int count = static_cast<int>(node->args.size());
    if (!closed) Record(ERR_MISSING_PARENTHESIS, f->name);
    if (count < f->minArgs) Record(ERR_TOO_FEW_ARGUMENTS, f->name);
    // A negative maxArgs means that the number of arguments has no limit.
    if (f->maxArgs >= 0 && count > f->maxArgs) Record(ERR_TOO_MANY_ARGUMENTS, f->name);
    return node;
}

// ---- code generation

int CCompiler::NewSlot(VARTYPE type) {
    // The slot gets the same index in the engine's slots and in m_types; both must grow together
    // and only here.
    VARIANT v;
    VariantInit(&v);
    m_engine.m_slots.push_back(v);
    m_types.push_back(type);
    return static_cast<int>(m_types.size()) - 1;
}

CCompiler::SRef CCompiler::Generate(const SNode* node) {
    // An empty group, a missing operand and the absent left side of a sign are all null and read
    // slot 0, which Run sets to the number 0.
    if (!node) return SlotRef(0);
    switch (node->tag) {
        case SNode::LEAF:
            return GenerateLeaf(node);
        case SNode::CHAIN:
            return GenerateChain(node);
        case SNode::CALL:
            return GenerateCall(node);
    }
    return SlotRef(0);
}

CCompiler::SRef CCompiler::LookupVariable(const std::string& name) {
    bool inUsed = false;
    CFormulaParser::SVariable* variable = m_engine.FindVariable(name.c_str(), &inUsed);
    if (!variable) {
        Record(ERR_UNKNOWN_VARIABLE, name.c_str());
        // Typed as any so that the operators around it add no errors of their own.
        return SlotRef(NewSlot(VT_ANY));
    }
    // The first use moves the variable into the used list. Splicing relinks the node without
    // copying it, so the address returned below stays good.
    if (!inUsed) {
        auto it = std::find_if(m_engine.m_declared.begin(), m_engine.m_declared.end(),
                               [&](const CFormulaParser::SVariable& v) { return &v == variable; });
        m_engine.m_used.splice(m_engine.m_used.begin(), m_engine.m_declared, it);
    }
    // Routines are chosen by the type that the value has at this moment, so that type is recorded
    // with the variable.
    variable->bound = true;
    variable->boundType = variable->value.vt;
    return SRef{0, &variable->value, variable->value.vt, false};
}

CCompiler::SRef CCompiler::GenerateLeaf(const SNode* node) {
    if (node->literal == LIT_VARIABLE) return LookupVariable(node->text);
    VARIANT value;
    VariantInit(&value);
    switch (node->literal) {
        case LIT_NUMBER:
            SetNumber(&value, ParseDouble(node->text));
            break;
        case LIT_TEXT:
            SetText(&value, node->text);
            break;
        case LIT_LOGICAL:
            SetLogical(&value, node->text == "T");
            break;
        case LIT_DATE: {
            DATE date = 0;
            const int status = ParseUserDate(node->text, date);
            // A date text that cannot be read is no compile error; the status from ParseUserDate
            // selects 0.0 or -1.0 instead.
            SetDate(&value, status == 0 ? date : status == 1 ? 0.0 : -1.0);
            break;
        }
    }
    const int slot = NewSlot(value.vt);
    // A plain structure copy: the slot takes over any text in value, which is therefore not
    // cleared here but in ClearProgram.
    m_engine.m_slots[slot] = value;
    return SlotRef(slot);
}

CCompiler::SRef CCompiler::GenerateChain(const SNode* node) {
    // One slot serves the whole chain. For 2 + 3 + 4 the result is slot 1 and the literals are
    // slots 2, 3 and 4: the first sum writes slot 2 + slot 3 = 5 to slot 1, the second writes slot
    // 1 + slot 4 = 9 back to it. A routine must therefore cope with a result that is also its left
    // operand.
    const int result = NewSlot(VT_EMPTY);
    for (std::size_t i = 0; i < node->ops.size(); ++i) {
        const SOperator& op = node->ops[i];
        const SRef left = i == 0 ? Generate(op.left.get()) : SlotRef(result);
        const SRef right = Generate(op.right.get());
        const SBinding binding = BindOperator(op.kind, left.type, right.type);
        // Generation continues with the binding's result type, so that the rest of the chain is
        // checked too.
        if (!binding.fits) Record(ERR_OPERAND_TYPE);
        Emit(binding.routine, {left, right}, result);
        // Must come after this operator is bound and before the next one, which takes this type as
        // its left type.
        m_types[result] = binding.resultType;
    }
    return SlotRef(result);
}

CCompiler::SRef CCompiler::DefaultLiteral(const SArgument& argument) {
    VARIANT value;
    VariantInit(&value);
    const std::string_view text = argument.defaultText;
    switch (argument.type) {
        case VT_R8:
            SetNumber(&value, ParseDouble(text));
            break;
        case VT_BSTR:
            SetText(&value, text);
            break;
        case VT_BOOL:
            // Only the first character of the default counts.
            SetLogical(&value, !text.empty() && (LogicalValue(text.substr(0, 1)) == 1));
            break;
        case VT_DATE: {
            DATE date = 0;
            SetDate(&value, ParseUserDate(text, date) == 0 ? date : 0.0);
            break;
        }
        default:
            // Other argument types have no literal form, so the routine is given an empty slot.
            return SlotRef(NewSlot(VT_ANY));
    }
    const int slot = NewSlot(value.vt);
    m_engine.m_slots[slot] = value;
    return SlotRef(slot);
}

CCompiler::SRef CCompiler::GenerateCall(const SNode* node) {
    const SFunction* f = node->function;
    const int result = NewSlot(f ? f->resultType : VT_ANY);
    // The arguments are still generated, for the errors in them. The instruction cannot run,
    // because ParseCall has recorded the unknown name and Run will throw.
    if (!f) {
        for (const NodePtr& arg : node->args)
            if (arg) Generate(arg.get());
        Emit(DoNothing, {}, result);
        return SlotRef(result);
    }
    const int written = static_cast<int>(node->args.size());
    const bool unlimited = f->maxArgs < 0;
    // A routine with a limit receives exactly maxArgs operands: with a limit of 3 and one argument
    // written, the other two are defaults. Without a limit only the written ones are passed.
    const int slots = unlimited ? written : f->maxArgs;
    std::vector<SRef> operands;
    for (int i = 0; i < std::max(written, slots); ++i) {
        if (i >= slots) {
            // Beyond the limit (already reported): generated for their errors only.
            if (node->args[i]) Generate(node->args[i].get());
            continue;
        }
        // A function without a limit describes all its arguments by its first entry. An argument
        // left out gets its default, but one that is written empty and has type VT_ANY goes
        // through LookupVariable.
        const SArgument& argument = f->args[unlimited ? 0 : i];
        if (i < written && node->args[i])
            operands.push_back(Generate(node->args[i].get()));
        else if (i < written && argument.type == VT_ANY)
            operands.push_back(LookupVariable(std::string()));
        else
            operands.push_back(DefaultLiteral(argument));
    }
    // Defaults that were filled in are not checked. With no written argument the loop does not
    // run, so operands[0] is not touched on an empty list.
    const int checked = std::min(written, slots);
    for (int i = 0; i < checked; ++i) {
        // Without a limit, every argument is compared with the type of the first one, and VT_ANY
        // on either side fits.
        const VARTYPE expected = unlimited ? operands[0].type : f->args[i].type;
        const VARTYPE actual = operands[i].type;
        const bool fits = unlimited ? (i == 0 || expected == VT_ANY || actual == VT_ANY || actual == expected)
                                    : (expected == VT_ANY || actual == expected);
        if (!fits) Record(ERR_ARGUMENT_TYPE, f->name, i + 1);
    }
    // Becomes a null pointer in Finish; this is how the routine finds the end of its operands.
    if (unlimited) operands.push_back(SRef{0, nullptr, VT_EMPTY, true});
    Emit(f->routine, operands, result);
    return SlotRef(result);
}

void CCompiler::Emit(Routine routine, const std::vector<SRef>& operands, int result) {
    // The operands occupy m_refs from its size before the insertion. Operand code is emitted
    // before the code that uses it, so the order here is the order of execution.
    m_program.push_back({routine, m_refs.size(), result});
    m_refs.insert(m_refs.end(), operands.begin(), operands.end());
}

namespace {

// The routines that Evaluate runs inline instead of calling them.
enum EStep : std::uint8_t {
    STEP_CALL,
    STEP_SUM,
    STEP_NEGATE,
    STEP_MULTIPLY,
    STEP_DIVIDE,
    STEP_ABS,
    STEP_SIGN,
    STEP_ROUND,
    STEP_LEN
};

// In the order of the steps from STEP_SUM.
constexpr Routine kInline[] = {Sum, Negate, Multiply, Divide, Abs, Sign, Round, Len};
// Catches a missing or an extra entry but not a wrong order, which would make Evaluate run another
// routine than the one compiled.
static_assert(std::size(kInline) == STEP_LEN);

// Divide is entry 3, so its step is STEP_SUM + 3 = 4, which is STEP_DIVIDE. A routine not in the
// list is called through its pointer.
std::uint8_t StepOf(Routine routine) {
    for (std::uint8_t i = 0; i < std::size(kInline); ++i)
        if (kInline[i] == routine) return static_cast<std::uint8_t>(STEP_SUM + i);
    return STEP_CALL;
}

}  // namespace

void CCompiler::Finish(const SRef& root) {
    // Slots are final now: turn slot numbers into pointers.
    auto& slots = m_engine.m_slots;
    auto& pointers = m_engine.m_operands;
    pointers.reserve(m_refs.size());
    for (const SRef& ref : m_refs)
        pointers.push_back(ref.end ? nullptr : ref.variable ? ref.variable : &slots[ref.slot]);
    // Instructions keep pointers into m_operands and m_slots, so both must be complete before this
    // loop and must not grow after it.
    for (const SPendingInstruction& p : m_program)
        m_engine.m_instructions.push_back(
            {p.routine, pointers.data() + p.firstOperand, &slots[p.result], StepOf(p.routine)});
    // A formula that is just a variable has no instructions; its result is the variable's own
    // value, not a copy.
    m_engine.m_result = root.variable ? root.variable : &slots[root.slot];
}

void CCompiler::Run() {
    NodePtr root = ParseLevel(std::nullopt, INT_MAX, false);
    if (*m_p == ')') {
        Record(ERR_MISSING_CHAR, '(');
    } else if (*m_p == ',') {
        // A stray comma is reported only if nothing else went wrong before it.
        if (m_errors.empty()) Record(ERR_SYNTAX, m_p);
    } else if (*m_p == '\r' || *m_p == '\n') {
        // Only ";" continues a formula on the next line; anything else there is an error.
        const char* rest = m_p;
        while (*rest == ' ' || *rest == '\t' || *rest == '\r' || *rest == '\n') ++rest;
        // Blank lines after the formula are accepted.
        if (*rest) Record(ERR_SYNTAX, rest);
    }
    if (!m_operators && !m_calls && !m_leaves) Record(ERR_MISSING_EXPRESSION);

    // This must be the first slot created, since Generate uses slot 0 for operands that are
    // absent.
    NewSlot(VT_R8);
    SetNumber(&m_engine.m_slots[0], 0.0);
    const SRef result = Generate(root.get());
    // Checked only after generation, so that unknown variables and type errors are reported
    // together with syntax errors.
    if (!m_errors.empty()) {
        m_engine.ClearProgram();
        // Thrown by pointer: whoever catches it owns it and deletes it, as Clone does.
        throw new QvFPException(std::move(m_errors));
    }
    Finish(result);
}

// ---------------------------------------------------------------------------------------------------
// CFormulaParser

CFormulaParser::CFormulaParser() : m_functions(GetFunctionTable(&m_functionCount)) {}

CFormulaParser::~CFormulaParser() {
    // Reset moves the used variables to the declared list, so the loop below clears every value.
    Reset();
    for (SVariable& v : m_declared) VariantClear(&v.value);
}

// Ends the life of the slots, and with them any pointer to a slot that Evaluate has returned.
// Variables keep their values and stay in their lists.
void CFormulaParser::ClearProgram() {
    for (VARIANT& slot : m_slots) VariantClear(&slot);
    m_slots.clear();
    m_instructions.clear();
    m_operands.clear();
    m_result = nullptr;
    for (SVariable& v : m_used) v.bound = false;
}

// All variables count as unused again until the next compilation finds them in the formula. The
// cursor is dropped because its list may have changed.
void CFormulaParser::Reset() {
    ClearProgram();
    m_declared.splice(m_declared.begin(), m_used);
    m_cursorValid = false;
}

// inUsed is written only when the variable is found.
CFormulaParser::SVariable* CFormulaParser::FindVariable(const char* name, bool* inUsed) {
    const std::string_view wanted = name ? name : "";
    for (SVariable& v : m_used)
        if (SameName(v.name, wanted)) {
            if (inUsed) *inUsed = true;
            return &v;
        }
    for (SVariable& v : m_declared)
        if (SameName(v.name, wanted)) {
            if (inUsed) *inUsed = false;
            return &v;
        }
    return nullptr;
}

const CFormulaParser::SVariable* CFormulaParser::FindVariable(const char* name) const {
    return const_cast<CFormulaParser*>(this)->FindVariable(name, nullptr);
}

bool CFormulaParser::AddVariable(const char* name, const VARIANT& value, int data) {
    // Names are unique across both lists, ignoring case. A duplicate is refused and the existing
    // value stays as it was.
    if (FindVariable(name)) return false;
    SVariable& v = m_declared.emplace_front();
    v.name = name ? name : "";
    VariantInit(&v.value);
    VariantCopy(&v.value, &value);
    v.data = data;
    return true;
}

void CFormulaParser::Compile(const char* formula) {
    // The old program is gone even if the new text fails to compile. The text is stored before the
    // compiler is built, because the compiler reads it in place.
    Reset();
    m_text = formula ? formula : "";
    CCompiler(*this).Run();
}

bool CFormulaParser::ReadsClock() const {
    // The routine addresses are looked up once and shared by all engines. Instructions carry no
    // names, so they are recognised by these addresses.
    static const std::vector<Routine> clock = [] {
        std::vector<Routine> routines;
        for (const char* name : {"DATE", "DATETIME", "TIME", "SECONDS"})
            if (const SFunction* f = LookupFunction(name)) routines.push_back(f->routine);
        return routines;
    }();
    return std::any_of(m_instructions.begin(), m_instructions.end(), [](const SInstruction& i) {
        return std::find(clock.begin(), clock.end(), i.routine) != clock.end();
    });
}

// Runs the instructions in order, each overwriting its result slot. The returned pointer remains
// the engine's property and is null when there is no program; the next run may change what it
// points to.
VARIANT* CFormulaParser::Evaluate() {
    for (const SInstruction& i : m_instructions) {
        switch (i.step) {
            case STEP_SUM:
                Sum(i.operands, i.result);
                break;
            case STEP_NEGATE:
                Negate(i.operands, i.result);
                break;
            case STEP_MULTIPLY:
                Multiply(i.operands, i.result);
                break;
            case STEP_DIVIDE:
                Divide(i.operands, i.result);
                break;
            case STEP_ABS:
                Abs(i.operands, i.result);
                break;
            case STEP_SIGN:
                Sign(i.operands, i.result);
                break;
            case STEP_ROUND:
                Round(i.operands, i.result);
                break;
            case STEP_LEN:
                Len(i.operands, i.result);
                break;
            default:
                i.routine(i.operands, i.result);
        }
    }
    return m_result;
}

bool CFormulaParser::StoreText(VARIANT& held, const VARIANT& value) {
    if (value.vt == VT_BSTR && held.vt == VT_BSTR && held.bstrVal && value.bstrVal &&
        held.bstrVal != value.bstrVal) {
        // A text of the held text's length is copied into it: per row that saves a text's life.
        const UINT length = SysStringLen(value.bstrVal);
        if (SysStringLen(held.bstrVal) == length) {
            // Equal lengths mean that the terminator is already in place: a text of 3 characters
            // copies 3 * sizeof(OLECHAR) bytes. Null texts and a text copied onto itself take the
            // general path below.
            short_copy::Copy(held.bstrVal, value.bstrVal, length * sizeof(OLECHAR));
            return true;
        }
    }
    return VariantCopy(&held, &value) == S_OK;
}

bool CFormulaParser::SetVariableSearched(const char* name, const VARIANT& value) {
    // Guesses that variables are set in the same order as last time. Setting A, B, C and then A
    // again links A to B, B to C and C to A, after which each call needs one comparison instead of
    // a search. A wrong guess costs a search and replaces the link.
    SVariable* v = m_lastSet && name ? m_lastSet->setNext : nullptr;
    if (!v || !SameName(v->name, name)) {
        v = FindVariable(name, nullptr);
        if (!v) return false;
        if (m_lastSet) m_lastSet->setNext = v;
    }
    m_lastSet = v;
    return StoreValue(*v, value);
}

// A variable removed leaves no pointer to it behind.
void CFormulaParser::ForgetSetOrder() {
    m_lastSet = nullptr;
    // Any variable may link to the one removed, so all links are cleared and learned again.
    for (VariableList* list : {&m_used, &m_declared})
        for (SVariable& v : *list) v.setNext = nullptr;
}

CFormulaParser::VariableHandle CFormulaParser::FindVariableHandle(const char* name) {
    // The address of a list node survives compiling and resetting, which only splice; it ends when
    // the variable is removed.
    return FindVariable(name, nullptr);
}

bool CFormulaParser::GetVariable(const char* name, VARIANT* value) const {
    const SVariable* v = FindVariable(name);
    if (!v) return false;
    // The target must already be an initialised VARIANT, because its old content is released
    // first. It is left untouched when the name is unknown.
    VariantClear(value);
    VariantCopy(value, &v->value);
    return true;
}

// The walk covers the used variables first, then the declared ones. The returned name belongs to
// the variable.
const char* CFormulaParser::FirstVariable() {
    m_cursorValid = true;
    if (!m_used.empty()) {
        m_cursor = m_used.begin();
        m_cursorInUsed = true;
    } else if (!m_declared.empty()) {
        m_cursor = m_declared.begin();
        m_cursorInUsed = false;
    } else {
        m_cursorValid = false;
        return nullptr;
    }
    return m_cursor->name.c_str();
}

const char* CFormulaParser::NextVariable() {
    if (!m_cursorValid) return nullptr;
    ++m_cursor;
    if (m_cursorInUsed && m_cursor == m_used.end()) {
        m_cursor = m_declared.begin();
        m_cursorInUsed = false;
    }
    // A separate test, not an else: the step from the used list may land on an empty declared
    // list, which also ends the walk.
    if (!m_cursorInUsed && m_cursor == m_declared.end()) {
        m_cursorValid = false;
        return nullptr;
    }
    return m_cursor->name.c_str();
}

bool CFormulaParser::GetCurrentVariable(VARIANT* value) const {
    if (!m_cursorValid) return false;
    VariantClear(value);
    VariantCopy(value, &m_cursor->value);
    return true;
}

bool CFormulaParser::SetCurrentVariable(const VARIANT& value) {
    return m_cursorValid && StoreValue(*m_cursor, value);
}

// 0 is returned when the cursor is invalid, which looks the same as a variable whose data is 0.
int CFormulaParser::GetCurrentVariableData() const { return m_cursorValid ? m_cursor->data : 0; }

bool CFormulaParser::RemoveVariable(const char* name) {
    const std::string_view wanted = name ? name : "";
    // Only declared variables are searched. One that the program uses is not removed and gives
    // false, as instructions point to its value.
    for (auto it = m_declared.begin(); it != m_declared.end(); ++it)
        if (SameName(it->name, wanted)) {
            // A cursor on the erased node would be left dangling.
            if (m_cursorValid && m_cursor == it) m_cursorValid = false;
            VariantClear(&it->value);
            m_declared.erase(it);
            ForgetSetOrder();
            return true;
        }
    return false;
}

void CFormulaParser::RemoveUnusedVariables() {
    // A cursor in the used list stays valid, since that list is not touched.
    if (m_cursorValid && !m_cursorInUsed) m_cursorValid = false;
    for (SVariable& v : m_declared) VariantClear(&v.value);
    m_declared.clear();
    ForgetSetOrder();
}

// Compiles the text again instead of copying the program, whose pointers lead into this engine's
// slots and variables. The clone receives copies of the current values of the used variables, with
// their data set to 0. The caller owns the result, which is null if the text does not compile.
CFormulaParser* CFormulaParser::Clone() const {
    auto clone = std::make_unique<CFormulaParser>();
    for (const SVariable& v : m_used) clone->AddVariable(v.name.c_str(), v.value, 0);
    try {
        clone->Compile(m_text.c_str());
    } catch (QvFPException* e) {
        delete e;
        return nullptr;
    }
    clone->RemoveUnusedVariables();
    return clone.release();
}

}  // namespace QVFP
