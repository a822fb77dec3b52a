// The message list cuts bodies into items that fit its rows and keeps the rows measured, offscreen.
#include "terminal/messaging/ui/SmartListBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "common/UiDialog.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"

namespace {

constexpr int kListId = 30;

// The list is owner-drawn with variable heights, so its rows are measured one by one through its
// parent. LBS_NOINTEGRALHEIGHT keeps the list at exactly the size a test sets, instead of snapping
// it to whole rows. The first number has to match the one LogHost passes to its base.
const platform::ui::DialogTemplate kLogTemplate{
    9377,
    "Log",
    220,
    200,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION,
    {{"ListBox", kListId, "", 0, 0, 200, 180, LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT}}};

// The dialog over the list hands its owner drawing on, as the log does.
class LogHost : public testing_support::TestDialog {
public:
    LogHost() : TestDialog(9377) {}
    CSmartListBox list;

protected:
    BOOL OnInitDialog(HWND, LPARAM) override {
        // The control exists only once the dialog has been created, so the list object is attached
        // here and not in the constructor.
        list.SubclassWindow(GetDlgItem(kListId));
        return TRUE;
    }
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override {
        // Windows sends the measuring and drawing requests of an owner-drawn list to its parent.
        // The list gets the first chance at each message, and whatever it does not claim goes on
        // to the base dialog.
        if (list.ForwardOwnerDraw(message, wParam, lParam, result)) return TRUE;
        return TestDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

// Builds a complete message from its single block, so the body holds no gap marks and equals the
// given text. The date stays unset, which is why the header later reads "12:00:00 Оператор:". The
// lambda gives that name for both codes.
STSMessage Message(const std::string& body) {
    STSMessage message;
    STSMessagePart part;
    part.id = 1;
    part.messageNumber = 1;
    part.code1 = 0;
    part.code2 = 5;
    part.time = "12:00:00";
    part.blockCount = 1;
    part.blockNumber = 1;
    part.text = body;
    message.MergePart(part, [](int) { return std::string("Оператор"); });
    return message;
}

// Repeats a word and cuts the result to exactly the requested size(), in the middle of a word if
// it falls so. The spaces give the rows places to wrap.
std::string Words(size_t characters) {
    std::string text;
    while (text.size() < characters) text += "слово ";
    return text.substr(0, characters);
}

class SmartList : public ::testing::Test {
protected:
    void SetUp() override {
        // The template must be registered before Create, which finds it by its number.
        platform::ui::RegisterDialogTemplate(kLogTemplate);
        h = host.Create(nullptr);
        ASSERT_TRUE(h);
        ShowWindow(h, SW_SHOW);
        list = host.GetDlgItem(kListId);
    }
    void TearDown() override { DestroyWindow(h); }
    // Reads the width afresh on each call, so a test gets the current value after resizing the
    // list.
    int ClientWidth() const {
        RECT client{};
        GetClientRect(list, &client);
        return client.right;
    }
    LogHost host;
    HWND h = nullptr;
    HWND list = nullptr;
};

TEST(SmartListSplit, CutsAtAThousandCharactersOrTheTenthLineFeed) {
    struct SCase {
        const char* name;
        std::string text;
        std::vector<size_t> sizes;
    };
    // Each line is 5 characters long, so the tenth line feed closes a chunk of 50 and the eleventh
    // line leaves 5.
    std::string elevenLines;
    for (int i = 0; i < 11; ++i) elevenLines += "line\n";
    const SCase cases[] = {
        {"empty", "", {}},
        {"2500 without line feeds", std::string(2500, 'x'), {1000, 1000, 500}},
        {"eleven lines", elevenLines, {50, 5}},
        {"line feed as 1000th character", std::string(999, 'x') + "\nrest", {1000, 4}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> chunks = CSmartListBox::SplitText(c.text);
        std::vector<size_t> sizes;
        std::string joined;
        for (const std::string& chunk : chunks) {
            sizes.push_back(chunk.size());
            joined += chunk;
        }
        EXPECT_EQ(sizes, c.sizes);
        // Joining the chunks must give the text back, so a cut neither drops the line feed it
        // falls on nor adds a character.
        EXPECT_EQ(joined, c.text);
    }
}

TEST_F(SmartList, LongMessageBecomesCardsUnderACardHeightThatJoinBackToItsBody) {
    // Paragraphs of 151 characters reach 2567 after 17 rounds. Ten of them would take 1510
    // characters, so the 1000-character limit cuts first. That limit alone gives three chunks for
    // either body; the check for more than three views therefore proves a further cut by height.
    std::string paragraphs;
    while (paragraphs.size() < 2500) paragraphs += Words(150) + "\n";
    for (const std::string& body : {Words(2500), paragraphs}) {
        SCOPED_TRACE(body.substr(0, 160));
        const STSMessage message = Message(body);
        // Without this the views of the first body would be counted and joined with those of the
        // second.
        host.list.Clear();
        host.list.AddMessage(message);
        const std::vector<CTSMessageView>& views = host.list.GetViews();
        ASSERT_GT(views.size(), 3u) << "every 1000-character chunk is taller than a card at this width";
        EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(views.size()));
        std::string joined;
        for (size_t i = 0; i < views.size(); ++i) {
            joined += views[i].GetText();
            EXPECT_LT(host.list.TextHeight(views[i].GetText(), ClientWidth()), CSmartListBox::kCardHeight)
                << i;
            const LRESULT height = SendMessage(list, LB_GETITEMHEIGHT, i, 0);
            // The control stores the height it was given when the row was measured, while
            // ItemHeight works it out now. The two differ if a row was measured for another width.
            EXPECT_EQ(height, host.list.ItemHeight(i, ClientWidth())) << i;
            EXPECT_LE(height, CSmartListBox::kMaxItemHeight) << i;
        }
        EXPECT_EQ(joined, message.GetBody());
    }
}

TEST_F(SmartList, ItemIsCappedAtClientHeightAndAtTheRowLimit) {
    const int frameY = GetSystemMetrics(SM_CYFRAME);
    // Short list: a card is taller than its client area.
    SetWindowPos(list, nullptr, 0, 0, ClientWidth(), 60, SWP_NOZORDER | SWP_NOMOVE);
    const STSMessage message = Message(Words(900));
    host.list.AddMessage(message);
    RECT client{};
    GetClientRect(list, &client);
    ASSERT_FALSE(host.list.GetViews().empty());
    // The lower of two limits wins: with a client height of 60 and a frame of 4, the first is 68,
    // well below 255.
    EXPECT_EQ(host.list.ItemHeight(0, ClientWidth()), std::min<int>(client.bottom + 2 * frameY, 255));
    // Tall list: a card under 250 pixels plus its header reaches the 255-pixel cap at most.
    SetWindowPos(list, nullptr, 0, 0, ClientWidth(), 900, SWP_NOZORDER | SWP_NOMOVE);
    for (size_t i = 0; i < host.list.GetViews().size(); ++i)
        EXPECT_LE(host.list.ItemHeight(i, ClientWidth()), 255);
}

TEST_F(SmartList, ResizeMeasuresEveryItemAgainAndKeepsTheTopItem) {
    std::vector<STSMessage> messages;
    // Bodies grow by 40 from 150 to 590 characters, which gives rows of different heights and
    // enough of them to scroll.
    for (int i = 0; i < 12; ++i) messages.push_back(Message(Words(150 + 40 * static_cast<size_t>(i))));
    for (const STSMessage& message : messages) host.list.AddMessage(message);
    SendMessage(list, LB_SETTOPINDEX, 4, 0);
    // The top index is read back because a list box may not be able to scroll as far as asked.
    const LRESULT top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
    const LRESULT wide = SendMessage(list, LB_GETITEMHEIGHT, 11, 0);
    RECT window{};
    GetWindowRect(list, &window);
    SetWindowPos(list, nullptr, 0, 0, (window.right - window.left) / 2, window.bottom - window.top,
                 SWP_NOZORDER | SWP_NOMOVE);
    // Lets events queued by the resize run before the new heights are read.
    QApplication::processEvents();
    EXPECT_GT(SendMessage(list, LB_GETITEMHEIGHT, 11, 0), wide) << "narrower rows wrap into more lines";
    for (size_t i = 0; i < host.list.GetViews().size(); ++i)
        EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, i, 0), host.list.ItemHeight(i, ClientWidth())) << i;
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), top);
}

TEST_F(SmartList, ClickKeepsTheSelectionAndHidingClearsIt) {
    std::vector<STSMessage> messages{Message("первое"), Message("второе"), Message("третье")};
    for (const STSMessage& message : messages) host.list.AddMessage(message);
    EXPECT_EQ(host.list.SelectItem(0), 0);
    EXPECT_EQ(host.list.GetSelectedText(), "первое");
    EXPECT_EQ(host.list.GetSelectedHeader(), "12:00:00 Оператор:");
    RECT second{};
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    // A real mouse event goes through the list's own click handling, which a selection message
    // would bypass. The point lies just inside the second row, yet row 0 must stay selected.
    QTest::mouseClick(platform::ui::FindWindow(list)->Client(), Qt::LeftButton, {},
                      QPoint(second.left + 5, second.top + 3));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    ShowWindow(list, SW_HIDE);
    EXPECT_EQ(host.list.GetSelectedMessageId(), -1);
    // Messages built here carry id 1, so -1 can only mean that nothing is selected.
    EXPECT_EQ(host.list.GetSelectedMessage().id, -1);
    EXPECT_EQ(host.list.GetHighlight(), -1);
}

}  // namespace
