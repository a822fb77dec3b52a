#include "terminal/options/ui/EmitentSelectionDlg.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/controls/ui/ChoiceTreeItems.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/Table.h"

CEmitentSelectionDlg::CEmitentSelectionDlg(std::vector<std::string> issuers,
                                           std::vector<SIssuerMarket> markets)
    : platform::ui::Dialog(IDD_EMITENT_SELECTION),
      m_issuers(std::move(issuers)),
      m_markets(std::move(markets)) {}

void CEmitentSelectionDlg::DefineGroups() {
    AddSection(IDC_EMITENT_LIST, IDOK);
    for (int id : {IDC_EMITENT_LIST, IDOK, IDCANCEL, IDC_EMITENT_MORE_QUOTES}) AddControl(id, true);
    AddSection(IDC_EMITENT_AVAILABLE_LABEL, IDC_EMITENT_CHOSEN_LABEL);
    for (int id : {IDC_EMITENT_AVAILABLE_LABEL, IDC_EMITENT_CHOSEN_LABEL, IDC_EMITENT_AVAILABLE,
                   IDC_EMITENT_ADD, IDC_EMITENT_REMOVE, IDC_EMITENT_CHOSEN})
        AddControl(id, true);
}

BOOL CEmitentSelectionDlg::OnInitDialog(HWND, LPARAM) {
    Init();
    platform::ui::CenterWindow(m_hWnd);
    SubclassChoiceTree(m_availableTree, GetDlgItem(IDC_EMITENT_AVAILABLE));
    SubclassChoiceTree(m_chosenTree, GetDlgItem(IDC_EMITENT_CHOSEN));
    for (const std::string& issuer : m_issuers)
        SendDlgItemMessage(m_hWnd, IDC_EMITENT_LIST, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(issuer.c_str()));
    if (!m_issuers.empty()) SendDlgItemMessage(m_hWnd, IDC_EMITENT_LIST, LB_SETCURSEL, 0, 0);
    CheckDlgButton(m_hWnd, IDC_EMITENT_MORE_QUOTES, BST_UNCHECKED);
    SetSectionHidden(1, true);
    FillAvailable();
    return TRUE;
}

// A market too large to offer is there, saying so, without its instruments.
void CEmitentSelectionDlg::FillAvailable() {
    const HWND tree = m_availableTree.m_hWnd;
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (const SIssuerMarket& market : m_markets) {
        if (market.instruments.empty()) continue;
        if (market.instruments.size() > kMaxMarketInstruments) {
            m_availableTree.InsertItem(TVI_ROOT, market.name + " (не показан: инструментов " +
                                                     std::to_string(market.instruments.size()) + ", больше " +
                                                     std::to_string(kMaxMarketInstruments) + ")");
            continue;
        }
        const HTREEITEM root = m_availableTree.InsertItem(TVI_ROOT, market.name);
        for (const std::string& instrument : market.instruments) m_availableTree.InsertItem(root, instrument);
    }
    SortChoiceTree(tree);
}

void CEmitentSelectionDlg::OnMoreQuotes() {
    SetSectionHidden(1, IsDlgButtonChecked(m_hWnd, IDC_EMITENT_MORE_QUOTES) != BST_CHECKED);
}

// Only instruments go: a market item adds nothing. A ticker is chosen once per market.
void CEmitentSelectionDlg::OnAdd() {
    const HWND source = m_availableTree.m_hWnd, target = m_chosenTree.m_hWnd;
    SendMessage(target, WM_SETREDRAW, FALSE, 0);
    for (HTREEITEM item = m_availableTree.GetFirstSelectedItem(); item;
         item = m_availableTree.GetNextSelectedItem(item)) {
        const HTREEITEM parent = TreeRelative(source, item, TVGN_PARENT);
        if (!parent) continue;
        const std::string market = TreeItemText(source, parent), ticker = TreeItemText(source, item);
        HTREEITEM root = FindTreeChild(target, TVI_ROOT, market);
        if (!root) root = TreeInsert(target, TVI_ROOT, market);
        if (!FindTreeChild(target, root, ticker)) TreeInsert(target, root, ticker);
    }
    SortChoiceTree(target);
}

void CEmitentSelectionDlg::OnOK() {
    m_issuer = SelectedIssuer();
    m_chosen.clear();
    const HWND tree = m_chosenTree.m_hWnd;
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT)) {
        const std::string name = TreeItemText(tree, root);
        const auto market = std::find_if(m_markets.begin(), m_markets.end(),
                                         [&](const SIssuerMarket& m) { return m.name == name; });
        if (market == m_markets.end()) continue;
        for (HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD); child;
             child = TreeRelative(tree, child, TVGN_NEXT))
            if (const std::string ticker = TreeItemText(tree, child); !ticker.empty())
                m_chosen[market->code].insert(ticker);
    }
    EndDialog(IDOK);
}

std::string CEmitentSelectionDlg::SelectedIssuer() const {
    const LRESULT index = SendDlgItemMessage(m_hWnd, IDC_EMITENT_LIST, LB_GETCURSEL, 0, 0);
    if (index < 0) return {};
    char text[256] = {};
    SendDlgItemMessage(m_hWnd, IDC_EMITENT_LIST, LB_GETTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text));
    return text;
}

BOOL CEmitentSelectionDlg::OnCommand(WORD id, WORD code, HWND) {
    if (id == IDC_EMITENT_LIST && code == LBN_DBLCLK) {
        // At once, without the extra quotes.
        m_issuer = SelectedIssuer();
        m_chosen.clear();
        EndDialog(IDOK);
        return TRUE;
    }
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case IDC_EMITENT_MORE_QUOTES:
            OnMoreQuotes();
            return TRUE;
        case IDC_EMITENT_ADD:
            OnAdd();
            return TRUE;
        case IDC_EMITENT_REMOVE:
            RemoveSelectedTreeItems(m_chosenTree);
            return TRUE;
        default:
            return FALSE;
    }
}

std::vector<std::string> OptionIssuers(const QvDb2::CTable& securities) {
    const int column = securities.GetColumnIndex("I_EMITENT", -1);
    std::set<std::string> issuers;
    if (column >= 0)
        securities.ForEachRow([&](const QvDb2::CRow& row) {
            if (static_cast<unsigned>(column) < row.GetFieldCount()) {
                const CVarType& value = row.GetField(static_cast<unsigned>(column));
                if (!value.IsEmpty() && !value.IsNull()) issuers.insert(value.GetString());
            }
        });
    issuers.erase("");
    return {issuers.begin(), issuers.end()};
}
