#pragma once
// The default view template of one template kind. Kind 6 (table views) keeps one default per table
// type; the other kinds keep only their own name. An empty name, or "По умолчанию", stands for the
// settings' default template display name ("Исходный" or "Default" by language), which the entry
// reads from the settings that made it.

#include <map>
#include <string>

// The kind whose defaults are per table type.
constexpr int kTableViewTemplateKind = 6;

class CTemplateInfo {
public:
    // `displayName` is the settings' default template display name; it must outlive the entry.
    CTemplateInfo(const std::string& displayName, std::string name);

    // The table type's own entry when the type is not 0 and has one, as stored; otherwise the
    // entry's own name, with an empty name or "По умолчанию" giving the display name.
    std::string GetDefaultTemplateName(int tableType) const;
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Table type 0 sets the own name; another creates or replaces that type's entry.
    void SetTableTemplate(const std::string& name, int tableType);
    // Keeps an entry the type already has.
    void AddTableTemplate(int tableType, const std::string& name) {
        m_tableTemplates.emplace(tableType, name);
    }
    const std::map<int, std::string>& GetTableTemplates() const { return m_tableTemplates; }

private:
    const std::string* m_displayName;
    std::string m_name;
    std::map<int, std::string> m_tableTemplates;
};
