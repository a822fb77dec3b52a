#pragma once
// "Индикаторы", the chart template's indicator page: the library's functions in one tree, the
// template's indicators by group in the other, moved across, reordered within a group and set up
// through the indicator settings sheet. The page edits a copy of the template's list, which the sheet's
// OK writes back, so that Cancel undoes its edits.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/TreeView.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/charts/MathModelConfig.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/controls/ui/TreeItems.h"

namespace chartdlg {

// Tree items: an item's data.
LPARAM TreeItemData(HWND tree, HTREEITEM item);
// A new last child of the parent (null: the root) with the text and data.
HTREEITEM TreeInsert(HWND tree, HTREEITEM parent, const std::string& text, LPARAM data);
void TreeSetText(HWND tree, HTREEITEM item, const std::string& text);

}  // namespace chartdlg

// Fills a tree with the library's functions as the indicator pickers show them: the groups in order,
// each function's description under its group (or at the root when not by groups), carrying the
// function's name (a pointer to the catalogue's text, which lives as long as the program).
void FillFunctionTree(HWND tree, const CIndicatorLibrary& library, bool byGroups);
// The function name an item of that tree carries; empty for a group item.
std::string FunctionOfItem(HWND tree, HTREEITEM item);

// The label of an indicator in the used tree: the function, its parameter values and, for an overlay
// indicator, its two shifts.
std::string IndicatorLabel(const QvGraph::CMathModelConfig& indicator, const CIndicatorLibrary& library);

class CGraphSettingsIndicators : public platform::ui::PropertyPage {
public:
    // Runs the indicator settings sheet over the working configuration; true after its OK, with the
    // configuration holding what its pages gave back.
    using SettingsSheetRunner = std::function<bool(HWND owner, QvGraph::CMathModelConfig& config)>;

    CGraphSettingsIndicators(std::string& templateName, std::vector<QvGraph::CMathModelConfig>& indicators,
                             CIndicatorLibrary& library, SettingsSheetRunner runSettings);

    const std::vector<QvGraph::CMathModelConfig>& GetWorkingList() const { return m_list; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    bool OnSetActive() override;
    LRESULT OnApply() override;

private:
    void FillUsedTree();
    HTREEITEM FindOrAddGroup(const std::string& group);
    void OnAdd();
    void OnRemove();
    void OnMove(bool up);
    void OnParameters();
    // The selected item of the used tree that stands for an indicator, and its index; null otherwise.
    HTREEITEM SelectedIndicator(size_t& index) const;

    std::string& m_templateName;
    std::vector<QvGraph::CMathModelConfig>& m_target;
    std::vector<QvGraph::CMathModelConfig> m_list;
    CIndicatorLibrary& m_library;
    SettingsSheetRunner m_runSettings;
    QvGraph::CMathModelConfig m_working;
    bool m_byGroups = true;
    CEditEx m_nameEdit;
    HWND m_available = nullptr;
    HWND m_used = nullptr;
};
