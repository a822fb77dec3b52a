#pragma once
// The chart template (kind 3, "graph_template_data"): a chart's look, the default period and the look
// of each series field, the indicators with their settings and the eight trade-mark switches. A chart
// window keeps one as its current settings; the settings pages edit one in place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "terminal/charts/Glyph.h"
#include "terminal/charts/MathModelConfig.h"
#include "terminal/templates/TemplateData.h"

class CIndicatorLibrary;
namespace Win32 {
class CConfigNode;
}

// The look of one series field ("I_LAST", ...) or of every field without its own ("defaultfields").
struct SGraphFieldEntry {
    std::string key;
    std::string fieldname;
    COLORREF color1 = 0, color2 = 0, color3 = 0;
    int linewidth = 1;
    int axistype = 2;
    int graphtype = 4;
    // Point-and-figure and market-profile values belong to the chart, not to the stored template.
    double boxsize = 100.0;
    int reversal = 3;
    int pricetype = 0;
    COLORREF opencolor = 0xFFFFFF, closecolor = 0, bordercolor = 0, valueareacolor = 0;
    bool drawborder = false;
    bool drawvaluearea = true;
    int groupsize = 30;
    double symbolsize = 0.1;

    // An element named by the key; a key that is no XML name goes as a "field" element with "key".
    std::unique_ptr<Win32::CConfigNode> Save() const;
    // Absent attributes keep the defaults of a new entry.
    static SGraphFieldEntry Load(const Win32::CConfigNode& node);
};

struct SGraphFieldSettings {
    SGraphFieldSettings();

    int intervalType = 2;
    int intervalPeriod = 1;
    int histdays = 1;
    std::vector<SGraphFieldEntry> entries;
    SGraphFieldEntry defaultEntry;

    // The entry of a field acronym, compared exactly; the default entry when none has it.
    const SGraphFieldEntry& Find(const std::string& acronym) const;
    bool HasEntry(const std::string& acronym) const;
};

class CGraphTemplateData : public CTemplateData {
public:
    // The library checks the indicators' parameter counts and kinds on saving; null checks nothing.
    explicit CGraphTemplateData(CIndicatorLibrary* library = nullptr);

    std::unique_ptr<Win32::CConfigNode> Save() const override;
    // The name stays. A missing "graph_settings" or "trade_info" keeps what the template had; the
    // field entries and indicators are those of the node only.
    void Load(const Win32::CConfigNode& tree) override;
    // The default look and fields, no indicators, all switches off; the name stays.
    void Reset();

    QvGraph::SGraphSettings& GetGraphSettings() { return m_look; }
    const QvGraph::SGraphSettings& GetGraphSettings() const { return m_look; }
    SGraphFieldSettings& GetFieldSettings() { return m_fields; }
    const SGraphFieldSettings& GetFieldSettings() const { return m_fields; }
    std::vector<QvGraph::CMathModelConfig>& GetIndicators() { return m_indicators; }
    std::vector<QvGraph::CMathModelConfig>& GetMathTemplates() { return m_indicators; }
    QvGraph::STradeInfoSettings& GetTradeInfoFlags() { return m_tradeInfo; }
    const QvGraph::STradeInfoSettings& GetTradeInfoFlags() const { return m_tradeInfo; }

    void SetGraphSettings(const QvGraph::SGraphSettings& look) { m_look = look; }
    void SetFieldSettings(const SGraphFieldSettings& fields) { m_fields = fields; }
    void SetIndicators(const std::vector<QvGraph::CMathModelConfig>& indicators) {
        m_indicators = indicators;
    }
    void SetTradeInfoFlags(const QvGraph::STradeInfoSettings& flags) { m_tradeInfo = flags; }

    // Where a saved indicator whose value count differs from its function's is reported.
    using Log = std::function<void(const std::string&)>;
    void SetLog(Log log) { m_log = std::move(log); }

private:
    std::unique_ptr<Win32::CConfigNode> SaveIndicator(const QvGraph::CMathModelConfig& indicator) const;

    CIndicatorLibrary* m_library;
    QvGraph::SGraphSettings m_look;
    SGraphFieldSettings m_fields;
    std::vector<QvGraph::CMathModelConfig> m_indicators;
    QvGraph::STradeInfoSettings m_tradeInfo;
    Log m_log;
};
