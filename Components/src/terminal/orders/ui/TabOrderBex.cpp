/*
 * Runs one page of a two-part deal entry for the BEX board, coloured by whether it buys or sells
 * first. Quotes of the wanted settle type are cached in m_instruments; the issuer, settle code and
 * term combos then narrow down to one instrument, each filled from the choice before it. Lots,
 * price, discount and amount recalculate one another through EN_CHANGE, and m_updating marks
 * writes that must not set off a further round. The parent window learns of a new market or
 * instrument by messages and can read the entries as text. DelOrder builds and sends the
 * cancellation of an existing order.
 */
#include "terminal/orders/ui/TabOrderBex.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <set>

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/model/Records.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/res/orders/BexResource.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so 0xCAF9D3 is red D3, green F9, blue CA, a pale green;
// 0xCAD1F9 has red F9 as its strongest part and comes out pale red.
constexpr COLORREF kBuyFirstColor = 0xCAF9D3;
constexpr COLORREF kSellFirstColor = 0xCAD1F9;
// Partner, initiator, price and discount with their labels: what a non-addressed order has not.
constexpr int kAddressedGroup[] = {IDC_BEX_PARTNER,         IDC_BEX_PARTNER_LABEL, IDC_BEX_INITIATOR,
                                   IDC_BEX_INITIATOR_LABEL, IDC_BEX_PRICE,         IDC_BEX_PRICE_LABEL,
                                   IDC_BEX_DISCOUNT,        IDC_BEX_DISCOUNT_LABEL};
// The second part of the deal: its frame, term and rate with their labels.
constexpr int kSecondLegGroup[] = {2217, 2218, IDC_BEX_TERM, 2219, IDC_BEX_RATE};
// FillCache skips quotes whose I_SETTLETYPE is any other number.
constexpr int kSettleTypeRepo = 226;
// These two are indexes into m_groups, not control ids.
constexpr int kAddressedGroupId = 0;
constexpr int kBelowPriceGroupId = 1;

std::string BexText(UINT id) { return platform::ui::LoadStringText(id); }

// With no route services or no settings the warning counts as on, so the user is asked.
bool BexWarningOn(const char* name) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CSettings* settings = services ? services->GetSettings() : nullptr;
    return !settings || settings->IsWarningOn(name);
}

// Works on a copy because ChangeType converts in place. A missing value, a failed conversion and a
// null string each give an empty text.
std::string FieldText(const CVarType& value) {
    CVarType copy = value;
    if (!copy.HasValue() || !copy.ChangeType(VT_BSTR)) return {};
    const char* text = copy.GetString();
    return text ? text : "";
}

}  // namespace

// The brush is made from m_color, and members are initialised in the order of their declaration,
// so m_color has to be declared before m_brush.
CTab_Order_BEX_BuySell::CTab_Order_BEX_BuySell(bool buyFirst)
    : platform::ui::Dialog(IDD_BEX_PAGE),
      m_isBuyFirst(buyFirst),
      m_color(buyFirst ? kBuyFirstColor : kSellFirstColor),
      m_brush(CreateSolidBrush(m_color)),
      m_notFoundText(BexText(IDS_BEX_NOT_FOUND)) {}

// The page owns the brush. It has to live as long as the window, which returns it for each
// WM_CTLCOLORDLG and WM_CTLCOLORSTATIC.
CTab_Order_BEX_BuySell::~CTab_Order_BEX_BuySell() {
    if (m_brush) DeleteObject(m_brush);
}

// Looked up anew on each call by the request's server number and not kept; null is a normal answer
// that callers have to test.
CServerController* CTab_Order_BEX_BuySell::Server() const {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetServerController(m_request.m_nServer) : nullptr;
}

QvModel::CModel* CTab_Order_BEX_BuySell::Model() const {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetModel(m_request.m_nServer) : nullptr;
}

// Does nothing without a message service. The filling methods pass false for show, while DelOrder,
// which the user waits for, passes true.
void CTab_Order_BEX_BuySell::Report(const std::string& caption, const std::string& text, bool show) const {
    if (app::IMessages* messages = OrderServices().messages)
        messages->ShowError(caption, text, kEventError, 0, show, true);
}

// ---- controls ----

std::string CTab_Order_BEX_BuySell::Text(int id) const {
    const HWND control = GetDlgItem(id);
    return control ? platform::ui::WindowText(control) : std::string();
}

// With updating true the change handlers ignore the EN_CHANGE this write raises; with false they
// treat it as typed. The former flag is put back rather than cleared, so calls may nest: SetAmount
// writes with false, OnAmountChange then writes the lots with true, and each layer restores its
// own state.
void CTab_Order_BEX_BuySell::SetText(int id, const std::string& text, bool updating) {
    const bool was = m_updating;
    m_updating = updating;
    ::SetWindowText(GetDlgItem(id), text.c_str());
    m_updating = was;
}

// Gives no value for text that is no number and for infinity or NaN, so the arithmetic below sees
// finite input only.
std::optional<double> CTab_Order_BEX_BuySell::TypedNumber(int id) const {
    const std::optional<double> number = QvOrder::ReadTypedNumber(Text(id));
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<long long> CTab_Order_BEX_BuySell::TypedLots() const {
    const std::optional<double> lots = TypedNumber(IDC_BEX_LOTS);
    // Lots have to be whole: 3 passes, 2.5 does not. The limit of 1e15 lies below 2^53, up to
    // which a double holds each whole number exactly, and keeps the conversion within long long.
    if (!lots || *lots != std::floor(*lots) || std::fabs(*lots) > 1e15) return std::nullopt;
    return static_cast<long long>(*lots);
}

// Reads the chosen list item rather than the window text; without a selection the result is empty.
std::string CTab_Order_BEX_BuySell::SelectedText(int id) const {
    const HWND combo = GetDlgItem(id);
    const LRESULT at = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return {};
    // The length leaves out the closing zero. CB_GETLBTEXT writes that zero as well, and it lands
    // on the terminator that std::string already keeps behind its last character.
    std::string text(static_cast<size_t>(::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0)),
                     '\0');
    ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    return text;
}

// A text that is not in the list leaves the selection as it was. No CBN_SELCHANGE follows, so
// callers refill the dependent combos themselves.
void CTab_Order_BEX_BuySell::SelectByText(int id, const std::string& text) {
    const HWND combo = GetDlgItem(id);
    const LRESULT at = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// ---- start-up ----

BOOL CTab_Order_BEX_BuySell::OnInitDialog(HWND, LPARAM) {
    m_lots.SubclassWindow(GetDlgItem(IDC_BEX_LOTS));
    m_lots.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_amount.SubclassWindow(GetDlgItem(IDC_BEX_AMOUNT));
    m_amount.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_price.SubclassWindow(GetDlgItem(IDC_BEX_PRICE));
    m_price.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    // Discount and rate lack kEditNotNegative, unlike lots, amount and price, so a minus sign
    // stays possible in these two.
    m_discount.SubclassWindow(GetDlgItem(IDC_BEX_DISCOUNT));
    m_discount.ModifyEditStyle(0, kEditNumeric);
    m_rate.SubclassWindow(GetDlgItem(IDC_BEX_RATE));
    m_rate.ModifyEditStyle(0, kEditNumeric);

    m_market.SubclassWindow(GetDlgItem(IDC_BEX_MARKET));
    m_market.CreateTree();
    ShowBexMarket();
    ::EnableWindow(m_market.m_hWnd, FALSE);

    // Comes after ShowBexMarket, because FillCache returns at once unless m_marketCode is already
    // "BEX".
    FillCache();
    for (int id : kAddressedGroup) m_groups[kAddressedGroupId].AddControl(GetDlgItem(id));
    if (m_request.m_nKind == QvOrder::kBexNonAddressed) LayOutNonAddressed();
    // Fills the combos from the cache made above; false keeps the parent from being told of a
    // market the user did not choose.
    OnMarketChanged(false);
    // Last, since it selects entries in the lists just filled and replaces the price taken from
    // the quote.
    SetCurrentData();
    return TRUE;
}

// The page is the board's, whatever market was current: the tree shows the board, fixed.
void CTab_Order_BEX_BuySell::ShowBexMarket() {
    m_market.FillMarkets();
    if (QvModel::CModel* model = Model()) {
        const std::string name = model->GetMarket("BEX").name;
        if (!name.empty()) m_market.SelectMarket(name.c_str());
    }
    // Read back from the tree rather than assumed: if the board could not be selected, the code is
    // whatever the tree shows, or empty, and FillCache checks it.
    m_marketCode = MarketCodeShown();
}

// The tree gives only a text, which the server turns into a code. No server or no selection gives
// an empty string.
std::string CTab_Order_BEX_BuySell::MarketCodeShown() const {
    CServerController* server = Server();
    const std::string text = m_market.GetSelectedText();
    return server && !text.empty() ? server->GetMarketCodeByText(text) : std::string();
}

void CTab_Order_BEX_BuySell::OnMarketChanged(bool notify) {
    const std::string code = MarketCodeShown();
    // When the tree yields no code, m_marketCode keeps its last value and the current market is
    // not touched.
    if (!code.empty()) {
        m_marketCode = code;
        if (app::IServerAccess* servers = OrderServices().servers)
            servers->SetCurrentMarket(m_request.m_nServer, code.c_str());
    }
    // SendMessage returns only after the parent has handled the message, so the parent hears of
    // the market before the lists below are refilled.
    if (notify)
        if (const HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, kBexMarketChangedMessage, 0, 0);
    if (m_marketCode != "BEX") return;
    // The order follows the dependencies: settle codes need the selected issuer, terms need issuer
    // and settle code, and the instrument needs all three.
    FillIssuers();
    FillSettleCodes();
    FillBexUsers();
    FillRepoTerms();
    OnInstrumentChanged();
}

// The recalculation button takes the price's row, and the first part's frame and all below it close
// up by the rows left empty.
void CTab_Order_BEX_BuySell::LayOutNonAddressed() {
    m_groups[kAddressedGroupId].Show(SW_HIDE);
    // Gives a control's rectangle in page coordinates. MapWindowPoints is told 2 points because a
    // RECT is laid out as two POINTs, top left and bottom right.
    const auto rectOf = [this](int id) {
        RECT rect{};
        ::GetWindowRect(GetDlgItem(id), &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    CControlGroup& below = m_groups[kBelowPriceGroupId];
    for (int id : kSecondLegGroup) below.AddControl(GetDlgItem(id));
    below.AddControl(GetDlgItem(IDC_BEX_RECALC));
    RECT moved{};
    // Without a bounding rectangle nothing is moved, and the frame keeps its height too.
    if (!below.GetBoundingRect(moved, m_hWnd, false)) return;
    // Measured before the group moves, since the button is part of it. With the button's top at
    // 180 and the price's at 120, rise is 60: the group goes up by 60 and the frame loses 60 of
    // its height.
    const int rise = rectOf(IDC_BEX_RECALC).top - rectOf(IDC_BEX_PRICE).top;
    below.MoveTo(moved.left, moved.top - rise, m_hWnd);
    const RECT frame = rectOf(IDC_BEX_FIRST_LEG_FRAME);
    ::SetWindowPos(GetDlgItem(IDC_BEX_FIRST_LEG_FRAME), nullptr, 0, 0, frame.right - frame.left,
                   frame.bottom - frame.top - rise, SWP_NOMOVE | SWP_NOZORDER);
}

// Copies the quotes' key fields into m_instruments, so that choosing an issuer, code or date needs
// no walk through the table. It depends on m_marketCode and therefore runs after ShowBexMarket.
void CTab_Order_BEX_BuySell::FillCache() {
    CServerController* server = Server();
    if (!server || m_marketCode != "BEX") return;
    try {
        QvDb2::CTable* quotes = server->GetDataSource()->GetTable("QUOTES_BEX*");
        if (!quotes) return;
        // The columns are checked before any row is read, so a table lacking one of them adds
        // nothing at all. I_LOTSIZE is not cached here, but ReadQuote reads it later.
        for (const char* field : {"I_SETTLEPRICESPEC", "I_EMITENT", "I_PAYING_DATE1", "I_NAME", "I_LOTSIZE",
                                  "I_SETTLETYPE", "I_INSTRTYPE"})
            if (quotes->GetColumnIndex(field, -1) < 0) return;
        std::vector<QvDb2::CRow> rows;
        quotes->GetAllRows(rows);
        for (const QvDb2::CRow& row : rows) {
            if (std::atoi(QvOrder::RowFieldText(row, *quotes, "I_SETTLETYPE").c_str()) != kSettleTypeRepo)
                continue;
            m_instruments.Add(QvOrder::RowFieldText(row, *quotes, "I_EMITENT"),
                              QvOrder::RowFieldText(row, *quotes, "I_SETTLEPRICESPEC"),
                              QvOrder::RowFieldText(row, *quotes, "I_PAYING_DATE1"),
                              QvOrder::RowFieldText(row, *quotes, "I_NAME"),
                              std::atoi(QvOrder::RowFieldText(row, *quotes, "I_INSTRTYPE").c_str()),
                              m_request.m_nKind);
        }
    } catch (const Win32::CException& e) {
        // Rows added before the exception stay in the cache, and the page goes on with them.
        Report("Exception in CTab_Order_BEX_BuySell::fillCacheArrays().", e.GetMessage(), false);
    }
}

// The issuers of the board's instruments, the list dropped as wide as its widest text.
void CTab_Order_BEX_BuySell::FillIssuers() {
    const HWND combo = GetDlgItem(IDC_BEX_ISSUER);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The set removes repeated issuers, as many instruments can share one, and hands them over
    // sorted.
    std::set<std::string> issuers;
    QvModel::CModel* model = Model();
    QvModel::CInstrumentMap instruments;
    // Without a model, or if loading fails, the set stays empty and so does the combo; the combos
    // filled from it then have no issuer to go by.
    if (model && model->LoadInstruments("BEX", instruments))
        for (const auto& [code, info] : instruments)
            if (!info.emitent.empty()) issuers.insert(info.emitent);
    int widest = 0;
    HDC dc = ::GetDC(combo);
    for (const std::string& issuer : issuers) {
        SIZE size{};
        // The dropped width is raised only when a wider text is met: widths of 40, 90 and 60 set
        // it twice and end at 90.
        if (dc && GetTextExtentPoint32(dc, issuer.c_str(), static_cast<int>(issuer.size()), &size) &&
            size.cx > widest) {
            widest = size.cx;
            ::SendMessage(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest), 0);
        }
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(issuer.c_str()));
    }
    // A DC obtained by GetDC has to be given back for the same window.
    if (dc) ::ReleaseDC(combo, dc);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CTab_Order_BEX_BuySell::FillSettleCodes() {
    const HWND combo = GetDlgItem(IDC_BEX_SETTLE_CODE);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // If the issuer has no codes, the list stays empty, selecting item 0 fails, and SelectedText
    // later gives an empty code.
    for (const std::string& code : m_instruments.SettleCodes(SelectedText(IDC_BEX_ISSUER)))
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// Finds the BEX row for the day and returns its I_STATUS. Zero is also the answer when there is no
// server, no calendar table, no such row or an exception, so the caller cannot tell these cases
// from a stored 0.
int CTab_Order_BEX_BuySell::CalendarStatus(std::chrono::year_month_day day) const {
    CServerController* server = Server();
    if (!server) return 0;
    try {
        QvDb2::CTable* calendar = server->GetDataSource()->GetTable("TRADING_CALENDAR");
        if (!calendar) return 0;
        const std::string date = QvOrder::CalendarDate(day);
        std::vector<QvDb2::CRow> rows;
        calendar->GetAllRows(rows);
        // The whole calendar is walked on each call and the first match wins. Dates are compared
        // as text, so CalendarDate has to produce the form in which I_DATE is stored.
        for (const QvDb2::CRow& row : rows)
            if (QvOrder::RowFieldText(row, *calendar, "TRADEBOARD") == "BEX" &&
                QvOrder::RowFieldText(row, *calendar, "I_DATE") == date)
                return std::atoi(QvOrder::RowFieldText(row, *calendar, "I_STATUS").c_str());
    } catch (const Win32::CException& e) {
        // Goes to the event log only. FillRepoTerms can ask for many days in a row, and a box for
        // each would block the page.
        if (app::IMessages* messages = OrderServices().messages)
            messages->GetEventLog().AddEvent(0, e.GetMessage(), "");
    }
    return 0;
}

// Terms are counted from the server's date; a paying date is kept as the item's text data.
void CTab_Order_BEX_BuySell::FillRepoTerms() {
    const std::string issuer = SelectedText(IDC_BEX_ISSUER), code = SelectedText(IDC_BEX_SETTLE_CODE);
    CServerController* server = Server();
    // The server's offset is added before the time is split into a date, so near midnight the
    // server's day counts and not this computer's.
    const std::time_t now = std::time(nullptr) + (server ? server->GetServerTimeOffset() : 0);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become January 2024.
    const std::chrono::year_month_day today{std::chrono::year{local.tm_year + 1900},
                                            std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                            std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    const HWND combo = GetDlgItem(IDC_BEX_TERM);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The combo's item data are indexes into m_payDates, so the list and the vector have to be
    // replaced together.
    m_payDates = m_instruments.PayDates(issuer, code);
    for (size_t i = 0; i < m_payDates.size(); ++i) {
        const int term =
            QvOrder::BexTermDays(m_payDates[i], code, today,
                                 [this](std::chrono::year_month_day day) { return CalendarStatus(day); });
        const std::string text = std::to_string(term);
        // The index is attached at the position the combo reports, which need not be i if the
        // combo sorts. It also keeps two paying dates apart when both come to the same number of
        // days.
        const LRESULT at = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// Goes from the selected item through its data to m_payDates. No selection, or an index outside
// the vector, gives an empty date.
std::string CTab_Order_BEX_BuySell::SelectedPayDate() const {
    const HWND combo = GetDlgItem(IDC_BEX_TERM);
    const LRESULT at = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return {};
    const LRESULT index = ::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    return index >= 0 && static_cast<size_t>(index) < m_payDates.size()
               ? m_payDates[static_cast<size_t>(index)]
               : std::string();
}

// Reads price, lot size and currency from the quotes table on each call, so the sums use the
// figures as they are now and not those of the cache. No server, table or matching row, or an
// exception, gives no quote; numbers that do not parse come out as 0.
std::optional<CTab_Order_BEX_BuySell::SQuote> CTab_Order_BEX_BuySell::ReadQuote(
    const std::string& name) const {
    CServerController* server = Server();
    if (!server || name.empty()) return std::nullopt;
    try {
        QvDb2::CTable* quotes = server->GetDataSource()->GetTable("QUOTES_BEX*");
        if (!quotes) return std::nullopt;
        std::vector<QvDb2::CRow> rows;
        quotes->GetAllRows(rows);
        for (const QvDb2::CRow& row : rows)
            if (QvOrder::RowFieldText(row, *quotes, "I_NAME") == name)
                return SQuote{std::atof(QvOrder::RowFieldText(row, *quotes, "I_MARKETPRICE").c_str()),
                              std::atoll(QvOrder::RowFieldText(row, *quotes, "I_LOTSIZE").c_str()),
                              QvOrder::RowFieldText(row, *quotes, "I_PAYVALUTA")};
    } catch (const Win32::CException&) {
    }
    return std::nullopt;
}

// The instrument field holds either a name or the "not found" text, so that text has to be the
// very string OnInstrumentChanged writes.
bool CTab_Order_BEX_BuySell::HasInstrument() const {
    const std::string name = GetInstrumentName();
    return !name.empty() && name != m_notFoundText;
}

// Turns issuer, paying date and settle code into one instrument and shows it with its price. The
// parent gets a different message depending on whether one was found.
void CTab_Order_BEX_BuySell::OnInstrumentChanged() {
    const std::string name = m_instruments.Find(SelectedText(IDC_BEX_ISSUER), SelectedPayDate(),
                                                SelectedText(IDC_BEX_SETTLE_CODE));
    const HWND parent = ::GetParent(m_hWnd);
    if (name.empty()) {
        ::SetWindowText(GetDlgItem(IDC_BEX_INSTRUMENT), m_notFoundText.c_str());
        if (parent) ::SendMessage(parent, kBexNoInstrumentMessage, 0, 0);
    } else {
        ::SetWindowText(GetDlgItem(IDC_BEX_INSTRUMENT), name.c_str());
        if (const std::optional<SQuote> quote = ReadQuote(name)) {
            const std::string price = QvOrder::BexNumberText(quote->marketPrice);
            ::SetWindowText(GetDlgItem(IDC_BEX_SETTLE_PRICE), price.c_str());
            // Written as the page's own change, so OnPriceChange does not take the quote's price
            // for a typed one.
            SetText(IDC_BEX_PRICE, price, true);
            if (!quote->currency.empty())
                ::SetWindowText(GetDlgItem(IDC_BEX_AMOUNT_LABEL),
                                (BexText(IDS_BEX_AMOUNT) + ": " + quote->currency).c_str());
        }
        // The parent is told before the amount is recalculated; during the message the amount on
        // the page is still the old one.
        if (parent) ::SendMessage(parent, kBexInstrumentMessage, 0, 0);
        RecalcAmountFromLots();
    }
    // Runs in the "not found" case as well. A name the model does not know gives a negative rowId,
    // and the price edit keeps its step.
    if (QvModel::CModel* model = Model()) {
        const SSecurityInfo info = model->GetInstrumentBySecCode("BEX", GetInstrumentName());
        if (info.rowId >= 0) m_price.SetStep(info.minStep);
    }
}

// ---- amount, lots, price, discount ----

void CTab_Order_BEX_BuySell::RecalcAmountFromLots() {
    // Works from lots to amount. With 5 lots, a lot size of 10 and a price of 98.5, the volume is
    // 50 and the amount 4925. Without a quote only the volume is cleared and the amount stays.
    const std::optional<SQuote> quote = InstrumentQuote();
    if (!quote) {
        ::SetWindowText(GetDlgItem(IDC_BEX_VOLUME), "");
        return;
    }
    const std::optional<long long> lots = TypedLots();
    if (!lots) {
        // Lots that are missing or not whole clear the amount, so no sum is left standing that
        // belongs to earlier lots.
        SetText(IDC_BEX_AMOUNT, "", true);
        ::SetWindowText(GetDlgItem(IDC_BEX_VOLUME), "");
        return;
    }
    const long long volume = *lots * quote->lotSize;
    double price = quote->marketPrice;
    // Only an addressed order has a price of its own. A non-addressed one, and an addressed one
    // whose price cannot be read, are reckoned at the quote's market price.
    if (m_request.m_nKind == QvOrder::kBexAddressed && TypedNumber(IDC_BEX_PRICE))
        price = *TypedNumber(IDC_BEX_PRICE);
    // The flag stops OnAmountChange, which would otherwise work back from this amount and rewrite
    // the lots being typed.
    SetText(IDC_BEX_AMOUNT, QvOrder::BexNumberText(static_cast<double>(volume) * price), true);
    ::SetWindowText(GetDlgItem(IDC_BEX_VOLUME), std::to_string(volume).c_str());
}

// The check comes first so that the "not found" text is not looked up as an instrument's name.
std::optional<CTab_Order_BEX_BuySell::SQuote> CTab_Order_BEX_BuySell::InstrumentQuote() const {
    if (!HasInstrument()) return std::nullopt;
    return ReadQuote(GetInstrumentName());
}

// Written as the user's own change, so that the lots follow the amount.
void CTab_Order_BEX_BuySell::SetAmount(long long lotSize, double price) {
    // Lots that are no whole number keep the amount; the lots' refusal tells why.
    const std::optional<long long> lots = TypedLots();
    if (!lots) return;
    // This write sets off OnAmountChange, which reads the price from its field. The field must
    // therefore hold the new price before SetAmount is called.
    SetText(IDC_BEX_AMOUNT, QvOrder::BexNumberText(QvOrder::BexAmount(*lots, lotSize, price)), false);
}

// A typed price changes the amount and the discount. A price that cannot be read, as in the middle
// of typing, leaves both as they are.
void CTab_Order_BEX_BuySell::OnPriceChange() {
    if (m_updating) return;
    const std::optional<SQuote> quote = InstrumentQuote();
    const std::optional<double> typed = TypedNumber(IDC_BEX_PRICE);
    if (!quote || !typed) return;
    const double price = *typed;
    SetAmount(quote->lotSize, price);
    const std::optional<double> discount = QvOrder::BexDiscount(price, quote->marketPrice);
    // Marked as the page's own write; otherwise OnDiscountChange would compute a price from the
    // discount and replace the one being typed. If BexDiscount gives no value, the field is
    // emptied.
    SetText(IDC_BEX_DISCOUNT, discount ? QvOrder::BexNumberText(*discount) : std::string(), true);
}

// The reverse of OnPriceChange: the discount gives the price, and the price the amount.
void CTab_Order_BEX_BuySell::OnDiscountChange() {
    if (m_updating) return;
    const std::optional<SQuote> quote = InstrumentQuote();
    const std::optional<double> discount = TypedNumber(IDC_BEX_DISCOUNT);
    if (!quote || !discount) return;
    const double price = QvOrder::BexPriceForDiscount(*discount, quote->marketPrice);
    // The price the discount gives is put on the instrument's step, so that the gate takes it as shown.
    const SSecurityInfo info =
        Model() ? Model()->GetInstrumentBySecCode("BEX", GetInstrumentName()) : SSecurityInfo();
    // The price goes in before SetAmount, as OnAmountChange reads this field, and it is flagged so
    // that OnPriceChange does not rewrite the discount. An unknown instrument or a step of 0 falls
    // back to plain number text.
    SetText(IDC_BEX_PRICE,
            info.rowId != -1 && info.minStep > 0 ? QvOrder::FormatStepPrice(price, info.minStep)
                                                 : QvOrder::BexNumberText(price),
            true);
    SetAmount(quote->lotSize, price);
}

void CTab_Order_BEX_BuySell::OnAmountChange() {
    if (m_updating) return;
    const std::optional<SQuote> quote = InstrumentQuote();
    if (!quote) return;
    // An amount that cannot be read counts as 0 and still goes through the calculation, so the
    // lots do not keep an outdated number.
    const double amount = TypedNumber(IDC_BEX_AMOUNT).value_or(0);
    // A non-addressed page has its price field hidden, so the settle price shown is used there.
    const double price =
        TypedNumber(m_request.m_nKind == QvOrder::kBexNonAddressed ? IDC_BEX_SETTLE_PRICE : IDC_BEX_PRICE)
            .value_or(0);
    const std::optional<long long> lots = QvOrder::BexLotsForAmount(amount, price, quote->lotSize);
    // The flag stops the lots from recalculating the amount while the user is typing it. The
    // volume, which the lots' handler would have written, is therefore set just below: 4 lots of
    // 10 show 40.
    SetText(IDC_BEX_LOTS, lots ? std::to_string(*lots) : std::string(), true);
    // The lots so written leave the amount as typed, but the volume is theirs.
    ::SetWindowText(GetDlgItem(IDC_BEX_VOLUME), lots ? std::to_string(*lots * quote->lotSize).c_str() : "");
}

// ---- firms ----

void CTab_Order_BEX_BuySell::FillBexUsers() {
    const HWND partner = GetDlgItem(IDC_BEX_PARTNER), initiator = GetDlgItem(IDC_BEX_INITIATOR);
    ::SendMessage(partner, CB_RESETCONTENT, 0, 0);
    ::SendMessage(initiator, CB_RESETCONTENT, 0, 0);
    // Emptied along with both combos, whose item data are indexes into this vector.
    m_firms.clear();
    CServerController* server = Server();
    QvModel::CModel* model = Model();
    if (!server) return;
    try {
        QvDb2::CDataSource* source = server->GetDataSource();
        const std::string firmsTable = server->GetMarketTableName("BEX", 31);
        // Without a table name or table m_firms stays empty; the rest still runs and both lists
        // end up empty.
        if (QvDb2::CTable* firms = firmsTable.empty() ? nullptr : source->GetTable(firmsTable.c_str())) {
            std::vector<QvDb2::CRow> rows;
            firms->GetAllRows(rows);
            for (const QvDb2::CRow& row : rows)
                m_firms.push_back({QvOrder::RowFieldText(row, *firms, "I_FIRMID"),
                                   QvOrder::RowFieldText(row, *firms, "I_FIRMNAME")});
        }
        // Returns the place where the combo put the firm, which in a sorted combo differs from the
        // order of adding. The firm's index goes in as item data, so FirmOf and SelectFirmById do
        // not depend on that place.
        const auto add = [&](HWND combo, size_t firm) {
            const LRESULT at =
                ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_firms[firm].name.c_str()));
            ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(firm));
            return at;
        };
        for (size_t i = 0; i < m_firms.size(); ++i) add(partner, i);

        std::string best;
        const bool qvBest = server->GetServerParameter("QV_BEST", best) && best == "1";
        std::vector<QvOrder::SBexUser> users;
        std::vector<std::string> infoFirms;
        QvDb2::CTable* usersTable = source->GetTable("BEX_USERS");
        QvDb2::CTable* infoTable = source->GetTable("BEX_USERS_INFO");
        if (usersTable) {
            std::vector<QvDb2::CRow> rows;
            usersTable->GetAllRows(rows);
            for (const QvDb2::CRow& row : rows)
                users.push_back(
                    {std::strtoul(QvOrder::RowFieldText(row, *usersTable, "I_CLIENT_NAME").c_str(), nullptr,
                                  10),
                     QvOrder::RowFieldText(row, *usersTable, "I_FIRMID"),
                     QvOrder::RowFieldText(row, *usersTable, "I_USERID")});
        }
        // A table that exists but does not store its rows is treated as absent:
        // ChooseBexInitiators then gets null rather than an empty list, which would look like "no
        // firm has an entry".
        const bool infoKept = infoTable && infoTable->IsStoring();
        if (infoKept) {
            std::vector<QvDb2::CRow> rows;
            infoTable->GetAllRows(rows);
            for (const QvDb2::CRow& row : rows)
                infoFirms.push_back(QvOrder::RowFieldText(row, *infoTable, "I_FIRMID"));
        }
        const QvModel::SClientInfo client = model ? model->GetCurrentClient() : QvModel::SClientInfo();
        // The pointers tell "no table" from "table without rows". The client's id goes through
        // ULONG, so a negative id arrives as a large unsigned number.
        const QvOrder::SBexInitiators chosen = QvOrder::ChooseBexInitiators(
            m_firms, qvBest, usersTable ? &users : nullptr, infoKept ? &infoFirms : nullptr,
            static_cast<unsigned long>(static_cast<ULONG>(client.id)), client.fullName);
        // The sorted combo places items by their names: the one to select is found by its data.
        LRESULT selected = -1;
        for (size_t i = 0; i < chosen.firms.size(); ++i) {
            const LRESULT at = add(initiator, chosen.firms[i]);
            // Keeps selected on the right firm while others are inserted. If it stands at 1 and
            // the next firm lands at 0 or 1, it moves to 2; a firm landing at 3 leaves it at 1.
            // Until the chosen firm is added it stays at -1.
            if (static_cast<int>(i) == chosen.selected)
                selected = at;
            else if (selected >= at)
                ++selected;
        }
        ::SendMessage(initiator, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        const std::string initiatorText = SelectedText(IDC_BEX_INITIATOR);
        // The partner starts as the firm whose name begins with the initiator's text, or as the
        // first firm when there is no such name.
        LRESULT match =
            ::SendMessage(partner, CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(initiatorText.c_str()));
        ::SendMessage(partner, CB_SETCURSEL, static_cast<WPARAM>(match < 0 ? 0 : match), 0);
    } catch (const Win32::CException& e) {
        Report("CTab_Order_BEX_BuySell::FillBexUsers exception", e.GetMessage(), false);
    }
}

// Compares firm ids through the item data. An unknown id leaves the selection alone, and if
// several items carry the id the last one stays selected.
void CTab_Order_BEX_BuySell::SelectFirmById(int id, const std::string& firm) {
    const HWND combo = GetDlgItem(id);
    const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT index = ::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        if (index >= 0 && static_cast<size_t>(index) < m_firms.size() &&
            m_firms[static_cast<size_t>(index)].id == firm)
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
}

// Throws when no firm is selected, with the message whose string id is passed in text, so callers
// of the two getters below have to expect Win32::CException. A missing combo gives an empty id
// without throwing.
std::string CTab_Order_BEX_BuySell::FirmOf(int comboId, unsigned text) const {
    const HWND combo = GetDlgItem(comboId);
    if (!combo) return {};
    const LRESULT at = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    const LRESULT index = at < 0 ? -1 : ::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (index < 0 || static_cast<size_t>(index) >= m_firms.size())
        throw Win32::CException(BexText(IDS_BEX_ATTENTION).c_str(), BexText(text).c_str());
    return m_firms[static_cast<size_t>(index)].id;
}

std::string CTab_Order_BEX_BuySell::GetPartnerFirmId() const {
    return FirmOf(IDC_BEX_PARTNER, IDS_BEX_NO_PARTNER);
}
std::string CTab_Order_BEX_BuySell::GetInitiatorFirmId() const {
    return FirmOf(IDC_BEX_INITIATOR, IDS_BEX_NO_INITIATOR);
}
std::string CTab_Order_BEX_BuySell::GetInstrumentName() const { return Text(IDC_BEX_INSTRUMENT); }
std::string CTab_Order_BEX_BuySell::GetPrice() const { return Text(IDC_BEX_PRICE); }
std::string CTab_Order_BEX_BuySell::GetLots() const { return Text(IDC_BEX_LOTS); }
void CTab_Order_BEX_BuySell::SetLots(long long lots) {
    // Written as a user's change, which normally recalculates by itself; the call below brings the
    // amount in line even if the change was ignored.
    SetText(IDC_BEX_LOTS, std::to_string(lots), false);
    RecalcAmountFromLots();
}
std::string CTab_Order_BEX_BuySell::GetRate() const { return Text(IDC_BEX_RATE); }

// ---- filling ----

void CTab_Order_BEX_BuySell::ShowInstrument(const std::string& name) {
    // The reverse of Find: from a name to the issuer, settle code and paying date that lead to it.
    // A name that is not in the cache leaves the page as it is.
    const std::optional<QvOrder::CBexInstruments::SKey> key = m_instruments.Locate(name);
    if (!key) return;
    // Each selection is followed by a refill of the next combo, because selecting by program
    // raises no CBN_SELCHANGE and the next value would not be in the old list.
    SelectByText(IDC_BEX_ISSUER, key->issuer);
    FillSettleCodes();
    SelectByText(IDC_BEX_SETTLE_CODE, key->settleCode);
    FillRepoTerms();
    const HWND combo = GetDlgItem(IDC_BEX_TERM);
    const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT index = ::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        // The term is matched by its paying date, since the visible text is only a number of days
        // counted from today.
        if (index >= 0 && static_cast<size_t>(index) < m_payDates.size() &&
            m_payDates[static_cast<size_t>(index)] == key->payDate)
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    OnInstrumentChanged();
}

// Fills the page from a stored order, first repeating the start-up order of market, cache and
// lists. False means an exception cut the filling short, and what was set until then stays on the
// page.
bool CTab_Order_BEX_BuySell::SetCurrentData(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    try {
        ShowBexMarket();
        FillCache();
        OnMarketChanged(false);
        ShowInstrument(QvOrder::RowFieldText(row, table, "I_SHORTNAME"));
        // Has to follow ShowInstrument, which puts the quote's price into the price field. Writing
        // with false lets the amount follow the stored lots and price.
        SetText(IDC_BEX_LOTS, QvOrder::RowFieldText(row, table, "I_PRICESIZE"), false);
        if (m_request.m_nKind == QvOrder::kBexNonAddressed) {
            // For a non-addressed order I_PRICE holds the rate; for an addressed one it holds the
            // price, and the rate comes from I_REPORATE.
            SetText(IDC_BEX_RATE, QvOrder::RowFieldText(row, table, "I_PRICE"), false);
        } else {
            SetText(IDC_BEX_PRICE, QvOrder::RowFieldText(row, table, "I_PRICE"), false);
            SetText(IDC_BEX_RATE, QvOrder::RowFieldText(row, table, "I_REPORATE"), false);
        }
        // The firm lists were rebuilt with default selections by OnMarketChanged above, so the
        // stored firms are chosen after that.
        SelectFirmById(IDC_BEX_INITIATOR, QvOrder::RowFieldText(row, table, "I_FIRMID"));
        SelectFirmById(IDC_BEX_PARTNER, QvOrder::RowFieldText(row, table, "I_CPFIRMID"));
        return true;
    } catch (const Win32::CException& e) {
        Report("CTab_Order_BEX_BuySell::SetCurrentData exception", e.GetMessage(), false);
    }
    return false;
}

// The table request is queued before the cancellation goes out. Without a server that step is
// skipped, and DelOrder then returns false by itself.
bool CTab_Order_BEX_BuySell::CancelEdited(const QvDb2::CRow& row) {
    if (CServerController* server = Server())
        server->QueueTableRequest(m_request.m_strTable, m_request.m_nRowKey, 60000);
    return DelOrder(row);
}

// Takes the starting values of the request: the instrument at 0, the price or rate at 2, the lots
// at 3. Shorter lists fill only what they hold, so three values set the price but not the lots.
void CTab_Order_BEX_BuySell::SetCurrentData() {
    const std::vector<CVarType>& values = m_request.m_values;
    if (values.empty()) return;
    try {
        ShowInstrument(FieldText(values[0]));
        if (values.size() >= 4) SetText(IDC_BEX_LOTS, FieldText(values[3]), false);
        // Written after ShowInstrument, which would otherwise overwrite the price with the
        // quote's. On a non-addressed page the same value is the rate.
        if (values.size() >= 3)
            SetText(m_request.m_nKind == QvOrder::kBexNonAddressed ? IDC_BEX_RATE : IDC_BEX_PRICE,
                    FieldText(values[2]), false);
    } catch (const Win32::CException& e) {
        Report("CTab_Order_BEX_BuySell::SetCurrentData exception", e.GetMessage(), false);
    }
}

// ---- cancelling ----

bool CTab_Order_BEX_BuySell::DelOrder(const QvDb2::CRow& order) {
    // Finds the transaction that cancels this kind of order, fills its row, asks the user and
    // sends it. True comes only from SendOrders; a refusal, a missing table or an exception gives
    // false.
    CServerController* server = Server();
    QvModel::CModel* model = Model();
    app::IMessages* messages = OrderServices().messages;
    if (!server || !messages) return false;
    try {
        QvDb2::CDataSource* source = server->GetDataSource();
        QvDb2::CTable* orders = source->FindTable(m_request.m_strTable.c_str());
        // The board decides both the transaction and the way the order is named, so a table
        // without that column cannot be served.
        if (!orders || orders->GetColumnIndex("TRADEBOARD", -1) < 0) return false;
        const std::string board = QvOrder::RowFieldText(order, *orders, "TRADEBOARD");
        const int kind = model ? static_cast<int>(model->GetMarket(board).kind) : 0;
        // Without the column 24 is taken. A column that is present but empty gives 0 instead, as
        // atoi does for empty text.
        const int system = orders->GetColumnIndex("I_SYSTEM", -1) >= 0
                               ? std::atoi(QvOrder::RowFieldText(order, *orders, "I_SYSTEM").c_str())
                               : 24;
        const QvOrder::SBexCancelChoice choice = QvOrder::ChooseCancelTransaction(kind, system, board);
        const std::string name = server->GetCatalogTransactionName(choice.type, choice.parent);
        QvDb2::CTable* table = name.empty() ? nullptr : source->FindTable(name.c_str());
        // An empty catalog name and a name with no table both end here; the exception is caught
        // below and shown with the "cancel failed" text.
        if (!table)
            throw Win32::CException("DelOrder", ("Failed to find table " + name + " in schema").c_str());
        QvDb2::CRow row(*table);
        // On PFTS the order is named by its I_ORDER_CODE, on the other boards by the key of the
        // edited row.
        if (board == "PFTS")
            row.TrySetField(*table, "I_ORDER_CODE",
                            CVarType(QvOrder::RowFieldText(order, *orders, "I_ORDER_CODE").c_str()));
        else
            row.TrySetField(*table, "I_ORDER_NUMBER", CVarType(static_cast<long long>(m_request.m_nRowKey)));
        row.TrySetField(*table, "I_ACCOUNT",
                        CVarType(QvOrder::RowFieldText(order, *orders, "I_ACCOUNT").c_str()));
        row.TrySetField(*table, "I_SECBOARD", CVarType(board.c_str()));
        row.TrySetField(*table, "I_ORDER_CONDITION", CVarType(16));
        // Stays empty when the order belongs to no group, and group[0] is tested for that below.
        char group[260] = "";
        const std::string groupRef = QvOrder::RowFieldText(order, *orders, "I_GROUPREF");
        // The resource text serves as the format and has to keep exactly one string placeholder
        // for the group. Longer results are cut at 259 characters.
        if (!groupRef.empty())
            std::snprintf(group, sizeof group, BexText(IDS_ORDER_CANCEL_GROUP).c_str(), groupRef.c_str());
        char question[260];
        // Both formats receive a long long, I_ORDERREF on FEV and the row's key elsewhere, so
        // their placeholders have to be of that width.
        if (board == "FEV")
            std::snprintf(question, sizeof question, BexText(IDS_ORDER_CANCEL_BUNDLE).c_str(),
                          std::atoll(QvOrder::RowFieldText(order, *orders, "I_ORDERREF").c_str()));
        else
            std::snprintf(question, sizeof question, BexText(IDS_ORDER_CANCEL_QUESTION).c_str(),
                          static_cast<long long>(m_request.m_nRowKey));
        const std::string caption = BexText(IDS_ORDER_CONFIRMATION);
        // Asked only for a grouped order with the warning on. Any answer but Yes ends the
        // cancellation before anything is sent.
        if (BexWarningOn("group_warning") && group[0] &&
            messages->MessageBoxText(m_hWnd, group, caption, MB_YESNO) != IDYES)
            return false;
        // Signed when the server lists the transaction, asked by "del_order", sent once.
        QvOrder::SOrderAction action;
        action.server = server;
        action.owner = m_hWnd;
        action.caption = BexText(IDS_ORDER_ERROR);
        action.warning = "del_order";
        // Refers to the local buffer and caption, so it has to be called before DelOrder returns,
        // as SendOrders does.
        action.ask = [&] { return messages->MessageBoxText(m_hWnd, question, caption, MB_YESNO) == IDYES; };
        QvOrder::SGateOrder& cancel = action.orders.emplace_back();
        cancel.transaction = name;
        // The row is complete by now and is given away; it must not be used afterwards.
        cancel.row = std::move(row);
        cancel.cancel = true;
        cancel.client = std::atoll(QvOrder::RowFieldText(order, *orders, "I_CLIENT_NAME").c_str());
        cancel.name = std::to_string(m_request.m_nRowKey);
        return QvOrder::SendOrders(action);
    } catch (const Win32::CException& e) {
        Report(BexText(IDS_ORDER_ERROR), BexText(IDS_BEX_CANCEL_FAILED) + " " + e.GetMessage(), true);
    } catch (...) {
        Report(BexText(IDS_ORDER_ERROR), "Unknown error while DelOrder", true);
    }
    return false;
}

// ---- messages ----

BOOL CTab_Order_BEX_BuySell::OnCommand(WORD id, WORD code, HWND control) {
    // A case that does not want the notification breaks out of the switch, so the base class still
    // gets it.
    switch (id) {
        case IDC_BEX_MARKET:
            if (code != CBN_SELCHANGE) break;
            OnMarketChanged(true);
            return TRUE;
        case IDC_BEX_ISSUER:
            if (code != CBN_SELCHANGE) break;
            // A new issuer invalidates codes, terms and instrument, so all three are refilled in
            // that order; a new settle code starts one step later, and a new term changes the
            // instrument alone.
            if (m_marketCode == "BEX") {
                FillSettleCodes();
                FillRepoTerms();
                OnInstrumentChanged();
            }
            return TRUE;
        case IDC_BEX_SETTLE_CODE:
            if (code != CBN_SELCHANGE) break;
            if (m_marketCode == "BEX") {
                FillRepoTerms();
                OnInstrumentChanged();
            }
            return TRUE;
        case IDC_BEX_TERM:
            if (code != CBN_SELCHANGE) break;
            OnInstrumentChanged();
            return TRUE;
        case IDC_BEX_LOTS:
            if (code != EN_CHANGE) break;
            // The flag is tested here because RecalcAmountFromLots is also called directly and has
            // no guard of its own, unlike the price, discount and amount handlers.
            if (!m_updating) RecalcAmountFromLots();
            return TRUE;
        case IDC_BEX_PRICE:
            if (code != EN_CHANGE) break;
            OnPriceChange();
            return TRUE;
        case IDC_BEX_DISCOUNT:
            if (code != EN_CHANGE) break;
            OnDiscountChange();
            return TRUE;
        case IDC_BEX_AMOUNT:
            // While the amount is typed the lots follow it; on leaving the field the amount is
            // worked out again from those lots, so it ends as a sum that whole lots can give.
            if (code == EN_CHANGE)
                OnAmountChange();
            else if (code == EN_KILLFOCUS)
                RecalcAmountFromLots();
            else
                break;
            return TRUE;
        default:
            break;
    }
    return platform::ui::Dialog::OnCommand(id, code, control);
}

BOOL CTab_Order_BEX_BuySell::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  LRESULT& result) {
    switch (message) {
        // BeginPaint and EndPaint have to enclose the fill even though only the background is
        // drawn: they validate the area, and without that WM_PAINT would keep coming.
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = ::BeginPaint(m_hWnd, &paint);
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            FillRect(dc, &client, m_brush);
            ::EndPaint(m_hWnd, &paint);
            result = 0;
            return TRUE;
        }
        case WM_LBUTTONDOWN:
            // A click on the page leaves the amount as its lots give it, as leaving the edit does.
            if (::GetFocus() == GetDlgItem(IDC_BEX_AMOUNT)) RecalcAmountFromLots();
            // Breaks rather than returns, so the click still gets its usual handling.
            break;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC: {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            SetBkColor(dc, m_color);
            // Label text is drawn without a box of its own, so the page's colour shows behind it.
            // The brush returned stays the page's property and is deleted in the destructor.
            SetBkMode(dc, TRANSPARENT);
            result = reinterpret_cast<LRESULT>(m_brush);
            return TRUE;
        }
        default:
            break;
    }
    return platform::ui::Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
