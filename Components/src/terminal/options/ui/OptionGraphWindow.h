#pragma once
// The 2-D option graph: a child frame's view that plots the modelled positions' P/L, Greeks, the
// volatility smile and the initial margin, one chart at a time by its tab strip. The curves are built
// by COptionGraphPlot; the window wires its panels and the charts' legends to it, keeps a visible X
// range per chart with its scroll bar, paints the current chart from a kept picture, and rebuilds
// every 40 seconds. Its dialogs (line and text settings, the look sheet, the template dialogs) come
// from the program through its services, as they live in layers above this one.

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
#include "terminal/tableview/ui/HotKeys.h"

namespace Win32 {
class CConfigNode;
}
namespace QvOptionGraph {
class CGraphDraw;
class CGraphModelDraw;
}  // namespace QvOptionGraph

class COptionGraphWindow : public platform::ui::WindowImpl,
                           public IChildFrameView,
                           public ITabPanelEvents,
                           public IOptionGraphPanelEvents,
                           public IOptionVolatilityPanelEvents,
                           public QvOptionGraph::ILegendEvents,
                           public IKeyHookHandler {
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
    static constexpr UINT kWindowSettings = 33102;
    static constexpr UINT kStepRight = 33105;
    static constexpr UINT kStandardCursor = 33164;
    static constexpr UINT kCurveSettings = 33215;
    static constexpr UINT kObjectSettings = 33250;
    static constexpr UINT kObjectBind = 33252;
    static constexpr UINT kObjectDelete = 33253;
    static constexpr UINT kManageTemplates = 43201;
    static constexpr UINT kSaveTemplate = 43202;
    static constexpr UINT kTogglePositions = 43103;
    static constexpr UINT kFirstDesk = 41000;
    static constexpr UINT kFirstTemplate = 43000;
    static constexpr UINT kLastTemplate = 43100;
    // The manual's topic of the help key, set on the frame.
    static constexpr int kHelpId = 10012;
    static constexpr int kScrollBarId = 1;
    static constexpr int kScrollRange = 1000;

    // What the window reports to the user: an error (where, what) and a message box's text.
    struct SServices {
        std::function<void(const std::string& where, const std::string& what)> showError;
        std::function<void(const std::string& text)> refuse;
        std::function<void(const std::string& text)> logEvent;
        // The template names of kind 8 for the template commands; the default name of kind 8.
        std::function<std::vector<std::string>()> templateNames;
        std::function<std::string()> defaultTemplate;
        std::function<void(WPARAM frame, LPARAM desk)> moveToDesk;
        // The desktops by number and the current one's number.
        std::function<int(std::map<int, std::string>& desks)> desktops;
        // A command to the main window (the standard cursor after a drawing).
        std::function<void(UINT command)> postToMain;
        // "Настройки": a line's colour and width; true on OK.
        std::function<bool(COLORREF& colour, int& width)> editLine;
        // "Настройки текста"; true on OK.
        std::function<bool(std::string& text)> editText;
        // The look sheet over the window's template; true on OK.
        std::function<bool(COptionGraphTemplateData& look)> editLook;
        // The template manager; the name chosen at OK, else empty.
        std::function<std::string()> manageTemplates;
        // The saver with a copy of the window's template; the name saved under, else empty.
        std::function<std::string(COptionGraphTemplateData& copy)> saveTemplate;
        IHotKeysManager* hotKeys = nullptr;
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
    void Activate(bool active) override;
    int GetViewType() const override { return kViewOptionGraph; }
    bool PreTranslateMessage(MSG* message) override;
    bool HasFocus() const override { return true; }

    // IKeyHookHandler
    void SetHotKeyTable(HACCEL table) override { m_hotKeys = table; }
    int GetHotKeyGroup() const override { return 6; }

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
    void OnHScroll(int code, HWND control);

    // The scroll bar shows while the current chart is zoomed in an active window.
    bool NeedsScrollBar() const;
    void UpdateScrollBar();
    HWND GetScrollBar() const { return m_scrollBar; }
    RECT GetScrollBarRect() const;

    // The menu of a right click at the chart's mouse point: the curve's, the drawn object's or the
    // window's, then the positions panel switch, the templates and the desktops. The window keeps it.
    HMENU BuildContextMenu();
    void EditCurveStyle(QvOptionGraph::CGraphDraw* curve);
    void showGraphModelSettings(QvOptionGraph::CGraphModelDraw* object);
    void deleteGraphModel(QvOptionGraph::CGraphModelDraw* object);
    void OnWindowSettings();
    bool IsLookChanged() const { return m_lookChanged; }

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
    void OnContextMenu(LPARAM lParam);
    void OnLButtonUp();
    void OnKeyDown(WPARAM key);
    void ShowScrollBar();
    void HideScrollBar();
    // Whether the pointer is still a curve draw or a drawn object of the current chart: a rebuild
    // replaces the charts under what a menu remembered.
    bool IsCurrentCurve(const QvOptionGraph::CGraphDraw* curve) const;
    bool IsCurrentObject(const QvOptionGraph::CGraphModelDraw* object) const;
    void ApplyTemplateName(const std::string& name);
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
    HWND m_scrollBar = nullptr;
    int m_scrollHeight = 0;
    bool m_thumbTracking = false;
    QvOptionGraph::CGraphDraw* m_menuCurve = nullptr;
    QvOptionGraph::CGraphModelDraw* m_menuObject = nullptr;
    HMENU m_menu = nullptr;
    bool m_lookChanged = false;
    HACCEL m_hotKeys = nullptr;
};
