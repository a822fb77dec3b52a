#pragma once
// The 3-D option graph: one modelled position as five surfaces (P/L and the four Greeks), one per
// tab, each a child view hosting a graph of the surface graph library through the binder. The
// library rotates the surface and moves its sections with the mouse; a view draws on a 10 ms timer
// only while it is shown, and only what changed reaches the screen (the library presents its scene).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/frame/Frame.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/options/OptionGraph3DTemplate.h"

class CQv3DGraphDll;

struct SOptionGraph3DServices {
    CQv3DGraphDll* graphs = nullptr;
    // The emitent of the position's first instrument row; empty when there is none.
    std::function<std::string(const std::string& position)> underlying;
    // An error entry of the event log.
    std::function<void(const std::string& text)> reportError;
    // Closes the window's frame (the library could not make a graph).
    std::function<void(HWND frame)> closeFrame;
    // A failure of a menu command, shown to the user (where, what).
    std::function<void(const std::string& where, const std::string& what)> showError;
    // The main window's desks and the current one's index; the frame moved to a desk.
    std::function<int(std::map<int, std::string>& desks)> desks;
    std::function<void(HWND frame, int desk)> moveToDesk;
    // The look sheet over the window's template (mode 0): true after OK. Unset: the sheet itself.
    std::function<bool(COption3DGraphTemplateData& look, HWND owner)> editLook;
    // The template manager and the saver of kind 9: true with the name the window takes then.
    std::function<bool(HWND owner, std::string& name)> manageTemplates;
    std::function<bool(COption3DGraphTemplateData& copy, HWND owner, std::string& name)> saveTemplate;
};

class COptionGraph3DView : public platform::ui::WindowImpl {
public:
    explicit COptionGraph3DView(CQv3DGraphDll*& graphs) : m_graphs(graphs) {}
    ~COptionGraph3DView() override;
    int GetDrawCount() const { return m_draws; }
    bool IsReInitPending() const { return m_reInitPending; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnTimer();
    CQv3DGraphDll*& m_graphs;
    bool m_reInitPending = false;
    // A resize re-initialises the graph, so the library's image takes the view's new size.
    bool m_reInitOnResize = true;
    bool m_leftHeld = false;
    int m_draws = 0;
};

class COptionGraph3DWindow : public platform::ui::WindowImpl, public IChildFrameView {
public:
    static constexpr int kViewKind = 12;
    static constexpr int kTabControl = 1504;
    static constexpr UINT_PTR kDrawTimer = 1;
    static constexpr UINT kDrawPeriod = 10;
    static constexpr const char* kTabTexts[5] = {"Total P/L", "Delta", "Gamma", "Theta", "Vega"};
    // Commands of the window's menu; WM_USER+76 applies a template (an STemplateApply in wParam, or
    // none: the window's own again by name).
    static constexpr UINT kWindowSettings = 33102;
    static constexpr UINT kFirstTemplate = 43000;
    static constexpr UINT kLastTemplate = 43100;
    static constexpr UINT kManageTemplates = 43201;
    static constexpr UINT kSaveTemplate = 43202;
    static constexpr UINT kApplyTemplateMessage = 0x0400 + 76;

    COptionGraph3DWindow(SOptionGraph3DServices services, std::string position);
    ~COptionGraph3DWindow() override;

    // The look of the five graphs.
    void ApplyLook();
    // The stored template of kind 9 into the look; one the store lacks gives the default look and an
    // event-log entry (the built-in default name is no failure).
    void ApplyTemplate(const std::string& name);
    bool IsLookChanged() const { return m_lookChanged; }
    // The context menu as it would open now; the caller destroys it.
    HMENU BuildContextMenu();
    COption3DGraphTemplateData& GetLookTemplate() { return m_look; }
    int GetCurrentTab() const { return m_tab; }
    void SelectTab(int index);
    COptionGraph3DView& GetView(int index) { return *m_views[static_cast<std::size_t>(index)]; }
    HWND GetTabControl() const { return m_tabs; }

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title + " " + m_underlying; }
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    // With a node: its "TemplateName" or the look it holds; without one the kind's default template.
    bool LoadState(const Win32::CConfigNode* node) override;
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool) override { InvalidateRect(m_hWnd, nullptr, FALSE); }
    int GetViewType() const override { return kViewOptionGraph; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    LRESULT OnCreate();
    void Layout();
    void OnContextMenu();
    void OnCommand(UINT id);
    void OnWindowSettings();
    void OnApplyTemplateMessage(WPARAM record);
    // Runs a handler; a failure is shown and the window stays usable.
    void Guard(const char* where, const std::function<void()>& work);

    SOptionGraph3DServices m_services;
    CQv3DGraphDll* m_graphs;
    std::string m_title = "3D График";
    std::string m_underlying;
    std::string m_position;
    HWND m_tabs = nullptr;
    int m_tab = 0;
    std::array<std::unique_ptr<COptionGraph3DView>, 5> m_views;
    COption3DGraphTemplateData m_look;
    bool m_lookChanged = false;
};
