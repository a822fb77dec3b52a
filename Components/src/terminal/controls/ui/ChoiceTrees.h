#pragma once
// The two trees of a choice dialog: the available items on the left, the chosen ones on the right,
// each a two-level tree (top-level items and their children) of texts with multiple selection.

#include <string>
#include <vector>

#include "terminal/controls/ui/ChoiceTreeItems.h"
#include "terminal/controls/ui/FormDialog.h"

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
