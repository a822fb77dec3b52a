#pragma once
// The items of a tree view control, read through its messages.

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/TreeView.h"

// The item in that relation (TVGN_...) to `item`, or null.
HTREEITEM TreeRelative(HWND tree, HTREEITEM item, WPARAM relation);
std::string TreeItemText(HWND tree, HTREEITEM item);
