#include "terminal/chartwindow/ui/GraphMathModelDlg.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/charts/ui/GraphSettingsIndicators.h"
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/IndicatorResource.h"

namespace {

// The styles an indicator may be computed on: line, bars, candles, point and figure, market profile.
bool TakesIndicator(int style) { return style == 2 || style == 3 || style == 4 || style == 6 || style == 7; }

bool IsOverlayHint(const std::string& text) {
    return text == "Lowest value over a specified period" ||
           text == "Lowest and highest values over a specified period" ||
           text == "Highest value over a specified period";
}

}  // namespace

CGraphMathModelDlg::CGraphMathModelDlg(const GraphConfig& graphConfig, QvGraph::CMathModelConfig& indicator)
    : CChartDialog(IDD_GRAPH_MATH_MODEL), m_graphConfig(graphConfig), m_indicator(indicator) {
    res::RegisterAll();
    m_indicator.functionName.clear();
    m_indicator.ResetLines();
    m_indicator.axis = 2;
    m_indicator.precision = 3;
}

BOOL CGraphMathModelDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_tree = GetDlgItem(IDC_GMM_TREE);
    m_series = GetDlgItem(IDC_GMM_SERIES);
    CheckDlgButton(m_hWnd, IDC_GMM_BY_GROUPS, m_byGroups ? BST_CHECKED : BST_UNCHECKED);
    if (const CIndicatorLibrary* library = m_indicator.GetLibrary())
        FillFunctionTree(m_tree, *library, m_byGroups);
    FillSeriesList();
    return FALSE;
}

void CGraphMathModelDlg::FillSeriesList() {
    for (const SGraphConfigZone& zone : m_graphConfig)
        for (const SGraphConfigInstrument& instrument : zone.instruments) {
            if (instrument.intervalType == kIntervalTicks) continue;
            for (const SGraphConfigParam& param : instrument.params) {
                if (!param.check || !TakesIndicator(param.style)) continue;
                const std::string text = instrument.name + " : " + param.name;
                const auto index =
                    SendMessage(m_series, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
                SendMessage(m_series, LB_SETITEMDATA, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(&param));
            }
        }
    const auto count = SendMessage(m_series, LB_GETCOUNT, 0, 0);
    if (count > 0) SendMessage(m_series, LB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
}

void CGraphMathModelDlg::OnSelectionChanged() {
    const HTREEITEM item = TreeRelative(m_tree, nullptr, TVGN_CARET);
    if (!item) return;
    const HTREEITEM parent = TreeRelative(m_tree, item, TVGN_PARENT);
    bool overlay = false;
    if (parent) {
        const std::string group = TreeItemText(m_tree, parent);
        overlay = group == "Overlap Studies" || group == "Price Transform" ||
                  IsOverlayHint(TreeItemText(m_tree, item));
    } else if (!m_byGroups) {
        const CIndicatorLibrary* library = m_indicator.GetLibrary();
        overlay = library && library->IsOverlayIndicator(FunctionOfItem(m_tree, item));
    } else {
        return;
    }
    CheckDlgButton(m_hWnd, IDC_GMM_NEW_AREA, overlay ? BST_UNCHECKED : BST_CHECKED);
}

void CGraphMathModelDlg::OnParameters() {
    const HTREEITEM item = TreeRelative(m_tree, nullptr, TVGN_CARET);
    if (!item || (m_byGroups && !TreeRelative(m_tree, item, TVGN_PARENT))) return;
    const CIndicatorLibrary* library = m_indicator.GetLibrary();
    if (!library) return;
    m_indicator.functionName = FunctionOfItem(m_tree, item);
    m_indicator.LoadDefaultParameters();
    RunMathModelSettings(GetActiveWindow(), m_indicator, *library);
}

void CGraphMathModelDlg::OnOK() {
    const HTREEITEM item = TreeRelative(m_tree, nullptr, TVGN_CARET);
    const HTREEITEM parent = item ? TreeRelative(m_tree, item, TVGN_PARENT) : nullptr;
    if (parent) {
        m_groupText = TreeItemText(m_tree, parent);
    } else if (!item || m_byGroups) {
        chartdlg::ShowErrorById(m_hWnd, IDS_MM_NO_FUNCTION);
        return;
    }
    m_functionName = FunctionOfItem(m_tree, item);
    m_inNewArea = IsDlgButtonChecked(m_hWnd, IDC_GMM_NEW_AREA) == BST_CHECKED;
    const auto selected = SendMessage(m_series, LB_GETCURSEL, 0, 0);
    if (selected < 0) {
        chartdlg::ShowErrorById(m_hWnd, IDS_MM_NO_SERIES);
        return;
    }
    const auto* chosen = reinterpret_cast<const SGraphConfigParam*>(
        SendMessage(m_series, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    for (size_t z = 0; z < m_graphConfig.size(); ++z)
        for (size_t i = 0; i < m_graphConfig[z].instruments.size(); ++i) {
            const auto& params = m_graphConfig[z].instruments[i].params;
            for (size_t s = 0; s < params.size(); ++s)
                if (&params[s] == chosen) {
                    m_zoneIndex = static_cast<int>(z);
                    m_instrumentIndex = static_cast<int>(i);
                    m_seriesIndex = static_cast<int>(s);
                    m_indicator.precision = chosen->precision;
                }
        }
    m_indicator.functionName = m_functionName;
    if (m_indicator.parameters.empty()) m_indicator.LoadDefaultParameters();
    EndDialog(IDOK);
}

bool CGraphMathModelDlg::OnControl(WORD id, WORD code) {
    switch (id) {
        case IDC_GMM_BY_GROUPS:
            if (code == BN_CLICKED) {
                m_byGroups = IsDlgButtonChecked(m_hWnd, IDC_GMM_BY_GROUPS) == BST_CHECKED;
                if (const CIndicatorLibrary* library = m_indicator.GetLibrary())
                    FillFunctionTree(m_tree, *library, m_byGroups);
            }
            return true;
        case IDC_GMM_PARAMETERS:
            if (code == BN_CLICKED) OnParameters();
            return true;
        default:
            return false;
    }
}

BOOL CGraphMathModelDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && static_cast<int>(header->idFrom) == IDC_GMM_TREE) {
            if (header->code == TVN_SELCHANGED) OnSelectionChanged();
            if (header->code == NM_DBLCLK) OnParameters();
            result = 0;
            return TRUE;
        }
    }
    if (message == WM_DESTROY) m_tree = m_series = nullptr;
    return CChartDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
