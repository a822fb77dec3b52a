/*
 * Lets a back-office user change a client's money, instrument or spot holding, and sends the
 * change as a new row of a server transaction. ArrangeForMarket is the centre: it binds the
 * controls, refills the lists and shows the sections that suit the market, and it runs on opening,
 * on a market change and before a shown row is filled in. The radio buttons then enable or grey
 * the fields of the chosen kind. OK checks the input, builds the row in SendDerivativesChange or
 * SendChange and remembers the table in m_awaitedTable, by which OnRowAnswer recognises the reply.
 * The combo box of currencies and m_currencies run in parallel and must keep the same order.
 */
#include "terminal/backoffice/ui/PortfolioChangeEditor.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/tables/Table.h"

namespace {

// Values of I_DIRECTION, chosen by the increase and decrease buttons.
constexpr int kIncrease = 44, kDecrease = 45;
// Values of I_INSTRUMENT_TYPE. They differ in the lowest bit, by which FillControlsFromRow tells
// money from an instrument.
constexpr int kMoneyType = 1, kInstrumentType = 2;
// Both a displayed name and a search key: SelectCurrency looks for this text when it falls back to
// the rouble.
constexpr const char* kRouble = "Рубль";

bool IsEt(const std::string& market) { return QvModel::CModel::IsEtDerivativesMarket(market); }
bool IsUx(const std::string& market) { return market == "UXFU" || market == "UXOP"; }

// The market's money and spot transactions.
std::string MoneyTransaction(const std::string& market) {
    // BindControls takes the control states from the same transaction that SendDerivativesChange
    // later fills, so both must go through this function and SpotTransaction.
    return IsEt(market)   ? "FUTCHANGECLIENTMONEYETS"
           : IsUx(market) ? "FUTCHANGECLIENTMONEYUX"
                          : "FUTCHANGECLIENTMONEY";
}
std::string SpotTransaction(const std::string& market) {
    return IsEt(market)   ? "FUTCHANGECLIENTVCBETS"
           : IsUx(market) ? "FUTCHANGECLIENTVCBUX"
                          : "FUTCHANGECLIENTVCB";
}

// Refuses text that does not read as a number, and also infinities and NaN.
bool IsNumber(const std::string& text) {
    const std::optional<double> value = ReadTypedNumber(text);
    return value && std::isfinite(*value);
}

}  // namespace

UINT CTabEdit_QvChangePortfolio::GetDialogId() const { return IDD_CHANGE_PORTFOLIO; }

void CTabEdit_QvChangePortfolio::DefineGroups() {
    const auto section = [this](std::initializer_list<int> ids) {
        // The first two controls of a list are given to AddSection, and a list of one gives the
        // same control twice. A list must not be empty, since its first element is read at once.
        AddSection(*ids.begin(), ids.size() > 1 ? *(ids.begin() + 1) : *ids.begin());
        for (int id : ids) AddControl(id, true);
    };
    section({IDC_PORTFOLIO_ACCOUNT_LABEL, IDC_PORTFOLIO_ACCOUNT});
    section({IDC_PORTFOLIO_ACTION_GROUP, IDC_PORTFOLIO_INCREASE, IDC_PORTFOLIO_DECREASE,
             IDC_PORTFOLIO_BY_LABEL, IDC_PORTFOLIO_AMOUNT});
    section({IDC_PORTFOLIO_TYPE_GROUP, IDC_PORTFOLIO_MONEY, IDC_PORTFOLIO_SECURITY, IDC_PORTFOLIO_PLEDGE,
             IDC_EDITOR_INSTRUMENT, IDC_PORTFOLIO_SHORT_NAME, IDC_PORTFOLIO_SPOT_VALUE, IDC_PORTFOLIO_SPOT,
             IDC_PORTFOLIO_CURRENCY_CODE, IDC_PORTFOLIO_CURRENCY});
    section({IDC_PORTFOLIO_SETTLE_GROUP, IDC_PORTFOLIO_SETTLE});
    section({IDC_PORTFOLIO_SET_GROUP, IDC_PORTFOLIO_CREDIT_LABEL, IDC_PORTFOLIO_CREDIT,
             IDC_PORTFOLIO_LIQUIDITY_LABEL, IDC_PORTFOLIO_LIQUIDITY, IDC_PORTFOLIO_GUARANTEE_LABEL,
             IDC_PORTFOLIO_GUARANTEE, IDC_PORTFOLIO_LOP_LABEL, IDC_PORTFOLIO_LOP,
             IDC_PORTFOLIO_SPOT_MONEY_LABEL, IDC_PORTFOLIO_SPOT_MONEY, IDC_PORTFOLIO_SPOT_LIMIT_LABEL,
             IDC_PORTFOLIO_SPOT_LIMIT, IDC_PORTFOLIO_DEBIT_LABEL, IDC_PORTFOLIO_CREDIT_DUE_LABEL,
             IDC_PORTFOLIO_DEBIT, IDC_PORTFOLIO_CREDIT_DUE});
    section({IDC_PORTFOLIO_REASON_LABEL, IDC_PORTFOLIO_REASON});
    section({IDC_PORTFOLIO_AVERAGE, IDC_PORTFOLIO_AVERAGE_LABEL, IDC_PORTFOLIO_VOLUME,
             IDC_PORTFOLIO_VOLUME_LABEL});
    section({IDOK, IDCANCEL, IDC_EDITOR_ANSWER});
}

BOOL CTabEdit_QvChangePortfolio::OnInitDialog(HWND, LPARAM) {
    Init();
    // Until this is set, ArrangeForMarket returns at once and OnClientChanged fills nothing, so a
    // market or client change that comes early does not touch controls that are not set up yet.
    m_groupsReady = true;
    SetEditorIcon(465);
    // Both edits are subclassed before anything is arranged, because ArrangeForMarket enables and
    // greys them through these objects.
    m_average.SubclassWindow(GetDlgItem(IDC_PORTFOLIO_AVERAGE));
    m_average.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_average.SetStep(0.01);
    m_volume.SubclassWindow(GetDlgItem(IDC_PORTFOLIO_VOLUME));
    m_volume.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_volume.SetStep(1);
    for (int id : {IDC_PORTFOLIO_AVERAGE, IDC_PORTFOLIO_VOLUME})
        ::SendDlgItemMessage(m_hWnd, id, EM_LIMITTEXT, 15, 0);
    // Reasons and spot instruments do not depend on the market and are read once. Settlement
    // types, currencies and accounts are refilled by ArrangeForMarket.
    FillReasons();
    FillSpotInstruments();
    app::IMainWindowServices* window = BackOfficeServices().window;
    // The dialog is made visible right after this, before any arranging. IsShown asks
    // IsWindowVisible, which is false for every control of a hidden dialog, and the list of
    // accounts would then not be filled.
    platform::ui::CenterWindow(m_hWnd, window ? window->GetMainWindow() : nullptr);
    ::ShowWindow(m_hWnd, SW_SHOW);
    // For a shown row this leads to FillControlsFromRow. Arranging once more afterwards would
    // check "increase" and "money" again and undo the choices made from the row, so the call below
    // is for a new row alone.
    InitDialogControls();
    // A shown row arranged the dialog for its own market already.
    if (GetEditContext().m_nOperation == SEditRowRequest::kNew) ArrangeForMarket(MarketToSave());
    return TRUE;
}

void CTabEdit_QvChangePortfolio::BindControls() {
    const std::string market = MarketToSave();
    app::IServerController* server = GetServer();
    // The server's catalogue may name a transaction of its own for this market; without a server
    // or a name the common QV_CHANGEPORTFOLIO is used.
    std::string transaction = server ? server->GetCatalogTransactionName(11, market) : std::string();
    if (transaction.empty()) transaction = "QV_CHANGEPORTFOLIO";
    // Binding is repeated for each market, so the states of the former market are dropped first.
    ClearControlStates();
    BindControlToField(IDC_PORTFOLIO_AVERAGE, transaction, "I_AVER");
    BindControlToField(IDC_PORTFOLIO_VOLUME, transaction, "I_POSITION_VOLUME");
    // Both the money and the spot transaction have a column I_SPOT_LIMIT, and each may allow or
    // forbid it separately. The two states decide later which of the spot edits SpotMoneyRule and
    // OnSpotChosen may enable.
    BindControlToField(IDC_PORTFOLIO_SPOT_MONEY, MoneyTransaction(market), "I_SPOT_LIMIT");
    for (int id : {IDC_PORTFOLIO_SPOT_LIMIT, IDC_PORTFOLIO_SPOT, IDC_PORTFOLIO_SPOT_VALUE})
        BindControlToField(id, SpotTransaction(market), "I_SPOT_LIMIT");
    ApplyControlStates();
}

std::string CTabEdit_QvChangePortfolio::PortfolioTable(const std::string& market) const {
    QvModel::CModel* model = GetModel();
    // An empty result stands for no model, no owner or no market. FillCurrencies then leaves its
    // list alone, and the other callers find no match with the table names they compare.
    return model && model->GetOwner() && !market.empty() ? model->GetOwner()->GetMarketTableName(market, 10)
                                                         : std::string();
}

// ---- the lists ----

void CTabEdit_QvChangePortfolio::FillSettleTypes(const std::string& market) {
    // Rebuilt for each market; CETS offers keys 213 and 214 besides the common three.
    const HWND combo = GetDlgItem(IDC_PORTFOLIO_SETTLE);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    if (market == "CETS")
        AddDictionaryKeys(combo, GetController(), {206, 207, 208, 213, 214});
    else
        AddDictionaryKeys(combo, GetController(), {206, 207, 208});
}

void CTabEdit_QvChangePortfolio::FillReasons() {
    // A failure here is reported and the dialog still opens, with the list left as far as it was
    // filled.
    const HWND combo = GetDlgItem(IDC_PORTFOLIO_REASON);
    try {
        QvController::CBaseController* controller = GetController();
        QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
        QvDb2::CTable* reasons = source ? source->GetTable("CHANGE_PORTF_REASONS") : nullptr;
        // The missing table is thrown as an exception so that it is reported in the same place as
        // a failed read.
        if (!reasons)
            throw Win32::CException("CTabEdit_QvChangePortfolio", "Нет таблицы CHANGE_PORTF_REASONS");
        std::vector<QvDb2::CRow> rows;
        reasons->GetAllRows(rows);
        for (const QvDb2::CRow& row : rows) {
            const std::string text = ReferenceText(row.GetFieldOrDefault(*reasons, "I_COMMENT", CVarType()));
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = BackOfficeServices().messages)
            messages->ShowError("Исключение при работе с CHANGE_PORTF_REASONS", e.GetMessage(), kEventError,
                                0, false, false);
    }
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// Offers each issuer of QUOTES_PSFU once, taken from the rows of two settlement types. A missing
// table gives an empty list without a message, unlike in FillReasons.
void CTabEdit_QvChangePortfolio::FillSpotInstruments() {
    const HWND combo = GetDlgItem(IDC_PORTFOLIO_SPOT_VALUE);
    try {
        QvController::CBaseController* controller = GetController();
        QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
        QvDb2::CTable* quotes = source ? source->GetTable("QUOTES_PSFU") : nullptr;
        if (quotes) {
            std::vector<QvDb2::CRow> rows;
            quotes->GetAllRows(rows);
            std::set<std::string> listed;
            for (const QvDb2::CRow& row : rows) {
                // A row whose settlement type is empty or does not convert to a number is passed
                // over, as is one of a type other than 171 and 172.
                CVarType settle = row.GetFieldOrDefault(*quotes, "I_SETTLETYPE", CVarType());
                if (!settle.HasValue() || !settle.ChangeType(VT_I4) ||
                    (settle.GetLong() != 171 && settle.GetLong() != 172))
                    continue;
                const std::string emitent =
                    ReferenceText(row.GetFieldOrDefault(*quotes, "I_EMITENT", CVarType()));
                // insert reports whether the name is new, so three quotes of one issuer add a
                // single item.
                if (listed.insert(emitent).second)
                    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(emitent.c_str()));
            }
        }
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = BackOfficeServices().messages)
            messages->ShowError("Исключение при работе с QUOTES_PSFU", e.GetMessage(), kEventError, 0, false,
                                false);
    }
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CTabEdit_QvChangePortfolio::FillCurrencies(const std::string& market) {
    const std::string portfolio = PortfolioTable(market);
    // Without a portfolio table the former list and its selection stay as they were.
    if (portfolio.empty()) return;
    m_currencies.clear();
    const HWND combo = GetDlgItem(IDC_PORTFOLIO_CURRENCY);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    // Adds the code and name pairs of CURRENCY_CETS, all of them when `only` is null, else those
    // whose code is in the set. If the table or one of its two columns is absent, nothing is
    // added.
    const auto pairs = [&](const std::set<std::string>* only) {
        QvDb2::CTable* table = source ? source->GetTable("CURRENCY_CETS") : nullptr;
        if (!table || table->GetColumnIndex("I_CURRCODE", -1) < 0 ||
            table->GetColumnIndex("I_VALUTA", -1) < 0)
            return;
        std::vector<QvDb2::CRow> rows;
        table->GetAllRows(rows);
        for (const QvDb2::CRow& row : rows) {
            std::string code = ReferenceText(row.GetFieldOrDefault(*table, "I_CURRCODE", CVarType()));
            if (!only || only->count(code))
                m_currencies.emplace_back(
                    std::move(code), ReferenceText(row.GetFieldOrDefault(*table, "I_VALUTA", CVarType())));
        }
    };
    if (market == "CETS") {
        pairs(nullptr);
    } else if (portfolio == "PORTFOLIO" || portfolio == "PORTFOLIO_TQ") {
        QvDb2::CTable* currency = source ? source->GetTable("CURRENCY") : nullptr;
        if (currency) {
            // "GBR" as the server lists it, not the ISO code.
            static const std::set<std::string> kOffered = {"USD", "EUR", "GBR", "CNY"};
            if (currency->GetColumnIndex("I_CURRCODE", -1) >= 0 &&
                currency->GetColumnIndex("I_VALUTA", -1) >= 0)
                pairs(&kOffered);
            // The rouble is added apart from the pairs, so it is offered even when they gave
            // nothing.
            m_currencies.emplace_back("RUB", kRouble);
        }
    } else if (portfolio == "PORTFOLIO_KASE") {
        m_currencies.emplace_back("KZT", "Тенге");
    } else {
        m_currencies.emplace_back("RUB", kRouble);
    }
    // Sorted by name, and by code where names are equal, before the items go into the combo box.
    // An item's index there is used as the index in m_currencies, so the box must not reorder the
    // items.
    std::sort(m_currencies.begin(), m_currencies.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    for (const auto& [code, name] : m_currencies)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ::SetDlgItemText(m_hWnd, IDC_PORTFOLIO_CURRENCY_CODE,
                     m_currencies.empty() ? "" : m_currencies[0].first.c_str());
    // On PORTFOLIO_KASE there is neither the code RUB nor the rouble's name, so the first entry,
    // KZT, is selected.
    SelectCurrency("RUB");
}

// The currency of that code, else "Рубль", else the first.
void CTabEdit_QvChangePortfolio::SelectCurrency(const std::string& code) {
    // The second pass overrides the first. With the dollar at 0 and the rouble at 1, asking for
    // "USD" sets 1 and then 0, while an unknown code leaves 1. If neither is listed, 0 remains.
    size_t chosen = 0;
    for (size_t i = 0; i < m_currencies.size(); ++i)
        if (m_currencies[i].second == kRouble) chosen = i;
    for (size_t i = 0; i < m_currencies.size(); ++i)
        if (m_currencies[i].first == code) chosen = i;
    ::SendDlgItemMessage(m_hWnd, IDC_PORTFOLIO_CURRENCY, CB_SETCURSEL, m_currencies.empty() ? -1 : chosen, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so the code beside the list has to be
    // updated by hand.
    OnCurrencySelected();
}

void CTabEdit_QvChangePortfolio::OnCurrencySelected() {
    // With nothing selected the index is CB_ERR, which is negative, and the shown code stays.
    // SendChange reads the currency from that code control, not from the list.
    const LRESULT index = ::SendDlgItemMessage(m_hWnd, IDC_PORTFOLIO_CURRENCY, CB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<size_t>(index) < m_currencies.size())
        ::SetDlgItemText(m_hWnd, IDC_PORTFOLIO_CURRENCY_CODE,
                         m_currencies[static_cast<size_t>(index)].first.c_str());
}

// Turns the selected code into the short name shown beside it. That name is what CheckInput
// requires and what SendChange sends as I_NAME; without a model or a code it is cleared, so a name
// left from the former instrument cannot be sent.
void CTabEdit_QvChangePortfolio::OnInstrumentSelected() {
    QvModel::CModel* model = GetModel();
    const std::string code = platform::ui::WindowText(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    const std::string name = model && !code.empty()
                                 ? model->GetInstrumentBySecCode(MarketToSave(), code).shortName
                                 : std::string();
    ::SetDlgItemText(m_hWnd, IDC_PORTFOLIO_SHORT_NAME, name.c_str());
}

// ---- the layout ----

void CTabEdit_QvChangePortfolio::ShowAtOnce(std::initializer_list<int> ids, bool shown) {
    // Acts on the windows directly, not through SetControlVisible. ArrangeForMarket uses it after
    // the sections are set, to have the last word on single controls.
    for (int id : ids) ::ShowWindow(GetDlgItem(id), shown ? SW_SHOW : SW_HIDE);
}

// The average and volume edits are switched through their own objects, as they have spins to grey
// along with them; the other controls are plain windows.
void CTabEdit_QvChangePortfolio::Enable(std::initializer_list<int> ids, bool enabled) {
    for (int id : ids) {
        if (id == IDC_PORTFOLIO_AVERAGE)
            m_average.EnableWindow(enabled);
        else if (id == IDC_PORTFOLIO_VOLUME)
            m_volume.EnableWindow(enabled);
        else
            ::EnableWindow(GetDlgItem(id), enabled ? TRUE : FALSE);
    }
}

bool CTabEdit_QvChangePortfolio::IsShown(int id) const {
    // True only if the dialog and all its parents are visible as well, not merely the control.
    return ::IsWindowVisible(::GetDlgItem(m_hWnd, id)) != FALSE;
}

// Starts from the layout of an ordinary market and then lets derivatives, FEV, CETS and CNGD
// override it. Since the baseline is set each time, nothing of the previous market's layout has to
// be undone separately. The choices are reset as well, so a caller that has its own must make them
// afterwards.
void CTabEdit_QvChangePortfolio::ArrangeForMarket(const std::string& market) {
    if (!m_groupsReady) return;
    // Comes first because the states it collects are read below, directly and through
    // SpotMoneyRule.
    BindControls();
    FillSettleTypes(market);
    ListRowMarketInstruments();
    const auto visible = [this](std::initializer_list<int> ids, bool shown) {
        for (int id : ids) SetControlVisible(GetDlgItem(id), shown);
    };
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(market);
    SetSectionHidden(kAccountSection, true);
    for (size_t section : {kActionSection, kTypeSection, kValuesSection, kReasonSection, kAverageSection})
        SetSectionHidden(section, false);
    visible({IDC_PORTFOLIO_MONEY, IDC_PORTFOLIO_SECURITY, IDC_EDITOR_INSTRUMENT, IDC_PORTFOLIO_SHORT_NAME,
             IDC_PORTFOLIO_CREDIT_LABEL, IDC_PORTFOLIO_CREDIT, IDC_PORTFOLIO_CURRENCY},
            true);
    visible({IDC_PORTFOLIO_PLEDGE, IDC_PORTFOLIO_SPOT, IDC_PORTFOLIO_SPOT_VALUE,
             IDC_PORTFOLIO_LIQUIDITY_LABEL, IDC_PORTFOLIO_LIQUIDITY, IDC_PORTFOLIO_GUARANTEE_LABEL,
             IDC_PORTFOLIO_GUARANTEE, IDC_PORTFOLIO_LOP_LABEL, IDC_PORTFOLIO_LOP,
             IDC_PORTFOLIO_SPOT_MONEY_LABEL, IDC_PORTFOLIO_SPOT_LIMIT_LABEL, IDC_PORTFOLIO_SPOT_MONEY,
             IDC_PORTFOLIO_SPOT_LIMIT, IDC_PORTFOLIO_CURRENCY_CODE, IDC_PORTFOLIO_DEBIT_LABEL,
             IDC_PORTFOLIO_CREDIT_DUE_LABEL, IDC_PORTFOLIO_DEBIT, IDC_PORTFOLIO_CREDIT_DUE},
            false);
    // The average's edits and spins as their columns allow, after a derivatives market greyed them.
    for (int id : {IDC_PORTFOLIO_AVERAGE, IDC_PORTFOLIO_VOLUME}) {
        // A control without a recorded state counts as allowed here. SpotMoneyRule and
        // OnSpotChosen read a missing state the other way and then change nothing.
        const auto state = GetControlStates().find(id);
        (id == IDC_PORTFOLIO_AVERAGE ? m_average : m_volume)
            .EnableWindow(state == GetControlStates().end() || state->second);
    }
    // A derivatives market works by account, with pledge and spot in place of instrument and
    // credit. The average and volume are greyed, not hidden, and this must follow the loop above,
    // which would enable them again.
    if (derivatives) {
        SetSectionHidden(kAccountSection, false);
        visible({IDC_PORTFOLIO_PLEDGE, IDC_PORTFOLIO_SPOT, IDC_PORTFOLIO_SPOT_VALUE,
                 IDC_PORTFOLIO_LIQUIDITY_LABEL, IDC_PORTFOLIO_LIQUIDITY, IDC_PORTFOLIO_GUARANTEE_LABEL,
                 IDC_PORTFOLIO_GUARANTEE, IDC_PORTFOLIO_SPOT_MONEY_LABEL, IDC_PORTFOLIO_SPOT_MONEY,
                 IDC_PORTFOLIO_SPOT_LIMIT_LABEL, IDC_PORTFOLIO_SPOT_LIMIT},
                true);
        visible({IDC_PORTFOLIO_SECURITY, IDC_EDITOR_INSTRUMENT, IDC_PORTFOLIO_SHORT_NAME,
                 IDC_PORTFOLIO_CREDIT_LABEL, IDC_PORTFOLIO_CREDIT},
                false);
        Enable({IDC_PORTFOLIO_AVERAGE, IDC_PORTFOLIO_VOLUME}, false);
        SetSectionHidden(kReasonSection, true);
    }
    // The settlement type is shown for boards with "TQ" in their code, such as TQBR. CETS has none
    // in its name, so its own branch below has to come later to show the section again.
    SetSectionHidden(kSettleSection, market.find("TQ") == std::string::npos);
    // FEV leaves money as the kind of holding to change: the instrument, the values and the reason
    // are hidden.
    if (market == "FEV") {
        visible({IDC_PORTFOLIO_SECURITY, IDC_EDITOR_INSTRUMENT, IDC_PORTFOLIO_SHORT_NAME}, false);
        SetSectionHidden(kValuesSection, true);
        SetSectionHidden(kReasonSection, true);
    }
    // The currency boards set claims and liabilities in place of the credit, for a currency.
    const auto claims = [&] {
        visible({IDC_PORTFOLIO_CREDIT_LABEL, IDC_PORTFOLIO_CREDIT}, false);
        ShowAtOnce({IDC_PORTFOLIO_DEBIT_LABEL, IDC_PORTFOLIO_CREDIT_DUE_LABEL, IDC_PORTFOLIO_DEBIT,
                    IDC_PORTFOLIO_CREDIT_DUE},
                   true);
        ShowAtOnce(
            {IDC_EDITOR_INSTRUMENT, IDC_PORTFOLIO_SHORT_NAME, IDC_PORTFOLIO_MONEY, IDC_PORTFOLIO_SECURITY},
            false);
    };
    if (market == "CETS") {
        SetSectionHidden(kSettleSection, false);
        SetSectionHidden(kReasonSection, true);
        SetSectionHidden(kAverageSection, true);
        claims();
    }
    const std::string portfolio = PortfolioTable(market);
    // The code control was hidden by the baseline above and is brought back for the markets that
    // trade in several currencies.
    if (market == "CETS" || portfolio == "PORTFOLIO" || portfolio == "PORTFOLIO_TQ")
        ShowAtOnce({IDC_PORTFOLIO_CURRENCY, IDC_PORTFOLIO_CURRENCY_CODE}, true);
    // Like CETS this board sets claims and liabilities for a currency, but the average stays
    // visible and the settlement section is not shown for it.
    if (market == "CNGD") {
        SetSectionHidden(kReasonSection, true);
        claims();
        ShowAtOnce({IDC_PORTFOLIO_CURRENCY, IDC_PORTFOLIO_CURRENCY_CODE}, true);
    }
    // The starting choice is an increase of money, and the other buttons are cleared explicitly so
    // that none is left checked from the former market.
    Check(m_hWnd, IDC_PORTFOLIO_INCREASE, true);
    Check(m_hWnd, IDC_PORTFOLIO_MONEY, true);
    for (int id : {IDC_PORTFOLIO_DECREASE, IDC_PORTFOLIO_SECURITY, IDC_PORTFOLIO_PLEDGE, IDC_PORTFOLIO_SPOT})
        Check(m_hWnd, id, false);
    OnInstrumentChosen();
    OnMoneyChosen();
    // Accounts are listed where the account section is visible, that is for a derivatives market.
    if (IsShown(IDC_PORTFOLIO_ACCOUNT))
        FillAccountCombo(market, static_cast<LONG>(ClientToSave()), IDC_PORTFOLIO_ACCOUNT);
    FillCurrencies(market);
    OnMoneyChosen();
    // The instrument list was refilled above, so the short name is brought into line with what it
    // now holds.
    OnInstrumentSelected();
    const bool tenge = IsEt(market);
    ::SetDlgItemText(m_hWnd, IDC_PORTFOLIO_MONEY, tenge ? "Тенге:" : "Рубли:");
    ::SetDlgItemText(m_hWnd, IDC_PORTFOLIO_PLEDGE, tenge ? "Залоговые тенге:" : "Залоговые рубли:");
}

bool CTabEdit_QvChangePortfolio::OnMarketChanged(const QvModel::CMarket& market) {
    // The base class goes first, since MarketToSave is asked right after it. An editor that holds
    // a row of another market gets a different code back and is not rearranged, so its fields
    // survive the change.
    CMarketRowEditor::OnMarketChanged(market);
    // A shown row stays on its board.
    if (MarketToSave() == market.code) ArrangeForMarket(market.code);
    return false;
}

// A new client affects the list of accounts alone; the other fields keep what was typed.
bool CTabEdit_QvChangePortfolio::OnClientChanged(const QvModel::SClientInfo&) {
    if (m_groupsReady && IsShown(IDC_PORTFOLIO_ACCOUNT))
        FillAccountCombo(MarketToSave(), static_cast<LONG>(ClientToSave()), IDC_PORTFOLIO_ACCOUNT);
    return false;
}

// ---- the choices ----

void CTabEdit_QvChangePortfolio::SpotMoneyRule() {
    // The edits for spot money and spot limit exclude each other. Money is enabled and the limit
    // greyed only where the money transaction allows its column; otherwise both stay as they are.
    const auto state = GetControlStates().find(IDC_PORTFOLIO_SPOT_MONEY);
    if (state != GetControlStates().end() && state->second) {
        Enable({IDC_PORTFOLIO_SPOT_MONEY}, true);
        Enable({IDC_PORTFOLIO_SPOT_LIMIT}, false);
    }
}

// Serves the pledge button as well as the money button. It also enables the direction, the amount,
// the guarantee and the liquidity, which OnSpotChosen may have greyed.
void CTabEdit_QvChangePortfolio::OnMoneyChosen() {
    Enable({IDC_EDITOR_INSTRUMENT, IDC_PORTFOLIO_SHORT_NAME, IDC_PORTFOLIO_SPOT_VALUE}, false);
    Enable({IDC_PORTFOLIO_CURRENCY, IDC_PORTFOLIO_GUARANTEE, IDC_PORTFOLIO_LIQUIDITY, IDC_PORTFOLIO_INCREASE,
            IDC_PORTFOLIO_DECREASE, IDC_PORTFOLIO_AMOUNT},
           true);
    SpotMoneyRule();
}

void CTabEdit_QvChangePortfolio::OnInstrumentChosen() {
    // Called without regard to the choice while a market or a row is being set up, so it checks
    // for itself that an instrument is chosen and otherwise leaves the controls alone.
    if (!Checked(m_hWnd, IDC_PORTFOLIO_SECURITY)) return;
    Enable({IDC_EDITOR_INSTRUMENT, IDC_PORTFOLIO_SHORT_NAME}, true);
    Enable({IDC_PORTFOLIO_CURRENCY, IDC_PORTFOLIO_SPOT_VALUE}, false);
    Enable({IDC_PORTFOLIO_GUARANTEE, IDC_PORTFOLIO_LIQUIDITY, IDC_PORTFOLIO_INCREASE, IDC_PORTFOLIO_DECREASE,
            IDC_PORTFOLIO_AMOUNT},
           true);
    SpotMoneyRule();
}

void CTabEdit_QvChangePortfolio::OnSpotChosen() {
    Enable({IDC_PORTFOLIO_SPOT_VALUE}, true);
    // If the spot transaction does not allow the limit, the guarantee, liquidity and spot money
    // edits are not greyed either.
    const auto state = GetControlStates().find(IDC_PORTFOLIO_SPOT_LIMIT);
    if (state != GetControlStates().end() && state->second) {
        Enable({IDC_PORTFOLIO_SPOT_LIMIT}, true);
        Enable({IDC_PORTFOLIO_GUARANTEE, IDC_PORTFOLIO_LIQUIDITY, IDC_PORTFOLIO_SPOT_MONEY}, false);
    }
    // On a derivatives market a spot change is set by its limit, not by a direction and an amount.
    // CheckInput accordingly does not ask for an amount in this case.
    if (QvModel::CModel::IsDerivativesMarket(MarketToSave()))
        Enable({IDC_PORTFOLIO_INCREASE, IDC_PORTFOLIO_DECREASE, IDC_PORTFOLIO_AMOUNT}, false);
}

BOOL CTabEdit_QvChangePortfolio::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED && (id == IDC_PORTFOLIO_MONEY || id == IDC_PORTFOLIO_PLEDGE)) {
        OnMoneyChosen();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_PORTFOLIO_SECURITY) {
        OnInstrumentChosen();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_PORTFOLIO_SPOT) {
        OnSpotChosen();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_EDITOR_INSTRUMENT) {
        OnInstrumentSelected();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_PORTFOLIO_CURRENCY) {
        OnCurrencySelected();
        return TRUE;
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

// ---- a shown row ----

void CTabEdit_QvChangePortfolio::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    const std::string& tableName = table.GetName();
    const std::string name = ReferenceText(row.GetFieldOrDefault(table, "I_NAME", CVarType()));
    CVarType type = row.GetFieldOrDefault(table, "I_INSTRUMENT_TYPE", CVarType());
    // The lowest bit marks money: a type of 1 is money, 2 is not. An empty type or one that does
    // not convert counts as not money.
    const bool money = type.HasValue() && type.ChangeType(VT_I4) && (type.GetLong() & 1) != 0;
    QvModel::CModel* model = GetModel();
    std::string market = GetEditContext().m_strMarket;
    SSecurityInfo instrument;
    bool found = false;
    // The market is taken in this order: CETS for its own table, the board where the instrument is
    // found, the market of the edit context and at last the row's TRADEBOARD.
    if (tableName == "PORTFOLIO_CETS") {
        market = "CETS";
    } else if (model) {
        std::string board;
        // An answer with a row id of -1 does not count as found, even if the call returned true.
        found = model->IsInstrumentOfTable(tableName, name, board, instrument) && instrument.rowId != -1;
        if (found && !board.empty()) market = board;
    }
    if (market.empty()) market = ReferenceText(row.GetFieldOrDefault(table, "TRADEBOARD", CVarType()));
    // The row's board and client are the editor's, never made the terminal's.
    KeepMarket(market);
    // Both the market and the client must be set before arranging: the binding and the instrument
    // list go by the market, and the accounts by the client as well.
    ShowRowClient(row, table);
    ArrangeForMarket(market);
    // These choices do not touch the spot button, which ArrangeForMarket has just cleared.
    const auto chooseMoney = [&] {
        Check(m_hWnd, IDC_PORTFOLIO_MONEY, true);
        Check(m_hWnd, IDC_PORTFOLIO_SECURITY, false);
        Check(m_hWnd, IDC_PORTFOLIO_PLEDGE, false);
    };
    const auto chooseInstrument = [&] {
        Check(m_hWnd, IDC_PORTFOLIO_MONEY, false);
        Check(m_hWnd, IDC_PORTFOLIO_SECURITY, true);
        Check(m_hWnd, IDC_PORTFOLIO_PLEDGE, false);
    };
    // Uses the list that ArrangeForMarket has just filled for this market, so it cannot be moved
    // above that call.
    const bool listedCurrency = std::any_of(m_currencies.begin(), m_currencies.end(),
                                            [&](const auto& currency) { return currency.first == name; });
    const bool plain = tableName == "PORTFOLIO" || tableName == "PORTFOLIO_TQ";
    bool instrumentChosen = false;
    if (tableName == "PORTFOLIO_CETS") {
        // A currency that is not listed is passed as an empty code, which ends at the rouble or
        // else at the first entry.
        SelectCurrency(listedCurrency ? name : std::string());
    } else if (plain) {
        // A foreign currency is kept under its code in I_NAME and is not marked as money. A row
        // named "USD" thus selects USD and the money button, a money row selects RUB, and any
        // other name is taken for an instrument.
        if (money || listedCurrency) {
            SelectCurrency(money ? "RUB" : name);
            chooseMoney();
        } else {
            SelectCurrency("RUB");
            chooseInstrument();
            instrumentChosen = true;
        }
    } else if (money || GetEditContext().m_strMarket == "FEV") {
        chooseMoney();
    } else {
        chooseInstrument();
        instrumentChosen = true;
    }
    // The last call decides what is enabled. For PORTFOLIO and PORTFOLIO_TQ the instrument rule is
    // repeated at the end, so a chosen instrument can be changed; for other tables the money rule
    // stands, and the instrument list stays greyed.
    OnInstrumentChosen();
    OnMoneyChosen();
    if (plain) OnInstrumentChosen();
    if (instrumentChosen) {
        const HWND combo = GetDlgItem(IDC_EDITOR_INSTRUMENT);
        // CB_SELECTSTRING takes the first item that begins with this text. It sends no selection
        // message, so OnInstrumentSelected is called by hand.
        const std::string code = instrument.name.empty() ? instrument.shortName : instrument.name;
        if (found && ::SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(code.c_str())) != CB_ERR) {
            OnInstrumentSelected();
        } else if (!QvModel::CModel::IsDerivativesMarket(market) && market != "FEV") {
            // An instrument the market does not list any more: shown as the row names it, not to change.
            const std::string shortName =
                ReferenceText(row.GetFieldOrDefault(table, "I_SHORTNAME", CVarType()));
            // The list shows the row's I_SHORTNAME while the field beside it takes I_NAME. That
            // field is the one SendChange sends, so the change still names the instrument as the
            // row does.
            const LRESULT item =
                ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shortName.c_str()));
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
            ::SetDlgItemText(m_hWnd, IDC_PORTFOLIO_SHORT_NAME, name.c_str());
            Enable({IDC_EDITOR_INSTRUMENT, IDC_PORTFOLIO_MONEY}, false);
        }
    }
    // The text must be put together just as the items of the account list are, including the two
    // spaces on each side of the dash: account A1 with reference B2 is sought as "A1  -  B2".
    const std::string account = ReferenceText(row.GetFieldOrDefault(table, "I_ACCOUNT", CVarType())) +
                                "  -  " +
                                ReferenceText(row.GetFieldOrDefault(table, "I_BROKERREF", CVarType()));
    ::SendDlgItemMessage(m_hWnd, IDC_PORTFOLIO_ACCOUNT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(account.c_str()));
    // The amount is not among them: it is the size of the change to be made, which the row does
    // not hold.
    for (const auto& [id, field] :
         {std::pair{IDC_PORTFOLIO_CREDIT, "I_MAX_CREDIT"}, std::pair{IDC_PORTFOLIO_AVERAGE, "I_AVER"},
          std::pair{IDC_PORTFOLIO_VOLUME, "I_POSITION_VOLUME"}, std::pair{IDC_PORTFOLIO_DEBIT, "I_DEBIT"},
          std::pair{IDC_PORTFOLIO_CREDIT_DUE, "I_CREDIT"}})
        FieldToControl(GetDlgItem(id), row, table, field, nullptr);
}

// ---- OK ----

std::string CTabEdit_QvChangePortfolio::CheckInput(bool derivatives) const {
    // Returns the reason for refusing the first rule that fails, or an empty text when the change
    // may be sent. A spot change on a derivatives market has no amount, so it is not checked
    // there.
    const bool spot = derivatives && Checked(m_hWnd, IDC_PORTFOLIO_SPOT);
    if (!spot && !IsNumber(platform::ui::WindowText(::GetDlgItem(m_hWnd, IDC_PORTFOLIO_AMOUNT))))
        return "Сумма изменения не число: изменение не отправлено.";
    if (derivatives && platform::ui::WindowText(::GetDlgItem(m_hWnd, IDC_PORTFOLIO_ACCOUNT)).empty())
        return "Не выбран счет: изменение не отправлено.";
    if (spot && platform::ui::WindowText(::GetDlgItem(m_hWnd, IDC_PORTFOLIO_SPOT_VALUE)).empty())
        return "Не выбран инструмент спота: изменение не отправлено.";
    // OnInstrumentSelected leaves the short name empty when no instrument matches, so an empty
    // name means there is nothing to put into I_NAME.
    if (!derivatives && Checked(m_hWnd, IDC_PORTFOLIO_SECURITY) &&
        platform::ui::WindowText(::GetDlgItem(m_hWnd, IDC_PORTFOLIO_SHORT_NAME)).empty())
        return "Инструмент не известен на рынке: изменение не отправлено.";
    return {};
}

void CTabEdit_QvChangePortfolio::OnOK() {
    // One change at a time: pressing OK again before the server has answered does nothing.
    if (IsAwaitingAnswer()) return;
    const std::string market = MarketToSave();
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(market);
    if (const std::string refusal = CheckInput(derivatives); !refusal.empty()) {
        ShowAnswer(refusal);
        return;
    }
    // FindServerTable throws when the server lacks the table, before anything is sent. The message
    // is then both reported and shown in the dialog, which stays open.
    try {
        if (derivatives)
            SendDerivativesChange(market);
        else
            SendChange(market);
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
        ShowAnswer(e.GetMessage());
    }
}

void CTabEdit_QvChangePortfolio::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                             const QvDb2::CRow* row, const std::string& refusal) {
    // The answer bears the name of the transaction's table, not of the table the editor was opened
    // for, so it is matched with m_awaitedTable and passed on under the editor's own name. Before
    // the first change that member is empty and every answer is ignored.
    if (!m_awaitedTable.empty() && table == m_awaitedTable)
        CMarketRowEditor::OnRowAnswer(server, GetEditContext().m_strTable, key, row, refusal);
}

namespace {

// Returns a reference, so the callers need no null check; a missing controller, source or table
// ends in the exception that OnOK shows.
QvDb2::CTable& FindServerTable(QvController::CBaseController* controller, const std::string& name) {
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* table = source ? source->GetTable(name.c_str()) : nullptr;
    if (!table)
        throw Win32::CException("CTabEdit_QvChangePortfolio",
                                ("Сервер не знает таблицы " + name + ": изменение не отправлено.").c_str());
    return *table;
}

}  // namespace

void CTabEdit_QvChangePortfolio::SendDerivativesChange(const std::string& market) {
    // Sent with the point, whichever mark was typed.
    std::string amount = TypedNumberText(platform::ui::WindowText(GetDlgItem(IDC_PORTFOLIO_AMOUNT)));
    // The direction travels as the sign of the amount: a decrease by 5 is sent as "-5". SendChange
    // uses the I_DIRECTION column for this instead.
    if (Checked(m_hWnd, IDC_PORTFOLIO_DECREASE)) amount = "-" + amount;
    std::string account, brokerRef;
    // Takes apart the item of the account list into the two columns from which FillControlsFromRow
    // composes it.
    SplitCodeAndName(platform::ui::WindowText(GetDlgItem(IDC_PORTFOLIO_ACCOUNT)), account, brokerRef);
    const bool spot = Checked(m_hWnd, IDC_PORTFOLIO_SPOT);
    QvDb2::CTable& table =
        FindServerTable(GetController(), spot ? SpotTransaction(market) : MoneyTransaction(market));
    QvDb2::CRow row(table);
    // The client goes into I_MODE in these transactions, whereas SendChange puts it into
    // I_CLIENT_NAME.
    row.TrySetField(table, "I_MODE", CVarType(static_cast<long long>(ClientToSave())));
    row.TrySetField(table, "I_ACCOUNT", CVarType(account.c_str()));
    row.TrySetField(table, "I_BROKERREF", CVarType(brokerRef.c_str()));
    row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
    // The final false sends empty edits too, so a cleared field is not skipped.
    const auto read = [&](int id, const char* field) {
        ControlToField(GetDlgItem(id), row, table, field, nullptr, false);
    };
    read(IDC_PORTFOLIO_GUARANTEE, "I_GUARANTEE");
    if (spot) {
        read(IDC_PORTFOLIO_SPOT_VALUE, "I_SECCODE");
        read(IDC_PORTFOLIO_SPOT_LIMIT, "I_SPOT_LIMIT");
    } else {
        // The same amount goes into I_LOP for money and into I_PRICESIZE for a pledge. A spot
        // change carries neither.
        row.TrySetField(table, Checked(m_hWnd, IDC_PORTFOLIO_MONEY) ? "I_LOP" : "I_PRICESIZE",
                        CVarType(amount.c_str()));
        read(IDC_PORTFOLIO_LIQUIDITY, "I_LIQUIDITY");
        read(IDC_PORTFOLIO_SPOT_MONEY, "I_SPOT_LIMIT");
    }
    // Set before sending, so that an answer is recognised however soon it comes.
    m_awaitedTable = table.GetName();
    if (!SendAwaited(table, row, EAwaited::Insert)) ShowAnswer("Изменение не отправлено на сервер.");
}

void CTabEdit_QvChangePortfolio::SendChange(const std::string& market) {
    QvDb2::CTable& table = FindServerTable(GetController(), "QV_CHANGEPORTFOLIO");
    QvDb2::CRow row(table);
    // With skipEmpty an empty control is left out of the row; without it, its empty text is
    // written as well.
    const auto read = [&](int id, const char* field, bool skipEmpty) {
        ControlToField(GetDlgItem(id), row, table, field, nullptr, skipEmpty);
    };
    // An instrument is sent with its name, money by the type alone.
    const auto instrumentType = [&] {
        if (Checked(m_hWnd, IDC_PORTFOLIO_SECURITY)) {
            read(IDC_PORTFOLIO_SHORT_NAME, "I_NAME", false);
            row.TrySetField(table, "I_INSTRUMENT_TYPE", CVarType(kInstrumentType));
        } else {
            row.TrySetField(table, "I_INSTRUMENT_TYPE", CVarType(kMoneyType));
        }
    };
    row.TrySetField(table, "I_CLIENT_NAME", CVarType(static_cast<long long>(ClientToSave())));
    row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
    row.TrySetField(table, "I_ORDER_CONDITION", CVarType(1));
    // The amount is sent as typed, and this column says whether it is added or taken away.
    row.TrySetField(table, "I_DIRECTION",
                    CVarType(Checked(m_hWnd, IDC_PORTFOLIO_INCREASE) ? kIncrease : kDecrease));
    read(IDC_PORTFOLIO_AMOUNT, "I_PRICESIZE", false);
    read(IDC_PORTFOLIO_REASON, "I_NOTICE", false);
    instrumentType();
    // An average left empty is not a zero: the position keeps the one it has.
    if (market != "CETS") {
        read(IDC_PORTFOLIO_AVERAGE, "I_AVER", true);
        read(IDC_PORTFOLIO_VOLUME, "I_POSITION_VOLUME", true);
    }
    // Claims and liabilities are sent only if the server's table has both columns; otherwise the
    // credit goes out, as for any other market.
    if ((market == "CETS" || market == "CNGD") && table.GetColumnIndex("I_DEBIT", -1) >= 0 &&
        table.GetColumnIndex("I_CREDIT", -1) >= 0) {
        read(IDC_PORTFOLIO_DEBIT, "I_DEBIT", true);
        read(IDC_PORTFOLIO_CREDIT_DUE, "I_CREDIT", true);
        // The currency's code replaces whatever name was set above, and the type becomes that of
        // an instrument.
        read(IDC_PORTFOLIO_CURRENCY_CODE, "I_NAME", false);
        row.TrySetField(table, "I_INSTRUMENT_TYPE", CVarType(kInstrumentType));
    } else {
        read(IDC_PORTFOLIO_CREDIT, "I_MAX_CREDIT", true);
        instrumentType();
    }
    const std::string portfolio = PortfolioTable(market);
    const std::string currency = platform::ui::WindowText(GetDlgItem(IDC_PORTFOLIO_CURRENCY_CODE));
    // Has to come after the type is set, since it overrides it. Money in USD is sent with I_NAME
    // "USD" and the instrument type, while roubles keep the money type and no name.
    // FillControlsFromRow recognises such a row by its listed code.
    if ((portfolio == "PORTFOLIO" || portfolio == "PORTFOLIO_TQ") && Checked(m_hWnd, IDC_PORTFOLIO_MONEY) &&
        !currency.empty() && currency != "RUB") {
        row.TrySetField(table, "I_NAME", CVarType(currency.c_str()));
        row.TrySetField(table, "I_INSTRUMENT_TYPE", CVarType(kInstrumentType));
    }
    // The same markets for which ArrangeForMarket shows the settlement section; for others the
    // column is not filled, though the hidden list holds items.
    if (market.find("TQ") != std::string::npos || market == "CETS")
        ControlToField(GetDlgItem(IDC_PORTFOLIO_SETTLE), row, table, "I_SETTLETYPE", kDictionaryValues, true);
    // As with derivatives, the table is noted before sending; if the sending fails, the user is
    // told in the dialog.
    m_awaitedTable = table.GetName();
    if (!SendAwaited(table, row, EAwaited::Insert)) ShowAnswer("Изменение не отправлено на сервер.");
}
