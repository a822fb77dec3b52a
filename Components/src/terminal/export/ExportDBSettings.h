#pragma once
// The records of the database export and the order import, and their elements "export" and "import"
// of the desktop configuration. A password in a connection string is stored protected with the
// user's key ("PWD=" followed by the protected mark and text) and restored on reading; a file that
// holds it in clear is read as it is.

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

// The connection string with its password in the stored form, and back.
std::string ProtectConnectionString(const std::string& connectionString);
std::string RestoreConnectionString(const std::string& stored);
