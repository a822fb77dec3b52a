// The driver manager's headers bring their own Windows types, which clash with the platform's: this
// file includes no other header of the system that uses them and is compiled on its own.
#include "terminal/export/DBHelper.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sql.h>
#include <sqlext.h>

#include "platform/text/Text.h"

namespace QvAdmin {
namespace {

using platform::text::Cp1251ToUtf8;
using platform::text::ToUpperCp1251;
using platform::text::Utf8ToCp1251;

// What a text parameter or column may hold; longer declared columns are cut to it.
constexpr unsigned kMaxTextSize = 8000;

// Program texts are in CP1251 and the driver is given UTF-8, so each text crosses here on its way
// out and in FromDriver on its way back.
std::string ToDriver(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }
std::string FromDriver(const char* utf8, size_t length) {
    return Utf8ToCp1251(std::string_view(utf8, length));
}

// The pointer leads into the string's own buffer, so the string has to outlive the ODBC call and
// stay unchanged during it. The callers pass the length separately.
SQLCHAR* Sql(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

// SQL_SUCCESS_WITH_INFO counts as success: the call did its work and left a warning, such as a
// text cut to the buffer.
bool Ok(SQLRETURN result) { return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO; }

std::string IntegerText(std::int64_t value) {
    // 32 bytes are more than the longest 64-bit number with its sign needs, so the error code of
    // to_chars is not looked at.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

bool IsTextType(short type) {
    switch (type) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Joins the messages of the handle, each with a space in front, which is why callers append the
// result straight after a colon. ODBC replaces the records at the next call on the handle and
// drops them when it is freed, so read them first.
std::string CDBHelper::Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::string text;
    // ODBC numbers its records from 1. The loop ends at the first one missing and takes 19 at
    // most.
    for (SQLSMALLINT record = 1; record < 20; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        if (!Ok(SQLGetDiagRec(handleType, handle, record, state, &native, message, sizeof message, &length)))
            break;
        text += " " + FromDriver(reinterpret_cast<const char*>(message),
                                 std::strlen(reinterpret_cast<const char*>(message)));
    }
    return text;
}

// Turns an ODBC type code into the name of its constant; an unknown code throws, so no caller gets
// an empty name.
std::string CDBHelper::DBTypeName(short type) {
    switch (type) {
        case SQL_CHAR:
            return "SQL_CHAR";
        case SQL_VARCHAR:
            return "SQL_VARCHAR";
        case SQL_LONGVARCHAR:
            return "SQL_LONGVARCHAR";
        case SQL_WCHAR:
            return "SQL_WCHAR";
        case SQL_WVARCHAR:
            return "SQL_WVARCHAR";
        case SQL_WLONGVARCHAR:
            return "SQL_WLONGVARCHAR";
        case SQL_DECIMAL:
            return "SQL_DECIMAL";
        case SQL_NUMERIC:
            return "SQL_NUMERIC";
        case SQL_SMALLINT:
            return "SQL_SMALLINT";
        case SQL_INTEGER:
            return "SQL_INTEGER";
        case SQL_REAL:
            return "SQL_REAL";
        case SQL_FLOAT:
            return "SQL_FLOAT";
        case SQL_DOUBLE:
            return "SQL_DOUBLE";
        case SQL_BIT:
            return "SQL_BIT";
        case SQL_TINYINT:
            return "SQL_TINYINT";
        case SQL_BIGINT:
            return "SQL_BIGINT";
        case SQL_BINARY:
            return "SQL_BINARY";
        case SQL_VARBINARY:
            return "SQL_VARBINARY";
        case SQL_LONGVARBINARY:
            return "SQL_LONGVARBINARY";
        case SQL_TYPE_DATE:
            return "SQL_TYPE_DATE";
        case SQL_TYPE_TIME:
            return "SQL_TYPE_TIME";
        case SQL_TYPE_TIMESTAMP:
            return "SQL_TYPE_TIMESTAMP";
        // The date and time types without TYPE in their names are the older ODBC 2 codes, which
        // some drivers still report.
        case SQL_DATE:
            return "SQL_DATE";
        case SQL_TIME:
            return "SQL_TIME";
        case SQL_TIMESTAMP:
            return "SQL_TIMESTAMP";
        case SQL_GUID:
            return "SQL_GUID";
        default:
            break;
    }
    ThrowError("QvAdmin::CDBHelper::DBTypeName", "Неизвестный тип поля type=" + IntegerText(type));
}

// Takes 1 to 128 bytes, which in CP1251 are as many characters. Quotes and blanks pass, since
// QuoteName deals with them.
bool CDBHelper::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    // The cast matters where char is signed: Cyrillic letters would be negative, fall below 0x20
    // and be refused.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

// Names cannot be sent as parameters, so they go into the statement text through here. The name is
// checked first, then written so that it cannot end its own quotes.
std::string CDBHelper::QuoteName(const std::string& name, const std::string& quote) {
    if (!IsValidName(name))
        ThrowError("QvAdmin::CDBHelper::QuoteName", "Недопустимое имя в базе данных '" + name + "'");
    // ODBC reports a single blank when the driver has no quoting. Only Latin letters, digits and
    // the underscore can then stand unquoted; any other name is refused and not altered.
    if (quote.empty() || quote == " ") {
        for (const char c : name) {
            const bool plain =
                (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            if (!plain)
                ThrowError("QvAdmin::CDBHelper::QuoteName",
                           "Имя '" + name + "' нельзя записать для этой базы данных");
        }
        return name;
    }
    std::string text = quote;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, quote.size(), quote) == 0) {
            // A quote inside the name is doubled: with the quote ", the name a"b becomes "a""b".
            // The index then skips the rest of a quote longer than one character, and the loop
            // adds the last step.
            text += quote + quote;
            i += quote.size() - 1;
        } else {
            text += name[i];
        }
    }
    return text + quote;
}

// Removes one star at most: "NAME*" gives "NAME", and "NAME**" still ends in a star.
std::string StripTrailingStar(const std::string& text) {
    if (!text.empty() && text.back() == '*') return text.substr(0, text.size() - 1);
    return text;
}

// ---- connection ----

CDbConnection::CDbConnection(const std::string& connectionString, const std::string& place,
                             const std::string& message) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
        CDBHelper::ThrowError(place, message + ": нет среды ODBC");
    // The version has to be set before a connection handle is allocated, or the driver manager
    // refuses that allocation.
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        CDBHelper::ThrowError(place, message, SQL_HANDLE_ENV, m_env);
    }
    std::string text = ToDriver(connectionString);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    // The destructor does not run for a constructor that throws, so both handles are freed by hand
    // here. The diagnostics are taken before that, as they go with the handle. NOPROMPT makes an
    // incomplete connection string fail instead of opening a dialog.
    if (!Ok(SQLDriverConnect(m_dbc, nullptr, Sql(text), static_cast<SQLSMALLINT>(text.size()), out,
                             sizeof out, &outLength, SQL_DRIVER_NOPROMPT))) {
        const std::string details = CDBHelper::Diagnostics(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        CDBHelper::ThrowError(place, message + ":" + (details.empty() ? " ???" : details));
    }
    m_connected = true;
    char quote[8] = {};
    SQLSMALLINT length = 0;
    // A failed query is no error: m_quote just keeps its initial value.
    if (Ok(SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length))) m_quote = quote;
}

// ODBC fixes the order: disconnect, then free the connection, then its environment. Statements
// made on this connection have to be gone by now, because disconnecting drops their handles.
CDbConnection::~CDbConnection() {
    if (m_connected) SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

namespace {

// A statement handle of its own for the catalog functions.
class CCatalogCall {
public:
    // On failure the handle stays null; the callers test Get() before they use it.
    explicit CCatalogCall(SQLHDBC dbc) { SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt); }
    ~CCatalogCall() {
        if (m_stmt) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }
    SQLHSTMT Get() const { return m_stmt; }
    // Reads one column of the current catalog row. NULL and a failed read both come back as an
    // empty text.
    std::string Text(SQLUSMALLINT column) const {
        char buffer[1024];
        SQLLEN length = 0;
        if (!Ok(SQLGetData(m_stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &length)) || length < 0)
            return "";
        // For a text that does not fit, the driver reports the full length and not what it stored,
        // so the count is held to the 1023 bytes that are really in the buffer.
        return FromDriver(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
    }
    // NULL and a failed read give 0, so 0 has to be a usable default for the callers.
    long long Number(SQLUSMALLINT column) const {
        SQLBIGINT value = 0;
        SQLLEN length = 0;
        if (!Ok(SQLGetData(m_stmt, column, SQL_C_SBIGINT, &value, sizeof value, &length)) || length < 0)
            return 0;
        return value;
    }

private:
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

}  // namespace

// Reads the answer of SQLColumns, whose column numbers are set by ODBC: 2 schema, 3 table, 4 name,
// 5 type, 7 size, 9 decimal digits, 11 nullable and 17 position. A table that is not found gives
// an empty list and no error.
std::vector<SDBColumnInfo> CDbConnection::GetColumnInfo(const std::string& table) const {
    const char* place = "QvAdmin::CExportDB::GetColumnInfo";
    CCatalogCall call(m_dbc);
    if (!call.Get()) CDBHelper::ThrowError(place, "Не удалось открыть таблицу", SQL_HANDLE_DBC, m_dbc);
    std::string name = ToDriver(table);
    if (!Ok(SQLColumns(call.Get(), nullptr, 0, nullptr, 0, Sql(name), static_cast<SQLSMALLINT>(name.size()),
                       nullptr, 0)))
        CDBHelper::ThrowError(place, "Не удалось получить описание полей", SQL_HANDLE_STMT, call.Get());
    std::vector<SDBColumnInfo> columns;
    std::string schema;
    bool first = true;
    while (Ok(SQLFetch(call.Get()))) {
        // Tables of one name in several schemas: the columns of the first schema only.
        const std::string rowSchema = call.Text(2);
        if (first) schema = rowSchema;
        first = false;
        // SQLColumns takes the table name as a pattern in which "_" stands for any one character,
        // so a request for A_B can also bring the columns of AXB; the exact comparison drops them.
        if (rowSchema != schema || call.Text(3) != table) continue;
        SDBColumnInfo& column = columns.emplace_back();
        column.name = call.Text(4);
        column.type = static_cast<short>(call.Number(5));
        column.size = static_cast<unsigned>(std::max<long long>(0, call.Number(7)));
        column.scale = static_cast<unsigned char>(std::max<long long>(0, call.Number(9)));
        column.precision =
            static_cast<unsigned char>(std::min<long long>(255, std::max<long long>(0, call.Number(7))));
        // Nullable is set only for a clear yes; "not known" counts as not nullable.
        column.flags = call.Number(11) == SQL_NULLABLE ? 1u : 0u;
        column.ordinal = static_cast<unsigned>(call.Number(17));
        // A driver without positions gives 0 here. The column is already in the list, so its size
        // is the position counted from 1.
        if (column.ordinal == 0) column.ordinal = static_cast<unsigned>(columns.size());
    }
    return columns;
}

// Returns pairs of schema and table name; the schema is empty where the database has none.
std::vector<std::pair<std::string, std::string>> CDbConnection::GetTables() const {
    CCatalogCall call(m_dbc);
    std::vector<std::pair<std::string, std::string>> tables;
    std::string types = "TABLE,VIEW";
    if (!call.Get() || !Ok(SQLTables(call.Get(), nullptr, 0, nullptr, 0, nullptr, 0, Sql(types),
                                     static_cast<SQLSMALLINT>(types.size()))))
        CDBHelper::ThrowError("QvAdmin::CDbConnection::GetTables", "Не удалось получить список таблиц",
                              SQL_HANDLE_STMT, call.Get());
    while (Ok(SQLFetch(call.Get()))) tables.emplace_back(call.Text(2), call.Text(3));
    return tables;
}

// ODBC has no call to open a transaction. With autocommit off, the next statement starts one,
// which lasts until Commit or Rollback.
void CDbConnection::Begin() {
    if (!Ok(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                              0)))
        CDBHelper::ThrowError("QvAdmin::CDbConnection::Begin", "Ошибка начала транзакции", SQL_HANDLE_DBC,
                              m_dbc);
}

// Autocommit is switched back on whether or not the commit succeeded, so later statements do not
// gather in a transaction nobody ends.
void CDbConnection::Commit() {
    const SQLRETURN result = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (!Ok(result))
        CDBHelper::ThrowError("QvAdmin::CDbConnection::Commit", "Ошибка завершения транзакции",
                              SQL_HANDLE_DBC, m_dbc);
}

// The rollback has to come first: switching autocommit on commits whatever is still open. Both
// results are ignored, so this can be called while another error is being handled.
void CDbConnection::Rollback() noexcept {
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

// For a statement that runs once without parameter values: it is prepared, executed and released
// here, and a failure is thrown with the driver's text after the message.
void CDbConnection::Execute(const std::string& text, const std::string& place, const std::string& message) {
    CDbStatement statement(*this, text, place, message);
    std::string error;
    if (!statement.Execute(error)) CDBHelper::ThrowError(place, message + ":" + error);
}

// ---- statement ----

CDbStatement::CDbStatement(CDbConnection& connection, const std::string& text, const std::string& place,
                           const std::string& createMessage) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &m_stmt)))
        CDBHelper::ThrowError(place, createMessage, SQL_HANDLE_DBC, connection.Handle());
    std::string statement = ToDriver(text);
    // Here too the constructor frees the handle itself before it throws, after it has read the
    // diagnostics.
    if (!Ok(SQLPrepare(m_stmt, Sql(statement), static_cast<SQLINTEGER>(statement.size())))) {
        const std::string details = CDBHelper::Diagnostics(SQL_HANDLE_STMT, m_stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        CDBHelper::ThrowError(place, createMessage + ":" + (details.empty() ? " ???" : details));
    }
    // Names were checked and quoted, so every "?" of the text is a parameter.
    size_t count = 0;
    // Counts the question marks outside quotes: INSERT INTO "a?b" VALUES (?, ?) has two
    // parameters. A doubled quote inside a name closes and opens again at once, so the count stays
    // right.
    bool quoted = false;
    char quote = 0;
    for (const char c : text) {
        if (quoted) {
            if (c == quote) quoted = false;
        } else if (c == '"' || c == '`' || c == '[' || c == '\'') {
            quoted = true;
            // A bracket is closed by a different character, the other quotes by themselves.
            quote = c == '[' ? ']' : c;
        } else if (c == '?') {
            ++count;
        }
    }
    // The size is fixed from here on. Bind gives the driver addresses inside these elements, and a
    // later resize would move them.
    m_params.resize(count);
}

CDbStatement::~CDbStatement() {
    if (m_stmt) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

// Chooses how the values of one parameter travel, by the type of the target column, and makes room
// for one value. It belongs before Bind, since assigning the buffer anew can move memory the
// driver already points to.
void CDbStatement::DeclareParameter(int ordinal, const SDBColumnInfo& column) {
    // An ordinal out of range is passed over here, while SetParameter throws for it.
    if (ordinal < 1 || ordinal > GetParameterCount()) return;
    SParam& param = m_params[ordinal - 1];
    param.column = column;
    param.declared = true;
    param.sqlType = column.type;
    param.digits = 0;
    switch (column.type) {
        case SQL_BIT:
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            // Integers of every width travel as 64 bits, and the driver narrows them to the column
            // type in sqlType.
            param.cType = SQL_C_SBIGINT;
            param.buffer.assign(sizeof(SQLBIGINT), 0);
            param.columnSize = 0;
            break;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            param.cType = SQL_C_DOUBLE;
            param.buffer.assign(sizeof(double), 0);
            param.columnSize = 15;
            break;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            // Sent as its decimal text, rounded here so every driver rounds alike.
            param.cType = SQL_C_CHAR;
            param.buffer.assign(400, 0);
            param.columnSize = column.size ? column.size : 38;
            param.digits = column.scale;
            break;
        // Old and new date codes share a branch, and sqlType is set to the new one to match the C
        // structure used. The sizes 10, 8 and 19 of these three groups are the lengths of the
        // written forms, such as "2000-01-31 10:20:30".
        case SQL_TYPE_DATE:
        case SQL_DATE:
            param.cType = SQL_C_TYPE_DATE;
            param.sqlType = SQL_TYPE_DATE;
            param.buffer.assign(sizeof(SQL_DATE_STRUCT), 0);
            param.columnSize = 10;
            break;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            param.cType = SQL_C_TYPE_TIME;
            param.sqlType = SQL_TYPE_TIME;
            param.buffer.assign(sizeof(SQL_TIME_STRUCT), 0);
            param.columnSize = 8;
            break;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            param.cType = SQL_C_TYPE_TIMESTAMP;
            param.sqlType = SQL_TYPE_TIMESTAMP;
            param.buffer.assign(sizeof(SQL_TIMESTAMP_STRUCT), 0);
            param.columnSize = 19;
            break;
        // A column of size 50 gets a columnSize of 50 and a buffer of 201 bytes. An unknown size,
        // given as 0, and any size over 8000 are taken as 8000.
        default: {
            // Texts, and anything else the driver reads from text.
            const unsigned size = column.size == 0 || column.size > kMaxTextSize ? kMaxTextSize : column.size;
            param.cType = SQL_C_CHAR;
            // A type not handled above is declared as VARCHAR, which leaves the conversion from
            // text to the database.
            if (!IsTextType(column.type)) param.sqlType = SQL_VARCHAR;
            param.columnSize = size;
            param.buffer.assign(static_cast<size_t>(size) * 4 + 1, 0);  // UTF-8 of `size` characters
            break;
        }
    }
}

// Gives the driver the addresses of the buffers; the values themselves are read only at Execute.
// So one Bind serves many executions, with SetParameter filling the same buffers each time.
void CDbStatement::Bind(const std::string& place, const std::string& message) {
    for (size_t i = 0; i < m_params.size(); ++i) {
        SParam& param = m_params[i];
        // A parameter nobody declared is sent as text of the greatest size allowed.
        if (!param.declared) {
            param.cType = SQL_C_CHAR;
            param.sqlType = SQL_VARCHAR;
            param.columnSize = kMaxTextSize;
            param.buffer.assign(kMaxTextSize * 4 + 1, 0);
            param.declared = true;
        }
        // Starts as NULL, so a parameter that is never set goes out as NULL and not as the zero
        // bytes of its buffer.
        param.indicator = SQL_NULL_DATA;
        if (!Ok(SQLBindParameter(m_stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, param.cType,
                                 param.sqlType, param.columnSize, param.digits, param.buffer.data(),
                                 static_cast<SQLLEN>(param.buffer.size()), &param.indicator)))
            CDBHelper::ThrowError(place, message, SQL_HANDLE_STMT, m_stmt);
    }
}

// Converts the value to the form chosen by DeclareParameter or Bind and writes it into the buffer,
// so one of them has to have run before. `cut` is only ever set to true: one flag can gather the
// result of a whole row, and the caller clears it.
void CDbStatement::SetParameter(int ordinal, const SDbValue& value, bool* cut) {
    if (ordinal < 1 || ordinal > GetParameterCount())
        CDBHelper::ThrowError("QvAdmin::CExportDB::SetCommandParam", "Ошибка SetParamString");
    SParam& param = m_params[ordinal - 1];
    char* data = param.buffer.data();
    switch (param.cType) {
        case SQL_C_SBIGINT: {
            const SQLBIGINT number = value.AsInteger();
            // The buffer is a plain array of chars, so the number is copied in bytewise and not
            // assigned through a cast pointer.
            std::memcpy(data, &number, sizeof number);
            param.indicator = sizeof number;
            return;
        }
        case SQL_C_DOUBLE: {
            const double number = value.AsReal();
            std::memcpy(data, &number, sizeof number);
            param.indicator = sizeof number;
            return;
        }
        case SQL_C_TYPE_DATE:
        case SQL_C_TYPE_TIME:
        case SQL_C_TYPE_TIMESTAMP: {
            int year, month, day, hour, minute, second;
            // One number is split into all six parts, and the column type decides which are sent:
            // a date column loses the time, a time column the date.
            OleDateToParts(value.AsReal(), year, month, day, hour, minute, second);
            if (param.cType == SQL_C_TYPE_DATE) {
                SQL_DATE_STRUCT date{static_cast<SQLSMALLINT>(year), static_cast<SQLUSMALLINT>(month),
                                     static_cast<SQLUSMALLINT>(day)};
                std::memcpy(data, &date, sizeof date);
                param.indicator = sizeof date;
            } else if (param.cType == SQL_C_TYPE_TIME) {
                SQL_TIME_STRUCT time{static_cast<SQLUSMALLINT>(hour), static_cast<SQLUSMALLINT>(minute),
                                     static_cast<SQLUSMALLINT>(second)};
                std::memcpy(data, &time, sizeof time);
                param.indicator = sizeof time;
            } else {
                SQL_TIMESTAMP_STRUCT stamp{static_cast<SQLSMALLINT>(year),
                                           static_cast<SQLUSMALLINT>(month),
                                           static_cast<SQLUSMALLINT>(day),
                                           static_cast<SQLUSMALLINT>(hour),
                                           static_cast<SQLUSMALLINT>(minute),
                                           static_cast<SQLUSMALLINT>(second),
                                           0};
                std::memcpy(data, &stamp, sizeof stamp);
                param.indicator = sizeof stamp;
            }
            return;
        }
        default:
            break;
    }
    // Only parameters sent as text get here. Decimals are written with the column's own number of
    // decimal places, all others as the value's text.
    std::string text;
    if (param.column.type == SQL_DECIMAL || param.column.type == SQL_NUMERIC)
        text = FormatScaled(value.AsReal(), param.column.scale);
    else
        text = value.AsText();
    // Cut while still in CP1251, where a byte is a character: with size 3, "ABCDE" becomes "ABC".
    // After the conversion a cut could fall in the middle of a UTF-8 character.
    if (text.size() > param.columnSize) {
        text.resize(param.columnSize);
        if (cut) *cut = true;
    }
    const std::string utf8 = ToDriver(text);
    std::memcpy(data, utf8.data(), utf8.size());
    data[utf8.size()] = 0;
    // The driver goes by this byte length and not by the closing zero; writing it also replaces
    // the NULL mark left by Bind or Execute.
    param.indicator = static_cast<SQLLEN>(utf8.size());
}

bool CDbStatement::Execute(std::string& error) {
    const SQLRETURN result = SQLExecute(m_stmt);
    // Each execution takes only the values set for it.
    for (SParam& param : m_params) param.indicator = SQL_NULL_DATA;
    // SQL_NO_DATA is what an UPDATE or DELETE that matched no row returns; nothing failed, so it
    // counts as success.
    if (Ok(result) || result == SQL_NO_DATA) return true;
    error = CDBHelper::Diagnostics(SQL_HANDLE_STMT, m_stmt);
    if (error.empty()) error = " ???";
    return false;
}

// Gives -1 when the count cannot be had, which keeps that apart from a statement that changed no
// rows.
long long CDbStatement::RowCount() const {
    SQLLEN count = -1;
    if (!Ok(SQLRowCount(m_stmt, &count))) return -1;
    return count;
}

// Stays 0 for a statement without a result set.
int CDbStatement::GetColumnCount() const {
    SQLSMALLINT count = 0;
    SQLNumResultCols(m_stmt, &count);
    return count;
}

// Columns count from 1, as in ODBC. A failed call gives an empty name.
std::string CDbStatement::GetColumnName(int column) const {
    SQLCHAR name[512] = {};
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (!Ok(SQLDescribeCol(m_stmt, static_cast<SQLUSMALLINT>(column), name, sizeof name, &length, &type,
                           &size, &digits, &nullable)))
        return "";
    return FromDriver(reinterpret_cast<const char*>(name), std::strlen(reinterpret_cast<const char*>(name)));
}

// False means either the end of the rows or a failure. `error` is written only for a failure, so
// the caller passes it in empty and looks at it afterwards.
bool CDbStatement::Fetch(std::string& error) {
    const SQLRETURN result = SQLFetch(m_stmt);
    if (Ok(result)) return true;
    if (result != SQL_NO_DATA) error = CDBHelper::Diagnostics(SQL_HANDLE_STMT, m_stmt);
    return false;
}

// Tells NULL, which gives nullopt, from an empty text, which gives an empty string. A failed read
// also gives nullopt.
std::optional<std::string> CDbStatement::GetText(int column) const {
    // Read in parts, so a text of any length comes whole.
    std::string text;
    // A part holds 4095 bytes and the closing zero. A text of 10,000 bytes comes as 4095, 4095 and
    // 1810.
    char buffer[4096];
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN result =
            SQLGetData(m_stmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, sizeof buffer, &length);
        if (result == SQL_NO_DATA) break;
        if (!Ok(result)) return std::nullopt;
        if (length == SQL_NULL_DATA) return std::nullopt;
        // The reported length is what was left before this read, or SQL_NO_TOTAL if the driver
        // cannot tell. In both cases a full buffer holds one byte less than its size.
        const size_t got = length == SQL_NO_TOTAL || static_cast<size_t>(length) >= sizeof buffer
                               ? sizeof buffer - 1
                               : static_cast<size_t>(length);
        text.append(buffer, got);
        // Plain success marks the last part; as long as more is left, the driver answers
        // SQL_SUCCESS_WITH_INFO.
        if (result == SQL_SUCCESS) break;
    }
    // Converted only when whole, because a part can end in the middle of a UTF-8 character.
    return FromDriver(text.data(), text.size());
}

// Drops the rows still open but keeps the prepared text and the bound parameters, so the statement
// can be executed again.
void CDbStatement::CloseCursor() noexcept { SQLFreeStmt(m_stmt, SQL_CLOSE); }

}  // namespace QvAdmin
