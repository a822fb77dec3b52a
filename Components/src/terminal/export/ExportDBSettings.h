#pragma once
// The records of the database export and the order import, and their elements "export" and "import"
// of the desktop configuration. A password in a connection string is stored protected with the
// user's key ("PWD=" followed by the protected mark and text) and restored on reading; a file that
// holds it in clear is read as it is.

#include <functional>
#include <string>
#include <vector>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/tables/values/Row.h"

// One source table of an export entry: the server table's name, optionally with one trailing "*".
struct SExportDBTable {
    std::string name;
    std::vector<int> to;  // kept with the table, not read by the export
};

// One export entry. Output index 0 is the row key; in a composite entry index 1 the source table's
// name; every further index with a name is a data column fed by the acronym of columns[j].
struct SExportDBSettings {
    std::string DisplayName;
    std::vector<QvDb2::CColumn> columns;
    std::vector<SExportDBTable> tables;
    std::string ConnectionString;
    std::string OutputTableName;
    std::vector<std::string> output;
    bool Active = false;
    bool Composite = false;

    void Load(const Win32::CConfigNode* element);
    void Save(Win32::CConfigNode& element) const;
};

struct SImportOrdersSettings {
    std::string ConnectionString;
    std::string TableName;
    int Interval = 10;  // seconds
    bool Active = false;
    // The transactions a row may name, separated by commas; empty: the catalog's order transactions.
    std::string AllowedTransactions;

    void Load(const Win32::CConfigNode* element);
    void Save(Win32::CConfigNode& element) const;
};

// The parts of a connection string the connection dialog edits.
struct SDbConnectionFields {
    std::string driver;    // "SQLite3", "PostgreSQL Unicode", ...
    std::string database;  // the file of SQLite, the database of a server
    std::string host;
    std::string port;
    std::string user;
    std::string password;
};
// Values that could end their part (";", braces, blanks at the ends) are written in braces, so no
// typed text adds a key of its own; an SQLite file's path, which its driver reads to the next ";"
// and never in braces, goes as it is.
std::string BuildConnectionString(const SDbConnectionFields& fields);
// Why the fields cannot make a connection string their driver reads as typed (an SQLite path with
// a ";" or a leading "{"); empty when they can.
std::string ConnectionFieldsRefusal(const SDbConnectionFields& fields);
SDbConnectionFields ParseConnectionString(const std::string& text);

// The connection string with each password's value (of PWD or PASSWORD, braced or not) replaced by
// what `visit` makes of it; the rest as it is.
std::string MapConnectionPasswords(const std::string& text,
                                   const std::function<std::string(const std::string& password)>& visit);
// The connection string with its password in the stored form, and back.
std::string ProtectConnectionString(const std::string& connectionString);
std::string RestoreConnectionString(const std::string& stored);
