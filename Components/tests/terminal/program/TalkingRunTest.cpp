// The talking system in the running program against the demo server: "Отправить сообщение брокеру…"
// opens its window with the demo's message as a card, Ctrl+Enter sends the typed text to the operator
// and the operator's answer comes; long texts leave in 255-character blocks of one message number,
// and the window's splitters come back from its desktop node.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Splitter.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kSendToBrokerCommand = 33053;

std::vector<CTalkingSystemWindow*> TalkingWindows(program::CProgram& program) {
    std::vector<CTalkingSystemWindow*> windows;
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
        if (const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* view = dynamic_cast<CTalkingSystemWindow*>(frame->GetView())) windows.push_back(view);
    return windows;
}

CTalkingSystemWindow* OpenTalking(program::CProgram& program) {
    ::SendMessage(program.GetFrame()->m_hWnd, WM_COMMAND, kSendToBrokerCommand, 0);
    for (CTalkingSystemWindow* window : TalkingWindows(program))
        if (window->IsOpen()) return window;
    return nullptr;
}

// The bodies of the held messages of a conversation, by kind.
std::vector<std::string> Bodies(const CTalkingSystemWindow& window, int conversation, int kind) {
    std::vector<std::string> bodies;
    if (const CTSMsgHolder::Conversation* held = window.GetMessages().FindConversation(conversation))
        for (const STSMessage& message : *held)
            if (message.kind == kind) bodies.push_back(message.GetBody());
    return bodies;
}

bool Holds(const std::vector<std::string>& bodies, const std::string& body) {
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

struct SSentRow {
    int number, block, count;
    std::string text;
};

// The outgoing rows of MESSAGES as the server keeps them, in the order of their keys.
std::vector<SSentRow> SentRows(program::CProgram& program) {
    std::vector<SSentRow> rows;
    QvDb2::CTable* table = program.GetBinding(0)->GetController().GetDataSource()->FindTable("MESSAGES");
    if (!table) return rows;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        if (row.GetField(*table, "I_INCOMING_FLAG").GetLong() != 0) return;
        rows.push_back({row.GetField(*table, "I_MESSAGE").GetLong(),
                        row.GetField(*table, "I_BLOCK_NUMBER").GetLong(),
                        row.GetField(*table, "I_BLOCK_QUANTITY").GetLong(),
                        std::string(row.GetField(*table, "I_TEXT").GetStringView())});
    });
    return rows;
}

// The I_UNREAD of the MESSAGES row of that I_RID; -1 without the row.
int Unread(program::CProgram& program, int rid) {
    int unread = -1;
    QvDb2::CTable* table = program.GetBinding(0)->GetController().GetDataSource()->FindTable("MESSAGES");
    if (table)
        table->ForEachRow([&](const QvDb2::CRow& row) {
            if (row.GetField(*table, "I_RID").GetLong() == rid)
                unread = row.GetField(*table, "I_UNREAD").GetLong();
        });
    return unread;
}

TEST(TalkingRun, TheCommandOpensTheWindowWithTheDemoMessageAndCtrlEnterTalksToTheOperator) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTalkingSystemWindow* window = OpenTalking(program);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetViewType(), kViewTalkingSystem);
        EXPECT_EQ(OpenTalking(program), window) << "one window a server";
        EXPECT_EQ(TalkingWindows(program).size(), 1u);

        // The demo's message of two blocks is one card, from the operator.
        const std::string demo = "Добрый день! Лимиты на завтра обновлены.";
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Holds(Bodies(*window, 0, STSMessagePart::kReceived), demo); }, 30s));
        ASSERT_TRUE(program.PumpUntil([&] { return !window->GetLog().GetViews().empty(); }, 5s));
        EXPECT_EQ(window->GetLog().GetViews().front().GetText(), demo);

        const HWND edit = window->GetEdit().m_hWnd;
        SetWindowText(edit, "Когда обновят лимиты?");
        QWindow* top = platform::ui::WidgetOf(program.GetMainWindow())->windowHandle();
        QTest::keyPress(top, Qt::Key_Control, Qt::ControlModifier);
        SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
        QTest::keyRelease(top, Qt::Key_Control);
        EXPECT_EQ(platform::ui::WindowText(edit), "");
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return Holds(Bodies(*window, 0, STSMessagePart::kSent), "Когда обновят лимиты?") &&
                       Holds(Bodies(*window, 0, STSMessagePart::kReceived),
                             "Сообщение получено, оператор ответит.");
            },
            30s));
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "talking-system");
        // The demo's message (its first row's I_RID), shown, is read on the server too.
        ASSERT_TRUE(program.PumpUntil([&] { return Unread(program, 1) == 0; }, 30s)) << Unread(program, 1);
        EXPECT_TRUE(CTalkingSystemWindow::IsMessageRead(1));

        // Closed, the window is no longer the one to bring forward: the command opens another.
        SendMessage(window->m_hWnd, WM_CLOSE, 0, 0);
        EXPECT_FALSE(window->IsOpen());
        CTalkingSystemWindow* again = OpenTalking(program);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, window);
        EXPECT_EQ(TalkingWindows(program).size(), 2u);
    });
}

// The edit's own keys: Tab without a next window types nothing, Shift+Tab puts the caret after the
// text, Ctrl+Enter on an empty edit sends nothing, and a click silences the repeating new-message
// sound.
TEST(TalkingRun, TheEditsKeysAndClick) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTalkingSystemWindow* window = OpenTalking(program);
        ASSERT_NE(window, nullptr);
        const HWND edit = window->GetEdit().m_hWnd;
        SetWindowText(edit, "abc");
        SendMessage(edit, EM_SETSEL, 0, 0);
        SendMessage(edit, WM_KEYDOWN, VK_TAB, 0);
        SendMessage(edit, WM_CHAR, VK_TAB, 0);
        EXPECT_EQ(platform::ui::WindowText(edit), "abc");
        QWindow* top = platform::ui::WidgetOf(program.GetMainWindow())->windowHandle();
        QTest::keyPress(top, Qt::Key_Shift, Qt::ShiftModifier);
        SendMessage(edit, WM_KEYDOWN, VK_TAB, 0);
        QTest::keyRelease(top, Qt::Key_Shift);
        DWORD start = 0, end = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 3u);
        EXPECT_EQ(end, 3u);

        SetWindowText(edit, "");
        QTest::keyPress(top, Qt::Key_Control, Qt::ControlModifier);
        SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
        QTest::keyRelease(top, Qt::Key_Control);

        CContinuousSoundController* player = GetAdminController()->GetSoundPlayer();
        ASSERT_NE(player, nullptr);
        SSoundJob ringing;
        ringing.kind = 1;
        player->AddJob(ringing);
        SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_TRUE(player->GetJobs().empty());
        program.PumpUntil([] { return false; }, 1s);
        EXPECT_TRUE(SentRows(program).empty()) << "an empty edit sends nothing";
    });
}

TEST(TalkingRun, ALongTextLeavesInBlocksOfOneNumberAndTheNextMessageTakesAnother) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTalkingSystemWindow* window = OpenTalking(program);
        ASSERT_NE(window, nullptr);
        std::string text;
        for (int i = 0; i < 600; ++i) text += static_cast<char>('a' + i % 26);
        window->SendTextMessage(CTalkingSystemWindow::kOperator, text);
        window->SendTextMessage(CTalkingSystemWindow::kOperator, std::string(255, 'z'));
        window->SendTextMessage(CTalkingSystemWindow::kOperator, "");
        ASSERT_TRUE(program.PumpUntil([&] { return SentRows(program).size() >= 4; }, 30s));
        const std::vector<SSentRow> rows = SentRows(program);
        ASSERT_EQ(rows.size(), 4u) << "an empty text sends nothing";
        for (int block = 0; block < 3; ++block) {
            EXPECT_EQ(rows[block].number, rows[0].number);
            EXPECT_EQ(rows[block].block, block + 1);
            EXPECT_EQ(rows[block].count, 3);
            EXPECT_EQ(rows[block].text, text.substr(block * 255, 255));
        }
        EXPECT_EQ(rows[2].text.size(), 90u);
        EXPECT_GT(rows[3].number, rows[0].number) << "two messages in one second get two numbers";
        EXPECT_EQ(rows[3].count, 1);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<std::string> sent = Bodies(*window, 0, STSMessagePart::kSent);
                return Holds(sent, text) && Holds(sent, std::string(255, 'z'));
            },
            30s))
            << testing::PrintToString(Bodies(*window, 0, STSMessagePart::kSent));
    });
}

std::string XPath(const std::string& file, const std::string& path) {
    std::string value = testing_support::Shell("xmllint --xpath '" + path + "' '" + file + "'").output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

TEST(TalkingRun, TheSplittersComeBackFromTheDesktopNode) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const auto position = [](HWND splitter) { return SendMessage(splitter, SPM_GETPOS, 0, 0); };
        {
            // A fresh window splits its client at a 3.5th of the width and half the height.
            CTalkingSystemWindow fresh(program.GetBinding(0)->GetController());
            ASSERT_NE(fresh.CreateViewWindow(program.GetMainWindow(), RECT{0, 0, 700, 400}, 0), nullptr);
            EXPECT_EQ(position(fresh.GetVerticalSplitter()), 200);
            EXPECT_EQ(position(fresh.GetHorizontalSplitter()), 200);
        }
        CTalkingSystemWindow* window = OpenTalking(program);
        ASSERT_NE(window, nullptr);

        SendMessage(window->GetVerticalSplitter(), SPM_SETPOS, 150, TRUE);
        SendMessage(window->GetHorizontalSplitter(), SPM_SETPOS, 90, TRUE);
        CViewConfig record;
        ASSERT_TRUE(window->GetWindowDescription(record, 0));
        EXPECT_EQ(record.atype, CTalkingSystemWindow::kViewKind);
        ASSERT_NE(record.privateNode, nullptr);
        testing_support::TempDir dir;
        const std::string file = dir.file("talking.xml");
        record.privateNode->Save(file.c_str());
        EXPECT_EQ(platform::text::Utf8ToCp1251(XPath(file, "string(/talkingsystem/@name)")),
                  "Переговорная система");
        EXPECT_EQ(XPath(file, "string(/talkingsystem/vsplitt/@pos)"), "150");
        EXPECT_EQ(XPath(file, "string(/talkingsystem/hsplitt/@pos)"), "90");

        const std::unique_ptr<Win32::CConfigNode> loaded = Win32::CConfigNode::Load(file.c_str());
        ASSERT_NE(loaded, nullptr);
        SendMessage(window->GetVerticalSplitter(), SPM_SETPOS, 10, TRUE);
        SendMessage(window->GetHorizontalSplitter(), SPM_SETPOS, 10, TRUE);
        window->LoadState(loaded.get());
        EXPECT_EQ(position(window->GetVerticalSplitter()), 150);
        EXPECT_EQ(position(window->GetHorizontalSplitter()), 90);
        EXPECT_EQ(window->GetTitle(), "Переговорная система");

        // A node without one of the children leaves that splitter where it is.
        const struct {
            const char* missing;
            LRESULT vertical, horizontal;
        } cases[] = {{"hsplitt", 150, 33}, {"vsplitt", 33, 90}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.missing);
            Win32::CConfigNode node("talkingsystem");
            if (std::string(c.missing) != "vsplitt") node.AddChild("vsplitt")->SetAttributeUInt("pos", 150);
            if (std::string(c.missing) != "hsplitt") node.AddChild("hsplitt")->SetAttributeUInt("pos", 90);
            SendMessage(window->GetVerticalSplitter(), SPM_SETPOS, 33, TRUE);
            SendMessage(window->GetHorizontalSplitter(), SPM_SETPOS, 33, TRUE);
            window->LoadState(&node);
            EXPECT_EQ(position(window->GetVerticalSplitter()), c.vertical);
            EXPECT_EQ(position(window->GetHorizontalSplitter()), c.horizontal);
        }
    });
}

}  // namespace
