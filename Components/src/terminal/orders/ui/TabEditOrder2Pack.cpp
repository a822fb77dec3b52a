// The ticket's "В пакет": its order, built as for sending but not sent, goes to the order packs
// through the main window.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/Model.h"
#include "terminal/orders/OrderPacks.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/orders/ui/OrderPacksView.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/res/orders/PackResource.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/values/Row.h"

// Carries the ticket's order into an order pack and, the other way, refills the ticket from a
// saved pack order. OnApplyFormState receives a pack name or a saved form state and keeps the
// choice in m_packMode (0 for a named pack, 1 for replacing a pack's order, -1 for no target yet),
// m_packName and m_packIndex. OnAddToPack later reads those three, asks SendOrder for the order's
// row with sending off, and hands the filled form state to the main window. The two tables of
// controls serve both directions, so a value goes back to the control it was read from.
COrderPacksModel* CTabEdit_Order2::s_orderPacks = nullptr;

// The pointer is shared by all tickets and is not owned here: the model must outlive it or be
// replaced with null, and with null OnAddToPack returns at once.
void CTabEdit_Order2::SetOrderPacks(COrderPacksModel* packs) { s_orderPacks = packs; }

namespace {

// The ticket's controls under the form state's names: its texts (the PFTS quantities stay empty) and
// its check boxes and radios (the two validity radios stay 0), by their place in the state.
constexpr std::pair<int, int> kStateTexts[] = {
    {0, IDC_TICKET_REMAINDER},       {1, IDC_TICKET_SETTLE},
    {2, IDC_TICKET_PARTNER},         {3, IDC_TICKET_DEPO},
    {4, IDC_EDITOR_INSTRUMENT},      {5, IDC_TICKET_ACCOUNT},
    {6, IDC_TICKET_BROKERREF},       {7, IDC_TICKET_PRICE},
    {8, IDC_TICKET_QUANTITY},        {9, IDC_TICKET_PFTS_FROM},
    {10, IDC_TICKET_PFTS_TO},        {11, IDC_TICKET_HIDDEN},
    {12, IDC_TICKET_ORDER_SUM},      {13, IDC_TICKET_DELIVERY_DAYS},
    {14, IDC_TICKET_RATE},           {15, IDC_TICKET_TERM},
    {16, IDC_TICKET_REFUND},         {17, IDC_TICKET_DISCOUNT_START},
    {18, IDC_TICKET_DISCOUNT_LOWER}, {19, IDC_TICKET_DISCOUNT_UPPER},
    {20, IDC_TICKET_REFERENCE},      {21, IDC_TICKET_COMMENT},
    {24, IDC_TICKET_HEDGE_DATE}};
// The first number is the slot in checkStates, not the row's place in this table: slot 12 follows
// 9, so renumbering the rows would shift the saved states.
constexpr std::pair<int, int> kStateChecks[] = {
    {0, IDC_TICKET_USE_MARGIN}, {1, IDC_TICKET_HEDGE},         {2, IDC_TICKET_MARKET_PRICE},
    {3, IDC_TICKET_TERM_DENY},  {4, IDC_TICKET_IN_SYSTEM},     {5, IDC_TICKET_TO_TRADER},
    {6, IDC_TICKET_EQUAL},      {7, IDC_TICKET_RANGE},         {8, IDC_TICKET_NON_EXCHANGE},
    {9, IDC_TICKET_EXCHANGE},   {12, IDC_TICKET_IGNORE_LIMITS}};

// Selects the combo's entry of that text; a combo without one takes the text as it is.
void SelectOrSet(HWND combo, const std::string& text) {
    // An empty saved text means there is nothing to restore, so the combo keeps its current
    // choice.
    if (!combo || text.empty()) return;
    // CB_SELECTSTRING matches the beginning of an entry without regard to case, so "AB" can select
    // "ABC"; -1 makes it search the whole list.
    if (::SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(text.c_str())) == CB_ERR)
        ::SetWindowText(combo, text.c_str());
}

}  // namespace

// What wParam points to depends on mode: an SOrderFormState for 1, a pack name or null for other
// values. Name and index are copied, so the caller's data is needed only during the call.
void CTabEdit_Order2::OnApplyFormState(WPARAM wParam, LPARAM mode) {
    if (!m_hWnd) return;
    // "В пакет" is the button the order goes by now.
    if (const HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0))) {
        LOGFONT bold{};
        if (GetObject(font, sizeof bold, &bold)) {
            bold.lfWeight = FW_BOLD;
            // The bold font is created once and reused on later calls, while OK gets the window's
            // plain font back so that one button stands out.
            if (!m_packFont) m_packFont = CreateFontIndirect(&bold);
            ::SendMessage(GetDlgItem(IDC_TICKET_PACK), WM_SETFONT, reinterpret_cast<WPARAM>(m_packFont),
                          TRUE);
            ::SendMessage(GetDlgItem(IDOK), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }
    if (mode != 1) {
        const char* name = reinterpret_cast<const char*>(wParam);
        // A name sends OnAddToPack straight to that pack; null leaves -1, which makes it ask with
        // a menu.
        m_packMode = name ? 0 : -1;
        m_packName = name ? name : "";
        if (!m_extended) OnMoreToggle();
        return;
    }
    const auto* state = reinterpret_cast<const SOrderFormState*>(wParam);
    if (!state) return;
    m_packMode = 1;
    m_packIndex = state->targetIndex;
    ::SetWindowText(m_hWnd, platform::ui::LoadStringText(IDS_PACK_ORDER_EDIT_CAPTION).c_str());
    const HWND markets = GetDlgItem(IDC_EDITOR_MARKET);
    if (!state->market.empty() && markets &&
        ::SendMessage(markets, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(state->market.c_str())) != CB_ERR)
        OnMarketSelChanged();
    if (!state->instrument.empty()) {
        SelectOrSet(GetDlgItem(IDC_EDITOR_INSTRUMENT), state->instrument);
        OnInstrumentChanged();
    }
    // An outside connector other than the own one keeps its own client and accounts.
    if (!ConnectorsSettings::ConnectorsEnabled() || ConnectorsSettings::DefaultConnector() == "QV") {
        SelectOrSet(GetDlgItem(IDC_TICKET_ACCOUNT), state->account);
        QvModel::CModel* model = GetModel();
        // The references are listed for the selected account, so the account must be chosen before
        // this call and the saved reference only after it. Without a model the client is -1.
        FillBrokerRefs(CurrentMarket(), model ? model->GetCurrentClient().id : -1, SelectedAccountCode());
        SelectOrSet(GetDlgItem(IDC_TICKET_BROKERREF), state->brokerref);
    }
    SetText(IDC_TICKET_PRICE, state->price);
    SetText(IDC_TICKET_QUANTITY, state->volume);
    // These are the same words OnAddToPack writes; another text leaves the direction as it is.
    if (state->direction == "Продажа")
        OnSell(false);
    else if (state->direction == "Покупка")
        OnBuy(false);
    if (!m_extended) OnMoreToggle();
    // Instrument, account and reference are skipped because the steps above have set them in their
    // own order, or have left the account to an outside connector. An empty saved text does not
    // clear its control.
    for (const auto& [field, id] : kStateTexts) {
        const std::string& text = state->controlTexts[static_cast<size_t>(field)];
        if (id == IDC_EDITOR_INSTRUMENT || id == IDC_TICKET_ACCOUNT || id == IDC_TICKET_BROKERREF ||
            text.empty())
            continue;
        const HWND control = GetDlgItem(id);
        char cls[32] = {};
        if (control) ::GetClassName(control, cls, sizeof cls);
        if (std::string(cls) == "ComboBox")
            SelectOrSet(control, text);
        else if (id == IDC_TICKET_HEDGE_DATE)
            SetDateText(id, text);
        else
            SetText(id, text);
    }
    // The saved numbers are what IsDlgButtonChecked returned, so they go back unchanged.
    // CheckDlgButton sends no BN_CLICKED, which is why the market-price flag must be copied by
    // hand afterwards.
    for (const auto& [field, id] : kStateChecks)
        if (GetDlgItem(id))
            ::CheckDlgButton(m_hWnd, id, static_cast<UINT>(state->checkStates[static_cast<size_t>(field)]));
    // The box's state is the ticket's: the layout re-checks the box from it.
    m_marketPriceFlags[m_priceMode] = Checked(IDC_TICKET_MARKET_PRICE);
    ApplyMarketLayout(CurrentMarket(), InstrumentText());
}

// Finds the target pack, takes a snapshot of the form, gets the row from SendOrder and hands all
// of it over. Each early return leaves the ticket open with its pack mode unchanged, so the user
// can try again.
void CTabEdit_Order2::OnAddToPack() {
    app::IMainWindowServices* window = OrderServices().window;
    if (!s_orderPacks || !window || !m_hWnd) return;
    std::vector<std::string> names;
    s_orderPacks->GetOrderPackNames(names);
    bool newPack = false;
    int target = m_packIndex;
    if (m_packMode == 0) {
        // The name is looked up only now, so a pack that no longer exists ends the call.
        target = s_orderPacks->FindPackIndexByName(m_packName);
        if (target < 0) return;
    } else if (m_packMode != 1) {
        // The pack: a new one or one of the packs, by its place among the names.
        const HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, CPackView::kMenuNewPack,
                   platform::ui::LoadStringText(IDS_PACK_TO_NEW).c_str());
        // The command id carries the choice: kMenuFirstPack + 2 stands for names[2].
        for (size_t i = 0; i < names.size(); ++i)
            AppendMenu(menu, MF_STRING, CPackView::kMenuFirstPack + i,
                       (platform::ui::LoadStringText(IDS_PACK_TO_PACK) + names[i]).c_str());
        RECT button{};
        ::GetWindowRect(GetDlgItem(IDC_TICKET_PACK), &button);
        // TPM_RETURNCMD makes the call return the chosen id, or 0 for a dismissed menu, in place
        // of sending WM_COMMAND.
        const int command = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, button.left,
                                                            button.bottom, 0, m_hWnd, nullptr));
        DestroyMenu(menu);
        if (command != CPackView::kMenuNewPack &&
            (command < CPackView::kMenuFirstPack ||
             command - CPackView::kMenuFirstPack >= static_cast<int>(names.size())))
            return;
        newPack = command == CPackView::kMenuNewPack;
        if (!newPack) target = s_orderPacks->FindPackIndexByName(names[command - CPackView::kMenuFirstPack]);
    }

    SOrderFormState state;
    if (QvModel::CModel* model = GetModel()) {
        state.user = model->GetCurrentClient().login;
        state.market = model->GetCurrentMarket().name;
    }
    state.account = Text(IDC_TICKET_ACCOUNT);
    state.brokerref = Text(IDC_TICKET_BROKERREF);
    state.instrument = InstrumentText();
    state.direction = m_isBuy ? "Покупка" : "Продажа";
    state.price = Text(IDC_TICKET_PRICE);
    state.volume = Text(IDC_TICKET_QUANTITY);
    for (const auto& [field, id] : kStateTexts) state.controlTexts[static_cast<size_t>(field)] = Text(id);
    for (const auto& [field, id] : kStateChecks)
        state.checkStates[static_cast<size_t>(field)] = static_cast<int>(::IsDlgButtonChecked(m_hWnd, id));

    std::unique_ptr<QvDb2::CRow> row;
    int server = 0;
    std::string transaction;
    if (!SendOrder(&row, &server, &transaction, false) || !row) return;
    state.ServerType = server;
    state.transactionName = transaction;
    CServerController* controllerOfServer = Server();
    state.SetFieldsFromRow(row.get(), controllerOfServer ? &controllerOfServer->GetCatalog() : nullptr);
    // A new pack has no index yet, hence -1. The state lives on this stack, which works because
    // SendMessage returns only after the handler is done; a posted message would carry a dangling
    // pointer.
    state.targetIndex = newPack ? -1 : target;
    ::SendMessage(window->GetMainWindow(), kOrderToPackMessage, reinterpret_cast<WPARAM>(&state),
                  newPack           ? kHandOverNewPack
                  : m_packMode == 1 ? kHandOverReplace
                                    : kHandOverToPack);
    m_packMode = m_packIndex = -1;
    m_packName.clear();
    CloseDialog();
}
