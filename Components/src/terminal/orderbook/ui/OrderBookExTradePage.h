#pragma once
// "Торговые параметры": how limit orders at market placed from the book are priced, and how the
// book's pending orders turn into limit orders and for how many days they live.

#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"

class CPropertyPage_OrderBookExSettingsTradeParams : public COrderBookExSettingsPage {
public:
    CPropertyPage_OrderBookExSettingsTradeParams(CPropertySheet_OrderBookExSettings& sheet, int mode,
                                                 SOrderBookExTradeParams& params);

    // A failed day field is reported (and stores 0 days); the sheet closes all the same.
    void Apply() override;
    // The day field and the two activity switches, toward the dialog or from it; then the enabled
    // controls and the radio pairs follow the switches.
    void ExchangeDays(bool fromDialog);
    const SOrderBookExTradeParams& GetFields() const { return m_fields; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void SetRadios();
    bool ReadDays();

    SOrderBookExTradeParams& m_params;
    SOrderBookExTradeParams m_fields;
    CEditEx m_limitValue;
    CEditEx m_pendingValue;
};
