// The chart's indicators and drawings as the user sets them: a template's indicators put over the
// chart's first price series, the settings of an indicator or a drawing edited and written back into
// both the configuration and the draw, and the legend flags of series and indicators.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Resource.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/GraphConfigEdit.h"
#include "terminal/chartwindow/Helpers.h"
#include "terminal/chartwindow/ui/GraphMathModelDlg.h"
#include "terminal/chartwindow/ui/GraphModelSettingsWindow.h"
#include "terminal/chartwindow/ui/GraphTextDlg.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/charts/Axis.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Indicators.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/controls/ChartFields.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/res/charts/Resource.h"

namespace {

// Matched against GetGraphModelType() in showGraphModelSettings: the text type gets its own
// dialog, and the type below also has its levels written back.
constexpr int kTextDrawing = 9;
constexpr int kFibonacciDrawing = 6;

// The library knows the function and takes as many optional inputs as the template gives.
bool FitsLibrary(const CIndicatorLibrary& library, const QvGraph::CMathModelConfig& config) {
    // TA-Lib's nbOptInput must equal the parameter count exactly. MACD has three optional inputs,
    // so a template that gives two parameters for it is turned down. The info pointer is tested as
    // well as the return code, because the next operand reads through it.
    const TA_FuncInfo* info = nullptr;
    return library.GetFuncInfo(config.functionName, &info) == TA_SUCCESS && info &&
           info->nbOptInput == config.parameters.size();
}

// Two indicators count as the same when function, displacements, parameters, EMA type and source
// series agree. Colours, line widths, axis, key and input price type are not compared, so the same
// average in another colour is a duplicate, while periods 14 and 21 of one function are two
// indicators. The size test has to stand before std::equal, which reads b's parameters as far as
// a's length.
bool IsDuplicate(const SGraphConfigZone& zone, const SGraphConfigMathModel& entry) {
    return std::any_of(zone.mathmodels.begin(), zone.mathmodels.end(), [&](const SGraphConfigMathModel& m) {
        const QvGraph::CMathModelConfig &a = m.config, &b = entry.config;
        return a.functionName == b.functionName && a.displacementOX == b.displacementOX &&
               a.displacementOY == b.displacementOY && a.parameters.size() == b.parameters.size() &&
               m.curvekey == entry.curvekey && m.groupkey == entry.groupkey &&
               a.settlementEmaType == b.settlementEmaType &&
               std::equal(
                   a.parameters.begin(), a.parameters.end(), b.parameters.begin(),
                   [](const CVarType& x, const CVarType& y) { return x.GetDouble() == y.GetDouble(); });
    });
}

}  // namespace

// Works in three stages: find the base series, clear the indicators now on the chart, then write
// each new one into m_graphConfig and the engine's zones. All the early returns come before the
// clearing, so a chart that cannot take the template keeps the indicators it has.
void CGraphWindow::ApplyTemplateIndicators(const std::vector<QvGraph::CMathModelConfig>& indicators) {
    if (!m_graph) return;
    if (m_graphConfig.empty()) {
        // With no configuration there is no series to compute from. The flag records that a
        // template is waiting; the list itself is not stored here, so it has to be passed again.
        m_templateIndicatorsPending = true;
        return;
    }
    // The request counts as handled from here, even if one of the returns below ends it.
    m_templateIndicatorsPending = false;
    app::IMainWindowServices* window = ChartWindowServices().window;
    CIndicatorLibrary* library = window ? window->GetIndicatorLibrary() : nullptr;
    if (!library) return;
    // One minute is the value that stands if GetInterval writes nothing.
    int period = 1, type = kIntervalMinutes;
    GetInterval(m_graphConfig, period, type);
    if (type == kIntervalTicks) return;
    size_t baseZone = 0;
    const SGraphConfigInstrument* base = nullptr;
    const SGraphConfigParam* baseSeries = nullptr;
    for (size_t z = 0; z < m_graphConfig.size() && !base; ++z)
        for (const SGraphConfigInstrument& instrument : m_graphConfig[z].instruments) {
            // The base is the first series in pane order that is shown and drawn with style 2, 3
            // or 4 (line, bars, candles in the series menu) and whose field can be more than a
            // line. A series of style 5, a hidden one or a line-only field is passed over, and the
            // search goes on to the next instrument and then the next pane.
            const auto found = std::find_if(
                instrument.params.begin(), instrument.params.end(), [](const SGraphConfigParam& p) {
                    return p.check && p.style >= 2 && p.style <= 4 && !IsLineOnlyField(p.key.c_str());
                });
            if (found == instrument.params.end()) continue;
            baseZone = z;
            base = &instrument;
            baseSeries = &*found;
            break;
        }
    if (!base) return;
    // The keys and the axis are copied out now: the deletions below and push_back on m_graphConfig
    // can move the entries, and base and baseSeries must not be read after that.
    const std::string groupkey = base->ModelName(), curvekey = baseSeries->key;
    const int axis = baseSeries->axis;

    // The indicators on the chart go first; a zone they leave empty goes with them.
    for (bool removed = true; removed;) {
        // A deletion changes the draws, and perhaps the zones, being walked, so both loops are
        // left and the scan starts again from the first zone. It ends when a whole pass finds no
        // draw, which relies on deleteMathModel really taking the draw out.
        removed = false;
        for (size_t z = 0; z < m_graph->GetZones().size() && !removed; ++z) {
            const auto& draws = m_graph->GetZones()[z]->GetMathModelDraws();
            if (draws.empty()) continue;
            deleteMathModel(static_cast<int>(z), draws.begin()->second);
            removed = true;
        }
    }
    // The base pane keeps its place: it shows a series, so nothing removed it.
    QvGraph::CGraphModel* model = m_graph->FindGraphModel(groupkey);
    for (const QvGraph::CMathModelConfig& indicator : indicators) {
        SGraphConfigMathModel entry(indicator);
        // The draw added below gets the same key. showMathModelSettings and
        // SetMathModelDrawLegendShow find the entry of a draw by it, so the two must not differ.
        entry.key = NewGuidText();
        entry.groupkey = groupkey;
        entry.curvekey = curvekey;
        entry.config.axis = axis;
        // One index serves both m_graphConfig and the engine's zones, so the two lists must hold
        // the same panes in the same order.
        size_t zone = baseZone;
        if (library->IsOverlayIndicator(indicator.functionName)) {
            // An overlay shares the base pane, where a repeat would lie exactly on top of the
            // first. A template that lists the same overlay twice therefore adds it once.
            if (!FitsLibrary(*library, indicator) || IsDuplicate(m_graphConfig[baseZone], entry)) continue;
            m_graphConfig[baseZone].mathmodels.push_back(entry);
        } else {
            SGraphConfigZone pane;
            // Any other indicator gets a pane of its own. The configuration and the engine each
            // get a new last zone with the same name, and the new index is read after push_back:
            // with two panes before, it is 2.
            pane.name = MakeZoneName();
            pane.mathmodels.push_back(entry);
            m_graphConfig.push_back(pane);
            zone = m_graphConfig.size() - 1;
            auto engineZone = std::make_unique<QvGraph::CZone>(m_graph.get());
            engineZone->SetName(pane.name);
            engineZone->AddAxis(QvGraph::CAxis(m_graph.get(), engineZone.get(), axis, 2, 0, 20, 5));
            m_graph->AddZone(std::move(engineZone), true);
        }
        if (model) m_graph->GetZones()[zone]->AddMathModelDraw(entry.key, model, curvekey, entry.config);
    }
    m_graph->InvalidateAll();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    // The time axis is refitted once, after all the draws are in place.
    m_graph->RefitTimeAxis();
}

// Edits a copy of the configuration entry and writes it back to the draw and the entry after the
// dialog is confirmed. A null draw, a pane that cannot be found or a draw without an entry in that
// pane throws.
void CGraphWindow::showMathModelSettings(QvGraph::CMathModelDraw* draw) {
    if (!draw) throw Win32::CException("CGraphWindow::showMathModelSettings", "NULL parameter");
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    int zone = m_graph->FindZoneAt(point);
    // A command from the menu or the keyboard names its zone; the mouse may be elsewhere by now.
    if ((zone < 0 || zone >= static_cast<int>(m_graphConfig.size())) && m_iContextMenuZone >= 0)
        zone = m_iContextMenuZone;
    if (zone < 0 || zone >= static_cast<int>(m_graphConfig.size()))
        throw Win32::CException("CGraphWindow::showMathModelSettings",
                                "Cannot find zone clicked on or invalid config");
    auto& models = m_graphConfig[static_cast<size_t>(zone)].mathmodels;
    // The key ties the draw to its entry; the function name would not do, since a pane may hold
    // the same function with different parameters.
    const auto entry = std::find_if(models.begin(), models.end(),
                                    [&](const SGraphConfigMathModel& m) { return m.key == draw->GetKey(); });
    if (entry == models.end())
        throw Win32::CException("CGraphWindow::showMathModelSettings",
                                "Cannot find selected math model. Invalid config.");
    app::IMainWindowServices* window = ChartWindowServices().window;
    CIndicatorLibrary* library = window ? window->GetIndicatorLibrary() : nullptr;
    if (!library) return;
    // The draw's look as it is now, the entry's parameters.
    QvGraph::CMathModelConfig config = entry->config;
    const QvGraph::SFontInfo& look = draw->GetFont();
    // Look and displacement are read from the draw, so the dialog opens with what is on the screen
    // even if the entry holds other values.
    config.functionName = draw->GetFunctionName();
    config.color1 = look.color1;
    config.color2 = look.color2;
    config.color3 = look.color3;
    config.style1 = look.style1;
    config.style2 = look.style2;
    config.style3 = look.style3;
    config.linestyle1 = look.linestyle;
    config.linestyle2 = look.linestyle2;
    config.linestyle3 = look.linestyle3;
    config.linewidth1 = look.linewidth;
    config.linewidth2 = look.linewidth2;
    config.linewidth3 = look.linewidth3;
    draw->GetDisplacement(config.displacementOX, config.displacementOY);
    const HWND owner = ActiveWindowOr(m_hWnd);
    // Cancelling leaves here with the copy alone changed, so neither the draw nor the entry needs
    // restoring.
    if (!RunMathModelSettings(owner, config, *library, "Параметры математической модели", true)) return;
    // The price type goes through a local and is read back after the call, so a value changed by
    // SetParameters is also the one saved in the entry.
    int inputPrice = config.inputPriceType;
    draw->SetParameters(config.parameters, config.settlementEmaType, inputPrice);
    config.inputPriceType = inputPrice;
    QvGraph::SFontInfo& drawn = draw->GetFont();
    drawn.color1 = config.color1;
    drawn.color2 = config.color2;
    drawn.color3 = config.color3;
    drawn.style1 = config.style1;
    drawn.style2 = config.style2;
    drawn.style3 = config.style3;
    drawn.linestyle = config.linestyle1;
    drawn.linestyle2 = config.linestyle2;
    drawn.linestyle3 = config.linestyle3;
    // The draw's line widths are held to 1 to 15: 0 becomes 1 and 40 becomes 15.
    drawn.linewidth = std::clamp(config.linewidth1, 1, 15);
    drawn.linewidth2 = std::clamp(config.linewidth2, 1, 15);
    drawn.linewidth3 = std::clamp(config.linewidth3, 1, 15);
    draw->SetDisplacement(config.displacementOX, config.displacementOY);
    // The whole config is replaced, but key, groupkey and curvekey lie outside it, so the entry
    // stays tied to its draw and its source series.
    entry->config = config;
    // The chart now differs from its template; the context menu ticks no template while this is
    // set.
    m_noTemplate = true;
    RefreshChart();
    UpdateWindow(m_hWnd);
}

// Here the settings go into the drawing itself, and m_graphConfig is not touched. A text drawing
// takes the dialog's style whole. For the others just two colours, line width and transparency are
// put into a copy of the present look, so its remaining fields survive.
void CGraphWindow::showGraphModelSettings(QvGraph::CGraphModelDraw* drawing) {
    if (!drawing) throw Win32::CException("CGraphWindow::showGraphModelSettings", "NULL parameter");
    const HWND owner = ActiveWindowOr(m_hWnd);
    QvGraph::SFontInfo look = drawing->GetFont();
    if (drawing->GetGraphModelType() == kTextDrawing) {
        CGraphModelSettingsWindowText window(look);
        if (window.DoModal(owner) == 1) drawing->SetFont(window.GetStyle());
    } else {
        CGraphModelSettingsWindow window(look.color1, look.linewidth, drawing->GetGraphModelType(),
                                         look.color2, look.transparency, drawing->GetFibLevels());
        if (window.DoModal(owner) == 1) {
            look.color1 = window.m_lineColor;
            look.linewidth = std::clamp(window.m_lineWidth, 1, 15);
            look.color2 = window.m_fillColor;
            look.transparency = std::clamp(window.m_transparency, 0, 100);
            drawing->SetFont(look);
            // Levels are shown to the dialog for any type but stored for this one alone.
            if (drawing->GetGraphModelType() == kFibonacciDrawing) drawing->SetFibLevels(window.m_fibLevels);
        }
    }
    // Runs after a cancelled dialog too; the drawing is then recalculated with its old settings.
    drawing->SetRecalculate(true);
    m_needRedraw = true;
    Redraw(false);
}

// Flips the legend of one series in the draw and in its configuration entry. The entry is found in
// steps: the pane of the last context menu, the instrument by model name, the field by key. A miss
// at any step throws before the legend is changed.
void CGraphWindow::SetGraphDrawLegendShow(QvGraph::CGraphDraw* draw) {
    if (m_graphConfig.empty() || !draw || m_iContextMenuZone < 0)
        throw Win32::CException("CGraphWindow::SetGraphDrawLegendShow",
                                "m_graphConfig.empty() || (!pGraphDraw) || m_iContextMenuZone < 0");
    // Old marks are cleared first so that the instrument marked below is the one left flagged.
    // This happens before the lookups, so a throw from them leaves the flags cleared.
    ClearChangeFlags(m_graphConfig);
    if (m_iContextMenuZone >= static_cast<int>(m_graphConfig.size()))
        throw Win32::CException("CGraphWindow::SetGraphDrawLegendShow",
                                "No graph draws in current zone was found.");
    auto& instruments = m_graphConfig[static_cast<size_t>(m_iContextMenuZone)].instruments;
    const std::string model = draw->GetGraphModel() ? draw->GetGraphModel()->GetName() : std::string();
    const auto instrument =
        std::find_if(instruments.begin(), instruments.end(),
                     [&](const SGraphConfigInstrument& i) { return i.ModelName() == model; });
    if (instrument == instruments.end())
        throw Win32::CException("CGraphWindow::SetGraphDrawLegendShow",
                                "No graph draws in current zone was found.");
    const auto param = std::find_if(instrument->params.begin(), instrument->params.end(),
                                    [&](const SGraphConfigParam& p) { return p.key == draw->GetName(); });
    if (param == instrument->params.end())
        throw Win32::CException("CGraphWindow::SetGraphDrawLegendShow", "Graph draw params are empty.");
    instrument->seriesChanged = true;
    // The new value is the opposite of what the draw shows, not of what the entry says. If the
    // draw shows its legend and the entry says hidden, both end as hidden.
    param->legendvisible = !draw->GetLegendShow();
    draw->SetLegendShow(param->legendvisible);
}

void CGraphWindow::SetMathModelDrawLegendShow(QvGraph::CMathModelDraw* draw) {
    if (m_graphConfig.empty() || !draw || m_iContextMenuZone < 0)
        throw Win32::CException("CGraphWindow::SetMathModelDrawLegendShow",
                                "m_graphConfig.empty() || (!pMathModelDraw) || m_iContextMenuZone < 0");
    // Builds one exception for both misses below: a pane index beyond the configuration and a draw
    // without an entry.
    const auto missing = [] {
        return Win32::CException("CGraphWindow::SetMathModelDrawLegendShow",
                                 "No math models in current zone was found.");
    };
    if (m_iContextMenuZone >= static_cast<int>(m_graphConfig.size())) throw missing();
    auto& models = m_graphConfig[static_cast<size_t>(m_iContextMenuZone)].mathmodels;
    const auto entry = std::find_if(models.begin(), models.end(),
                                    [&](const SGraphConfigMathModel& m) { return m.key == draw->GetKey(); });
    if (entry == models.end()) throw missing();
    entry->legendshown = !draw->GetLegendShow();
    draw->SetLegendShow(entry->legendshown, true);
}

void CGraphWindow::OnAddIndicator() {
    if (!m_graph) return;
    app::IMainWindowServices* window = ChartWindowServices().window;
    // Without a main window the config is made from a null library.
    QvGraph::CMathModelConfig config(window ? window->GetIndicatorLibrary() : nullptr);
    CGraphMathModelDlg dialog(m_graphConfig, config);
    const HWND owner = ActiveWindowOr(m_hWnd);
    if (dialog.DoModal(owner) != IDOK) return;
    // The dialog returns positions within m_graphConfig; AddIndicator checks their ranges again
    // before using them.
    AddIndicator(dialog.m_zoneIndex, dialog.m_instrumentIndex, dialog.m_seriesIndex, dialog.m_inNewArea,
                 config);
}

// Adds one indicator computed from the given series, to that series' pane or to a new one. An
// index out of range or a duplicate ends it silently with nothing changed.
void CGraphWindow::AddIndicator(int zone, int instrument, int series, bool newZone,
                                const QvGraph::CMathModelConfig& config) {
    if (!m_graph || zone < 0 || zone >= static_cast<int>(m_graphConfig.size())) return;
    // source, base and curve refer into m_graphConfig, which may move when a pane is pushed. What
    // is needed later is copied into entry first, and the steps after the push use entry.
    const SGraphConfigZone& source = m_graphConfig[static_cast<size_t>(zone)];
    if (instrument < 0 || instrument >= static_cast<int>(source.instruments.size())) return;
    const SGraphConfigInstrument& base = source.instruments[static_cast<size_t>(instrument)];
    if (series < 0 || series >= static_cast<int>(base.params.size())) return;
    const SGraphConfigParam& curve = base.params[static_cast<size_t>(series)];
    SGraphConfigMathModel entry(config);
    entry.config.axis = curve.axis;
    entry.key = NewGuidText();
    entry.groupkey = base.ModelName();
    entry.curvekey = curve.key;
    size_t target = static_cast<size_t>(zone);
    if (newZone) {
        // A new pane is refused if any pane has the same indicator, whereas adding to an existing
        // pane looks at that pane alone.
        if (std::any_of(m_graphConfig.begin(), m_graphConfig.end(),
                        [&](const SGraphConfigZone& z) { return IsDuplicate(z, entry); }))
            return;
        // The number put into the name is the pane count before the addition, so the pane added to
        // a chart of three gets 3. The resource text is the format and must take one int; a result
        // over 63 characters is cut.
        char name[64];
        std::snprintf(name, sizeof name, platform::ui::LoadStringText(IDS_CHART_ZONE_NAME).c_str(),
                      static_cast<int>(m_graphConfig.size()));
        auto engineZone = std::make_unique<QvGraph::CZone>(m_graph.get());
        engineZone->SetName(name);
        engineZone->AddAxis(QvGraph::CAxis(m_graph.get(), engineZone.get(), entry.config.axis, 2, 0, 20, 5));
        m_graph->AddZone(std::move(engineZone), true);
        SGraphConfigZone pane;
        pane.name = name;
        pane.mathmodels.push_back(entry);
        m_graphConfig.push_back(std::move(pane));
        target = m_graphConfig.size() - 1;
    } else {
        if (IsDuplicate(m_graphConfig[target], entry)) return;
        m_graphConfig[target].mathmodels.push_back(entry);
    }
    // If the engine has no zone at that index the draw is skipped, but the entry stays in the
    // configuration.
    if (target < m_graph->GetZones().size())
        m_graph->GetZones()[target]->AddMathModelDraw(entry.key, m_graph->FindGraphModel(entry.groupkey),
                                                      entry.curvekey, entry.config);
    m_noTemplate = true;
    RefreshChart();
}
