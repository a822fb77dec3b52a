#pragma once
// A combo box whose drop-down is a tree: the closed combo shows the text of the tree's selected
// item, and opening it shows the tree, a pop-up of its own, where the list would drop down. The
// markets tree combo holds the first server's markets under their market groups; it is the market
// chooser of the main frame's tool bar and of the dialogs with a market field (control 10000).
//
// The combo box itself holds no choice: the tree's selected item is the control's value, and the
// combo's one item only mirrors its text, since the window layer's combo box draws its own face.
// Choosing an item sends the owner WM_COMMAND with CBN_SELCHANGE; the owner reads the tree.

#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/TreeView.h"

// A WM_COMMAND an owner reflects back to its control.
constexpr UINT OCM_COMMAND = OCM__BASE + WM_COMMAND;

class CTreeComboCtrl : public platform::ui::WindowImpl {
public:
    // TVS_HASBUTTONS, TVS_HASLINES, TVS_LINESATROOT, TVS_SHOWSELALWAYS, TVS_FULLROWSELECT.
    static constexpr DWORD kDefaultTreeStyle = 0x1027;
    // Option bit 0: a parent item may stay the choice; clear, committing a parent chooses its first child.
    static constexpr DWORD kParentChoice = 0x1;
    // Posted to the combo when it drops down: the tree is shown once the combo's own handling is over.
    static constexpr UINT kShowTreeMessage = WM_APP + 1;

    CTreeComboCtrl();
    ~CTreeComboCtrl() override;

    // A drop-down list combo box (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS when no
    // style is given) and its tree.
    HWND Create(HWND parent, const RECT& rect, UINT id, DWORD style = 0);
    // Attaches to a combo box that exists (a dialog's); CreateTree must follow, with the tree style set.
    BOOL SubclassWindow(HWND combo);
    // The tree: a hidden pop-up window of the tree style, owned by the combo's top-level window.
    bool CreateTree();

    DWORD m_treeStyle = kDefaultTreeStyle;
    DWORD m_options = 0;

    HWND GetTree() const { return m_tree.m_hWnd; }
    HTREEITEM GetSelectedItem() const;
    std::string GetItemText(HTREEITEM item) const;
    std::string GetSelectedText() const { return GetItemText(GetSelectedItem()); }
    // The item selected when the tree last dropped down.
    HTREEITEM GetSavedItem() const { return m_savedItem; }
    bool IsTreeShown() const;
    // The drop-down: the tree is as wide as the combo, or the dropped width when that is wider, and
    // this high.
    int GetDroppedWidth() const { return m_droppedWidth; }
    void SetDroppedHeight(int height) { m_droppedHeight = height; }
    int GetDroppedHeight() const { return m_droppedHeight; }

    // Shows the selected item's text on the combo's face.
    void UpdateFace();

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    // The tree's messages.
    BOOL ProcessTreeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Records the selection and has the tree shown.
    void OnDropDown();
    void ShowTree();
    // When the tree loses the focus: a changed selection becomes the choice (a parent's first child
    // unless parents may be chosen) and the owner hears of it before the tree hides.
    void Commit();
    // What moving the focus to the combo does: the choice is committed and the combo has the focus.
    void ReturnToCombo();

private:
    class CTreeWindow : public platform::ui::WindowImpl {
    public:
        explicit CTreeWindow(CTreeComboCtrl& combo) : m_combo(combo) {}
        BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                  LRESULT& result) override {
            return m_combo.ProcessTreeMessage(message, wParam, lParam, result);
        }
        using WindowImpl::DefWindowProc;

    private:
        CTreeComboCtrl& m_combo;
    };

    CTreeWindow m_tree;
    HTREEITEM m_savedItem = nullptr;
    int m_droppedWidth = 0;
    int m_droppedHeight = 200;
    bool m_committing = false;
    bool m_dropPending = false;
    std::string m_face;
};

class CMarketsTreeCombo : public CTreeComboCtrl {
public:
    static constexpr int kDroppedWidth = 300;

    // Rebuilds the tree from the first server's markets (the chosen ones while its market filter is
    // on, else all available ones) in the catalog's rank order, then by code, each group's markets
    // under an item of the group's text, and selects the current market of the current server, else
    // the first market. The terminal's
    // current market stays as it is: only the user's choice changes it.
    void FillMarkets();
    // Removes every top-level item whose text is not the text of one of the market groups; markets
    // without a group go too.
    void KeepMarketGroups(const std::vector<std::string>& groupCodes);
    // Selects the first item, groups and their markets from the top, whose text is the given one
    // (exactly); nothing changes when none is. A null text throws Win32::CException. Returns 0.
    int SelectMarket(const char* text);
    int SelectMarket(int, const char* text) { return SelectMarket(text); }
    // The first item of that text in the same order; null when none.
    HTREEITEM FindItemByText(const char* text) const;
};
