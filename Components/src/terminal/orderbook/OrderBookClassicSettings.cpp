/*
 * Holds the classic order book's template: its defaults, its XML-like tree form and the column
 * lists of the three layouts. The static tables drive it, so the defaults, Save, Load and IsValid
 * agree on kinds, ranges and attribute names. Load starts from the defaults, overlays what the
 * tree has and falls back to the defaults if the result breaks a rule. A column's position in its
 * list and its orderIndex are separate things: files are matched by position, while the display
 * follows orderIndex. The column getters and setters work on the group of the current type.
 */
#include "terminal/orderbook/OrderBookClassicSettings.h"

#include <cstdlib>
#include <vector>

#include "terminal/app/EventLog.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/templates/TemplateStore.h"

using Win32::CConfigNode;

namespace {

struct SClassicFieldCaption {
    int id;
    const char* caption;
};
// Captions repeat between kinds, so a column is identified by its id and not by its text. The ids
// have gaps, such as 9, 10, 24 and 25, for which the lookup gives null.
constexpr SClassicFieldCaption kClassicCatalogue[] = {
    {2, "Объем"},
    {3, "Цена"},
    {4, "Сумма объёмов"},
    {5, "Свой объем"},
    {6, "Своя сумма"},
    {7, "Время"},
    {8, "Доходность "},
    {11, "Время покупки"},
    {12, "Доходность покупки"},
    {13, "Сумма покупок"},
    {14, "Своих покупок"},
    {15, "Сумма объёмов на покупку"},
    {16, "Купля"},
    {17, "Цена"},
    {18, "Продажа"},
    {19, "Сумма объёмов на продажу"},
    {20, "Своих продаж"},
    {21, "Сумма продаж"},
    {22, "Доходность продажи"},
    {23, "Время продажи"},
    {26, "Время покупки"},
    {27, "Доходность покупки"},
    {28, "Своих покупок"},
    {29, "Сумма объёмов на покупку"},
    {30, "Сумма покупок"},
    {31, "Покупка"},
    {32, "Цена покупки"},
    {33, "Цена продажи"},
    {34, "Продажа"},
    {35, "Сумма продаж"},
    {36, "Сумма объёмов на продажу"},
    {37, "Своих продаж"},
    {38, "Доходность продажи"},
    {39, "Время продажи"},
};

// The kinds of each layout in list order, and those a new template shows.
struct SClassicGroupDefaults {
    int layout;
    int first, last;
    int shownFirst, shownLast;
};
// Each range must lie wholly inside the catalogue, because SetDefaults takes the captions without
// a null check. The layout number is also the key of the column map and the group's Type in files.
constexpr SClassicGroupDefaults kClassicGroups[] = {
    {0, 11, 23, 16, 18}, {1, 2, 8, 2, 3}, {2, 26, 39, 31, 34}};

bool ClassicInGroup(int layout, int id) {
    for (const SClassicGroupDefaults& group : kClassicGroups)
        if (group.layout == layout) return id >= group.first && id <= group.last;
    return false;
}

// The colour and flag attributes in the order they are written.
struct SClassicColourKey {
    const char* key;
    COLORREF COrderBookViewSettings::*colour;
};
// Save and Load both walk this table, so a colour added here is written and read at once. The keys
// are part of the file format: with a changed spelling, existing templates would silently keep the
// default colour.
constexpr SClassicColourKey kClassicColourKeys[] = {
    {"GridHLineClr", &COrderBookViewSettings::gridHLineClr},
    {"GridVLineClr", &COrderBookViewSettings::gridVLineClr},
    {"BuyBGClr", &COrderBookViewSettings::buyBGClr},
    {"BuyTextClr", &COrderBookViewSettings::buyTextClr},
    {"SellBGClr", &COrderBookViewSettings::sellBGClr},
    {"SellTextClr", &COrderBookViewSettings::sellTextClr},
    {"VolumeClr", &COrderBookViewSettings::volumeClr},
    {"VolumTextClr", &COrderBookViewSettings::volumTextClr},
    {"StringLine", &COrderBookViewSettings::stringLine},
    {"StringLineText", &COrderBookViewSettings::stringLineText},
};

// An unsigned decimal attribute as the template files write it; text that is no number reads as 0.
unsigned ClassicReadUnsigned(const CConfigNode& node, const char* name) {
    // Base 10 is fixed, so a hexadecimal text such as "0xE6E6E6" stops at the x and reads as 0.
    return static_cast<unsigned>(std::strtoul(node.GetAttribute(name, "0"), nullptr, 10));
}

// GetFields returns a reference, so the empty list has to outlive the call.
const std::vector<SOrderBookField>& ClassicNoFields() {
    static const std::vector<SOrderBookField> none;
    return none;
}

}  // namespace

const char* GetOrderBookFieldCaption(int id) {
    for (const SClassicFieldCaption& entry : kClassicCatalogue)
        if (entry.id == id) return entry.caption;
    return nullptr;
}

COrderBookViewSettings::COrderBookViewSettings() {
    // The name is set here and not in SetDefaults, so a Load that falls back to the defaults keeps
    // the template's name.
    if (const CTemplateStore* store = GetTemplateStore()) SetName(store->GetDefaultTemplateName());
    SetDefaults();
}

// Rebuilds all three column lists, so references obtained earlier from GetFields or GetGroups must
// not be used after it.
void COrderBookViewSettings::SetDefaults() {
    type = kDiagonal;
    revers = false;
    useColors = true;
    gridHLineClr = gridVLineClr = volumeClr = 0xE6E6E6;
    // COLORREF keeps red in the low byte: 0x87FF9E is a light green and 0xA0AAFF a light red.
    buyBGClr = 0x87FF9E;
    sellBGClr = 0xA0AAFF;
    buyTextClr = sellTextClr = GetSysColor(COLOR_WINDOWTEXT);
    volumTextClr = stringLineText = 0;
    stringLine = 0xFFFFFF;
    useGradient = true;
    gradientClr = 0x808080;
    orderBookOrder = false;
    m_groups.clear();
    for (const SClassicGroupDefaults& group : kClassicGroups) {
        std::vector<SOrderBookField>& fields = m_groups[group.layout];
        // List position and order index start out equal. Layout 0 gets 13 columns, kinds 11 to 23,
        // of which 16, 17 and 18 are shown at places 5, 6 and 7.
        for (int id = group.first; id <= group.last; ++id)
            fields.push_back({id, GetOrderBookFieldCaption(id), id - group.first,
                              id >= group.shownFirst && id <= group.shownLast});
    }
}

std::unique_ptr<CConfigNode> COrderBookViewSettings::Save() const {
    auto node = std::make_unique<CConfigNode>("orderbook");
    node->SetAttributeUInt("Type", static_cast<unsigned>(type));
    node->SetAttributeUInt("Revers", revers ? 1 : 0);
    node->SetAttributeUInt("UseColors", useColors ? 1 : 0);
    for (const SClassicColourKey& key : kClassicColourKeys)
        node->SetAttributeUInt(key.key, this->*key.colour);
    node->SetAttributeUInt("UseGradient", useGradient ? 1 : 0);
    node->SetAttributeUInt("GradientClr", gradientClr);
    node->SetAttributeInt("OrderBookOrder", orderBookOrder ? 1 : 0);
    // Columns of all layouts are written, not just the current one, and in list order, because
    // Load pairs them with the lists by position.
    for (const auto& [layout, fields] : m_groups) {
        CConfigNode* group = node->AddChild("group_fields");
        group->SetAttributeUInt("Type", static_cast<unsigned>(layout));
        for (const SOrderBookField& field : fields) {
            CConfigNode* child = group->AddChild("field");
            child->SetAttributeInt("Type", field.id);
            child->SetAttributeUInt("Show", field.show ? 1 : 0);
            child->SetAttributeInt("OrderIndex", field.orderIndex);
        }
    }
    return node;
}

void COrderBookViewSettings::Load(const CConfigNode* tree) {
    SetDefaults();
    if (!tree) return;
    const CConfigNode& node = *tree;
    const auto flag = [&](const char* name, bool& into) {
        // An absent attribute leaves the default in place, so a template without some of the keys
        // still loads.
        if (node.HasAttribute(name)) into = ClassicReadUnsigned(node, name) != 0;
    };
    if (node.HasAttribute("Type")) type = static_cast<int>(ClassicReadUnsigned(node, "Type"));
    flag("Revers", revers);
    flag("UseColors", useColors);
    for (const SClassicColourKey& key : kClassicColourKeys)
        if (node.HasAttribute(key.key)) this->*key.colour = ClassicReadUnsigned(node, key.key);
    flag("UseGradient", useGradient);
    if (node.HasAttribute("GradientClr")) gradientClr = ClassicReadUnsigned(node, "GradientClr");
    if (node.HasAttribute("OrderBookOrder")) orderBookOrder = node.GetAttributeInt("OrderBookOrder", 0) != 0;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CConfigNode* group = node.GetChild(i);
        if (std::string(group->GetName()) != "group_fields" || !group->HasAttribute("Type")) continue;
        const auto found = m_groups.find(group->GetAttributeInt("Type", -1));
        // A group of an unknown layout, or one without children, is passed over, and the default
        // columns stay.
        if (found == m_groups.end() || group->GetChildCount() == 0) continue;
        std::vector<SOrderBookField>& fields = found->second;
        // The j-th child overwrites the j-th column; children beyond the list are ignored, and
        // columns beyond the children keep their defaults. A child with another name still uses up
        // its position.
        for (int j = 0; j < group->GetChildCount() && j < static_cast<int>(fields.size()); ++j) {
            const CConfigNode* child = group->GetChild(j);
            if (std::string(child->GetName()) != "field") continue;
            SOrderBookField& field = fields[static_cast<size_t>(j)];
            field.orderIndex = child->GetAttributeInt("OrderIndex", 0);
            // A missing Type reads as 0, a kind of no layout, so the check at the end refuses the
            // whole template.
            field.id = child->GetAttributeInt("Type", 0);
            field.show = child->GetAttributeInt("Show", 0) != 0;
            const char* caption = GetOrderBookFieldCaption(field.id);
            // The caption is looked up again from the id and is never left null, even for a kind
            // the check will refuse.
            field.caption = caption ? caption : "";
        }
    }
    // Checked only after everything is read, because a partly filled group mixes with the
    // defaults: two columns for layout 1 with order indexes 0 and 1 fit the remaining 2 to 6,
    // while 0 and 5 clash with the default column at 5. One bad column drops the colours and flags
    // as well.
    if (IsValid()) return;
    if (app::IMessages* messages = OrderBookServices().messages)
        messages->GetEventLog().AddEvent(
            kEventError, "Не удалось открыть шаблон " + GetName() + ". Файл повреждён.", "Ошибка.");
    SetDefaults();
}

bool COrderBookViewSettings::IsValid() const {
    if (type < kDiagonal || type > kHorizontal) return false;
    for (const auto& [layout, fields] : m_groups) {
        // With n columns, each index within 0 to n-1 and none taken twice, every place is filled,
        // so gaps need no test of their own. All layouts are checked, so a fault in one that is
        // not in use also counts.
        std::vector<bool> placed(fields.size(), false);
        for (const SOrderBookField& field : fields) {
            if (!ClassicInGroup(layout, field.id)) return false;
            const int at = field.orderIndex;
            if (at < 0 || at >= static_cast<int>(fields.size()) || placed[static_cast<size_t>(at)])
                return false;
            placed[static_cast<size_t>(at)] = true;
        }
    }
    return true;
}

const std::vector<SOrderBookField>& COrderBookViewSettings::GetFields() const {
    // type is a public field and may hold any number, so the group is looked up and not assumed to
    // exist.
    const auto found = m_groups.find(type);
    return found == m_groups.end() ? ClassicNoFields() : found->second;
}

int COrderBookViewSettings::GetVisibleFieldId(int n) const {
    if (n < 0) return 0;
    std::vector<SOrderBookField> shown;
    GetVisibleFields(shown);
    // 0 can stand for no column because the catalogue has no such kind.
    return n < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(n)].id : 0;
}

bool COrderBookViewSettings::SetFieldShow(int index, int orderIndex, bool show) {
    const auto found = m_groups.find(type);
    if (found == m_groups.end()) return false;
    std::vector<SOrderBookField>& fields = found->second;
    const int count = static_cast<int>(fields.size());
    if (index < 0 || orderIndex < 0 || index >= count || orderIndex >= count) return false;
    // index is the position in the list, not the kind. The column that already holds orderIndex is
    // not moved, so the caller has to renumber it too; until then two columns share a place and
    // IsValid fails.
    fields[static_cast<size_t>(index)].show = show;
    fields[static_cast<size_t>(index)].orderIndex = orderIndex;
    return true;
}

bool COrderBookViewSettings::SwapFields(int i, int j) {
    const auto found = m_groups.find(type);
    if (found == m_groups.end()) return false;
    std::vector<SOrderBookField>& fields = found->second;
    const int count = static_cast<int>(fields.size());
    if (i < 0 || j < 0 || i >= count || j >= count) return false;
    std::swap(fields[static_cast<size_t>(i)], fields[static_cast<size_t>(j)]);
    // The first swap carried the order indexes along, and this one puts them back: positions with
    // indexes 5 and 6 still have 5 and 6 afterward, with the columns exchanged.
    std::swap(fields[static_cast<size_t>(i)].orderIndex, fields[static_cast<size_t>(j)].orderIndex);
    return true;
}

void COrderBookViewSettings::GetVisibleFields(std::vector<SOrderBookField>& out) const {
    out.clear();
    const std::vector<SOrderBookField>& fields = GetFields();
    std::vector<const SOrderBookField*> slots(fields.size(), nullptr);
    std::vector<const SOrderBookField*> misplaced;
    for (const SOrderBookField& field : fields) {
        // Hidden columns are skipped before places are given out, so one that shares an order
        // index cannot push a shown column aside.
        if (!field.show) continue;
        const int at = field.orderIndex;
        // The range is tested before the slot is read. Three shown columns A, B, C with indexes 2,
        // 0, 2 put B in slot 0 and A in slot 2, leave C misplaced and come out as B, A, C.
        if (at < 0 || at >= static_cast<int>(slots.size()) || slots[static_cast<size_t>(at)])
            misplaced.push_back(&field);
        else
            slots[static_cast<size_t>(at)] = &field;
    }
    for (const SOrderBookField* field : slots)
        if (field) out.push_back(*field);
    for (const SOrderBookField* field : misplaced) out.push_back(*field);
}
