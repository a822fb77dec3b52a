#pragma once
// "Настройки окна", the chart settings sheet's look page: background, surround and gradient colours,
// grid colours and line styles, axis colours, where last values show, the drawing tools' colour, the
// text, header and legend fonts, and whether panes show headers and legends. The edits show at once
// on a small preview chart; the sheet's OK writes them into the look.

#include <memory>
#include <string>

#include "terminal/charts/Glyph.h"
#include "terminal/chartwindow/ui/GraphSettingsPage.h"
#include "terminal/controls/ui/ColoredButton.h"

namespace QvGraph {
class CGraph;
class CGraphModel;
}  // namespace QvGraph

// A settings page with a preview chart over its area control (which stays hidden): the chart draws
// into a memory picture, kept until the next paint, that is copied to the page. The chart and the
// picture go with the page's window.
class CChartPreviewPage : public CGraphSettingsPage {
public:
    QvGraph::CGraph* GetPreview() const { return m_preview.get(); }

protected:
    CChartPreviewPage(UINT templateId, int areaId, int nameId, std::string& templateName, int mode);
    ~CChartPreviewPage() override;
    // A new preview chart of one pane with the sample model "GROUPKEY" and its data set "CURVEKEY",
    // which is returned; the old chart goes.
    QvGraph::CGraphModel* NewPreview(int splitterHeight);
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    std::unique_ptr<QvGraph::CGraph> m_preview;

private:
    void Paint();

    int m_areaId;
    HBITMAP m_bitmap = nullptr;
};

class CGraphSettingsWindow : public CChartPreviewPage {
public:
    // `mode` 0 a chart's own look (its header and legend boxes may stand mixed), 1 a stored template,
    // 2 a new one; `templateName` is the sheet's, edited here in modes 1 and 2.
    CGraphSettingsWindow(std::string& templateName, int mode, QvGraph::SGraphSettings& look,
                         bool hideTemplate = false);

    const QvGraph::SGraphSettings& GetWorkingLook() const { return m_working; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnApply() override;

private:
    // The page's controls into a look (the working one, or the target on OK).
    void ReadControls(QvGraph::SGraphSettings& look) const;
    void UpdatePreview();
    void BuildPreview();
    void ChooseFontFor(LOGFONT& font, COLORREF& colour);
    // A click that would leave a header or legend box mixed where mixed cannot be chosen unchecks it.
    void FixThreeState(int id, int initial);

    bool m_hideTemplate;
    QvGraph::SGraphSettings& m_target;
    QvGraph::SGraphSettings m_working;
    CColorSelectControl m_background, m_gradient, m_surround, m_hgrid, m_vgrid, m_haxis, m_vaxis, m_tools;
    LOGFONT m_font{}, m_legendFont{}, m_headerFont{};
    COLORREF m_fontColour = 0, m_legendColour = 0, m_headerColour = 0;
    int m_legendInitial = 0, m_headerInitial = 0;
};
