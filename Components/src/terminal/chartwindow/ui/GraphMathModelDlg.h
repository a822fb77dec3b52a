#pragma once
// "Добавление индикатора": the picker that puts an indicator on a chart. The user picks a function of
// the indicator library from a tree (by groups or flat), the chart series it is computed from and
// whether it gets an area of its own, and may set its parameters and look in the indicator settings
// sheet first. The dialog fills the caller's indicator configuration and says where it goes.

#include <string>

#include "terminal/chartwindow/GraphConfig.h"
#include "terminal/charts/ui/DialogLayout.h"

class CGraphMathModelDlg : public chartdlg::CChartDialog {
public:
    // The configuration is reset (no function, lines black, solid, width 1, right axis, precision 3);
    // its library gives the functions.
    CGraphMathModelDlg(const GraphConfig& graphConfig, QvGraph::CMathModelConfig& indicator);

    INT_PTR DoModal(HWND parent = GetActiveWindow()) { return Dialog::DoModal(parent); }

    // After IDOK: where the chosen series stands in the graph configuration.
    int m_zoneIndex = -1;
    int m_instrumentIndex = -1;
    int m_seriesIndex = -1;
    bool m_inNewArea = false;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnControl(WORD id, WORD code) override;
    void OnOK() override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void FillSeriesList();
    void OnSelectionChanged();
    void OnParameters();

    const GraphConfig& m_graphConfig;
    QvGraph::CMathModelConfig& m_indicator;
    std::string m_groupText;
    std::string m_functionName;
    bool m_byGroups = true;
    HWND m_tree = nullptr;
    HWND m_series = nullptr;
};
