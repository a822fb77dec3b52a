/*
 * Converts the look of the 3-D option graph to and from a config tree. Save and Load walk the same
 * key table, so a colour is written and read under one attribute name, while the ceil value and
 * the font are handled beside it.
 */
#include "terminal/options/OptionGraph3DTemplate.h"

#include "terminal/foundation/ConfigNode.h"
#include "terminal/templates/LogFontAttributes.h"

using Win32::CConfigNode;
using SLook = Qv3DGraph::SGraph3DSettings;

namespace {

// The attributes of "graph_3D_settings" in the order they are written.
struct SLook3DKey {
    const char* key;
    COLORREF SLook::*colour;
};
// A colour added here is both saved and loaded; a tree written before then gives 0 for it.
constexpr SLook3DKey kLook3DKeys[] = {
    {"bgcolor", &SLook::bgcolor},         {"gradientcolor", &SLook::gradientcolor},
    {"topcolor", &SLook::topcolor},       {"bottomcolor", &SLook::bottomcolor},
    {"fontcolor", &SLook::fontcolor},     {"sectioncolor", &SLook::sectioncolor},
    {"sectionselectcolor", &SLook::sectionselectcolor},
};

}  // namespace

std::unique_ptr<CConfigNode> COption3DGraphTemplateData::Save() const {
    auto root = CConfigNode::Create("graph_3D_template_data");
    CConfigNode& settings = *root->AddChild("graph_3D_settings");
    for (const SLook3DKey& key : kLook3DKeys) settings.SetAttributeUInt(key.key, static_cast<unsigned>(m_look.*key.colour));
    settings.SetAttributeUInt("ceilvalue", static_cast<unsigned>(m_look.ceilvalue));
    WriteLogFont(m_look.font, settings.AddChild("font"));
    return root;
}

void COption3DGraphTemplateData::Load(const CConfigNode& tree) {
    const CConfigNode* settings = tree.FindChild("graph_3D_settings");
    if (!settings) return;
    for (const SLook3DKey& key : kLook3DKeys) m_look.*key.colour = settings->GetAttributeUInt(key.key, 0);
    // Save casts the signed value to unsigned, so -1 is written as 4294967295; this cast turns it
    // into -1 again.
    m_look.ceilvalue = static_cast<std::int32_t>(settings->GetAttributeUInt("ceilvalue", 0));
    // Unlike the colours, a missing font leaves the present one in place.
    if (const CConfigNode* font = settings->FindChild("font")) ReadLogFont(m_look.font, font);
}
