/*
 * Fills two trees of blocks and their instruments, one from what is offered and one from the
 * stored settings, and turns the right tree back into settings on OK. Outside data comes through
 * the callbacks in m_services, and an unset data callback reads as no data. Filling the available
 * tree also records in m_counts how many instruments each block lists. BuildSettings needs those
 * counts, because comparing them with the right tree is how it tells a block taken whole from a
 * partial one. OnOK closes the dialog only when the store callback reports success.
 */
#include "terminal/backoffice/ui/TrafficControlDlg.h"

#include <utility>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/controls/ui/ChoiceTrees.h"
#include "terminal/res/Resource.h"
#include "terminal/res/backoffice/Resource.h"

namespace {

// The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so the value is compared
// after masking with 0xFFF0: 0xF181 still matches.
constexpr WPARAM kContextHelpCommand = 0xF180;  // SC_CONTEXTHELP

}  // namespace

Tab_Traffic_Control::Tab_Traffic_Control(STrafficControlServices services)
    : CChoiceTreesDlg(IDD_TRAFFIC_CONTROL, {IDC_TRAFFIC_AVAILABLE, IDC_TRAFFIC_CHOSEN, IDC_TRAFFIC_ADD,
                                            IDC_TRAFFIC_REMOVE, IDC_TRAFFIC_ALL, IDC_TRAFFIC_CHOSEN_ONLY}),
      m_services(std::move(services)) {
    res::RegisterAll();
}

BOOL Tab_Traffic_Control::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SetUp(m_services.stored && m_services.stored().enabled);
    FillAvailableTree();
    FillSelectedTree();
    m_resize.Init(m_hWnd,
                  {
                      {IDC_TRAFFIC_ALL, DLSZ_SIZE_X},
                      {IDC_TRAFFIC_CHOSEN_ONLY, DLSZ_SIZE_X},
                      {IDC_TRAFFIC_AVAILABLE_LABEL, DLSZ_REPAINT, 1},
                      {IDC_TRAFFIC_AVAILABLE, DLSZ_SIZE_X | DLSZ_SIZE_Y, 1},
                      {IDC_TRAFFIC_ADD, DLSZ_CENTER_X | DLSZ_MOVE_Y, 1},
                      {IDC_TRAFFIC_REMOVE, DLSZ_CENTER_X | DLSZ_MOVE_Y, 1},
                      {IDC_TRAFFIC_CHOSEN_LABEL, DLSZ_MOVE_X, 1},
                      {IDC_TRAFFIC_CHOSEN, DLSZ_SIZE_X | DLSZ_SIZE_Y | DLSZ_MOVE_X, 1},
                      {IDOK, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                      {IDCANCEL, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                  },
                  true, true, true);
    return TRUE;
}

BOOL Tab_Traffic_Control::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    // The resizer sees each message first, and one it reports as handled goes no further.
    if (m_resize.OnMessage(message, wParam, lParam, result)) return TRUE;
    // The help opens the manual's topic and stops here: the main window never sees it.
    if (message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kContextHelpCommand)) {
        if (m_services.openManual) m_services.openManual(kHelpTopic);
        result = TRUE;
        return TRUE;
    }
    return CChoiceTreesDlg::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Every requested block the market filter shows, with its instruments, counted.
void Tab_Traffic_Control::FillAvailableTree() {
    const HWND tree = m_available.m_hWnd;
    // Painting is held off while the items are replaced, so the tree does not repaint at each
    // insertion.
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // Old counts must go with the old items: a stale one would make BuildSettings misjudge a block
    // that is no longer listed.
    m_counts.clear();
    const std::vector<std::string> blocks =
        m_services.requestedBlocks ? m_services.requestedBlocks() : std::vector<std::string>();
    for (const std::string& block : blocks) {
        // A hidden block gets no entry in m_counts, and BuildSettings reads that as a count of 0.
        if (m_services.blockShown && !m_services.blockShown(block)) continue;
        const HTREEITEM root = TreeInsert(tree, TVI_ROOT, block);
        const std::vector<std::string> names =
            m_services.instruments ? m_services.instruments(block) : std::vector<std::string>();
        for (const std::string& name : names) TreeInsert(tree, root, name);
        m_counts[block] = static_cast<int>(names.size());
    }
    SortChoiceTree(tree);
}

// A block of listed instruments shows its list (none when it is empty); a whole block shows what the
// available tree lists under it.
void Tab_Traffic_Control::FillSelectedTree() {
    const SDataOnDemandSettings stored = m_services.stored ? m_services.stored() : SDataOnDemandSettings();
    if (stored.blocks.empty()) return;
    const HWND tree = m_chosen.m_hWnd;
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (const auto& [name, block] : stored.blocks) {
        std::vector<std::string> names = block.tickers;
        // Here enabled means "only the listed tickers". When it is false the stored tickers are
        // ignored and the present instrument list is used. The market filter applies to such whole
        // blocks only; a listed block is shown regardless.
        if (!block.enabled) {
            if (m_services.blockShown && !m_services.blockShown(name)) continue;
            names = m_services.instruments ? m_services.instruments(name) : std::vector<std::string>();
        } else if (names.empty()) {
            continue;
        }
        const HTREEITEM root = TreeInsert(tree, TVI_ROOT, name);
        for (const std::string& ticker : names) TreeInsert(tree, root, ticker);
    }
    SortChoiceTree(tree);
}

SDataOnDemandSettings Tab_Traffic_Control::BuildSettings() const {
    SDataOnDemandSettings settings;
    settings.enabled = IsChosenOnly();
    const HWND tree = m_chosen.m_hWnd;
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT)) {
        SDataOnDemandBlock block;
        block.name = TreeItemText(tree, root);
        for (HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD); child;
             child = TreeRelative(tree, child, TVGN_NEXT))
            block.tickers.push_back(TreeItemText(tree, child));
        // A block with every instruments the server offers is taken whole.
        const auto count = m_counts.find(block.name);
        // With 5 instruments counted, 5 chosen give enabled = false (whole block) and 3 give true
        // (just those 3). A block without a count is compared with 0, so one with tickers keeps
        // its list.
        block.enabled =
            static_cast<int>(block.tickers.size()) != (count == m_counts.end() ? 0 : count->second);
        // The key is copied out of block.name before the assignment moves the block, so the move
        // does not empty it.
        settings.blocks[block.name] = std::move(block);
    }
    return settings;
}

void Tab_Traffic_Control::OnOK() {
    // A missing store callback counts as a failed one. Both trees stay as they are, so the user
    // can press OK again.
    if (!m_services.store || !m_services.store(BuildSettings())) {
        MessageBox(m_hWnd, "Запросы не отправлены на сервер: настройки трафика не изменены.", "Ошибка",
                   MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(IDOK);
}
