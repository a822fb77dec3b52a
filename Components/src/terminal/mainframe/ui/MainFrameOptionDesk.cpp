// The option desk: "Менеджер опционов" builds the desk of one issuer, seven views of the option
// calculator's tables in one split window, and a saved desktop brings a desk back in its layout.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Splitter.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"
#include "terminal/tableview/OptionDesk.h"
#include "terminal/tableview/TableViewContextMenu.h"
#include "terminal/tableview/ui/CustomDrawer.h"
#include "terminal/templates/OptCalcTemplate.h"
#include "terminal/templates/TemplateStore.h"

namespace mainframe {
namespace option_desk {

// The %s takes a table name, and MissingTableText sizes its buffer from this array, so it has to
// stay an array: sizeof of a pointer would give the wrong length.
constexpr char kMissingTable[] = "Таблица %s не найдена, построение \"доски фьючерсов невозможно\"";
constexpr int kCallKind = 121;
constexpr int kPutKind = 122;
// The position in this array becomes the member's number in the composite definition and pairs a
// family with info.members, so reordering the names renumbers the members.
constexpr const char* kQuotesFamilies[] = {"QUOTES*", "QUOTES_TQ*", "QUOTES_PSFU*"};
// This list only decides which composite columns start visible. Their order on screen follows
// info.columns, since OnOptionManager walks that list and looks each acronym up here.
constexpr const char* kQuotesShown[] = {"TRADEBOARD",   "I_NAME", "I_BID",    "I_ASK",
                                        "I_LASTVOLLOT", "I_LAST", "I_VOLOPEN"};

// One pane of the desk: its view kind and what its options carry.
struct SDeskPane {
    // Goes into optionViewType, and PaneOptions also compares it with the calls-to-puts range.
    int kind;
    // The name goes into the options as it stands, with its trailing '*' where it has one. The
    // quotes pane has none and gets its families through a composite definition instead.
    const char* table;
    int customSort;
    int drawer;
    int menu;
};
constexpr SDeskPane kFuturesPane{kOptionViewFutures, "FUTURES_CALCOPTION*", kSortNone,
                                 kDrawerCalculatorFutures, kMenuCalculationFutures};
constexpr SDeskPane kCallsPane{kOptionViewCalls, "OPTION_CALCOPTION*", kSortCalculationOptions,
                               kDrawerCalculatorOption, kMenuCalculationOptions};
// The strikes differ from the calls only in the view kind here. OnOptionManager then gives them
// the calls' filter and a single column.
constexpr SDeskPane kStrikesPane{kOptionViewStrikes, "OPTION_CALCOPTION*", kSortCalculationOptions,
                                 kDrawerCalculatorOption, kMenuCalculationOptions};
constexpr SDeskPane kPutsPane{kOptionViewPuts, "OPTION_CALCOPTION*", kSortCalculationOptions,
                              kDrawerCalculatorOption, kMenuCalculationOptions};
constexpr SDeskPane kQuotesPane{kOptionViewQuotes, "QUOTES", kSortNone, kDrawerCalculatorQuotes,
                                kMenuCalculationQuotes};
constexpr SDeskPane kPortfolioPane{kOptionViewPortfolio, "PORTFOLIO_CALCOPTION", kSortCalculationPortfolio,
                                   kDrawerCalculatorPortfolio, kMenuCalculationPortfolio};
constexpr SDeskPane kModulatorPane{kOptionViewModulator, "DIDEDEZ_CALCOPTION", kSortCalculationModule,
                                   kDrawerCalculatorModulator, kMenuCalculationDidedez};

// Fills only what follows from the pane's kind. The filter, the columns and the composite parts
// are left for the caller, who sets them before the view is made.
TableViewOptions PaneOptions(const SDeskPane& pane, const std::string& issuer, const std::string& title) {
    TableViewOptions options;
    options.table = pane.table;
    options.customSort = pane.customSort;
    options.draw = pane.drawer;
    options.ctxMenu = pane.menu;
    options.optionViewType = pane.kind;
    options.optionText = issuer;
    options.title = title;
    // False for the kinds from kOptionViewCalls to kOptionViewPuts and true outside them. The test
    // is a range over the enum's values, so a kind numbered between those two changes this flag as
    // well.
    options.order = pane.kind < kOptionViewCalls || pane.kind > kOptionViewPuts;
    return options;
}

// The names for the filter of a column that takes one of them; a table without the column takes none.
void AddCondition(QvDb2::CTableFilter& filter, const QvDb2::CTable& table, const char* acronym,
                  std::initializer_list<CVarType> values) {
    // The lookup returns the given default of -1 for an unknown acronym. Skipping it here lets one
    // set of conditions serve tables with different columns; the missing condition simply does not
    // narrow the rows.
    if (table.GetColumnIndex(acronym, -1) < 0) return;
    for (const CVarType& value : values) filter.SetFilterValue(table, acronym, value);
}

// The buffer cannot truncate: sizeof counts the terminator and the two characters of %s, which the
// name replaces. For a 17-character name it holds sizeof + 17 bytes while the text needs sizeof +
// 14 characters, and the resize to the count returned by snprintf drops the unused tail.
std::string MissingTableText(const char* table) {
    std::string text(sizeof kMissingTable + std::char_traits<char>::length(table), '\0');
    text.resize(static_cast<size_t>(std::snprintf(text.data(), text.size(), kMissingTable, table)));
    return text;
}

}  // namespace option_desk

using namespace option_desk;

// Everything that can rule the desk out is checked before the user is asked for an issuer. Then
// come the filters, the options of each pane, the views, the split tree and the window, and only
// after the window exists do the views load their state.
void CMainFrame::OnOptionManager() {
    ITableViewServer* server = ViewServer(0);
    IOptionDesk* desk = m_services.optionDesk ? m_services.optionDesk() : nullptr;
    if (!server || !desk || !m_mdiClient) return;
    QvDb2::CDataSource& source = server->GetDataSource();
    QvDb2::CTable* futures = source.GetTable("FUTURES_CALCOPTION*");
    QvDb2::CTable* options = source.GetTable("OPTION_CALCOPTION*");
    QvDb2::CTable* portfolio = source.GetTable("PORTFOLIO_CALCOPTION");
    // These three tables are required, and the first one missing is logged and ends the command.
    // The modulator's table is not in the list, because its absence is handled further down.
    for (const auto& [table, name] : {std::pair{futures, "FUTURES_CALCOPTION"},
                                      {options, "OPTION_CALCOPTION"},
                                      {portfolio, "PORTFOLIO_CALCOPTION"}})
        if (!table) {
            server->LogError("", MissingTableText(name));
            return;
        }
    std::string issuer;
    std::vector<std::string> instruments;
    // The chooser fills both the issuer and its instruments. A cancelled choice or an empty issuer
    // ends the command before any window is made.
    if (!m_services.chooseOptionIssuer || !m_services.chooseOptionIssuer(issuer, instruments) ||
        issuer.empty())
        return;
    try {
        const std::string title = platform::ui::LoadStringText(IDS_OPTION_DESK_TITLE) + issuer;
        const CVarType root(issuer.c_str());
        // The pane options below keep only the addresses of these filters, so they are declared in
        // a scope that outlasts the making of the views.
        QvDb2::CTableFilter futuresFilter, callsFilter, putsFilter, quotesFilter, portfolioFilter,
            modulatorFilter;
        AddCondition(futuresFilter, *futures, "I_EMITENT", {root});
        // Both sides get the same issuer and extraction conditions and differ only in I_CALLPUT:
        // callsFilter takes 121 and putsFilter 122. Each condition is on a different column, while
        // several values passed for one column are alternatives.
        for (auto [filter, side] : {std::pair{&callsFilter, kCallKind}, {&putsFilter, kPutKind}}) {
            AddCondition(*filter, *options, "I_ROOT", {root});
            AddCondition(*filter, *options, "I_EXTRACTED_CALCOPTION", {CVarType(1)});
            AddCondition(*filter, *options, "I_CALLPUT", {CVarType(side)});
        }
        // The client's own positions of the issuer, and those no issuer claims.
        if (const std::int64_t client = server->GetCurrentClientId(); client >= 0)
            AddCondition(portfolioFilter, *portfolio, "I_CLIENT_NAME",
                         {CVarType(static_cast<long long>(client))});
        // Two values on one column: a position passes with either of them.
        AddCondition(portfolioFilter, *portfolio, "I_EMITENT_CALCOPTION", {root, CVarType("")});
        AddCondition(portfolioFilter, *portfolio, "I_EXTRACTED_CALCOPTION", {CVarType(1)});
        // Both columns must be present before either condition is set. AddCondition alone would
        // check them one by one and could leave the filter with half of the pair. Without the
        // table or a column the filter stays empty and the pane is still built.
        if (const QvDb2::CTable* modulator = source.GetTable("DIDEDEZ_CALCOPTION");
            modulator && modulator->GetColumnIndex("I_EXTRACTED_CALCOPTION", -1) >= 0 &&
            modulator->GetColumnIndex("I_EMITENT_CALCOPTION", -1) >= 0) {
            AddCondition(modulatorFilter, *modulator, "I_EXTRACTED_CALCOPTION", {CVarType(1)});
            AddCondition(modulatorFilter, *modulator, "I_EMITENT_CALCOPTION",
                         {root, CVarType("EMPTY_EMITENT")});
        }

        TableViewOptions futuresOptions = PaneOptions(kFuturesPane, issuer, title);
        futuresOptions.filter = &futuresFilter;
        TableViewOptions callsOptions = PaneOptions(kCallsPane, issuer, title);
        callsOptions.filter = &callsFilter;
        TableViewOptions strikesOptions = PaneOptions(kStrikesPane, issuer, title);
        // The strikes share the calls' filter, so the two panes select the same rows and a strike
        // can be read beside its call. A change to callsFilter therefore affects both.
        strikesOptions.filter = &callsFilter;
        strikesOptions.columns = {options->GetColumnIndex("I_STRIKE", -1)};
        TableViewOptions putsOptions = PaneOptions(kPutsPane, issuer, title);
        putsOptions.filter = &putsFilter;
        TableViewOptions portfolioOptions = PaneOptions(kPortfolioPane, issuer, title);
        portfolioOptions.filter = &portfolioFilter;
        TableViewOptions modulatorOptions = PaneOptions(kModulatorPane, issuer, title);
        modulatorOptions.filter = &modulatorFilter;

        // The quotes of the issuer's instruments over every quotes family the server has.
        TableViewOptions quotesOptions = PaneOptions(kQuotesPane, issuer, title);
        // The quotes come from several tables merged into one, so this pane needs a definition of
        // the merged columns and of each member's mapping onto them.
        quotesOptions.composite = 1;
        quotesOptions.compositeDefinition.name = "quotes";
        std::vector<std::string> families(std::begin(kQuotesFamilies), std::end(kQuotesFamilies));
        QvDb2::SCompositeTableInfo info;
        std::vector<int> visible;
        // Merges the columns of the families into info.columns and records for each member how its
        // own columns map there. Indexes into info.columns are the column numbers used in the rest
        // of this block.
        QvDb2::CCompositeTableRepresentation::BuildColumns(source, families, info, visible);
        for (size_t i = 0; i < info.columns.size(); ++i) {
            STableViewCompositeColumn column = CompositeColumnOf(info.columns[i]);
            column.visible = std::find(std::begin(kQuotesShown), std::end(kQuotesShown), column.acronym) !=
                             std::end(kQuotesShown);
            // The pane lists its columns by composite index: if I_BID stands at position 4 of
            // info.columns, the number pushed is 4.
            if (column.visible) quotesOptions.columns.push_back(static_cast<int>(i));
            // The filter is set by position, because the merged table has no single CTable in
            // which the acronym could be looked up. Every chosen instrument becomes one accepted
            // name.
            if (column.acronym == "I_NAME")
                for (const std::string& name : instruments)
                    quotesFilter.SetFilterValueAt(static_cast<int>(i), CVarType(name.c_str()));
            // The column is moved from here, so its acronym has to be read before this line.
            quotesOptions.compositeDefinition.columns.push_back(std::move(column));
        }
        // Each family first gets an entry with its number and an empty column map; the next loop
        // fills the maps in place.
        for (size_t m = 0; m < families.size(); ++m)
            quotesOptions.compositeDefinition.tables.push_back({static_cast<int>(m), families[m], {}});
        // Copies only the mapped columns, keyed by the member's own column index. A columnMap of
        // {2, -1, 0} gives the entries 0 to 2 and 2 to 0, and column 1 gets none. The double bound
        // keeps m inside both lists.
        for (size_t m = 0; m < info.members.size() && m < families.size(); ++m)
            for (size_t from = 0; from < info.members[m].columnMap.size(); ++from)
                if (info.members[m].columnMap[from] >= 0)
                    quotesOptions.compositeDefinition.tables[m].columns[static_cast<int>(from)] =
                        info.members[m].columnMap[from];
        quotesOptions.filter = &quotesFilter;

        const auto make = [&](const TableViewOptions& paneOptions) {
            auto view = std::make_unique<CTableView_OptionCalculator>(paneOptions, *server, desk, m_hWnd);
            view->SetHotKeysManager(m_services.menus.hotKeys);
            return view;
        };
        // Non-owning pointers to the views, kept because ownership moves into the tree and then
        // into the frame. The indexes are 0 futures, 1 calls, 2 strikes, 3 puts, 4 quotes, 5
        // portfolio and 6 modulator.
        std::vector<CTableView_OptionCalculator*> order;
        const auto leaf = [&](const TableViewOptions& paneOptions) {
            auto view = make(paneOptions);
            order.push_back(view.get());
            return SPaneNode::Leaf(std::move(view));
        };
        // Each leaf is made in its own statement to fix the sequence of the pointers in order.
        // Made inside the nested Split calls, they would be evaluated in an unspecified order, and
        // order[3] might not be the puts.
        auto futuresLeaf = leaf(futuresOptions);
        auto callsLeaf = leaf(callsOptions);
        auto strikesLeaf = leaf(strikesOptions);
        auto putsLeaf = leaf(putsOptions);
        auto quotesLeaf = leaf(quotesOptions);
        auto portfolioLeaf = leaf(portfolioOptions);
        auto modulatorLeaf = leaf(modulatorOptions);
        CTableView_OptionCalculator* puts = order[3];
        // The desk's fixed layout: futures over the option lists, over quotes and portfolio, over the
        // modulator; the strikes keep their narrow column right of the calls.
        auto tree = SPaneNode::Split(
            0, 0, 20, std::move(futuresLeaf),
            SPaneNode::Split(
                0, 0, 25,
                SPaneNode::Split(1, 0, 60,
                                 SPaneNode::Split(1, SPS_EX_RIGHTALIGNED, 730, std::move(callsLeaf),
                                                  std::move(strikesLeaf)),
                                 std::move(putsLeaf)),
                SPaneNode::Split(0, 0, 66,
                                 SPaneNode::Split(0, 0, 50, std::move(quotesLeaf), std::move(portfolioLeaf)),
                                 std::move(modulatorLeaf))));
        // A new desk has no saved placement and belongs to no workspace, hence nullptr and -1;
        // CreateOptionCalculatorViewer passes the saved values in the same places.
        auto frame = std::make_unique<CSplitChildFrame>(std::move(tree), nullptr, -1, desk, this);
        // Taken before the pointer is moved into Open. It may be used only after the check that a
        // window was made.
        CSplitChildFrame& split = *frame;
        const HWND window = CSplitChildFrame::Open(std::move(frame), m_mdiClient);
        if (!window) return;
        split.SendFrameMessage(WM_MDIACTIVATE, 0, 0);
        // One configuration node serves all seven views. It stands in for the saved state that a
        // desktop would supply.
        auto node = Win32::CConfigNode::Create("table_view_config_data");
        std::string templateName = GetDefaultTemplateName();
        // The template store's default for the option calculator takes precedence; the frame's own
        // default name is used only when there is no store.
        if (CTemplateStore* store = GetTemplateStore())
            templateName = store->GetHost().GetDefaultTemplateName(kTemplateOptionCalc, 0);
        node->SetAttribute("TemplateName", templateName.c_str());
        Win32::CConfigNode* calculator = node->AddChild("optioncalculator");
        // The octype attribute is overwritten before each load, so every view finds its own kind
        // in the shared node. Setting the attribute and loading must stay together in one pass.
        for (CTableView_OptionCalculator* view : order) {
            calculator->SetAttributeInt("octype", view->GetViewKind());
            view->LoadState(node.get());
        }
        // A little taller than made, in the middle of the client area.
        RECT frameRect{}, area{};
        // The width stays and the height grows by 10. A frame of 800 by 600 in an area of 1200 by
        // 900 becomes 800 by 610 at (200, 145). The lower bound of 0 keeps the top left corner
        // reachable when the frame is larger than the area.
        GetWindowRect(window, &frameRect);
        GetClientRect(m_mdiClient, &area);
        const int width = frameRect.right - frameRect.left;
        const int height = frameRect.bottom - frameRect.top + 10;
        SetWindowPos(window, nullptr, std::max(0, (area.right - width) / 2),
                     std::max(0, (area.bottom - height) / 2), width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // Posted rather than sent, so the puts view handles it after this command has returned and
        // the frame has its final size.
        if (puts->m_hWnd) PostMessage(puts->m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
    } catch (const Win32::CException& e) {
        server->ShowError("", std::string("OPTION_CALCOPTION : DB : ") + e.GetMessage());
    }
}

namespace option_desk {

// The live pane tree of a saved one; a leaf whose record names no table is left out as its split.
std::unique_ptr<SPaneNode> BuildPaneTree(const SSplitLayoutNode& saved, ITableViewServer& server,
                                         IOptionDesk* desk, HWND mainWindow, IHotKeysManager* hotKeys) {
    // A leaf ends the recursion: the saved record is turned into view options and the new view
    // goes straight into the tree.
    if (saved.leaf) {
        // The conversion fills these two locals, so they have to live until the view has been
        // constructed from the options.
        QvDb2::CTableFilter filter;
        WINDOWPLACEMENT placement{};
        TableViewOptions options = TableViewOptionsOf(*saved.leaf, filter, placement);
        // A pane takes its place from the split, not from a placement of its own. The window
        // placement of the desk is applied to the frame by CreateOptionCalculatorViewer.
        options.savedPlacement = nullptr;
        // The private node and its child may each be absent; the view kind is then 0.
        const Win32::CConfigNode* own = saved.leaf->privateNode.get();
        const Win32::CConfigNode* calculator = own ? own->FindChild("optioncalculator") : nullptr;
        options.optionViewType = calculator ? calculator->GetAttributeInt("octype", 0) : 0;
        auto view = std::make_unique<CTableView_OptionCalculator>(options, server, desk, mainWindow);
        view->SetHotKeysManager(hotKeys);
        return SPaneNode::Leaf(std::move(view));
    }
    // With one half missing neither half is built: the split keeps its type, style and position
    // but holds two empty panes. CollectLeaves uses the same condition, so the two stay in step.
    if (!saved.pane1 || !saved.pane2)
        return SPaneNode::Split(static_cast<int>(saved.splitType), static_cast<int>(saved.splitExStyle),
                                static_cast<int>(saved.splitPosPct), nullptr, nullptr);
    // The two halves may be built in either order, which does no harm here: each result goes to
    // its fixed place in the tree, and the views are collected from the finished tree.
    return SPaneNode::Split(static_cast<int>(saved.splitType), static_cast<int>(saved.splitExStyle),
                            static_cast<int>(saved.splitPosPct),
                            BuildPaneTree(*saved.pane1, server, desk, mainWindow, hotKeys),
                            BuildPaneTree(*saved.pane2, server, desk, mainWindow, hotKeys));
}

// The saved records of the tree's leaves, in the order of its views.
void CollectLeaves(const SSplitLayoutNode& saved, std::vector<const CViewConfig*>& leaves) {
    // Walks depth first, the first pane before the second. The pointers refer into the saved
    // record and are valid only as long as it is.
    if (saved.leaf) {
        leaves.push_back(saved.leaf.get());
        return;
    }
    if (saved.pane1 && saved.pane2) {
        CollectLeaves(*saved.pane1, leaves);
        CollectLeaves(*saved.pane2, leaves);
    }
}

}  // namespace option_desk

// Rebuilds a desk from its saved record: the tree first, then the frame, then each view's state.
// Returns null when a precondition fails, when the window cannot be made or when an exception is
// caught.
HWND CMainFrame::CreateOptionCalculatorViewer(const CViewConfig& record, bool visible) {
    ITableViewServer* server = ViewServer(static_cast<int>(record.srvtype));
    IOptionDesk* desk = m_services.optionDesk ? m_services.optionDesk() : nullptr;
    if (!server || !m_mdiClient || !record.split) return nullptr;
    // Reported apart from the silent checks above, since a desk that is not ready yet is something
    // the user can run into when a desktop is loaded.
    if (!desk) {
        server->LogError("", "Менеджер опционов не открыт: расчет опционов сервера еще не готов.");
        return nullptr;
    }
    try {
        auto tree = BuildPaneTree(*record.split, *server, desk, m_hWnd, m_services.menus.hotKeys);
        // A zero length marks a record without a placement, and the frame then gets none.
        const WINDOWPLACEMENT* placement = record.placement.length != 0 ? &record.placement : nullptr;
        auto frame =
            std::make_unique<CSplitChildFrame>(std::move(tree), placement, record.wkspid, desk, this);
        CSplitChildFrame& split = *frame;
        // The visible bit is cleared first and set again on request, so a hidden desk is created
        // hidden rather than shown and then hidden.
        DWORD style = CChildFrame::kFrameStyle & ~WS_VISIBLE;
        if (visible) style |= WS_VISIBLE;
        const HWND window = CSplitChildFrame::Open(std::move(frame), m_mdiClient, style);
        if (!window) return nullptr;
        std::vector<const CViewConfig*> leaves;
        CollectLeaves(*record.split, leaves);
        // Views and saved records are matched by position alone, so CollectPaneViews and
        // CollectLeaves must walk the tree in the same order. The loop stops at the end of the
        // shorter list.
        const std::vector<CTableView_OptionCalculator*> views = split.CollectPaneViews();
        for (size_t i = 0; i < views.size() && i < leaves.size(); ++i)
            views[i]->LoadState(leaves[i]->privateNode.get());
        // Comes after all views have loaded their state, so the refresh works on the restored
        // desk.
        desk->RefreshWindow(window);
        return window;
    } catch (const Win32::CException& e) {
        server->LogError("", record.table + " : DB : " + e.GetMessage());
    } catch (...) {
        server->LogError("", record.table + " : undefined error.");
    }
    return nullptr;
}

}  // namespace mainframe
