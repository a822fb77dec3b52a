#pragma once
// CSplitChildFrame: the MDI child window of the option desk, which shows the calculator's views at once
// in nested splitter windows built from a tree of panes. It is their calculator window: it registers
// them with the option calculator, which keeps the template they share; it keeps the calls, strikes and
// puts scrolled and selected together; shows and hides its panes as the template's areas say; hands
// commands, keys, activation and drops to the pane concerned; and saves its layout as window kind 7,
// a "split" tree whose leaves are the views' own records.
//
// As every child frame it belongs to its window once made (CMdiChildFrame). It owns its views.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "terminal/app/ChildWindowConfiguration.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"

class IOptionDesk;
struct SSplitLayoutNode;

namespace mainframe {

// One node of the frame's pane tree: a leaf with its view, or a split into two panes.
struct SPaneNode {
    std::unique_ptr<CTableView_OptionCalculator> view;
    int splitType = 0;  // not 0: pane1 left of pane2; 0: pane1 above pane2
    int splitExStyle = 0;
    int splitPosPct = 50;
    std::unique_ptr<SPaneNode> pane1;
    std::unique_ptr<SPaneNode> pane2;

    static std::unique_ptr<SPaneNode> Leaf(std::unique_ptr<CTableView_OptionCalculator> view);
    static std::unique_ptr<SPaneNode> Split(int type, int exStyle, int percent,
                                            std::unique_ptr<SPaneNode> first,
                                            std::unique_ptr<SPaneNode> second);
};

class CSplitChildFrame : public CMdiChildFrame {
public:
    static constexpr int kWindowKind = 7;
    static constexpr int kHelpId = 10013;

    // No window yet. The placement, when given, is copied; workspace -1 for none. Null host: the
    // application's.
    CSplitChildFrame(std::unique_ptr<SPaneNode> root, const WINDOWPLACEMENT* placement, int workspaceId,
                     IOptionDesk* desk, IChildFrameHost* host = nullptr);
    ~CSplitChildFrame() override;

    // As CChildFrame::Open: the window, or null (the frame then deleted).
    static HWND Open(std::unique_ptr<CSplitChildFrame> frame, HWND mdiClient, DWORD style = kFrameStyle);

    // The leaf views in depth-first order, pane1 before pane2.
    std::vector<CTableView_OptionCalculator*> CollectPaneViews() const;
    // The view whose list has the focus, else the first.
    CTableView_OptionCalculator* GetFocusedPaneView() const;
    // The first shown view whose window holds the cursor; null when none does.
    CTableView_OptionCalculator* GetPaneViewAtCursor() const;
    // The splitters in creation order (a node before its pane1 subtree, pane1 before pane2).
    const std::vector<HWND>& GetSplitters() const { return m_splitters; }
    HWND GetClientWindow() const { return m_clientWindow; }

    // Shows and hides the desk's panes as the template's areas say; only on the desk's layout of six
    // splitters whose second, fifth and sixth are horizontal.
    void ApplyTemplateLayout(const COptCalcTemplateData& data);
    // The named calculator template into the window's template, then its layout.
    void ApplyTemplateByName(const std::string& name);
    // The other two option lists follow the source's scroll, and its selected row (-1: none).
    void OnSyncScroll(int sourceKind);
    void OnSyncSelection(int sourceKind, int row);

    // The drop target's calls, handed to the view under the cursor.
    void OnDragOver(DWORD keyState, POINT point, DWORD& effect) override;
    void OnDragLeave() override;

    // IChildWindowConfiguration: a record of kind 7 with its "split" tree (placement only when flags
    // is set); throws Win32::CException when the tree and the splitters disagree.
    bool GetConfiguration(CViewConfig& config, DWORD flags) override;
    LRESULT SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int GetViewType() const override { return kViewSplitFrame; }
    bool Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) override;

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

private:
    LRESULT OnCreate();
    HWND BuildPanes(HWND parent, SPaneNode& node, const RECT& rect);
    void SavePanes(const SPaneNode& live, SSplitLayoutNode& saved, DWORD flags, size_t& cursor) const;
    bool OnSize(WPARAM type);
    void OnMDIActivate(LPARAM activated);
    CTableView_OptionCalculator* ListOfKind(int kind) const;

    IOptionDesk* m_desk;
    std::unique_ptr<SPaneNode> m_root;
    std::vector<HWND> m_splitters;
    std::vector<int> m_orientations;  // 1 vertical, 0 horizontal, as the splitters
    HWND m_clientWindow = nullptr;
};

}  // namespace mainframe
