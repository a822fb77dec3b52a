#pragma once
// The two trees of a choice dialog: the available items on the left, the chosen ones on the right,
// each a two-level tree (top-level items and their children) of texts with multiple selection.

#include <string>
#include <vector>

#include "terminal/controls/ui/FormDialog.h"
#include "terminal/controls/ui/MultiSelectTreeCtrl.h"
#include "terminal/controls/ui/TreeItems.h"

// At the end of the parent's children (TVI_ROOT: of the top level).
HTREEITEM TreeInsert(HWND tree, HTREEITEM parent, const std::string& text);
// The child of `parent` (TVI_ROOT: a top-level item) with exactly that text, or null.
HTREEITEM FindTreeChild(HWND tree, HTREEITEM parent, const std::string& text);
// Sorted by text, all levels, and drawn again.
void SortChoiceTree(HWND tree);
// The template's tree as a multiple-selection tree.
void SubclassChoiceTree(CMultiSelectTreeCtrl& tree, HWND window);

// The selected items of `from` into `to`: a top-level item with the children `to` lacks, a child
// under its top-level item (made when missing); `to` is sorted afterwards.
void CopySelectedTreeItems(CMultiSelectTreeCtrl& from, CMultiSelectTreeCtrl& to);
// The selected items of the tree go, a top-level item with its children; a top-level item left
// without children goes too. The tree is sorted afterwards.
void RemoveSelectedTreeItems(CMultiSelectTreeCtrl& tree);

// A modal choice over two such trees: ">>" copies the left tree's selection to the right, "<<" removes
// the right tree's selection, and the two radio buttons (everything, or only the chosen items) open
// the trees and the buttons only for the chosen items.
class CChoiceTreesDlg : public CFormDialog {
public:
    struct SIds {
        int available, chosen, add, remove, all, chosenOnly;
    };

    CChoiceTreesDlg(UINT templateId, const SIds& ids) : CFormDialog(templateId), m_ids(ids) {}

protected:
    // The trees taken over and the radio button of the mode checked (from WM_INITDIALOG).
    void SetUp(bool chosenOnly);
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnModeChanged();
    bool IsChosenOnly() const;

    SIds m_ids;
    CMultiSelectTreeCtrl m_available;
    CMultiSelectTreeCtrl m_chosen;
};
