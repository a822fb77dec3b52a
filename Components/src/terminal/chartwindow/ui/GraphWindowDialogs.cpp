// The chart dialog on the chart window: adding an instrument of the current market ("Добавить
// график...", and a new chart that asks for its first series), editing a zone's instruments, and what
// the dialog's OK left in the configuration turned into zones and series of the chart.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <ctime>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "terminal/app/MainFrame.h"
#include "terminal/app/model/Records.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/ui/GraphDlg.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

// Message 1098 of the chart frame: the zone the new chart adds.
constexpr UINT kDialogZoneMessage = WM_USER + 74;

// Every instrument and series look as the template has it.
bool FollowsTemplate(const GraphConfig& config, const SGraphFieldSettings& fields) {
    // Walks the configuration and stops at the first difference, so an empty one counts as
    // following the template. OnAddGraph calls this after the dialog's result is applied.
    for (const SGraphConfigZone& zone : config)
        for (const SGraphConfigInstrument& instrument : zone.instruments) {
            if (instrument.intervalType != fields.intervalType ||
                instrument.intervalPeriod != fields.intervalPeriod ||
                instrument.historyDays != fields.histdays)
                return false;
            for (const SGraphConfigParam& p : instrument.params) {
                // The field name is what follows the first dot, so "A.B" is looked up as "B". A
                // key without a dot is taken whole, because npos + 1 wraps to 0.
                const std::string field = p.key.substr(p.key.find('.') + 1);
                const SGraphFieldEntry& e = fields.Find(field);
                if (p.axis != e.axistype || p.style != e.graphtype || p.color1 != e.color1 ||
                    p.color2 != e.color2 || p.color3 != e.color3 || p.linewidth != e.linewidth ||
                    p.opencolor != e.opencolor || p.closecolor != e.closecolor ||
                    p.bordercolor != e.bordercolor || p.valueareacolor != e.valueareacolor ||
                    p.drawborder != e.drawborder || p.drawvaluearea != e.drawvaluearea ||
                    p.groupsize != e.groupsize || p.reversal != e.reversal || p.pricetype != e.pricetype)
                    return false;
            }
        }
    return true;
}

// A data request's date, "DD.MM.YYYY" (the time of day is now's, local) or "DD.MM.YYYY HH:MM:SS";
// an empty text is now. False for a text of neither form.
bool ReadRequestTime(const std::string& text, TimeValue now, TimeValue& out) {
    // Both ends of a request may be empty; each then gets the same moment, since the caller
    // samples the clock once for the two calls.
    if (text.empty()) {
        out = now;
        return true;
    }
    // Filled from now first, so that the hour, minute and second stay the current ones when the
    // text holds a date alone.
    SYSTEMTIME time{};
    TimeToSystemTime(now, time);
    int day = 0, month = 0, year = 0, hour = time.wHour, minute = time.wMinute, second = time.wSecond;
    // "DD.MM.YYYY" is 10 characters, so 11 or more means that a time of day follows.
    // OpenDataRequestChart uses the same limit for its own choices and has to stay in step with
    // it.
    const bool read = text.size() < 11
                          ? ParseDateString(text.c_str(), day, month, year)
                          : ParseDateTimeString(text.c_str(), day, month, year, hour, minute, second);
    if (!read) return false;
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    out = SystemTimeToTime(time);
    // The conversion gives -1 for fields it can't turn into a time, and that is reported like an
    // unreadable text. The caller must not use out after a false result.
    return out != -1;
}

}  // namespace

// Prepares a zone for the current market, lets the dialog work on the configuration and passes the
// outcome to ApplyDialogResult. The early returns and a cancel leave without applying the
// configuration; a finished dialog and a caught exception both go on to ApplyGraphConfig at the
// end.
LRESULT CGraphWindow::OnAddGraph() {
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!m_graph || !server || !server->IsConnected()) return 0;
    try {
        const std::string market = server->GetModel().GetCurrentMarketCode();
        std::string table;
        // The kinds are tried in this order and the first that gives a name wins: once table is
        // filled, the later ones are no longer asked for.
        for (int kind : {7, 2, 1})
            if (table.empty()) table = server->GetMarketTableName(market, kind);
        QvController::CBaseDataSrc* data = server->GetDataSource();
        // The exception is caught further down in this method, so the user sees the message and
        // the handler still finishes normally.
        if (!data || !data->GetTable(table.c_str()))
            throw Win32::CException("QvDb2::CDataSource::FindTable",
                                    ("Failed to find table " + table + " in schema").c_str());
        std::map<std::string, SSecurityInfo> instruments;
        // The map is ordered by its key, so the instrument offered first is the one with the
        // lowest key. An instrument with an empty name is offered under its key, and an empty map
        // leaves the name empty.
        server->GetModel().GetInstrumentMap(market, instruments);
        std::string name;
        if (!instruments.empty())
            name = instruments.begin()->second.name.empty() ? instruments.begin()->first
                                                            : instruments.begin()->second.name;
        // A first zone without instruments ends the command here. The range copied below relies on
        // this check, because it reads the front instrument of the front zone.
        if (!m_graphConfig.empty() && m_graphConfig.front().instruments.empty()) return 0;
        SNewZoneRequest request;
        request.market = market;
        request.name = name;
        request.table = table;
        request.opendate = 1;
        // A further series starts with the date range of the chart's first instrument, so that
        // both cover the same period. In an empty chart the request keeps its own defaults.
        if (!m_graphConfig.empty()) {
            request.from = m_graphConfig.front().instruments.front().from;
            request.to = m_graphConfig.front().instruments.front().to;
        }
        request.pointAndFigure = m_pointAndFigure;
        if (!createNewZoneStruct(request)) return 0;
        CGraphDlg dialog(CGraphDlg::kAdding, m_graphConfig, true, m_pointAndFigure, false, server);
        dialog.SetFieldDefaults(m_template.GetFieldSettings());
        dialog.SetZoneIndex(m_iContextMenuZone);
        // Cancelling in a chart that has no zones also closes its window, as there is nothing to
        // show. The message goes to the MDI client, the frame's parent, and is posted rather than
        // sent, so the window is destroyed only after this handler has returned.
        if (dialog.DoModal(ActiveWindowOr(m_hWnd)) == IDCANCEL) {
            if (m_graphConfig.empty())
                if (const HWND frame = GetParent(m_hWnd))
                    if (const HWND client = GetParent(frame))
                        PostMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame), 0);
            return 0;
        }
        // Read before ApplyDialogResult, which can clear m_askForSeries itself. A series added to
        // an existing chart takes it off the template at once; a chart's first series does so only
        // if the comparison below finds a difference.
        if (!m_askForSeries) m_noTemplate = true;
        ApplyDialogResult(dialog, EDialogSource::kAdding);
        SetPriceVolumeLayout(true);
        if (!FollowsTemplate(m_graphConfig, m_template.GetFieldSettings())) m_noTemplate = true;
        UpdateTitle();
    } catch (const Win32::CException& error) {
        ShowError(error.GetWhere(), error.GetMessage());
    } catch (...) {
    }
    // The request for a first series is spent here, whether the dialog's result was applied or an
    // exception was shown.
    m_askForSeries = false;
    ApplyGraphConfig();
    return 0;
}

// Builds a chart from a stored data request, with the request's market, instrument and dates
// already set in the dialog. True means that the chart has at least one zone at the end; an
// unknown request, a missing table, a cancel or a caught exception gives false.
bool CGraphWindow::OpenDataRequestChart(int request) {
    auto* server = static_cast<CServerController*>(GetSupport());
    app::IMainWindowServices* window = ChartWindowServices().window;
    if (!m_graph || !server || !window || !window->GetSettings()) return false;
    try {
        const auto& requests = window->GetSettings()->m_requestData;
        const auto kept = requests.find(request);
        if (kept == requests.end()) return false;
        const SRequestDataItem item = kept->second;
        const std::string table = server->GetMarketTableName(item.marketcode, item.tabtype);
        QvController::CBaseDataSrc* data = server->GetDataSource();
        if (table.empty() || !data || !data->GetTable(table.c_str())) return false;
        // The table is looked up under its full name, but the zone gets it without a trailing
        // asterisk: "ABC*" becomes "ABC". Only one asterisk is removed.
        const std::string source =
            !table.empty() && table.back() == '*' ? table.substr(0, table.size() - 1) : table;
        const TimeValue now = static_cast<TimeValue>(std::time(nullptr));
        SNewZoneRequest zone;
        zone.market = item.marketcode;
        zone.name = item.seccode;
        zone.table = source;
        // A request without an end date stays open at its end, although zone.to is still filled
        // with the current time below.
        zone.opendate = item.dateto.empty() ? 1 : 0;
        zone.usetime = item.datefrom.size() >= 11 ? 1 : 0;
        TimeValue from = 0, to = 0;
        if (!ReadRequestTime(item.datefrom, now, from) || !ReadRequestTime(item.dateto, now, to))
            throw Win32::CException("CGraphWindow::OpenDataRequestChart",
                                    ("Invalid dates of data request " + std::to_string(request)).c_str());
        zone.from = static_cast<int>(from);
        zone.to = static_cast<int>(to);
        if (!createNewZoneStruct(zone)) return false;
        // The request's own range: no depth in days.
        for (SGraphConfigZone& entry : m_graphConfig)
            for (SGraphConfigInstrument& instrument : entry.instruments)
                if (instrument.name == zone.name && instrument.market == zone.market) {
                    // The break leaves the inner loop only, so the first matching instrument of
                    // each zone is changed, not just the first in the chart.
                    instrument.historyDays = 0;
                    break;
                }
        // A start with a time of day is a trading time from it to the end's time (the day's end when
        // the end names none); without them the chart would keep the trades of 00:00 alone.
        if (zone.usetime && !m_graphConfig.back().instruments.empty()) {
            SGraphConfigInstrument& added = m_graphConfig.back().instruments.front();
            // Despite its name this gives seconds since the day's start, cut to the whole minute:
            // 10:15:42 is 36942 seconds, 36942 / 60 is 615, and 615 * 60 gives 36900. The default
            // end, 86400 - 60, is 23:59 in the same unit.
            const auto minutes = [](TimeValue t) { return static_cast<int>((t - GetDayStart(t)) / 60 * 60); };
            added.timefrom = minutes(from);
            added.timeto = item.dateto.size() >= 11 ? minutes(to) : 86400 - 60;
        }
        CGraphDlg dialog(CGraphDlg::kAdding, m_graphConfig, true, false, false, server);
        dialog.SetFieldDefaults(m_template.GetFieldSettings());
        if (dialog.DoModal(ActiveWindowOr(m_hWnd)) == IDCANCEL) return false;
        ApplyDialogResult(dialog, EDialogSource::kDataRequest);
        UpdateTitle();
    } catch (const Win32::CException& error) {
        ShowError(error.GetWhere(), error.GetMessage());
        return false;
    }
    return !m_graph->GetZones().empty();
}

void CGraphWindow::AskNormalise(QvGraph::CZone& zone) {
    // A zone that is already normalised isn't asked about again. Without the message service, or
    // with any answer but Yes, it stays as it is.
    if (zone.GetNorm()) return;
    if (app::IMessages* messages = ChartWindowServices().messages)
        if (messages->MessageBoxByIdEx(ActiveWindowOr(m_hWnd), MB_ICONQUESTION | MB_YESNO,
                                       IDS_CHART_NORM_QUESTION, IDS_CHART_NORM_CAPTION) == IDYES)
            zone.SetNorm(true);
}

void CGraphWindow::WarnStrategyZone() {
    if (app::IMessages* messages = ChartWindowServices().messages)
        messages->MessageBoxByIdEx(ActiveWindowOr(m_hWnd), MB_ICONWARNING | MB_OK, IDS_CHART_STRATEGY_ZONE,
                                   IDS_CHART_STRATEGY_ZONE_CAPTION);
}

// Brings one instrument of the configuration into the engine. The same index is used for the
// configuration's zones and the engine's, so with newEngineZone the caller must pass the index
// that the appended engine zone will get.
void CGraphWindow::BuildDialogZone(size_t zone, size_t instrument, bool newEngineZone, EDialogSource source) {
    if (newEngineZone) {
        m_graph->AddZone(std::make_unique<QvGraph::CZone>(m_graph.get()), true);
        m_graph->GetZones().back()->SetName(m_graphConfig[zone].name);
    }
    // The engine can hold fewer zones than the configuration, so both indexes are checked before
    // either list is read.
    if (zone >= m_graph->GetZones().size() || instrument >= m_graphConfig[zone].instruments.size()) return;
    QvGraph::CZone& engineZone = *m_graph->GetZones()[zone];
    const auto& params = m_graphConfig[zone].instruments[instrument].params;
    // The first checked parameter decides which axis the question below is about; with none
    // checked it is axis 0.
    const auto shown =
        std::find_if(params.begin(), params.end(), [](const SGraphConfigParam& p) { return p.check; });
    const int axis = shown != params.end() ? shown->axis : 0;
    // Taken before the rebuild, which may itself put a series on this axis and so hide whether it
    // was in use earlier.
    const bool hadAxis = engineZone.HasAxis(axis);
    RebuildInstrument(zone, instrument);
    if (m_graphConfig.front().instruments.empty()) return;
    // The interval type belongs to the whole graph and follows the first instrument of the first
    // zone, even when another zone was built.
    m_graph->SetIntervalType(m_graphConfig.front().instruments.front().intervalType);
    if (newEngineZone || source == EDialogSource::kDataRequest) return;
    // A drop asks when its axis was already in use; other sources ask when the series brings a new
    // axis other than 0. Adding on axis 1 to a zone that has only axis 0 asks, adding on axis 0
    // doesn't.
    if (source == EDialogSource::kDrop ? hadAxis : axis != 0 && !hadAxis) AskNormalise(engineZone);
}

void CGraphWindow::ApplyDialogResult(CGraphDlg& dialog, EDialogSource source) {
    GraphConfig split;
    SGraphConfigZone* newZone = nullptr;
    const bool newWindow = dialog.GetNewZone(newZone);
    // Split zones are handled first and completely: each path in this block returns, so the
    // single-zone code below runs only when the dialog split nothing.
    if (dialog.GetSplitZones(split)) {
        if (newWindow) {
            // A chart still waiting for its first series becomes the point-and-figure chart
            // itself, instead of opening a second window beside an empty one.
            if (source == EDialogSource::kAdding && m_askForSeries && dialog.IsPointAndFigure()) {
                m_askForSeries = false;
                Win32::CConfigNode graph("graph");
                graph.SetAttribute("xaxistype", "1");
                SetConfiguration(&graph);
                for (const SGraphConfigZone& zone : split) AddZoneNow(zone);
                return;
            }
            app::IWindowOpeners* openers = ChartWindowServices().openers;
            if (!openers) return;
            app::TableViewOptions options;
            options.serverIndex = m_serverIndex;
            Win32::CConfigNode graph("graph");
            graph.SetAttribute("xaxistype", dialog.IsPointAndFigure() ? "1" : "0");
            // Sent, not posted: the message carries the address of a zone in the local split,
            // which is gone once this method returns.
            if (const HWND frame = openers->OpenChartWithOptions(options, &graph, true, false))
                for (const SGraphConfigZone& zone : split)
                    SendMessage(frame, kDialogZoneMessage, reinterpret_cast<WPARAM>(&zone), 0);
            return;
        }
        platform::ui::WaitCursor wait;
        // The last zone of the configuration gives way to the split ones, which are appended in
        // its place. Each is built right after it is appended, so that size() - 1 is its index in
        // both lists.
        if (!m_graphConfig.empty()) m_graphConfig.pop_back();
        for (SGraphConfigZone& zone : split) {
            m_graphConfig.push_back(std::move(zone));
            BuildDialogZone(m_graphConfig.size() - 1, 0, true, source);
        }
        // Refitted once, after the last split zone is in, so that the axis takes account of all of
        // them.
        m_graph->RefitTimeAxis();
        m_needRedraw = true;
        return;
    }
    if (newWindow && newZone) {
        OpenChartWithConfig(*newZone, dialog.IsPointAndFigure() ? 1 : 0);
        return;
    }
    platform::ui::WaitCursor wait;
    const int chosen = dialog.GetZoneIndex();
    if (m_graphConfig.empty()) return;
    if (source != EDialogSource::kDataRequest && chosen >= 0 && IsStrategyZone(chosen)) {
        // The instrument the dialog put there goes again, or the configuration's next application
        // would build it after all: the pane stays as the strategy has it.
        if (chosen < static_cast<int>(m_graphConfig.size()) &&
            !m_graphConfig[static_cast<size_t>(chosen)].instruments.empty())
            m_graphConfig[static_cast<size_t>(chosen)].instruments.pop_back();
        WarnStrategyZone();
        return;
    }
    // -1 stands for a zone of its own: the last one in the configuration, for which the engine has
    // none yet. Any other index means an existing zone, where the instrument to build is the last
    // in the list.
    if (chosen == -1) {
        BuildDialogZone(m_graphConfig.size() - 1, 0, true, source);
    } else if (chosen < static_cast<int>(m_graphConfig.size())) {
        const size_t zone = static_cast<size_t>(chosen);
        // Without this, size() - 1 would wrap around for an empty list.
        if (m_graphConfig[zone].instruments.empty()) return;
        BuildDialogZone(zone, m_graphConfig[zone].instruments.size() - 1, false, source);
    }
    m_graph->RefitTimeAxis();
    m_needRedraw = true;
}

void CGraphWindow::EditZoneWithDialog(int zone, int instrument) {
    if (!m_graph || zone < 0 || zone >= static_cast<int>(m_graphConfig.size())) return;
    // The first zone of a strategy chart can't be edited here, nor can a zone without instruments.
    if ((m_isStrategyChart && zone == 0) || m_graphConfig[static_cast<size_t>(zone)].instruments.empty())
        return;
    auto* server = static_cast<CServerController*>(GetSupport());
    INT_PTR result = IDCANCEL;
    int chosen = zone;
    // A full copy, needed because the point-and-figure path below lets a second dialog work on the
    // configuration and then has to put everything back.
    const GraphConfig shown = m_graphConfig;
    {
        CGraphDlg dialog(CGraphDlg::kEditing, m_graphConfig, false, m_pointAndFigure, m_isStrategyChart,
                         server);
        dialog.SetFieldDefaults(m_template.GetFieldSettings());
        dialog.SetZoneIndex(zone);
        // -1 means that the caller names no instrument, and the dialog keeps its own choice.
        if (instrument != -1) dialog.SetInstrumentIndex(instrument);
        result = dialog.DoModal(ActiveWindowOr(m_hWnd));
        // Copied out because the dialog ends with this block, before a second one may open.
        chosen = dialog.GetZoneIndex();
    }
    if (result == IDCANCEL) return;
    if (result == CGraphDlg::kPointFigureResult) {
        // The dialog may report no existing zone, such as -1; the zone the edit began with is then
        // the one to copy.
        if (chosen < 0 || chosen >= static_cast<int>(m_graphConfig.size())) chosen = zone;
        // The adding dialog gets a copy at the end of the configuration to work on, so the chosen
        // zone itself isn't the one offered for change.
        m_graphConfig.push_back(m_graphConfig[static_cast<size_t>(chosen)]);
        CGraphDlg adding(CGraphDlg::kAdding, m_graphConfig, true, true, false, server);
        adding.SetFieldDefaults(m_template.GetFieldSettings());
        adding.SetZoneIndex(m_iContextMenuZone);
        adding.SetNewWindow(true);
        SGraphConfigZone* newZone = nullptr;
        // The new window is opened while the dialog is alive and before the configuration is
        // restored, since newZone is a pointer obtained from the dialog and may not outlast
        // either.
        if (adding.DoModal(ActiveWindowOr(m_hWnd)) != IDCANCEL && adding.GetNewZone(newZone) && newZone)
            OpenChartWithConfig(*newZone, 1);
        // The point-and-figure chart is a window of its own: this one keeps what it shows, so that
        // its configuration still describes it.
        m_graphConfig = shown;
        return;
    }
    m_scaleState.Rescale(m_graph.get(), 1, 1);
    ApplyGraphConfig();
    UpdateTitle();
    // An edit closed with OK takes the chart off the template without the comparison that
    // OnAddGraph makes.
    m_noTemplate = true;
}

void CGraphWindow::OpenChartWithConfig(const SGraphConfigZone& zone, int axisKind) {
    app::IWindowOpeners* openers = ChartWindowServices().openers;
    if (!openers) return;
    app::TableViewOptions options;
    options.serverIndex = m_serverIndex;
    Win32::CConfigNode graph("graph");
    graph.SetAttribute("xaxistype", axisKind == 1 ? "1" : "0");
    // The receiver gets the address of the caller's zone and has to finish with it during the
    // call, which SendMessage ensures by waiting. If no frame was opened, nothing is sent.
    if (const HWND frame = openers->OpenChartWithOptions(options, &graph, true, false))
        SendMessage(frame, kDialogZoneMessage, reinterpret_cast<WPARAM>(&zone), 0);
}
