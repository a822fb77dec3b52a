#include "terminal/templates/OptCalcTemplate.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/templates/LogFontAttributes.h"
#include "terminal/templates/TemplateStore.h"

using Win32::CConfigNode;

namespace {

constexpr char kSettingsError[] = "COptCalcTemplateData settings error.";
constexpr char kWhere[] = "COptCalcTemplateData::RestoreConfiguration";
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The five records in their order: element and kind after a reset.
struct SRecordPlace {
    const char* element;
    int kind;
};
constexpr SRecordPlace kRecords[] = {
    {"view_settings_future", kOptCalcFutures},      {"view_settings_option", kOptCalcOptions},
    {"view_settings_quotes", kOptCalcQuotes},       {"view_settings_portfolio", kOptCalcPortfolio},
    {"view_settings_modulator", kOptCalcModulator},
};
constexpr const char* kSubElements[] = {"view_subsettings_call", "view_subsettings_strike",
                                        "view_subsettings_pull"};
constexpr const char* kCalculatorTables[] = {"FUTURES_CALCOPTION", "OPTION_CALCOPTION",
                                             "PORTFOLIO_CALCOPTION", "DIDEDEZ_CALCOPTION"};

LOGFONT GuiFont() {
    LOGFONT font{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    return font;
}

bool Flag(const CConfigNode& element, const char* key) { return element.GetAttributeUInt(key, 0) != 0; }
COLORREF Colour(const CConfigNode& element, const char* key) { return element.GetAttributeUInt(key, 0); }

void ReadFont(const CConfigNode& element, const char* child, LOGFONT& font) {
    if (const CConfigNode* node = element.FindChild(child)) ReadLogFont(font, node);
}

// The highlight groups of a record as its keys name them.
struct SHighlightKeys {
    STableViewHighlight STableViewHighlights::*group;
    const char* use;
    const char* colour;
    const char* fontColour;
    const char* font;
};
constexpr SHighlightKeys kHighlightKeys[] = {
    {&STableViewHighlights::rise, "userisehighlight", "risehighlightcolor", "risehighlightfontcolor",
     "risehighlightfont"},
    {&STableViewHighlights::fall, "usefallhighlight", "falllhighlightcolor", "falllhighlightfontcolor",
     "fallhighlightfont"},
    {&STableViewHighlights::stat, "usestatichighlight", "statichighlightcolor", "statichighlightfontcolor",
     "statichighlightfont"},
};

void SaveSubSettings(const SOptCalcSubSettings& sub, CConfigNode& element) {
    element.SetAttributeUInt("hdrcolor", sub.headerColor);
    element.SetAttributeUInt("hdrsubcolor", sub.subHeaderColor);
    element.SetAttributeUInt("hdrfontcolor", sub.headerFontColor);
    element.SetAttributeUInt("groupcolor", sub.groupColor);
    element.SetAttributeUInt("rowcolor", sub.rows.row.color);
    element.SetAttributeUInt("rowfontcolor", sub.rows.row.fontColor);
    element.SetAttributeUInt("useevenmark", sub.rows.useEvenMark ? 1 : 0);
    element.SetAttributeUInt("evencolor", sub.rows.even.color);
    element.SetAttributeUInt("evenfontcolor", sub.rows.even.fontColor);
    WriteLogFont(sub.headerFont, element.AddChild("hdrfont"));
    WriteLogFont(sub.rows.row.font, element.AddChild("rowfont"));
    WriteLogFont(sub.rows.even.font, element.AddChild("evenfont"));
}

void LoadSubSettings(const CConfigNode& element, SOptCalcSubSettings& sub) {
    sub.headerColor = Colour(element, "hdrcolor");
    sub.subHeaderColor = Colour(element, "hdrsubcolor");
    sub.headerFontColor = Colour(element, "hdrfontcolor");
    sub.groupColor = Colour(element, "groupcolor");
    sub.rows.row.color = Colour(element, "rowcolor");
    sub.rows.row.fontColor = Colour(element, "rowfontcolor");
    sub.rows.useEvenMark = Flag(element, "useevenmark");
    sub.rows.even.color = Colour(element, "evencolor");
    sub.rows.even.fontColor = Colour(element, "evenfontcolor");
    ReadFont(element, "hdrfont", sub.headerFont);
    ReadFont(element, "rowfont", sub.rows.row.font);
    ReadFont(element, "evenfont", sub.rows.even.font);
}

void SaveRecord(const SOptCalcViewSettings& record, CConfigNode& element) {
    element.SetAttributeUInt("hide", record.hide ? 1 : 0);
    for (const SHighlightKeys& keys : kHighlightKeys)
        element.SetAttributeUInt(keys.use, (record.highlights.*keys.group).use ? 1 : 0);
    for (const SHighlightKeys& keys : kHighlightKeys)
        element.SetAttributeUInt(keys.colour, (record.highlights.*keys.group).color);
    for (const SHighlightKeys& keys : kHighlightKeys)
        element.SetAttributeUInt(keys.fontColour, (record.highlights.*keys.group).fontColor);
    element.SetAttributeUInt("bgcolor", record.bgColor);
    element.SetAttributeUInt("usegrid", record.useGrid ? 1 : 0);
    element.SetAttributeUInt("hgridcolor", record.hGridColor);
    element.SetAttributeUInt("vgridcolor", record.vGridColor);
    if (record.kind >= kOptCalcFutures && record.kind <= kOptCalcQuotes)
        element.SetAttributeUInt("optcalctype", static_cast<unsigned>(record.kind));
    for (const SHighlightKeys& keys : kHighlightKeys)
        WriteLogFont((record.highlights.*keys.group).font, element.AddChild(keys.font));
    for (size_t i = 0; i < record.subSettings.size() && i < std::size(kSubElements); ++i)
        SaveSubSettings(record.subSettings[i], *element.AddChild(kSubElements[i]));
}

void LoadRecord(const CConfigNode& element, SOptCalcViewSettings& record) {
    record.hide = Flag(element, "hide");
    for (const SHighlightKeys& keys : kHighlightKeys) {
        STableViewHighlight& group = record.highlights.*keys.group;
        group.use = Flag(element, keys.use);
        group.color = Colour(element, keys.colour);
        group.fontColor = Colour(element, keys.fontColour);
        ReadFont(element, keys.font, group.font);
    }
    record.bgColor = Colour(element, "bgcolor");
    record.useGrid = Flag(element, "usegrid");
    record.hGridColor = Colour(element, "hgridcolor");
    record.vGridColor = Colour(element, "vgridcolor");
    if (record.subSettings.size() != std::size(kSubElements)) throw Win32::CException(kWhere, kSettingsError);
    for (size_t i = 0; i < std::size(kSubElements); ++i)
        if (const CConfigNode* sub = element.FindChild(kSubElements[i]))
            LoadSubSettings(*sub, record.subSettings[i]);
    const unsigned kind = element.GetAttributeUInt("optcalctype", 0);
    if (kind <= kOptCalcQuotes) record.kind = static_cast<int>(kind);
}

// The field names of a catalog table in its structure's order.
std::vector<std::string> FieldNames(const QvMeta::CTable& table) {
    std::vector<std::string> names;
    const QvMeta::CStructure& structure = table.GetStructure();
    names.reserve(static_cast<size_t>(structure.GetFieldCount()));
    for (int i = 0; i < structure.GetFieldCount(); ++i) names.push_back(structure.GetField(i)->GetName());
    return names;
}

const QvMeta::CTable* FindTable(const QvMeta::CCatalog* catalog, const std::string& name) {
    return catalog ? dynamic_cast<const QvMeta::CTable*>(catalog->FindObject(name, QvMeta::kTable)) : nullptr;
}

}  // namespace

std::string GetDefaultTemplateName() {
    const CTemplateStore* store = GetTemplateStore();
    return store ? store->GetDefaultTemplateName() : std::string("Исходный");
}

SOptCalcSubSettings::SOptCalcSubSettings() {
    const LOGFONT font = GuiFont();
    rows.row.font = rows.even.font = rows.focus.font = headerFont = font;
}

SOptCalcViewSettings::SOptCalcViewSettings(int kind) : kind(kind) {
    const LOGFONT font = GuiFont();
    highlights.rise.font = highlights.fall.font = highlights.stat.font = highlights.alert.font = font;
    subSettings.resize(std::size(kSubElements));
    if (kind == kOptCalcOptions) {
        subSettings[kOptCalcCall].rows.row.color = RGB(128, 255, 128);
        subSettings[kOptCalcPut].rows.row.color = RGB(255, 128, 128);
    }
}

COptCalcTemplateData::COptCalcTemplateData(const QvMeta::CCatalog* catalog) : m_catalog(catalog) {
    InitTableColumns();
}

const QvMeta::CCatalog* COptCalcTemplateData::Catalog() const {
    if (m_catalog) return m_catalog;
    CTemplateStore* store = GetTemplateStore();
    return store ? store->GetHost().GetCatalog() : nullptr;
}

const std::vector<std::string>* COptCalcTemplateData::DefaultColumns(const std::string& table) {
    static const std::map<std::string, std::vector<std::string>> kLists = {
        {"FUTURES_CALCOPTION",
         {"I_SHORTNAME",
          "I_DATE",
          "I_TIME",
          "I_LAST",
          "I_PREV_CALCOPTION",
          "I_PREVPERCENT_CALCOPTION",
          "I_PREVCLOSE",
          "I_MAX",
          "I_MIN",
          "I_VOLSHT",
          "I_VOLOPEN",
          "I_AVG_PUT_VOLATILITY_CALCOPTION",
          "I_AVG_CALL_VOLATILITY_CALCOPTION",
          "I_AVG_PUT_VOLATILITY_FORTS_CALCOPTION",
          "I_AVG_CALL_VOLATILITY_FORTS_CALCOPTION",
          "I_PUT_VOLUME_CALCOPTION",
          "I_CALL_VOLUME_CALCOPTION",
          "I_PUT_OPENINTREST_CALCOPTION",
          "I_CALL_OPENINTREST_CALCOPTION",
          "I_PUT_CALL_VOLUMERATIO_CALCOPTION",
          "I_PUT_CALL_OPENINTRATIO_CALCOPTION"}},
        {"OPTION_CALCOPTION",
         {"I_SHORTNAME",
          "I_TIME",
          "I_VOLSHT",
          "I_VOLOPEN",
          "I_PREV_CALCOPTION",
          "I_MAX",
          "I_MIN",
          "I_DEPRICATION_CALCOPTION",
          "I_THETA_CALCOPTION",
          "I_VEGA_CALCOPTION",
          "I_GAMMA_CALCOPTION",
          "I_DELTA_CALCOPTION",
          "I_IV_CALCOPTION",
          "I_IV_ASK_CALCOPTION",
          "I_IV_BID_CALCOPTION",
          "I_PREVPERCENT_CALCOPTION",
          "I_LAST",
          "I_THEOR_DEPRICATION_CALCOPTION",
          "I_ASK",
          "I_BID"}},
        {"PORTFOLIO_CALCOPTION",
         {"I_NAME", "I_PDATE_CALCOPTION", "I_CALLPUT_CALCOPTION", "I_STRIKE_CALCOPTION", "I_DELTA_CALCOPTION",
          "I_GAMMA_CALCOPTION", "I_THETA_CALCOPTION", "I_VEGA_CALCOPTION", "I_DATE_EX_CALCOPTION",
          "I_PLANNED", "I_PLANNED_PORTFOLIO_RUB", "I_SHORTNAME", "I_VM", "I_CLIENT_NAME", "I_BROKERREF"}},
    };
    const auto found = kLists.find(table);
    return found == kLists.end() ? nullptr : &found->second;
}

void COptCalcTemplateData::MarkDefaultColumns(std::vector<SOptCalcColumn>& columns,
                                              const std::vector<std::string>& listed) {
    for (SOptCalcColumn& column : columns)
        column.visible = std::find(listed.begin(), listed.end(), column.acronym) != listed.end();
}

// A listed acronym the table lacks leaves its place to whatever the swaps left there.
void COptCalcTemplateData::OrderDefaultColumns(std::vector<SOptCalcColumn>& columns,
                                               const std::vector<std::string>& listed) {
    for (size_t i = 0; i < listed.size(); ++i)
        for (size_t j = 0; j < columns.size(); ++j)
            if (columns[j].acronym == listed[i] && i < columns.size()) std::swap(columns[i], columns[j]);
}

void COptCalcTemplateData::InitTableColumns() {
    m_columnSets.clear();
    m_models.assign(1, SOptCalcModel{"", 10, 25});
    m_viewSettings.clear();
    for (const SRecordPlace& place : kRecords) m_viewSettings.emplace_back(place.kind);
    if (const QvMeta::CCatalog* catalog = Catalog()) {
        std::vector<QvMeta::CCatalogObject*> tables;
        catalog->GetObjectsOfKind(QvMeta::kTable, tables);
        for (const QvMeta::CCatalogObject* object : tables) {
            const std::string& name = object->GetName();
            if (std::find(std::begin(kCalculatorTables), std::end(kCalculatorTables), name) ==
                std::end(kCalculatorTables))
                continue;
            const auto& structure = static_cast<const QvMeta::CTable*>(object)->GetStructure();
            std::vector<SOptCalcColumn> columns;
            for (int i = 0; i < structure.GetFieldCount(); ++i)
                columns.push_back({structure.GetField(i)->IsVisible(), structure.GetField(i)->GetName()});
            if (const std::vector<std::string>* listed = DefaultColumns(name)) {
                MarkDefaultColumns(columns, *listed);
                OrderDefaultColumns(columns, *listed);
            }
            m_columnSets[name].columns = std::move(columns);
        }
    }
    SetName(GetDefaultTemplateName());
}

SOptCalcViewSettings* COptCalcTemplateData::GetTableSettings(int kind) {
    static constexpr int kRecordOfKind[] = {0, 1, 3, 4, 2};
    if (kind < kOptCalcFutures || kind > kOptCalcQuotes) return nullptr;
    const auto record = static_cast<size_t>(kRecordOfKind[kind]);
    return record < m_viewSettings.size() ? &m_viewSettings[record] : nullptr;
}

const SOptCalcViewSettings* COptCalcTemplateData::GetTableSettings(int kind) const {
    return const_cast<COptCalcTemplateData*>(this)->GetTableSettings(kind);
}

std::unique_ptr<CConfigNode> COptCalcTemplateData::Save() const {
    auto root = CConfigNode::Create("table_view_config_data");
    for (size_t i = 0; i < m_viewSettings.size() && i < std::size(kRecords); ++i)
        SaveRecord(m_viewSettings[i], *root->AddChild(kRecords[i].element));
    CConfigNode& columns = *root->AddChild("column_settings");
    for (const auto& [table, set] : m_columnSets) {
        CConfigNode& element = *columns.AddChild("table");
        element.SetAttribute("tablecode", table.c_str());
        for (const SOptCalcColumn& column : set.columns) {
            CConfigNode& entry = *element.AddChild("column");
            entry.SetAttributeUInt("visible", column.visible ? 1 : 0);
            entry.SetAttribute("acronym", column.acronym.c_str());
        }
    }
    CConfigNode& models = *root->AddChild("model_settings");
    models.SetAttributeUInt("n", static_cast<unsigned>(m_models.size()));
    for (size_t i = 0; i < m_models.size(); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "model%zu", i);
        models.SetAttribute(key, m_models[i].name.c_str());
        std::snprintf(key, sizeof key, "bid%zu", i);
        models.SetAttributeUInt(key, static_cast<unsigned>(m_models[i].bid));
        std::snprintf(key, sizeof key, "volatility%zu", i);
        models.SetAttributeUInt(key, static_cast<unsigned>(m_models[i].volatility));
    }
    return root;
}

void COptCalcTemplateData::Load(const CConfigNode& tree) {
    InitTableColumns();
    if (m_viewSettings.size() != std::size(kRecords)) throw Win32::CException(kWhere, kSettingsError);
    for (size_t i = 0; i < std::size(kRecords); ++i)
        if (const CConfigNode* element = tree.FindChild(kRecords[i].element))
            LoadRecord(*element, m_viewSettings[i]);

    m_columnSets.clear();
    if (const CConfigNode* sets = tree.FindChild("column_settings")) {
        const QvMeta::CCatalog* catalog = Catalog();
        for (int t = 0; t < sets->GetChildCount(); ++t) {
            const CConfigNode& element = *sets->GetChild(t);
            const std::string name = element.GetAttribute("tablecode", "");
            const QvMeta::CTable* table = FindTable(catalog, name);
            if (!table) continue;
            const std::vector<std::string> fields = FieldNames(*table);
            SOptCalcColumnSet& set = m_columnSets[name];
            std::set<std::string> present;
            for (const SOptCalcColumn& column : set.columns) present.insert(column.acronym);
            // Each field once, whatever the file repeats: the list never grows past the table.
            for (int c = 0; c < element.GetChildCount(); ++c) {
                const CConfigNode& entry = *element.GetChild(c);
                const std::string acronym = entry.GetAttribute("acronym", "");
                if (acronym.empty() || present.count(acronym) ||
                    std::find(fields.begin(), fields.end(), acronym) == fields.end())
                    continue;
                present.insert(acronym);
                set.columns.push_back({entry.GetAttributeUInt("visible", 0) != 0, acronym});
            }
            for (const std::string& field : fields)
                if (present.insert(field).second) set.columns.push_back({true, field});
        }
    }

    if (const CConfigNode* models = tree.FindChild("model_settings")) {
        const unsigned n = std::min(models->GetAttributeUInt("n", 0), kMaxModels);
        m_models.clear();
        for (unsigned i = 0; i < n; ++i) {
            char key[32];
            SOptCalcModel model;
            std::snprintf(key, sizeof key, "model%u", i);
            model.name = models->GetAttribute(key, "");
            std::snprintf(key, sizeof key, "bid%u", i);
            model.bid = static_cast<int>(models->GetAttributeUInt(key, 0));
            std::snprintf(key, sizeof key, "volatility%u", i);
            model.volatility = static_cast<int>(models->GetAttributeUInt(key, 0));
            m_models.push_back(std::move(model));
        }
    }
}
