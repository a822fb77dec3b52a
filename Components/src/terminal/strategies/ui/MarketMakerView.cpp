/*
 * Ties a dialog's controls to one MarketMakerRobot. LoadFromRobot fills the controls, ReadControls
 * gathers them into m_copy, and ApplySettings passes that copy to the robot on a start, on
 * IDC_MMR_APPLY and before the configurations dialog. The edits OnCommand reacts to end in
 * RefreshState, which recomputes the quotes, rereads the controls and locks them while the robot
 * runs. Two timers keep the view of an idle robot current. In ShowPrices, -1 asks for a price to
 * be worked out and -2 leaves the source prices as shown.
 */
#include "terminal/strategies/ui/MarketMakerView.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ScrollBar.h"
#include "terminal/app/Model.h"
#include "terminal/app/NumberText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/MarketMakerResource.h"
#include "terminal/strategies/MarketmakerFactory.h"
#include "terminal/strategies/ui/MarketMakerSaveDlg.h"
#include "terminal/strategies/ui/StrategyEditorSupport.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

// Stands in the account list when the market has no account; GetSelectedAccount compares with this
// text to turn it back into an empty account.
constexpr const char* kNoAccount = "Нет счета на данном рынке.";
// Joins account code and broker reference in the list, and splits them again in
// GetSelectedAccount, so both places must use the same text.
constexpr const char* kAccountSeparator = "  -  ";
constexpr int kShareSteps = 1000;  // the scroll bar counts tenths of a per cent
constexpr COLORREF kBuyColor = RGB(0, 140, 0);
constexpr COLORREF kSellColor = RGB(180, 0, 0);
constexpr int kBuyColored[] = {IDC_MMR_BUY_LABEL, IDC_MMR_BUY_SHARE,       IDC_MMR_BID,
                               IDC_MMR_BUY_TOTAL, IDC_MMR_BUY_TOTAL_LABEL, IDC_MMR_SRC_BID};
constexpr int kSellColored[] = {IDC_MMR_SELL_LABEL, IDC_MMR_SELL_SHARE,       IDC_MMR_ASK,
                                IDC_MMR_SELL_TOTAL, IDC_MMR_SELL_TOTAL_LABEL, IDC_MMR_SRC_ASK};
// The controls that are locked while the robot runs; RefreshState walks them each time. A new
// setting's control belongs here, or it could be edited at work without the robot learning of it.
constexpr int kSettingControls[] = {
    IDC_MMR_CLIENT,      IDC_MMR_ACCOUNT,         IDC_MMR_SRC_MARKET, IDC_MMR_SRC_INSTRUMENT,
    IDC_MMR_THRESHOLD,   IDC_MMR_MULTIPLIER,      IDC_MMR_TIME_FROM,  IDC_MMR_TIME_TO,
    IDC_MMR_DEST_MARKET, IDC_MMR_DEST_INSTRUMENT, IDC_MMR_SPREAD,     IDC_MMR_BUY_SHARE,
    IDC_MMR_SELL_SHARE,  IDC_MMR_SHARE_BAR,       IDC_MMR_DO_BID,     IDC_MMR_BID_SIZE,
    IDC_MMR_BUY_CAP,     IDC_MMR_DO_ASK,          IDC_MMR_ASK_SIZE,   IDC_MMR_SELL_CAP};
constexpr int kHidden[] = {IDC_MMR_ORDERS, IDC_MMR_PORTFOLIO, IDC_MMR_SPIN_1, IDC_MMR_SPIN_2};
// Catalog kinds of a market's quotes and trades tables.
constexpr int kQuotesKind = 1, kTradesKind = 2;

// Reads the chosen list item, not text typed into the box. Without a choice the index is negative
// and the result is empty, which the callers take as "nothing selected".
std::string ComboText(HWND combo) {
    const LRESULT at = SendMessage(combo, CB_GETCURSEL, 0, 0);
    return at < 0 ? std::string() : platform::ui::ComboBoxItemText(combo, static_cast<int>(at));
}

// The item the text begins (any case), else the first item.
void SelectByPrefix(HWND combo, const std::string& text) {
    // CB_SELECTSTRING selects as it searches, from the top for -1, and answers with a negative
    // value when nothing fits. An empty text goes straight to the first item.
    if (text.empty() || SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str())) < 0)
        SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void Add(HWND combo, const std::string& text) {
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

double Number(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetFieldOrDefault(table, acronym, CVarType()).GetDouble();
}

}  // namespace

CMarketMakerView::CMarketMakerView(MarketMakerRobot& robot) : Dialog(IDD_MARKET_MAKER), m_robot(&robot) {
    res::RegisterAll();
    // OnConfigurations may apply the copy without reading the controls first, so it has to start
    // as the robot's own settings and not as defaults.
    m_copy = robot.GetSettings();
}

CMarketMakerView::~CMarketMakerView() {
    // Covers a view destroyed without OnClose having run; OnClose nulls the handle, so the brush
    // is not deleted twice.
    if (m_background) DeleteObject(m_background);
}

std::string CMarketMakerView::GetTitle() { return platform::ui::LoadStringText(IDS_MMR_TITLE); }

HWND CMarketMakerView::CreateViewWindow(HWND parent, const RECT&, DWORD) { return Create(parent); }

const QvModel::CModel& CMarketMakerView::Model() const { return m_robot->GetMarket().GetModel(); }

std::string CMarketMakerView::Text(int id) const { return platform::ui::WindowText(GetDlgItem(id)); }

void CMarketMakerView::SetText(int id, const std::string& text) { SetDlgItemText(m_hWnd, id, text.c_str()); }

int CMarketMakerView::Box(UINT type, const std::string& text, const std::string& caption) const {
    return ShowEditorText(m_hWnd, type, text, caption);
}

SIZE CMarketMakerView::GetFixedSize() const {
    // The template's size is in dialog units, which MapDialogRect turns into pixels for this
    // dialog's font. Without a template the rectangle is empty and kWidth and kHeight alone
    // decide.
    const platform::ui::DialogTemplate* dialog = platform::ui::FindDialogTemplate(IDD_MARKET_MAKER);
    RECT rect{0, 0, dialog ? dialog->cx : 0, dialog ? dialog->cy : 0};
    ::MapDialogRect(m_hWnd, &rect);
    return {std::max<LONG>(kWidth, rect.right), std::max<LONG>(kHeight, rect.bottom)};
}

BOOL CMarketMakerView::OnInitDialog(HWND, LPARAM) {
    for (const int id : kHidden) ShowWindow(GetDlgItem(id), SW_HIDE);
    for (const int id : kSettingControls) m_settingControls.push_back(GetDlgItem(id));
    // In m_colors, true marks a control of the buy side and false one of the sell side; OnColor
    // picks the text colour by it and leaves controls that are not in the map alone.
    for (const int id : kBuyColored) m_colors[GetDlgItem(id)] = true;
    for (const int id : kSellColored) m_colors[GetDlgItem(id)] = false;
    LoadFromRobot();
    // The one-second timer checks the working period of a running robot or refreshes an idle one;
    // the slower one rereads an idle robot's source prices from the server's tables.
    SetTimer(m_hWnd, kRefreshTimer, 1000, nullptr);
    SetTimer(m_hWnd, kPricesTimer, 2500, nullptr);
    return TRUE;
}

// ---- the controls and the settings ----

void CMarketMakerView::LoadFromRobot() {
    if (!m_hWnd) return;
    const SMMSettings& s = m_robot->GetSettings();
    ShowSpread(s.spread, s.spread_askbid);
    for (const auto& [id, time] :
         {std::pair(IDC_MMR_TIME_FROM, s.time_from), std::pair(IDC_MMR_TIME_TO, s.time_to)}) {
        // The picker format is set on the first load alone. The flag is raised after the loop, so
        // that both pickers get it.
        if (!m_formatSet) SendDlgItemMessage(m_hWnd, id, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("HH:mm"));
        SYSTEMTIME shown = time;
        SendDlgItemMessage(m_hWnd, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&shown));
    }
    m_formatSet = true;
    SetText(IDC_MMR_THRESHOLD, MarketMakerFormat("%f", s.price_step));
    SetText(IDC_MMR_MULTIPLIER, MarketMakerFormat("%f", s.mul));

    QvModel::CMarketMap markets;
    // The lists show market names while the settings hold market codes, so the code is looked up
    // to find the name to select. A code that is no longer available selects the first market.
    Model().GetAvailableMarkets(markets);
    for (const auto& [id, code] :
         {std::pair(IDC_MMR_SRC_MARKET, s.src_market), std::pair(IDC_MMR_DEST_MARKET, s.dest_market)}) {
        const HWND combo = GetDlgItem(id);
        SendMessage(combo, CB_RESETCONTENT, 0, 0);
        for (const auto& [key, market] : markets) Add(combo, market.name);
        const auto found = markets.find(code);
        SelectByPrefix(combo, found == markets.end() ? std::string() : found->second.name);
    }
    // Has to follow the market lists, since it reads the chosen markets back from them to know
    // which instruments and accounts to offer.
    FillInstrumentsAndAccounts();

    const HWND client = GetDlgItem(IDC_MMR_CLIENT);
    SendMessage(client, CB_RESETCONTENT, 0, 0);
    Add(client, Model().GetCurrentClient().login);
    SendMessage(client, CB_SETCURSEL, 0, 0);
    EnableWindow(client, FALSE);

    CheckDlgButton(m_hWnd, IDC_MMR_DO_ASK, s.do_ask ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_MMR_DO_BID, s.do_bid ? BST_CHECKED : BST_UNCHECKED);
    SetText(IDC_MMR_ASK_SIZE, MarketMakerFormat("%d", s.asksize));
    SetText(IDC_MMR_BID_SIZE, MarketMakerFormat("%d", s.bidsize));
    // The buy row's cap is the long side's, the sell row's the short side's.
    SetText(IDC_MMR_BUY_CAP, MarketMakerFormat("%d", s.max_bid_pos));
    SetText(IDC_MMR_SELL_CAP, MarketMakerFormat("%d", s.max_ask_pos));
}

// Turns the names shown in the two lists back into market codes by searching the available
// markets. An empty string means no choice, or a name that is not among them any more.
CMarketMakerView::SMarkets CMarketMakerView::GetSelectedMarkets() const {
    QvModel::CMarketMap markets;
    Model().GetAvailableMarkets(markets);
    const auto code = [&](int id) {
        const std::string text = ComboText(GetDlgItem(id));
        for (const auto& [key, market] : markets)
            if (!text.empty() && market.name == text) return key;
        return std::string();
    };
    return {code(IDC_MMR_SRC_MARKET), code(IDC_MMR_DEST_MARKET)};
}

CMarketMakerView::SInstruments CMarketMakerView::GetSelectedInstruments(const SMarkets& markets) const {
    // The lists show an instrument's name, but the settings keep its short name, so the shown text
    // is looked up in the chosen market. A row id of -1 means not found and gives an empty short
    // name.
    const auto shortName = [&](const std::string& market, int id) {
        if (market.empty()) return std::string();
        const SSecurityInfo info = Model().GetInstrumentBySecCode(market, ComboText(GetDlgItem(id)));
        return info.rowId == -1 ? std::string() : info.shortName;
    };
    return {shortName(markets.source, IDC_MMR_SRC_INSTRUMENT),
            shortName(markets.destination, IDC_MMR_DEST_INSTRUMENT)};
}

void CMarketMakerView::GetSelectedAccount(std::int32_t& client, std::string& account,
                                          std::string& brokerRef) const {
    // The client is the current one of the model, whatever the client list shows.
    client = Model().GetCurrentClientId();
    const std::string text = ComboText(GetDlgItem(IDC_MMR_ACCOUNT));
    // "A1  -  B2" has the separator at 2, so the account is "A1" and the broker reference starts
    // at 2 + 5 = 7, giving "B2". Text without a separator is taken as an account with no
    // reference.
    const std::size_t at = text.find(kAccountSeparator);
    account = at == std::string::npos ? text : text.substr(0, at);
    brokerRef =
        at == std::string::npos ? std::string() : text.substr(at + std::string(kAccountSeparator).size());
    if (account == kNoAccount) account.clear(), brokerRef.clear();
}

void CMarketMakerView::FillInstruments(int id, const std::string& market, const std::string& key) {
    const HWND combo = GetDlgItem(id);
    EnableWindow(combo, TRUE);
    // Without a setting the list's own choice is kept, by the full name it shows.
    const bool byText = key.empty();
    // The present choice must be read before the list is emptied below, or there would be nothing
    // left to restore.
    const std::string wanted = byText ? ComboText(combo) : key;
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    QvModel::CInstrumentMap instruments;
    if (!market.empty()) Model().GetInstrumentMap(market, instruments);
    std::string selected;
    for (const auto& [shortName, info] : instruments) {
        // Instruments without a name are left out, as the choice is later found again by its name.
        if (info.name.empty()) continue;
        Add(combo, info.name);
        // A setting is compared by short name, the list's former choice by full name. When nothing
        // matches, for instance after a change of market, the first instrument is selected.
        if ((byText ? info.name : shortName) == wanted && !wanted.empty()) selected = info.name;
    }
    SelectByPrefix(combo, selected);
}

void CMarketMakerView::FillInstrumentsAndAccounts() {
    const SMarkets markets = GetSelectedMarkets();
    const SMMSettings& s = m_robot->GetSettings();
    FillInstruments(IDC_MMR_SRC_INSTRUMENT, markets.source, s.src_instrument);
    FillInstruments(IDC_MMR_DEST_INSTRUMENT, markets.destination, s.dest_instrument);

    std::int32_t client = -1;
    std::string account, brokerRef;
    // The account now shown is taken before the list is reset, so it can be chosen again if the
    // new market has it. An account in the robot's settings goes before it.
    GetSelectedAccount(client, account, brokerRef);
    if (!s.selected_account.empty()) account = s.selected_account;
    const HWND accounts = GetDlgItem(IDC_MMR_ACCOUNT);
    std::vector<QvModel::CAccount> list;
    if (!markets.destination.empty()) Model().GetAccounts(client, markets.destination, list);
    SendMessage(accounts, CB_RESETCONTENT, 0, 0);
    if (list.empty()) {
        Add(accounts, kNoAccount);
        SendMessage(accounts, CB_SETCURSEL, 0, 0);
        EnableWindow(accounts, FALSE);
    } else {
        for (const QvModel::CAccount& each : list)
            Add(accounts, each.accountCode + kAccountSeparator + each.brokerRef);
        // The account code alone is enough to find its item, because the search goes by the
        // beginning: "A1" finds "A1  -  B2".
        SelectByPrefix(accounts, account);
        EnableWindow(accounts, TRUE);
    }
    ShowPrices(-1, -1, -1, -1);
}

// Text that gives no number counts as 0, and a negative spread is raised to 0.
double CMarketMakerView::ReadSpread() const { return std::max(0.0, TypedNumberOr(Text(IDC_MMR_SPREAD), 0)); }

// The sell side's share in per cent is the one that is stored; the buy side's is shown as the rest
// up to 100.
double CMarketMakerView::ReadShare() const {
    return std::clamp(TypedNumberOr(Text(IDC_MMR_SELL_SHARE), 0), 0.0, 100.0);
}

// Writes the spread and keeps the three views of the share in step: sell box, scroll bar and buy
// box. A share of 33.35 shows as 33.35, puts the bar at floor(333.5) = 333 and leaves 66.65 for
// the buy side.
void CMarketMakerView::ShowSpread(double spread, double share) {
    SetText(IDC_MMR_SPREAD, MarketMakerFormat("%.4f", spread));
    SetText(IDC_MMR_SELL_SHARE, MarketMakerFormat("%.2f", share));
    const HWND bar = GetDlgItem(IDC_MMR_SHARE_BAR);
    SendMessage(bar, SBM_SETRANGE, 0, kShareSteps);
    const int position = static_cast<int>(std::floor(share * 10));
    if (SendMessage(bar, SBM_GETPOS, 0, 0) != position) SendMessage(bar, SBM_SETPOS, position, TRUE);
    SetText(IDC_MMR_BUY_SHARE, MarketMakerFormat("%.2f", 100 - share));
}

// Fills m_copy and nothing else; the robot keeps its old settings until ApplySettings is called
// with the copy.
void CMarketMakerView::ReadControls() {
    // The copy keeps the robot's reference and configuration name.
    m_copy = m_robot->GetSettings();
    m_copy.spread = ReadSpread();
    m_copy.spread_askbid = ReadShare();
    for (const auto& [id, time] :
         {std::pair(IDC_MMR_TIME_FROM, &m_copy.time_from), std::pair(IDC_MMR_TIME_TO, &m_copy.time_to)}) {
        // The time from the robot's settings stays unless the picker reports a valid one.
        SYSTEMTIME read = *time;
        if (SendDlgItemMessage(m_hWnd, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read)) ==
            GDT_VALID)
            *time = read;
    }
    m_copy.price_step = TypedNumberOr(Text(IDC_MMR_THRESHOLD), 0);
    m_copy.mul = TypedNumberOr(Text(IDC_MMR_MULTIPLIER), 0);
    const SMarkets markets = GetSelectedMarkets();
    // The markets come first, because an instrument is looked up within its market; without a
    // market its short name is empty.
    const SInstruments instruments = GetSelectedInstruments(markets);
    m_copy.src_market = markets.source;
    m_copy.dest_market = markets.destination;
    m_copy.src_instrument = instruments.source;
    m_copy.dest_instrument = instruments.destination;
    GetSelectedAccount(m_copy.client_code, m_copy.selected_account, m_copy.broker_ref);
    // Sizes and caps are whole numbers: the fraction is cut off, so 2.7 becomes 2, and text that
    // gives no number becomes 0.
    m_copy.asksize = static_cast<int>(TypedNumberOr(Text(IDC_MMR_ASK_SIZE), 0));
    m_copy.bidsize = static_cast<int>(TypedNumberOr(Text(IDC_MMR_BID_SIZE), 0));
    m_copy.max_bid_pos = static_cast<int>(TypedNumberOr(Text(IDC_MMR_BUY_CAP), 0));
    m_copy.max_ask_pos = static_cast<int>(TypedNumberOr(Text(IDC_MMR_SELL_CAP), 0));
    m_copy.do_ask = IsDlgButtonChecked(m_hWnd, IDC_MMR_DO_ASK) == BST_CHECKED;
    m_copy.do_bid = IsDlgButtonChecked(m_hWnd, IDC_MMR_DO_BID) == BST_CHECKED;
}

void CMarketMakerView::RefreshState() {
    // The source prices stay as shown; just the quotes are worked out again, from the multiplier,
    // spread and share now in the controls.
    ShowPrices(-2, -2, -1, -1);
    ReadControls();
    const bool running = m_robot->IsRunning();
    const std::string caption = running ? "Стоп" : "Старт";
    // This runs every second for an idle robot, so the caption is written only when it changes,
    // which spares needless repainting.
    if (Text(IDC_MMR_START) != caption) SetText(IDC_MMR_START, caption);
    for (const HWND control : m_settingControls) EnableWindow(control, running ? FALSE : TRUE);
}

// ---- prices ----

bool CMarketMakerView::ReadQuote(const std::string& market, const std::string& code, double& ask, double& bid,
                                 double& last, bool& fromQuotes) const {
    // The market's quotes table is preferred and its trades table is the substitute. fromQuotes
    // tells which was chosen, even when the result is false, so the caller knows whether ask and
    // bid or the last price is to be used. False means no table, no connection or no row for the
    // code, and the prices are then left untouched.
    IMarketMakerMarket& server = m_robot->GetMarket();
    const std::string quotes = server.GetMarketTableName(market, kQuotesKind);
    const std::string trades = server.GetMarketTableName(market, kTradesKind);
    fromQuotes = !quotes.empty();
    const std::string name = fromQuotes ? quotes + "*" : trades.empty() ? std::string() : trades + "*";
    QvDb2::CTable* table = name.empty() ? nullptr : server.GetTable(name);
    if (!table || !server.IsConnectionActive()) return false;
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*table, "I_NAME", CVarType(code.c_str()));
    std::vector<QvDb2::CRow> rows;
    table->SelectRows(rows, filter);
    if (rows.empty()) return false;
    // The first matching row is used if there are several.
    ask = Number(*table, rows.front(), "I_ASK");
    bid = Number(*table, rows.front(), "I_BID");
    last = Number(*table, rows.front(), "I_LAST");
    return true;
}

// Works in two stages: first the source's ask and bid, then the robot's own quotes. In each pair a
// single -1 is enough for both prices to be worked out, replacing the other one passed in. Without
// a source market or instrument nothing on the screen changes.
void CMarketMakerView::ShowPrices(double sourceAsk, double sourceBid, double ask, double bid) {
    if (!m_hWnd) return;
    const SMarkets markets = GetSelectedMarkets();
    const SInstruments instruments = GetSelectedInstruments(markets);
    if (markets.source.empty() || instruments.source.empty()) return;
    if (sourceAsk == -1 || sourceBid == -1) {
        IMarketMakerMarket& server = m_robot->GetMarket();
        const std::string quotes = server.GetMarketTableName(markets.source, kQuotesKind);
        // Leaves before the second stage as well, so without a quotes table or a connection the
        // quotes shown stay as they were.
        if (quotes.empty() || !server.GetTable(quotes + "*") || !server.IsConnectionActive()) return;
        const SSecurityInfo source = Model().GetInstrument(markets.source, instruments.source);
        double readAsk = 0, readBid = 0, last = 0;
        bool fromQuotes = true;
        // If the instrument has no row, the source prices already on the screen remain, and the
        // stage below reckons with them.
        if (ReadQuote(markets.source, source.name, readAsk, readBid, last, fromQuotes) && fromQuotes) {
            SetText(IDC_MMR_SRC_ASK, MarketMakerFormat("%g", readAsk));
            SetText(IDC_MMR_SRC_BID, MarketMakerFormat("%g", readBid));
        }
    } else if (sourceAsk != -2 || sourceBid != -2) {
        SetText(IDC_MMR_SRC_ASK, MarketMakerFormat("%g", sourceAsk));
        SetText(IDC_MMR_SRC_BID, MarketMakerFormat("%g", sourceBid));
    }
    if (ask == -1 || bid == -1) {
        // The source prices are read back from the controls, so this stage must follow the one
        // that writes them, and with -2 it uses those shown earlier.
        const double shownBid = TypedNumberOr(Text(IDC_MMR_SRC_BID), 0);
        const double shownAsk = TypedNumberOr(Text(IDC_MMR_SRC_ASK), 0);
        SMMSettings s;
        s.mul = TypedNumberOr(Text(IDC_MMR_MULTIPLIER), 0);
        s.spread = ReadSpread();
        s.spread_askbid = ReadShare();
        // The quotes are built around the middle of the source: an ask of 101 and a bid of 99 give
        // 100. Only the multiplier, spread and share are filled in; the other fields of s keep
        // their defaults.
        const SMMQuotes q = CalcQuotes(s, (shownAsk + shownBid) * 0.5,
                                       Model().GetInstrument(markets.destination, instruments.destination));
        ask = q.ask;
        bid = q.bid;
    }
    SetText(IDC_MMR_ASK, MarketMakerFormat("%g", ask));
    SetText(IDC_MMR_BID, MarketMakerFormat("%g", bid));
}

void CMarketMakerView::ShowPosition(int position) {
    if (m_hWnd) SetText(IDC_MMR_POSITION, MarketMakerFormat("%d", position));
}

void CMarketMakerView::ShowOrderTotals(std::int64_t buyCount, std::int64_t buyVolume, std::int64_t sellCount,
                                       std::int64_t sellVolume) {
    // The handle can still be set after its window has gone, so the window itself is checked too.
    if (!m_hWnd || !IsWindow(m_hWnd)) return;
    const auto side = [](std::int64_t count, std::int64_t volume) {
        // The number of orders is added from two on: a volume of 15 in three orders shows "15
        // (3)", in one order "15". The overall total below carries its count in any case.
        return count >= 2 ? MarketMakerFormat("%lld (%lld)", static_cast<long long>(volume),
                                              static_cast<long long>(count))
                          : MarketMakerFormat("%lld", static_cast<long long>(volume));
    };
    SetText(IDC_MMR_SELL_TOTAL, side(sellCount, sellVolume));
    SetText(IDC_MMR_BUY_TOTAL, side(buyCount, buyVolume));
    SetText(IDC_MMR_TOTAL, MarketMakerFormat("%lld (%lld)", static_cast<long long>(buyVolume + sellVolume),
                                             static_cast<long long>(buyCount + sellCount)));
}

void CMarketMakerView::ShowError(const std::string& text) { Box(MB_OK, text, "Ошибка!"); }

void CMarketMakerView::ShowNotice(const std::string& text) { Box(MB_OK, text, GetTitle()); }

// The frame's caption carries the wait after the window's title.
void CMarketMakerView::ShowWaiting(const std::string& text) {
    // An empty text ends the wait and puts the plain title back. A view without a parent has no
    // caption to change.
    const std::string caption = text.empty() ? GetTitle() : GetTitle() + " " + text;
    if (const HWND frame = ::GetParent(m_hWnd)) ::SetWindowText(frame, caption.c_str());
}

// ---- actions ----

void CMarketMakerView::OnScroll(WORD request, int thumb) {
    const HWND bar = GetDlgItem(IDC_MMR_SHARE_BAR);
    // A scroll bar control does not move by itself: the request says what the user did, and the
    // new position is worked out and set here.
    const int current = static_cast<int>(SendMessage(bar, SBM_GETPOS, 0, 0));
    int position = current;
    switch (request) {
        case SB_LINELEFT:
            position -= 1;
            break;
        case SB_LINERIGHT:
            position += 1;
            break;
        case SB_PAGELEFT:
            // One step of the bar is 0.1 per cent, so an arrow moves the share by 0.1 and a page
            // by 5 per cent.
            position -= 50;
            break;
        case SB_PAGERIGHT:
            position += 50;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            position = thumb;
            break;
        default:
            break;
    }
    int low = 0, high = kShareSteps;
    SendMessage(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    // From 980 a page to the right would give 1030 and is held at 1000, a share of 100 per cent.
    position = std::clamp(position, 0, high);
    // Requests that move nothing, such as the closing SB_ENDSCROLL or an arrow at the end of the
    // range, stop here.
    if (position == current) return;
    SendMessage(bar, SBM_SETPOS, position, TRUE);
    // Position 337 becomes a sell share of 33.7 and a buy share of 66.3; the spread box is read
    // and written back in its usual format.
    ShowSpread(ReadSpread(), position / 10.0);
}

void CMarketMakerView::OnStartStop() {
    if (m_robot->IsRunning()) {
        m_robot->Stop();
        RefreshState();
        return;
    }
    // The controls are applied before the checks, and the checks look at what the robot then
    // holds. A refused start therefore still leaves the new settings in the robot, though they are
    // not saved and it does not start.
    ReadControls();
    m_robot->ApplySettings(m_copy);
    const SMMSettings& s = m_robot->GetSettings();
    if (s.mul == 0) {
        Box(MB_OK, "Вы не ввели множитель!", "Ошибка");
        return;
    }
    const SSecurityInfo destination = m_robot->GetDestination();
    // A row id of -1 means the destination instrument is not known, so there would be no price
    // step for the next check.
    if (destination.rowId == -1) {
        Box(MB_OK, "Инструмент не доступен (отсутствует security)!", "Ошибка");
        return;
    }
    // A spread that rounding to the price step would alter is refused with the step named, so the
    // user picks a valid one instead of having it changed unnoticed.
    if (RoundToPriceStep(s.spread, destination, true) != s.spread) {
        Box(MB_OK,
            MarketMakerFormat("Спред не соответствует шагу цены для этого инструмента (%f)!",
                              destination.minStep),
            "Ошибка!");
        return;
    }
    // The settings are saved once the checks have passed and before the robot starts.
    m_robot->GetOwner().SaveSettings();
    m_robot->Start(true);
    RefreshState();
}

// Sets the multiplier to the destination's price divided by the source's. With a source at 101 and
// 99 and a destination at 251 and 249 the middles are 100 and 250, and the multiplier becomes 2.5.
void CMarketMakerView::ComputeMultiplier() {
    if (!m_robot->GetMarket().IsConnectionActive()) return;
    const SMarkets markets = GetSelectedMarkets();
    const SInstruments instruments = GetSelectedInstruments(markets);
    // The tables are searched by the instrument's name, not by the short name the selection gives.
    const std::string source = Model().GetInstrument(markets.source, instruments.source).name;
    const std::string destination = Model().GetInstrument(markets.destination, instruments.destination).name;
    // False means the market has no table to read and ends the calculation. A table without the
    // instrument's row still gives true and leaves the value as it was set at the start.
    const auto price = [&](const std::string& market, const std::string& code, double& value, bool show) {
        IMarketMakerMarket& server = m_robot->GetMarket();
        const std::string quotes = server.GetMarketTableName(market, kQuotesKind);
        const std::string trades = server.GetMarketTableName(market, kTradesKind);
        const std::string name = !quotes.empty()  ? quotes + "*"
                                 : trades.empty() ? std::string()
                                                  : trades + "*";
        if (name.empty() || !server.GetTable(name)) return false;
        double ask = 0, bid = 0, last = 0;
        bool fromQuotes = true;
        if (!ReadQuote(market, code, ask, bid, last, fromQuotes)) return true;
        // Quotes give the middle of ask and bid; the trades table gives the last price.
        value = fromQuotes ? (ask + bid) * 0.5 : last;
        // Shows the source prices just read, so that the screen matches the numbers behind the
        // multiplier. The destination is read with show off, as its prices do not belong in the
        // source boxes.
        if (show && fromQuotes) ShowPrices(ask, bid, -1, -1);
        return true;
    };
    double p = 1.0, q = 0.0;
    if (!price(markets.source, source, p, true) || !price(markets.destination, destination, q, false)) return;
    SetText(IDC_MMR_THRESHOLD, MarketMakerFormat("%f", TypedNumberOr(Text(IDC_MMR_THRESHOLD), 0)));
    // A source without a price gives no multiplier: the one typed stays.
    if (p > 0 && std::isfinite(q / p)) SetText(IDC_MMR_MULTIPLIER, MarketMakerFormat("%f", q / p));
    // The quotes shown so far were reckoned with the old multiplier, so they are worked out again
    // with the one just written.
    ShowPrices(-2, -2, -1, -1);
}

void CMarketMakerView::OnConfigurations() {
    // The dialog saves the robot's settings, not the controls, so the robot first gets the copy
    // made by the last read of the controls.
    m_robot->ApplySettings(m_copy);
    CMarketMakerSaveDlg dialog(*m_robot);
    dialog.DoModal(GetActiveWindow());
}

void CMarketMakerView::OnClose() {
    // WM_CLOSE and WM_DESTROY both lead here, and the robot must be closed once. The flag is set
    // before any work, so a message arriving during Close is turned away too.
    if (m_closed) return;
    m_closed = true;
    KillTimer(m_hWnd, kRefreshTimer);
    KillTimer(m_hWnd, kPricesTimer);
    if (m_background) DeleteObject(m_background);
    m_background = nullptr;
    m_robot->Close();
}

// Gives the buy and sell controls their colour. A result of 0 means the control is not one of them
// and is left to the default handling.
LRESULT CMarketMakerView::OnColor(HDC dc, HWND control) {
    const auto found = m_colors.find(control);
    if (found == m_colors.end()) return 0;
    // One brush is made at first need and reused. Windows does not delete a brush returned for
    // these messages, so the view owns it until OnClose or the destructor.
    if (!m_background) m_background = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, found->second ? kBuyColor : kSellColor);
    return reinterpret_cast<LRESULT>(m_background);
}

BOOL CMarketMakerView::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_MMR_START:
            if (code == BN_CLICKED) OnStartStop();
            return TRUE;
        case IDC_MMR_CANCEL_ALL:
        case IDC_MMR_CANCEL_ASK:
        case IDC_MMR_CANCEL_BID:
            if (code == BN_CLICKED)
                m_robot->CancelOrders(id == IDC_MMR_CANCEL_ALL   ? MarketMakerRobot::kAllSides
                                      : id == IDC_MMR_CANCEL_ASK ? MarketMakerRobot::kSellSide
                                                                 : MarketMakerRobot::kBuySide);
            return TRUE;
        case IDC_MMR_COMPUTE:
            if (code == BN_CLICKED) ComputeMultiplier();
            return TRUE;
        case IDC_MMR_JOURNAL:
            if (code == BN_CLICKED) m_robot->ShowJournal();
            return TRUE;
        case IDC_MMR_CONFIGURATIONS:
            if (code == BN_CLICKED) OnConfigurations();
            return TRUE;
        case IDC_MMR_DO_ASK:
        case IDC_MMR_DO_BID:
            if (code == BN_CLICKED) RefreshState();
            return TRUE;
        case IDC_MMR_APPLY:
            // Accepted without a control handle alone, as from a menu or from code; a notification
            // by a control with this id goes to the base class.
            if (control) break;
            ReadControls();
            m_robot->ApplySettings(m_copy);
            RefreshState();
            return TRUE;
        case IDC_MMR_IGNORED:
            return TRUE;
        case IDC_MMR_SRC_MARKET:
        case IDC_MMR_DEST_MARKET:
            if (code == CBN_SELCHANGE) {
                // The lists must be refilled for the new market before RefreshState reads them, or
                // the copy would pair the new market with an instrument of the old one.
                FillInstrumentsAndAccounts();
                RefreshState();
            }
            return TRUE;
        case IDC_MMR_SRC_INSTRUMENT:
        case IDC_MMR_DEST_INSTRUMENT:
            if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS) RefreshState();
            return TRUE;
        case IDC_MMR_THRESHOLD:
        case IDC_MMR_MULTIPLIER:
            if (code == EN_KILLFOCUS) RefreshState();
            return TRUE;
        case IDC_MMR_SELL_SHARE:
        case IDC_MMR_SPREAD:
            // Done on leaving the box, not at each key, because ShowSpread rewrites the text and
            // would disturb the typing.
            if (code == EN_KILLFOCUS) {
                ShowSpread(ReadSpread(), ReadShare());
                RefreshState();
            }
            return TRUE;
        case IDC_MMR_BUY_SHARE:
            if (code == EN_KILLFOCUS) {
                // The buy share is turned into the stored sell share: 30 gives 70, and 130 gives
                // -30, held at 0, after which the buy box shows 100.
                ShowSpread(ReadSpread(),
                           std::clamp(100 - TypedNumberOr(Text(IDC_MMR_BUY_SHARE), 0), 0.0, 100.0));
                RefreshState();
            }
            return TRUE;
        default:
            break;
    }
    return Dialog::OnCommand(id, code, control);
}

BOOL CMarketMakerView::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kRefreshTimer) {
                // At work the robot's prices are shown as it makes them; the second checks its period.
                if (m_robot->IsRunning())
                    m_robot->CheckWorkingPeriod();
                else
                    RefreshState();
            } else if (wParam == kPricesTimer && !m_robot->IsRunning()) {
                // Rereads the source prices and reckons the quotes anew. At work this is skipped,
                // so it does not overwrite the robot's own prices.
                ShowPrices(-1, -1, -1, -1);
            }
            result = 0;
            return TRUE;
        case WM_SIZE: {
            RECT rect{};
            GetWindowRect(m_hWnd, &rect);
            // Puts the window back to its fixed size. Setting the size brings another WM_SIZE, and
            // the comparison ends that round once the size is right.
            if (const SIZE size = GetFixedSize();
                rect.right - rect.left != size.cx || rect.bottom - rect.top != size.cy)
                SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
            break;
        }
        case WM_HSCROLL:
            if (reinterpret_cast<HWND>(lParam) == GetDlgItem(IDC_MMR_SHARE_BAR)) {
                // The thumb position comes in the upper 16 bits, wide enough for the bar's range
                // of 0 to 1000.
                OnScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
                RefreshState();
                result = 0;
                return TRUE;
            }
            break;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->code == DTN_DATETIMECHANGE &&
                (header->idFrom == IDC_MMR_TIME_FROM || header->idFrom == IDC_MMR_TIME_TO)) {
                RefreshState();
                result = 0;
                return TRUE;
            }
            break;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            // A zero result falls through to the base class, which colours the remaining controls
            // as usual.
            if (const LRESULT brush =
                    OnColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
                result = brush;
                return TRUE;
            }
            break;
        case WM_CLOSE:
        case WM_DESTROY:
            // Just releases what the view holds; the message goes on to the base class, which
            // still has to handle the closing itself.
            OnClose();
            break;
        default:
            break;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
