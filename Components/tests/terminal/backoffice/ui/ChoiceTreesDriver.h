#pragma once
// Drives the two trees of a choice dialog: what a tree shows as one line, a click on a button, the
// multiple selection toggled on an item.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/controls/ui/ChoiceTrees.h"

namespace choice_testing {

// The tree as "top(child,child) top".
inline std::string Describe(HWND tree) {
    std::string out;
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT)) {
        if (!out.empty()) out += ' ';
        out += TreeItemText(tree, root);
        std::string children;
        for (HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD); child;
             child = TreeRelative(tree, child, TVGN_NEXT))
            children += (children.empty() ? "" : ",") + TreeItemText(tree, child);
        if (!children.empty()) out += "(" + children + ")";
    }
    return out;
}

inline HTREEITEM Find(HWND tree, const std::string& path) {
    const auto slash = path.find('/');
    const HTREEITEM root = FindTreeChild(tree, TVI_ROOT, path.substr(0, slash));
    if (slash == std::string::npos || !root) return root;
    return FindTreeChild(tree, root, path.substr(slash + 1));
}

// Space toggles the caret item of the multiple selection.
inline void Toggle(HWND tree, const std::string& path) {
    HTREEITEM item = Find(tree, path);
    ASSERT_NE(item, nullptr) << path;
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessage(tree, WM_CHAR, VK_SPACE, 0);
}

inline void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

}  // namespace choice_testing
