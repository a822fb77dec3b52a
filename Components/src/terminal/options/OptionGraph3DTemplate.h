#pragma once
// The saved look of the 3-D option graph: view template kind 9, whose tree is
// "graph_3D_template_data" with one "graph_3D_settings" child holding the surface colours and the
// ceil value as unsigned decimals and the label font as a "font" child. The grid and legend colours
// are not kept: a template leaves them as the receiving record has them.

#include <memory>

#include "Qv3DGraph/Qv3DGraph.h"
#include "terminal/templates/TemplateData.h"

class COption3DGraphTemplateData : public CTemplateData {
public:
    COption3DGraphTemplateData() = default;

    std::unique_ptr<Win32::CConfigNode> Save() const override;
    // Without "graph_3D_settings" nothing changes; an attribute it lacks reads as 0.
    void Load(const Win32::CConfigNode& tree) override;
    void ResetLook() { m_look = Qv3DGraph::SGraph3DSettings(); }

    const Qv3DGraph::SGraph3DSettings& GetLook() const { return m_look; }
    Qv3DGraph::SGraph3DSettings& GetLook() { return m_look; }

private:
    Qv3DGraph::SGraph3DSettings m_look;
};
