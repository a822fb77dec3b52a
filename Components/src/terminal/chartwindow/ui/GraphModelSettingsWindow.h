#pragma once
// "Настройки": the look of one drawing or series draw of a chart: line colour and width, for the
// filled figures a fill colour with its transparency, for a Fibonacci drawing which of its levels are
// drawn. Groups of controls that the draw's type does not use are closed up and the window shrinks.
// A text drawing has a dialog of its own.

#include <string>
#include <vector>

#include "terminal/charts/ui/DialogLayout.h"
#include "platform/ui/property/PropertyGrid.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"

// The labels of the Fibonacci levels in bit order ("-100%" ... "423.6%").
const std::vector<std::string>& FibLevelLabels();

class CGraphModelSettingsWindow : public chartdlg::CChartDialog {
public:
    CGraphModelSettingsWindow(COLORREF lineColor, int lineWidth, int modelType, COLORREF fillColor,
                              int transparency, int fibLevels);

    INT_PTR DoModal(HWND parent = GetActiveWindow()) { return Dialog::DoModal(parent); }
    CPropertyGridCtrl& GetLevelList() { return m_levels; }

    COLORREF m_lineColor;
    COLORREF m_fillColor;
    int m_lineWidth;
    int m_transparency;
    int m_fibLevels;
    int m_modelType;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnControl(WORD id, WORD code) override;
    void OnOK() override;

private:
    struct SControl {
        HWND window;
        int left, offset, width, height;
    };
    struct SGroup {
        std::vector<SControl> controls;
        int height = 0;
        bool hidden = false;
    };

    void CaptureGroups();
    void LayOutGroups();
    void FillLevels();
    void OnTransparencyChanged();

    CColorSelectControl m_lineButton, m_fillButton;
    CEditEx m_widthEdit, m_transparencyEdit;
    CPropertyGridCtrl m_levels;
    SGroup m_groups[3];       // fill, levels, buttons
    int m_firstTop = 0;       // client coordinates
    int m_firstFromEdge = 0;  // from the window's top edge, screen coordinates
};
