// The split frame's panes as the calculator template's areas show and hide them, on the desk's layout
// of six splitters only; a template named for the window; a tree of one pane; and the saved position
// of the splitter that keeps its second pane's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/controls/Splitter.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/options/desk/DeskWindowSupport.h"
#include "terminal/templates/TemplateStore.h"

namespace {

using desk_test::SDeskWindow;
using mainframe::CSplitChildFrame;
using mainframe::SPaneNode;

// The modes are read from the live splitter windows by message. They stand in the order of
// GetSplitters, so expectations match by position: entry 0 is the first splitter.
std::vector<int> SinglePanes(const CSplitChildFrame& frame) {
    std::vector<int> modes;
    for (HWND splitter : frame.GetSplitters())
        modes.push_back(static_cast<int>(SendMessage(splitter, SPM_GETSINGLEPANEMODE, 0, 0)));
    return modes;
}

// Gives a reference to the object the engine points at, not a copy, so a test can change its flags
// and pass it straight to ApplyTemplateLayout. The window must already have a template.
COptCalcTemplateData& WindowTemplate(SDeskWindow& w, HWND window) {
    COptCalcTemplateData* found = nullptr;
    EXPECT_TRUE(w.engine->FindWindowTemplate(window, found));
    return *found;
}

// Walks the table ids from kOptCalcFutures to kOptCalcQuotes, both ends included, so it relies on
// them being consecutive. It sets flags only; a test must then call ApplyTemplateLayout for the
// frame to change.
void HideAreas(COptCalcTemplateData& data, bool hide) {
    for (int table = kOptCalcFutures; table <= kOptCalcQuotes; ++table)
        data.GetTableSettings(table)->hide = hide;
}

// A frame in the main frame's client over a tree of futures panes, shaped by `shape`: 'S' a split whose
// two sub-trees follow, 'V' a vertical one, 'L' a leaf.
struct STreeFrame {
    STreeFrame(SDeskWindow& w, const std::string& shape) : w(w) {
        size_t at = 0;
        auto tree = Build(shape, at);
        auto made = std::make_unique<CSplitChildFrame>(std::move(tree), nullptr, -1, w.engine, w.main.get());
        frame = made.get();
        window = CSplitChildFrame::Open(std::move(made), w.main->GetMdiClient());
    }
    // Reads the shape in prefix order, with `at` shared by the whole recursion as the read
    // position. A string with n splits must hold n + 1 leaves: "SLSSLLSSLLL" has 5 and 6, its root
    // holding a leaf and then the sub-tree "SSLLSSLLL".
    std::unique_ptr<SPaneNode> Build(const std::string& shape, size_t& at) {
        const char c = shape[at++];
        if (c == 'L') {
            TableViewOptions options;
            options.table = "FUTURES_CALCOPTION*";
            options.optionViewType = kOptionViewFutures;
            return SPaneNode::Leaf(
                std::make_unique<CTableView_OptionCalculator>(options, w.viewServer, w.engine));
        }
        // Built in separate statements because both advance `at`; as arguments of one call the
        // sub-trees could be evaluated in either order and swap their characters.
        auto first = Build(shape, at);
        auto second = Build(shape, at);
        return SPaneNode::Split(c == 'V' ? 1 : 0, 0, 50, std::move(first), std::move(second));
    }
    SDeskWindow& w;
    CSplitChildFrame* frame = nullptr;
    HWND window = nullptr;
};

TEST(SplitFrameLayout, HiddenAreasLeaveOnlyTheirNeighboursAndShownAgainComeBackInHalves) {
    SDeskWindow w;
    CSplitChildFrame* frame = w.Open();
    ASSERT_NE(frame, nullptr);
    COptCalcTemplateData& data = WindowTemplate(w, frame->m_hWnd);
    HideAreas(data, true);
    frame->ApplyTemplateLayout(data);
    EXPECT_EQ(SinglePanes(*frame), (std::vector<int>{SPS_PANE_SECOND, SPS_PANE_SECOND, SPS_PANE_NONE,
                                                     SPS_PANE_NONE, SPS_PANE_FIRST, SPS_PANE_SECOND}));
    // The futures alone hidden: the rest below them.
    HideAreas(data, false);
    data.GetTableSettings(kOptCalcFutures)->hide = true;
    // With these two flags set, splitters 0 and 5 show their second pane alone, while 1 and 4,
    // single when everything was hidden, have both panes again.
    data.GetTableSettings(kOptCalcQuotes)->hide = true;
    frame->ApplyTemplateLayout(data);
    EXPECT_EQ(SinglePanes(*frame), (std::vector<int>{SPS_PANE_SECOND, SPS_PANE_NONE, SPS_PANE_NONE,
                                                     SPS_PANE_NONE, SPS_PANE_NONE, SPS_PANE_SECOND}));
    HideAreas(data, false);
    frame->ApplyTemplateLayout(data);
    EXPECT_EQ(SinglePanes(*frame), std::vector<int>(6, SPS_PANE_NONE));
    testing_support::Pump(20);
    // The first splitter had one pane alone: it is halved; the second kept its own position.
    const HWND first = frame->GetSplitters()[0];
    RECT client{};
    GetClientRect(first, &client);
    // Half of the height that the bar leaves, give or take 1 for integer rounding: a client 405
    // high and a bar of 5 would give 200.
    EXPECT_NEAR(static_cast<int>(SendMessage(first, SPM_GETPOS, 0, 0)),
                (client.bottom - kSplitterBarWidth) / 2, 1);
    EXPECT_TRUE(IsWindowVisible(w.Pane(kOptionViewFutures)->m_hWnd));
}

// Hiding all the areas collapsed four splitters of the desk; here the same template must leave
// both panes at every splitter of these trees.
TEST(SplitFrameLayout, OnlyTheDesksShapeOfSixSplittersTakesTheLayout) {
    SDeskWindow w;
    // Five, seven, and six whose second is vertical.
    for (const std::string& shape :
         {std::string("SLSSLLSSLLL"), std::string("SLSSSLLLSSLLSLL"), std::string("SLVSSLLLSSLLL")}) {
        SCOPED_TRACE(shape);
        STreeFrame tree(w, shape);
        ASSERT_NE(tree.window, nullptr);
        COptCalcTemplateData& data = WindowTemplate(w, tree.window);
        HideAreas(data, true);
        tree.frame->ApplyTemplateLayout(data);
        EXPECT_EQ(SinglePanes(*tree.frame),
                  std::vector<int>(tree.frame->GetSplitters().size(), SPS_PANE_NONE));
        tree.frame->Close();
        testing_support::Pump(20);
    }
}

// With a leaf as the root there is no splitter to pass a new size on, so the frame has to size the
// view itself.
TEST(SplitFrameLayout, ATreeOfOnePaneHasNoSplitterAndItsViewFillsTheFrame) {
    SDeskWindow w;
    STreeFrame tree(w, "L");
    ASSERT_NE(tree.window, nullptr);
    EXPECT_TRUE(tree.frame->GetSplitters().empty());
    MoveWindow(tree.window, 0, 0, 500, 400, TRUE);
    testing_support::Pump(20);
    RECT frame{}, view{};
    GetClientRect(tree.window, &frame);
    GetClientRect(tree.frame->CollectPaneViews().front()->m_hWnd, &view);
    EXPECT_EQ(view.right, frame.right);
    EXPECT_EQ(view.bottom, frame.bottom);
    CViewConfig record;
    ASSERT_TRUE(tree.frame->GetConfiguration(record, 0));
    ASSERT_TRUE(record.split);
    EXPECT_TRUE(record.split->leaf);
}

// The position goes in as 730 and comes out as a percentage. The second pane keeps its width while
// the frame grows, so the first one's share rises: a second pane 80 wide in a client of 800 would
// leave about 90 %.
TEST(SplitFrameLayout, TheSplitterThatKeepsItsSecondPaneSavesAboutNinetyPercent) {
    SDeskWindow w;
    auto made = std::make_unique<CSplitChildFrame>(
        SPaneNode::Split(1, SPS_EX_RIGHTALIGNED, 730,
                         SPaneNode::Leaf(std::make_unique<CTableView_OptionCalculator>(
                             TableViewOptions(), w.viewServer, w.engine)),
                         SPaneNode::Leaf(std::make_unique<CTableView_OptionCalculator>(
                             TableViewOptions(), w.viewServer, w.engine))),
        nullptr, -1, w.engine, w.main.get());
    // Bound before the move, which empties the unique_ptr but leaves the frame where it is, so the
    // reference still reaches it after Open.
    CSplitChildFrame& frame = *made;
    ASSERT_NE(CSplitChildFrame::Open(std::move(made), w.main->GetMdiClient()), nullptr);
    CViewConfig record;
    ASSERT_TRUE(frame.GetConfiguration(record, 0));
    ASSERT_TRUE(record.split);
    EXPECT_EQ(record.split->splitType, 1u);
    EXPECT_EQ(record.split->splitExStyle, SPS_EX_RIGHTALIGNED);
    EXPECT_NEAR(static_cast<int>(record.split->splitPosPct), 90, 5)
        << "the frame grew after its panes were made";
    CViewConfig placementOnly;
    // A second argument of 1 leaves the pane tree out of the record; 0 above put it in.
    ASSERT_TRUE(frame.GetConfiguration(placementOnly, 1));
    EXPECT_FALSE(placementOnly.split);
}

// A template store of the test's own, on the desk's catalog.
struct SStore : ITemplateStoreHost {
    // Registers the store in the constructor's body, when the members are already built; the
    // destructor takes it back before they go. Declare it after the desk window it refers to.
    explicit SStore(SDeskWindow& w) : w(w) { SetTemplateStore(&store); }
    ~SStore() { SetTemplateStore(nullptr); }
    void LogError(const std::string& text) override { logged.push_back(text); }
    void ShowError(const std::string&, const std::string& text) override { logged.push_back(text); }
    std::string GetDefaultTemplateName(int, int) override { return "Исходный"; }
    const QvMeta::CCatalog* GetCatalog() override { return &w.bench.controller->GetCatalog(); }
    SDeskWindow& w;
    std::vector<std::string> logged;
    testing_support::TempDir dir;
    // Declared last because it is built from `dir` and takes this object as its host, whose error
    // calls write to `logged`.
    CTemplateStore store{dir.folder(), "Исходный", *this};
};

TEST(SplitFrameLayout, ATemplateNamedForTheWindowLaysItOutAndALostOneGivesTheDefaultsAndAnEntry) {
    SDeskWindow w;
    SStore store(w);
    COptCalcTemplateData saved;
    saved.GetTableSettings(kOptCalcFutures)->hide = true;
    ASSERT_TRUE(saved.SaveTemplate(kTemplateOptionCalc, "Без фьючерсов"));
    CSplitChildFrame* frame = w.Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(SinglePanes(*frame)[0], SPS_PANE_NONE);
    // The name is on the heap because the message is posted: it is handled after this statement,
    // when a local string would be gone.
    PostMessage(frame->m_hWnd, kOptionDeskApplyTemplateMessage,
                reinterpret_cast<WPARAM>(new std::string("Без фьючерсов")), 0);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return SinglePanes(*frame)[0] == SPS_PANE_SECOND; }));
    EXPECT_EQ(WindowTemplate(w, frame->m_hWnd).GetName(), "Без фьючерсов");
    // Counted here so that the entry read below is one added by the missing template, not an
    // earlier one.
    const size_t before = w.bench.host.events.size();
    PostMessage(frame->m_hWnd, kOptionDeskApplyTemplateMessage,
                reinterpret_cast<WPARAM>(new std::string("Нет такого")), 0);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return SinglePanes(*frame)[0] == SPS_PANE_NONE; }));
    EXPECT_EQ(WindowTemplate(w, frame->m_hWnd).GetName(), "Исходный");
    ASSERT_GT(w.bench.host.events.size(), before);
    EXPECT_NE(w.bench.host.events.back().find("Ошибка установления шаблона таблицы"), std::string::npos);
}

}  // namespace
