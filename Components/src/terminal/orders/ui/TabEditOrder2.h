#pragma once
// The order ticket "Новая заявка": one modeless row editor for an order on any market. It lays its
// control groups out for the market's transaction kind, applies the market's rules and the
// direction, fills accounts, broker references, settlement codes, partners and firms, loads an
// existing order row and shows the instrument's last price from the one quotes table it follows.
// What it decides without windows is QvOrder's (orders/OrderTicket.h); sending goes through
// SendOrder, which this ticket leaves to its sender. Everything uses the ticket's own server
// (the edit context's index). GUI thread only.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "terminal/app/model/Records.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/ControlGroup.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/foundation/Thread.h"
#include "terminal/orders/ui/BrokerRefSearch.h"
#include "terminal/orders/OrderTicket.h"
#include "terminal/orders/TicketFigures.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/tableview/ui/HotKeys.h"

namespace app {
class IWindowOpeners;
}  // namespace app

class CServerController;
class COrderPacksModel;

class CTabEdit_Order2 : public CQvDlgBase, public IKeyHookHandler, public QvController::CDataConsumer {
public:
    // The ticket of that server connection follows that connection's quotes.
    explicit CTabEdit_Order2(int serverIndex);
    ~CTabEdit_Order2() override;

    // The program's hot-key manager, which hands every ticket its key table.
    static void SetHotKeysManager(IHotKeysManager* manager);
    // The program's order packs, which "В пакет" adds to; null: none.
    static void SetOrderPacks(COrderPacksModel* packs);

    const char* GetEditorClass() const override { return "CTabEdit_Order2"; }
    UINT GetDialogId() const override;
    bool ShowAfterCreate() override { return false; }
    void OnEditContextSet() override;
    bool FillAccountCombo(const std::string& board, LONG clientId, int controlId) override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    // A change of an order row that the server controller passes on: the edited order's end lets
    // the order be sent again.
    void OnRequestedRow(const std::string& table, DWORD keyLow, DWORD keyHigh,
                        const QvDb2::CRow* row) override;
    // The server refused the edited order's cancel: the order stays as it was, and the form too.
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;

    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;

    void SetHotKeyTable(HACCEL table) override { m_hotKeyTable = table; }
    int GetHotKeyGroup() const override { return 2; }
    BOOL PreTranslateMessage(MSG* message) override;

    // ---- the order's state ----
    int GetTransactionKind() const { return m_kind; }
    bool IsBuy() const { return m_isBuy; }
    bool IsExtended() const { return m_extended; }
    // Whether the ticket has what an order needs (an account, and no edited order's cancel
    // unanswered); "Отправить" is enabled only when also CanSendOrders.
    bool IsReadyToSend() const { return m_readyToSend; }
    // How "Отправить" replaces an edited order: by the market's move transaction, or by its cancel
    // and, once the server has echoed the cancel, the new order. Opening the editor sends nothing.
    enum class EEditRoad { kNone, kMove, kReplace };
    EEditRoad GetEditRoad() const { return m_editRoad; }
    bool IsDoneInCreation() const override { return m_cancelSent || m_cancelDeclined; }
    bool IsSentInCreation() const override { return m_cancelSent; }
    const QvOrder::CReplaceGate& GetReplaceGate() const { return m_replace; }
    const std::string& GetQuotesTable() const { return m_quotesTable; }
    std::int64_t GetOrderCode() const { return m_orderCode; }
    // The catalog transaction the order goes out as on the current market.
    std::string GetOrderTransactionName();
    // The broker reference the order carries.
    std::string ComposeBrokerRef(const std::string& transaction);

    // ---- sending and cancelling ----
    // Checks the form and builds the order; with `send` sends it (the server, a REPO order object or
    // the active connector), else gives back the request row, the server index and the transaction.
    // True when it went (or was built).
    bool SendOrder(std::unique_ptr<QvDb2::CRow>* row, int* server, std::string* transaction, bool send);
    // "Отправить" and Enter: at most one order a click; the ticket closes once it went.
    void OnOK();
    // "В пакет": the order built as for sending, not sent, goes to a new pack or to one of the packs
    // chosen from a menu under the button; the ticket closes once it went.
    void OnAddToPack();
    // Message 1108 from the order packs: mode 1 fills the form from the pack order `wParam` (an
    // SOrderFormState) for its place in the current pack; otherwise `wParam` names the pack the
    // order goes to (a null name keeps the pack menu).
    void OnApplyFormState(WPARAM wParam, LPARAM mode);
    int GetPackMode() const { return m_packMode; }
    int GetPackIndex() const { return m_packIndex; }
    const std::string& GetPackName() const { return m_packName; }
    // Cancels the edited order; false when the cancel did not go.
    bool CancelEditedOrder();
    // "Отправить" on the replace road: the new order checked and asked for, then the edited order's
    // cancel; false, nothing sent, when either did not go.
    bool CancelForReplacement();
    // Sends the cancel of that order row, asked as the warnings say; true when it went.
    bool DelOrder(QvDb2::CTable& orders, const QvDb2::CRow& order, std::int64_t key);

    // ---- the trading calendar ----
    // I_STATUS of the current market's calendar day; 0 when none.
    int GetCalendarDayStatus(std::chrono::year_month_day date);
    int DaysToNextTradingDay();
    void ShowRepoMarketPrice();
    void UpdateRepoRate();
    void SetExpiryFromRow(const QvDb2::CRow& row, const QvDb2::CTable& table);

    // ---- the client and account ----
    // Fills client and account by the active connector and pre-fills the form from the row the
    // ticket opened with (a quote row, kind 9; an order row, kind 10).
    void SetupAccountsAndRestore();
    // Tab and Shift+Tab along the order the trade settings give; false where that order has no next.
    bool MoveFocusByTradeOrder(bool forward);
    // Selects the instrument a row names by its code or short name, exactly; its record (none: row
    // id -1).
    SSecurityInfo SelectInstrument(const std::string& market, const std::string& text);
    // The chosen instrument's price step; 0 while none is known.
    double PriceStep() const { return m_instrument ? m_instrument->minStep : 0; }

    // ---- the broker references ----
    // The typed text of a list too long to show is searched in the worker.
    void OnBrokerRefEditChange();
    const std::vector<std::string>& GetBrokerRefs() const { return m_brokerRefs.GetCandidates(); }

    // ---- figures ----
    // The market, instrument, price, client and direction the figures read; false when incomplete.
    bool GetOrderContext(QvOrder::SOrderContext& context);
    // The most the client may order now; false when it could not be computed (0 then).
    bool CalcMaxQuantity(double& quantity);
    // The maximum quantity as the send holds the order to it, without the figures' messages; 0 when
    // it cannot be worked out.
    long long QuietMaxQuantity();
    // The lots the sum buys at the order's price, into the quantity edit.
    void CalcQuantityForSum(double sum);
    void UpdatePlannedMargin();
    void UpdateOrderSum();
    void UpdateIcebergQuantities(int id);
    double GetPlannedMargin() const { return m_plannedMargin; }
    bool IsStickyQuantity() const { return m_stickyQuantity; }
    // The "C" menu and its commands.
    void OnCalculatorButton();
    void OnQuantityForSum();
    void OnQuantityForOwnMoney();
    void OnMaxOrderVolume();
    void OnStickyQuantityToggle();
    // The logged-in client's portfolio on FEV in a table view.
    void OnShowPortfolio();
    // Plus and minus step the price; false for another key.
    bool OnPriceStepKey(UINT key);

    // ---- handlers ----
    void OnBuy(bool check);
    void OnSell(bool check);
    void OnToggleDirection();
    void OnMoreToggle();
    void ApplyMarketLayout(std::string market, const std::string& instrument);
    void UpdateLastPrice();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    CServerController* Server() const;
    std::string CurrentMarket() const;
    std::string InstrumentText() const;
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    bool Checked(int id) const;
    void Check(int id, bool on);
    void Show(int id, bool show);
    void Enable(int id, bool enable);
    bool IsVisibleControl(int id) const;
    void SetReadyToSend(bool ready);
    void SetDirection(bool buy, bool check);
    void CloseWithReason(const std::string& text);
    // A "dd.MM.yyyy" text into that date picker; false when it is no date.
    bool SetDateText(int id, const std::string& text);
    void SwapBuySellButtons();
    void SetFirstFocus();
    void TakeFocus(HWND control);
    void ReportError(const std::exception_ptr& error);

    // Layout.
    void DefineGroups();
    void MeasureLayoutMetrics();
    void BuildLayouts();
    RECT Bound(int group, bool visibleOnly = false) const;
    void PlaceBelow(int group, const RECT& anchor, int gap, bool ownLeft);
    void FitFrameToGroup(int frame, int group);
    void ApplyGroup(int group, int choice);
    void ApplyMarketPriceBox(int kind);
    void ApplyPriceLayout();
    void ApplyRemainderLayout();
    void ApplyBexLayout(int kind);
    void ApplyButtonsLayout(int kind);
    void FitDialogHeight();
    void ApplyInstrumentWidth(int kind);
    bool HasHiddenQuantity(int kind) const;
    bool HasDateTo();
    bool IsLimitType201() const;

    // Rules.
    bool IsToTradingSystem() const;
    void SetDestination(bool toTradingSystem);
    bool IsMarketPriceOrder() const;
    bool IsBrokerMarket(const std::string& market) const;
    bool IsSwapPriceInstrument() const;

    // Lists.
    bool FillBrokerRefs(const std::string& market, LONG clientId, const std::string& account);
    void FillSettleCodes();
    void FillPartners(const std::string& market);
    void FillBexFirms();
    void FillBexOrderTypes();
    void FillDepositories();
    void FillRoutes();
    void SetCommentLengthLimit();
    std::string SelectedAccountCode() const;

    // Reactions.
    void OnInstrumentChanged();
    void OnInstrumentSelChange();
    void OnMarketSelChanged();
    void OnAccountSelChange();
    void SubscribeQuotes();
    void UpdateLastPriceCaption();
    bool QuoteFields(const std::vector<std::string>& fields, std::vector<double>& values);
    void PutBestPrice();

    static IHotKeysManager* s_hotKeys;
    static COrderPacksModel* s_orderPacks;
    // The pack "В пакет" puts the order in: -1 asks; 0 the pack of that name; 1 the order of that
    // index in the current pack, which it replaces.
    int m_packMode = -1;
    int m_packIndex = -1;
    std::string m_packName;
    HFONT m_packFont = nullptr;

    CEditEx m_editPrice;
    CEditEx m_editQuantity;
    CColoredButtonCtrl m_buttonBuy;
    CColoredButtonCtrl m_buttonSell;
    std::map<int, CControlGroup> m_groups;
    int m_gapFrames = 0, m_gapButtons = 0, m_frameTopInset = 0, m_frameBottomInset = 0;
    int m_dialogBottomMargin = 0;
    const int m_lift = 30;
    RECT m_instrumentRect{};
    bool m_routeShown = false;

    bool m_extended = false;
    bool m_isBuy = true;
    int m_kind = 0;
    int m_priceMode = 0;
    std::map<int, bool> m_marketPriceFlags;  // by price mode
    // A market-price order leaves the price field empty with its caption shown greyed in it; what was
    // typed there waits for the box to be unticked. Prices the ticket puts in meanwhile go there too.
    bool m_marketPriceShown = false;
    std::string m_typedPrice;
    std::map<int, std::uint8_t> m_groupStates;
    std::optional<SSecurityInfo> m_instrument;
    bool m_hasAccount = false;
    std::map<std::string, std::string> m_partners;
    std::map<std::string, std::string> m_firms;
    std::string m_quotesTable;
    std::uint64_t m_quotesGeneration = 0;
    int m_quotesNameColumn = -1;
    int m_quotesPriceColumn = -1;
    std::optional<double> m_lastPrice;  // from the instrument's last quote change
    bool m_lastPricePending = false;
    std::int64_t m_orderCode = 0;
    bool m_stickyQuantity = false;
    bool m_readyToSend = false;
    bool m_layoutsBuilt = false;
    bool m_focusTaken = false;  // the ticket placed the focus while it started
    bool m_inLayout = false;
    QvOrder::CReplaceGate m_replace;
    HACCEL m_hotKeyTable = nullptr;

    bool m_sending = false;
    EEditRoad m_editRoad = EEditRoad::kNone;
    bool m_editRoadSet = false;       // the row just shown set the road
    bool m_editLocked = false;        // the edited order's condition lets nothing change
    long long m_editedRemainder = 0;  // the edited order's lots left when the editor opened
    std::string m_newOrderCaption;
    // The replace road's new order is checked and asked for before the cancel, and sent unasked once
    // the cancel is echoed.
    enum class ESendStage { kSend, kCheckAndAsk, kSendAsked };
    ESendStage m_sendStage = ESendStage::kSend;
    bool MovesOrder() const;
    void SendReplacement();
    // The edited order's cancel got no echo within its time: nothing more goes, and the user is told.
    static constexpr UINT_PTR kCancelEchoTimer = 10092;
    void OnCancelUnanswered();
    // A text of the edited order: the resource's, with its number and the detail.
    std::string EditedOrderText(UINT id, const std::string& detail = {}) const;
    bool m_cancelDeclined = false;  // the user answered "No" to a cancel's question
    bool m_cancelSent = false;      // a cancel went while the window was made
    double m_plannedMargin = 0;
    std::string m_orderRef;

    // The client's broker references, searched as the user types when there are many.
    CBrokerRefSearch m_brokerRefs{"TabEdit_Order2"};
    bool FailCheck(UINT textId, int focus);
    std::unique_ptr<QvOrder::CTicketFigures> MakeFigures() const;
    void ShowFigureMessage(QvOrder::CTicketFigures& figures);
    std::optional<double> FigurePrice();
    void ShowStickyState();
    void OnQuantityChange();
    void OnPriceChange();
    bool m_inIceberg = false;
    // A change of the edited order's row while its cancel is unanswered: its echo sends the new order.
    void OnEditedRowChanged(const QvDb2::CRow& row, const QvDb2::CTable& orders);
    std::optional<double> RepoMarketPrice();
};

// Registers the ticket as the row editor of the order tables.
void RegisterOrderEditors(app::IWindowOpeners& openers);
