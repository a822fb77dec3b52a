/*
 * Fills two trees with markets under their groups and, on OK, turns the right tree into a list of
 * board codes. All data passes through the functions of SMarketsDlgServices; each is tested before
 * its call, so an unset one leaves its part empty or undone. The trees are filled once at opening,
 * and the right one is read back only on OK.
 */
#include "terminal/backoffice/ui/MarketsDlg.h"

#include <utility>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/controls/ui/ChoiceTrees.h"
#include "terminal/res/Resource.h"
#include "terminal/res/backoffice/Resource.h"

CTab_View_Markets::CTab_View_Markets(SMarketsDlgServices services)
    : CChoiceTreesDlg(IDD_VIEW_MARKETS, {IDC_MARKETS_AVAILABLE, IDC_MARKETS_CHOSEN, IDC_MARKETS_ADD,
                                         IDC_MARKETS_REMOVE, IDC_MARKETS_ALL, IDC_MARKETS_CHOSEN_ONLY}),
      m_services(std::move(services)) {
    res::RegisterAll();
}

BOOL CTab_View_Markets::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    // SetUp precedes the fills, which send messages to the trees' windows and need them attached.
    // An unset filterOn counts as a filter that is off.
    SetUp(m_services.filterOn && m_services.filterOn());
    Fill(m_available, true);
    Fill(m_chosen, false);
    return TRUE;
}

void CTab_View_Markets::Fill(CMultiSelectTreeCtrl& tree, bool available) {
    std::vector<SMarketGroupEntry> groups;
    if (m_services.groups) m_services.groups(available, groups);
    // Painting is off while the tree is rebuilt; it must be turned on again at the end, or the
    // tree would stay undrawn.
    SendMessage(tree.m_hWnd, WM_SETREDRAW, FALSE, 0);
    SendMessage(tree.m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (const SMarketGroupEntry& group : groups) {
        const HTREEITEM root = TreeInsert(tree.m_hWnd, TVI_ROOT, group.name);
        for (const std::string& market : group.markets) TreeInsert(tree.m_hWnd, root, market);
    }
    SendMessage(tree.m_hWnd, WM_SETREDRAW, TRUE, 0);
}

// The markets under the groups of the right tree, and the markets of no group, which stand at the top
// level without children ("<<" never leaves a group without its markets).
void CTab_View_Markets::OnOK() {
    const HWND tree = m_chosen.m_hWnd;
    std::vector<std::string> codes;
    const auto take = [&](HTREEITEM market) {
        const std::string code =
            m_services.marketCode ? m_services.marketCode(TreeItemText(tree, market)) : "";
        // A name the dictionary does not know names no market.
        if (!code.empty()) codes.push_back(code);
    };
    for (HTREEITEM group = TreeRelative(tree, nullptr, TVGN_ROOT); group;
         group = TreeRelative(tree, group, TVGN_NEXT)) {
        // A top-level item with children is a group and only its children are taken; one without
        // children is itself a market.
        HTREEITEM market = TreeRelative(tree, group, TVGN_CHILD);
        if (!market) take(group);
        for (; market; market = TreeRelative(tree, market, TVGN_NEXT)) take(market);
    }
    // The choice is stored before the view is refilled, so that the view can show the new one.
    if (m_services.setChosen) m_services.setChosen(codes, IsChosenOnly());
    if (m_services.refreshMarketsView) m_services.refreshMarketsView();
    EndDialog(IDOK);
}
