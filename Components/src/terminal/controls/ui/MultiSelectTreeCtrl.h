#pragma once
// CMultiSelectTreeCtrl: a tree view in which the user selects several items: a click selects one,
// Ctrl+click toggles, Shift+click and Shift+arrows select ranges, a band dragged in the empty area
// selects what it meets, Space toggles the caret item. The control keeps its own table of the items
// inserted through it with a selected flag, asks its parent before each change (WM_NOTIFY code 1,
// a non-zero answer keeps the item as it is) and reports it after (code 2), and draws the selection
// itself; it learns of deletions and drawing from the notifications its parent hands back
// (OCM_NOTIFY, which the window layer does for every notification the parent leaves alone).

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/TreeView.h"

struct SMultiSelectItem {
    HTREEITEM hItem;
    bool selected = false;
    COLORREF textColour = CLR_NONE;  // the tree's own
    COLORREF backColour = CLR_NONE;
    HFONT font = nullptr;  // the tree's own; not owned
};

class CMultiSelectTreeImpl : public platform::ui::WindowImpl {
public:
    // The codes of the notifications before and after a change of an item's selected flag.
    static constexpr UINT kSelChanging = 1;
    static constexpr UINT kSelChanged = 2;

    CMultiSelectTreeImpl() = default;

    HWND Create(HWND parent, const RECT& rect, DWORD style, DWORD exStyle = 0, UINT id = 0) {
        return WindowImpl::Create(WC_TREEVIEW, parent, rect, nullptr, style, exStyle, id);
    }

    // A text item appended under `parent` (TVI_ROOT for a root item).
    HTREEITEM InsertItem(HTREEITEM parent, const std::string& text);

    HTREEITEM GetFirstSelectedItem() const;
    // In the order the items were inserted; null after the last one and for an item without entry.
    HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
    int GetSelectedCount() const;
    // The native state, with TVIS_SELECTED taken from the item's entry when it has one.
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    // index: of the item table; action: TVC_BYMOUSE or TVC_BYKEYBOARD.
    void SetItemSelected(int index, bool selected, UINT action);
    int FindIndex(HTREEITEM item) const;
    // The entry of an item, to give it colours or a font; null without one.
    SMultiSelectItem* FindItem(HTREEITEM item);
    void SelectItem(HTREEITEM item, bool selected, UINT action) {
        SetItemSelected(FindIndex(item), selected, action);
    }
    void DeselectAll(UINT action);
    // Adds the items from the upper of the two down to the lower one, through expanded branches.
    void SelectRange(HTREEITEM from, HTREEITEM to, UINT action);
    // Selects the visible items whose text meets the rectangle and deselects the other visible ones.
    void SelectItemsInRect(const RECT& rect, UINT action);

    bool IsRubberBandActive() const { return m_rubberBand; }
    HTREEITEM GetAnchorItem() const { return m_anchor; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    // A press whose meaning the next move decides: a drag (the band, or a selected item dragged) or
    // a click, handled when the button goes up. It stands in for the system's drag detection.
    struct Press {
        POINT point;
        HTREEITEM item;
        UINT hitFlags;
        WPARAM keys;
        bool dragsItem;
    };

    BOOL OnLButtonDown(WPARAM keys, POINT point);
    BOOL OnMouseMove(WPARAM keys, POINT point);
    void OnLButtonUp();
    void OnKeyDown(WPARAM key);
    void OnKeyUp(WPARAM key);
    LRESULT OnCustomDraw(NMTVCUSTOMDRAW& draw);
    void OnItemPrePaint(NMTVCUSTOMDRAW& draw);
    // The click's selection, once it is known not to be a drag.
    void Click(const Press& press);
    void ClickItem(HTREEITEM item, WPARAM keys);
    void StartRubberBand(POINT point);
    void DrawDragRect(POINT point);
    bool Walk(HTREEITEM first, HTREEITEM stop, UINT action);
    HTREEITEM Caret() const;
    RECT ItemRect(HTREEITEM item, bool textOnly) const;

    HTREEITEM m_anchor = nullptr;
    bool m_rubberBand = false;
    POINT m_bandStart{0, 0};
    POINT m_bandLast{0, 0};
    std::vector<SMultiSelectItem> m_items;
    std::optional<Press> m_press;
};

class CMultiSelectTreeCtrl : public CMultiSelectTreeImpl {};
