#pragma once
// One page of the BEX board's order editor: "Купить/Продать" (the first leg a buy, light green) or
// "Продать/Купить" (light pink). The instrument is chosen as issuer, then settlement code, then REPO
// term; lots, amount, price and discount follow each other; partner and initiator come from the
// board's firms. The host reads the page through the getters and builds the order itself; the page
// cancels an order the host opened for editing. Every look-up uses the request's server. GUI
// thread only.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/ControlGroup.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/orders/BexOrder.h"
#include "terminal/tables/RowEditRequest.h"

class CServerController;
namespace QvDb2 {
class CRow;
class CTable;
}  // namespace QvDb2
namespace QvModel {
class CModel;
}

class CTab_Order_BEX_BuySell : public platform::ui::Dialog {
public:
    explicit CTab_Order_BEX_BuySell(bool buyFirst);
    ~CTab_Order_BEX_BuySell() override;

    void SetEditRequest(const SEditRowRequest& request) { m_request = request; }
    const SEditRowRequest& GetEditRequest() const { return m_request; }
    bool IsBuyFirst() const { return m_isBuyFirst; }
    COLORREF GetPageColor() const { return m_color; }

    // Fills the page from an order row; false when it could not be read.
    bool SetCurrentData(const QvDb2::CTable& table, const QvDb2::CRow& row);
    // An edit's cancel of its order, once the user sent the replacement: the row's answer is awaited
    // (the host sends the new order once the server shows the old one cancelled). Whether it was sent.
    bool CancelEdited(const QvDb2::CRow& row);
    // From the request's values: 0 the instrument, 2 the price (the rate of a non-addressed order),
    // 3 the lots.
    void SetCurrentData();
    void FillBexUsers();
    void RefreshLists() { FillBexUsers(); }

    std::string GetInstrumentName() const;
    // Throw Win32::CException ("Внимание!") when no firm is chosen; "" without the combo.
    std::string GetPartnerFirmId() const;
    std::string GetInitiatorFirmId() const;
    // The price, the lots and the rate as typed.
    std::string GetPrice() const;
    std::string GetLots() const;
    std::string GetRate() const;
    // The lots an order's replacement offers.
    void SetLots(long long lots);
    bool HasInstrument() const;

    // Sends the board's cancel of the order row (signed when the server asks for it), after the
    // confirmations; refusals and failures are shown. Whether it was sent.
    bool DelOrder(const QvDb2::CRow& row);

    // The parts the tests drive.
    const CMarketsTreeCombo& GetMarketsCombo() const { return m_market; }
    const std::string& GetMarketCode() const { return m_marketCode; }
    const QvOrder::CBexInstruments& GetInstruments() const { return m_instruments; }
    const std::vector<QvOrder::SBexFirm>& GetFirms() const { return m_firms; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    CServerController* Server() const;
    QvModel::CModel* Model() const;
    void ShowBexMarket();
    // The code of the market the tree shows; "" without one.
    std::string MarketCodeShown() const;
    // The market the tree shows made current; with notify the host hears of it.
    void OnMarketChanged(bool notify);
    void FillCache();
    // Hides what a non-addressed order has not and closes the page up by the rows left empty.
    void LayOutNonAddressed();
    void FillIssuers();
    void FillSettleCodes();
    void FillRepoTerms();
    void OnInstrumentChanged();
    void RecalcAmountFromLots();
    void OnPriceChange();
    void OnDiscountChange();
    void OnAmountChange();
    void SelectByText(int id, const std::string& text);
    void SelectFirmById(int id, const std::string& firm);
    std::string SelectedText(int id) const;
    std::string Text(int id) const;
    // The control's text as a typed number; none when empty or no number.
    std::optional<double> TypedNumber(int id) const;
    // The lots typed, when they are a whole number.
    std::optional<long long> TypedLots() const;
    void SetText(int id, const std::string& text, bool updating);
    struct SQuote {
        double marketPrice = 0;  // I_MARKETPRICE
        long long lotSize = 0;
        std::string currency;  // I_PAYVALUTA
    };
    // None without the instrument's quote row.
    std::optional<SQuote> ReadQuote(const std::string& name) const;
    // Of the instrument shown; none when none is.
    std::optional<SQuote> InstrumentQuote() const;
    void SetAmount(long long lotSize, double price);
    int CalendarStatus(std::chrono::year_month_day day) const;
    // The issuer, settlement code and term of the named instrument selected.
    void ShowInstrument(const std::string& name);
    std::string SelectedPayDate() const;
    std::string FirmOf(int comboId, unsigned text) const;
    void Report(const std::string& caption, const std::string& text, bool show) const;

    bool m_isBuyFirst;
    COLORREF m_color;
    HBRUSH m_brush;
    SEditRowRequest m_request;
    QvOrder::CBexInstruments m_instruments;
    std::vector<QvOrder::SBexFirm> m_firms;
    // The paying dates of the listed terms, by the terms' item data.
    std::vector<std::string> m_payDates;
    std::string m_notFoundText;
    bool m_updating = false;
    CEditEx m_lots, m_amount, m_price, m_discount, m_rate;
    CMarketsTreeCombo m_market;
    std::string m_marketCode;  // of the market the tree shows
    std::map<int, CControlGroup> m_groups;
};
