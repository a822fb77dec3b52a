/*
 * Lets a deal on the FEV board be entered or changed by hand and parses its quantity text. The
 * instrument decides the name and lot shown, and the client decides the accounts listed, so
 * whenever either is set by code or by the user the dependent controls are refreshed. OnOK
 * validates the texts in turn, may ask for confirmation, and passes a callback to SaveRow that
 * writes the row. The name control is part of that data path: what OnInstrumentSelected puts there
 * is what gets stored.
 */
#include "terminal/backoffice/ui/DealEditor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/OperationResource.h"
#include "terminal/tables/Table.h"

using namespace res::backoffice;

namespace {

constexpr const char* kForex = "FEV";
// Ready-made choices in the notation ParseDealQuantity reads: "0.05M" stands for 50000 pieces and
// "10M" for 10000000.
constexpr const char* kQuantities[] = {"0.05M", "0.1M", "0.15M", "0.2M", "0.3M", "0.4M", "0.5M",
                                       "1M",    "1.5M", "2M",    "2.5M", "3M",   "4M",   "5M",
                                       "6M",    "7M",   "8M",    "9M",   "10M"};

}  // namespace

// Works in integers so that no binary rounding enters. For "1.5M" the multiplier is 1000000, whole
// is 1, fraction 5 and scale 10, giving 1000000 + 5 * 1000000 / 10 = 1500000. A text that doesn't
// come to a whole number of pieces is refused: "1.5" leaves 5 % 10 = 5 and yields nothing.
std::optional<std::int32_t> ParseDealQuantity(const std::string& text) {
    std::string number = text;
    long long multiplier = 1;
    if (!number.empty()) {
        const char last = number.back();
        if (last == 'M' || last == 'm') multiplier = 1000000;
        if (last == 'T' || last == 't') multiplier = 1000;
        // One suffix letter is taken off; a second one, as in "1MM", stays in the text and makes
        // it unreadable as a number.
        if (multiplier != 1) number.pop_back();
    }
    // A first test of the text as a number; its double is used for nothing else, and the value
    // itself is built from the digits below.
    const std::optional<double> read = ReadTypedNumber(number);
    if (!read || !std::isfinite(*read)) return std::nullopt;
    // The typed digits with the point, read as whole and tenths exactly.
    number = TypedNumberText(number);
    long long whole = 0, fraction = 0, scale = 1;
    bool digits = false, point = false;
    for (const char c : number) {
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (!point) {
                whole = whole * 10 + (c - '0');
                // Tested at every digit, so whole can't overflow however long the text is, and
                // whole * multiplier stays near 2.1 * 10^15 at most, within 64 bits.
                if (whole > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
            } else if (scale < 1000000000) {
                // No more than nine digits enter here, which keeps fraction * multiplier below
                // 10^15.
                fraction = fraction * 10 + (c - '0');
                scale *= 10;
            }
        } else {
            // Digits and one point are all that is accepted, so a sign or an exponent in the text
            // ends here, even if it reads as a number.
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    // A fraction of a piece is no quantity to round.
    if ((fraction * multiplier) % scale != 0) return std::nullopt;
    const long long pieces = whole * multiplier + fraction * multiplier / scale;
    // The bound is needed again after multiplying: "3000M" passes the digit test with 3000 but
    // makes 3000000000, beyond the 2147483647 of a 32-bit column.
    if (pieces > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(pieces);
}

UINT CTabEdit_Deals::GetDialogId() const { return IDD_DEAL; }

BOOL CTabEdit_Deals::OnInitDialog(HWND, LPARAM) {
    const HWND quantity = GetDlgItem(IDC_DEAL_QUANTITY);
    for (const char* text : kQuantities)
        ::SendMessage(quantity, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    Check(m_hWnd, IDC_DEAL_BUY, true);
    KeepMarket(kForex);
    QvModel::CModel* model = GetModel();
    // Without a model, or for a market without a name, the code "FEV" itself is displayed.
    const QvModel::CMarket fev = model ? model->GetMarket(kForex) : QvModel::CMarket();
    ::SetDlgItemText(m_hWnd, IDC_DEAL_MARKET, fev.name.empty() ? kForex : fev.name.c_str());
    InitDialogControls();
    // The forex board's instruments and the client's accounts on it, not the current market's.
    FillInstrumentCombo(kForex, IDC_EDITOR_INSTRUMENT);
    // Only a new deal starts with the first instrument and the current client's accounts; for a
    // stored one FillControlsFromRow makes these choices from the row.
    if (GetEditContext().m_nOperation == SEditRowRequest::kNew) {
        ::SendDlgItemMessage(m_hWnd, IDC_EDITOR_INSTRUMENT, CB_SETCURSEL, 0, 0);
        FillAccounts();
    }
    // Selecting by message sends no CBN_SELCHANGE, so the name and lot are filled by an explicit
    // call.
    OnInstrumentSelected();
    return TRUE;
}

// The list is emptied first, so that after a change of client none of the former client's accounts
// can still be chosen.
void CTabEdit_Deals::FillAccounts() {
    const HWND combo = GetDlgItem(IDC_DEAL_ACCOUNT);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    FillAccountCombo(kForex, static_cast<LONG>(ClientToSave()), IDC_DEAL_ACCOUNT);
}

// The base is deliberately not called: the change is reported as handled, and the instruments and
// accounts of FEV stay.
bool CTabEdit_Deals::OnMarketChanged(const QvModel::CMarket&) { return true; }

bool CTabEdit_Deals::OnClientChanged(const QvModel::SClientInfo& client) {
    CMarketRowEditor::OnClientChanged(client);
    // The client may change before the dialog's window exists; there is no list to fill then.
    if (m_hWnd) FillAccounts();
    return true;
}

// Looks the chosen code up on FEV and shows its short name and lot. With no code or no model a
// default record is used, so the details of the previous instrument don't linger. OnOK stores the
// name from this control, so it must be refreshed after every change of instrument.
void CTabEdit_Deals::OnInstrumentSelected() {
    QvModel::CModel* model = GetModel();
    const std::string code = platform::ui::WindowText(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    const SSecurityInfo instrument =
        model && !code.empty() ? model->GetInstrumentBySecCode(kForex, code) : SSecurityInfo();
    ::SetDlgItemText(m_hWnd, IDC_DEAL_NAME, instrument.shortName.c_str());
    ::SetDlgItemText(m_hWnd, IDC_DEAL_LOT, std::to_string(instrument.lotSize).c_str());
}

// The client is set first because FillAccounts lists the accounts of ClientToSave, and both lists
// must be filled before the row's values can be selected in them.
void CTabEdit_Deals::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowClient(row, table);
    FillInstrumentCombo(kForex, IDC_EDITOR_INSTRUMENT);
    FillAccounts();
    const auto text = [&](const char* field) {
        return ReferenceText(row.GetFieldOrDefault(table, field, CVarType()));
    };
    // The instrument by its code where the row has one, else by the short name it was sent with.
    QvModel::CModel* model = GetModel();
    std::string code = text("I_SECCODE");
    // OnOK writes the short name to I_NAME and no I_SECCODE, so the code may have to be found by
    // searching the board's instruments for that name.
    if (code.empty() && model) {
        QvModel::CInstrumentMap instruments;
        model->GetInstrumentMap(kForex, instruments);
        for (const auto& [key, instrument] : instruments)
            if (instrument.shortName == text("I_NAME"))
                code = instrument.name.empty() ? key : instrument.name;
    }
    ::SendDlgItemMessage(m_hWnd, IDC_EDITOR_INSTRUMENT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(code.c_str()));
    // Rebuilds the text of a list entry, as in "A1  -  B2" for account A1 with reference B2.
    // CB_SELECTSTRING compares the beginning of entries, so the separator with its two spaces on
    // each side has to match the list exactly.
    std::string account = text("I_ACCOUNT");
    if (!text("I_BROKERREF").empty()) account += "  -  " + text("I_BROKERREF");
    ::SendDlgItemMessage(m_hWnd, IDC_DEAL_ACCOUNT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(account.c_str()));
    FieldToControl(GetDlgItem(IDC_DEAL_PRICE), row, table, "I_PRICE", nullptr);
    ::SetDlgItemText(m_hWnd, IDC_DEAL_QUANTITY, text("I_PRICESIZE").c_str());
    CVarType direction = row.GetFieldOrDefault(table, "I_DIRECTION", CVarType());
    // Anything other than the sell code, a missing or non-numeric direction included, is shown as
    // a buy.
    const bool sell = direction.HasValue() && direction.ChangeType(VT_I4) && direction.GetLong() == kDirectionSell;
    Check(m_hWnd, IDC_DEAL_BUY, !sell);
    Check(m_hWnd, IDC_DEAL_SELL, sell);
    OnInstrumentSelected();
}

BOOL CTabEdit_Deals::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_EDITOR_INSTRUMENT && code == CBN_SELCHANGE) {
        OnInstrumentSelected();
        return TRUE;
    }
    if (id == IDC_DEAL_PORTFOLIO && code == BN_CLICKED) {
        OnPortfolioClicked();
        return TRUE;
    }
    return CMarketRowEditor::OnCommand(id, code, control);
}

// Both captions and values are read from the dialog, so the question repeats what is on the
// screen: a quantity chosen as "1.5M" appears like that, not as 1500000. For the direction the
// value is the caption of the checked button.
std::string CTabEdit_Deals::Confirmation() const {
    const auto line = [this](int label, const std::string& value) {
        return "\n" + platform::ui::WindowText(::GetDlgItem(m_hWnd, label)) + ": " + value;
    };
    const auto of = [this](int id) { return platform::ui::WindowText(::GetDlgItem(m_hWnd, id)); };
    return "Вы уверены, что хотите выставить сделку с параметрами:\n" +
           line(IDC_DEAL_MARKET_LABEL, of(IDC_DEAL_MARKET)) +
           line(IDC_DEAL_INSTRUMENT_LABEL, of(IDC_EDITOR_INSTRUMENT)) +
           line(IDC_DEAL_CLIENT_LABEL, of(IDC_EDITOR_CLIENT)) +
           line(IDC_DEAL_ACCOUNT_LABEL, of(IDC_DEAL_ACCOUNT)) + line(IDC_DEAL_NAME_LABEL, of(IDC_DEAL_NAME)) +
           line(IDC_DEAL_LOT_LABEL, of(IDC_DEAL_LOT)) +
           line(IDC_DEAL_DIRECTION, of(Checked(m_hWnd, IDC_DEAL_BUY) ? IDC_DEAL_BUY : IDC_DEAL_SELL)) +
           line(IDC_DEAL_PRICE_LABEL, of(IDC_DEAL_PRICE)) +
           line(IDC_DEAL_QUANTITY_LABEL, of(IDC_DEAL_QUANTITY));
}

void CTabEdit_Deals::OnOK() {
    // While the answer to the last request is pending, a second press of OK does nothing, so the
    // same deal isn't sent twice.
    if (IsAwaitingAnswer()) return;
    const auto refuse = [](const char* text) { ::MessageBox(nullptr, text, "Ошибка", MB_OK); };
    if (platform::ui::WindowText(GetDlgItem(IDC_EDITOR_INSTRUMENT)).empty())
        return refuse("Не выбран инструмент");
    const std::string accountText = platform::ui::WindowText(GetDlgItem(IDC_DEAL_ACCOUNT));
    if (accountText.empty()) return refuse("Не выбран счет");
    std::string account, brokerRef;
    // The combo shows account and reference as one text; they are stored in separate columns.
    SplitCodeAndName(accountText, account, brokerRef);
    const std::string typedPrice = platform::ui::WindowText(GetDlgItem(IDC_DEAL_PRICE));
    if (typedPrice.empty()) return refuse("Не задана цена");
    double priceValue = 0;
    // ReadTypedField returns the message to show, or an empty text if the price is readable. The
    // double serves this check alone; the row gets the text, which spares the price a conversion.
    const std::string priceRefusal =
        ReadTypedField(platform::ui::WindowText(GetDlgItem(IDC_DEAL_PRICE_LABEL)), typedPrice, priceValue);
    if (!priceRefusal.empty()) return refuse(priceRefusal.c_str());
    // Sent with the point and every digit typed.
    const std::string price = TypedNumberText(typedPrice);
    const std::string quantityText = platform::ui::WindowText(GetDlgItem(IDC_DEAL_QUANTITY));
    if (quantityText.empty()) return refuse("Не задано количество");
    const std::optional<std::int32_t> quantity = ParseDealQuantity(quantityText);
    if (!quantity) return refuse("Количество задано неверно");
    const bool buy = Checked(m_hWnd, IDC_DEAL_BUY);
    app::IMainWindowServices* window = BackOfficeServices().window;
    CSettings* settings = window ? window->GetSettings() : nullptr;
    // Asked after all the checks, so that only a complete deal is put to the user. Any answer but
    // Yes leaves the dialog open and the deal unsent.
    if (settings && settings->IsWarningOn("order") &&
        ::MessageBox(m_hWnd, Confirmation().c_str(), "Подтверждение", MB_YESNO) != IDYES)
        return;
    const std::string name = platform::ui::WindowText(GetDlgItem(IDC_DEAL_NAME));
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "I_DIRECTION", CVarType(buy ? kDirectionBuy : kDirectionSell));
        row.TrySetField(table, "I_BROKERREF", CVarType(brokerRef.c_str()));
        row.TrySetField(table, "I_ACCOUNT", CVarType(account.c_str()));
        row.TrySetField(table, "I_PRICE", CVarType(price.c_str()));
        // Stored as the parsed number of pieces, without the suffix; the optional is known to hold
        // a value here, as an unreadable quantity has already returned.
        row.TrySetField(table, "I_PRICESIZE", CVarType(static_cast<long>(*quantity)));
        row.TrySetField(table, "I_NAME", CVarType(name.c_str()));
    });
}

void CTabEdit_Deals::OnPortfolioClicked() {
    QvModel::CModel* model = GetModel();
    app::IWindowOpeners* openers = BackOfficeServices().openers;
    QvController::CBaseController* server = GetController();
    QvDb2::CDataSource* source = server ? server->GetDataSource() : nullptr;
    const std::string table =
        model && model->GetOwner() ? model->GetOwner()->GetMarketTableName(kForex, 10) : "";
    const QvDb2::CTable* shown = source && !table.empty() ? source->GetTable(table.c_str()) : nullptr;
    // Without the table or the openers the click does nothing. A table found also proves the model
    // is there, since its name could only come from the model's owner; that is what permits
    // dereferencing the model below.
    if (!shown || !openers) return;
    openers->OpenFevPortfolio(GetEditContext().m_nServer, *shown, *model, static_cast<LONG>(ClientToSave()));
}
