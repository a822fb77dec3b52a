#pragma once
// The outside databases of the database export and the order import, reached over ODBC: a connection
// from a connection string, statements with "?" parameters, the column descriptions of a table, and
// the failures with the driver's own diagnostics. Texts cross the driver as UTF-8 (the SQLite and
// PostgreSQL drivers read them so); the terminal's side stays CP1251. Names the user typed enter
// statement text only quoted by the driver's own identifier quote, after a check.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QvAdmin {

// One column of an outside table as the driver describes it.
struct SDBColumnInfo {
    std::string name;
    unsigned ordinal = 0;
    unsigned flags = 0;  // 1: may hold null
    unsigned size = 0;   // characters for texts, digits for numbers
    short type = 0;      // the ODBC SQL type (SQL_INTEGER, SQL_VARCHAR, ...)
    unsigned char precision = 0;
    unsigned char scale = 0;
};

// A value as the terminal hands it over, copied off the table so another thread may convert it.
struct SDbValue {
    enum EKind { kEmpty, kInteger, kReal, kText };
    EKind kind = kEmpty;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;  // CP1251

    static SDbValue Integer(std::int64_t value) { return {kInteger, value, 0, {}}; }
    static SDbValue Real(double value) { return {kReal, 0, value, {}}; }
    static SDbValue Text(std::string value) { return {kText, 0, 0, std::move(value)}; }
    // The text a failure message shows.
    std::string Display() const;
    std::int64_t AsInteger() const;
    double AsReal() const;
    std::string AsText() const;
};

class CDBHelper {
public:
    // Raises a Win32::CException with the place and the message; with a handle, ": " and the
    // driver's diagnostic records follow, each after a blank.
    [[noreturn]] static void ThrowError(const std::string& place, const std::string& message,
                                        short handleType = 0, void* handle = nullptr);
    // The driver's diagnostics of an ODBC handle, each record after a blank; empty when there are none.
    static std::string Diagnostics(short handleType, void* handle);
    // The name of an ODBC SQL type; an unknown code raises "Неизвестный тип поля type=<code>".
    static std::string DBTypeName(short type);
    // A name fit to be an identifier: not empty, at most 128 characters, no control characters.
    static bool IsValidName(const std::string& name);
    // The name as an identifier quoted with `quote` (the driver's SQL_IDENTIFIER_QUOTE_CHAR), every
    // quote inside it doubled; with no quote character only a plain name (letters, digits, "_") is
    // taken. A name that cannot be written so raises.
    static std::string QuoteName(const std::string& name, const std::string& quote);
};

// The text without its one trailing "*".
std::string StripTrailingStar(const std::string& text);

// The password of a connection string masked, for logs and messages.
std::string MaskConnectionString(const std::string& connectionString);

class CDbStatement;

// One connection, opened from a connection string without prompting ("DRIVER=SQLite3;Database=...").
class CDbConnection {
public:
    // Raises `message` with the driver's diagnostics when the driver refuses.
    CDbConnection(const std::string& connectionString, const std::string& place, const std::string& message);
    ~CDbConnection();
    CDbConnection(const CDbConnection&) = delete;
    CDbConnection& operator=(const CDbConnection&) = delete;

    void* Handle() const { return m_dbc; }
    // The driver's identifier quote (SQL_IDENTIFIER_QUOTE_CHAR); " " or empty when it has none.
    const std::string& GetQuote() const { return m_quote; }
    // The name quoted as this driver quotes identifiers.
    std::string QuoteName(const std::string& name) const { return CDBHelper::QuoteName(name, m_quote); }
    // The columns of a table in the driver's order (none when the table does not exist).
    std::vector<SDBColumnInfo> GetColumnInfo(const std::string& table) const;
    // The tables and views of the database: schema (may be empty) and name.
    std::vector<std::pair<std::string, std::string>> GetTables() const;
    // Autocommit off: the statements until Commit go as one transaction.
    void Begin();
    void Commit();
    void Rollback() noexcept;
    // The whole statement without parameters; raises `message`.
    void Execute(const std::string& text, const std::string& place, const std::string& message);

private:
    void* m_env = nullptr;
    void* m_dbc = nullptr;
    std::string m_quote;
    bool m_connected = false;
};

// A prepared statement whose parameters are declared by the output columns they feed. Values are
// converted to the column's type when set; each execution takes the values set since the last.
class CDbStatement {
public:
    CDbStatement(CDbConnection& connection, const std::string& text, const std::string& place,
                 const std::string& createMessage);
    ~CDbStatement();
    CDbStatement(const CDbStatement&) = delete;
    CDbStatement& operator=(const CDbStatement&) = delete;

    // Declares parameter `ordinal` (from 1) as a value of the column.
    void DeclareParameter(int ordinal, const SDBColumnInfo& column);
    // Binds the declared parameters; raises `message`.
    void Bind(const std::string& place, const std::string& message);
    // Stores the value converted to the parameter's type. A text longer than the column is cut to
    // it; then `cut` is set.
    void SetParameter(int ordinal, const SDbValue& value, bool* cut = nullptr);
    // Runs it once with the parameters set; false with the driver's diagnostics in `error`.
    bool Execute(std::string& error);
    // The rows the last execution changed; -1 when the driver cannot tell.
    long long RowCount() const;

    // Reading: after Execute, the next row (false at the end) and its columns as CP1251 texts
    // (null for a null value).
    int GetColumnCount() const;
    std::string GetColumnName(int column) const;
    bool Fetch(std::string& error);
    std::optional<std::string> GetText(int column) const;
    void CloseCursor() noexcept;

    int GetParameterCount() const { return static_cast<int>(m_params.size()); }

private:
    struct SParam {
        SDBColumnInfo column;
        bool declared = false;
        short cType = 1;     // SQL_C_CHAR
        short sqlType = 12;  // SQL_VARCHAR
        std::uint64_t columnSize = 0;
        short digits = 0;
        std::vector<char> buffer;
        std::int64_t indicator = -1;  // SQL_NULL_DATA
    };
    void* m_stmt = nullptr;
    std::vector<SParam> m_params;
};

// Converts an OLE automation date (days since 1899-12-30, the fraction the time of day) to its
// calendar parts; all zero and false when it has none.
bool OleDateToParts(double date, int& year, int& month, int& day, int& hour, int& minute, int& second);
// A decimal text of the value rounded half up to `scale` decimals, in the C number format.
std::string FormatScaled(double value, int scale);

}  // namespace QvAdmin
