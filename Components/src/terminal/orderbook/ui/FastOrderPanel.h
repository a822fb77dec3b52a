#pragma once
// The fast order panels: the one-line order ticket of a book window (price, quantity, "B" and "S").
// A click on a level fills them through the context or the setters; "B" or "S" sends a limit order
// at once. The classic book's panel builds the server's transaction row itself (or an order for an
// outside connector); the extended book's panel hands the order to the placement service. One click
// sends at most one order: both buttons stay off until the send returns. GUI thread only.

#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/Model.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/orderbook/ui/PanelBase.h"

class CFastOrderPanelBase : public platform::ui::Dialog, public CPanelBase {
public:
    ~CFastOrderPanelBase() override;

    HWND Create(HWND parent) override;
    HWND GetHwnd() const override { return m_hWnd; }

    // The side the next order takes, shown green (buy) or red (sell) on its button.
    void SetDirection(bool buy);
    // The price ("%f") with the instrument's step on the spin.
    void SetPrice(double price);
    // The quantity, or the sticky one while the sticky button is on.
    void SetQuantity(int quantity);
    // "B" and "S" on together when price and quantity are both numbers other than 0.
    void UpdateButtons();

    bool IsBuy() const { return m_buy; }
    bool IsSticky() const { return m_sticky.IsOn(); }
    const std::string& GetShortName() const { return m_shortName; }

protected:
    CFastOrderPanelBase();

    // Validates and sends; what went wrong is shown.
    virtual void SendOrder() = 0;
    // The edit style of the price field.
    virtual unsigned PriceStyle() const = 0;

    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    struct SCheckedOrder {
        QvModel::CMarket market;
        std::vector<QvModel::CAccount> accounts;  // the client's on the board, at least one
        std::string price;                        // a decimal comma made a point
    };
    // What both panels check before an order: the chosen markets, the instrument, the client's
    // accounts on the board, a price where the price field shows. False when one failed (shown).
    bool CheckOrder(SCheckedOrder& order);
    // The market and instrument of the context; the short name and the price step follow.
    void LookUpInstrument();
    // Direction, price and quantity from the context's values, then the buttons.
    void ApplyContextValues();
    std::string PriceText() const { return ControlText(m_price.m_hWnd); }
    std::string QuantityText() const { return ControlText(m_quantity.m_hWnd); }
    bool PriceEditShown() const;

    CEditEx m_price;
    CEditEx m_quantity;
    CColoredButtonCtrl m_buyButton;
    CColoredButtonCtrl m_sellButton;
    CStickyButton m_sticky;
    std::string m_shortName;
    std::string m_code;  // the instrument's I_NAME
    double m_step = 0;
    bool m_buy = true;
    bool m_sending = false;
};

// The classic book's panel.
class CFastOrderPanel : public CFastOrderPanelBase {
public:
    void SetContext(const SEditRowRequest& context) override;
    void Refresh() override;
    // The confirmation box of the order; true for yes.
    bool ConfirmOrder();
    void SendOrder() override;

protected:
    unsigned PriceStyle() const override;

private:
    void SendToServer(const std::string& board, bool brokerMarket, const std::string& price,
                      const std::string& quantity, const std::string& account, const std::string& brokerRef);
    void SendToConnector(const std::string& board, const std::string& price, const std::string& quantity,
                         const std::string& account);
    bool IsSettleType205(const std::string& board);
    std::string m_accountText;  // the account of the order being confirmed
};

// The extended book's panel.
class CFastOrderPanelEx : public CFastOrderPanelBase {
public:
    void SetContext(const SEditRowRequest& context) override;
    void Refresh() override;
    void SendOrder() override;

protected:
    unsigned PriceStyle() const override;
};
