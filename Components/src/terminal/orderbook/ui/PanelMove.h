#pragma once
// The move panel of the extended book: moves the user's buy orders or sell orders by an amount; the
// direction button swaps which side goes up and which goes down (the signs beside the amounts say
// which). The host turns a side's button off while it moves that side. GUI thread only.

#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/orderbook/ui/PanelBase.h"

class CPanelCommandMove : public CPanelDialog {
public:
    explicit CPanelCommandMove(IEvents_PanelCommandMove* events);

    void Refresh() override;

    double GetBuyAmount() const { return ReadPanelNumber(m_buyAmount.m_hWnd); }
    double GetSellAmount() const { return ReadPanelNumber(m_sellAmount.m_hWnd); }
    void OnBuy();
    void OnSell();
    void EnableBuyButton(bool enable);
    void EnableSellButton(bool enable);
    bool IsBuyButtonEnabled() const;
    bool IsSellButtonEnabled() const;
    // While a side moves its button stays off, whatever a refresh finds.
    void SetMoving(bool buy, bool moving);
    // True at first: buy orders go down, sell orders up.
    bool GetDirection() const { return m_direction; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void ShowImages();

    IEvents_PanelCommandMove* m_events;
    CEditEx m_buyAmount;
    CEditEx m_sellAmount;
    CColoredButtonCtrl m_buy;
    CColoredButtonCtrl m_sell;
    CColoredButtonCtrl m_switch;
    bool m_direction = true;
    bool m_stepWritten = false;
    bool m_buyMoving = false;
    bool m_sellMoving = false;
};
