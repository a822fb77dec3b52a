// The chart window's configuration "graph": written from the chart and m_graphConfig, and the chart
// rebuilt from it (look, X axis, zones and their axes, drawings, the zones' instruments, series and
// indicators, the view's scale). The chart's data comes with the window's feed; here the series get
// their models, data sets and draws so that indicators and drawings have something to bind to.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/settings/TemplateInfo.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/ConfigWriters.h"
#include "terminal/chartwindow/SourceKeys.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/GraphWindowMenuIds.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Axis.h"
#include "terminal/charts/Graph.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/app/Model.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/Table.h"
#include "terminal/strategies/IndicatorNameMap.h"
#include "terminal/templates/TemplateApply.h"

namespace {

// The frame answers this one through the int whose address is in wParam; the next message carries
// the group itself in wParam.
constexpr UINT kGetColorGroupMessage = WM_USER + 406;
constexpr UINT kSetColorGroupMessage = WM_USER + 407;
// From the main window: a chart template to apply (an STemplateApply) or, without one, the
// templates were saved; lParam the template kind.
constexpr UINT kApplyTemplateMessage = WM_USER + 76;
// Used for the chart's own drawings and for those of the zones alike, so that both readers fall
// back on the same value.
constexpr int kDefaultFibLevels = 1935;
// The key of a series that marks a strategy's chart. Writing adds the strategy's identifier to
// such a series, and reading looks for the key to fill the m_strategy fields.
constexpr const char* kEquityKey = "tabEquity.I_PROFIT";

// True also when the text is the prefix itself: "zone" and "zone12" both match "zone", while
// "graphconfig" does not. A text shorter than the prefix never matches.
bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void LogWarning(const std::string& text, const char* where) {
    // Without the message service the warning is dropped and the caller goes on.
    if (app::IMessages* messages = ChartWindowServices().messages)
        messages->GetEventLog().AddEvent(kEventWarning, text, where);
}

// Seconds of one bar of an instrument's interval; ticks count one second. The period is in minutes
// (1440 a day, 10080 a week, 43200 a month); a smaller one on the longer intervals counts their units.
int IntervalSeconds(const SGraphConfigInstrument& instrument) {
    // Zero or a negative period counts as one unit. The arithmetic is in 64 bits, so a large
    // period does not overflow before the limit at the end.
    const std::int64_t period = std::max(instrument.intervalPeriod, 1);
    std::int64_t unit = 1;
    switch (instrument.intervalType) {
        case kIntervalMinutes:
            unit = 60;
            break;
        case kIntervalDays:
            unit = 86400;
            break;
        case kIntervalWeeks:
            unit = 7 * 86400;
            break;
        case kIntervalMonths:
            unit = 30 * 86400;
            break;
        default:
            return 1;
    }
    // From 1440 up the period is read as minutes whatever the type: a week of 10080 gives 604800
    // seconds. Below that it counts units: 5 on minutes gives 300, 2 on days gives 172800. On
    // minutes both ways agree.
    const std::int64_t seconds = period >= 1440 ? 60 * period : unit * period;
    // Held to the largest int, as the narrowing cast could otherwise give a negative length.
    return static_cast<int>(std::min<std::int64_t>(seconds, 0x7FFFFFFF));
}

}  // namespace

QvGraph::SGraphDrawParams CGraphWindow::MakeDrawParams(const SGraphConfigInstrument& instrument,
                                                       const SGraphConfigParam& p) {
    QvGraph::SGraphDrawParams params;
    params.title = instrument.seccode + " " + p.name;
    params.interval = IntervalSeconds(instrument);
    params.style = p.style;
    // Only 1 selects the first axis; every other stored value, zero included, becomes 2.
    params.axis = p.axis == 1 ? 1 : 2;
    params.color1 = p.color1;
    params.color2 = p.color2;
    params.color3 = p.color3;
    params.linewidth = p.linewidth;
    params.precision = p.precision;
    params.legendvisible = p.legendvisible;
    // A parameter that is checked loses the flag, whatever was stored in it.
    params.onlycreate = p.onlycreate && !p.check;
    params.boxsize = p.boxsize;
    params.reversal = p.reversal;
    params.pricetype = p.pricetype;
    params.opencolor = p.opencolor;
    params.closecolor = p.closecolor;
    params.bordercolor = p.bordercolor;
    params.valueareacolor = p.valueareacolor;
    params.drawborder = p.drawborder;
    params.drawvaluearea = p.drawvaluearea;
    params.groupsize = p.groupsize;
    params.symbolsize = p.symbolsize;
    return params;
}

// ---- writing ----

std::unique_ptr<Win32::CConfigNode> CGraphWindow::GetConfiguration(bool shortForm) const {
    constexpr const char* kWhere = "CGraphWindow::GetConfiguration";
    auto graph = Win32::CConfigNode::Create("graph");
    graph->SetAttributeUInt64("clientwnd", reinterpret_cast<ULONGLONG>(m_hWnd));
    // The short form holds nothing but the window handle. It returns before the check for a chart,
    // so it can be asked for while there is none.
    if (shortForm) return graph;
    // Stays -1, which the reader takes as no group stated, when the window has no frame or the
    // frame does not answer. The message is sent and not posted, since the frame writes into this
    // local variable.
    int group = -1;
    if (m_hWnd)
        if (const HWND frame = GetParent(m_hWnd))
            SendMessage(frame, kGetColorGroupMessage, reinterpret_cast<WPARAM>(&group), 0);
    graph->SetAttributeInt("linkedw_colorgroup", group);
    // The full form cannot be written without a chart. ReloadData and OnFrameMessage catch this
    // exception and show it.
    if (!m_graph) throw Win32::CException(kWhere, "NULL == m_graph");
    QvGraph::CGraph& chart = *m_graph;
    graph->SetAttribute("name", m_title.c_str());
    graph->SetAttributeInt("splitheight", chart.GetSplitterHeight());
    graph->SetAttribute("uid", chart.GetId().c_str());
    graph->SetAttributeInt("cursortype", chart.GetCursorMode());
    graph->SetAttributeInt("xaxistype", chart.GetAxisKind() == QvGraph::kNonLinearAxis ? 1 : 0);
    // A chart that refuses templates is saved with an empty template name; SetConfiguration turns
    // an empty name back into m_noTemplate.
    graph->AppendChild(
        WriteChartWindowSettingsConfig(chart.GetSettings(), m_noTemplate ? "" : m_templateName));
    graph->AppendChild(WriteTradeInfoSettingsConfig(chart.GetTradeInfoFlags()));
    QvGraph::CXAxisStrip* axis = chart.GetTimeAxis();
    // The chart is asked for its time axis first and then for the non-linear one; the node's name
    // records which it was, and a chart with neither gets no node.
    if (!axis) axis = chart.GetNonLinearAxis();
    if (axis) {
        Win32::CConfigNode* node = graph->AddChild(chart.GetTimeAxis() ? "timeaxis" : "nonlinearaxis");
        node->SetAttributeInt("rmargin", static_cast<int>(axis->GetRightMargin()));
        WriteDrawStyleConfig(*node, axis->GetFont());
    }
    const auto& zones = chart.GetZones();
    // The order of these nodes matters more than their numbers: the reader adds the zones as it
    // meets them, and the "index" of the entries further down refers to that order.
    for (size_t i = 0; i < zones.size(); ++i) {
        QvGraph::CZone& zone = *zones[i];
        Win32::CConfigNode* node = graph->AddChild(("zone" + std::to_string(i)).c_str());
        node->SetAttributeDouble("height", zone.GetHeight());
        node->SetAttributeUInt("norm", zone.GetNorm() ? 1 : 0);
        node->SetAttributeUInt("legend", zone.GetLegendShow() ? 1 : 0);
        node->SetAttributeUInt("title", zone.GetTitleShow() ? 1 : 0);
        // The number only makes the node names differ. The axis is identified by its "type" when
        // it is read back.
        int number = 0;
        for (auto& [id, valueAxis] : zone.GetAxes()) {
            Win32::CConfigNode* axisNode = node->AddChild(("axis" + std::to_string(number++)).c_str());
            axisNode->SetAttributeUInt("type", static_cast<unsigned>(valueAxis.GetId()));
            axisNode->SetAttributeInt("decimal", valueAxis.GetPrecision());
            WriteDrawStyleConfig(*axisNode, valueAxis.GetFont());
        }
        WriteDrawStyleConfig(*node, zone.GetFont());
    }
    // Drawings of the chart as a whole stand directly under the root; those of a single zone go
    // into that zone's entry below.
    for (QvGraph::CGraphModelDraw* drawing : chart.GetGlyphs())
        graph->AppendChild(WriteGraphModelConfig(*drawing));

    // Has to come after the zone nodes. The reader takes the children in order and drops an entry
    // whose zone does not exist yet, so with this node first all entries would be lost.
    Win32::CConfigNode* graphConfig = graph->AddChild("graphconfig");
    const std::time_t today = GetDayStart(std::time(nullptr));
    for (size_t i = 0; i < m_graphConfig.size(); ++i) {
        // A save keeps the chart: an entry the chart has no zone for is left out.
        if (i >= zones.size()) {
            LogWarning("Graph and its config discrepancy.", kWhere);
            continue;
        }
        const SGraphConfigZone& entry = m_graphConfig[i];
        Win32::CConfigNode* zoneNode = graphConfig->AddChild("zone");
        zoneNode->SetAttributeUInt("index", static_cast<unsigned>(i));
        zoneNode->SetAttribute("name", entry.name.c_str());
        zoneNode->SetAttributeUInt("servertype", static_cast<unsigned>(entry.servertype));
        for (const SGraphConfigMathModel& indicator : entry.mathmodels)
            zoneNode->AppendChild(WriteMathModelConfig(indicator));
        // Taken from the chart's zone and not from entry.graphmodels, which holds the drawings as
        // they were last read; changes made on the chart since then are thus saved.
        for (QvGraph::CGraphModelDraw* drawing : zones[i]->GetModelDraws())
            zoneNode->AppendChild(WriteGraphModelConfig(*drawing));
        for (const SGraphConfigInstrument& instrument : entry.instruments) {
            // A copy, because the codes are converted for the file only and m_graphConfig must
            // keep its own. Without a server they are written as they stand.
            SGraphConfigInstrument saved = instrument;
            if (auto* server = static_cast<CServerController*>(GetSupport())) {
                saved.seccode = server->ExportCode(saved.seccode);
                saved.name = server->ExportCode(saved.name);
            }
            Win32::CConfigNode* node = zoneNode->AppendChild(WriteInstrumentConfig(saved, today));
            for (SGraphConfigParam param : instrument.params) {
                Win32::CConfigNode* paramNode = node->AppendChild(WriteIndicatorParamConfig(param));
                // The identifier is kept by the window and not by the parameter, so it is added to
                // the finished node; ReadZoneEntries picks it up again.
                if (param.key == kEquityKey) paramNode->SetAttributeUInt("strategyid", m_strategyId);
            }
        }
    }
    graph->AppendChild(m_scaleState.SaveOf(m_graph.get()));
    return graph;
}

// ---- reading ----

void CGraphWindow::SetConfiguration(const Win32::CConfigNode* element) {
    // Everything below needs the window: its frame, its repaint and the messages posted to it.
    // Without one the call changes nothing.
    if (!m_hWnd) return;
    ForgetRequests();
    m_scaleState.Clear();
    m_noTemplate = false;
    m_templateName.clear();
    // The strategy fields are set later only if an equity series turns up, so they must be cleared
    // here, or an ordinary chart would keep those of the strategy shown before.
    m_isStrategyChart = false;
    m_strategyName.clear();
    m_strategyModel.clear();
    m_strategyId = 0;
    m_graphConfig.clear();
    // Stands in for a null element, so a new chart runs through the same steps with the default of
    // every attribute.
    const Win32::CConfigNode empty("graph");
    const Win32::CConfigNode& graph = element ? *element : empty;
    // With -1, or no attribute, the frame keeps the group it has. RetargetConfiguration relies on
    // this when it rebuilds a linked chart.
    const int group = graph.GetAttributeInt("linkedw_colorgroup", -1);
    if (group != -1)
        if (const HWND frame = GetParent(m_hWnd)) PostMessage(frame, kSetColorGroupMessage, group, 0);
    const int axisKind =
        graph.GetAttributeInt("xaxistype", 0) == 1 ? QvGraph::kNonLinearAxis : QvGraph::kTimeAxis;
    m_pointAndFigure = axisKind == QvGraph::kNonLinearAxis;
    MakeChart(axisKind, graph.GetAttributeInt("cursortype", 0), graph.GetAttributeInt("splitheight", 3));
    // Taken only after MakeChart, since it refers to the chart that m_graph holds from then on.
    QvGraph::CGraph& chart = *m_graph;
    // Without a name in the configuration the present title stays.
    m_title = graph.GetAttribute("name", m_title.c_str());
    if (const std::string uid = graph.GetAttribute("uid", ""); !uid.empty()) chart.SetId(uid.c_str());
    // Set by ReloadData: the configuration was written from the running chart a moment ago, so its
    // named template is not applied again further down.
    const bool ignoreCache = graph.GetAttributeInt("ignorecache_graph_addr", 0) != 0;
    const Win32::CConfigNode* look = graph.FindChild("wndsettings");
    if (look) {
        QvGraph::SGraphSettings settings;
        if (ReadChartWindowSettingsConfig(*look, settings, m_templateName))
            m_noTemplate = m_templateName.empty();
        chart.SetSettings(settings);
    }
    if (const Win32::CConfigNode* flags = graph.FindChild("tisettings"))
        chart.SetTradeInfoFlags(ReadTradeInfoSettingsConfig(*flags, look));

    // The children are handled in the order they stand, with no sorting. The entries of
    // "graphconfig" rely on the zones having been added by then.
    for (int c = 0; c < graph.GetChildCount(); ++c) {
        const Win32::CConfigNode& child = *graph.GetChild(c);
        const char* name = child.GetName();
        if (!std::strcmp(name, "timeaxis") || !std::strcmp(name, "nonlinearaxis")) {
            QvGraph::CXAxisStrip* axis = chart.GetTimeAxis();
            if (!axis) axis = chart.GetNonLinearAxis();
            // A chart that has no axis strip of either kind skips the margin and font of this
            // node.
            if (!axis) continue;
            axis->SetRightMargin(child.GetAttributeInt("rmargin", 0));
            ReadDrawStyleConfig(child, axis->GetFont());
        } else if (StartsWith(name, "zone")) {
            auto zone = std::make_unique<QvGraph::CZone>(&chart);
            zone->SetHeight(child.GetAttributeDouble("height", 0.0));
            zone->SetNorm(child.GetAttributeUInt("norm", 0) == 1);
            zone->SetLegendShow(child.GetAttributeUInt("legend", 0) == 1, false);
            zone->SetTitleShow(child.GetAttributeUInt("title", 0) == 1);
            for (int a = 0; a < child.GetChildCount(); ++a) {
                const Win32::CConfigNode& axisNode = *child.GetChild(a);
                if (!StartsWith(axisNode.GetName(), "axis")) continue;
                const int id = static_cast<int>(axisNode.GetAttributeUInt("type", 0));
                zone->AddAxis(
                    QvGraph::CAxis(&chart, zone.get(), id, axisNode.GetAttributeInt("decimal", 0), 0, 20, 5));
                // AddAxis was handed a temporary, so the font has to be read into the axis the
                // zone now holds, found by its type.
                if (QvGraph::CAxis* added = zone->FindAxis(id))
                    ReadDrawStyleConfig(axisNode, added->GetFont());
            }
            ReadDrawStyleConfig(child, zone->GetFont());
            // Comes last for the zone: the move gives it to the chart and leaves the local pointer
            // null.
            chart.AddZone(std::move(zone), false);
        } else if (!std::strcmp(name, "graphmodel")) {
            SGraphConfigGraphModel entry;
            ReadGraphModelConfig(child, kDefaultFibLevels, entry);
            // A null result, for a drawing that could not be created, is passed over without a
            // message.
            if (QvGraph::CGraphModelDraw* drawing =
                    chart.CreateGlyph(entry.graphmodeltype, {}, entry.values, 1)) {
                drawing->SetFont(entry.style);
                drawing->SetFibLevels(entry.fiblevels);
            }
        } else if (!std::strcmp(name, "graphconfig")) {
            // The order is needed: the entries are read first, the series are built from them, the
            // indicators then look up their models by group key, and the zones' drawings follow.
            ReadZoneEntries(child);
            BuildSeries();
            RestoreConfiguration();
            RestoreZoneDrawings();
        }
    }
    // Without "wndsettings" a template is always looked for. With it, one is applied only if the
    // settings do not rule templates out and this is not a reload.
    if (!look || (!m_noTemplate && !ignoreCache)) {
        std::string name = m_templateName;
        app::IMainWindowServices* window = ChartWindowServices().window;
        // A template named by the chart goes first; only an empty name falls back on the default
        // of the chart templates, and it stays empty if there is none.
        if (name.empty() && window && window->GetSettings())
            if (const CTemplateInfo* info = window->GetSettings()->FindTemplateInfo(kTemplateGraph))
                name = info->GetDefaultTemplateName(0);
        // A chart of no zones yet takes the template's indicators over its first series later; so does
        // a new chart, whose series are there but not its history: it takes the template it names whole.
        ApplyTemplate(name, m_graphConfig.empty());
        if (!look && !m_graphConfig.empty() && !m_template.GetIndicators().empty())
            m_templateIndicatorsPending = true;
    }
    // A template of another interval has rebuilt the chart by then: the chart of now, not `chart`.
    if (!m_graph) return;
    // The first instrument of the first zone decides the interval type for the whole chart,
    // however many other series there are.
    if (!m_graphConfig.empty() && !m_graphConfig.front().instruments.empty())
        m_graph->SetIntervalType(m_graphConfig.front().instruments.front().intervalType);
    m_graph->RefitTimeAxis();
    ClipDrawingsToFirstDay();
    UpdateZoneLegends();
    if (const Win32::CConfigNode* scale = graph.FindChild("scalestate")) m_scaleState.Load(*scale);
    // The overlay is optional; where it exists it is rebuilt once the zones and series are in
    // place.
    if (m_tradeInfo) m_tradeInfo->Rebuild();
    UpdateTitle();
    m_needRedraw = true;
    // Only marks the window for painting, without erasing the background. A caller that wants the
    // picture at once adds UpdateWindow, as ReloadData does.
    InvalidateRect(m_hWnd, nullptr, FALSE);
    // Posted: the new chart's frame is up and shown before the dialog asks for its series.
    if (m_graphConfig.empty() && m_askForSeries)
        PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(chart_menu::kMenuAddGraph, 0), 0);
}

void CGraphWindow::ReadZoneEntries(const Win32::CConfigNode& graphConfig) {
    const size_t panes = m_graph->GetZones().size();
    // From here m_graphConfig has exactly one entry for each zone, at the same index. With three
    // zones and nodes for 0 and 2 only, entry 1 stays empty but present, so the other indexes
    // still agree.
    m_graphConfig.assign(panes, SGraphConfigZone());
    auto* server = static_cast<CServerController*>(GetSupport());
    const bool english = ChartLanguage() == 1;
    SInstrumentReadContext context;
    context.today = GetDayStart(std::time(nullptr));
    // Codes are converted on reading only with a server at hand and chart language 1; otherwise
    // the callback stays unset.
    if (server && english)
        context.importCode = [server](const std::string& code) { return server->ImportCode(code); };
    if (server) {
        // Gives the catalog's type of a table, or 0 for a table the catalog does not have.
        context.tableKind = [server](const std::string& table) {
            const QvMeta::CTable* catalog = server->FindCatalogTable(table);
            return catalog ? static_cast<int>(catalog->GetType()) : 0;
        };
        // Gives the market under which the table holds the code, or an empty string when it is not
        // found there; the security's other data is not used.
        context.tableMarket = [server](const std::string& table, const std::string& seccode) {
            std::string market;
            SSecurityInfo found;
            return server->GetValuation().GetModel().GetInstrumentsOfTable(table, seccode, market, found)
                       ? market
                       : std::string();
        };
    }
    // Read once for all the chart's instruments.
    CTradingTimes tradingTimes;
    tradingTimes.Load(GetTimeIntervalsFilePath());
    // The context keeps a plain pointer to this local object, and the lambda below holds a
    // reference to the names, so neither may outlive this method.
    context.tradingTimes = &tradingTimes;
    const CIndicatorNameMap names;
    const auto functionName = [&names](const std::string& name) { return names.GetFunctionName(name); };
    for (int z = 0; z < graphConfig.GetChildCount(); ++z) {
        const Win32::CConfigNode& zoneNode = *graphConfig.GetChild(z);
        if (std::strcmp(zoneNode.GetName(), "zone") != 0) continue;
        // An entry without an index goes to zone 0.
        const unsigned index = zoneNode.GetAttributeUInt("index", 0);
        // Valid indexes run from 0 to panes - 1: with three zones index 3 is already beyond. The
        // entry is logged and skipped, and the rest are still read.
        if (index >= panes) {
            LogWarning("A zone entry beyond the chart's zones is left out.",
                       "CGraphWindow::SetConfiguration");
            continue;
        }
        SGraphConfigZone entry;
        entry.name = zoneNode.GetAttribute("name", "");
        entry.servertype = static_cast<int>(zoneNode.GetAttributeUInt("servertype", 0));
        m_graph->GetZones()[index]->SetTitle(entry.name);
        for (int c = 0; c < zoneNode.GetChildCount(); ++c) {
            const Win32::CConfigNode& child = *zoneNode.GetChild(c);
            if (!std::strcmp(child.GetName(), "instrument")) {
                SGraphConfigInstrument instrument;
                // An instrument the reader refuses is left out of the zone, and the others keep
                // their order.
                if (ReadInstrumentConfig(child, context, instrument))
                    entry.instruments.push_back(std::move(instrument));
            } else if (!std::strcmp(child.GetName(), "mathmodel")) {
                SGraphConfigMathModel indicator;
                if (ReadMathModelConfig(child, indicator, functionName))
                    entry.mathmodels.push_back(std::move(indicator));
            } else if (!std::strcmp(child.GetName(), "graphmodel")) {
                SGraphConfigGraphModel drawing;
                // Only stored here. The drawing itself is made by RestoreZoneDrawings, after the
                // series are built.
                ReadGraphModelConfig(child, kDefaultFibLevels, drawing);
                entry.graphmodels.push_back(std::move(drawing));
            }
        }
        // An equity series makes the window a strategy chart.
        for (const SGraphConfigInstrument& instrument : entry.instruments) {
            // Only the first parameter is looked at. If several instruments match, the last one
            // read gives the strategy's name and model.
            if (instrument.params.empty() || instrument.params.front().key != kEquityKey) continue;
            m_isStrategyChart = true;
            m_strategyName = instrument.name;
            // Market and name joined, the same form in which RetargetConfiguration compares
            // instruments and indicator group keys.
            m_strategyModel = instrument.market + instrument.name;
        }
        // If two nodes name the same zone, the later one replaces the whole entry of the earlier;
        // the two are not merged.
        m_graphConfig[index] = std::move(entry);
    }
    // The strategy's identifier is on the first series of its instrument.
    for (int z = 0; z < graphConfig.GetChildCount() && m_isStrategyChart; ++z)
        if (const Win32::CConfigNode* zoneNode = graphConfig.GetChild(z))
            for (int c = 0; c < zoneNode->GetChildCount(); ++c) {
                const Win32::CConfigNode* instrument = zoneNode->GetChild(c);
                const Win32::CConfigNode* param = instrument->FindChild("param");
                // The nodes are read again here, because the identifier is an attribute of the
                // node that the first pass does not take. Without the attribute m_strategyId keeps
                // the 0 set by SetConfiguration.
                if (!std::strcmp(instrument->GetName(), "instrument") && param &&
                    std::string(param->GetAttribute("key", "")) == kEquityKey &&
                    param->HasAttribute("strategyid"))
                    m_strategyId = param->GetAttributeUInt("strategyid", 0);
            }
}

void CGraphWindow::BuildSeries() {
    // Zones and instruments are passed by index, in the order of the entries, so RebuildInstrument
    // works on m_graphConfig itself.
    for (size_t z = 0; z < m_graphConfig.size(); ++z)
        for (size_t i = 0; i < m_graphConfig[z].instruments.size(); ++i) RebuildInstrument(z, i);
}

void CGraphWindow::RestoreConfiguration() {
    constexpr const char* kWhere = "CGraphWindow::RestoreConfiguration";
    if (!m_graph) return;
    const auto& zones = m_graph->GetZones();
    for (size_t z = 0; z < m_graphConfig.size(); ++z)
        for (const SGraphConfigMathModel& indicator : m_graphConfig[z].mathmodels) {
            // The group key names the model whose data the indicator is computed from; it need not
            // belong to a series in the same zone.
            QvGraph::CGraphModel* model = m_graph->FindGraphModel(indicator.groupkey);
            // The tests run from left to right, so neither a missing zone nor a null model is ever
            // used. A failed indicator is only logged: its entry stays in m_graphConfig and is
            // written again with the next save.
            if (z >= zones.size() || !model ||
                !zones[z]->AddMathModelDraw(indicator.key, model, indicator.curvekey, indicator.config))
                LogWarning("The indicator " + indicator.config.functionName + " on " + indicator.groupkey +
                               " has no series to be drawn on.",
                           kWhere);
        }
}

void CGraphWindow::RestoreZoneDrawings() {
    const auto& zones = m_graph->GetZones();
    // Bounded by both lists, so an entry without a zone is passed over.
    for (size_t z = 0; z < m_graphConfig.size() && z < zones.size(); ++z)
        for (const SGraphConfigGraphModel& entry : m_graphConfig[z].graphmodels)
            if (QvGraph::CGraphModelDraw* drawing =
                    zones[z]->AddModelDraw(entry.graphmodeltype, {}, entry.values, true)) {
                drawing->SetFont(entry.style);
                drawing->SetFibLevels(entry.fiblevels);
            }
}

void CGraphWindow::ClipDrawingsToFirstDay() {
    // The clipping day comes from the first instrument of the first zone; without one there is no
    // day to clip to.
    if (m_graphConfig.empty() || m_graphConfig.front().instruments.empty()) return;
    const SGraphConfigInstrument& first = m_graphConfig.front().instruments.front();
    // With a number of history days, the day of `to` is itself counted: 1 gives the start of that
    // day, 10 the start of the day nine days before it. With no such number the day of `from` is
    // used.
    const std::time_t day =
        first.historyDays > 0
            ? GetDayStart(static_cast<std::time_t>(first.to) - first.historyDays * 86400 + 86400)
            : GetDayStart(static_cast<std::time_t>(static_cast<unsigned>(first.from)));
    for (const auto& zone : m_graph->GetZones())
        for (QvGraph::CGraphModelDraw* drawing : zone->GetModelDraws()) {
            // A reference to the drawing's own points: the loop below changes them in place, which
            // is why SetChanged follows.
            std::vector<QvGraph::Anchor>& points = drawing->GetValues();
            // Searched from the back, so this is the last point in the drawing's order that lies
            // after the day, not necessarily the latest in time.
            const auto last = std::find_if(points.rbegin(), points.rend(),
                                           [day](const QvGraph::Anchor& p) { return p.first > day; });
            const bool before = std::any_of(points.begin(), points.end(),
                                            [day](const QvGraph::Anchor& p) { return p.first <= day; });
            // A drawing wholly before the day has no point to draw the line to, and one wholly
            // after it needs no clipping; both stay as they are.
            if (last == points.rend() || !before) continue;
            // This point lies after the day and the points moved below do not, so the time
            // difference they are divided by is always above zero.
            const QvGraph::Anchor end = *last;
            for (QvGraph::Anchor& p : points) {
                if (p.first > day) continue;
                // On the straight line through the point and the last point after the day.
                const double slope = (end.second - p.second) / static_cast<double>(end.first - p.first);
                // With day 100, a point at (80, 10) and the end at (120, 30), the slope is 0.5 and
                // the value becomes 10 + 0.5 * 20 = 20. The value has to be moved before the time,
                // which this line still reads.
                p.second += slope * static_cast<double>(day - p.first);
                p.first = day;
            }
            drawing->SetChanged();
        }
}

void CGraphWindow::UpdateZoneLegends() {
    for (const auto& zone : m_graph->GetZones()) {
        if (!zone->GetLegendShow()) continue;
        const auto& draws = zone->GetGraphDraws();
        // False as well for a zone without any draws, so such a zone loses its legend too.
        const bool any = std::any_of(draws.begin(), draws.end(),
                                     [](const auto& entry) { return entry.second->GetLegendShow(); });
        // The legend is only ever switched off here; a zone whose legend is hidden is skipped
        // above and stays hidden.
        if (!any) zone->SetLegendShow(false, false);
    }
}

// ---- reloading and linked windows ----

void CGraphWindow::ReloadData() {
    // The chart is written out in full and rebuilt from that result, so whatever GetConfiguration
    // does not save is lost in a reload.
    if (!m_graph) return;
    try {
        std::vector<QvGraph::CGraphModel*> models;
        m_graph->CollectModels(models);
        // Done while the old chart still exists; the models are collected from it, and
        // SetConfiguration makes a new chart. The change of a linked instrument takes the same
        // step.
        for (QvGraph::CGraphModel* model : models) model->SetLoading(false);
        std::unique_ptr<Win32::CConfigNode> graph = GetConfiguration(false);
        graph->SetAttributeInt("ignorecache_graph_addr", 1);
        SetConfiguration(graph.get());
        m_needRedraw = true;
        // Paints the area that SetConfiguration marked at once, instead of waiting for the message
        // loop to reach it.
        UpdateWindow(m_hWnd);
    } catch (const Win32::CException& e) {
        ShowError(e.GetWhere(), e.GetMessage());
    }
}

// The result is 1 only for a linked selection that was acted on, even if the instrument was not
// found or an error was shown. Template messages and selections that cannot be used give 0.
LRESULT CGraphWindow::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kApplyTemplateMessage) {
        // Templates of the other kinds do not concern the chart.
        if (lParam != kTemplateGraph) return 0;
        const auto* record = reinterpret_cast<const STemplateApply*>(wParam);
        try {
            // A null name tells OnTemplateChanged that templates were saved, as opposed to one
            // being chosen for this chart.
            OnTemplateChanged(record ? &record->name : nullptr);
        } catch (const Win32::CException& e) {
            ShowError(e.GetWhere(), e.GetMessage());
        }
        return 0;
    }
    if (message != kLinkApplySelectionMessage) return 0;
    const auto* selection = reinterpret_cast<const SLinkedSelection*>(wParam);
    // A selection is of use only with both board and code, and only to a chart that already has
    // zones to retarget.
    if (!m_graph || m_graphConfig.empty() || !selection || selection->board.empty() ||
        selection->code.empty())
        return 0;
    try {
        std::unique_ptr<Win32::CConfigNode> graph = GetConfiguration(false);
        // The change is made to a freshly written configuration and not to the chart. If it is
        // refused, that copy is dropped and the chart on screen stays untouched.
        if (RetargetConfiguration(*graph, selection->board, selection->code)) {
            std::vector<QvGraph::CGraphModel*> models;
            m_graph->CollectModels(models);
            for (QvGraph::CGraphModel* model : models) model->SetLoading(false);
            SetConfiguration(graph.get());
        }
    } catch (const Win32::CException& e) {
        ShowError(e.GetWhere(), e.GetMessage());
    }
    return 1;
}

// Rewrites a saved configuration from its first instrument to the given one. True means at least
// one series parameter was adapted and the chart is worth rebuilding. On false the configuration
// may already be partly changed, so the caller must not use it.
bool CGraphWindow::RetargetConfiguration(Win32::CConfigNode& graph, const std::string& market,
                                         const std::string& code) {
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!server) return false;
    const SSecurityInfo instrument = server->GetModel().GetInstrumentBySecCode(market, code);
    if (instrument.rowId == -1) return false;
    // The order has to match `kind` below: quotes, all trades, minute trades.
    const std::string tables[3] = {server->GetMarketTableName(market, 1),
                                   server->GetMarketTableName(market, 2),
                                   server->GetMarketTableName(market, 7)};
    // Keeps SetConfiguration from posting the colour group back to the frame during the rebuild.
    graph.SetAttributeInt("linkedw_colorgroup", -1);
    for (int c = 0; c < graph.GetChildCount(); ++c) {
        Win32::CConfigNode& zone = *graph.GetChild(c);
        // These are the look nodes "zone0", "zone1" and so on. The entries with the instruments
        // lie one level deeper, under "graphconfig", and are handled separately.
        if (!StartsWith(zone.GetName(), "zone")) continue;
        for (int a = 0; a < zone.GetChildCount(); ++a)
            if (StartsWith(zone.GetChild(a)->GetName(), "axis"))
                zone.GetChild(a)->SetAttributeInt("decimal", 3);
    }
    Win32::CConfigNode* graphConfig = graph.FindChild("graphconfig");
    if (!graphConfig) return false;
    // The first instrument met sets the model to be replaced; instruments of another model stay.
    // With X, Y and again X in the entries, both X are rewritten and Y is kept, in all later zones
    // as well.
    std::string oldModel;
    bool rewritten = false;
    const double step = instrument.minStep;
    for (int z = 0; z < graphConfig->GetChildCount(); ++z) {
        Win32::CConfigNode& zone = *graphConfig->GetChild(z);
        for (int i = 0; i < zone.GetChildCount(); ++i) {
            Win32::CConfigNode& entry = *zone.GetChild(i);
            if (std::strcmp(entry.GetName(), "instrument") != 0) continue;
            const std::string model =
                std::string(entry.GetAttribute("market", "")) + entry.GetAttribute("name", "");
            if (oldModel.empty()) oldModel = model;
            if (model != oldModel) continue;
            // Code, name and market change together, since market and name joined are what the
            // indicators refer to as their group key.
            entry.SetAttribute("seccode", code.c_str());
            entry.SetAttribute("name", code.c_str());
            entry.SetAttribute("market", market.c_str());
            for (int p = 0; p < entry.GetChildCount(); ++p) {
                Win32::CConfigNode& param = *entry.GetChild(p);
                const std::string key = param.GetAttribute("key", "");
                const std::string table = SplitSourceTableKey(key);
                const int kind = table == "tabQuotes"      ? 0
                                 : table == "tabAllTrades" ? 1
                                 : table == "tabTradesMin" ? 2
                                                           : -1;
                // Parameters from other tables, an equity series among them, keep their key,
                // precision and sizes.
                if (kind < 0) continue;
                QvDb2::CTable* data = server->GetDataSource()->GetTable(tables[kind].c_str());
                // The field must exist in the new market's table. If the table or the column is
                // missing, the parameter is left alone and does not count as rewritten.
                const int column = data ? data->GetColumnIndex(SplitSourceFieldKey(key).c_str(), -1) : -1;
                if (column < 0) continue;
                // Only floating-point columns take their decimals from the price step; columns of
                // other types, such as whole numbers, are shown with none.
                const bool real = data->GetColumn(static_cast<unsigned>(column)).type == VT_R8;
                param.SetAttributeUInt("precision",
                                       real ? static_cast<unsigned>(GetDecimalPlaces(step)) : 0u);
                // Both sizes follow the new instrument's price step: a step of 0.05 gives a box of
                // 1 and a symbol size of 0.05.
                param.SetAttributeDouble("boxsize", 20 * step);
                param.SetAttributeDouble("symbolsize", step);
                rewritten = true;
            }
        }
        // A pass of its own, because GetConfiguration writes a zone's indicators before its
        // instruments: in a single pass the first zone's indicators would come up while oldModel
        // is still empty.
        for (int i = 0; i < zone.GetChildCount(); ++i) {
            Win32::CConfigNode& entry = *zone.GetChild(i);
            if (!std::strcmp(entry.GetName(), "mathmodel") && oldModel == entry.GetAttribute("groupkey", ""))
                entry.SetAttribute("groupkey", (market + code).c_str());
        }
    }
    // Still false when the instrument was found but none of its series could be matched to a table
    // and column; the caller then leaves the chart as it is.
    return rewritten;
}
