// The chart dialog on the chart window: adding an instrument of the current market ("Добавить
// график...", and a new chart that asks for its first series), editing a zone's instruments, and what
// the dialog's OK left in the configuration turned into zones and series of the chart.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/MainFrame.h"
#include "terminal/app/model/Records.h"
#include "terminal/chartwindow/ui/GraphDlg.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

// Message 1098 of the chart frame: the zone the new chart adds.
constexpr UINT kDialogZoneMessage = WM_USER + 74;

HWND DialogOwner(HWND window) {
    const HWND active = GetActiveWindow();
    return active ? active : window;
}

// Every instrument and series look as the template has it.
bool FollowsTemplate(const GraphConfig& config, const SGraphFieldSettings& fields) {
    for (const SGraphConfigZone& zone : config)
        for (const SGraphConfigInstrument& instrument : zone.instruments) {
            if (instrument.intervalType != fields.intervalType ||
                instrument.intervalPeriod != fields.intervalPeriod ||
                instrument.historyDays != fields.histdays)
                return false;
            for (const SGraphConfigParam& p : instrument.params) {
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

}  // namespace

LRESULT CGraphWindow::OnAddGraph() {
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!m_graph || !server || !server->IsConnected()) return 0;
    try {
        const std::string market = server->GetModel().GetCurrentMarketCode();
        std::string table;
        for (int kind : {7, 2, 1})
            if (table.empty()) table = server->GetMarketTableName(market, kind);
        QvController::CBaseDataSrc* data = server->GetDataSource();
        if (!data || !data->GetTable(table.c_str()))
            throw Win32::CException("QvDb2::CDataSource::FindTable",
                                    ("Failed to find table " + table + " in schema").c_str());
        std::map<std::string, SSecurityInfo> instruments;
        server->GetModel().GetInstrumentMap(market, instruments);
        std::string name;
        if (!instruments.empty())
            name = instruments.begin()->second.name.empty() ? instruments.begin()->first
                                                            : instruments.begin()->second.name;
        if (!m_graphConfig.empty() && m_graphConfig.front().instruments.empty()) return 0;
        SNewZoneRequest request;
        request.market = market;
        request.name = name;
        request.table = table;
        request.opendate = 1;
        if (!m_graphConfig.empty()) {
            request.from = m_graphConfig.front().instruments.front().from;
            request.to = m_graphConfig.front().instruments.front().to;
        }
        request.pointAndFigure = m_pointAndFigure;
        if (!createNewZoneStruct(request)) return 0;
        CGraphDlg dialog(CGraphDlg::kAdding, m_graphConfig, true, m_pointAndFigure, false, server);
        dialog.SetFieldDefaults(m_template.GetFieldSettings());
        dialog.SetZoneIndex(m_iContextMenuZone);
        if (dialog.DoModal(DialogOwner(m_hWnd)) == IDCANCEL) {
            if (m_graphConfig.empty())
                if (const HWND frame = GetParent(m_hWnd))
                    if (const HWND client = GetParent(frame))
                        PostMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame), 0);
            return 0;
        }
        if (!m_askForSeries) m_noTemplate = true;
        ApplyDialogResult(dialog, EDialogSource::kAdding);
        SetPriceVolumeLayout(true);
        if (!FollowsTemplate(m_graphConfig, m_template.GetFieldSettings())) m_noTemplate = true;
        UpdateTitle();
    } catch (const Win32::CException& error) {
        ShowError(error.GetWhere(), error.GetMessage());
    } catch (...) {
    }
    m_askForSeries = false;
    ApplyGraphConfig();
    return 0;
}

void CGraphWindow::AskNormalise(QvGraph::CZone& zone) {
    if (zone.GetNorm()) return;
    if (CQvAdminController* admin = GetAdminController())
        if (admin->MessageBoxByIdEx(DialogOwner(m_hWnd), MB_ICONQUESTION | MB_YESNO, IDS_CHART_NORM_QUESTION,
                                    IDS_CHART_NORM_CAPTION) == IDYES)
            zone.SetNorm(true);
}

void CGraphWindow::WarnStrategyZone() {
    if (CQvAdminController* admin = GetAdminController())
        admin->MessageBoxByIdEx(DialogOwner(m_hWnd), MB_ICONWARNING | MB_OK, IDS_CHART_STRATEGY_ZONE,
                                IDS_CHART_STRATEGY_ZONE_CAPTION);
}

void CGraphWindow::BuildDialogZone(size_t zone, size_t instrument, bool newEngineZone, EDialogSource source) {
    if (newEngineZone) {
        m_graph->AddZone(std::make_unique<QvGraph::CZone>(m_graph.get()), true);
        m_graph->GetZones().back()->SetName(m_graphConfig[zone].name);
    }
    if (zone >= m_graph->GetZones().size() || instrument >= m_graphConfig[zone].instruments.size()) return;
    QvGraph::CZone& engineZone = *m_graph->GetZones()[zone];
    const auto& params = m_graphConfig[zone].instruments[instrument].params;
    const auto shown =
        std::find_if(params.begin(), params.end(), [](const SGraphConfigParam& p) { return p.check; });
    const int axis = shown != params.end() ? shown->axis : 0;
    const bool hadAxis = engineZone.HasAxis(axis);
    RebuildInstrument(zone, instrument);
    if (m_graphConfig.front().instruments.empty()) return;
    m_graph->SetIntervalType(m_graphConfig.front().instruments.front().intervalType);
    if (newEngineZone) return;
    if (source == EDialogSource::kDrop ? hadAxis : axis != 0 && !hadAxis) AskNormalise(engineZone);
}

void CGraphWindow::ApplyDialogResult(CGraphDlg& dialog, EDialogSource source) {
    GraphConfig split;
    SGraphConfigZone* newZone = nullptr;
    const bool newWindow = dialog.GetNewZone(newZone);
    if (dialog.GetSplitZones(split)) {
        if (newWindow) {
            if (source == EDialogSource::kAdding && m_askForSeries && dialog.IsPointAndFigure()) {
                m_askForSeries = false;
                Win32::CConfigNode graph("graph");
                graph.SetAttribute("xaxistype", "1");
                SetConfiguration(&graph);
                for (const SGraphConfigZone& zone : split) AddZoneNow(zone);
                return;
            }
            CQvAdminController* admin = GetAdminController();
            if (!admin) return;
            app::TableViewOptions options;
            options.serverIndex = m_serverIndex;
            Win32::CConfigNode graph("graph");
            graph.SetAttribute("xaxistype", dialog.IsPointAndFigure() ? "1" : "0");
            if (const HWND frame = admin->OpenChartWithOptions(options, &graph, true, false))
                for (const SGraphConfigZone& zone : split)
                    SendMessage(frame, kDialogZoneMessage, reinterpret_cast<WPARAM>(&zone), 0);
            return;
        }
        platform::ui::WaitCursor wait;
        if (!m_graphConfig.empty()) m_graphConfig.pop_back();
        for (SGraphConfigZone& zone : split) {
            m_graphConfig.push_back(std::move(zone));
            BuildDialogZone(m_graphConfig.size() - 1, 0, true, source);
        }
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
    if (source == EDialogSource::kDrop && chosen >= 0 && IsStrategyZone(chosen)) {
        // The instrument the dialog put there goes again: the pane stays as the strategy has it.
        if (chosen < static_cast<int>(m_graphConfig.size()) &&
            !m_graphConfig[static_cast<size_t>(chosen)].instruments.empty())
            m_graphConfig[static_cast<size_t>(chosen)].instruments.pop_back();
        WarnStrategyZone();
        return;
    }
    if (chosen == -1) {
        BuildDialogZone(m_graphConfig.size() - 1, 0, true, source);
    } else if (chosen < static_cast<int>(m_graphConfig.size())) {
        const size_t zone = static_cast<size_t>(chosen);
        if (m_graphConfig[zone].instruments.empty()) return;
        BuildDialogZone(zone, m_graphConfig[zone].instruments.size() - 1, false, source);
    }
    m_graph->RefitTimeAxis();
    m_needRedraw = true;
}

void CGraphWindow::EditZoneWithDialog(int zone, int instrument) {
    if (!m_graph || zone < 0 || zone >= static_cast<int>(m_graphConfig.size())) return;
    if ((m_isStrategyChart && zone == 0) || m_graphConfig[static_cast<size_t>(zone)].instruments.empty())
        return;
    auto* server = static_cast<CServerController*>(GetSupport());
    INT_PTR result = IDCANCEL;
    int chosen = zone;
    const GraphConfig shown = m_graphConfig;
    {
        CGraphDlg dialog(CGraphDlg::kEditing, m_graphConfig, false, m_pointAndFigure, m_isStrategyChart,
                         server);
        dialog.SetFieldDefaults(m_template.GetFieldSettings());
        dialog.SetZoneIndex(zone);
        if (instrument != -1) dialog.SetInstrumentIndex(instrument);
        result = dialog.DoModal(DialogOwner(m_hWnd));
        chosen = dialog.GetZoneIndex();
    }
    if (result == IDCANCEL) return;
    if (result == CGraphDlg::kPointFigureResult) {
        if (chosen < 0 || chosen >= static_cast<int>(m_graphConfig.size())) chosen = zone;
        m_graphConfig.push_back(m_graphConfig[static_cast<size_t>(chosen)]);
        CGraphDlg adding(CGraphDlg::kAdding, m_graphConfig, true, true, false, server);
        adding.SetFieldDefaults(m_template.GetFieldSettings());
        adding.SetZoneIndex(m_iContextMenuZone);
        adding.SetNewWindow(true);
        SGraphConfigZone* newZone = nullptr;
        if (adding.DoModal(DialogOwner(m_hWnd)) != IDCANCEL && adding.GetNewZone(newZone) && newZone)
            OpenChartWithConfig(*newZone, 1);
        // The point-and-figure chart is a window of its own: this one keeps what it shows, so that
        // its configuration still describes it.
        m_graphConfig = shown;
        return;
    }
    m_scaleState.Rescale(m_graph.get(), 1, 1);
    ApplyGraphConfig();
    UpdateTitle();
    m_noTemplate = true;
}

void CGraphWindow::OpenChartWithConfig(const SGraphConfigZone& zone, int axisKind) {
    CQvAdminController* admin = GetAdminController();
    if (!admin) return;
    app::TableViewOptions options;
    options.serverIndex = m_serverIndex;
    Win32::CConfigNode graph("graph");
    graph.SetAttribute("xaxistype", axisKind == 1 ? "1" : "0");
    if (const HWND frame = admin->OpenChartWithOptions(options, &graph, true, false))
        SendMessage(frame, kDialogZoneMessage, reinterpret_cast<WPARAM>(&zone), 0);
}
