/*
 * Turns a chart template into a configuration tree and back. Save writes the look, the field
 * entries, the indicators and the trade switches as four sections under one root; Load finds each
 * section by name, so the names used here are the storage format and both directions must agree on
 * them. Field entries save and load themselves, while indicators go out through SaveIndicator,
 * which checks them against the library when there is one, and come back inside Load. Find then
 * gives a series field its look.
 */
#include "terminal/chartwindow/GraphTemplate.h"

#include <cctype>
#include <cstring>

#include "terminal/chartwindow/ConfigWriters.h"
#include "terminal/charts/Indicators.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/strategies/IndicatorNameMap.h"
#include "terminal/templates/LogFontAttributes.h"

namespace {

constexpr const char* kDefaultFields = "defaultfields";

// Accepts a narrower set than XML does: a letter or underscore first, then letters, digits, '_',
// '-' and '.'. A refused key is not lost, since Save then stores it as an attribute.
bool IsXmlName(const std::string& text) {
    if (text.empty()) return false;
    // The character functions are undefined for most negative values, which a plain char can hold
    // for non-ASCII bytes.
    const auto first = static_cast<unsigned char>(text[0]);
    if (!std::isalpha(first) && first != '_') return false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && u != '_' && u != '-' && u != '.') return false;
    }
    return true;
}

void WriteFlag(Win32::CConfigNode& node, const char* name, bool value) {
    node.SetAttributeUInt(name, value ? 1 : 0);
}

SGraphFieldEntry MakeEntry(const char* key, const char* name, int graphtype, COLORREF c1, COLORREF c2) {
    SGraphFieldEntry entry;
    entry.key = key;
    entry.fieldname = name;
    entry.graphtype = graphtype;
    entry.color1 = c1;
    entry.color2 = c2;
    return entry;
}

}  // namespace

// ---- field entries ----

std::unique_ptr<Win32::CConfigNode> SGraphFieldEntry::Save() const {
    // "I_LAST" becomes an element of that name; "5MIN" starts with a digit, so it becomes a
    // "field" element with key="5MIN".
    const bool named = IsXmlName(key);
    auto node = Win32::CConfigNode::Create(named ? key.c_str() : "field");
    if (!named) node->SetAttribute("key", key.c_str());
    node->SetAttribute("fieldname", fieldname.c_str());
    node->SetAttributeUInt("color1", color1);
    node->SetAttributeUInt("color2", color2);
    node->SetAttributeUInt("color3", color3);
    node->SetAttributeUInt("linewidth", static_cast<unsigned>(linewidth));
    node->SetAttributeUInt("axistype", static_cast<unsigned>(axistype));
    node->SetAttributeUInt("graphtype", static_cast<unsigned>(graphtype));
    // Load takes the width from this attribute, so leaving it out would bring every line back with
    // width 1.
    node->SetAttributeInt("lwidth", linewidth);
    node->SetAttributeUInt("opencolor", opencolor);
    node->SetAttributeUInt("closecolor", closecolor);
    node->SetAttributeUInt("bordercolor", bordercolor);
    node->SetAttributeUInt("valueareacolor", valueareacolor);
    WriteFlag(*node, "drawborder", drawborder);
    WriteFlag(*node, "drawvaluearea", drawvaluearea);
    return node;
}

SGraphFieldEntry SGraphFieldEntry::Load(const Win32::CConfigNode& node) {
    SGraphFieldEntry entry;
    // Both tests are needed: an entry whose key is the word "field" has a valid element name and
    // is saved without a "key" attribute, so its element name is its key.
    const bool keyed = !std::strcmp(node.GetName(), "field") && node.HasAttribute("key");
    entry.key = keyed ? node.GetAttribute("key", "") : node.GetName();
    entry.fieldname = node.GetAttribute("fieldname", "");
    entry.color1 = node.GetAttributeUInt("color1", entry.color1);
    entry.color2 = node.GetAttributeUInt("color2", entry.color2);
    entry.color3 = node.GetAttributeUInt("color3", entry.color3);
    // "lwidth" is the width; "linewidth" alone gives 1.
    entry.linewidth = node.GetAttributeInt("lwidth", 1);
    entry.axistype =
        static_cast<int>(node.GetAttributeUInt("axistype", static_cast<unsigned>(entry.axistype)));
    entry.graphtype =
        static_cast<int>(node.GetAttributeUInt("graphtype", static_cast<unsigned>(entry.graphtype)));
    entry.opencolor = node.GetAttributeUInt("opencolor", entry.opencolor);
    entry.closecolor = node.GetAttributeUInt("closecolor", entry.closecolor);
    entry.bordercolor = node.GetAttributeUInt("bordercolor", entry.bordercolor);
    entry.valueareacolor = node.GetAttributeUInt("valueareacolor", entry.valueareacolor);
    entry.drawborder = node.GetAttributeUInt("drawborder", entry.drawborder ? 1 : 0) != 0;
    entry.drawvaluearea = node.GetAttributeUInt("drawvaluearea", entry.drawvaluearea ? 1 : 0) != 0;
    return entry;
}

SGraphFieldSettings::SGraphFieldSettings()
    : entries{MakeEntry("I_LAST", "Последняя", 4, RGB(0, 255, 0), RGB(255, 0, 0)),
              MakeEntry("I_LASTVOLLOT", "Объем последней(лот)", 5, RGB(0, 255, 0), RGB(128, 127, 0))},
      defaultEntry(MakeEntry(kDefaultFields, "", 4, RGB(192, 192, 192), 0)) {}

// The first match wins when a key occurs twice. The result refers to an element of this object, so
// it must not be kept across a change to entries.
const SGraphFieldEntry& SGraphFieldSettings::Find(const std::string& acronym) const {
    for (const SGraphFieldEntry& entry : entries)
        if (entry.key == acronym) return entry;
    return defaultEntry;
}

// Compares addresses, which works because Find returns the member defaultEntry itself and not a
// copy. An entry equal in content to the default still counts as the field's own.
bool SGraphFieldSettings::HasEntry(const std::string& acronym) const {
    return &Find(acronym) != &defaultEntry;
}

// ---- the template ----

CGraphTemplateData::CGraphTemplateData(CIndicatorLibrary* library) : m_library(library) {}

// The library pointer and the log callback stay as well, so later saves run with the same checks.
void CGraphTemplateData::Reset() {
    m_look = QvGraph::SGraphSettings();
    m_fields = SGraphFieldSettings();
    m_indicators.clear();
    m_tradeInfo = QvGraph::STradeInfoSettings();
}

std::unique_ptr<Win32::CConfigNode> CGraphTemplateData::Save() const {
    auto root = Win32::CConfigNode::Create("graph_template_data");
    Win32::CConfigNode* look = root->AddChild("graph_settings");
    WriteLookAttributes(*look, m_look);
    WriteLogFont(m_look.font, look->AddChild("font"));
    WriteLogFont(m_look.headerfont, look->AddChild("headerfont"));
    WriteLogFont(m_look.legendfont, look->AddChild("legendfont"));

    Win32::CConfigNode* fields = root->AddChild("graph_field_settings");
    fields->SetAttributeInt("intervalType", m_fields.intervalType);
    fields->SetAttributeInt("intervalPeriod", m_fields.intervalPeriod);
    fields->SetAttributeInt("histdays", m_fields.histdays);
    for (const SGraphFieldEntry& entry : m_fields.entries) fields->AppendChild(entry.Save());
    // The default entry is written from a copy with its key forced to "defaultfields", the key by
    // which Load tells it from the ordinary entries; this object is const here.
    SGraphFieldEntry defaults = m_fields.defaultEntry;
    defaults.key = kDefaultFields;
    fields->AppendChild(defaults.Save());

    Win32::CConfigNode* indicators = root->AddChild("math_template_data");
    for (const QvGraph::CMathModelConfig& indicator : m_indicators)
        if (auto node = SaveIndicator(indicator)) indicators->AppendChild(std::move(node));

    WriteTradeInfoAttributes(*root->AddChild("trade_info"), m_tradeInfo);
    return root;
}

std::unique_ptr<Win32::CConfigNode> CGraphTemplateData::SaveIndicator(
    const QvGraph::CMathModelConfig& m) const {
    // Stays null without a library, and then the function lookup, the count report and the
    // declared parameter kinds are all skipped.
    const TA_FuncInfo* info = nullptr;
    if (m_library && m_library->GetFuncInfo(m.functionName, &info) != 0) return nullptr;
    auto node = Win32::CConfigNode::Create("indicator");
    node->SetAttribute("funname", m.functionName.c_str());
    // The arrays values and names run in parallel, 13 items each: index 12 is the precision in
    // both. An insertion in one must be matched at the same place in the other, or values land
    // under the wrong names.
    const int values[] = {static_cast<int>(m.color1),
                          static_cast<int>(m.color2),
                          static_cast<int>(m.color3),
                          m.style1,
                          m.style2,
                          m.style3,
                          m.linestyle1,
                          m.linestyle2,
                          m.linestyle3,
                          m.linewidth1,
                          m.linewidth2,
                          m.linewidth3,
                          m.precision};
    const char* names[] = {"color1",     "color2",     "color3",     "style1",     "style2",
                           "style3",     "linestyle1", "linestyle2", "linestyle3", "linewidth1",
                           "linewidth2", "linewidth3", "precision"};
    for (size_t i = 0; i < std::size(values); ++i)
        node->SetAttributeUInt(names[i], static_cast<unsigned>(values[i]));
    node->SetAttributeInt("displacementOX", m.displacementOX);
    node->SetAttributeDouble("displacementOY", m.displacementOY);
    node->SetAttributeInt("settlementEmaType", m.settlementEmaType);
    node->SetAttributeInt("inputPriceType", m.inputPriceType);
    // Load sizes the parameter list from this number, so it is the count actually held, not the
    // one the function declares.
    node->SetAttributeInt("inoptcount", static_cast<int>(m.parameters.size()));
    // A template of an older library may hold another count: it is kept as it is, and reported.
    if (info && info->nbOptInput != m.parameters.size() && m_log)
        m_log("The indicator " + m.functionName + " holds " + std::to_string(m.parameters.size()) +
              " parameters; its function takes " + std::to_string(info->nbOptInput) + ".");
    // With function info, the declared kind decides how a value is written; past nbOptInput, or
    // without info, the type of the held value does. For a function of 2 inputs and 3 held values,
    // index 2 is written by its own type.
    for (size_t i = 0; i < m.parameters.size(); ++i) {
        const CVarType& value = m.parameters[i];
        bool integer = value.GetType() == VT_I4 || value.GetType() == VT_I8 || value.GetType() == VT_UI4 ||
                       value.GetType() == VT_UI8;
        if (info && i < info->nbOptInput) {
            const TA_OptInputParameterInfo* input = nullptr;
            if (m_library->GetOptInputParameterInfo(m.functionName, static_cast<unsigned>(i), &input) != 0 ||
                !input)
                continue;
            if (input->type != TA_OptInput_RealRange && input->type != TA_OptInput_RealList &&
                input->type != TA_OptInput_IntegerRange && input->type != TA_OptInput_IntegerList) {
                // An empty element holds the place, since Load matches parameters to children by
                // position.
                node->AddChild("IndParam");
                continue;
            }
            integer = input->type == TA_OptInput_IntegerRange || input->type == TA_OptInput_IntegerList;
        }
        Win32::CConfigNode* param = node->AddChild("IndParam");
        if (integer)
            param->SetAttributeInt("integer", static_cast<int>(value.GetLong()));
        else
            param->SetAttributeDouble("double", value.GetDouble());
    }
    return node;
}

void CGraphTemplateData::Load(const Win32::CConfigNode& tree) {
    if (const Win32::CConfigNode* look = tree.FindChild("graph_settings")) {
        // Absent attributes take the values of a new template; absent fonts stay.
        QvGraph::SGraphSettings read;
        read.font = m_look.font;
        read.headerfont = m_look.headerfont;
        read.legendfont = m_look.legendfont;
        ReadLookAttributes(*look, read);
        m_look = read;
    }
    // Cleared even when the section is missing, whereas the interval, histdays and the default
    // entry then keep their values.
    m_fields.entries.clear();
    if (const Win32::CConfigNode* fields = tree.FindChild("graph_field_settings")) {
        m_fields.intervalType = fields->GetAttributeInt("intervalType", 0);
        m_fields.intervalPeriod = fields->GetAttributeInt("intervalPeriod", 0);
        m_fields.histdays = fields->GetAttributeInt("histdays", 1);
        for (int i = 0; i < fields->GetChildCount(); ++i) {
            SGraphFieldEntry entry = SGraphFieldEntry::Load(*fields->GetChild(i));
            if (entry.key == kDefaultFields)
                m_fields.defaultEntry = std::move(entry);
            else
                m_fields.entries.push_back(std::move(entry));
        }
    }
    m_indicators.clear();
    if (const Win32::CConfigNode* indicators = tree.FindChild("math_template_data")) {
        const CIndicatorNameMap names;
        for (int i = 0; i < indicators->GetChildCount(); ++i) {
            const Win32::CConfigNode& node = *indicators->GetChild(i);
            // The freshly built model supplies the fallbacks for look attributes the node lacks,
            // so the reads of those below pass the member's own value.
            QvGraph::CMathModelConfig m(m_library);
            m.functionName = names.GetFunctionName(node.GetAttribute("funname", ""));
            const auto get = [&](const char* name, int fallback) {
                return static_cast<int>(node.GetAttributeUInt(name, static_cast<unsigned>(fallback)));
            };
            m.color1 = static_cast<COLORREF>(get("color1", static_cast<int>(m.color1)));
            m.color2 = static_cast<COLORREF>(get("color2", static_cast<int>(m.color2)));
            m.color3 = static_cast<COLORREF>(get("color3", static_cast<int>(m.color3)));
            m.style1 = get("style1", m.style1);
            m.style2 = get("style2", m.style2);
            m.style3 = get("style3", m.style3);
            m.linestyle1 = get("linestyle1", m.linestyle1);
            m.linestyle2 = get("linestyle2", m.linestyle2);
            m.linestyle3 = get("linestyle3", m.linestyle3);
            m.linewidth1 = get("linewidth1", m.linewidth1);
            m.linewidth2 = get("linewidth2", m.linewidth2);
            m.linewidth3 = get("linewidth3", m.linewidth3);
            m.precision = get("precision", m.precision);
            m.displacementOX = node.GetAttributeInt("displacementOX", 0);
            m.displacementOY = node.GetAttributeDouble("displacementOY", 0.0);
            // Any stored value but 1 becomes 0; a 2, for example, reads as 0.
            m.settlementEmaType = node.GetAttributeInt("settlementEmaType", 0) == 1 ? 1 : 0;
            m.inputPriceType = node.GetAttributeInt("inputPriceType", 0);
            // A negative count is raised to 0, because the cast to size_t below would turn -1 into
            // a huge size.
            const int count = std::max(node.GetAttributeInt("inoptcount", 0), 0);
            m.parameters.assign(static_cast<size_t>(count), CVarType());
            // The count and the children may disagree. With inoptcount 3 and two children, indexes
            // 0 and 1 are filled and index 2 stays a default CVarType; with three children and a
            // count of 2, the third is ignored.
            for (int p = 0; p < count && p < node.GetChildCount(); ++p) {
                const Win32::CConfigNode& param = *node.GetChild(p);
                // A child with neither attribute leaves the default value in place, which is how
                // the empty element from SaveIndicator reads back.
                if (param.HasAttribute("integer"))
                    m.parameters[static_cast<size_t>(p)] = CVarType(param.GetAttributeInt("integer", 0));
                else if (param.HasAttribute("double"))
                    m.parameters[static_cast<size_t>(p)] = CVarType(param.GetAttributeDouble("double", 0.0));
            }
            m_indicators.push_back(std::move(m));
        }
    }
    if (const Win32::CConfigNode* flags = tree.FindChild("trade_info"))
        m_tradeInfo = ReadTradeInfoAttributes(*flags);
}
