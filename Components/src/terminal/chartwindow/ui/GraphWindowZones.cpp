// The chart window's zones from the market tables, its series from the template's field looks, and
// the chart brought in line with the graph configuration after an edit.
#include <algorithm>

#include "terminal/app/model/Records.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/GraphConfigEdit.h"
#include "terminal/chartwindow/SourceKeys.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Graph.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

constexpr const char* kEquityTable = "S_EQUITY";

// Tells by VARIANT type code which columns can become series. VT_R8 is the one floating type
// accepted, which is why createNewZoneStruct uses it alone to decide whether a series has
// decimals.
bool IsNumericColumn(std::uint32_t type) {
    return type == VT_I4 || type == VT_R8 || type == VT_UI4 || type == VT_I8 || type == VT_UI8;
}

}  // namespace

// Builds one series entry by joining the template's look for the field with the instrument's price
// step. The key is the source prefix plus the field, such as "tabQuotes.I_BID", and the later
// lookups and comparisons rely on that form.
SGraphConfigParam CGraphWindow::MakeParamEntry(const std::string& acronym, const std::string& catalogName,
                                               const std::string& prefix, bool isDouble,
                                               const SSecurityInfo& instrument) const {
    const SGraphFieldEntry& entry = m_template.GetFieldSettings().Find(acronym);
    const bool known = instrument.rowId != -1;
    SGraphConfigParam param;
    param.key = prefix + acronym;
    param.name = catalogName;
    param.style = param.startstyle = entry.graphtype;
    TakeFieldLook(param, entry);
    // A width outside 1 to 15 becomes 1, not the nearest limit: 15 stays, while 0 and 16 both give
    // 1.
    param.linewidth = entry.linewidth < 1 || entry.linewidth > 15 ? 1 : entry.linewidth;
    const bool price =
        acronym == "I_LAST" || acronym == "I_BID" || acronym == "I_ASK" || acronym == "I_PROFIT";
    // Whole-number columns show no decimals, the four price fields follow the instrument's price
    // step, and other floating columns get 2.
    param.precision = !isDouble ? 0 : price ? GetDecimalPlaces(instrument.minStep) : 2;
    // Entries start unticked; createNewZoneStruct decides afterwards which of them are shown.
    param.check = false;
    param.legendvisible = true;
    // Sizes are counted in price steps: a step of 0.5 gives a box of 10 and a symbol of 0.5. An
    // instrument the model does not know has no step, so both are 0.
    param.boxsize = known ? 20 * instrument.minStep : 0.0;
    param.symbolsize = known ? instrument.minStep : 0.0;
    param.reversal = entry.reversal;
    param.pricetype = entry.pricetype;
    param.groupsize = entry.groupsize;
    return param;
}

// Appends a configured zone to m_graphConfig and draws nothing itself. Series are collected from
// the quotes, trades, minute and equity tables, then those matching the requested column are
// ticked, or a default set if none matches. It returns false without a server or when the first
// zone has no instrument, and throws when a column is missing from the catalog.
bool CGraphWindow::createNewZoneStruct(const SNewZoneRequest& request) {
    constexpr const char* kWhere = "createNewZoneStruct";
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!server) return false;
    // Done before any series is built, because MakeParamEntry reads the style from these template
    // entries.
    if (request.pointAndFigure)
        for (SGraphFieldEntry& entry : m_template.GetFieldSettings().entries) entry.graphtype = 6;
    SGraphConfigInstrument instrument;
    instrument.name = request.name;
    const SSecurityInfo record = server->GetModel().GetInstrumentBySecCode(request.market, request.name);
    // The record's short name is the code when there is one; an unknown instrument keeps the
    // requested name as its code and goes on with zero sizes.
    instrument.seccode = record.rowId != -1 && !record.shortName.empty() ? record.shortName : request.name;
    instrument.market = request.market;
    if (!m_graphConfig.empty()) {
        // A further zone takes its interval from the first instrument of the first zone, not from
        // the template, so it starts on the interval the chart already has. A first zone without
        // instruments offers none, and the request is refused.
        if (m_graphConfig.front().instruments.empty()) return false;
        const SGraphConfigInstrument& first = m_graphConfig.front().instruments.front();
        instrument.intervalType = first.intervalType;
        instrument.intervalPeriod = first.intervalPeriod;
        instrument.startIntervalType = first.startIntervalType;
    } else {
        const SGraphFieldSettings& fields = m_template.GetFieldSettings();
        instrument.intervalType = instrument.startIntervalType = fields.intervalType;
        instrument.intervalPeriod = fields.intervalPeriod;
    }
    instrument.historyDays = 1;
    instrument.opendate = request.opendate;
    instrument.usetime = request.usetime;
    instrument.from = request.from;
    instrument.to = request.to;

    // One table that can supply series: its live data, its catalog description, its key prefix,
    // and the key the requested column would have in it.
    struct SSource {
        std::string name;
        const char* prefix = "";
        bool isSource = false;
        const QvDb2::CTable* data = nullptr;
        const QvMeta::CTable* catalog = nullptr;
        std::string defaultKey;
    };
    SSource sources[4];
    const char* const prefixes[4] = {"tabQuotes.", "tabAllTrades.", "tabTradesMin.", "tabEquity."};
    for (int t = 0; t < 4; ++t) {
        // The loop index maps to table kinds 1, 2 and 7 for the first three sources; the fourth is
        // the fixed equity table. This order must match the prefixes and the sources[0] to
        // sources[3] uses below.
        sources[t].name =
            t < 3 ? server->GetMarketTableName(request.market, t == 2 ? 7 : t + 1) : kEquityTable;
        sources[t].prefix = prefixes[t];
    }
    QvController::CBaseDataSrc* data = server->GetDataSource();
    for (SSource& source : sources) {
        source.isSource = source.name == request.table;
        source.data = data ? data->GetTable(source.name.c_str()) : nullptr;
        // The requested column index is resolved in every table that has such a column, so a
        // filled defaultKey does not tell which table was asked for; isSource does.
        source.catalog = server->FindCatalogTable(source.name);
        if (source.data && request.field >= 0 && request.field < source.data->GetColumnCount())
            source.defaultKey =
                source.prefix + source.data->GetColumn(static_cast<unsigned>(request.field)).acronym;
    }
    const bool equity = sources[3].isSource;
    // Adds an entry for each usable numeric column of a source, starting at column 1. With
    // profitOnly it takes I_PROFIT alone.
    const auto addEntries = [&](SSource& source, bool profitOnly) {
        // A source without live data or a catalog entry is skipped quietly, so the zone is built
        // from the tables that exist.
        if (!source.data || !source.catalog) return;
        const int fields = source.catalog->GetStructure().GetFieldCount();
        const bool minutes = &source == &sources[2];
        for (int j = 1; j < fields; ++j) {
            const QvDb2::CColumn column = source.data->GetColumn(static_cast<unsigned>(j));
            const std::string& acronym = column.acronym;
            if (!IsNumericColumn(column.type) || acronym == "I_NONE") continue;
            if (profitOnly && acronym != "I_PROFIT") continue;
            if (minutes &&
                (acronym == "I_MIN" || acronym == "I_MAX" || acronym == "I_OPEN" || acronym == "I_PERIOD"))
                continue;
            const QvMeta::CField* field = source.catalog->GetStructure().FindField(acronym);
            // Nothing has been added to m_graphConfig at this point, so the throw leaves the list
            // of zones unchanged.
            if (!field) throw Win32::CException(kWhere, "Field not found.");
            SGraphConfigParam param =
                MakeParamEntry(acronym, field->GetNameEn(), source.prefix, column.type == VT_R8, record);
            if (minutes)
                param.style = param.startstyle =
                    request.pointAndFigure ? 6 : m_template.GetFieldSettings().Find(acronym).graphtype;
            // The profit series does not follow the template: style 2, which CSeriesGrid lists as
            // a line, with zero colours and width 1.
            if (profitOnly) {
                param.style = param.startstyle = 2;
                param.color1 = param.color2 = param.color3 = 0;
                param.linewidth = 1;
                param.onlycreate = false;
            }
            instrument.params.push_back(std::move(param));
        }
    };
    // An equity request gets the profit series alone; other requests get the three market tables
    // with profit after them.
    if (!equity)
        for (int t = 0; t < 3; ++t) addEntries(sources[t], false);
    addEntries(sources[3], true);

    bool shown = false;
    // Field 0 names no series, as columns are collected from 1, so it goes straight to the
    // defaults. The quotes' I_LAST is shown through the last price of the two trade tables instead
    // of its own series.
    if (request.field != 0)
        for (SGraphConfigParam& param : instrument.params) {
            const bool tradesLast = param.key == "tabAllTrades.I_LAST" || param.key == "tabTradesMin.I_LAST";
            if ((sources[0].defaultKey == "tabQuotes.I_LAST" && tradesLast) ||
                (sources[0].isSource && sources[0].defaultKey != "tabQuotes.I_LAST" &&
                 param.key == sources[0].defaultKey) ||
                (sources[1].isSource && param.key == sources[1].defaultKey) ||
                (sources[2].isSource && param.key == sources[2].defaultKey) ||
                (sources[3].isSource && param.key == sources[3].defaultKey))
                param.check = shown = true;
        }
    // Also reached when the requested column gave no series, for instance because it is not
    // numeric. Quotes then show bid and ask, trades and minutes show last price and volume, with
    // volume left out for point and figure on the trades table, and equity shows profit. A table
    // that is none of the four ticks nothing.
    if (!shown) {
        std::vector<std::string> keys;
        if (sources[0].isSource) keys = {"tabQuotes.I_BID", "tabQuotes.I_ASK"};
        if (sources[1].isSource) {
            keys = {"tabAllTrades.I_LAST"};
            if (!request.pointAndFigure) keys.push_back("tabAllTrades.I_LASTVOLLOT");
        }
        if (sources[2].isSource) keys = {"tabTradesMin.I_LAST", "tabTradesMin.I_LASTVOLLOT"};
        if (equity) keys = {"tabEquity.I_PROFIT"};
        for (SGraphConfigParam& param : instrument.params)
            if (std::find(keys.begin(), keys.end(), param.key) != keys.end()) param.check = true;
    }
    // The configuration gains its zone only here, after everything that can return early or throw
    // for a bad request.
    SGraphConfigZone zone;
    zone.instruments.push_back(std::move(instrument));
    zone.name = MakeZoneName();
    zone.servertype = request.server;
    m_graphConfig.push_back(std::move(zone));
    return true;
}

// Brings one instrument's drawn series in line with its configuration and feeds it data again. The
// indexes must be valid in m_graphConfig; only the chart's own zone count is checked here.
void CGraphWindow::RebuildInstrument(size_t zoneIndex, size_t instrumentIndex) {
    const SGraphConfigInstrument& instrument = m_graphConfig[zoneIndex].instruments[instrumentIndex];
    const std::string model = instrument.ModelName();
    m_graph->AddGraphModel(model, instrument.name);
    QvGraph::CGraphModel* graphModel = m_graph->FindGraphModel(model);
    if (!graphModel || zoneIndex >= m_graph->GetZones().size()) return;
    // Only the points of the trading time are taken, from history and live rows alike.
    if (instrument.usetime)
        graphModel->SetRange(instrument.timefrom, instrument.timeto);
    else
        graphModel->ClearRange();
    QvGraph::CZone& zone = *m_graph->GetZones()[zoneIndex];
    for (const SGraphConfigParam& param : instrument.params) {
        // Four cases follow: shown and drawn is replaced, shown and not drawn is added, drawn and
        // no longer shown is removed, and neither is skipped. An onlycreate series counts as shown
        // even when unticked.
        const bool shown = param.check || param.onlycreate;
        const bool drawn = zone.HasGraphDraw(param.key, model);
        if (!shown && !drawn) continue;
        // Calculation data is made once per key and kept on later rebuilds, so replacing a series
        // does not add a second set. It is in place before the draw that uses the same key.
        if (!graphModel->FindCalcFunData(param.key))
            graphModel->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(m_graph.get(), graphModel,
                                                                               param.key, param.name, true));
        QvGraph::SGraphDrawParams params = MakeDrawParams(instrument, param);
        params.operation = !shown ? QvGraph::kDrawRemove : drawn ? QvGraph::kDrawReplace : QvGraph::kDrawAdd;
        m_graph->AddGraphDraw(model, static_cast<int>(zoneIndex), param.key, params);
    }
    // Fed once, after all draws of the instrument have been added, replaced or removed.
    FeedInstrument(zoneIndex, instrumentIndex);
}

// Carries configuration edits over to the chart. One changed interval anywhere reloads the whole
// chart; otherwise only instruments with changed series are rebuilt. Both ways then meet in the
// steps that realign indicators, rebuild the trade marks and ask for a repaint.
void CGraphWindow::ApplyGraphConfig() {
    if (!m_graph) return;
    const auto& zones = m_graph->GetZones();
    bool intervalChanged = false;
    for (size_t z = 0; z < m_graphConfig.size(); ++z) {
        SGraphConfigZone& zone = m_graphConfig[z];
        // The configuration can hold more zones than the chart has drawn, hence the bound.
        if (zone.changed && z < zones.size()) zones[z]->SetTitle(zone.name);
        for (size_t i = 0; i < zone.instruments.size(); ++i) {
            const SGraphConfigInstrument& instrument = zone.instruments[i];
            const bool seriesChanged =
                instrument.seriesChanged || std::any_of(instrument.params.begin(), instrument.params.end(),
                                                        [](const SGraphConfigParam& p) { return p.changed; });
            // An instrument with a new interval is not rebuilt on its own, since the reload below
            // covers it.
            if (instrument.intervalChanged)
                intervalChanged = true;
            else if (seriesChanged)
                RebuildInstrument(z, i);
        }
    }
    if (intervalChanged) {
        // New history for the new interval: the chart is saved and restored past the cache.
        for (SGraphConfigZone& zone : m_graphConfig)
            for (SGraphConfigInstrument& instrument : zone.instruments) instrument.intervalChanged = false;
        // The interval flags are cleared before the reload, so the next call does not reload again
        // for the same edit.
        ReloadData();
    } else {
        if (m_graphConfig.empty() || m_graphConfig.front().instruments.empty()) return;
        // The first instrument of the first zone sets the interval type for the whole chart, the
        // same one createNewZoneStruct copies from.
        m_graph->SetIntervalType(m_graphConfig.front().instruments.front().intervalType);
        m_graph->RefitTimeAxis();
    }
    // Has to follow the rebuild, because only then do the series sit on the axes that the
    // indicators are compared with.
    MoveIndicatorsToSeriesAxes();
    if (m_tradeInfo) m_tradeInfo->Rebuild();
    m_graph->InvalidateAll();
    // No redraw from here: the repaint is requested once, just below.
    SetPriceVolumeLayout(false);
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// An indicator is drawn on the axis of the series it is computed from. When that series has
// changed axis, the indicator's draw is removed and added again on the new one.
void CGraphWindow::MoveIndicatorsToSeriesAxes() {
    const auto& zones = m_graph->GetZones();
    // Zones are paired with their configuration by index, which means something only while both
    // lists have the same length.
    if (zones.size() != m_graphConfig.size()) return;
    for (size_t z = 0; z < zones.size(); ++z) {
        QvGraph::CZone& zone = *zones[z];
        for (SGraphConfigMathModel& indicator : m_graphConfig[z].mathmodels) {
            const auto& draws = zone.GetMathModelDraws();
            // The draws are keyed by axis id, so the match is found by the indicator's own key and
            // found->first then tells its present axis.
            const auto found = std::find_if(draws.begin(), draws.end(), [&](const auto& entry) {
                return entry.second->GetKey() == indicator.key;
            });
            if (found == draws.end() || !found->second->GetGraphModel()) continue;
            QvGraph::CGraphModel* model = found->second->GetGraphModel();
            const int seriesAxis = zone.GetGraphDrawAxisId(indicator.curvekey, model->GetName());
            // Axis id 0 gives nothing to move to, and an equal id needs no move. An indicator on
            // axis 1 whose series is now on axis 2 goes on to the lines below.
            if (seriesAxis == 0 || seriesAxis == found->first) continue;
            indicator.config.axis = seriesAxis;
            // The model pointer was taken beforehand, and found is not used once its draw has been
            // removed.
            zone.RemoveMathModelDraw(found->second);
            zone.AddMathModelDraw(indicator.key, model, indicator.curvekey, indicator.config);
        }
    }
}

// The template's looks go into the configuration first, and the chart then follows from it, so the
// two stay in step.
void CGraphWindow::ApplyTemplateFieldSettings(const SGraphFieldSettings& fields) {
    ApplyFieldSettings(m_graphConfig, fields, m_pointAndFigure);
    ApplyGraphConfig();
}

// Gives a price and volume chart its 67 to 33 split; other layouts are left alone. With redraw the
// window is painted before the call returns; callers that pass false must request the repaint
// themselves.
void CGraphWindow::SetPriceVolumeLayout(bool redraw) {
    if (!m_graph || m_graph->GetZones().size() != 2 || !IsPriceVolumeLayout(m_graphConfig)) return;
    m_graph->GetZones()[0]->SetHeight(67);
    m_graph->GetZones()[1]->SetHeight(33);
    if (!redraw) return;
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

// Recolours drawings that already exist, both the chart's own and those inside zones, and sets
// header and legend visibility.
void CGraphWindow::ApplyTemplateLook(const QvGraph::SGraphSettings& look) {
    if (!m_graph) return;
    for (QvGraph::CGraphModelDraw* drawing : m_graph->GetGlyphs())
        drawing->GetFont().color1 = look.graphinstrcolor;
    for (const auto& zone : m_graph->GetZones()) {
        for (QvGraph::CGraphModelDraw* drawing : zone->GetModelDraws())
            drawing->GetFont().color1 = look.graphinstrcolor;
        // A value of 2 leaves the zone's header as it is, 1 shows it and others hide it; the
        // legend follows the same rule.
        if (look.headershow != 2) zone->SetTitleShow(look.headershow == 1);
        if (look.legendshow != 2) zone->SetLegendShow(look.legendshow == 1, true);
    }
}

// Replaces the window's template and brings the open chart in line with it. The template is stored
// first, then settings, looks and series styles are applied, and indicators come last, after the
// series have been rebuilt.
void CGraphWindow::ApplyTemplate(const std::string& name, bool withIndicators) {
    if (!m_graph) return;
    app::IMainWindowServices* window = ChartWindowServices().window;
    CGraphTemplateData stored(window ? window->GetIndicatorLibrary() : nullptr);
    // An empty name or a failed load does not stop the method: the template object is applied as
    // it stands, without the requested name being set on it.
    if (!name.empty() && stored.LoadTemplate(kTemplateGraph, name)) stored.SetName(name);
    m_template = stored;
    m_templateName = stored.GetName();
    m_graph->SetSettings(m_template.GetGraphSettings());
    m_graph->SetTradeInfoFlags(m_template.GetTradeInfoFlags());
    ApplyTemplateLook(m_template.GetGraphSettings());
    ApplyTemplateFieldSettings(m_template.GetFieldSettings());
    if (withIndicators) ApplyTemplateIndicators(m_template.GetIndicators());
}
