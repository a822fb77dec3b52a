/*
 * Stores and restores the looks and column sets of table views, and turns column sets into the
 * column indexes of a representation. Loading fills the object's own entries, reconciled with the
 * catalog, and applying maps the visible ones to indexes. Saving columns takes another path: it
 * writes the list, type and flag bound by pointer, not the loaded entries. Converting a kind-4
 * template uses this by binding each of its sets in turn and saving it under a prefixed name.
 * Catalog and error log are reached through the global template store, which may be absent.
 */
#include "terminal/templates/TableViewTemplates.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/templates/TemplateStore.h"

using Win32::CConfigNode;

namespace {

// Fetched anew at each use and not kept; callers have to expect null.
const QvMeta::CCatalog* Catalog() {
    CTemplateStore* store = GetTemplateStore();
    return store ? store->GetHost().GetCatalog() : nullptr;
}

// The field acronyms of every catalog table of the type (0: every table), in catalog and structure
// order, each once.
std::vector<std::string> FieldsOfType(int tableType) {
    std::vector<std::string> fields;
    const QvMeta::CCatalog* catalog = Catalog();
    if (!catalog) return fields;
    std::vector<QvMeta::CCatalogObject*> tables;
    catalog->GetObjectsOfKind(QvMeta::kTable, tableType, nullptr, tables, true);
    // Tables of one type share many fields, so the set filters repeats while the vector keeps the
    // order of first appearance.
    std::set<std::string> seen;
    for (const QvMeta::CCatalogObject* object : tables) {
        const auto* table = dynamic_cast<const QvMeta::CTable*>(object);
        if (!table) continue;
        const QvMeta::CStructure& structure = table->GetStructure();
        for (int i = 0; i < structure.GetFieldCount(); ++i)
            if (seen.insert(structure.GetField(i)->GetName()).second)
                fields.push_back(structure.GetField(i)->GetName());
    }
    return fields;
}

// The comparison is exact, including case.
bool HasAcronym(const std::vector<SColumnEntry>& entries, const std::string& acronym) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const SColumnEntry& entry) { return entry.acronym == acronym; });
}

// The numbers a kind-4 "tablecode" may give, for lack of a table of that name.
bool IsListedTableType(int type) {
    // These are the same numbers that GetTableTypePrefix knows, so a set accepted by number gets a
    // non-empty prefix when converted. Keep the two lists in step.
    static const std::set<int> kTypes = {1, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 25, 28, 34};
    return kTypes.count(type) != 0;
}

void LogError(const std::string& text) {
    if (CTemplateStore* store = GetTemplateStore()) store->GetHost().LogError(text);
}

}  // namespace

// ---- the look ----

std::unique_ptr<CConfigNode> CTableViewTemplateView::Save() const {
    auto root = CConfigNode::Create("table_template_view");
    root->AppendChild(SaveViewSettings(m_look));
    return root;
}

// The result is ignored on purpose of the contract: a tree without "view_settings" leaves the look
// alone, while a key missing inside that element takes a new record's value.
void CTableViewTemplateView::Load(const CConfigNode& tree) { LoadViewSettings(tree, m_look); }

bool CTableViewTemplateView::Reset() {
    m_look = STableViewSettings();
    // A new record has one GUI font throughout and a white focused row, so the silver below is
    // applied; without it the focused row would look like its neighbours.
    const bool same = IsSameLogFont(m_look.rows.focus.font, m_look.rows.row.font);
    if (same && m_look.rows.focus.color == RGB(255, 255, 255)) m_look.rows.focus.color = RGB(192, 192, 192);
    return same;
}

// ---- the columns ----

std::string GetTableTypePrefix(int tableType) {
    static const std::pair<int, const char*> kPrefixes[] = {
        {1, "quotes_"},      {2, "allTrades_"},  {9, "dictionary_"},     {10, "portfolio_"},
        {11, "orders_"},     {12, "deals_"},     {13, "totals_"},        {14, "stoploss_"},
        {15, "takeprofit_"}, {16, "margin_"},    {17, "accounts_"},      {19, "transactions_"},
        {20, "inOrders_"},   {25, "negOrders_"}, {28, "ordersMonitor_"}, {34, "SPortfolio_"}};
    // An unlisted type falls through to the empty prefix, and its converted template then bears
    // the plain name; type 11 with the name "Main" gives "orders_Main".
    for (const auto& [type, prefix] : kPrefixes)
        if (type == tableType) return prefix;
    return "";
}

std::unique_ptr<CConfigNode> CTableViewTemplateColumns::Save() const {
    auto root = CConfigNode::Create("table_template_columns");
    CConfigNode& settings = *root->AddChild("column_settings");
    // Without a bound flag the tree has just an empty "column_settings", whatever Load has put
    // into the entries.
    if (!m_boundNumColumn) return root;
    // Type 0 makes FieldsOfType below gather the fields of every table.
    const int type = m_boundType ? *m_boundType : 0;
    settings.SetAttributeUInt("use_num_column", *m_boundNumColumn ? 1 : 0);
    settings.SetAttributeUInt("type", static_cast<unsigned>(type));
    if (!m_boundList) return root;
    // The method is const, yet it extends the caller's list through the pointer, so the caller
    // sees the hidden entries afterwards. Saving again adds no repeats, because the acronyms are
    // then present.
    for (const std::string& field : FieldsOfType(type))
        if (!HasAcronym(*m_boundList, field)) m_boundList->push_back({false, field});
    const QvMeta::CCatalog* catalog = Catalog();
    for (const SColumnEntry& entry : *m_boundList) {
        try {
            // Acronyms the catalog doesn't know are left out of the tree but stay in the caller's
            // list. With no catalog at all, no column is written.
            if (!catalog || !catalog->FindObject(entry.acronym, QvMeta::kAcronym)) continue;
            CConfigNode& column = *settings.AddChild("column");
            column.SetAttributeUInt("visible", entry.visible ? 1 : 0);
            column.SetAttribute("acronym", entry.acronym.c_str());
        } catch (const Win32::CException&) {
            // The one entry is left out.
        }
    }
    return root;
}

// The entries are dropped even when the tree has no "column_settings"; type and number-column flag
// then keep their earlier values.
void CTableViewTemplateColumns::Load(const CConfigNode& tree) {
    m_entries.clear();
    const CConfigNode* settings = tree.FindChild("column_settings");
    if (!settings) return;
    m_tableType = static_cast<int>(settings->GetAttributeUInt("type", 0));
    m_numColumn = settings->GetAttributeUInt("use_num_column", 0) != 0;
    const std::vector<std::string> fields = FieldsOfType(m_tableType);
    // With no catalog this set is empty, so every stored column is refused and the entries end up
    // empty, which ApplyTo reports as false.
    const std::set<std::string> known(fields.begin(), fields.end());
    for (int i = 0; i < settings->GetChildCount(); ++i) {
        const CConfigNode& column = *settings->GetChild(i);
        SColumnEntry entry{column.GetAttributeUInt("visible", 0) != 0, column.GetAttribute("acronym", "")};
        // The first of several equal acronyms wins. With the fields A, B, C and the stored columns
        // C, X, A, C, the result is C, A, and the loop below then adds B.
        if (!entry.acronym.empty() && known.count(entry.acronym) && !HasAcronym(m_entries, entry.acronym))
            m_entries.push_back(std::move(entry));
    }
    // Fields the template doesn't mention come in visible here, while Save adds them as hidden.
    for (const std::string& field : fields)
        if (!HasAcronym(m_entries, field)) m_entries.push_back({true, field});
}

bool CTableViewTemplateColumns::BuildFromCatalog(QvDb2::CTableRepresentationBase& representation,
                                                 std::vector<int>& indexes, const std::string& tableName) {
    if (tableName.empty()) return true;
    const QvMeta::CCatalog* catalog = Catalog();
    const auto* table = catalog ? dynamic_cast<const QvMeta::CTable*>(
                                      catalog->FindObjectOfKind(QvMeta::kTable, 0, nullptr, tableName))
                                : nullptr;
    if (!table) return false;
    const QvMeta::CStructure& structure = table->GetStructure();
    for (int i = 0; i < structure.GetFieldCount(); ++i) {
        const QvMeta::CField& field = *structure.GetField(i);
        // Entries already held keep their place and visibility; just the missing fields are
        // appended, in structure order.
        if (!HasAcronym(m_entries, field.GetName()))
            m_entries.push_back({field.IsVisible(), field.GetName()});
    }
    m_tableType = table->GetType();
    m_numColumn = false;
    // Receives the type ApplyTo reports, which this method's caller has no parameter for.
    int type = 0;
    return ApplyTo(representation, indexes, m_numColumn, type);
}

bool CTableViewTemplateColumns::ApplyTo(QvDb2::CTableRepresentationBase& representation,
                                        std::vector<int>& indexes, bool& numColumn, int& tableType) const {
    // Checked before any output is written, so the caller's current columns survive a false
    // result.
    if (m_entries.empty()) return false;
    tableType = m_tableType;
    indexes.clear();
    for (const SColumnEntry& entry : m_entries) {
        if (!entry.visible) continue;
        const int index = representation.GetBaseAcronymIndex(entry.acronym.c_str());
        // An index of -1 means the representation lacks the column, which is skipped. With base
        // columns A, B, C and the entries C visible, A hidden, B visible, the result is {2, 1}. If
        // all are hidden, the list is empty and the result still true.
        if (index != -1) indexes.push_back(index);
    }
    numColumn = m_numColumn;
    return true;
}

bool CTableViewTemplateColumns::LoadColumns(std::vector<SColumnEntry>& entries, bool& numColumn,
                                            int& tableType, const std::string& name) {
    numColumn = false;
    entries.clear();
    // A failed load shows as an empty list, not in the return value, which is true either way;
    // flag and type are then whatever the object holds.
    if (LoadTemplate(kTemplateTableColumns, name)) entries = m_entries;
    numColumn = m_numColumn;
    tableType = m_tableType;
    return true;
}

bool CTableViewTemplateColumns::LoadAndApply(QvDb2::CTableRepresentationBase& representation,
                                             std::vector<int>& indexes, bool& numColumn, int& tableType,
                                             const std::string& name) {
    // Cleared before loading, so after a failure the caller has no columns and no number column,
    // unlike with ApplyTo alone; the table type stays untouched.
    numColumn = false;
    indexes.clear();
    return LoadTemplate(kTemplateTableColumns, name) &&
           ApplyTo(representation, indexes, numColumn, tableType);
}

bool CTableViewTemplateColumns::ReadLegacyColumnSets(std::vector<SLegacyColumnSet>& sets,
                                                     const std::string& name) const {
    sets.clear();
    CTemplateStore* store = GetTemplateStore();
    if (!store || name == store->GetDefaultTemplateName()) return false;
    const CConfigNode* tree = store->Find(kTemplateTableViewOld, name);
    if (!tree) return false;
    const CConfigNode* settings = tree->FindChild("column_settings");
    // The template exists but holds no sets: true with an empty list, which ConvertLegacy treats
    // as nothing to convert.
    if (!settings) return true;
    const QvMeta::CCatalog* catalog = Catalog();
    bool numeric = false;
    for (int i = 0; i < settings->GetChildCount(); ++i) {
        const CConfigNode& set = *settings->GetChild(i);
        const std::string code = set.GetAttribute("tablecode", "");
        SLegacyColumnSet read;
        const auto* table =
            catalog && !code.empty()
                ? dynamic_cast<const QvMeta::CTable*>(catalog->FindObject(code, QvMeta::kTable))
                : nullptr;
        if (table) {
            // Once a set named its type by number, sets named by table are not taken any more.
            read.tableType = numeric ? 0 : table->GetType();
        } else {
            // The code names no table, so it is read as a number: "11" gives type 11, while text
            // without a leading number or with an unlisted one skips the set and leaves the
            // numeric mark as it was.
            std::istringstream in(code);
            int type = 0;
            if (!(in >> type) || !IsListedTableType(type)) continue;
            read.tableType = type;
            numeric = true;
        }
        read.numColumn = set.GetAttributeUInt("num_column", 0) != 0;
        // Columns are taken over unchecked; unknown acronyms drop out when Save writes the
        // converted set.
        for (int j = 0; j < set.GetChildCount(); ++j) {
            const CConfigNode& column = *set.GetChild(j);
            read.entries.push_back(
                {column.GetAttributeUInt("visible", 0) != 0, column.GetAttribute("acronym", "")});
        }
        // Type 0 marks a set to discard. Given a table of type 11, then "12", then another table's
        // name, the sets for 11 and 12 are kept and the third is dropped.
        if (read.tableType != 0) sets.push_back(std::move(read));
    }
    return true;
}

bool CTableViewTemplateColumns::ConvertLegacy(const std::string& name, std::vector<std::string>& created) {
    std::vector<SLegacyColumnSet> sets;
    if (!ReadLegacyColumnSets(sets, name) || sets.empty()) return false;
    bool all = true;
    std::set<std::string> made;
    for (SLegacyColumnSet& set : sets) {
        // All three are bound together, since Save reads them as one set. Save may also append
        // hidden fields to the entries, hence the non-const loop variable.
        m_boundType = &set.tableType;
        m_boundList = &set.entries;
        m_boundNumColumn = &set.numColumn;
        const std::string newName = GetTableTypePrefix(set.tableType) + name;
        // Two sets of one type yield the same name, so the later save takes the earlier one's
        // place. The name goes into the created list at most once.
        const bool first = made.insert(newName).second;
        if (!first)
            LogError("Шаблон " + name +
                     ": несколько наборов столбцов одного типа таблиц, сохранён последний (" + newName + ")");
        if (!SaveTemplate(kTemplateTableColumns, newName))
            all = false;
        else if (first)
            created.push_back(newName);
    }
    // The pointers lead into the local sets, which end with this method; left in place, a later
    // Save would read freed memory. A binding given to the constructor is gone after this too.
    m_boundType = nullptr;
    m_boundList = nullptr;
    m_boundNumColumn = nullptr;
    // One failure makes the result false, but the other sets stay stored and listed as created.
    return all;
}

void BuildColumnEntries(std::vector<SColumnEntry>& entries, const std::vector<QvDb2::CColumn>& columns,
                        const std::vector<int>& indexes) {
    entries.clear();
    // Just the single-element list {-1} counts as the default columns; an empty list goes on and
    // yields every column hidden.
    if (indexes.size() == 1 && indexes[0] == -1) return;
    // Indexes outside the table are skipped, a stray -1 in a longer list among them.
    for (const int index : indexes)
        if (index >= 0 && static_cast<size_t>(index) < columns.size())
            entries.push_back({true, columns[static_cast<size_t>(index)].acronym});
    // Columns A, B, C with the indexes {2, 0} give C and A visible, then B hidden.
    for (size_t i = 0; i < columns.size(); ++i)
        if (std::find(indexes.begin(), indexes.end(), static_cast<int>(i)) == indexes.end())
            entries.push_back({false, columns[i].acronym});
}
