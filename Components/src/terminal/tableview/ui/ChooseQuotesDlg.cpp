/*
 * Runs a two-tree dialog in which instruments are copied from the offered markets into a chosen
 * set. Opening fills both trees from the constructor's data; the buttons then change only the
 * chosen tree, which holds the working state. OnOK reads that tree back into m_choice, so until
 * then GetChoice returns the choice passed in.
 */
#include "terminal/tableview/ui/ChooseQuotesDlg.h"

#include <algorithm>
#include <utility>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/res/options/Resource.h"

CCalcOptionsChooseQuotesDlg::CCalcOptionsChooseQuotesDlg(std::vector<SQuoteMarket> markets,
                                                         CQuotesChoice choice)
    : CFormDialog(IDD_CHOOSE_QUOTES), m_markets(std::move(markets)), m_choice(std::move(choice)) {}

BOOL CCalcOptionsChooseQuotesDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    // The tree controls must be attached before the fill methods run, since those use their window
    // handles.
    SubclassChoiceTree(m_available, GetDlgItem(IDC_CHOOSE_QUOTES_AVAILABLE));
    SubclassChoiceTree(m_chosen, GetDlgItem(IDC_CHOOSE_QUOTES_CHOSEN));
    FillAvailableTree();
    FillChosenTree();
    return FALSE;
}

// The pointer refers into m_markets and stays valid because the dialog does not change that vector
// after construction.
const SQuoteMarket* CCalcOptionsChooseQuotesDlg::FindMarket(const std::string& code) const {
    const auto found = std::find_if(m_markets.begin(), m_markets.end(),
                                    [&](const SQuoteMarket& m) { return m.code == code; });
    return found == m_markets.end() ? nullptr : &*found;
}

// A market without instruments has nothing to choose.
void CCalcOptionsChooseQuotesDlg::FillAvailableTree() {
    const HWND tree = m_available.m_hWnd;
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    // Deleting TVI_ROOT removes every item, so a refill starts from an empty tree.
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (const SQuoteMarket& market : m_markets) {
        if (market.instruments.empty()) continue;
        const HTREEITEM root = m_available.InsertItem(TVI_ROOT, market.name);
        for (const std::string& instrument : market.instruments) m_available.InsertItem(root, instrument);
    }
    SortChoiceTree(tree);
}

void CCalcOptionsChooseQuotesDlg::FillChosenTree() {
    const HWND tree = m_chosen.m_hWnd;
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (const auto& [code, instruments] : m_choice) {
        const SQuoteMarket* market = FindMarket(code);
        // A market that is no longer offered is shown by its code, so its saved instruments are
        // kept and not lost on OK.
        const HTREEITEM root = m_chosen.InsertItem(TVI_ROOT, market ? market->name : code);
        for (const std::string& instrument : instruments) m_chosen.InsertItem(root, instrument);
    }
    SortChoiceTree(tree);
}

BOOL CCalcOptionsChooseQuotesDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED && id == IDC_CHOOSE_QUOTES_ADD) {
        CopySelectedTreeItems(m_available, m_chosen);
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_CHOOSE_QUOTES_REMOVE) {
        RemoveSelectedTreeItems(m_chosen);
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

// Turns the chosen tree back into a map from market code to instruments.
void CCalcOptionsChooseQuotesDlg::OnOK() {
    CQuotesChoice choice;
    const HWND tree = m_chosen.m_hWnd;
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT)) {
        const std::string name = TreeItemText(tree, root);
        // A root holds a name or, for an unknown market, a code, so both are compared. A root
        // matching no market is taken as the code itself, which restores what FillChosenTree
        // wrote.
        const auto market = std::find_if(m_markets.begin(), m_markets.end(), [&](const SQuoteMarket& m) {
            return m.name == name || m.code == name;
        });
        const std::string code = market == m_markets.end() ? name : market->code;
        // Indexing creates the entry at once, so a root without children stays as a market with an
        // empty set. Repeated instruments merge in the set.
        std::set<std::string>& instruments = choice[code];
        for (HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD); child;
             child = TreeRelative(tree, child, TVGN_NEXT))
            instruments.insert(TreeItemText(tree, child));
    }
    m_choice = std::move(choice);
    EndDialog(IDOK);
}
