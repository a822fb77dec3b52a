#include "terminal/extproto/ui/OwnOperationsDlg.h"

#include <cstdio>
#include <set>

#include "platform/kernel/MessageBox.h"
#include "platform/text/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/Model.h"
#include "terminal/extproto/IdentifierSearch.h"
#include "terminal/foundation/Thread.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/Resource.h"
#include "terminal/res/extproto/Resource.h"
#include "terminal/res/server/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

constexpr char kArchiveErrorCaption[] = "Ошибка";
constexpr WPARAM kArchiveContextHelp = 0xF180;  // SC_CONTEXTHELP
constexpr int kPortfolios = 10;
constexpr int kOrders = 11;
constexpr int kDeals = 12;

}  // namespace

struct COwnOperationsDlg::SAlive {
    bool open = true;
};

// The search of a long identifier list; its matches reach the combo on the GUI thread.
class COwnOperationsDlg::CSearch : public Win32::CThread {
public:
    CSearch(COwnOperationsDlg& dialog) : m_dialog(dialog) {}
    ~CSearch() override { JoinInDestructor(); }
    std::string GetName() const override { return "COwnOperationsDlg"; }
    // The combo is named by the GUI thread: the worker touches no window.
    void Search(const std::string& pattern, HWND combo) {
        if (IsRunning()) return;
        m_pattern = pattern;
        m_combo = combo;
        try {
            Start();
        } catch (const Win32::CException&) {
        }
    }
    int Run() override;

private:
    COwnOperationsDlg& m_dialog;
    std::string m_pattern;
    HWND m_combo = nullptr;
};

namespace {

class CMatchesCallback : public CustomCallback {
public:
    CMatchesCallback(std::vector<std::string> matches, HWND combo, std::shared_ptr<const void> alive,
                     const bool* open)
        : m_matches(std::move(matches)), m_combo(combo), m_alive(std::move(alive)), m_open(open) {}
    void Run() override {
        if (*m_open && ::IsWindow(m_combo)) Show();
        delete this;
    }

private:
    // The list drops down with the matches, and the typed text stays as it was.
    void Show() {
        const HWND focus = ::GetFocus();
        SendMessage(m_combo, WM_SETREDRAW, FALSE, 0);
        const std::string typed = platform::ui::WindowText(m_combo);
        SendMessage(m_combo, CB_RESETCONTENT, 0, 0);
        for (const std::string& match : m_matches)
            SendMessage(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(match.c_str()));
        SendMessage(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
        ::SetWindowText(m_combo, typed.c_str());
        SendMessage(m_combo, CB_SETEDITSEL, 0, MAKELPARAM(typed.size(), typed.size()));
        if (focus) ::SetFocus(focus);
        SendMessage(m_combo, WM_SETREDRAW, TRUE, 0);
    }

    std::vector<std::string> m_matches;
    HWND m_combo;
    std::shared_ptr<const void> m_alive;
    const bool* m_open;
};

}  // namespace

int COwnOperationsDlg::CSearch::Run() {
    std::vector<std::string> matches;
    {
        Win32::CLock lock(m_dialog.m_identifiersLock);
        bool stopped = false;
        matches = extproto::MatchIdentifiers(m_dialog.m_identifiers, m_pattern,
                                             [&] { return stopped = GetStopEvent().Wait(0); });
        if (stopped) return 0;
    }
    std::shared_ptr<SAlive> alive = m_dialog.m_alive;
    CCustomCallbackQueue::Instance().Post(
        new CMatchesCallback(std::move(matches), m_combo, alive, &alive->open));
    return 0;
}

COwnOperationsDlg::COwnOperationsDlg(SOwnOperationsServices services)
    : CFormDialog(IDD_OWN_OPERATIONS),
      m_services(std::move(services)),
      m_alive(std::make_shared<SAlive>()),
      m_search(std::make_unique<CSearch>(*this)) {
    res::RegisterAll();
    const std::pair<UINT, int> kinds[] = {{IDS_CATEGORY_ORDERS, kOrders}, {IDS_OWN_PORTFOLIOS, kPortfolios},
                                          {IDS_CATEGORY_DEALS, kDeals},   {IDS_CATEGORY_STOPLOSS, 14},
                                          {IDS_CATEGORY_TAKEPROFIT, 15},  {IDS_OWN_ORDER_JOURNAL, 40}};
    for (const auto& [text, kind] : kinds) m_kinds.emplace_back(platform::ui::LoadStringText(text), kind);
}

COwnOperationsDlg::~COwnOperationsDlg() {
    m_alive->open = false;
    m_search.reset();
}

std::string COwnOperationsDlg::Text(int id) const { return platform::ui::WindowText(GetDlgItem(id)); }

std::string COwnOperationsDlg::MarketCode() const {
    const std::string text = m_markets.GetSelectedText();
    return m_services.server && !text.empty() ? m_services.server->GetMarketCodeByText(text) : std::string();
}

int COwnOperationsDlg::KindOf(const std::string& text) const {
    for (const auto& [kindText, kind] : m_kinds)
        if (kindText == text) return kind;
    return 0;
}

long COwnOperationsDlg::SelectedClientId() const {
    const HWND combo = GetDlgItem(IDC_OWN_CLIENT);
    if (Text(IDC_OWN_CLIENT).empty()) return -1;
    const auto selected = SendMessage(combo, CB_GETCURSEL, 0, 0);
    return selected < 0
               ? -1
               : static_cast<long>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

BOOL COwnOperationsDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_markets.SubclassWindow(GetDlgItem(IDC_OWN_MARKET));
    m_markets.CreateTree();
    m_markets.FillMarkets();
    QvModel::CMarketMap markets;
    if (m_services.model) m_services.model->GetAvailableMarkets(markets);
    for (const auto& [code, market] : markets) m_marketCodes[market.name] = code;
    const HWND kind = GetDlgItem(IDC_OWN_KIND);
    for (const auto& [text, id] : m_kinds)
        SendMessage(kind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(kind, CB_SETCURSEL, 0, 0);
    const auto market = m_marketCodes.find(m_markets.GetSelectedText());
    if (market != m_marketCodes.end()) {
        FillInstruments(market->second);
        FillClients();
        FillMarketAccounts(market->second);
    }
    UpdateForDataKind();
    return TRUE;
}

BOOL COwnOperationsDlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_OWN_MARKET:
            if (code == CBN_SELCHANGE) OnMarketChanged();
            return TRUE;
        case IDC_OWN_CLIENT:
            if (code == CBN_SELCHANGE) UpdateForClient();
            return TRUE;
        case IDC_OWN_ACCOUNT:
            if (code == CBN_SELCHANGE) FillIdentifiers();
            return TRUE;
        case IDC_OWN_KIND:
            if (code == CBN_SELCHANGE) UpdateForDataKind();
            return TRUE;
        case IDC_OWN_IDENTIFIER:
            if (code == CBN_EDITCHANGE) OnIdentifierEditChange();
            return TRUE;
        default:
            return CFormDialog::OnCommand(id, code, control);
    }
}

BOOL COwnOperationsDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    if (message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kArchiveContextHelp)) {
        if (m_services.openManual) m_services.openManual(kHelpTopic);
        result = TRUE;
        return TRUE;
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void COwnOperationsDlg::OnMarketChanged() {
    const std::string code = MarketCode();
    if (!code.empty() && m_services.setCurrentMarket) m_services.setCurrentMarket(code);
    UpdateForMarket();
    UpdateForClient();
}

void COwnOperationsDlg::UpdateForMarket() {
    const auto market = m_marketCodes.find(m_markets.GetSelectedText());
    if (market == m_marketCodes.end()) return;
    FillInstruments(market->second);
    FillMarketAccounts(market->second);
    FillIdentifiers();
}

void COwnOperationsDlg::UpdateForClient() {
    const auto market = m_marketCodes.find(m_markets.GetSelectedText());
    if (market != m_marketCodes.end()) {
        if (Text(IDC_OWN_CLIENT).empty())
            FillMarketAccounts(market->second);
        else if (SelectedClientId() != -1)
            FillClientAccounts(market->second, SelectedClientId());
    }
    FillIdentifiers();
    UpdateForDataKind();
}

void COwnOperationsDlg::UpdateForDataKind() {
    const HWND number = GetDlgItem(IDC_OWN_NUMBER);
    ::SetWindowText(number, "");
    SendMessage(number, EM_SETREADONLY, TRUE, 0);
    const HWND account = GetDlgItem(IDC_OWN_ACCOUNT);
    ::EnableWindow(account, TRUE);
    const int kind = KindOf(Text(IDC_OWN_KIND));
    if (kind == kPortfolios) {
        SendMessage(account, CB_RESETCONTENT, 0, 0);
        ::SetWindowText(account, "");
        ::EnableWindow(account, FALSE);
    }
    if (kind == kOrders || kind == kDeals) SendMessage(number, EM_SETREADONLY, FALSE, 0);
}

// An empty first item, then the market's instruments; on the futures board only those whose quote
// names them apart from their issuer.
void COwnOperationsDlg::FillInstruments(const std::string& market) {
    const HWND combo = GetDlgItem(IDC_OWN_INSTRUMENT);
    SendMessage(combo, WM_SETREDRAW, FALSE, 0);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    std::map<std::string, std::string> names;
    if (m_services.model) m_services.model->GetInstrumentNames(market, names);
    QvDb2::CDataSource* source = m_services.server ? m_services.server->GetDataSource() : nullptr;
    QvDb2::CTable* quotes = market == "PSFU" && source ? source->GetTable("QUOTES_PSFU*") : nullptr;
    for (const auto& [code, name] : names) {
        if (market == "PSFU") {
            if (!quotes) continue;
            try {
                const std::int32_t key = quotes->FindIndexedKey(code.c_str(), market.c_str());
                if (key == -1) continue;
                const QvDb2::CRow row = quotes->GetRow(CVarType(static_cast<long long>(key)));
                if (std::string(row.GetField(*quotes, "I_NAME").GetString()) ==
                    row.GetField(*quotes, "I_EMITENT").GetString())
                    continue;
            } catch (const Win32::CException&) {
                continue;
            }
        }
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SendMessage(combo, WM_SETREDRAW, TRUE, 0);
}

void COwnOperationsDlg::FillClients() {
    const HWND combo = GetDlgItem(IDC_OWN_CLIENT);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    QvModel::CClientMap clients;
    if (m_services.model) m_services.model->GetClients(clients);
    for (const auto& [id, client] : clients) {
        const auto index =
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(client.fullName.c_str()));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(id));
    }
}

void COwnOperationsDlg::FillAccounts(const std::vector<std::string>& accounts) {
    const HWND combo = GetDlgItem(IDC_OWN_ACCOUNT);
    ::EnableWindow(combo, TRUE);
    SendMessage(combo, WM_SETREDRAW, FALSE, 0);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    for (const std::string& account : accounts)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(account.c_str()));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SendMessage(combo, WM_SETREDRAW, TRUE, 0);
}

void COwnOperationsDlg::FillMarketAccounts(const std::string& market) {
    std::vector<QvModel::CAccount> accounts;
    if (m_services.model) m_services.model->GetSortedBoardAccounts(market, accounts);
    std::set<std::string> codes;
    for (const QvModel::CAccount& account : accounts) codes.insert(account.accountCode);
    FillAccounts({codes.begin(), codes.end()});
}

void COwnOperationsDlg::FillClientAccounts(const std::string& market, long clientId) {
    std::vector<QvModel::CAccount> accounts;
    if (m_services.model) m_services.model->GetSortedAccounts(clientId, market, accounts);
    std::vector<std::string> codes;
    for (const QvModel::CAccount& account : accounts) codes.push_back(account.accountCode);
    FillAccounts(codes);
}

void COwnOperationsDlg::FillIdentifiers() {
    const std::string market = m_services.model ? m_services.model->GetCurrentMarketCode() : std::string();
    std::size_t count = 0;
    {
        Win32::CLock lock(m_identifiersLock);
        m_identifiers.clear();
        if (m_services.model)
            m_services.model->GetAccountCodes(SelectedClientId(), market, Text(IDC_OWN_ACCOUNT),
                                              m_identifiers);
        count = m_identifiers.size();
    }
    const HWND combo = GetDlgItem(IDC_OWN_IDENTIFIER);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    if (count == 0) return;
    if (count <= extproto::kListedIdentifiers) {
        SendMessage(combo, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(""));
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
        Win32::CLock lock(m_identifiersLock);
        for (const std::string& identifier : m_identifiers)
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(identifier.c_str()));
        SendMessage(combo, CB_SETCURSEL, 0, 0);
    } else {
        SendMessage(combo, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>("Вводите текст"));
    }
}

void COwnOperationsDlg::OnIdentifierEditChange() {
    {
        Win32::CLock lock(m_identifiersLock);
        if (m_identifiers.size() <= extproto::kListedIdentifiers) return;
    }
    const std::string pattern = Text(IDC_OWN_IDENTIFIER);
    if (pattern.size() > 1) m_search->Search(pattern, GetDlgItem(IDC_OWN_IDENTIFIER));
}

std::string COwnOperationsDlg::PickerDate(int id) const {
    SYSTEMTIME day{};
    SendMessage(GetDlgItem(id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&day));
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day.wDay, day.wMonth, day.wYear);
    return text;
}

void COwnOperationsDlg::OnOK() {
    const int kind = KindOf(Text(IDC_OWN_KIND));
    const std::string name = m_markets.GetSelectedText();
    if (name.empty()) {
        ::MessageBox(m_hWnd, "Не выбран рынок.", kArchiveErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    const std::string market = MarketCode();
    QvDb2::CDataSource* source = m_services.server ? m_services.server->GetDataSource() : nullptr;
    const std::string table =
        m_services.server && m_services.model
            ? m_services.server->GetTableNameForMarket(m_services.model->GetMarket(market), kind)
            : std::string();
    if (!source || table.empty() || !source->GetTable(table.c_str())) {
        ::MessageBox(m_hWnd, "Не найдена таблица данного типа.", kArchiveErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    const auto* meta = dynamic_cast<const QvMeta::CTable*>(
        m_services.server->GetCatalog().FindObject(table, QvMeta::kTable));
    if (!meta || !meta->GetStructure().FindField("I_DATE") ||
        !meta->GetStructure().FindField("I_CLIENT_NAME")) {
        ::MessageBox(m_hWnd, "Таблица данного типа не поддерживает запрос операций.", kArchiveErrorCaption,
                     MB_OK | MB_ICONERROR);
        return;
    }
    m_choice.kind = kind;
    m_choice.market = market;
    m_choice.dateFrom = PickerDate(IDC_OWN_DATE_FROM);
    m_choice.dateTo = PickerDate(IDC_OWN_DATE_TO);
    m_choice.instrument = Text(IDC_OWN_INSTRUMENT);
    const long client = SelectedClientId();
    m_choice.client = client == -1 ? std::string() : std::to_string(static_cast<unsigned long>(client));
    m_choice.account = Text(IDC_OWN_ACCOUNT);
    const HWND identifiers = GetDlgItem(IDC_OWN_IDENTIFIER);
    const auto selected = SendMessage(identifiers, CB_GETCURSEL, 0, 0);
    m_choice.identifier.clear();
    if (selected >= 0) {
        char text[256] = {};
        SendMessage(identifiers, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
        m_choice.identifier = text;
    }
    m_choice.number = Text(IDC_OWN_NUMBER);
    EndDialog(IDOK);
}
