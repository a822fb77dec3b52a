#pragma once
// CPropertyListCtrl: a list box whose rows are property items, drawn as a name and a value column
// on either side of a divider the user can drag, with category rows across both. The list owns its
// items: LB_ADDSTRING and LB_INSERTSTRING take an IProperty* in lParam (as an owner-drawn list box
// without strings takes its item data), LB_DELETESTRING and LB_RESETCONTENT delete them.
// While the divider is dragged a ghost line shows its new place, drawn as drag feedback over the
// list; the divider moves when the button goes up.

#include <vector>

#include "platform/ui/property/PropertyControl.h"

class CPropertyListCtrl : public CPropertyControlBase {
public:
    CPropertyListCtrl() = default;
    ~CPropertyListCtrl() override;

    // Takes over a list box; its rows must be added through the list from then on.
    BOOL SubclassWindow(HWND listBox);

    int AddItem(IProperty* prop);
    int InsertItem(int index, IProperty* prop);
    // Sets a row's value and redraws the row.
    BOOL SetItemValue(IProperty* prop, const VARIANT* value);
    IProperty* GetProperty(int index) const;
    int FindProperty(const IProperty* prop) const;
    int GetCount() const { return static_cast<int>(m_props.size()); }
    int GetCurSel() const;
    // Selects a row as a click does: the parent is told (PNM_SELCHANGED).
    BOOL SelectItem(int index);

    int GetDividerPosition() const { return m_divider; }
    void SetDividerPosition(int x);
    // A fixed divider cannot be dragged and stays where it is when the list is sized.
    void SetDividerFixed(bool fixed) { m_fixedDivider = fixed; }

    // The ghost line of a divider drag at client x, or its removal when it is drawn there already;
    // nothing while no drag is in progress.
    void DrawDividerGhost(int x);
    int GetDragStart() const { return m_dragStart; }
    int GetGhostPosition() const { return m_ghostX; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    bool ValueRect(IProperty* prop, RECT& rect) override;
    bool Owns(const IProperty* prop) const override;
    void InvalidateProperty(IProperty* prop) override;

private:
    RECT RowRect(int index) const;
    int ClientWidth() const;
    int ClampToClient(int x) const;
    void Paint(HDC dc, const RECT& client) override;
    void DrawRow(HDC dc, int index, const RECT& row);
    int AddRow(int index, IProperty* prop, bool append);
    void DeleteAll();
    bool OnLButtonDown(LPARAM point);
    void OnMouseMove(LPARAM point);
    void EndDrag(int x);
    void CancelDrag();
    bool OnKeyDown(WPARAM key);

    std::vector<IProperty*> m_props;  // owned, in row order
    int m_divider = 0;
    bool m_fixedDivider = false;
    int m_dragStart = 0;  // > 0 while the divider is dragged
    int m_ghostX = 0;     // where the ghost line shows; 0 for none
};
