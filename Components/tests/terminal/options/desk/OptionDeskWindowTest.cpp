// The option desk of an issuer as "Менеджер опционов" builds it: seven panes in one split window, the
// series and positions that fold, the option lists that keep level, scroll and select together, their
// captions and mirrored columns, and the desk's record in the desktop, which brings it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/Splitter.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/options/desk/DeskWindowSupport.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

namespace {

using desk_test::SDeskWindow;

// Counts the rows the view's representation has cached, not what the list control reports; the
// fold tests poll this number after a click.
int Count(const CTableView_OptionCalculator& view) {
    return static_cast<int>(view.GetRepresentation()->GetCachedRowCount());
}

// The base column indices in display order. An index's place in the vector doubles as the list
// control's column number, which is how the caption and cell checks below use it.
std::vector<int> Shown(const CTableView_OptionCalculator& view) {
    std::vector<int> columns;
    view.GetRepresentation()->GetDisplayedColumns(columns);
    return columns;
}

// A value that can't be converted to a string comes back as "", so an empty result doesn't tell a
// failed conversion from an empty field.
std::string Field(CTableView_OptionCalculator& view, int row, const char* acronym) {
    CVarType value = view.GetRepresentation()->GetBaseField(static_cast<unsigned>(row), acronym);
    return value.ChangeType(VT_BSTR) ? value.GetString() : "";
}

TEST(OptionDeskWindow, TheManagerOpensTheIssuersDeskInOneSplitWindowOfSevenPanes) {
    SDeskWindow w;
    // The refusal is checked first, while no desk exists, so a null Frame() can only mean that
    // this call opened nothing.
    w.issuer.clear();
    w.main->OnOptionManager();
    EXPECT_EQ(w.Frame(), nullptr) << "no issuer chosen: nothing opens";
    w.issuer = "МануВо";
    mainframe::CSplitChildFrame* frame = w.Open();
    ASSERT_NE(frame, nullptr);
    char title[128] = {};
    GetWindowText(frame->m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Менеджер опционов МануВо");
    std::vector<int> kinds;
    for (CTableView_OptionCalculator* view : frame->CollectPaneViews()) kinds.push_back(view->GetViewKind());
    // Comparing whole vectors fixes the order of the panes as well as their kinds; the restored
    // desk is held to the same sequence in the last test.
    EXPECT_EQ(kinds,
              (std::vector<int>{kOptionViewFutures, kOptionViewCalls, kOptionViewStrikes, kOptionViewPuts,
                                kOptionViewQuotes, kOptionViewPortfolio, kOptionViewModulator}));
    // Each splitter divides one area in two, so seven panes take 7 - 1 = 6 of them.
    EXPECT_EQ(frame->GetSplitters().size(), 6u);
    COptCalcTemplateData* shared = nullptr;
    EXPECT_TRUE(w.engine->FindWindowTemplate(frame->m_hWnd, shared)) << "the panes are registered";
    EXPECT_EQ(w.engine->GetEmitentCount("МануВо"), 1) << "the futures pane shows the issuer";

    // The issuer's futures; two calls and one put under their series' rows.
    EXPECT_EQ(Count(*w.Pane(kOptionViewFutures)), 1);
    // The calls are one series row plus two options, the puts one series row plus one. The strikes
    // are as long as the longer side, here the calls.
    EXPECT_EQ(Count(*w.Pane(kOptionViewCalls)), 3);
    EXPECT_EQ(Count(*w.Pane(kOptionViewStrikes)), 3);
    EXPECT_EQ(Count(*w.Pane(kOptionViewPuts)), 2);
    EXPECT_EQ(Field(*w.Pane(kOptionViewCalls), 0, "I_COLUMN_TYPE_CALCOPTION"), "0") << "the series row leads";
    EXPECT_EQ(Count(*w.Pane(kOptionViewQuotes)), 1) << "the futures' quotes";
    EXPECT_EQ(Shown(*w.Pane(kOptionViewStrikes)).size(), 1u) << "the strike alone";

    // Closed, the desk gives up its issuer and its window.
    HWND window = frame->m_hWnd;
    // The window handle is copied before the close, so the last lookup needs nothing from the
    // closed frame.
    frame->Close();
    testing_support::Pump(50);
    EXPECT_EQ(w.Frame(), nullptr);
    EXPECT_EQ(w.engine->GetEmitentCount("МануВо"), 0);
    EXPECT_FALSE(w.engine->FindWindowTemplate(window, shared));
}

TEST(OptionDeskWindow, AClickOnASeriesFoldsItInAllThreeListsAndAnotherUnfoldsIt) {
    SDeskWindow w;
    ASSERT_NE(w.Open(), nullptr);
    CTableView_OptionCalculator& puts = *w.Pane(kOptionViewPuts);
    ASSERT_EQ(SDeskWindow::Rows(puts), 2);
    // Any column of the puts' series row.
    SDeskWindow::Click(puts.GetList(), 0, 2);
    // Only the calls are waited for. The strikes and puts are asserted straight after, so all
    // three lists must have folded by the time the calls are down to their series row.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return Count(*w.Pane(kOptionViewCalls)) == 1; }));
    EXPECT_EQ(Count(*w.Pane(kOptionViewStrikes)), 1);
    EXPECT_EQ(Count(puts), 1) << "the series rows stay";
    EXPECT_EQ(SDeskWindow::Rows(*w.Pane(kOptionViewCalls)), 1);
    SDeskWindow::Rows(*w.Pane(kOptionViewCalls));
    // The unfolding click goes to a different list than the folding one, which shows that the fold
    // state belongs to the series and not to the list that was clicked.
    SDeskWindow::Click(w.Pane(kOptionViewCalls)->GetList(), 0, 0);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return Count(*w.Pane(kOptionViewCalls)) == 3; }));
    EXPECT_EQ(Count(puts), 2);
    // A member row folds nothing.
    ASSERT_EQ(SDeskWindow::Rows(puts), 2);
    SDeskWindow::Click(puts.GetList(), 1, 0);
    // There is no change to wait for here, so messages are pumped briefly to give an unwanted fold
    // the chance to happen before the count is read.
    testing_support::Pump(20);
    EXPECT_EQ(Count(puts), 2);
}

TEST(OptionDeskWindow, TheOptionListsEndLevelWithOrWithoutTheirOwnScrollBar) {
    SDeskWindow w;
    ASSERT_NE(w.Open(), nullptr);
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    // Indexed by kind - kOptionViewCalls, which needs the calls, strikes and puts to have
    // consecutive values in that order.
    int bottoms[3] = {};
    int filled = 0;
    for (const int kind : {kOptionViewCalls, kOptionViewStrikes, kOptionViewPuts}) {
        SCOPED_TRACE(kind);
        CTableView_OptionCalculator& view = *w.Pane(kind);
        RECT client{}, list{};
        GetClientRect(view.m_hWnd, &client);
        GetWindowRect(view.GetList(), &list);
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(view.GetList(), SB_HORZ, &info));
        // Scroll positions run from 0 to nMax, that is nMax + 1 units, so the columns fit when the
        // page is larger than nMax: with nMax 199 a page of 200 fits and one of 199 does not.
        const bool fits = static_cast<int>(info.nPage) > info.nMax;
        const bool strip = view.GetFiller() && IsWindowVisible(view.GetFiller());
        // The strip stands in for a missing horizontal scroll bar, so a list has it exactly when
        // its columns fit; the strikes have it in either case.
        EXPECT_EQ(strip, fits || kind == kOptionViewStrikes);
        filled += strip;
        // The rows end a scroll bar's height above the view's bottom: over the strip or the list's bar.
        bottoms[kind - kOptionViewCalls] = (list.bottom - list.top) - (strip ? 0 : bar);
        // With a bar of 17 and a view 300 high, a list over the strip is 283 tall and loses
        // nothing, while a list with its own bar is 300 tall and loses 17. Both end at 283.
        EXPECT_EQ(bottoms[kind - kOptionViewCalls], client.bottom - bar);
    }
    EXPECT_GE(filled, 1) << "the strikes always have the strip";
}

TEST(OptionDeskWindow, CaptionsTakeTitlesOnTwoLinesAndThePutsMirrorTheCalls) {
    SDeskWindow w;
    ASSERT_NE(w.Open(), nullptr);
    CTableView_OptionCalculator& calls = *w.Pane(kOptionViewCalls);
    CTableView_OptionCalculator& puts = *w.Pane(kOptionViewPuts);
    const std::vector<int> callColumns = Shown(calls);
    std::vector<int> mirrored = Shown(puts);
    // Without this, two empty column lists would match and the caption loop would check nothing.
    ASSERT_FALSE(callColumns.empty());
    std::reverse(mirrored.begin(), mirrored.end());
    // The indices themselves are compared, so a put column shares its index with the matching call
    // column: puts shown as 5, 3, 1 mirror calls shown as 1, 3, 5.
    EXPECT_EQ(mirrored, callColumns);
    // Every caption of an option list has two lines; those with a catalog title show it first.
    bool titled = false, untitled = false;
    for (size_t c = 0; c < callColumns.size(); ++c) {
        const std::string caption = SDeskWindow::HeaderText(calls.GetList(), static_cast<int>(c));
        EXPECT_NE(caption.find('\n'), std::string::npos) << caption;
        // The last character tells the two forms apart: "title\nname" ends in the name, while a
        // caption without a title is "name\n", whose empty second line keeps the header two lines
        // high.
        titled = titled || caption.back() != '\n';
        untitled = untitled || caption.back() == '\n';
    }
    EXPECT_TRUE(titled) << "the desk's implied volatilities have a title over them";
    EXPECT_TRUE(untitled) << "the quote's own columns have none";
    // A modulator caption without a title keeps one line.
    CTableView_OptionCalculator& modulator = *w.Pane(kOptionViewModulator);
    bool oneLine = false;
    const size_t modulatorColumns = Shown(modulator).size();
    // One caption without a line break is enough, since other modulator columns may have a title.
    for (size_t c = 0; c < modulatorColumns; ++c)
        oneLine = oneLine || SDeskWindow::HeaderText(modulator.GetList(), static_cast<int>(c)).find('\n') ==
                                 std::string::npos;
    EXPECT_TRUE(oneLine);
}

TEST(OptionDeskWindow, AModulatorMemberLeavesThePositionsNameToItsGroupRow) {
    SDeskWindow w;
    ASSERT_NE(w.Open(), nullptr);
    w.engine->AddEmptyPosition("Стрэддл");
    // The position has to exist before an option is put into it, and a negative result counts as a
    // refusal.
    ASSERT_GE(
        w.engine->AddPositionToDidedez("OPTION_CALCOPTION*", w.Row("OPTION_CALCOPTION", "WR100C", "PSOP"), 0,
                                       true, true, {"Стрэддл", 1}),
        0);
    CTableView_OptionCalculator& modulator = *w.Pane(kOptionViewModulator);
    // Two rows are the group row for the position and the one option under it.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return SDeskWindow::Rows(modulator) == 2; }));
    const std::vector<int> columns = Shown(modulator);
    // Turns a base column index into the list's column number: in columns 7, 4, 9 the index 4 is
    // column 1. An index that isn't displayed gives columns.size(), which the next assertion
    // catches.
    const int name = static_cast<int>(
        std::find(columns.begin(), columns.end(),
                  modulator.GetRepresentation()->GetBaseAcronymIndex("I_POSITION_NAME_CALCOPTION")) -
        columns.begin());
    ASSERT_LT(name, static_cast<int>(columns.size()));
    EXPECT_EQ(SDeskWindow::CellText(modulator.GetList(), 0, name), "Стрэддл");
    EXPECT_EQ(SDeskWindow::CellText(modulator.GetList(), 1, name), "");
    // The image starts at -1 so that a request that leaves the field untouched can't pass for the
    // expected 1.
    LVITEM image{LVIF_IMAGE, 0, 0, 0, 0, nullptr, 0, -1, 0, 0};
    ASSERT_TRUE(SendMessage(modulator.GetList(), LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&image)));
    EXPECT_EQ(image.iImage, 1) << "unfolded";
    SDeskWindow::Click(modulator.GetList(), 0, 0);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return Count(modulator) == 1; }));
}

TEST(OptionDeskWindow, SelectingACallSelectsItsStrikeAndPutAndNoneClearsThem) {
    SDeskWindow w;
    ASSERT_NE(w.Open(), nullptr);
    CTableView_OptionCalculator& calls = *w.Pane(kOptionViewCalls);
    // Searching from -1 includes row 0 in the search; the message returns -1 when no row is
    // selected.
    const auto selected = [](CTableView_OptionCalculator& view) {
        return static_cast<int>(
            SendMessage(view.GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    };
    SDeskWindow::Rows(calls);
    SetFocus(calls.GetList());
    ASSERT_EQ(GetFocus(), calls.GetList());
    // Row 1 is the first option. Row 0 is the series row, where a click would fold the list
    // instead.
    SDeskWindow::Click(calls.GetList(), 1, 1);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return selected(*w.Pane(kOptionViewPuts)) == 1; }));
    EXPECT_EQ(selected(*w.Pane(kOptionViewStrikes)), 1);
    EXPECT_EQ(selected(calls), 1) << "the followers leave the leader's selection alone";
    // Row -1 stands for no selection. The call is made directly and its effect is checked without
    // waiting; it clears the two followers and leaves the calls, named as the source, as they
    // were.
    w.Frame()->OnSyncSelection(kOptionViewCalls, -1);
    EXPECT_EQ(selected(*w.Pane(kOptionViewPuts)), -1);
    EXPECT_EQ(selected(*w.Pane(kOptionViewStrikes)), -1);
    EXPECT_EQ(selected(calls), 1);
}

TEST(OptionDeskWindow, TheOtherListsFollowTheScrollOfOneDownToItsLastRowAndUpToItsFirst) {
    SDeskWindow w(60);
    ASSERT_NE(w.Open(), nullptr);
    CTableView_OptionCalculator& calls = *w.Pane(kOptionViewCalls);
    // Room for a page of twenty rows.
    SendMessage(w.Frame()->GetSplitters()[1], SPM_SETPROPORTIONALPOS, 9000, TRUE);
    testing_support::Pump(20);
    // The list must be long enough for row 30 to become the top row with further rows below it.
    ASSERT_GT(SDeskWindow::Rows(calls), 60);
    const int page = static_cast<int>(SendMessage(calls.GetList(), LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GE(page, 10);
    const auto top = [](CTableView_OptionCalculator& view) { return GetScrollPos(view.GetList(), SB_VERT); };
    for (const int kind : {kOptionViewPuts, kOptionViewStrikes})
        SendMessage(w.Pane(kind)->GetList(), LVM_ENSUREVISIBLE, 10, FALSE);
    // The target position travels in the high word of the message parameter; for a list in report
    // view it is the index of the top row.
    SendMessage(calls.GetList(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
    ASSERT_EQ(top(calls), 30);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return top(*w.Pane(kOptionViewPuts)) != 0; }));
    for (const int kind : {kOptionViewPuts, kOptionViewStrikes}) {
        CTableView_OptionCalculator& follower = *w.Pane(kind);
        const int followerPage = static_cast<int>(SendMessage(follower.GetList(), LVM_GETCOUNTPERPAGE, 0, 0));
        // Going down, a follower lines up on the leader's last visible row, not on its first. With
        // a page of 20 that is row 49, so a follower that shows 18 rows has its top at 32; equal
        // pages would give 30.
        EXPECT_EQ(top(follower), 30 + page - 1 - followerPage + 1)
            << kind << ": row " << 30 + page - 1 << " shows";
    }
    SendMessage(calls.GetList(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
    // Going up, it is the leader's first row that is followed, so the top is 5 whatever the
    // followers' page sizes are.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return top(*w.Pane(kOptionViewPuts)) == 5; }));
    EXPECT_EQ(top(*w.Pane(kOptionViewStrikes)), 5);
}

TEST(OptionDeskWindow, TheDesktopKeepsTheDesksLayoutAndFoldsAndBringsItBack) {
    SDeskWindow w;
    mainframe::CSplitChildFrame* frame = w.Open();
    ASSERT_NE(frame, nullptr);
    // The series is folded before the record is taken, so that the record has a fold to bring
    // back.
    SDeskWindow::Click(w.Pane(kOptionViewCalls)->GetList(), 0, 0);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return Count(*w.Pane(kOptionViewCalls)) == 1; }));
    CViewConfig record;
    ASSERT_TRUE(frame->GetConfiguration(record, 0));
    EXPECT_EQ(record.atype, 7);
    testing_support::TempDir dir;
    const std::string file = dir.file("desk.xml");
    auto element = Win32::CConfigNode::Create("child");
    ASSERT_TRUE(record.Save(*element));
    element->Save(file.c_str());
    // Queries the saved file, so it works only after the save above. The path is wrapped in single
    // quotes for the shell and must not contain any; trailing line breaks are cut so that results
    // compare exactly.
    const auto xpath = [&](const std::string& path) {
        std::string out = testing_support::Shell("xmllint --xpath '" + path + "' '" + file + "'").output;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    EXPECT_EQ(xpath("count(//tableconfig)"), "7");
    EXPECT_EQ(xpath("string(/child/split/@splittype)"), "0");
    // The calls and the strikes: the strikes keep a narrow column at the right.
    const std::string strikes = "/child/split/pane2/pane1/pane1";
    EXPECT_EQ(xpath("string(" + strikes + "/@splittype)"), "1");
    EXPECT_EQ(xpath("string(" + strikes + "/@splitexstyle)"), "4");
    // A range is enough here: the first pane, the calls, takes 80 to 95 percent and leaves the
    // rest to the strikes.
    const int percent = std::stoi(xpath("string(" + strikes + "/@splitpospct)"));
    EXPECT_GE(percent, 80);
    EXPECT_LE(percent, 95);
    // Two calls and one put make three.
    EXPECT_EQ(xpath("count(//optioncalculator[@octype=2]/../expandedgroups/group)"), "3")
        << "the folded series' options by name";

    // Read back, with one split that lost its position: halves.
    const std::string edited = dir.file("edited.xml");
    // With no g flag, sed removes only the first match on a line. The root split is the one
    // examined afterwards.
    testing_support::Shell("sed 's/splitpospct=\"[0-9]*\"//' '" + file + "' > '" + edited + "'");
    const std::unique_ptr<Win32::CConfigNode> read = Win32::CConfigNode::Load(edited.c_str());
    CViewConfig restored;
    ASSERT_TRUE(restored.Load(*read));
    ASSERT_TRUE(restored.split);
    EXPECT_EQ(restored.split->splitPosPct, 50u);
    frame->Close();
    testing_support::Pump(50);
    ASSERT_EQ(w.Frame(), nullptr);
    // Unfolded meanwhile, as a reconnection would build them.
    std::vector<QvDb2::CRow> unfolded;
    QvDb2::CTable& desk = w.Table("OPTION_CALCOPTION*");
    // The rows are changed as copies and stored after the walk, so the table isn't modified while
    // it is being iterated.
    desk.ForEachRow([&](const QvDb2::CRow& row) {
        QvDb2::CRow copy = row;
        copy.SetField(static_cast<unsigned>(desk.GetColumnIndex("I_EXTRACTED_CALCOPTION", -1)), CVarType(1));
        unfolded.push_back(copy);
    });
    // Without this the rows would still be folded from the earlier click, and the single calls row
    // below would prove nothing about the record.
    w.engine->StoreDeskRows("OPTION_CALCOPTION*", unfolded);

    // The desk is rebuilt from the record taken from the live frame; the edited copy served only
    // the check of the default position.
    ASSERT_NE(w.main->CreateOptionCalculatorViewer(record, true), nullptr);
    frame = w.Frame();
    ASSERT_NE(frame, nullptr);
    std::vector<int> kinds;
    for (CTableView_OptionCalculator* view : frame->CollectPaneViews()) kinds.push_back(view->GetViewKind());
    EXPECT_EQ(kinds,
              (std::vector<int>{kOptionViewFutures, kOptionViewCalls, kOptionViewStrikes, kOptionViewPuts,
                                kOptionViewQuotes, kOptionViewPortfolio, kOptionViewModulator}));
    EXPECT_EQ(Count(*w.Pane(kOptionViewFutures)), 1);
    // The stored rows were all unfolded, so a single row here can come only from the folds kept in
    // the record.
    EXPECT_EQ(Count(*w.Pane(kOptionViewCalls)), 1) << "the calls fold again";
    EXPECT_EQ(Shown(*w.Pane(kOptionViewStrikes)).size(), 1u);
    char title[128] = {};
    GetWindowText(frame->m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Менеджер опционов МануВо");
}

}  // namespace
