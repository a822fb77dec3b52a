// The chart window's text labels, placed with the text tool.
#include "terminal/chartwindow/ui/GraphTextDlg.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/Zone.h"

void CGraphWindow::PlaceText(POINT point) {
    const int zoneIndex = m_graph->FindZoneAt(point);
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(m_graph->GetZones().size())) return;
    const QvGraph::SFontInfo style(m_graph->GetFontProvider());
    CGraphModelSettingsWindowText dialog(style);
    if (dialog.DoModal() != IDOK || !m_graph) return;
    QvGraph::CZone* zone = m_graph->GetZones()[static_cast<size_t>(zoneIndex)].get();
    QvGraph::CGraphModelDraw* label = zone->AddModelDraw(QvGraph::kFigureText, {point}, {}, false);
    if (!label) return;
    label->SetFontInfo(dialog.GetStyle());
    // The kept picture has no label: the chart is drawn anew.
    m_graph->InvalidateAll();
    InvalidateChart();
    UpdateWindow(m_hWnd);
}
