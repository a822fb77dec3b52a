#pragma once
// The two templates of a table view: its look (kind 5, and kind 4 of the earlier combined form) and its
// column set (kind 6), which is tagged with the catalog table type it belongs to so that one template
// serves every view of tables of that type. Column templates are checked against the first server's
// catalog (ITemplateStoreHost::GetCatalog): acronyms it no longer knows drop out, fields it gained come
// in at the end.

#include <string>
#include <vector>

#include "terminal/tables/values/Row.h"
#include "terminal/templates/TableViewLook.h"
#include "terminal/templates/TemplateData.h"

namespace QvDb2 {
class CTableRepresentationBase;
}

// A look template: the root "table_template_view" with the one child "view_settings".
class CTableViewTemplateView : public CTemplateData {
public:
    CTableViewTemplateView() = default;
    explicit CTableViewTemplateView(const STableViewSettings& look) : m_look(look) {}

    std::unique_ptr<Win32::CConfigNode> Save() const override;
    // What the tree lacks keeps its current value.
    void Load(const Win32::CConfigNode& tree) override;
    // The record's defaults, with a silver focused row where it would not stand out (same font as the
    // rows and white); true when the two fonts were the same.
    virtual bool Reset();

    STableViewSettings& GetLook() { return m_look; }
    const STableViewSettings& GetLook() const { return m_look; }

private:
    STableViewSettings m_look;
};

struct SColumnEntry {
    bool visible = false;
    std::string acronym;
    bool operator==(const SColumnEntry&) const = default;
};

// One column set of a kind-4 template.
struct SLegacyColumnSet {
    std::vector<SColumnEntry> entries;
    bool numColumn = false;
    int tableType = 0;
};

// The name prefix of the column templates of a table type ("orders_" for 11); empty for types without.
std::string GetTableTypePrefix(int tableType);

// A column template: root "table_template_columns", child "column_settings" ("use_num_column",
// "type"), one "column" ("visible", "acronym") per column in display order.
class CTableViewTemplateColumns : public CTemplateData {
public:
    // The bound members serve Save only: it writes the caller's type, list and flag, and completes the
    // caller's list with the type's missing fields as hidden entries.
    CTableViewTemplateColumns(int* boundType = nullptr, std::vector<SColumnEntry>* boundList = nullptr,
                              bool* boundNumColumn = nullptr)
        : m_boundType(boundType), m_boundList(boundList), m_boundNumColumn(boundNumColumn) {}

    std::unique_ptr<Win32::CConfigNode> Save() const override;
    void Load(const Win32::CConfigNode& tree) override;

    // The table's fields with their catalog visibility, then ApplyTo; true for an empty name, which
    // changes nothing; false when no catalog has the table.
    virtual bool BuildFromCatalog(QvDb2::CTableRepresentationBase& representation, std::vector<int>& indexes,
                                  const std::string& tableName);
    // The visible entries that the representation's table has, as its column indexes in the
    // template's order; false, touching nothing, when the template has no columns.
    virtual bool ApplyTo(QvDb2::CTableRepresentationBase& representation, std::vector<int>& indexes,
                         bool& numColumn, int& tableType) const;
    virtual bool LoadColumns(std::vector<SColumnEntry>& entries, bool& numColumn, int& tableType,
                             const std::string& name);
    virtual bool LoadAndApply(QvDb2::CTableRepresentationBase& representation, std::vector<int>& indexes,
                              bool& numColumn, int& tableType, const std::string& name);
    // The column sets of the kind-4 template; false for the default name or no such template.
    bool ReadLegacyColumnSets(std::vector<SLegacyColumnSet>& sets, const std::string& name) const;
    // Stores each set of the kind-4 template as the kind-6 template "{prefix}{name}"; false when there
    // was nothing to convert or a set could not be stored (the caller then keeps the kind-4 file).
    virtual bool ConvertLegacy(const std::string& name, std::vector<std::string>& created);

    const std::vector<SColumnEntry>& GetEntries() const { return m_entries; }
    bool GetNumColumn() const { return m_numColumn; }
    int GetTableType() const { return m_tableType; }

private:
    int* m_boundType;
    std::vector<SColumnEntry>* m_boundList;
    bool* m_boundNumColumn;
    std::vector<SColumnEntry> m_entries;
    bool m_numColumn = false;
    int m_tableType = 0;
};

// What the column chooser starts from: the shown columns visible in their order, then the table's
// other columns hidden; nothing for the list {-1} (the catalog's default columns).
void BuildColumnEntries(std::vector<SColumnEntry>& entries, const std::vector<QvDb2::CColumn>& columns,
                        const std::vector<int>& indexes);
