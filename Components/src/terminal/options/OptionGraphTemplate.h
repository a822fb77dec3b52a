#pragma once
// The saved look of the 2-D option graph: view template kind 8, whose tree is "graph_template_data"
// with one "graph_settings" child holding the chart look's colours and grid styles as unsigned
// decimals and its label font as a "font" child.

#include <memory>

#include "terminal/optionchart/Glyph.h"
#include "terminal/templates/TemplateData.h"

// The chart engine's look record is the one look of an option chart: the template keeps one, every
// chart copies it (the copy makes its own font handle).
using SOptionGraphLook = QvOptionGraph::SGraphSettings;

class COptionGraphTemplateData : public CTemplateData {
public:
    // Empty name, default look.
    COptionGraphTemplateData() = default;

    std::unique_ptr<Win32::CConfigNode> Save() const override;
    // Without "graph_settings" nothing changes. An attribute the element lacks reads as 0, not as
    // the default, as the format has always read it. The font handle is left alone: it follows the
    // LOGFONT only when the look is assigned to a chart.
    void Load(const Win32::CConfigNode& tree) override;
    void ResetLook() { m_look = SOptionGraphLook(); }

    const SOptionGraphLook& GetLook() const { return m_look; }
    SOptionGraphLook& GetLook() { return m_look; }

private:
    SOptionGraphLook m_look;
};
