#pragma once
// An indicator line computed over a graph model's data set and drawn in a zone. This holds the
// configuration fields the zone reads and what the zone asks of the draw; the catalogue, the
// computation and the rendering come with the indicator layer.

#include <string>

#include "terminal/charts/Axis.h"
#include "terminal/charts/Glyph.h"
#include "terminal/foundation/TimeHelpers.h"

class CIndicatorLibrary;

namespace QvGraph {

class CGraphModel;
class CZone;

class CMathModelConfig {
public:
    explicit CMathModelConfig(CIndicatorLibrary* library = nullptr) : m_library(library) {}

    std::string functionName;
    int axis = 2;  // value axis id, the right one by default
    int precision = 3;
    CIndicatorLibrary* GetLibrary() const { return m_library; }

private:
    CIndicatorLibrary* m_library;
};

// Whether the function draws over the price (and so puts no badge on its axis). Until the catalogue
// lands only the names MIN, MAX and MINMAX are known to.
bool IsOverlayIndicator(const std::string& functionName);

class CMathModelDraw : public CSelectableGlyph {
public:
    CMathModelDraw(CZone* zone, CGraph* chart, std::string name, CGraphModel* model, std::string key,
                   const CMathModelConfig& config);

    bool Draw(HDC dc) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetFunctionName() const { return m_config.functionName; }
    const CMathModelConfig& GetConfig() const { return m_config; }
    // The model and data set it is computed from; null once cleared of its source.
    CGraphModel* GetSourceModel() const { return m_model; }
    const std::string& GetInputName() const { return m_key; }
    void ClearSource() { m_model = nullptr; }

    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool GetLegendShow() const { return m_legend; }
    void SetLegendShow(bool show) { m_legend = show; }

    virtual bool GetValueRange(TimeValue from, TimeValue to, double& low, double& high) const;
    virtual bool GetLabelMarker(SAxisMarker& marker) const;

protected:
    CZone* m_zone;
    std::string m_name;
    CGraphModel* m_model;
    std::string m_key;
    CMathModelConfig m_config;
    bool m_hidden = false;
    bool m_legend = true;
};

}  // namespace QvGraph
