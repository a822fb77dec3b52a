/*
 * Builds the dialog strips that show sums for orders, deals, margin and portfolio views.
 * CreateTotals chooses and names a panel; its Create then makes the window, where OnInitDialog
 * measures the controls before OnInit runs. Orders sums come from the server, deals and margin
 * open a representation of their own over a totals table, the portfolio strip walks the view's
 * rows, and the FEV strip is handed its values. Numbers reach the controls through SetNumberText.
 * Orders and deals keep plain pointers to the view's representation, so Destroy must come before
 * that representation goes.
 */
#include "terminal/tableview/ui/TotalsPanels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentation.h"
#include "terminal/tableview/TableViewServer.h"

namespace {

// CreateTotals and CTotalsDeals::Create both ask for the table by this type, so they agree on
// whether a market has one.
constexpr int kTotalsTableType = 13;
constexpr int kPortfolioTableType = 10;
// A broker chain longer than this is taken as a loop in the clients' table.
constexpr int kBrokerChainLimit = 64;

// Gives -1 for a column the table lacks; callers test for it before casting the index to unsigned.
int ColumnOf(const QvDb2::CTable& table, const char* acronym) { return table.GetColumnIndex(acronym, -1); }

// The client ids a filter entry names; values that are no number are left out.
std::set<std::int64_t> ClientIds(const QvDb2::SColumnFilter& entry) {
    // Leading digits are enough: "12abc" counts as 12, while "abc" moves the end pointer nowhere
    // and is skipped. The set drops repeated ids.
    std::set<std::int64_t> ids;
    for (const CVarType& value : entry.values) {
        const char* text = value.GetString();
        char* end = nullptr;
        const long long id = std::strtoll(text, &end, 10);
        if (end != text) ids.insert(id);
    }
    return ids;
}

}  // namespace

// Prints with two decimals and commas between thousands, working on text: 1234.565 is printed as
// 1234.565000, its digits 123456 are rounded up by the third decimal to 123457, and the result is
// 1,234.57.
std::string FormatTotalsNumber(double value) {
    char raw[64];
    std::snprintf(raw, sizeof raw, "%f", value);
    std::string text = raw;
    // The sign is taken off first so that rounding and grouping see digits only; it is put back at
    // the end.
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    const size_t point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Three decimals are ensured, since the third one is read below to decide the rounding.
    fraction.resize(std::max<size_t>(fraction.size(), 3), '0');
    // The digits are rounded as written, half away from zero.
    std::string digits = whole + fraction.substr(0, 2);
    // The carry runs left over nines: 0.995 has digits 099 and becomes 100, shown as 1.00. If all
    // are nines a digit is added in front: 9.999 goes from 999 to 1000 and is shown as 10.00.
    if (fraction[2] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<size_t>(i)];
    }
    whole = digits.substr(0, digits.size() - 2);
    fraction = digits.substr(digits.size() - 2);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three, but not before
        // the first: 1234567 gets them at i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    // A small negative value that rounds to nothing loses its sign: -0.001 is shown as 0.00 and
    // not as -0.00.
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction == "00";
    return (negative && !zero ? "-" : "") + grouped + "." + fraction;
}

// ---- the strip ----

CTotalsPanel::CTotalsPanel(UINT dialog, int height, HWND parent, ITableViewServer& server)
    : Dialog(dialog), m_server(server), m_parent(parent), m_height(height) {}

// The window goes before the font, because its value controls use the bold font as long as they
// exist.
CTotalsPanel::~CTotalsPanel() {
    if (m_hWnd) ::DestroyWindow(m_hWnd);
    if (m_bold) DeleteObject(m_bold);
}

bool CTotalsPanel::Create() {
    if (!Dialog::Create(m_parent)) return false;
    // The sunken edge is taken off after creation, and the style is written only if the dialog has
    // it.
    const LONG exStyle = GetWindowLong(m_hWnd, GWL_EXSTYLE);
    if (exStyle & WS_EX_CLIENTEDGE) SetWindowLong(m_hWnd, GWL_EXSTYLE, exStyle & ~WS_EX_CLIENTEDGE);
    return true;
}

void CTotalsPanel::Destroy() {
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

// A text longer than 127 bytes comes back cut, and an item that does not exist gives an empty
// string.
std::string CTotalsPanel::GetItemText(int id) const {
    char text[128] = {};
    GetWindowText(GetDlgItem(id), text, sizeof text);
    return text;
}

// Prepares what the other methods build on: the bold font, the width and the controls' places as
// the template has them. OnInit comes last, so a derived panel finds all of this ready.
BOOL CTotalsPanel::OnInitDialog(HWND, LPARAM) {
    const auto font = reinterpret_cast<HFONT>(SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    LOGFONT bold{};
    // The bold font is a copy of the dialog's own with a heavier weight, so face and size stay the
    // same. If the dialog reports no font, the values keep theirs.
    if (font && GetObject(font, sizeof bold, &bold)) {
        bold.lfWeight = 700;
        m_bold = CreateFontIndirect(&bold);
    }
    if (m_bold)
        for (const int id : ValueItems())
            if (const HWND value = GetDlgItem(id))
                SendMessage(value, WM_SETFONT, reinterpret_cast<WPARAM>(m_bold), TRUE);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_templateWidth = client.right - client.left;
    // The places are recorded once, and Layout computes from them each time, so repeated resizing
    // cannot add up rounding errors. Within a line captions and values alternate, starting with a
    // caption.
    for (const std::vector<int>& line : ResizeLines()) {
        std::vector<SPlaced> placed;
        for (const int id : line) {
            RECT rect{};
            const HWND item = GetDlgItem(id);
            if (!item) continue;
            GetWindowRect(item, &rect);
            MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
            placed.push_back({id, rect});
        }
        m_lines.push_back(std::move(placed));
    }
    OnInit();
    // FALSE tells the dialog manager not to set the focus, so the new strip does not take the
    // keyboard.
    return FALSE;
}

BOOL CTotalsPanel::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
    // A size message that comes before OnInitDialog finds no recorded lines, and Layout then moves
    // nothing.
    if (message == WM_SIZE) {
        Layout(static_cast<short>(LOWORD(lParam)));
        result = 0;
        return TRUE;
    }
    if (message == WM_TIMER) {
        OnTimer(static_cast<UINT_PTR>(wParam));
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Extra width beyond the template goes to the line's values in equal shares; each caption moves by the
// shares of the values before it.
void CTotalsPanel::Layout(int width) {
    // With 90 extra pixels and three caption and value pairs each share is 30: the first value
    // grows by 30, the second pair moves by 30, the third by 60. A window narrower than the
    // template gives 0 extra, so the controls keep their template places.
    const int extra = std::max(0, width - m_templateWidth);
    for (const std::vector<SPlaced>& line : m_lines) {
        const int values = static_cast<int>(line.size() / 2);
        if (values == 0) continue;
        const int share = extra / values;
        for (size_t i = 0; i < line.size(); ++i) {
            const RECT& r = line[i].rect;
            const int shift = share * static_cast<int>(i / 2);
            // Odd entries are the values, and they alone grow; a caption keeps its width.
            const int grow = i % 2 == 1 ? share : 0;
            SetWindowPos(GetDlgItem(line[i].id), nullptr, r.left + shift, r.top, r.right - r.left + grow,
                         r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void CTotalsPanel::SetNumberText(int id, double value, bool autosize, int minimumChars) {
    const HWND item = GetDlgItem(id);
    if (!item) return;
    const std::string text = FormatTotalsNumber(value);
    SetWindowText(item, text.c_str());
    if (!autosize) return;
    // The width allows 7 pixels a character. The text 1,234.57 has 8 characters, so with a minimum
    // of 12 the control becomes 84 pixels wide.
    const int width = 7 * std::max(static_cast<int>(text.size()), minimumChars);
    RECT rect{};
    GetWindowRect(item, &rect);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(item, nullptr, rect.left, rect.top, width, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(item, nullptr, TRUE);
}

void CTotalsPanel::ShowItem(int id, bool shown) {
    if (const HWND item = GetDlgItem(id)) ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

// ---- orders ----

CTotalsOrders::CTotalsOrders(bool kzt, HWND parent, ITableViewServer& server)
    : CTotalsPanel(kzt ? IDD_TOTALS_ORDERS_KZT : IDD_TOTALS_ORDERS, 20, parent, server) {}

std::vector<int> CTotalsOrders::ValueItems() const { return {IDC_TOTALS_BUY, IDC_TOTALS_SELL}; }

std::vector<std::vector<int>> CTotalsOrders::ResizeLines() const {
    return {{IDC_TOTALS_BUY_CAPTION, IDC_TOTALS_BUY, IDC_TOTALS_SELL_CAPTION, IDC_TOTALS_SELL}};
}

void CTotalsOrders::OnInit() { SetTimer(m_hWnd, kTimer, kPeriod, nullptr); }

// The timer is stopped and m_last cleared before the window goes, so no tick can reach a
// representation that may be gone. Clearing m_last also makes the next Schedule calculate at once.
void CTotalsOrders::Destroy() {
    if (m_hWnd) KillTimer(m_hWnd, kTimer);
    m_last = nullptr;
    CTotalsPanel::Destroy();
}

// The first notification is calculated at once; later ones wait for the next tick, so a burst of
// filter changes costs one pass.
void CTotalsOrders::Schedule(QvDb2::CTableRepresentationBase& representation) {
    m_pending = true;
    // A null m_last marks the first notification since the start or since Destroy.
    if (!m_last) {
        Calculate(representation);
        m_last = &representation;
        m_pending = false;
        return;
    }
    // Only the latest representation is kept: ten notifications between two ticks lead to one
    // calculation, over the last one given.
    m_last = &representation;
}

void CTotalsOrders::OnTimer(UINT_PTR id) {
    // A tick with nothing pending does no work, so the timer can keep running while the view is
    // idle.
    if (id != kTimer || !m_pending || !m_last) return;
    Calculate(*m_last);
    m_pending = false;
}

// Without a client filter the server's total for the whole table is shown. With one, the totals of
// the clients that pass the filter are added up here.
void CTotalsOrders::Calculate(QvDb2::CTableRepresentationBase& representation) {
    try {
        if (!representation.IsConnected()) return;
        const QvDb2::CTable& table = representation.GetTableByTableIndex(0);
        const std::string name = table.GetName();
        const int clientColumn = ColumnOf(table, "I_CLIENT_NAME");
        QvDb2::ColumnFilterMap filters;
        representation.GetFilterValues(filters);
        const auto entry = clientColumn >= 0 ? filters.find(clientColumn) : filters.end();
        SOrderTotals totals;
        if (entry == filters.end()) {
            // When the server has no totals for the table, zeros are shown and not the numbers of
            // an earlier calculation.
            if (!m_server.GetOrderTotals(name, totals)) totals = {};
        } else {
            std::map<std::int64_t, SOrderTotals> clients;
            m_server.GetClientOrderTotals(name, clients);
            const std::set<std::int64_t> named = ClientIds(entry->second);
            for (const auto& [client, volumes] : clients) {
                // Skips a client when being named equals the filter's negation. With client 5
                // named, a plain filter counts 5 and skips 7; a negated one skips 5 and counts 7.
                if ((named.count(client) != 0) == entry->second.isNot) continue;
                totals.buy += volumes.buy;
                totals.sell += volumes.sell;
            }
        }
        SetNumberText(IDC_TOTALS_BUY, totals.buy, false, 0);
        SetNumberText(IDC_TOTALS_SELL, totals.sell, false, 0);
    } catch (const Win32::CException&) {
        // The shown sums stay.
    }
}

// ---- deals ----

namespace {

// This array and the two after it run in parallel: one index stands for the summed column, its
// value control and its caption, and the loops use the same index into m_columns. A change in one
// needs the same change in the others.
const char* const kDealsSums[6] = {
    "I_BOUGHT", "I_SOLD", "I_VOLRUB", "I_BROKER_COMMISSION", "I_EXCHANGE_COMMISSION", "I_COMMISSION"};
const int kDealsValues[6] = {IDC_TOTALS_BOUGHT,     IDC_TOTALS_SOLD,         IDC_TOTALS_VOLRUB,
                             IDC_TOTALS_BROKER_FEE, IDC_TOTALS_EXCHANGE_FEE, IDC_TOTALS_FEE};
const int kDealsCaptions[6] = {IDC_TOTALS_BOUGHT_CAPTION,       IDC_TOTALS_SOLD_CAPTION,
                               IDC_TOTALS_VOLRUB_CAPTION,       IDC_TOTALS_BROKER_FEE_CAPTION,
                               IDC_TOTALS_EXCHANGE_FEE_CAPTION, IDC_TOTALS_FEE_CAPTION};

}  // namespace

CTotalsDeals::CTotalsDeals(bool kzt, HWND parent, ITableViewServer& server)
    : CTotalsPanel(kzt ? IDD_TOTALS_DEALS_KZT : IDD_TOTALS_DEALS, 35, parent, server) {}

// The own representation sends its events to this object, so it is released first, while the
// object's members still exist.
CTotalsDeals::~CTotalsDeals() { m_own.reset(); }

std::vector<int> CTotalsDeals::ValueItems() const {
    return {std::begin(kDealsValues), std::end(kDealsValues)};
}

// Each of the two lines shares out the extra width on its own, so columns of equal template width
// stay aligned.
std::vector<std::vector<int>> CTotalsDeals::ResizeLines() const {
    return {{IDC_TOTALS_BOUGHT_CAPTION, IDC_TOTALS_BOUGHT, IDC_TOTALS_SOLD_CAPTION, IDC_TOTALS_SOLD,
             IDC_TOTALS_VOLRUB_CAPTION, IDC_TOTALS_VOLRUB},
            {IDC_TOTALS_BROKER_FEE_CAPTION, IDC_TOTALS_BROKER_FEE, IDC_TOTALS_EXCHANGE_FEE_CAPTION,
             IDC_TOTALS_EXCHANGE_FEE, IDC_TOTALS_FEE_CAPTION, IDC_TOTALS_FEE}};
}

bool CTotalsDeals::Create() {
    if (!CTotalsPanel::Create()) return false;
    QvDb2::CDataSource* source = m_server.GetMainDataSource();
    const std::string table = m_server.GetMarketTableName(m_name, kTotalsTableType);
    // A missing source or table is no failure: the strip exists, but without an own representation
    // nothing is resolved or summed here.
    if (!source || table.empty()) return true;
    m_own.reset(QvDb2::CreateTableRepresentation(*source, table.c_str(), nullptr, nullptr, -1, true, true));
    // The events are connected before the Refresh, so whatever it reports can already reach this
    // object.
    m_own->SetEvents(this);
    m_own->Refresh();
    ResolveColumns();
    return true;
}

void CTotalsDeals::Destroy() {
    m_own.reset();
    m_view = nullptr;
    CTotalsPanel::Destroy();
}

// Takes the client filter over from the view. The view's table and the totals table may have the
// client column at different places, so the values are read at one index and stored at the other.
void CTotalsDeals::OnViewChanged(QvDb2::CTableRepresentationBase& representation) {
    m_view = &representation;
    try {
        if (!representation.IsConnected()) return;
        const int viewColumn = ColumnOf(representation.GetTableByTableIndex(0), "I_CLIENT_NAME");
        if (viewColumn < 0) return;
        std::vector<CVarType> values;
        representation.GetFilter().GetFilterValuesAt(viewColumn, values);
        const bool isNot = representation.GetFilter().Get_IsNotAt(viewColumn);
        m_filter.ClearFilterAt(m_clientColumn);
        if (values.empty()) m_filter = QvDb2::CTableFilter();
        for (const CVarType& value : values) m_filter.SetFilterValueAt(m_clientColumn, value);
        m_filter.Set_IsNotAt(m_clientColumn, isNot);
        // If the own table is not connected yet, the filter waits in m_filter until a later
        // Recalculate uses it.
        if (m_own && m_own->IsConnected()) Recalculate();
    } catch (const Win32::CException&) {
    }
}

// The filter is the same but the rows may not be, and under a negated filter RefineFilter reads
// the clients from the view's rows.
void CTotalsDeals::OnViewReloaded(QvDb2::CTableRepresentationBase& representation) {
    m_view = &representation;
    Recalculate();
}

// Finds the summed columns in the totals table by name. A sum whose column is missing is hidden
// together with its caption, and its -1 makes Recalculate pass over it.
void CTotalsDeals::ResolveColumns() {
    if (!m_own || !m_own->IsConnected()) return;
    const QvDb2::CTable& table = m_own->GetTableByTableIndex(0);
    for (int i = 0; i < 6; ++i) {
        m_columns[i] = ColumnOf(table, kDealsSums[i]);
        if (m_columns[i] >= 0) continue;
        ShowItem(kDealsCaptions[i], false);
        ShowItem(kDealsValues[i], false);
    }
    m_clientColumn = std::max(0, ColumnOf(table, "I_CLIENT_NAME"));
    // As long as no view has reported, RefineFilter has no view to work with and the values read
    // N/A.
    Recalculate();
}

// Follows the broker codes upwards from a client until one is in the set or the chain ends at -1.
// With 10 and 20 in the set, 15 as the broker of 10 and 20 as the broker of 15, the answer for 10
// is true.
bool CTotalsDeals::HasAncestorInSet(std::int64_t client, const std::set<std::int64_t>& clients) {
    // A chain that comes back to a code it passed is a loop in the data: it reaches nothing new.
    std::set<std::int64_t> visited{client};
    std::int64_t code = m_server.GetClientBrokerCode(client);
    for (int depth = 0; code != -1 && depth < kBrokerChainLimit; ++depth) {
        // The client itself counts as visited, so one that is its own broker ends here with false.
        if (!visited.insert(code).second) return false;
        if (clients.count(code)) return true;
        code = m_server.GetClientBrokerCode(code);
    }
    return false;
}

// Gathers the clients to be summed, removes those that stand under another of them, and sets the
// result as the filter of the own representation. Its failures are exceptions, which Recalculate
// turns into N/A.
void CTotalsDeals::RefineFilter() {
    if (!m_view || !m_own || !m_view->IsConnected() || !m_own->IsConnected())
        throw Win32::CException("CTotalsDeals::RefineFilter", "Unable to calculate deals totals");
    QvDb2::CTable& own = m_own->GetTableByTableIndex(0);
    std::set<std::int64_t> clients;
    std::vector<CVarType> values;
    m_filter.GetFilterValuesAt(m_clientColumn, values);
    // With no client filter the clients of the whole totals table are taken, except id 0.
    if (values.empty()) {
        std::vector<QvDb2::CRow> rows;
        own.GetAllRows(rows);
        for (const QvDb2::CRow& row : rows)
            clients.insert(row.GetField(static_cast<unsigned>(m_clientColumn)).GetInt64());
        clients.erase(0);
    } else if (m_filter.Get_IsNotAt(m_clientColumn)) {
        QvDb2::CTable& viewTable = m_view->GetTableByTableIndex(0);
        const int viewColumn = ColumnOf(viewTable, "I_CLIENT_NAME");
        if (viewColumn < 0)
            throw Win32::CException("CTotalsDeals::RefineFilter", "The view's table names no clients");
        // A negated filter names only who is left out, so the remaining clients are read from the
        // rows the view shows. A row that cannot be read is skipped and the others still count.
        const unsigned count = m_view->GetCachedRowCount();
        std::vector<std::int64_t> keys(count);
        keys.resize(m_view->GetRowKeys(keys.data(), count, 0));
        for (const std::int64_t key : keys) {
            try {
                clients.insert(viewTable.GetField(key, static_cast<unsigned>(viewColumn)).GetInt64());
            } catch (const Win32::CException&) {
            }
        }
    } else {
        for (const CVarType& value : values) clients.insert(value.GetInt64());
    }
    std::set<std::int64_t> kept;
    // A client whose broker chain leads to another client in the set is left out, so the two are
    // not both summed. Of 10, 20 and 30, with 20 as the broker of 10, the clients 20 and 30
    // remain.
    for (const std::int64_t client : clients)
        if (!HasAncestorInSet(client, clients)) kept.insert(client);
    // Nothing remains when no client was found, or when the clients found are each other's
    // brokers. An empty filter would name no client at all, so the calculation stops here.
    if (kept.empty())
        throw Win32::CException("CTotalsDeals::RefineFilter", "No cliens refined to calculate deals totals");
    QvDb2::CTableFilter filter;
    for (const std::int64_t client : kept)
        filter.SetFilterValueAt(m_clientColumn, CVarType(static_cast<ULONG>(client)));
    const int board = ColumnOf(own, "TRADEBOARD");
    // If the totals table has a board column, its rows are also limited to the panel's own market.
    if (board >= 0) filter.SetFilterValueAt(board, CVarType(m_name.c_str()));
    m_own->SetFilter(filter);
}

// Errors are caught at two levels. A failure while choosing the clients leaves nothing to show and
// gives N/A; a failure while reading rows ends the loop but keeps what was added.
void CTotalsDeals::Recalculate() {
    try {
        RefineFilter();
        double sums[6] = {};
        try {
            // RefineFilter has already narrowed the own representation, so no row needs checking
            // here.
            for (unsigned i = 0; i < m_own->GetCachedRowCount(); ++i) {
                QvDb2::CRow row;
                m_own->GetTableAndRow(i, &row, nullptr);
                for (int c = 0; c < 6; ++c)
                    if (m_columns[c] >= 0)
                        sums[c] += row.GetField(static_cast<unsigned>(m_columns[c])).GetDouble();
            }
        } catch (const Win32::CException&) {
            // The sums so far are shown.
        }
        for (int c = 0; c < 6; ++c) SetNumberText(kDealsValues[c], sums[c], false, 0);
    } catch (const Win32::CException&) {
        for (const int id : kDealsValues) SetDlgItemText(m_hWnd, id, "N/A");
    }
}

// ---- margin ----

namespace {

// Each value by the position of its column in the margin totals table's row.
const std::pair<int, int> kMarginValues[7] = {{1, 1261}, {2, 1263}, {4, 1267}, {3, 1265},
                                              {5, 1269}, {6, 1271}, {7, 1273}};

}  // namespace

CTotalsMargin::CTotalsMargin(HWND parent, ITableViewServer& server)
    : CTotalsPanel(IDD_TOTALS_MARGIN, 52, parent, server) {}

CTotalsMargin::~CTotalsMargin() { m_own.reset(); }

std::vector<int> CTotalsMargin::ValueItems() const { return {1261, 1263, 1267, 1265, 1269, 1271, 1273}; }

// The pairs ending in 1275 and 1277 take part in sharing the width, though ShowValues writes no
// number to them and ValueItems does not make them bold.
std::vector<std::vector<int>> CTotalsMargin::ResizeLines() const {
    return {{1260, 1261, 1262, 1263, 1274, 1275},
            {1266, 1267, 1264, 1265, 1268, 1269},
            {1270, 1271, 1272, 1273, 1276, 1277}};
}

bool CTotalsMargin::Create() {
    if (!CTotalsPanel::Create()) return false;
    QvDb2::CDataSource* source = m_server.GetMainDataSource();
    if (!source) return true;
    // Tests for a name that begins with TQ: TQBR uses the first table, any name without that start
    // uses the second.
    const char* table = m_name.rfind("TQ", 0) == 0 ? "TOTAL_MARGIN_TQ" : "TOTAL_MARGIN";
    m_own.reset(QvDb2::CreateTableRepresentation(*source, table, nullptr, nullptr, -1, true, true));
    m_own->SetEvents(this);
    m_own->Refresh();
    // Shows a row that is already there at once, without waiting for an event.
    ShowValues();
    return true;
}

void CTotalsMargin::Destroy() {
    m_own.reset();
    CTotalsPanel::Destroy();
}

// Reads just the first row of the margin totals. With no connection or no row the texts stay as
// they are.
void CTotalsMargin::ShowValues() {
    try {
        if (!m_own || !m_own->IsConnected() || m_own->GetCachedRowCount() == 0) return;
        QvDb2::CRow row;
        m_own->GetTableAndRow(0, &row, nullptr);
        // Columns are taken by fixed position and not by name, so kMarginValues must be changed
        // along with the table's layout.
        for (const auto& [column, id] : kMarginValues) {
            const double value = row.GetField(static_cast<unsigned>(column)).GetDouble();
            SetNumberText(id, value, false, 0);
        }
    } catch (const Win32::CException&) {
        // A short row leaves the values as they were.
    }
}

// ---- portfolio ----

CTotalsPortfolio::CTotalsPortfolio(int variant, HWND parent, ITableViewServer& server)
    : CTotalsPanel(IDD_TOTALS_PORTFOLIO, 40, parent, server), m_variant(variant) {}

std::vector<int> CTotalsPortfolio::ValueItems() const {
    return {IDC_TOTALS_ENTRY, IDC_TOTALS_CURRENT, IDC_TOTALS_YIELD, IDC_TOTALS_FOURTH};
}

// Sets the captions by variant: 0, 1 and 2 replace some of them, and any other variant keeps the
// texts of the template. The fourth pair is visible for variant 1 only.
void CTotalsPortfolio::OnInit() {
    const auto caption = [&](int id, UINT text) {
        SetDlgItemText(m_hWnd, id, platform::ui::LoadStringText(text).c_str());
    };
    const bool cets = m_variant == 1;
    ShowItem(IDC_TOTALS_FOURTH_CAPTION, cets);
    ShowItem(IDC_TOTALS_FOURTH, cets);
    if (m_variant == 0) {
        caption(IDC_TOTALS_CURRENT_CAPTION, IDS_TOTALS_TQ_CURRENT);
    } else if (cets) {
        caption(IDC_TOTALS_ENTRY_CAPTION, IDS_TOTALS_CETS_ENTRY);
        caption(IDC_TOTALS_CURRENT_CAPTION, IDS_TOTALS_CETS_CURRENT);
        caption(IDC_TOTALS_YIELD_CAPTION, IDS_TOTALS_CETS_FREE);
    } else if (m_variant == 2) {
        caption(IDC_TOTALS_ENTRY_CAPTION, IDS_TOTALS_KASE_ENTRY);
        caption(IDC_TOTALS_CURRENT_CAPTION, IDS_TOTALS_KASE_CURRENT);
    }
}

// Moves a control to 20 pixels right of another, keeping its height on the strip and its size. The
// reference must already have its final place and width.
void CTotalsPortfolio::PlaceRightOf(int moved, int reference) {
    const HWND window = GetDlgItem(moved);
    const HWND anchor = GetDlgItem(reference);
    if (!window || !anchor) return;
    RECT own{}, ref{};
    GetWindowRect(window, &own);
    GetWindowRect(anchor, &ref);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&own), 2);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&ref), 2);
    SetWindowPos(window, nullptr, ref.right + 20, own.top, own.right - own.left, own.bottom - own.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
}

// Adds up the view's own rows. The variant decides which columns are read, which rows count and
// which way round the yield is subtracted; a failed read in the loop keeps the sums reached so
// far.
void CTotalsPortfolio::Calculate(QvDb2::CTableRepresentationBase& representation) {
    try {
        if (!representation.IsConnected()) return;
        const QvDb2::CTable& table = representation.GetTableByTableIndex(0);
        const bool tq = m_variant == 0;
        const bool cets = m_variant == 1;
        // Variant 1 counts every row and needs no type column. The others choose rows by type, so
        // without that column nothing is changed.
        const int type = cets ? -1 : ColumnOf(table, "I_INSTRUMENT_TYPE");
        if (!cets && type < 0) return;
        const int current = ColumnOf(table, cets ? "I_LIMIT_DEPO"
                                            : tq ? "I_TOTAL_RUB"
                                                 : "I_CURRENT_PORTFOLIO_RUB");
        const int withRepo = tq ? ColumnOf(table, "I_TOTAL_WITH_REPO_RUB") : -1;
        const int entry = ColumnOf(table, cets ? "I_LIMIT_SUM" : "I_OPEN_PORTFOLIO_RUB");
        const int netto = tq ? ColumnOf(table, "I_NETTO") : -1;
        const int fourth = cets ? ColumnOf(table, "I_TOTAL_RUB") : -1;
        const int clientColumn = ColumnOf(table, "I_CLIENT_NAME");
        // A missing column hides its value and caption. The yield needs at least one of the two
        // sums, and a missing one then counts as 0.
        ShowItem(IDC_TOTALS_CURRENT_CAPTION, current >= 0);
        ShowItem(IDC_TOTALS_CURRENT, current >= 0);
        ShowItem(IDC_TOTALS_ENTRY_CAPTION, entry >= 0);
        ShowItem(IDC_TOTALS_ENTRY, entry >= 0);
        ShowItem(IDC_TOTALS_YIELD_CAPTION, current >= 0 || entry >= 0);
        ShowItem(IDC_TOTALS_YIELD, current >= 0 || entry >= 0);

        double currentSum = 0, entrySum = 0, fourthSum = 0;
        std::string market;
        try {
            const unsigned count = representation.GetCachedRowCount();
            for (unsigned i = 0; i < count; ++i) {
                QvDb2::CRow row;
                const QvDb2::CTable& rowTable = representation.GetTableAndRow(i, &row, nullptr);
                // The market code is asked for until a row's table gives one, and then used for
                // the rest of the rows.
                if (market.empty()) market = m_server.GetTableMarketCode(rowTable.GetName());
                const auto field = [&](int column) { return row.GetField(static_cast<unsigned>(column)); };
                const std::int64_t client = clientColumn >= 0 ? field(clientColumn).GetInt64() : -1;
                const LONG instrumentType = cets ? 0 : field(type).GetLong();
                if (cets) {
                    if (fourth >= 0) fourthSum += field(fourth).GetDouble();
                } else if (instrumentType != 1 && instrumentType != 2) {
                    continue;
                }
                // Type 1 rows (money) look the flag up with no market, which the model reads as TQBR.
                bool repo = false;
                if (tq && client != -1) {
                    if (instrumentType == 2 && !market.empty())
                        repo = m_server.HasRepoLimits(client, market);
                    else if (instrumentType == 1)
                        repo = m_server.HasRepoLimits(client, std::string());
                }
                // The column with repo replaces the plain one for this row and is not added to it.
                // If the table lacks it, the plain column is used even when the flag is set.
                if (repo && withRepo >= 0)
                    currentSum += field(withRepo).GetDouble();
                else if (current >= 0)
                    currentSum += field(current).GetDouble();
                if (entry >= 0) entrySum += field(entry).GetDouble();
                // Only variant 0 looks this column up; there it is added to the entry sum on top
                // of the entry column.
                if (netto >= 0) entrySum += field(netto).GetDouble();
            }
        } catch (const Win32::CException&) {
            // The sums so far are shown.
        }
        // The length of the longest caption is the least width in characters for each value, so
        // short numbers do not pull the next pair under a caption.
        int minimum = 0;
        for (const int id : {IDC_TOTALS_ENTRY_CAPTION, IDC_TOTALS_CURRENT_CAPTION, IDC_TOTALS_YIELD_CAPTION,
                             IDC_TOTALS_FOURTH_CAPTION})
            minimum = std::max(minimum, static_cast<int>(GetItemText(id).size()));
        SetNumberText(IDC_TOTALS_CURRENT, currentSum, true, minimum);
        SetNumberText(IDC_TOTALS_ENTRY, entrySum, true, minimum);
        // With an entry sum of 1,000 and a current sum of 1,200 the result is 200, and in variant
        // 1 it is -200.
        SetNumberText(IDC_TOTALS_YIELD, cets ? entrySum - currentSum : currentSum - entrySum, true, minimum);
        SetNumberText(IDC_TOTALS_FOURTH, fourthSum, true, minimum);
        // The pairs are placed from left to right after the values have their new widths, because
        // each step reads the right edge that the one before has set.
        PlaceRightOf(IDC_TOTALS_CURRENT, IDC_TOTALS_ENTRY);
        PlaceRightOf(IDC_TOTALS_CURRENT_CAPTION, IDC_TOTALS_ENTRY);
        PlaceRightOf(IDC_TOTALS_YIELD, IDC_TOTALS_CURRENT);
        PlaceRightOf(IDC_TOTALS_YIELD_CAPTION, IDC_TOTALS_CURRENT);
        PlaceRightOf(IDC_TOTALS_FOURTH, IDC_TOTALS_YIELD);
        PlaceRightOf(IDC_TOTALS_FOURTH_CAPTION, IDC_TOTALS_YIELD);
    } catch (const Win32::CException&) {
    }
}

// ---- FEV portfolio ----

CTotalsPortfolioFev::CTotalsPortfolioFev(HWND parent, ITableViewServer& server)
    : CTotalsPanel(IDD_TOTALS_FEV, 20, parent, server) {}

std::vector<int> CTotalsPortfolioFev::ValueItems() const {
    return {IDC_TOTALS_FEV_RESULT, IDC_TOTALS_FEV_MARGIN, IDC_TOTALS_FEV_POSITION, IDC_TOTALS_FEV_LIMIT};
}

std::vector<std::vector<int>> CTotalsPortfolioFev::ResizeLines() const {
    return {{1308, IDC_TOTALS_FEV_RESULT, 1309, IDC_TOTALS_FEV_MARGIN, 1310, IDC_TOTALS_FEV_POSITION, 1311,
             IDC_TOTALS_FEV_LIMIT}};
}

// The four values come in the order of the ids below: result, margin, position, limit. The array
// must hold all four, as its length is not checked.
void CTotalsPortfolioFev::SetValues(const double values[4]) {
    const int ids[4] = {IDC_TOTALS_FEV_RESULT, IDC_TOTALS_FEV_MARGIN, IDC_TOTALS_FEV_POSITION,
                        IDC_TOTALS_FEV_LIMIT};
    for (int i = 0; i < 4; ++i) SetNumberText(ids[i], values[i], false, 0);
}

// ---- the factory ----

std::unique_ptr<ITotals> CreateTotals(int kind, const std::string& name, HWND parent,
                                      ITableViewServer& server) {
    std::unique_ptr<CTotalsPanel> panel;
    const bool kzt = name == "KASE";
    switch (kind) {
        case kTotalsOrders:
            panel = std::make_unique<CTotalsOrders>(kzt, parent, server);
            break;
        case kTotalsDeals:
            // A market without a totals table gets no deals strip, so callers must expect null
            // here as well as for an unknown kind.
            if (server.GetMarketTableName(name, kTotalsTableType).empty()) return nullptr;
            panel = std::make_unique<CTotalsDeals>(kzt, parent, server);
            break;
        case kTotalsMargin:
            panel = std::make_unique<CTotalsMargin>(parent, server);
            break;
        case kTotalsPortfolio: {
            const std::string table = server.GetMarketTableName(name, kPortfolioTableType);
            // The table found for the market selects the variant; 3 stands for any other table and
            // also for none.
            const int variant = table == "PORTFOLIO_TQ"     ? 0
                                : table == "PORTFOLIO_CETS" ? 1
                                : table == "PORTFOLIO_KASE" ? 2
                                                            : 3;
            panel = std::make_unique<CTotalsPortfolio>(variant, parent, server);
            break;
        }
        case kTotalsPortfolioFev:
            panel = std::make_unique<CTotalsPortfolioFev>(parent, server);
            break;
        default:
            return nullptr;
    }
    // The name must be set before Create is called, since the deals and margin panels choose their
    // table by it. No window exists yet when the panel is returned.
    panel->SetName(name);
    panel->SetKind(kind);
    return panel;
}
