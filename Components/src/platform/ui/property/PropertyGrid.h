#pragma once
// CPropertyGridCtrl: a report list view in which every cell holds a property item, which draws it
// and edits it in place. The grid owns its items. It takes over an existing list view (or makes
// one), keeps a current cell (the row selected in the list view and the column clicked last) and
// reports a new one (PNM_SELCHANGED) and every change of a value (PNM_ITEMCHANGING, which the parent
// may refuse, and PNM_ITEMCHANGED), both with the item.

#include <memory>
#include <vector>

#include "platform/ui/controls/ListView.h"
#include "platform/ui/property/PropertyControl.h"

// The grid's own style bits (SetExtendedGridStyle).
constexpr DWORD PGEX_CLICKEDIT = 0x1;  // a click on a cell opens its editor at once
constexpr DWORD PGEX_ADDROW = 0x40;    // an empty row for new items after the last one

class CPropertyGridCtrl : public CPropertyControlBase {
public:
    CPropertyGridCtrl() = default;
    ~CPropertyGridCtrl() override;

    HWND Create(HWND parent, const RECT& rect, DWORD style, DWORD exStyle = 0, UINT id = 0) {
        return WindowImpl::Create(WC_LISTVIEW, parent, rect, nullptr, style, exStyle, id);
    }
    // Report view, one selected row, full-row selection, the system's fonts.
    void InitGrid();

    int InsertColumn(int index, const char* caption, int width, int format = LVCFMT_LEFT);
    int GetColumnCount() const;
    // A new row with the item in column 0, at the index or after the last row; -1 without an item.
    int InsertItem(int row, IProperty* prop);
    // The item of a further cell of a row (replacing the one there); false, the item left to the
    // caller, when there is no such cell.
    BOOL SetSubItem(int row, int column, IProperty* prop);
    IProperty* GetProperty(int row, int column) const;
    // The rows of items, without the row for new ones.
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    BOOL DeleteItem(int row);
    void DeleteAllItems();
    // Sets a cell's value as its editor would, without asking the parent, and redraws it.
    BOOL SetItemValue(IProperty* prop, const VARIANT* value);
    bool FindProperty(const IProperty* prop, int& row, int& column) const;

    int GetSelectedIndex() const { return m_row; }
    int GetSelectedColumn() const { return m_column; }
    // The current cell (column -1 keeps the current column); the parent is told.
    BOOL SelectItem(int row, int column = -1);

    DWORD GetExtendedGridStyle() const { return m_gridStyle; }
    // Leaving PGEX_ADDROW deletes the row for new items; the grid reloads its fonts.
    void SetExtendedGridStyle(DWORD style);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    bool ValueRect(IProperty* prop, RECT& rect) override;
    bool Owns(const IProperty* prop) const override;
    void InvalidateProperty(IProperty* prop) override;
    void Navigate(WPARAM key) override;

private:
    using Row = std::vector<std::unique_ptr<IProperty>>;

    RECT CellRect(int row, int column) const;
    bool HasAddRow() const { return (m_gridStyle & PGEX_ADDROW) != 0; }
    void Paint(HDC dc, const RECT& client) override;
    bool OnLButtonDown(LPARAM point);
    bool OnKeyDown(WPARAM key);
    // Moves the current cell; false when it stays.
    bool MoveTo(int row, int column);

    std::vector<Row> m_rows;
    DWORD m_gridStyle = 0;
    int m_row = -1;
    int m_column = -1;
};
