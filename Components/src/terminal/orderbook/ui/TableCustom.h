#pragma once
// CTableCustom: the "Dump" window of an extended order book, a modeless dialog listing a copy of the
// book's rows as they were when it was made (record id, price, size, direction). The book owns it and
// replaces it with the next dump. GUI thread only.

#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/MemListViewCtrl.h"
#include "terminal/orderbook/OrderBookRecords.h"

class CTableCustom : public platform::ui::Dialog {
public:
    // Copies the rows.
    explicit CTableCustom(const std::vector<SOrderBookRow>& rows);
    ~CTableCustom() override;

    // The four columns and a line per row.
    void FillList();
    HWND GetList() const { return m_list.m_hWnd; }
    size_t GetRowCount() const { return m_rows.size(); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void FitList();

    CCountMemListViewCtrl m_list;
    std::vector<SOrderBookRow> m_rows;
    bool m_columnsFilled = false;
};
