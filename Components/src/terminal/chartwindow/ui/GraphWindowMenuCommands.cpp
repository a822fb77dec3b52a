// The commands of the chart window's context menus: series styles and axes, hiding a series, titles,
// legends and normalising of a pane, deleting a pane, drawings bound to a series, indicators deleted,
// templates applied and saved, a similar window, trading by client, the refresh and the undo. What
// another window of the chart has to do says on screen that the window is not there yet.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Resource.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Resource.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/MainFrame.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/GraphConfigEdit.h"
#include "terminal/chartwindow/ui/GraphModelSettingsWindow.h"
#include "terminal/chartwindow/ui/GraphTemplateEditor.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/GraphWindowMenuIds.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/res/charts/MenuResource.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

using namespace chart_menu;

namespace {

// The style or value axis a style or axis command gives a series; 0 for another command.
struct SLook {
    // The key of the row: a menu id is looked up here by equality, so an id should appear in one
    // row only; the first match is the one used.
    UINT command;
    // Exactly one of the two is non-zero in each row below. The zero means "leave this property of
    // the series as it is", not a value to store.
    int style, axis;
};
// OnMenuCommand tests an id against this table and SetSeriesLook then reads the row, so a command
// added here is routed without a new branch. For example kMenuStyleLine sets style 2 and keeps the
// axis, while kMenuAxisRight sets axis 2 and keeps the style.
constexpr SLook kLooks[] = {{kMenuStyleBars, 3, 0},   {kMenuStyleCandles, 4, 0}, {kMenuStyleLine, 2, 0},
                            {kMenuStylePoints, 1, 0}, {kMenuStyleColumn, 5, 0},  {kMenuAxisLeft, 0, 1},
                            {kMenuAxisRight, 0, 2}};

// Both ends are included: 33222 and 33232 are period commands, 33233 is not.
bool IsPeriodCommand(UINT id) { return id >= 33222 && id <= 33232; }

}  // namespace

// Returns true when the command belongs to this window, even if a guard made it do nothing, for
// instance because no series is selected. False means that no branch here knows the id. The
// strategy commands get the first chance, and the ids that carry a number above a base are tested
// before the switch on single ids.
bool CGraphWindow::OnMenuCommand(UINT id) {
    if (OnStrategyCommand(id)) return true;
    // This test is what lets SetSeriesLook use its table row without checking that one was found.
    if (std::any_of(std::begin(kLooks), std::end(kLooks),
                    [id](const SLook& look) { return look.command == id; })) {
        SetSeriesLook(id);
        return true;
    }
    if (InRange(id, kMenuFirstHiddenSeries)) {
        HideSeries(id);
        return true;
    }
    if (InRange(id, kMenuFirstBindSeries)) {
        BindDrawing(id);
        return true;
    }
    if (InRange(id, kMenuFirstTemplate)) {
        ApplyTemplateByIndex(id);
        return true;
    }
    if (id == kMenuDeleteSeries) {
        // A strategy chart keeps its series: the command is accepted but deletes nothing there.
        if (m_graph && m_selSeries && !m_isStrategyChart) deleteGraph(m_iContextMenuZone, m_selSeries);
        return true;
    }
    if (id == kMenuDrawingSettings) {
        if (m_graph && m_selDrawing) showGraphModelSettings(m_selDrawing);
        return true;
    }
    if (id == kMenuIndicatorSettings) {
        if (m_graph && m_selIndicator) showMathModelSettings(m_selIndicator);
        return true;
    }
    if (id == kMenuDeleteSelected) {
        DeleteSelected();
        return true;
    }
    // Two ways to name an indicator share this branch: a numbered id picks one from the clicked
    // pane's list, while kMenuDeleteIndicator takes the selected one. Both need a valid clicked
    // pane, since the deletion is made by pane and draw.
    if (InRange(id, kMenuFirstIndicator) || id == kMenuDeleteIndicator) {
        if (!m_graph || m_iContextMenuZone < 0 ||
            m_iContextMenuZone >= static_cast<int>(m_graph->GetZones().size()))
            return true;
        QvGraph::CZone& zone = *m_graph->GetZones()[m_iContextMenuZone];
        QvGraph::CMathModelDraw* draw = id == kMenuDeleteIndicator ? m_selIndicator : nullptr;
        if (id != kMenuDeleteIndicator) {
            // The number in the id counts through the pane's indicators in container order. With
            // kMenuFirstIndicator + 2 the index starts at 2, the first two draws count it down to
            // 0 and the third is taken. After that the unsigned index wraps to a huge value, so no
            // later draw matches. A number past the end leaves draw null and nothing is deleted.
            size_t index = id - kMenuFirstIndicator;
            for (const auto& [axis, each] : zone.GetMathModels())
                if (index-- == 0) draw = each;
        }
        if (draw) deleteMathModel(m_iContextMenuZone, draw);
        return true;
    }
    switch (id) {
        case kMenuTitle:
            ToggleTitle();
            return true;
        case kMenuLegend:
            ToggleLegend();
            return true;
        case kMenuNormalize:
            ToggleNormalize();
            return true;
        case kMenuDeleteZone:
            DeleteZone();
            return true;
        case kMenuDeleteDrawing:
            if (m_graph && m_selDrawing) deleteGraphModel(m_selDrawing);
            return true;
        case kMenuTradeByClient:
            // The flag is kept in the window as well as passed to the overlay, so it changes even
            // while no overlay exists.
            m_bTradeByClient = !m_bTradeByClient;
            if (m_tradeInfo) m_tradeInfo->SetTradeByClient(m_bTradeByClient);
            m_needRedraw = true;
            Redraw(false);
            return true;
        case kMenuWindowSettings:
            EditWindowSettings();
            return true;
        case kMenuSaveTemplate:
            SaveAsTemplate();
            return true;
        case kMenuSimilarWindow:
            OpenSimilarWindow();
            return true;
        case kMenuRefresh:
            if (m_graph) {
                // The scale is reset on the present graph before the data is loaded again; without
                // a graph both steps are skipped and the command still counts as handled.
                m_scaleState.Rescale(m_graph.get(), 1, 1);
                ReloadData();
            }
            return true;
        case kMenuUndo:
            UndoLast();
            return true;
        case kMenuAddGraph:
            OnAddGraph();
            return true;
        case kMenuEditGraph:
            // The -1 stands where EditClickedSeries passes an instrument index: here the dialog is
            // opened for the pane without naming one of its instruments.
            EditZoneWithDialog(m_iContextMenuZone, -1);
            return true;
        case kMenuSeriesSettings:
            EditClickedSeries();
            return true;
        case kMenuAddIndicator:
            OnAddIndicator();
            return true;
        case kMenuGraphTypeMenu:
            TrackToolMenu(BuildGraphTypeMenu());
            return true;
        case kMenuPeriodMenu:
            TrackToolMenu(BuildPeriodMenu());
            return true;
        default:
            break;
    }
    // The period ids are a plain numeric range rather than cases of the switch, so they are tested
    // only after every single id has failed to match.
    if (IsPeriodCommand(id)) {
        OnSetPeriod(id);
        return true;
    }
    return false;
}

// Declared ahead because EditClickedSeries uses it before its definition. The result points into
// the config passed in, so it holds only while that config's instrument lists are left unchanged.
static SGraphConfigInstrument* FindClickedInstrument(GraphConfig& config, int zone,
                                                     const QvGraph::CGraphDraw* draw);

// The chart dialog on the clicked series' zone and instrument; a strategy chart's equity pane has only
// its line's colour and width to set.
void CGraphWindow::EditClickedSeries() {
    // Pane 0 of a strategy chart is the equity pane and takes its own short dialog; its other
    // panes go on to the ordinary one.
    if (m_isStrategyChart && m_iContextMenuZone == 0) {
        EditEquitySeries();
        return;
    }
    if (m_graphConfig.empty() || !m_selSeries || m_iContextMenuZone < 0) return;
    ClearChangeFlags(m_graphConfig);
    const SGraphConfigInstrument* clicked =
        FindClickedInstrument(m_graphConfig, m_iContextMenuZone, m_selSeries);
    if (!clicked) return;
    const auto& instruments = m_graphConfig[static_cast<size_t>(m_iContextMenuZone)].instruments;
    // The pointer lies inside this same vector, so subtracting its start gives the index: the
    // third instrument gives 2. The pane number needs no further check, as a found instrument
    // proves it is within the configuration.
    EditZoneWithDialog(m_iContextMenuZone, static_cast<int>(clicked - instruments.data()));
    // The clicked pane is forgotten once the dialog is done, so a later command that needs one
    // does nothing until it is set again.
    m_iContextMenuZone = -1;
}

// Works on the first draw of the first pane and the first instrument of the configuration, and
// returns quietly if either is missing. The colour and width are written to the configuration and
// reach the chart through ApplyGraphConfig.
void CGraphWindow::EditEquitySeries() {
    if (!m_graph || m_graph->GetZones().empty() || m_graph->GetZones()[0]->GetGraphDraws().empty()) return;
    m_selSeries = m_graph->GetZones()[0]->GetGraphDraws().begin()->second.get();
    if (m_graphConfig.empty() || m_graphConfig[0].instruments.empty() ||
        m_graphConfig[0].instruments[0].params.empty())
        return;
    ClearChangeFlags(m_graphConfig);
    auto& params = m_graphConfig[0].instruments[0].params;
    const auto equity = std::find_if(params.begin(), params.end(),
                                     [](const SGraphConfigParam& p) { return p.key == kMenuEquityKey; });
    // Falls back to the first parameter when none has the equity key; the list was checked above
    // not to be empty, so front() is valid.
    SGraphConfigParam& series = equity != params.end() ? *equity : params.front();
    // Type 15 shows the line's colour and width alone.
    CGraphModelSettingsWindow window(series.color1, series.linewidth, 15, 0, 0, 0);
    if (window.DoModal(ActiveWindowOr(m_hWnd)) != IDOK) return;
    series.color1 = window.m_lineColor;
    // A width outside 1 to 15 becomes 1 and is not clamped to the nearer end: 15 stays 15, but 16
    // and 0 both give 1.
    series.linewidth = window.m_lineWidth >= 1 && window.m_lineWidth <= 15 ? window.m_lineWidth : 1;
    // Set after ClearChangeFlags and before ApplyGraphConfig, so that this edit is the one marked
    // when the configuration is applied.
    series.changed = true;
    ApplyGraphConfig();
}

// The instrument entry of the clicked series: the pane's entry whose model the draw shows.
static SGraphConfigInstrument* FindClickedInstrument(GraphConfig& config, int zone,
                                                     const QvGraph::CGraphDraw* draw) {
    // The pane number is checked against the configuration and not against the graph's panes,
    // because the configuration is what gets indexed here.
    if (!draw || zone < 0 || zone >= static_cast<int>(config.size()) || !draw->GetGraphModel())
        return nullptr;
    // The link between a draw and its configuration entry is the model name alone. If two
    // instruments of the pane gave the same name, the first would be returned.
    for (SGraphConfigInstrument& instrument : config[zone].instruments)
        if (instrument.ModelName() == draw->GetGraphModel()->GetName()) return &instrument;
    return nullptr;
}

// Finds the clicked series in two steps, the instrument by model name and then the parameter by
// the draw's name, changes its style or axis in the configuration and has the chart rebuilt from
// it. The id must be one of kLooks, since the row found is used without a test.
void CGraphWindow::SetSeriesLook(UINT id) {
    if (m_graphConfig.empty() || !m_selSeries || m_iContextMenuZone < 0) return;
    const SLook* look =
        std::find_if(std::begin(kLooks), std::end(kLooks), [id](const SLook& l) { return l.command == id; });
    ClearChangeFlags(m_graphConfig);
    SGraphConfigInstrument* instrument =
        FindClickedInstrument(m_graphConfig, m_iContextMenuZone, m_selSeries);
    if (!instrument) return;
    for (SGraphConfigParam& param : instrument->params)
        if (param.key == m_selSeries->GetName()) {
            // Only the non-zero half of the row is written, so changing the axis does not disturb
            // the style and the other way round.
            if (look->style) param.style = look->style;
            if (look->axis) param.axis = look->axis;
            instrument->seriesChanged = true;
            // The draw is made anew: the old one goes with the rebuild.
            m_selSeries = nullptr;
            ApplyGraphConfig();
            m_noTemplate = true;
            // Leaving at once is required: the loop's condition reads m_selSeries, which has just
            // been set to null.
            return;
        }
}

void CGraphWindow::ToggleTitle() {
    if (!m_graph || m_iContextMenuZone < 0 ||
        m_iContextMenuZone >= static_cast<int>(m_graph->GetZones().size()))
        return;
    QvGraph::CZone& zone = *m_graph->GetZones()[m_iContextMenuZone];
    zone.SetTitleShow(!zone.GetTitleShow());
    QvGraph::SGraphSettings look = m_graph->GetSettings();
    // 2 is the value EditWindowSettings computes when panes differ in showing their titles. It is
    // stored because one pane has now been switched on its own.
    look.headershow = 2;
    m_graph->SetSettings(look);
    m_graph->InvalidateAll();
    m_needRedraw = true;
    Redraw(true);
}

// The most specific target wins: a selected series first, then a selected indicator, and only with
// neither the whole clicked pane. Only the pane case touches the graph's settings; the repaint
// follows in every case, even when nothing matched.
void CGraphWindow::ToggleLegend() {
    if (!m_graph) return;
    if (m_selSeries) {
        SetGraphDrawLegendShow(m_selSeries);
    } else if (m_selIndicator) {
        SetMathModelDrawLegendShow(m_selIndicator);
    } else if (m_iContextMenuZone >= 0 && m_iContextMenuZone < static_cast<int>(m_graph->GetZones().size())) {
        QvGraph::CZone& zone = *m_graph->GetZones()[m_iContextMenuZone];
        zone.SetLegendShow(!zone.GetLegendShow(), true);
        QvGraph::SGraphSettings look = m_graph->GetSettings();
        look.legendshow = 2;
        m_graph->SetSettings(look);
    }
    m_graph->InvalidateAll();
    m_needRedraw = true;
    Redraw(true);
}

void CGraphWindow::ToggleNormalize() {
    if (!m_graph || m_iContextMenuZone < 0 ||
        m_iContextMenuZone >= static_cast<int>(m_graph->GetZones().size()))
        return;
    QvGraph::CZone& zone = *m_graph->GetZones()[m_iContextMenuZone];
    zone.SetNorm(!zone.GetNorm());
    m_graph->InvalidateAll();
    m_needRedraw = true;
    Redraw(false);
}

void CGraphWindow::DeleteZone() {
    if (!m_graph || m_iContextMenuZone < 0 ||
        m_iContextMenuZone >= static_cast<int>(m_graph->GetZones().size()))
        return;
    // A copy, because RemoveZoneAt sets m_iContextMenuZone to -1.
    const int index = m_iContextMenuZone;
    const std::string question =
        "Вы действительно хотите удалить область '" + m_graph->GetZones()[index]->GetTitle() + "' ?";
    app::IMessages* messages = ChartWindowServices().messages;
    // With no message service there is nobody to ask and the answer counts as yes, so the pane is
    // removed at once.
    const int answer =
        messages ? messages->MessageBoxText(m_hWnd, question, platform::ui::LoadStringText(IDS_CHART_WARNING),
                                            MB_YESNO | MB_ICONQUESTION)
                 : IDYES;
    if (answer != IDYES) return;
    RemoveZoneAt(index);
    // RemoveZoneAt only invalidates the window; this has it painted now instead of with a later
    // paint message.
    UpdateWindow(m_hWnd);
}

// The pane's draws, drawings, the models only it used and its configuration entry go.
void CGraphWindow::RemoveZoneAt(int index) {
    // All three selections are dropped first, whichever pane they belong to, so none is left
    // pointing at a draw that goes with the pane.
    m_selSeries = nullptr;
    m_selDrawing = nullptr;
    m_selIndicator = nullptr;
    m_graph->RemoveZoneDraws(index);
    m_graph->DeleteZoneModels(index);
    m_graph->RemoveZone(index);
    // Panes and configuration entries are matched by position, so both lists must lose the same
    // index: after pane 1 of three goes, the former pane 2 is number 1 in both. The test allows
    // for a configuration shorter than the pane list.
    if (index < static_cast<int>(m_graphConfig.size())) m_graphConfig.erase(m_graphConfig.begin() + index);
    m_iContextMenuZone = -1;
    m_graph->InvalidateAll();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// An empty configuration or a pane outside it throws, whereas no graph, a strategy chart, an
// unknown series number or a series already hidden ends quietly. The series is unchecked and not
// erased, so its settings stay in the configuration.
void CGraphWindow::HideSeries(UINT id) {
    if (m_graphConfig.empty())
        throw Win32::CException("CGraphWindow::OnGraphtoolDeleteGraph", "Graph config is empty");
    if (m_iContextMenuZone < 0 || m_iContextMenuZone >= static_cast<int>(m_graphConfig.size()))
        throw Win32::CException("CGraphWindow::OnGraphtoolDeleteGraph", "Invalid m_iContextMenuZone");
    if (!m_graph || m_isStrategyChart) return;
    ClearChangeFlags(m_graphConfig);
    SGraphConfigZone& zone = m_graphConfig[m_iContextMenuZone];
    size_t instrument = 0, param = 0;
    if (!FindSeriesByNumber(zone, static_cast<int>(id - kMenuFirstHiddenSeries), instrument, param)) return;
    SGraphConfigParam& series = zone.instruments[instrument].params[param];
    if (!series.check) return;
    series.check = false;
    zone.instruments[instrument].seriesChanged = true;
    // Cleared before the configuration is applied, as the rebuild may take away the draw it points
    // to.
    m_selSeries = nullptr;
    ApplyGraphConfig();
    m_noTemplate = true;
    // A pane left with nothing to show goes.
    const bool empty =
        zone.mathmodels.empty() &&
        std::none_of(zone.instruments.begin(), zone.instruments.end(), [](const SGraphConfigInstrument& i) {
            return std::any_of(i.params.begin(), i.params.end(),
                               [](const SGraphConfigParam& p) { return p.check; });
        });
    // The configuration decided that the pane is empty, but the removal works on the graph too, so
    // the index is checked against the graph's own panes as well.
    if (empty && m_iContextMenuZone < static_cast<int>(m_graph->GetZones().size()))
        RemoveZoneAt(m_iContextMenuZone);
}

// The id's number is turned into a configured series, and that series is then looked up among the
// draws of the drawing's own pane.
void CGraphWindow::BindDrawing(UINT id) {
    if (m_graph && m_selDrawing && m_iContextMenuZone >= 0 &&
        m_iContextMenuZone < static_cast<int>(m_graphConfig.size())) {
        const SGraphConfigZone& zone = m_graphConfig[m_iContextMenuZone];
        size_t instrument = 0, param = 0;
        if (!FindSeriesByNumber(zone, static_cast<int>(id - kMenuFirstBindSeries), instrument, param)) return;
        const SGraphConfigParam& series = zone.instruments[instrument].params[param];
        // A series that is hidden or marked onlycreate is no target; leaving here also skips the
        // redraw mark and the cursor change.
        if (!series.check || series.onlycreate) return;
        const std::string model = zone.instruments[instrument].ModelName();
        if (QvGraph::CZone* drawingZone = m_selDrawing->GetZone())
            for (const auto& [axis, draw] : drawingZone->GetGraphDraws())
                if (draw->GetName() == series.key && draw->GetGraphModel() &&
                    draw->GetGraphModel()->GetName() == model)
                    m_selDrawing->BindTo(drawingZone, *draw);
        m_needRedraw = true;
    }
    // Reached also when there was no drawing or pane to work on; only the early returns above pass
    // it by.
    SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_MOVE)));
}

void CGraphWindow::ApplyTemplateByIndex(UINT id) {
    std::vector<std::string> names;
    GetTemplateNames(names, kTemplateGraph);
    // The number counts into a name list read anew on each command, so it relies on the menu
    // having been numbered in the same order. If the list has become shorter, an index past its
    // end is ignored.
    const size_t index = id - kMenuFirstTemplate;
    if (index >= names.size()) return;
    ApplyTemplate(names[index], true);
    // The chart now follows a template again; the edits that depart from one set this flag to
    // true.
    m_noTemplate = false;
}

// Gathers the graph's settings, the fields taken from the configuration and the trade information
// flags. It uses m_graph without a test, so the caller must make sure there is one, as
// SaveAsTemplate does.
void CGraphWindow::FillTemplateData(CGraphTemplateData& data) const {
    data.SetGraphSettings(m_graph->GetSettings());
    FillTemplateFields(m_graphConfig, data);
    data.SetTradeInfoFlags(m_graph->GetTradeInfoSettings());
}

void CGraphWindow::SaveAsTemplate() {
    if (!m_graph) return;
    app::IMainWindowServices* window = ChartWindowServices().window;
    CGraphTemplateData data(window ? window->GetIndicatorLibrary() : nullptr);
    FillTemplateData(data);
    std::string name;
    // Once saved, the template is applied to this chart under the name the dialog returned; if the
    // dialog reports false the chart stays as it was.
    if (RunTemplateSaver(kTemplateGraph, data, 0, ActiveWindowOr(m_hWnd), name)) ApplyTemplate(name, true);
}

void CGraphWindow::OpenSimilarWindow() {
    if (!m_graph) return;
    app::IWindowOpeners* openers = ChartWindowServices().openers;
    if (!openers) return;
    std::unique_ptr<Win32::CConfigNode> copy = GetConfiguration(false);
    app::TableViewOptions options;
    options.serverIndex = m_serverIndex;
    // The first instrument of the first pane stands for the whole chart in the options. A chart
    // without one passes only the server index and leaves the other options at their defaults.
    if (!m_graphConfig.empty() && !m_graphConfig.front().instruments.empty()) {
        options.market = m_graphConfig.front().instruments.front().market;
        options.instrument = m_graphConfig.front().instruments.front().seccode;
    }
    // The configuration copy still belongs to this function and is destroyed on return, so the
    // opener has it only for the length of the call.
    openers->OpenChartWithOptions(options, copy.get(), true, false);
}

// The look and trade information of the chart itself (mode 0), through the chart settings sheet.
void CGraphWindow::EditWindowSettings() {
    if (!m_graph) return;
    app::IMainWindowServices* window = ChartWindowServices().window;
    CIndicatorLibrary* library = window ? window->GetIndicatorLibrary() : nullptr;
    // 0 when no pane shows its title (or legend), 1 when all do, 2 when they differ.
    const auto agreement = [&](bool (QvGraph::CZone::*shown)() const) {
        int on = 0, off = 0;
        for (const auto& zone : m_graph->GetZones()) ((*zone).*shown)() ? ++on : ++off;
        return on == 0 ? 0 : off == 0 ? 1 : 2;
    };
    CGraphTemplateData record(library);
    record.GetGraphSettings() = m_graph->GetSettings();
    // The dialog must show what the panes really do, so the two values copied with the settings
    // are replaced by ones counted from the panes.
    record.GetGraphSettings().headershow = agreement(&QvGraph::CZone::GetTitleShow);
    record.GetGraphSettings().legendshow = agreement(&QvGraph::CZone::GetLegendShow);
    record.GetTradeInfoFlags() = m_graph->GetTradeInfoSettings();
    // The template's name is given only while the chart still matches it, that is while
    // m_noTemplate is false.
    if (!m_noTemplate) record.SetName(m_template.GetName());
    const std::string caption = platform::ui::LoadStringText(IDS_CHART_WINDOW_SETTINGS);
    CGraphSettingsSheet sheet(kTemplateSheetOwn, record, nullptr, caption.c_str(), m_isStrategyChart,
                              MakeGraphTemplatePages(record, library));
    sheet.DoModal(ActiveWindowOr(m_hWnd));
    // The record is taken over only when the sheet reports 1; otherwise the edits in it are
    // dropped with the record. The repaint below runs either way.
    if (sheet.GetResult() == 1) {
        m_graph->SetSettings(record.GetGraphSettings());
        m_graph->SetTradeInfoFlags(record.GetTradeInfoFlags());
        ApplyTemplateLook(record.GetGraphSettings());
        m_noTemplate = true;
    }
    m_graph->InvalidateAll();
    m_needRedraw = true;
    Redraw(true);
}
