#pragma once
// The 2-D option graph: a child frame's view that plots the modelled positions' P/L, Greeks, the
// volatility smile and the initial margin, one chart at a time by its tab strip. The curves are built
// by COptionGraphPlot; the window wires its panels and the charts' legends to it, keeps a visible X
// range per chart, paints the current chart from a kept picture, and rebuilds every 40 seconds.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Window.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/optionchart/Legend.h"
#include "terminal/options/OptionGraphPlot.h"
#include "terminal/options/ui/OptionGraphPanels.h"

namespace Win32 {
class CConfigNode;
}

class COptionGraphWindow : public platform::ui::WindowImpl,
                           public IChildFrameView,
                           public ITabPanelEvents,
                           public IOptionGraphPanelEvents,
                           public IOptionVolatilityPanelEvents,
                           public QvOptionGraph::ILegendEvents {
public:
    static constexpr int kViewKind = 8;
    static constexpr UINT kRebuildTimer = 1;
    static constexpr UINT kRebuildPeriod = 40000;
    static constexpr UINT kApplyTemplateMessage = 0x0400 + 76;
    static constexpr UINT kReloadMessage = 0x0400 + 89;
    // Commands.
    static constexpr UINT kZoomIn = 33097;
    static constexpr UINT kZoomOut = 33099;
    static constexpr UINT kShowAll = 33100;
    static constexpr UINT kRefresh = 33101;
    static constexpr UINT kStepLeft = 33104;
    static constexpr UINT kStepRight = 33105;
    static constexpr UINT kTogglePositions = 43103;
    static constexpr UINT kFirstTemplate = 43000;
    static constexpr UINT kLastTemplate = 43100;

    // What the window reports to the user: an error (where, what) and a message box's text.
    struct SServices {
        std::function<void(const std::string& where, const std::string& what)> showError;
        std::function<void(const std::string& text)> refuse;
        std::function<void(const std::string& text)> logEvent;
        // The template names of kind 8 for the template commands; the default name of kind 8.
        std::function<std::vector<std::string>()> templateNames;
        std::function<std::string()> defaultTemplate;
        std::function<void(WPARAM frame, LPARAM desk)> moveToDesk;
    };

    COptionGraphWindow(std::unique_ptr<IOptionGraphSources> sources, SServices services);
    ~COptionGraphWindow() override;

    // The saved state: "optgraph" with "clientwnd" and, unless brief, the positions' selection.
    std::unique_ptr<Win32::CConfigNode> GetConfiguration(bool brief) const;
    // Loads the positions of the node (null: none) and rebuilds everything; always false.
    bool RestoreConfiguration(const Win32::CConfigNode* node);
    void ApplyTemplate(const std::string& name);
    void ApplyLook();

    // IChildFrameView
    std::string GetTitle() override;
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    bool LoadState(const Win32::CConfigNode* element) override { return RestoreConfiguration(element); }
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool active) override { m_active = active; }
    int GetViewType() const override { return kViewOptionGraph; }
    bool HasFocus() const override { return true; }

    // Panel and legend events.
    LRESULT OnTabSelected(int index) override;
    void OnAddCurveGroup(std::int64_t rowKey, const std::string& positionName, const std::string& date,
                         double volatility, COLORREF colour) override;
    void OnRefresh() override;
    void OnFlagsChanged(const SVolatilityPanelFlags& flags) override;
    void OnLegendRemoveCurve(int index) override;
    void OnLegendXAxisType(int type) override;

    // Visible X ranges per chart (0 to 5).
    void StoreVisibleRange(float min, float max);
    void RestoreVisibleRange();
    void ResetVisibleRanges() { m_visibleRanges.clear(); }
    void OnZoomIn();
    void OnZoomOut();
    void OnShowAll();

    QvOptionGraph::CGraph* GetCurrentGraph() const;
    int GetCurrentChart() const { return m_current; }
    COptionGraphPlot* GetPlot() const { return m_plot.get(); }
    const std::map<int, std::pair<float, float>>& GetVisibleRanges() const { return m_visibleRanges; }
    COptionGraphPanel& GetPositionsPanel() { return m_positionsPanel; }
    COptionVolatilitytyPanel& GetSmilePanel() { return m_smilePanel; }
    COptionTabPanel& GetTabPanel() { return m_tabPanel; }
    RECT GetGraphRect() const;
    int GetFullPaints() const { return m_fullPaints; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnCreate(HWND window);
    void OnDestroy();
    void Layout(int width);
    void ShowPanels();
    void OnPaint();
    void OnCommand(UINT id);
    void OnTimer();
    void Redraw(bool erase);
    void UpdateTitle();
    // Runs a handler; a failure is shown and the window stays as it is.
    void Guard(const char* where, const std::function<void()>& work);

    std::unique_ptr<IOptionGraphSources> m_sources;
    SServices m_services;
    std::unique_ptr<COptionGraphPlot> m_plot;
    bool m_redraw = true;
    HBITMAP m_cache = nullptr;
    SIZE m_cacheSize{0, 0};
    bool m_active = false;
    int m_current = kChartPL;
    COptionGraphPanel m_positionsPanel;
    COptionVolatilitytyPanel m_smilePanel;
    COptionTabPanel m_tabPanel;
    int m_positionsHeight = 0;
    int m_tabHeight = 0;
    bool m_restored = false;
    std::map<int, std::pair<float, float>> m_visibleRanges;
    int m_fullPaints = 0;
};
