/*
 * Fills two trees with markets and their instruments, copies selected items from the left one to
 * the right one, and reads the right one back into the tape on OK. The right tree is the working
 * copy: adding and removing change its items alone, so Cancel leaves the tape as it was. Items
 * show names, so each tree has a map from its top-level handles to market codes, and the two must
 * change together. Open passes ownership of the dialog to its window, whose final message deletes
 * it.
 */
#include "terminal/messaging/ui/TickerTapeChooseTickersDlg.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/controls/ui/ChoiceTrees.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/messaging/ui/ImageStrip.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

constexpr int kMarketImage = 1;
constexpr int kInstrumentImage = 11;

// A node with its picture: a market's or an instrument's.
HTREEITEM InsertNode(HWND tree, HTREEITEM parent, const std::string& text, int image) {
    const HTREEITEM item = TreeInsert(tree, parent, text);
    TVITEM picture{};
    picture.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    picture.hItem = item;
    // A tree view draws a selected item with iSelectedImage, so both indexes are set to keep the
    // picture the same when the selection moves.
    picture.iImage = picture.iSelectedImage = image;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&picture));
    return item;
}


// Set once the window exists and cleared by the destructor; a plain pointer that does not own the
// dialog.
CQvTickerTapeChooseTickersDlg* g_open = nullptr;

constexpr BYTE kAlpha = 204;

std::vector<HTREEITEM> Selected(const CMultiSelectTreeCtrl& tree) {
    std::vector<HTREEITEM> items;
    for (HTREEITEM item = tree.GetFirstSelectedItem(); item; item = tree.GetNextSelectedItem(item))
        items.push_back(item);
    return items;
}

std::vector<HTREEITEM> Roots(HWND tree) {
    std::vector<HTREEITEM> roots;
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT))
        roots.push_back(root);
    return roots;
}

}  // namespace

CQvTickerTapeChooseTickersDlg::CQvTickerTapeChooseTickersDlg(CServerController& server,
                                                             CQvTickerTapeManager& tape)
    : Dialog(IDD_CHOOSE_TICKERS), m_server(server), m_tape(tape) {
    res::RegisterAll();
}

CQvTickerTapeChooseTickersDlg::~CQvTickerTapeChooseTickersDlg() {
    if (g_open == this) g_open = nullptr;
    // A tree view does not destroy an image list set with TVM_SETIMAGELIST; the one list serves
    // both trees and is freed here, once.
    if (m_images) ImageList_Destroy(m_images);
}

CQvTickerTapeChooseTickersDlg* CQvTickerTapeChooseTickersDlg::Current() { return g_open; }

void CQvTickerTapeChooseTickersDlg::Open(CServerController& server, CQvTickerTapeManager& tape) {
    if (g_open) {
        ::SetFocus(g_open->m_hWnd);
        ::SetForegroundWindow(g_open->m_hWnd);
        return;
    }
    auto dialog = std::make_unique<CQvTickerTapeChooseTickersDlg>(server, tape);
    const HWND window = dialog->Create(nullptr);
    // Without a window the unique_ptr still owns the dialog and frees it on return; g_open stays
    // null, so the next call tries again.
    if (!window) return;
    SetWindowTransparency(window, kAlpha);
    g_open = dialog.release();  // freed by its final message
    ShowWindow(window, SW_SHOW);
}

BOOL CQvTickerTapeChooseTickersDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SubclassChoiceTree(m_available, GetDlgItem(IDC_CHOOSE_TICKERS_AVAILABLE));
    SubclassChoiceTree(m_chosen, GetDlgItem(IDC_CHOOSE_TICKERS_CHOSEN));
    m_images = LoadImageStrip(IDB_TICKER_TREES);
    for (const HWND tree : {m_available.m_hWnd, m_chosen.m_hWnd})
        SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
    FillAvailable();
    FillChosen();
    return FALSE;
}

BOOL CQvTickerTapeChooseTickersDlg::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case IDC_CHOOSE_TICKERS_ADD:
            OnAdd();
            return TRUE;
        case IDC_CHOOSE_TICKERS_REMOVE:
            OnRemove();
            return TRUE;
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            DestroyWindow();
            return TRUE;
        default:
            return FALSE;
    }
}

// Because of this a chooser that gets a window must be allocated with new, and nothing may use it
// after its window is gone.
void CQvTickerTapeChooseTickersDlg::OnFinalMessage(HWND) { delete this; }

void CQvTickerTapeChooseTickersDlg::FillAvailable() {
    const HWND tree = m_available.m_hWnd;
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // The old handles died with the items deleted above, so their codes go before new roots are
    // entered.
    m_availableCodes.clear();
    IServerModel& model = m_server.GetModel();
    std::map<std::string, QvModel::CMarket> markets;
    model.GetAvailableMarkets(markets);
    const bool filtered = model.IsMarketFilterOn();
    for (const auto& [code, market] : markets) {
        if (filtered && !model.IsMarketChosen(code)) continue;
        std::map<std::string, SSecurityInfo> instruments;
        // A market whose instruments cannot be loaded, or that has none, gets no root at all.
        if (!m_server.LoadInstruments(code, instruments) || instruments.empty()) continue;
        const HTREEITEM root =
            InsertNode(tree, TVI_ROOT, market.name.empty() ? code : market.name, kMarketImage);
        m_availableCodes[root] = code;
        for (const auto& [key, instrument] : instruments)
            InsertNode(tree, root, instrument.name.empty() ? key : instrument.name, kInstrumentImage);
    }
    SortChoiceTree(tree);
}

// Both FillChosen and OnAdd make their roots here, so that no root enters the right tree without
// its code; GetChosen leaves out a root that has none.
HTREEITEM CQvTickerTapeChooseTickersDlg::AddChosenRoot(const std::string& marketCode,
                                                       const std::string& text) {
    const HTREEITEM root = InsertNode(m_chosen.m_hWnd, TVI_ROOT, text, kMarketImage);
    m_chosenCodes[root] = marketCode;
    return root;
}

void CQvTickerTapeChooseTickersDlg::FillChosen() {
    const HWND tree = m_chosen.m_hWnd;
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    m_chosenCodes.clear();
    for (const auto& [code, tickers] : m_tape.GetChosenTickers()) {
        const CVarType name = m_server.TranslateDictionaryValue("markets", CVarType(code.c_str()));
        const char* text = name.GetString();
        // The tape keeps market codes; a code the dictionary gives no text for is shown as it is.
        const HTREEITEM root = AddChosenRoot(code, text && *text ? text : code);
        for (const std::string& ticker : tickers) InsertNode(tree, root, ticker, kInstrumentImage);
    }
    SortChoiceTree(tree);
}

// Compares codes, not the text shown, since two markets may bear the same name.
HTREEITEM CQvTickerTapeChooseTickersDlg::FindRoot(const std::string& marketCode) const {
    for (HTREEITEM root : Roots(m_chosen.m_hWnd)) {
        const auto code = m_chosenCodes.find(root);
        if (code != m_chosenCodes.end() && code->second == marketCode) return root;
    }
    return nullptr;
}

// The trees have two levels: a selected item with a parent is one instrument, one without is a
// market and brings all its instruments. The market's root on the right is looked up anew for each
// item, so the first instrument creates it and the next ones find it.
void CQvTickerTapeChooseTickersDlg::OnAdd() {
    const HWND source = m_available.m_hWnd, target = m_chosen.m_hWnd;
    SendMessage(target, WM_SETREDRAW, FALSE, 0);
    for (HTREEITEM item : Selected(m_available)) {
        const HTREEITEM parent = TreeRelative(source, item, TVGN_PARENT);
        const HTREEITEM market = parent ? parent : item;
        const auto code = m_availableCodes.find(market);
        if (code == m_availableCodes.end()) continue;
        HTREEITEM root = FindRoot(code->second);
        if (!root) root = AddChosenRoot(code->second, TreeItemText(source, market));
        const auto add = [&](HTREEITEM instrument) {
            const std::string text = TreeItemText(source, instrument);
            // Instruments are matched by their text under the root. With a market of A and B
            // selected together with A itself, the market adds both and A is then found and
            // skipped.
            if (!FindTreeChild(target, root, text)) InsertNode(target, root, text, kInstrumentImage);
        };
        if (parent) {
            add(item);
        } else {
            for (HTREEITEM child = TreeRelative(source, item, TVGN_CHILD); child;
                 child = TreeRelative(source, child, TVGN_NEXT))
                add(child);
        }
    }
    SortChoiceTree(target);
}

void CQvTickerTapeChooseTickersDlg::OnRemove() {
    RemoveSelectedTreeItems(m_chosen);
    const std::vector<HTREEITEM> roots = Roots(m_chosen.m_hWnd);
    // Removed roots leave the map too: a handle means nothing once its item is deleted, and the
    // control may give the same value to a later item.
    std::erase_if(m_chosenCodes, [&roots](const auto& entry) {
        return std::find(roots.begin(), roots.end(), entry.first) == roots.end();
    });
}

// Builds the tape's form of the choice from the tree: market code to the set of instrument texts.
// The set drops the order on screen, and a root left without children yields its code with an
// empty set.
CQvTickerTapeManager::Tickers CQvTickerTapeChooseTickersDlg::GetChosen() const {
    const HWND tree = m_chosen.m_hWnd;
    CQvTickerTapeManager::Tickers chosen;
    for (HTREEITEM root : Roots(tree)) {
        const auto code = m_chosenCodes.find(root);
        if (code == m_chosenCodes.end()) continue;
        std::set<std::string> tickers;
        for (HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD); child;
             child = TreeRelative(tree, child, TVGN_NEXT))
            tickers.insert(TreeItemText(tree, child));
        chosen.emplace(code->second, std::move(tickers));
    }
    return chosen;
}

void CQvTickerTapeChooseTickersDlg::OnOK() {
    // Read before the window goes, since the items go with it; after DestroyWindow the dialog may
    // already be deleted, so no member is touched past that call.
    m_tape.SetChosenTickers(GetChosen());
    DestroyWindow();
}
