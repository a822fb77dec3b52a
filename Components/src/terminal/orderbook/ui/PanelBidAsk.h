#pragma once
// The bid/ask panel of the extended book: "Купить Bid" and "Продать Ask", each with an optional price
// offset the host adds to the best price when it places the order. GUI thread only.

#include "terminal/controls/ui/EditEx.h"
#include "terminal/orderbook/ui/PanelBase.h"

class CPanelCommandBidAsk : public CPanelDialog {
public:
    explicit CPanelCommandBidAsk(IEvents_PanelCommandBidAsk* events);

    // The offset box, the buttons by the online test, the edits' spin step.
    void Refresh() override;

    bool IsOffsetOn() const { return m_offsets; }
    double GetBidOffset() const { return ReadPanelNumber(m_bid.m_hWnd); }
    double GetAskOffset() const { return ReadPanelNumber(m_ask.m_hWnd); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void FollowOffsetBox();

    IEvents_PanelCommandBidAsk* m_events;
    CEditEx m_bid;
    CEditEx m_ask;
    bool m_offsets = false;
    bool m_stepWritten = false;
    HWND m_buy = nullptr;
    HWND m_sell = nullptr;
};
