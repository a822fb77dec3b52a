/*
 * Saves and restores the look through one table, kLookKeys, which ties each attribute name to a
 * member of the look, so Save and Load can't drift apart. Both walk the table on the
 * "graph_settings" element and handle the font apart, as a child element. A new colour or style
 * needs only a new table row.
 */
#include "terminal/options/OptionGraphTemplate.h"

#include "terminal/foundation/ConfigNode.h"
#include "terminal/templates/LogFontAttributes.h"

using Win32::CConfigNode;

namespace {

// The attributes of "graph_settings" in the order they are written.
struct SLookKey {
    // Exactly one of the two member pointers is set per row; the loops test colour and otherwise
    // use style without a check.
    const char* key;
    COLORREF SOptionGraphLook::*colour;
    int SOptionGraphLook::*style;
};
constexpr SLookKey kLookKeys[] = {
    {"bgcolor", &SOptionGraphLook::backgroundTop, nullptr},
    {"roundcolor", &SOptionGraphLook::panelColour, nullptr},
    {"gradientcolor", &SOptionGraphLook::backgroundBottom, nullptr},
    {"hgridcolor", &SOptionGraphLook::horizontalGridColour, nullptr},
    {"vgridcolor", &SOptionGraphLook::verticalGridColour, nullptr},
    {"haxiscolor", &SOptionGraphLook::xAxisLineColour, nullptr},
    {"vaxiscolor", &SOptionGraphLook::valueAxisLineColour, nullptr},
    {"hgridstyle", nullptr, &SOptionGraphLook::horizontalGridStyle},
    {"vgridstyle", nullptr, &SOptionGraphLook::verticalGridStyle},
    {"fontcolor", &SOptionGraphLook::textColour, nullptr},
};

}  // namespace

std::unique_ptr<CConfigNode> COptionGraphTemplateData::Save() const {
    auto root = CConfigNode::Create("graph_template_data");
    CConfigNode& settings = *root->AddChild("graph_settings");
    // Colours go out as plain numbers: RGB(0, 0, 255) is 0x00FF0000 and is written as 16711680.
    for (const SLookKey& key : kLookKeys)
        settings.SetAttributeUInt(key.key, key.colour ? static_cast<unsigned>(m_look.*key.colour)
                                                      : static_cast<unsigned>(m_look.*key.style));
    WriteLogFont(m_look.font, settings.AddChild("font"));
    return root;
}

void COptionGraphTemplateData::Load(const CConfigNode& tree) {
    const CConfigNode* settings = tree.FindChild("graph_settings");
    if (!settings) return;
    for (const SLookKey& key : kLookKeys) {
        const unsigned value = settings->GetAttributeUInt(key.key, 0);
        if (key.colour)
            m_look.*key.colour = value;
        else
            m_look.*key.style = static_cast<int>(value);
    }
    // Unlike a missing attribute, a missing "font" child keeps the current font.
    if (const CConfigNode* font = settings->FindChild("font")) ReadLogFont(m_look.font, font);
}
