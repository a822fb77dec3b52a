#pragma once
// CRowSelector: which rows of a table view's grid are selected, as a flag per row, with the anchor
// row that ranges run from and the two rows clicked last. Pure state; the cell drawers inherit it.

#include <vector>

class CRowSelector {
public:
    CRowSelector() = default;
    virtual ~CRowSelector() = default;

    // keepRange: the range chosen so far is applied again before the new anchor and end are kept.
    virtual void Select(int row, int toRow, bool keepRange);
    // Selects from the anchor to the row (a Shift+click).
    virtual void ExtendTo(int row);
    // No anchor and no selected row; the flags keep their room and the remembered rows stay.
    virtual void ClearSelection();
    virtual std::vector<int> GetSelectedRows() const;
    virtual bool IsRowSelected(int row) const;

    int GetStartRow() const { return m_iStartRow; }
    int GetEndRow() const { return m_iEndRow; }

protected:
    // a == b toggles that row; otherwise the rows from the anchor to b are selected, and only they.
    void SelectRange(int a, int b);
    void RememberRow(int row, bool extend);
    // Room for the flag of the index: the array doubles past it, so rows selected in order seldom
    // make it grow.
    void EnsureRowCount(int index);

    std::vector<int> m_rowFlags;
    int m_iStartRow = -1;
    int m_iEndRow = -1;
    std::vector<int> m_rememberedRows;  // newest first, at most two
};
