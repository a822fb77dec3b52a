// Drag and drop on the chart: a quotes or all-trades row dropped on it adds its instrument through the
// chart dialog; a series or an indicator dragged out of a pane goes into another pane, beside the panes
// (a new one) or into another chart, and leaves its old pane once it was taken. The records carry the
// dragged entries by value: a chart never reaches into the chart a record came from.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Resource.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/GraphConfigEdit.h"
#include "terminal/chartwindow/ui/GraphDlg.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Axis.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Indicators.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

// The series with this key does not leave the chart by dragging: StartDragFromChart returns before
// a drag begins when it is the one selected.
constexpr const char* kDropEquityKey = "tabEquity.I_PROFIT";
// The one curve an indicator may be computed on to enter a strategy pane; DropMathModel compares
// the dropped curve key with it.
constexpr const char* kDropMinuteLast = "tabTradesMin.I_LAST";
// Catalog types of the tables whose rows name an instrument a chart can show.
constexpr int kQuotesTableType = 1, kAllTradesTableType = 2;

void ShowDropCursor(int id) { SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(id))); }

// GetActiveWindow answers null while this thread has no active window, which can be so when a drag
// ends; the chart then owns the dialog itself.
HWND DropOwner(HWND window) {
    const HWND active = GetActiveWindow();
    return active ? active : window;
}

// The callers pass the number of panes before the new one is added, so a chart with two panes
// names its third "[2] Область" when the resource string is empty. The resource text serves as the
// printf format, so it may consume one int and nothing else. A longer name is cut to the buffer.
std::string DropZoneName(size_t entries) {
    const std::string format = platform::ui::LoadStringText(IDS_CHART_ZONE_NAME);
    char name[128];
    std::snprintf(name, sizeof name, format.empty() ? "[%d] Область" : format.c_str(),
                  static_cast<int>(entries));
    return name;
}

// A row's table without the "*" that names a family of tables.
std::string RowTableName(std::string name) {
    // Each end loses one star at most: "*name*" and "name*" both give "name". A lone "*" is empty
    // after the first step, and the second emptiness test keeps back() off an empty string.
    if (!name.empty() && name.front() == '*') name.erase(0, 1);
    if (!name.empty() && name.back() == '*') name.pop_back();
    return name;
}

// A last-price series dropped without its volume: the table's volume series is made, not shown, for
// the candles' volume profile.
void MarkDroppedVolume(SGraphConfigInstrument& instrument, const std::string& key) {
    // Just these two keys have a volume partner; with another key the entry stays as it is.
    const char* volume = key == "tabAllTrades.I_LAST"   ? "tabAllTrades.I_LASTVOLLOT"
                         : key == "tabTradesMin.I_LAST" ? "tabTradesMin.I_LASTVOLLOT"
                                                        : nullptr;
    if (!volume) return;
    // A volume series that is already shown keeps its state, since shown implies made; only an
    // unchecked one gets the flag.
    for (SGraphConfigParam& param : instrument.params)
        if (!param.check && param.key == volume) param.onlycreate = true;
}

}  // namespace

// ---- the drop target ----

bool CGraphWindow::CanDrop(const SDragDropData& data, POINT point) {
    // Answers while the drag hovers and sets the cursor to match, changing nothing in the chart. A
    // table row is judged by its table alone, because it goes through the dialog and not into the
    // pane under the cursor; the point matters only for series and indicators.
    if (!m_graph) return false;
    if (data.kind == SDragDropData::kTableRow) {
        auto* server = static_cast<CServerController*>(GetSupport());
        // A row belongs to the server it came from, so a chart of another server index refuses it.
        // DropInstrumentRow makes the same test again at the drop.
        if (!server || data.serverIndex != m_serverIndex) return false;
        const QvMeta::CTable* table = server->FindCatalogTable(RowTableName(data.name));
        if (!table || (table->GetType() != kQuotesTableType && table->GetType() != kAllTradesTableType))
            return false;
        ShowDropCursor(IDC_CHART_DROP_INTO_PANE);
        return true;
    }
    // The pointer form of any_cast gives null on a wrong type instead of throwing, so a record
    // whose kind and payload disagree, or whose payload is empty, is refused quietly.
    const bool series = data.kind == SDragDropData::kChartSeries &&
                        std::any_cast<SGraphConfigInstrument>(&data.entry) != nullptr;
    const bool indicator = data.kind == SDragDropData::kChartIndicator &&
                           std::any_cast<SGraphConfigMathModel>(&data.entry) != nullptr;
    if (!series && !indicator) return false;
    ScreenToClient(m_hWnd, &point);
    const int zone = m_graph->FindZoneAt(point);
    // A negative index means the point lies in no pane, and the drop will append a new one.
    if (zone < 0) {
        ShowDropCursor(IDC_CHART_DROP_NEW_PANE);
        return true;
    }
    // A pane index says something only together with its window: pane 1 of another chart may be
    // dropped into pane 1 here, while pane 1 of this chart may not go back into itself.
    if (data.sourceWindow == m_hWnd && zone == data.index) {
        ShowDropCursor(IDC_CHART_DROP_REFUSED);
        return false;
    }
    ShowDropCursor(IDC_CHART_DROP_INTO_PANE);
    return true;
}

void CGraphWindow::DragLeave() { ShowDropCursor(IDC_TABLEVIEW_DROP_NONE); }

// Routes the record to the handler of its kind and then brings the whole chart up to date. The
// screen point is converted once here; the handlers expect client coordinates. A row reports a
// copy, so its source gives nothing up, while the other two handlers set the effect themselves.
bool CGraphWindow::Drop(DWORD, const SDragDropData& data, POINT point, DWORD& effect) {
    effect = DROPEFFECT_NONE;
    if (!m_graph) return false;
    ScreenToClient(m_hWnd, &point);
    bool changed = false;
    try {
        switch (data.kind) {
            case SDragDropData::kTableRow:
                changed = DropInstrumentRow(data);
                if (changed) effect = DROPEFFECT_COPY;
                break;
            case SDragDropData::kChartSeries:
                changed = DropSeries(data, point, effect);
                break;
            case SDragDropData::kChartIndicator:
                changed = DropMathModel(data, point, effect);
                break;
            default:
                break;
        }
    } catch (const Win32::CException& e) {
        // Errors end here as a message and a drop that changed nothing for the caller; they do not
        // travel into the drag loop.
        ShowError(e.GetWhere(), e.GetMessage());
        changed = false;
    }
    // Tested a second time because a handler may have run a modal dialog since the first test. The
    // refresh below runs after a refused or failed drop too, as a handler may have altered the
    // graph before it stopped.
    if (!m_graph) return changed;
    SetPriceVolumeLayout(false);
    m_graph->InvalidateAll();
    m_graph->RefitTimeAxis();
    m_needRedraw = true;
    Redraw(true);
    return changed;
}

// ---- dragging out ----

bool CGraphWindow::FillSeriesDragData(SDragDropData& data, QvGraph::CGraphDraw* draw, int zone) const {
    // Fills the record for a series. It answers false on bad input, whereas getQvDataObject throws
    // for the same cases.
    if (!m_graph || !draw || zone < 0 || zone >= static_cast<int>(m_graphConfig.size())) return false;
    data.kind = SDragDropData::kChartSeries;
    data.name = draw->GetDisplayName();
    data.sourceWindow = m_hWnd;
    data.index = zone;
    data.serverIndex = m_serverIndex;
    const std::string model = draw->GetGraphModel() ? draw->GetGraphModel()->GetName() : std::string();
    for (const SGraphConfigInstrument& instrument : m_graphConfig[static_cast<size_t>(zone)].instruments) {
        if (instrument.ModelName() != model) continue;
        // The whole instrument entry travels, with its period and parameters, but every series
        // other than the dragged one is unchecked in the copy. With two series shown and the first
        // dragged, the copy shows just the first; DropSeries relies on this when it takes the
        // first checked parameter. The chart's own entry stays untouched.
        SGraphConfigInstrument copy = instrument;
        for (SGraphConfigParam& param : copy.params)
            if (param.key != draw->GetName()) param.check = false;
        data.entry = std::move(copy);
        break;
    }
    // With no matching instrument the payload stays empty, and the drop target refuses the record
    // because its any_cast finds nothing.
    return true;
}

// Fills the record for an indicator, found by its key in the pane's config. A draw without a
// config entry means that graph and config disagree, which is thrown; StartDragFromChart catches
// it and shows the message.
bool CGraphWindow::getQvDataObject(SDragDropData& data, QvGraph::CMathModelDraw* draw, int zone) const {
    constexpr const char* kWhere = "CGraphWindow::getQvDataObject";
    if (!m_graph) throw Win32::CException(kWhere, "m_graph == NULL");
    if (!draw || zone < 0 || zone >= static_cast<int>(m_graphConfig.size()))
        throw Win32::CException(kWhere, "Invalid parameters");
    data.kind = SDragDropData::kChartIndicator;
    data.name = draw->GetTitle();
    data.sourceWindow = m_hWnd;
    data.index = zone;
    data.serverIndex = m_serverIndex;
    const auto& models = m_graphConfig[static_cast<size_t>(zone)].mathmodels;
    const auto entry = std::find_if(models.begin(), models.end(),
                                    [&](const SGraphConfigMathModel& m) { return m.key == draw->GetKey(); });
    if (entry == models.end()) throw Win32::CException(kWhere, "Cannod find math model draw in config");
    data.entry = *entry;
    return true;
}

// Runs a whole drag from the chart's selection: finds the source pane, fills the record, waits for
// the drag to end, and takes the entry out of its old pane if it was accepted. A selected series
// goes before a selected indicator.
void CGraphWindow::StartDragFromChart() {
    if (!m_graph) return;
    try {
        QvGraph::CGraphDraw* series = m_selSeries;
        QvGraph::CMathModelDraw* indicator = m_selIndicator;
        if (series && series->GetName() == kDropEquityKey) return;
        if (!series && !indicator) return;
        // The pane is found by the address of the draw, because the selection holds only the draw.
        // The outer loop stops at the first pane that has it; a selection found in no pane starts
        // no drag.
        const auto& zones = m_graph->GetZones();
        int zone = -1;
        for (size_t z = 0; z < zones.size() && zone < 0; ++z) {
            if (series) {
                for (const auto& [axis, draw] : zones[z]->GetGraphDraws())
                    if (draw.get() == series) zone = static_cast<int>(z);
            } else {
                for (const auto& [axis, draw] : zones[z]->GetMathModelDraws())
                    if (draw == indicator) zone = static_cast<int>(z);
            }
        }
        if (zone < 0) return;
        // Only a series is held back here; an indicator may be dragged out of a strategy pane.
        if (series && IsStrategyZone(zone)) {
            WarnStrategyZone();
            return;
        }
        SDragDropData data;
        if (series ? !FillSeriesDragData(data, series, zone) : !getQvDataObject(data, indicator, zone))
            return;
        // The draws may be gone when the drag ends (a drop here rebuilds): they are found again by name.
        const std::string model =
            series && series->GetGraphModel() ? series->GetGraphModel()->GetName() : std::string();
        const std::string key = series ? series->GetName() : indicator->GetKey();
        // The call returns when the drag is over, so the record can live on this stack. A drop on
        // this same chart has already run inside it, and panes, draws and config may differ
        // afterwards.
        const DWORD effect = platform::ui::DoDragDrop(m_hWnd, kDragDropDataFormat, &data,
                                                      DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
        // The release ended the drag, not the chart's press.
        if (m_graph) m_graph->OnLButtonUp();
        ReleaseCapture();
        // The selected draws may have been destroyed by the drop, so the pointers are cleared
        // before anything can use them.
        m_selSeries = nullptr;
        m_selIndicator = nullptr;
        // Other effects, such as the copy a table row reports, leave the source as it is. The
        // index still names the source pane after a drop beside the panes, since a new pane is
        // appended at the end; the range test covers a config that has shrunk.
        if (!m_graph || effect != kDropAccepted || m_graphConfig.empty() ||
            zone >= static_cast<int>(m_graphConfig.size()))
            return;
        m_graph->ClearSelection();
        SGraphConfigZone& entry = m_graphConfig[static_cast<size_t>(zone)];
        // From here the old pointer tells only which of the two kinds was dragged. It must not be
        // dereferenced: the draw it named may be gone, and the lookups below go by the copied
        // names.
        if (series) {
            ClearChangeFlags(m_graphConfig);
            const auto instrument =
                std::find_if(entry.instruments.begin(), entry.instruments.end(),
                             [&](const SGraphConfigInstrument& i) { return i.ModelName() == model; });
            if (instrument == entry.instruments.end()) return;
            const auto param = std::find_if(instrument->params.begin(), instrument->params.end(),
                                            [&](const SGraphConfigParam& p) { return p.key == key; });
            if (param == instrument->params.end()) return;
            // The series is unchecked, not erased, so the instrument keeps its parameter list. If
            // it was the last one shown, DeleteEmptyInZone takes out the whole instrument, and the
            // pane too when nothing else is left in it.
            param->check = false;
            param->changed = true;
            instrument->seriesChanged = true;
            m_noTemplate = true;
            // This may erase the instrument or the pane, so the iterators and the zone reference
            // above are not valid after it.
            DeleteEmptyInZone(zone);
            ApplyGraphConfig();
        } else {
            // The config entry goes first: DeleteEmptyInZone decides by the config which drawings
            // have lost their indicator and whether the pane is empty.
            std::erase_if(entry.mathmodels, [&](const SGraphConfigMathModel& m) { return m.key == key; });
            if (zone < static_cast<int>(m_graph->GetZones().size())) {
                QvGraph::CZone& pane = *m_graph->GetZones()[static_cast<size_t>(zone)];
                // The draw is only remembered in the loop and removed after it, because removal
                // changes the container being walked.
                QvGraph::CMathModelDraw* left = nullptr;
                for (const auto& [axis, draw] : pane.GetMathModelDraws())
                    if (draw->GetKey() == key) left = draw;
                if (left) pane.RemoveMathModelDraw(left);
            }
            m_noTemplate = true;
            DeleteEmptyInZone(zone);
            RefreshChart();
        }
        UpdateTitle();
    } catch (const Win32::CException& e) {
        ShowError(e.GetWhere(), e.GetMessage());
    } catch (...) {
    }
}

// ---- drops ----

bool CGraphWindow::DropInstrumentRow(const SDragDropData& data) {
    // Adds the row's instrument by way of the dialog. The checks of CanDrop are repeated in part,
    // as the table is now needed from the data source and not from the catalog.
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!m_graph || !server || data.serverIndex != m_serverIndex) return false;
    const std::string tableName = RowTableName(data.name);
    QvController::CBaseDataSrc* source = server->GetDataSource();
    const QvDb2::CTable* table = source ? source->GetTable(tableName.c_str()) : nullptr;
    if (!table) return false;
    // The name is read only for server index 0 and a table that has the column; otherwise it stays
    // empty and the market code and column describe the row.
    const std::string name = data.serverIndex == 0 && table->GetColumnIndex("I_NAME", -1) >= 0
                                 ? std::string(data.values.GetField(*table, "I_NAME").GetString())
                                 : std::string();
    const std::string market = server->GetRowMarketCode(*table, data.values);
    if (!m_graphConfig.empty()) {
        const auto& first = m_graphConfig.front().instruments;
        // A first pane without instruments refuses the row. This also guarantees that
        // front().instruments.front() exists where the period is copied further down.
        if (first.empty()) return false;
        // An instrument the first pane already has is not added again. The row's name may match
        // either the code or the name, but the market must match as well.
        if (std::any_of(first.begin(), first.end(), [&](const SGraphConfigInstrument& i) {
                return (i.seccode == name || i.name == name) && i.market == market;
            }))
            return false;
    }
    SNewZoneRequest request;
    request.market = market;
    request.name = name;
    request.table = tableName;
    request.field = data.column;
    request.server = data.serverIndex;
    request.opendate = 1;
    // The new instrument takes the dates of the first one, so that the panes cover the same
    // period; an empty chart leaves them at their defaults.
    if (!m_graphConfig.empty()) {
        request.from = m_graphConfig.front().instruments.front().from;
        request.to = m_graphConfig.front().instruments.front().to;
    }
    request.pointAndFigure = m_pointAndFigure;
    if (!createNewZoneStruct(request)) return false;
    CGraphDlg dialog(CGraphDlg::kAdding, m_graphConfig, true, m_pointAndFigure, false, server);
    dialog.SetFieldDefaults(m_template.GetFieldSettings());
    dialog.SetZoneIndex(0);
    if (dialog.DoModal(DropOwner(m_hWnd)) == IDCANCEL) return false;
    // With this set, OnTemplateChanged no longer lays a newly stored template over the chart. It
    // is set only once the dialog was accepted.
    m_noTemplate = true;
    ApplyDialogResult(dialog, EDialogSource::kDrop);
    UpdateTitle();
    ReloadData();
    return true;
}

// Puts the dropped series into the pane under the point or into a new one. The config is edited
// first and RebuildInstrument then brings the graph into line with that one entry.
bool CGraphWindow::DropSeries(const SDragDropData& data, POINT point, DWORD& effect) {
    effect = kDropAccepted;
    if (!m_graph) return false;
    const int target = m_graph->FindZoneAt(point);
    if (target >= 0 && IsStrategyZone(target)) {
        WarnStrategyZone();
        return false;
    }
    const auto* dropped = std::any_cast<SGraphConfigInstrument>(&data.entry);
    if (!dropped) return false;
    SGraphConfigInstrument entry = *dropped;
    // An entry whose series is only made, not shown, has nothing to show here.
    const auto shown = std::find_if(entry.params.begin(), entry.params.end(),
                                    [](const SGraphConfigParam& p) { return p.check; });
    if (shown == entry.params.end()) return false;
    // Both names are copied now, because the entry may be moved into the config below while they
    // are still needed.
    const std::string key = shown->key, model = entry.ModelName();
    const auto& zones = m_graph->GetZones();
    // The sizes are cast to int so that -1, no pane, passes both tests; in an unsigned comparison
    // it would become the largest value and every drop beside the panes would be refused.
    if (target >= static_cast<int>(m_graphConfig.size()) || target >= static_cast<int>(zones.size()))
        return false;
    m_noTemplate = true;
    // A series from another chart may carry other dates; it takes those of this chart's first
    // instrument.
    if (!m_graphConfig.empty() && !m_graphConfig.front().instruments.empty()) {
        entry.from = m_graphConfig.front().instruments.front().from;
        entry.to = m_graphConfig.front().instruments.front().to;
    }
    // Flags of earlier edits are cleared so that those set from here on describe this drop alone.
    ClearChangeFlags(m_graphConfig);
    entry.seriesChanged = true;
    MarkDroppedVolume(entry, key);
    if (target < 0) {
        SGraphConfigZone zone;
        zone.changed = true;
        zone.name = DropZoneName(m_graphConfig.size());
        zone.servertype = data.serverIndex;
        zone.instruments.push_back(std::move(entry));
        m_graphConfig.push_back(std::move(zone));
        // Config and graph hold their panes in the same order and are indexed alike, so both get
        // the new one at the end. The rebuild then addresses it as the last pane with its only
        // instrument, 0.
        m_graph->AddZone(std::make_unique<QvGraph::CZone>(m_graph.get()), true);
        m_graph->GetZones().back()->SetName(m_graphConfig.back().name);
        RebuildInstrument(m_graphConfig.size() - 1, 0);
    } else {
        SGraphConfigZone& zone = m_graphConfig[static_cast<size_t>(target)];
        QvGraph::CZone& pane = *zones[static_cast<size_t>(target)];
        // 0 means that the pane has no axis left for another series.
        int axis = pane.GetFreeAxis();
        if (axis == 0) {
            CIndicatorLibrary* library = m_graph->GetLibrary();
            // With no free axis, an overlay indicator already computed on this very series lends
            // its own: curve and overlay belong on one scale.
            for (const SGraphConfigMathModel& indicator : zone.mathmodels)
                if (indicator.curvekey == key && indicator.groupkey == model && library &&
                    library->IsOverlayIndicator(indicator.config.functionName)) {
                    axis = indicator.config.axis;
                    break;
                }
        }
        // Still 0: the user is asked about normalising the pane, and the series keeps the axis
        // number it already has, since the code below assigns only a non-zero one.
        if (axis == 0) AskNormalise(pane);
        const auto same =
            std::find_if(zone.instruments.begin(), zone.instruments.end(),
                         [&](const SGraphConfigInstrument& i) { return i.ModelName() == model; });
        size_t index = 0;
        // An instrument the pane already has takes the series into its existing entry. A second
        // entry with the same model name would stay hidden from the lookups, which stop at the
        // first match.
        if (same != zone.instruments.end()) {
            auto param = std::find_if(same->params.begin(), same->params.end(),
                                      [&](const SGraphConfigParam& p) { return p.key == key; });
            // The insert may move the list, so its result replaces the old iterator. Reading
            // *shown is fine here, as the entry is moved only in the other branch.
            if (param == same->params.end()) param = same->params.insert(same->params.end(), *shown);
            param->changed = true;
            param->check = true;
            // The series may have been there already as made but not shown, for instance as a
            // volume for the candles; now it is shown in its own right.
            param->onlycreate = false;
            if (axis != 0) param->axis = axis;
            same->seriesChanged = true;
            MarkDroppedVolume(*same, key);
            index = static_cast<size_t>(same - zone.instruments.begin());
        } else {
            zone.changed = true;
            if (axis != 0)
                for (SGraphConfigParam& param : entry.params)
                    if (param.check) param.axis = axis;
            zone.instruments.push_back(std::move(entry));
            index = zone.instruments.size() - 1;
        }
        RebuildInstrument(static_cast<size_t>(target), index);
    }
    int period = 1, type = kIntervalMinutes;
    GetInterval(m_graphConfig, period, type);
    m_graph->SetIntervalType(type);
    // The marks of the instrument's orders follow its price series into the pane it went to.
    if (m_tradeInfo) m_tradeInfo->Rebuild();
    UpdateTitle();
    return true;
}

// Puts a copy of the indicator into a pane or a new one. The record carries settings but no data,
// so a chart that lacks the instrument or the curve refuses it.
bool CGraphWindow::DropMathModel(const SDragDropData& data, POINT point, DWORD& effect) {
    effect = kDropAccepted;
    if (!m_graph) return false;
    const int target = m_graph->FindZoneAt(point);
    const auto* dropped = std::any_cast<SGraphConfigMathModel>(&data.entry);
    if (target >= static_cast<int>(m_graphConfig.size()) ||
        target >= static_cast<int>(m_graph->GetZones().size()) || !dropped)
        return false;
    QvGraph::CGraphModel* model = m_graph->FindGraphModel(dropped->groupkey);
    // Without its series' data here the indicator has nothing to compute on.
    if (!model || !model->FindCalcFunData(dropped->curvekey)) return false;
    m_noTemplate = true;
    CIndicatorLibrary* library = m_graph->GetLibrary();
    const bool overlay = library && library->IsOverlayIndicator(dropped->config.functionName);
    // A strategy pane takes just one sort of indicator: an overlay on the minute last price of the
    // instrument its first draw belongs to. Everything else gets the warning.
    if (target >= 0 && IsStrategyZone(target)) {
        const QvGraph::CZone& pane = *m_graph->GetZones()[static_cast<size_t>(target)];
        const auto& draws = pane.GetGraphDraws();
        const std::string first = !draws.empty() && draws.begin()->second->GetGraphModel()
                                      ? draws.begin()->second->GetGraphModel()->GetName()
                                      : std::string();
        if (!overlay || dropped->curvekey != kDropMinuteLast || dropped->groupkey != first) {
            WarnStrategyZone();
            return false;
        }
    }
    SGraphConfigMathModel copy = *dropped;
    // Makes sure the axis exists before a draw refers to it. The copy is captured by reference, so
    // the call sees the axis number chosen by then, not the one the record came with.
    const auto addAxis = [&](QvGraph::CZone& pane) {
        if (!pane.HasAxis(copy.config.axis))
            pane.AddAxis(QvGraph::CAxis(m_graph.get(), &pane, copy.config.axis, 2, 0, 20, 5));
    };
    // In a new pane nothing competes for an axis, so the indicator keeps the number from its
    // record.
    if (target < 0) {
        SGraphConfigZone zone;
        zone.name = DropZoneName(m_graphConfig.size());
        zone.servertype = data.serverIndex;
        zone.mathmodels.push_back(copy);
        m_graphConfig.push_back(std::move(zone));
        m_graph->AddZone(std::make_unique<QvGraph::CZone>(m_graph.get()), true);
        QvGraph::CZone& pane = *m_graph->GetZones().back();
        pane.SetName(m_graphConfig.back().name);
        addAxis(pane);
        pane.AddMathModelDraw(copy.key, model, copy.curvekey, copy.config);
        return true;
    }
    QvGraph::CZone& pane = *m_graph->GetZones()[static_cast<size_t>(target)];
    // An overlay whose curve is in this pane shares the curve's axis even when others are free; on
    // its own scale it would not lie on the curve. Otherwise a free axis is taken, and with none
    // left the old number stays and the user is asked about normalising.
    if (overlay && pane.HasGraphDraw(copy.curvekey, copy.groupkey))
        copy.config.axis = pane.GetGraphDrawAxisId(copy.curvekey, copy.groupkey);
    else if (const int free = pane.GetFreeAxis(); free != 0)
        copy.config.axis = free;
    else
        AskNormalise(pane);
    // Stored only after the axis is settled, so the config holds the same number the draw is made
    // with.
    m_graphConfig[static_cast<size_t>(target)].mathmodels.push_back(copy);
    addAxis(pane);
    pane.AddMathModelDraw(copy.key, model, copy.curvekey, copy.config);
    return true;
}
