#pragma once
// The stairs panel of the extended book: "Купить #" and "Продать #" raise a ladder of up to nine
// orders a price step apart. GUI thread only.

#include "terminal/controls/ui/EditEx.h"
#include "terminal/orderbook/ui/PanelBase.h"

class CPanelCommandStairs : public CPanelDialog {
public:
    explicit CPanelCommandStairs(IEvents_PanelCommandStairs* events);

    void Refresh() override;

    // The count text as a decimal number, 0 for one that is none.
    int GetOrderCount() const;
    double GetStep() const { return ReadPanelNumber(m_step.m_hWnd); }
    void OnBuy();
    void OnSell();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    IEvents_PanelCommandStairs* m_events;
    CEditEx m_count;
    CEditEx m_step;
    bool m_stepWritten = false;
    HWND m_buy = nullptr;
    HWND m_sell = nullptr;
};
