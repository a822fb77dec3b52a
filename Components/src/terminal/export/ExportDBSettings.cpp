#include "terminal/export/ExportDBSettings.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text/Text.h"
#include "terminal/export/DBHelper.h"
#include "terminal/app/settings/StoredPasswords.h"
#include "terminal/tables/storage/ColumnDescriptor.h"

namespace {

constexpr const char kProtectedMark[] = "#protected:";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One "key=value" part of a connection string as the drivers read it: the key in capitals without
// the blanks around it; the value after the blanks behind "=", braced up to its closing brace ("}}"
// inside stands for "}", and a ";" there is the value's) or else up to the next ";".
struct SConnectionPart {
    std::string key;
    size_t value = 0;     // where the value starts, its brace included
    size_t valueEnd = 0;  // past its last character (its closing brace included)
    size_t end = 0;       // the ";" after the part, or the text's size
    bool braced = false;
};

SConnectionPart ReadPart(const std::string& text, size_t start) {
    SConnectionPart part;
    const size_t semicolon = std::min(text.find(';', start), text.size());
    const size_t equals = text.find('=', start);
    if (equals == std::string::npos || equals > semicolon) {
        part.value = part.valueEnd = part.end = semicolon;
        return part;
    }
    size_t keyBegin = start, keyEnd = equals;
    while (keyBegin < keyEnd && IsBlank(text[keyBegin])) ++keyBegin;
    while (keyEnd > keyBegin && IsBlank(text[keyEnd - 1])) --keyEnd;
    part.key = platform::text::ToUpperCp1251(text.substr(keyBegin, keyEnd - keyBegin));
    size_t i = equals + 1;
    while (i < text.size() && IsBlank(text[i])) ++i;
    part.value = i;
    if (i < text.size() && text[i] == '{') {
        part.braced = true;
        for (++i; i < text.size(); ++i) {
            if (text[i] != '}') continue;
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            ++i;
            break;
        }
        part.valueEnd = i;
        part.end = std::min(text.find(';', i), text.size());
    } else {
        part.end = semicolon;
        part.valueEnd = semicolon;
    }
    return part;
}

bool IsPasswordKey(const std::string& key) { return key == "PWD" || key == "PASSWORD"; }

}  // namespace

std::string MapConnectionPasswords(const std::string& text,
                                   const std::function<std::string(const std::string& password)>& visit) {
    std::string result;
    size_t start = 0;
    while (start <= text.size()) {
        const SConnectionPart part = ReadPart(text, start);
        if (IsPasswordKey(part.key))
            result += text.substr(start, part.value - start) +
                      visit(text.substr(part.value, part.valueEnd - part.value)) +
                      text.substr(part.valueEnd, part.end - part.valueEnd);
        else
            result += text.substr(start, part.end - start);
        if (part.end < text.size()) result += ';';
        start = part.end + 1;
    }
    return result;
}

namespace {

// The number after the first character of a child's name ("n12" is 12); -1 when there is none.
int IndexOfName(const char* name) {
    if (!name || !name[0] || !name[1]) return -1;
    char* end = nullptr;
    const long value = std::strtol(name + 1, &end, 10);
    if (*end != 0 || value < 0 || value > 1 << 20) return -1;
    return static_cast<int>(value);
}

std::string Name(int index) { return "n" + std::to_string(index); }

}  // namespace

std::string ProtectConnectionString(const std::string& connectionString) {
    return MapConnectionPasswords(connectionString, [](const std::string& password) -> std::string {
        if (password.empty()) return password;
        const std::optional<std::string> sealed = ProtectPassword(password);
        // Without the protection the password is not stored at all.
        return sealed ? kProtectedMark + *sealed : std::string();
    });
}

std::string RestoreConnectionString(const std::string& stored) {
    return MapConnectionPasswords(stored, [](const std::string& value) -> std::string {
        if (value.rfind(kProtectedMark, 0) != 0) return value;
        return ReadStoredPassword(value.substr(sizeof kProtectedMark - 1), EOldPasswordForm::Clear).password;
    });
}

void SExportDBSettings::Load(const Win32::CConfigNode* element) {
    if (!element) return;
    columns.clear();
    tables.clear();
    output.clear();
    ConnectionString = RestoreConnectionString(element->GetAttribute("ConnectionString", ""));
    OutputTableName = element->GetAttribute("OutputTableName", "");
    DisplayName = element->GetAttribute("DisplayName", "");
    Active = element->GetAttributeInt("Active", 0) != 0;
    Composite = element->GetAttributeInt("Composite", 0) != 0;
    for (int c = 0; c < element->GetChildCount(); ++c) {
        const Win32::CConfigNode& child = *element->GetChild(c);
        const std::string name = child.GetName();
        if (name == "columns") {
            for (int i = 0; i < child.GetChildCount(); ++i) {
                QvDb2::CColumn column(0, "", 0, "I_NONE", 0, "", 0, 0, false, 0, false, false);
                ReadColumnDescriptor(*child.GetChild(i), column);
                columns.push_back(column);
            }
        } else if (name == "tables") {
            tables.resize(static_cast<size_t>(child.GetChildCount()));
            for (int k = 0; k < child.GetChildCount(); ++k) {
                const Win32::CConfigNode& table = *child.GetChild(k);
                tables[k].name = table.GetAttribute("name", "");
                tables[k].to.assign(static_cast<size_t>(table.GetChildCount()), 0);
                for (int i = 0; i < table.GetChildCount(); ++i) {
                    const Win32::CConfigNode& to = *table.GetChild(i);
                    const int at = IndexOfName(to.GetName());
                    // A number beyond the children is a hand-edited slip: left out.
                    if (at >= 0 && at < table.GetChildCount()) tables[k].to[at] = to.GetAttributeInt("to", 0);
                }
            }
        } else if (name == "output") {
            output.assign(static_cast<size_t>(child.GetChildCount()), std::string());
            for (int i = 0; i < child.GetChildCount(); ++i) {
                const Win32::CConfigNode& to = *child.GetChild(i);
                const int at = IndexOfName(to.GetName());
                if (at >= 0 && at < child.GetChildCount()) output[at] = to.GetAttribute("to", "");
            }
        }
    }
}

void SExportDBSettings::Save(Win32::CConfigNode& element) const {
    element.SetAttribute("ConnectionString", ProtectConnectionString(ConnectionString).c_str());
    element.SetAttribute("OutputTableName", OutputTableName.c_str());
    element.SetAttribute("DisplayName", DisplayName.c_str());
    element.SetAttributeInt("Active", Active ? 1 : 0);
    element.SetAttributeInt("Composite", Composite ? 1 : 0);
    Win32::CConfigNode& columnsNode = *element.AddChild("columns");
    for (size_t j = 0; j < columns.size(); ++j)
        WriteColumnDescriptor(columns[j], *columnsNode.AddChild(Name(static_cast<int>(j)).c_str()));
    Win32::CConfigNode& tablesNode = *element.AddChild("tables");
    for (const SExportDBTable& table : tables) {
        Win32::CConfigNode& node = *tablesNode.AddChild("table");
        node.SetAttribute("name", table.name.c_str());
        for (size_t k = 0; k < table.to.size(); ++k)
            node.AddChild(Name(static_cast<int>(k)).c_str())->SetAttributeInt("to", table.to[k]);
    }
    Win32::CConfigNode& outputNode = *element.AddChild("output");
    for (size_t j = 0; j < output.size(); ++j)
        outputNode.AddChild(Name(static_cast<int>(j)).c_str())->SetAttribute("to", output[j].c_str());
}

void SImportOrdersSettings::Load(const Win32::CConfigNode* element) {
    if (!element) return;
    ConnectionString = RestoreConnectionString(element->GetAttribute("ConnectionString", ""));
    TableName = element->GetAttribute("TableName", "");
    Interval = element->GetAttributeInt("Interval", 0);
    Active = element->GetAttributeInt("Active", 0) != 0;
    AllowedTransactions = element->GetAttribute("AllowedTransactions", "");
}

void SImportOrdersSettings::Save(Win32::CConfigNode& element) const {
    element.SetAttribute("ConnectionString", ProtectConnectionString(ConnectionString).c_str());
    element.SetAttribute("TableName", TableName.c_str());
    element.SetAttributeInt("Interval", Interval);
    element.SetAttributeInt("Active", Active ? 1 : 0);
    element.SetAttribute("AllowedTransactions", AllowedTransactions.c_str());
}

namespace {

std::string Value(const std::string& value) {
    const bool plain = value.find_first_of(";{}=") == std::string::npos &&
                       (value.empty() || (value.front() != ' ' && value.back() != ' '));
    if (plain) return value;
    std::string braced = "{";
    for (const char c : value) braced += c == '}' ? std::string("}}") : std::string(1, c);
    return braced + "}";
}

bool IsFileDriver(const std::string& driver) {
    return platform::text::ToUpperCp1251(driver).find("SQLITE") != std::string::npos;
}

// The SQLite driver reads a value up to the next ";" and knows no braces: a path it can be given
// goes as it is.
bool TakenAsItIs(const std::string& path) {
    return path.find(';') == std::string::npos && path.front() != '{';
}

}  // namespace

std::string ConnectionFieldsRefusal(const SDbConnectionFields& f) {
    if (IsFileDriver(f.driver) && !f.database.empty() && !TakenAsItIs(f.database))
        return "Драйвер SQLite не принимает путь к файлу, который содержит \";\" или начинается с \"{\". "
               "Переименуйте файл или папку.";
    return {};
}

std::string BuildConnectionString(const SDbConnectionFields& f) {
    std::string text = "DRIVER=" + Value(f.driver);
    const auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) text += std::string(";") + key + "=" + Value(value);
    };
    const bool file = IsFileDriver(f.driver);
    // A path the driver cannot take stays braced: it then connects nowhere rather than elsewhere.
    if (file && !f.database.empty() && TakenAsItIs(f.database))
        text += ";Database=" + f.database;
    else
        add("Database", f.database);
    if (!file) {
        add("Server", f.host);
        add("Port", f.port);
        add("UID", f.user);
        add("PWD", f.password);
    }
    return text;
}

SDbConnectionFields ParseConnectionString(const std::string& text) {
    SDbConnectionFields fields;
    for (size_t start = 0; start < text.size();) {
        const SConnectionPart part = ReadPart(text, start);
        start = part.end + 1;
        const std::string& key = part.key;
        std::string value;
        if (part.braced) {
            for (size_t i = part.value + 1; i < part.valueEnd; ++i) {
                if (text[i] == '}' && (i + 1 == part.valueEnd || text[++i] != '}')) break;
                value += text[i];
            }
        } else {
            value = text.substr(part.value, part.valueEnd - part.value);
        }
        if (key == "DRIVER")
            fields.driver = value;
        else if (key == "DATABASE" || key == "DBNAME")
            fields.database = value;
        else if (key == "SERVER" || key == "SERVERNAME" || key == "HOST")
            fields.host = value;
        else if (key == "PORT")
            fields.port = value;
        else if (key == "UID" || key == "USERNAME" || key == "USER")
            fields.user = value;
        else if (IsPasswordKey(key))
            fields.password = value;
    }
    return fields;
}

// Beside the parsing it leans on: the driver manager's headers of DBHelper.cpp take no more.
std::string QvAdmin::MaskConnectionString(const std::string& connectionString) {
    return MapConnectionPasswords(connectionString, [](const std::string&) { return std::string("***"); });
}
