#pragma once
// The two trees of a choice: the available items and the chosen ones, each a two-level tree (top-level
// items and their children) of texts with multiple selection, and what moves items between them.

#include <string>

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
