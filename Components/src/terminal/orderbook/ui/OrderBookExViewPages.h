#pragma once
// "Вид и столбцы" (the layout, price order, placement mode, row limit and each layout's columns, on a
// working copy) and "Панели" (the trading panels and button bars, straight on the template) of the
// extended order book's settings sheet.

#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"

class CPropertyPage_OrderBookExSettingsViewColumn : public COrderBookExSettingsPage {
public:
    CPropertyPage_OrderBookExSettingsViewColumn(CPropertySheet_OrderBookExSettings& sheet, int mode,
                                                SOrderBookExView& view);
    ~CPropertyPage_OrderBookExSettingsViewColumn() override;

    const SOrderBookExView& GetWorkingCopy() const { return m_working; }
    bool GetHideRows() const { return m_working.hideEmptyRows; }
    void SetHideRows(bool hide) { m_working.hideEmptyRows = hide; }
    void Apply() override;
    // Refills the column list of the current layout, selecting `index` (-1: none).
    void FillColumnList(int index);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnSetActive() override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL OnNotify(int id, NMHDR* header, LRESULT& result) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    int Selected() const;
    void UpdateButtons(int index);
    void Move(int by);
    void SetPair(int on, int off);

    SOrderBookExView& m_view;
    SOrderBookExView m_working;
    CEditEx m_rowsField;
    bool m_filling = false;
};

class CPropertyPage_OrderBookExSettingsPanel : public COrderBookExSettingsPage {
public:
    CPropertyPage_OrderBookExSettingsPanel(CPropertySheet_OrderBookExSettings& sheet, int mode,
                                           SOrderBookExPanels& panels);

    void Apply() override;
    // The font dialog of the panel font; a test answers it.
    void SetFontChooser(OrderBookExFontChooser chooser) { m_chooseFont = std::move(chooser); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    SOrderBookExPanels& m_panels;
    OrderBookExFontChooser m_chooseFont;
};
