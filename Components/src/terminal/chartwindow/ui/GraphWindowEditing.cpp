// Editing the chart in place: the period switch and the wheel, the keys and the double click, the
// removal of series, drawings, indicators and emptied zones, and the small messages other windows
// drive a chart with (a zone to add, a template changed, print, the client changed).
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/GraphConfigEdit.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/GraphWindowMenuIds.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/templates/TemplateStore.h"

using namespace chart_menu;

namespace {

// Answered by the main window: a print request (wParam, owned by the main window from then on) and
// its action (lParam).
constexpr UINT kEditPrintJobMessage = WM_USER + 61;
// Sent for the trade mark under the cursor on a double click, by way of SendMarkCommand.
constexpr UINT kEditSetLevelCommand = 33468;
constexpr const char* kEditEquityKey = "tabEquity.I_PROFIT";
constexpr const char* kEditMinuteVolumeKey = "tabTradesMin.I_LASTVOLLOT";

// Counts checked series only. A series that is made but not shown does not keep its instrument in
// a pane, which is why DeleteEmptyInZone can remove an instrument that still has one.
bool AnyShown(const SGraphConfigInstrument& instrument) {
    return std::any_of(instrument.params.begin(), instrument.params.end(),
                       [](const SGraphConfigParam& p) { return p.check; });
}

bool HasIndicator(const SGraphConfigZone& zone, const std::string& key) {
    return std::any_of(zone.mathmodels.begin(), zone.mathmodels.end(),
                       [&](const SGraphConfigMathModel& m) { return m.key == key; });
}

}  // namespace

// The minute volume of an instrument that leaves a zone stays made where the same instrument is shown
// elsewhere: its candles' volume profile reads it.
void CGraphWindow::MarkVolumeElsewhere(const SGraphConfigInstrument& leaving) {
    // Called while the leaving entry is still in the config, so it is told apart by its address;
    // its twin is matched by code and market.
    for (SGraphConfigZone& other : m_graphConfig)
        for (SGraphConfigInstrument& same : other.instruments) {
            if (&same == &leaving || same.seccode != leaving.seccode || same.market != leaving.market)
                continue;
            for (SGraphConfigParam& param : same.params)
                if (param.key == kEditMinuteVolumeKey) {
                    // A volume that is shown or already made needs nothing, and the entry is then
                    // not flagged as changed.
                    if (!param.check && !param.onlycreate) {
                        param.onlycreate = true;
                        same.seriesChanged = true;
                    }
                    // One place is enough: the search ends at the first twin that has the volume
                    // parameter, whether or not it had to be changed.
                    return;
                }
        }
}

// ---- the period and the wheel ----

void CGraphWindow::OnSetPeriod(UINT id) {
    // An id that names no period ends here without a message. The wheel relies on this, as it
    // passes on the answer of WheelPeriodCommand unchecked.
    int newType = 0, newPeriod = 0;
    if (!PeriodOfCommand(id, newType, newPeriod) || !m_graph || m_graphConfig.empty()) return;
    // Either flag is enough to refuse. Without a message service the refusal is silent, and
    // built-in texts stand in for empty resource strings.
    if (m_isStrategyChart || m_graph->IsStrategyChart()) {
        app::IMessages* messages = ChartWindowServices().messages;
        const std::string text = messages ? messages->LoadString(IDS_CHART_PERIOD_STRATEGY) : std::string();
        const std::string caption = messages ? messages->LoadString(IDS_CHART_PERIOD_CAPTION) : std::string();
        if (messages)
            messages->MessageBoxText(
                m_hWnd, text.empty() ? "На графике работает стратегия, изменение периода невозможно." : text,
                caption.empty() ? "Изменение периода" : caption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Cleared before the switch, so that the flags ApplyGraphConfig meets come from this change of
    // period alone.
    ClearChangeFlags(m_graphConfig);
    m_noTemplate = true;
    int oldPeriod = 1, oldType = kIntervalMinutes;
    // The old interval has to be read, and the scale adjusted with it, before SwitchConfigPeriod
    // overwrites it in the config.
    GetInterval(m_graphConfig, oldPeriod, oldType);
    m_scaleState.Rescale(m_graph.get(), oldPeriod, newPeriod);
    SwitchConfigPeriod(m_graphConfig, oldType, oldPeriod, newType, newPeriod, m_template.GetFieldSettings());
    ApplyGraphConfig();
    UpdateTitle();
    m_needRedraw = true;
    Redraw(false);
}

// Plain wheel scrolls, Ctrl zooms, Ctrl with Alt changes the period; Alt alone does nothing. A
// positive count scrolls left or zooms in.
void CGraphWindow::OnMouseWheel(int delta, bool ctrl, bool alt) {
    if (!m_graph) return;
    // A delta that does not yield a step gives 0 and is kept out of all three actions.
    const int steps = m_wheelSteps.Add(delta);
    if (steps == 0) return;
    const int count = steps < 0 ? -steps : steps;
    if (!ctrl && !alt) {
        if (!NeedsScrollBar()) return;
        // One scroll message goes out for each step, so three steps move the chart as three clicks
        // on the scroll bar's arrow would.
        for (int k = 0; k < count; ++k)
            SendMessage(m_hWnd, WM_HSCROLL, MAKEWPARAM(steps > 0 ? SB_LINELEFT : SB_LINERIGHT, 0), 1);
    } else if (ctrl && !alt) {
        for (int k = 0; k < count; ++k) steps > 0 ? ZoomIn() : ZoomOut();
    } else if (ctrl && alt) {
        int period = 1, type = kIntervalMinutes;
        GetInterval(m_graphConfig, period, type);
        // The signed count goes over as a whole, so a fast turn leads to one change of period and
        // one rebuild, not one for each step.
        OnSetPeriod(WheelPeriodCommand(type, period, steps));
    }
}

// ---- keys and the double click ----

void CGraphWindow::OnKeyDown(WPARAM key) {
    if (!m_graph) return;
    // SB_LINEUP and SB_LINEDOWN have the same values as SB_LINELEFT and SB_LINERIGHT, so the arrow
    // keys send the very messages the wheel does.
    if (key == VK_LEFT || key == VK_RIGHT) {
        if (NeedsScrollBar())
            SendMessage(m_hWnd, WM_HSCROLL, MAKEWPARAM(key == VK_LEFT ? SB_LINEUP : SB_LINEDOWN, 0), 1);
    } else if (key == VK_DELETE) {
        DeleteSelected();
    }
}

// What the window cannot edit yet says so through the command that would open its dialog.
void CGraphWindow::OnLButtonDblClk(LPARAM lParam) {
    if (!m_graph) return;
    // An empty chart has nothing to hit, so the double click offers to add a graph.
    if (m_graph->GetZones().empty()) {
        SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kMenuAddGraph, 0), 0);
        return;
    }
    if (m_graphConfig.empty()) return;
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The graph is told the point before the object under the cursor is taken.
    // TakeObjectUnderCursor leaves its finding in the m_sel members, which are read from here on.
    m_graph->SetMousePoint(point);
    const int zone = m_graph->FindZoneAt(point);
    const bool valid = zone >= 0 && zone < static_cast<int>(m_graphConfig.size());
    if (valid && !PassesMarketFilter(point)) return;
    TakeObjectUnderCursor();
    QvGraph::CGraphDraw* series = m_selSeries;
    if (!series || !valid) {
        // Without a series the order decides when several objects are set: drawing, trade mark,
        // indicator, and last the pane itself, which is not offered for editing on a strategy
        // chart.
        if (m_selDrawing) {
            SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kMenuDrawingSettings, 0), 0);
        } else if (m_selTradeItem) {
            SendMarkCommand(kEditSetLevelCommand, *m_selTradeItem);
        } else if (m_selIndicator) {
            // The command carries no pane, so the index has to be stored before the message:
            // SendMessage returns only after the command was handled.
            m_iContextMenuZone = zone;
            SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kMenuIndicatorSettings, 0), 0);
        } else if (zone >= 0 && !m_isStrategyChart) {
            m_iContextMenuZone = zone;
            SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kMenuEditGraph, 0), 0);
        }
        return;
    }
    // On a strategy chart the equity series opens its own settings, always for pane 0; a double
    // click on another series goes on to the test below.
    if (m_isStrategyChart) {
        if (m_selSeries && m_selSeries->GetName() == kEditEquityKey) {
            m_iContextMenuZone = 0;
            SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kMenuSeriesSettings, 0), 0);
            return;
        }
    }
    ClearChangeFlags(m_graphConfig);
    const std::string model = series->GetGraphModel() ? series->GetGraphModel()->GetName() : std::string();
    const auto& instruments = m_graphConfig[static_cast<size_t>(zone)].instruments;
    // The edit dialog is opened only if the pane's config really has the instrument of this
    // series.
    if (std::any_of(instruments.begin(), instruments.end(),
                    [&](const SGraphConfigInstrument& i) { return i.ModelName() == model; })) {
        m_iContextMenuZone = zone;
        SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kMenuEditGraph, 0), 0);
    }
}

// ---- removals ----

bool CGraphWindow::DeleteSelected() {
    // Tries the selections in a fixed order, series, drawing, indicator, trade mark, and removes
    // one object for each call. The result tells whether something was acted on; a strategy chart
    // is left alone.
    if (!m_graph || m_graph->IsStrategyChart()) return false;
    if (QvGraph::CGraphDraw* series = m_graph->GetSelectedSeriesDraw()) {
        const auto& zones = m_graph->GetZones();
        for (size_t z = 0; z < zones.size(); ++z)
            for (const auto& [order, draw] : zones[z]->GetGraphDraws())
                if (draw.get() == series) {
                    // The removal rebuilds the graph, so the containers being walked are not valid
                    // afterwards and the loop has to be left at once.
                    deleteGraph(static_cast<int>(z), series);
                    return true;
                }
    }
    if (QvGraph::CGraphModelDraw* drawing = m_graph->GetSelectedGraphModelDraw()) {
        deleteGraphModel(drawing);
        return true;
    }
    if (QvGraph::CMathModelDraw* indicator = m_graph->GetSelectedMathModelDraw()) {
        // The pane of an indicator is looked up in the config by key, and the first one that has
        // it is taken.
        for (size_t z = 0; z < m_graphConfig.size(); ++z)
            if (HasIndicator(m_graphConfig[z], indicator->GetKey())) {
                deleteMathModel(static_cast<int>(z), indicator);
                return true;
            }
    }
    if (m_graph->GetSelectedTradeInfo()) {
        // Cancelling an order from the chart is the trading overlay's; the command says what it does.
        m_selTradeItem = m_graph->GetSelectedTradeInfo();
        SendMarkCommand(kMenuDeleteLevel, *m_selTradeItem);
        return true;
    }
    return false;
}

// Takes a series out by way of the config: it is unchecked there, emptied entries are cleaned up,
// and applying the config brings the graph into line. Bad input, or a draw the config does not
// know, is thrown before anything but the change flags was touched.
void CGraphWindow::deleteGraph(int zoneIndex, QvGraph::CGraphDraw* draw) {
    if (m_graphConfig.empty() || !draw || zoneIndex < 0 ||
        zoneIndex >= static_cast<int>(m_graphConfig.size()))
        throw Win32::CException("CGraphWindow::deleteGraph", "Invalid parameters");
    ClearChangeFlags(m_graphConfig);
    SGraphConfigZone& zone = m_graphConfig[static_cast<size_t>(zoneIndex)];
    const std::string model = draw->GetGraphModel() ? draw->GetGraphModel()->GetName() : std::string();
    const auto instrument =
        std::find_if(zone.instruments.begin(), zone.instruments.end(),
                     [&](const SGraphConfigInstrument& i) { return i.ModelName() == model; });
    if (instrument == zone.instruments.end())
        throw Win32::CException("CGraphWindow::deleteGraph", "Invalid config");
    const auto series = std::find_if(instrument->params.begin(), instrument->params.end(),
                                     [&](const SGraphConfigParam& p) { return p.key == draw->GetName(); });
    if (series == instrument->params.end())
        throw Win32::CException("CGraphWindow::deleteGraph", "Invalid config");
    // The parameter stays in the list, unchecked, so the instrument can show it again later.
    series->check = false;
    series->changed = true;
    instrument->seriesChanged = true;
    m_noTemplate = true;
    // The draw goes with the rebuild: nothing may keep pointing at it.
    if (m_selSeries == draw) m_selSeries = nullptr;
    m_graph->ClearSelection();
    // Has to run before the config is applied, while the index still names the same pane in both
    // lists. It may erase the instrument or the whole pane, so the references above are dead after
    // it.
    DeleteEmptyInZone(zoneIndex);
    ApplyGraphConfig();
}

// Removes a drawing so that UndoLast can bring it back. It works for drawings of a pane and for
// those that belong to the chart as a whole, whose GetZone is null.
void CGraphWindow::deleteGraphModel(QvGraph::CGraphModelDraw* drawing) {
    if (!drawing) throw Win32::CException("CGraphWindow::deleteGraphModel", "Invalid parameter");
    QvGraph::SGraphModelDrawParameters state(drawing->GetGraphModelType());
    // The state is taken while the drawing is still in place; UndoLast hands it to RestoreState.
    drawing->SaveState(state, m_graph->GetLastMousePoint());
    // The stack owns the drawing until the undo gives it back.
    m_graph->GetUndoStack().Push(SUndoStackElement(drawing, state, true));
    if (QvGraph::CZone* zone = drawing->GetZone())
        zone->RemoveGraphModelDraw(drawing);
    else
        m_graph->RemoveGraphModelDraw(drawing);
    if (m_selDrawing == drawing) m_selDrawing = nullptr;
    ReleaseCapture();
    m_graph->ClearSelection();
    m_graph->InvalidateAll();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Removes an indicator from config and graph. An index outside the config skips the config part,
// but the draw is still removed from whichever pane holds it.
void CGraphWindow::deleteMathModel(int zoneIndex, QvGraph::CMathModelDraw* draw) {
    if (!draw) throw Win32::CException("CGraphWindow::deleteMathModel", "NULL parameter");
    const bool valid = zoneIndex >= 0 && zoneIndex < static_cast<int>(m_graphConfig.size());
    if (valid) {
        // The config entry has to be gone before DeleteEmptyInZone runs, or the drawings made on
        // this indicator would still count as having one. The key is read here, while the draw
        // still exists.
        auto& models = m_graphConfig[static_cast<size_t>(zoneIndex)].mathmodels;
        const auto found = std::find_if(models.begin(), models.end(), [&](const SGraphConfigMathModel& m) {
            return m.key == draw->GetKey();
        });
        if (found != models.end()) models.erase(found);
    }
    if (m_selIndicator == draw) m_selIndicator = nullptr;
    for (const auto& zone : m_graph->GetZones()) {
        const auto& draws = zone->GetMathModelDraws();
        // The pane is found by the draw's address and not by the index. The loop ends with the
        // removal, which changes the container behind the reference.
        if (std::any_of(draws.begin(), draws.end(), [&](const auto& each) { return each.second == draw; })) {
            zone->RemoveMathModelDraw(draw);
            break;
        }
    }
    m_noTemplate = true;
    m_graph->ClearSelection();
    if (valid) DeleteEmptyInZone(zoneIndex);
    RefreshChart();
}

// Cleans up a pane after its config was edited: drawings on vanished curves go, then instruments
// that show nothing, then the pane itself if it is empty. Callers uncheck or erase in the config
// first, and this brings the graph after it. Config and graph must still have the pane at the same
// index, otherwise it throws.
void CGraphWindow::DeleteEmptyInZone(int zoneIndex) {
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(m_graphConfig.size()))
        throw Win32::CException("CGraphWindow::DeleteEmptyInZone", "Invalid parameter nZone");
    if (!m_graph || zoneIndex >= static_cast<int>(m_graph->GetZones().size()))
        throw Win32::CException("CGraphWindow::DeleteEmptyInZone",
                                "Config & graph incompatibility. \"nZone >= zones.size()\"");
    SGraphConfigZone& entry = m_graphConfig[static_cast<size_t>(zoneIndex)];
    QvGraph::CZone& zone = *m_graph->GetZones()[static_cast<size_t>(zoneIndex)];

    // Drawings on an indicator that is gone.
    std::vector<QvGraph::CGraphModelDraw*> orphans;
    // Collected first and deleted afterwards, because deleteGraphModel takes the drawing out of
    // the list being walked. A drawing without an indicator key does not depend on an indicator
    // and stays.
    for (QvGraph::CGraphModelDraw* drawing : zone.GetGlyphs())
        if (!drawing->GetCalcFunDataKey().empty() && !HasIndicator(entry, drawing->GetCalcFunDataKey()))
            orphans.push_back(drawing);
    for (QvGraph::CGraphModelDraw* drawing : orphans) deleteGraphModel(drawing);
    // The saved drawings go by the same test as the live ones, so config and pane keep telling the
    // same story.
    std::erase_if(entry.graphmodels, [&](const SGraphConfigGraphModel& saved) {
        return !saved.calcfundatakey.empty() && !HasIndicator(entry, saved.calcfundatakey);
    });

    // The index moves on only past an instrument that stays. With A showing nothing and B showing
    // a series, A is erased at 0, B slides to 0 and is looked at next; stepping on after the erase
    // would skip it.
    for (size_t i = 0; i < entry.instruments.size();) {
        SGraphConfigInstrument& instrument = entry.instruments[i];
        const std::string model = instrument.ModelName();
        // Every unchecked series is gone through, not just the one removed last, and drawings on
        // it are deleted the way the user would do it, so they can be undone.
        for (const SGraphConfigParam& param : instrument.params) {
            if (param.check) continue;
            std::vector<QvGraph::CGraphModelDraw*> drawn;
            for (QvGraph::CGraphModelDraw* drawing : zone.GetGlyphs())
                if (drawing->GetCurveKey() == param.key && drawing->GetGraphModel() &&
                    drawing->GetGraphModel()->GetName() == model)
                    drawn.push_back(drawing);
            for (QvGraph::CGraphModelDraw* drawing : drawn) deleteGraphModel(drawing);
            std::erase_if(entry.graphmodels,
                          [&](const SGraphConfigGraphModel& saved) { return saved.curvekey == param.key; });
        }
        if (AnyShown(instrument)) {
            ++i;
            continue;
        }
        for (const SGraphConfigParam& param : instrument.params) {
            // Has to happen while the entry is still in the list: the reference is needed for the
            // comparison by address and dies with the erase below.
            if (param.key == kEditMinuteVolumeKey) MarkVolumeElsewhere(instrument);
            if (!zone.HasGraphDraw(param.key, model)) continue;
            QvGraph::SGraphDrawParams params = MakeDrawParams(instrument, param);
            // AddGraphDraw serves for removal as well; the operation in the parameters decides.
            // Curves the pane has no draw for were skipped above.
            params.operation = QvGraph::kDrawRemove;
            m_graph->AddGraphDraw(model, zoneIndex, param.key, params);
        }
        // Nothing re-creates a draw for the entry once it is gone.
        entry.instruments.erase(entry.instruments.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Normalising serves to compare several curves, so it is switched off when one is left. Saved
    // drawings count too: one shown series and no drawing make 1 and end it, one series and one
    // drawing make 2 and keep it.
    if (entry.graphmodels.size() <= 1 && zone.GetNorm()) {
        size_t shown = entry.graphmodels.size();
        for (const SGraphConfigInstrument& instrument : entry.instruments)
            for (const SGraphConfigParam& param : instrument.params)
                if (param.check && !param.onlycreate) ++shown;
        if (shown == 1) zone.SetNorm(false);
    }

    if (entry.instruments.empty() && entry.mathmodels.empty()) {
        // The pane's draws are about to go, so no selection may keep pointing at them.
        m_selSeries = nullptr;
        m_selIndicator = nullptr;
        m_graph->ClearSelection();
        // Both calls take an index, and removing the pane shifts those behind it, so its models
        // have to go first. The config entry follows at the same index to keep the two lists
        // parallel. The references taken at the top are dead from here on.
        m_graph->DeleteZoneModels(zoneIndex);
        m_graph->RemoveZone(zoneIndex);
        m_graphConfig.erase(m_graphConfig.begin() + zoneIndex);
        if (m_iContextMenuZone >= static_cast<int>(m_graphConfig.size())) m_iContextMenuZone = -1;
        m_graph->InvalidateAll();
        m_needRedraw = true;
        Redraw(false);
    }
}

// Takes back the last step. An entry that owns its object is a deleted drawing, which is first put
// back into its pane or the chart; for other entries the object is still in place and just its
// state is restored.
void CGraphWindow::UndoLast() {
    if (!m_graph) return;
    m_graph->DeselectAll();
    CUndoStack& stack = m_graph->GetUndoStack();
    if (stack.IsEmpty()) return;
    SUndoStackElement& top = stack.Top();
    if (top.ownsObject) {
        // A deleted drawing goes back where it was, when its zone is still there.
        auto* drawing = dynamic_cast<QvGraph::CGraphModelDraw*>(top.object);
        QvGraph::CZone* zone = drawing ? drawing->GetZone() : nullptr;
        const auto& zones = m_graph->GetZones();
        // The pane may have been removed since the deletion, so its pointer is only compared with
        // those of the living panes and not followed until one matches. A null pane means a
        // drawing of the chart itself.
        const bool zoneKept =
            !zone || std::any_of(zones.begin(), zones.end(), [&](const auto& z) { return z.get() == zone; });
        if (!drawing || !zoneKept) {
            // Its pane went since: the entry's drawing has nowhere to go back to.
            CUndoStackObject* object = top.object;
            stack.Pop();
            delete object;
            return;
        }
        if (zone)
            zone->AttachModelDraw(drawing);
        else
            m_graph->RestoreChartFigure(drawing);
        // The pane or the chart owns the drawing again, so the entry gives up its claim before it
        // is popped.
        top.ownsObject = false;
    }
    // The state is put back only after the drawing has its place again.
    top.object->RestoreState(top.state.get());
    // A drawing brought back is the chart's selection, as a click would make it: Delete acts on it.
    if (auto* drawing = dynamic_cast<QvGraph::CGraphModelDraw*>(top.object)) {
        m_graph->DeselectZoneModelDraws();
        m_graph->ClearSelection();
        m_graph->SetSelectedModelDraw(drawing);
    }
    top.object->SetSelected(true);
    // The pop comes last because top is a reference into the stack; every use of it has to be
    // over.
    stack.Pop();
    RefreshChart();
}

// ---- messages of other windows ----

void CGraphWindow::OnAddZone(const SGraphConfigZone* description) {
    if (!description || !m_graph) return;
    auto* server = static_cast<CServerController*>(GetSupport());
    // Until the server is ready the description waits in a queue. It is copied, as the pointer
    // belongs to the sender. With no server at all the pane is added at once.
    if (server && !server->IsReady()) {
        m_pendingZones.push_back(*description);
        return;
    }
    AddZoneNow(*description);
}

void CGraphWindow::AddPendingZones() {
    if (!m_graph) return;
    // The queue is emptied before the loop starts, so a pane queued while the others are being
    // added lands in the fresh list and does not disturb the walk. Without a graph the method
    // returns earlier and the queue is kept.
    for (const SGraphConfigZone& zone : std::exchange(m_pendingZones, {})) AddZoneNow(zone);
}

// Appends the pane to config and graph alike, so that both have it at the same index, and then
// builds its instruments one by one.
void CGraphWindow::AddZoneNow(const SGraphConfigZone& description) {
    platform::ui::WaitCursor wait;
    m_graphConfig.push_back(description);
    const size_t index = m_graphConfig.size() - 1;
    m_graph->AddZone(std::make_unique<QvGraph::CZone>(m_graph.get()), true);
    m_graph->GetZones().back()->SetName(description.name);
    for (size_t i = 0; i < m_graphConfig[index].instruments.size(); ++i) RebuildInstrument(index, i);
    // The interval comes from the first instrument of the first pane, which may be the one just
    // added. front() is valid here because of the push above.
    if (m_graphConfig.front().instruments.empty()) return;
    m_graph->SetIntervalType(m_graphConfig.front().instruments.front().intervalType);
    m_graph->RefitTimeAxis();
    m_noTemplate = true;
    SetPriceVolumeLayout(false);
    UpdateTitle();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// With a name the chart takes on that template and follows it from then on. Without one the stored
// templates have changed, and the chart checks its own: gone, it follows none; still there, it is
// applied again unless the chart was edited meanwhile.
void CGraphWindow::OnTemplateChanged(const std::string* name) {
    if (!m_graph) return;
    if (name) {
        ApplyTemplate(*name, true);
        m_noTemplate = false;
        return;
    }
    app::IMainWindowServices* window = ChartWindowServices().window;
    CGraphTemplateData stored(window ? window->GetIndicatorLibrary() : nullptr);
    const std::string own = m_template.GetName();
    if (own.empty()) return;
    // The load only tells whether the template still exists; ApplyTemplate goes by the name.
    if (!stored.LoadTemplate(kTemplateGraph, own)) {
        // The template is gone: the chart keeps its look and follows none.
        m_template.SetName("");
        m_templateName.clear();
        return;
    }
    if (!m_noTemplate) ApplyTemplate(own, true);
}

LRESULT CGraphWindow::OnPrintRequest(WPARAM wParam, LPARAM lParam) {
    auto request = std::make_unique<SPrintRequest>();
    request->mode = SPrintRequest::kChart;
    request->chart = this;
    // 0 asks for a preview, or for a repeated one if lParam says so, 1 prints, and other values
    // repeat the preview.
    const LPARAM action =
        wParam == 0   ? (lParam == kPrintActionPreviewAgain ? kPrintActionPreviewAgain : kPrintActionPreview)
        : wParam == 1 ? kPrintActionPrint
                      : kPrintActionPreviewAgain;
    app::IMainWindowServices* window = ChartWindowServices().window;
    // If there is no main window or the message cannot be posted, the request still belongs to
    // this method and is freed on return.
    if (!window || !window->GetMainWindow() ||
        !PostMessage(window->GetMainWindow(), kEditPrintJobMessage, reinterpret_cast<WPARAM>(request.get()),
                     action))
        return 0;
    // Let go only after the post succeeded: the receiver owns the request now, and freeing it here
    // as well would destroy it twice.
    request.release();
    return 1;
}

// The chart is drawn as on the screen, at the page's size in screen pixels, and that picture is laid on
// the page: its fonts, lines and axes keep their look however fine the printer.
bool CGraphWindow::PrintChart(HDC dc, const RECT& area, double fontScale) {
    if (!m_graph || m_graph->GetZones().empty() || area.right <= area.left || area.bottom <= area.top)
        return false;
    // A page area 4800 wide at a scale of 4 is drawn 1200 pixels wide and stretched back to 4800.
    // A scale of zero or less counts as 1, and a tiny area still gets a picture of at least one
    // pixel.
    const double scale = fontScale > 0 ? fontScale : 1.0;
    const int width = std::max(1, static_cast<int>((area.right - area.left) / scale));
    const int height = std::max(1, static_cast<int>((area.bottom - area.top) / scale));
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP picture = CreateCompatibleBitmap(dc, width, height);
    // The former bitmap is kept because a bitmap cannot be deleted while it is selected into a
    // device context.
    const HGDIOBJ old = SelectObject(memory, picture);
    bool drawn = false;
    try {
        // Drops what was drawn for the window, so that the picture is made anew at the page's
        // size.
        m_graph->InvalidateAll();
        m_graph->Draw(memory, RECT{0, 0, width, height});
        drawn = StretchBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, 0,
                           0, width, height, SRCCOPY) != FALSE;
    } catch (...) {
        // The same release as on the normal path, then the error goes on to the caller; the graph
        // is marked for redrawing, as it may have been left drawn for the page.
        SelectObject(memory, old);
        DeleteObject(picture);
        DeleteDC(memory);
        m_graph->InvalidateAll();
        m_needRedraw = true;
        throw;
    }
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    // The screen's picture is drawn again for the window's own size.
    m_graph->InvalidateAll();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return drawn;
}

void CGraphWindow::OnClientChanged() {
    // The client matters only to a chart that trades by client; there the marks are built again
    // for the new one.
    if (!m_bTradeByClient || !m_graph) return;
    if (m_tradeInfo) m_tradeInfo->Rebuild();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}
