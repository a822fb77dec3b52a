// The talking system in the running program against the demo server: "Отправить сообщение брокеру…"
// opens its window with the demo's message as a card, its panes filling the maximised frame from the
// first show; Ctrl+Enter sends the typed text to the operator and the operator's answer comes; long
// texts leave in 255-character blocks of one message number; files reach the server whole in base64
// slots, or fail without the end of their upload; a file the server offers is saved where the user
// chooses; and the window's splitters come back from its desktop node.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "common/UiInput.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Splitter.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/messaging/ui/TSConsoleDlg.h"
#include "terminal/messaging/ui/TSContactListDlg.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TalkingTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

using namespace talking_test;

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
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetViewType(), kViewTalkingSystem);
        EXPECT_EQ(OpenTalking(program), window) << "one window a server";
        EXPECT_EQ(TalkingWindows(program).size(), 1u);

        // The demo's message of two blocks is one card, from the operator, in the operator's
        // conversation.
        const std::string demo = "Добрый день! Лимиты на завтра обновлены.";
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Holds(Bodies(*window, 0, STSMessagePart::kReceived), demo); }, 30s));
        window->OpenConversation(CTalkingSystemWindow::kOperator);
        ASSERT_TRUE(program.PumpUntil([&] { return !window->GetLog().GetViews().empty(); }, 5s));
        const std::vector<CTSMessageView>& views = window->GetLog().GetViews();
        EXPECT_TRUE(std::any_of(views.begin(), views.end(),
                                [&](const CTSMessageView& view) { return view.GetText() == demo; }));

        const HWND edit = window->GetEdit().m_hWnd;
        program_test::Retype(edit, "Когда обновят лимиты?");
        ui_input::Key(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(platform::ui::WindowText(edit), "");
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return Holds(Bodies(*window, 0, STSMessagePart::kSent), "Когда обновят лимиты?") &&
                       Holds(Bodies(*window, 0, STSMessagePart::kReceived),
                             "Сообщение получено, оператор ответит.");
            },
            30s))
            << testing::PrintToString(Bodies(*window, 0, STSMessagePart::kSent)) << " "
            << testing::PrintToString(Bodies(*window, 0, STSMessagePart::kReceived));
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

// The edit's own keys: Shift+Tab keeps the focus and puts the caret after the text, Tab types nothing
// and goes on to the send button, Ctrl+Enter on an empty edit sends nothing, and a click silences the
// repeating new-message sound.
// In a fresh program the window opens maximised, its frame sized while its view was still being made:
// the panes span the frame's client all the same, with no resize after the first show.
TEST(TalkingRun, ThePanesFillTheWindowFromItsFirstShow) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        const HWND console = window->GetConsole()->m_hWnd;
        ASSERT_TRUE(program.PumpUntil([&] { return ::IsWindowVisible(console) != FALSE; }, 5s));
        program.Pump(200ms);
        const HWND frame = ::GetParent(window->m_hWnd);
        EXPECT_TRUE(::IsZoomed(frame));
        RECT client{};
        ::GetClientRect(frame, &client);
        POINT topLeft{0, 0}, bottomRight{client.right, client.bottom};
        ::ClientToScreen(frame, &topLeft);
        ::ClientToScreen(frame, &bottomRight);
        const auto screen = [](HWND pane) {
            RECT rect{};
            ::GetWindowRect(pane, &rect);
            return rect;
        };
        const RECT contacts = screen(window->GetContactList()->m_hWnd);
        EXPECT_NEAR(contacts.left, topLeft.x, 4);
        EXPECT_NEAR(contacts.bottom, bottomRight.y, 4);
        for (const HWND pane : {window->GetLogDialog()->m_hWnd, console}) {
            SCOPED_TRACE(pane == console ? "console" : "log");
            EXPECT_NEAR(screen(pane).right, bottomRight.x, 4);
        }
        EXPECT_NEAR(screen(console).bottom, bottomRight.y, 4);
    });
}

TEST(TalkingRun, TheEditsKeysAndClick) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        const HWND edit = window->GetEdit().m_hWnd;
        program_test::Retype(edit, "abc");
        ui_input::Key(Qt::Key_Home);
        ui_input::Key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(GetFocus(), edit) << "Shift+Tab keeps the focus in the edit";
        DWORD start = 0, end = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 3u);
        EXPECT_EQ(end, 3u);
        // Tab types nothing and goes on to the send button.
        ui_input::Key(Qt::Key_Tab);
        EXPECT_EQ(platform::ui::WindowText(edit), "abc");
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_TALK_SEND);

        program_test::Retype(edit, "");
        ui_input::Key(Qt::Key_Return, Qt::ControlModifier);

        CContinuousSoundController* player = GetAdminController()->GetSoundPlayer();
        ASSERT_NE(player, nullptr);
        SSoundJob ringing;
        ringing.kind = 1;
        player->AddJob(ringing);
        ui_input::Click(edit, POINT{5, 5});
        EXPECT_TRUE(player->GetJobs().empty());
        program.PumpUntil([] { return false; }, 1s);
        EXPECT_TRUE(SentRows(program).empty()) << "an empty edit sends nothing";
    });
}

TEST(TalkingRun, ALongTextLeavesInBlocksOfOneNumberAndTheNextMessageTakesAnother) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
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

// ---- files ----

struct SFileRow {
    int id = -1;
    int flag = -1;
};

// The terminal's copy of the server's FILES_INFO row of that title, the newest.
SFileRow FileRow(program::CProgram& program, const std::string& title) {
    SFileRow found;
    QvDb2::CTable* table = program.GetBinding(0)->GetController().GetDataSource()->GetTable("FILES_INFO");
    if (table)
        table->ForEachRow([&](const QvDb2::CRow& row) {
            if (row.GetField(*table, "I_FULLNAME").GetStringView() == title)
                found = {row.GetField(*table, "I_RID").GetLong(), row.GetField(*table, "I_FLAG").GetLong()};
        });
    return found;
}

std::size_t FilesRows(program::CProgram& program) {
    QvDb2::CTable* table = program.GetBinding(0)->GetController().GetDataSource()->GetTable("FILES");
    return table ? table->GetRowCount() : 0;
}

// Bytes of every value, zeros among them, in no order that base64 would forgive a slip in.
std::string FileBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 253) & 0xFF);
    return bytes;
}

// A file at a CP1251 path.
void WriteFile(const std::string& path, const std::string& bytes) {
    testing_support::WriteAll(platform::OsPath(path.c_str()), bytes);
}

// The simulator's content of the upload, decoded by coreutils, is the original byte for byte.
testing::AssertionResult ArrivedWhole(const std::string& uploads, int id, const std::string& original) {
    const std::string b64 = uploads + "/" + std::to_string(id) + ".b64";
    if (!std::filesystem::exists(b64)) return testing::AssertionFailure() << b64 << " was not written";
    const auto decoded = testing_support::Shell("base64 -d '" + b64 + "' > '" + b64 + ".bin' && cmp '" + b64 +
                                                ".bin' '" + platform::OsPath(original.c_str()) + "' 2>&1");
    if (decoded.status != 0) return testing::AssertionFailure() << decoded.output;
    return testing::AssertionSuccess();
}

std::string LastError(program::CProgram& program) {
    return program.GetController()->GetLastErrorRecord().text;
}

// The sizes about a FILES row's five slots of 189 bytes and the largest file taken, each registered
// and uploaded whole, then one picked through the button's dialog under a Cyrillic name; a file of
// 5 MiB and one that does not exist are refused before anything is sent.
TEST(TalkingRun, FilesReachTheServerWholeInBase64Slots) {
    testing_support::TempDir uploads, files;
    const std::string recording = files.file("wire.rec");
    program_test::CDemoRun run(
        program_test::DemoMarket({"--uploads", uploads.path().string(), "--record", recording}));
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        const struct {
            std::size_t size;
            std::size_t lines;
        } cases[] = {{0, 0}, {188, 1}, {189, 1}, {945, 5}, {946, 6}, {5242879, 27741}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.size);
            const std::string title = "file-" + std::to_string(c.size) + ".bin";
            const std::string path = files.file(title);
            WriteFile(path, FileBytes(c.size));
            ASSERT_TRUE(window->RegisterUpload(CTalkingSystemWindow::kOperator, path));
            ASSERT_TRUE(program.PumpUntil([&] { return FileRow(program, title).flag == 2; }, 120s))
                << FileRow(program, title).flag;
            const int id = FileRow(program, title).id;
            EXPECT_TRUE(ArrivedWhole(uploads.path().string(), id, path));
            const std::string b64 = testing_support::ReadAll(uploads.file(std::to_string(id) + ".b64"));
            EXPECT_EQ(static_cast<std::size_t>(std::count(b64.begin(), b64.end(), '\n')), c.lines);
            EXPECT_EQ(window->GetUploadCount(), 0u);
        }
        EXPECT_EQ(FilesRows(program), 0u) << "the server keeps the content rows to itself";
        // The registration as it went: the addressee, the title, the size, the time and date of the
        // file's creation and the status of a file to send.
        const std::vector<std::string> registered = program_test::RequestsOf(recording, "FILES_INFO");
        ASSERT_FALSE(registered.empty());
        EXPECT_TRUE(program_test::Holds(registered[0], "11=0")) << registered[0];
        EXPECT_TRUE(program_test::Holds(registered[0], "4=file-0.bin")) << registered[0];
        EXPECT_TRUE(program_test::Holds(registered[0], "5=0")) << registered[0];
        EXPECT_TRUE(program_test::Holds(registered[0], "8=164")) << registered[0];
        std::smatch when;
        const std::string line = registered[0] + " ";
        EXPECT_TRUE(std::regex_search(line, when, std::regex(" 12=[0-2][0-9]:[0-5][0-9]:[0-5][0-9] ")))
            << line;
        EXPECT_TRUE(std::regex_search(line, when, std::regex(" 13=[0-3][0-9]\\.[01][0-9]\\.20[0-9][0-9] ")))
            << line;

        // Picked through the button's dialog, which "Всем" keeps greyed.
        EXPECT_FALSE(IsWindowEnabled(window->GetSendFileButton()));
        window->OpenConversation(CTalkingSystemWindow::kOperator);
        EXPECT_TRUE(IsWindowEnabled(window->GetSendFileButton()));
        const std::string cyrillic = files.file("Отчёт за квартал.txt");
        WriteFile(cyrillic, FileBytes(3000));
        {
            program_test::CFileDialogAnswer answer(cyrillic);
            program_test::ClickControl(window->GetSendFileButton());
            EXPECT_TRUE(answer.answered);
        }
        ASSERT_TRUE(
            program.PumpUntil([&] { return FileRow(program, "Отчёт за квартал.txt").flag == 2; }, 60s));
        EXPECT_TRUE(
            ArrivedWhole(uploads.path().string(), FileRow(program, "Отчёт за квартал.txt").id, cyrillic));
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "talking-system-files");

        const std::string large = files.file("large.bin");
        WriteFile(large, "");
        ASSERT_EQ(truncate(platform::OsPath(large.c_str()).c_str(), 5242880), 0);
        EXPECT_FALSE(window->RegisterUpload(CTalkingSystemWindow::kOperator, large));
        EXPECT_EQ(LastError(program), "Размер файла больше 5Мб. Отправка невозможна.");
        EXPECT_FALSE(window->RegisterUpload(CTalkingSystemWindow::kOperator, files.file("none.bin")));
        EXPECT_EQ(LastError(program), "Невозможно открыть файл.");
        program.Pump(500ms);
        EXPECT_EQ(FileRow(program, "large.bin").id, -1);
        EXPECT_EQ(FileRow(program, "none.bin").id, -1);

        // Two windows see the acceptance; one sends the content and the other stays quiet.
        const auto cannotOpen = [&] {
            const std::vector<std::string> events = program_test::Events(program);
            return std::count_if(events.begin(), events.end(), [](const std::string& event) {
                return event.find("Невозможно открыть файл.") != std::string::npos;
            });
        };
        const auto refusals = cannotOpen();
        SendMessage(window->m_hWnd, WM_CLOSE, 0, 0);
        ASSERT_NE(OpenTalking(program), nullptr);
        ASSERT_EQ(TalkingWindows(program).size(), 2u);
        const std::string twice = files.file("twice.bin");
        WriteFile(twice, FileBytes(2000));
        ASSERT_TRUE(window->RegisterUpload(CTalkingSystemWindow::kOperator, twice));
        ASSERT_TRUE(program.PumpUntil([&] { return FileRow(program, "twice.bin").flag == 2; }, 30s));
        EXPECT_TRUE(ArrivedWhole(uploads.path().string(), FileRow(program, "twice.bin").id, twice));
        EXPECT_EQ(cannotOpen(), refusals);
    });
}

namespace {

// A double click on the contact's row of the tree, as the user opens a conversation.
void DoubleClickContact(CTalkingSystemWindow& window, int id) {
    const HWND tree = window.GetContactList()->GetTree();
    RECT row{};
    const HTREEITEM item = window.GetContactList()->FindItem(id);
    std::memcpy(&row, &item, sizeof item);
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)));
    const POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ui_input::Click(tree, at);
    ui_input::DoubleClick(tree, at);
}

// "dd.mm.yyyy hh:mm:ss" of a header as yyyymmddhhmmss; 0 for a header without a date.
long long HeaderTime(const std::string& header) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(header.c_str(), "%2d.%2d.%4d %2d:%2d:%2d", &day, &month, &year, &hour, &minute,
                    &second) != 6)
        return 0;
    return ((((year * 100LL + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

}  // namespace

// The conversation with the operator as the user reads it: the server's messages and the
// terminal's own notice of a file the user sent, in time order, each headed by its author's name,
// the operator's the one the contact list shows him with.
TEST(TalkingRun, TheOperatorsConversationReadsInTimeOrderUnderHisName) {
    testing_support::TempDir files;
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseFromMenuBar(program, "Инструменты", "Отправить сообщение брокеру…"));
        CTalkingSystemWindow* window = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<CTalkingSystemWindow*> open = TalkingWindows(program);
                window = open.empty() ? nullptr : open.front();
                return window && window->GetContactList()->FindItem(CTalkingSystemWindow::kOperator);
            },
            30s));
        std::string operatorName;
        int flag = 0;
        ASSERT_TRUE(window->GetContactInfo(CTalkingSystemWindow::kOperator, operatorName, flag));
        EXPECT_EQ(operatorName, "Брокер");
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return !Bodies(*window, CTalkingSystemWindow::kOperator, STSMessagePart::kReceived).empty();
            },
            30s));
        DoubleClickContact(*window, CTalkingSystemWindow::kOperator);
        ASSERT_EQ(window->GetCurrentConversation(), CTalkingSystemWindow::kOperator);

        // A file to the operator through the button's dialog: the terminal notes its sending.
        const std::string path = files.file("отчёт.txt");
        WriteFile(path, FileBytes(500));
        {
            program_test::CFileDialogAnswer answer(path);
            program_test::ClickButton(window->GetConsole()->m_hWnd, IDC_TALK_SEND_FILE);
            EXPECT_TRUE(answer.answered);
        }
        ASSERT_TRUE(program.PumpUntil([&] { return FileRow(program, "отчёт.txt").flag == 2; }, 60s));
        const auto shown = [&] {
            std::vector<std::string> headers;
            for (const CTSMessageView& view : window->GetLog().GetViews())
                if (view.GetMessage())
                    headers.push_back(view.GetMessage()->GetHeader() + " " + view.GetText());
            return headers;
        };
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<std::string> headers = shown();
                return std::any_of(headers.begin(), headers.end(), [](const std::string& line) {
                    return line.find("Отправка файла отчёт.txt") != std::string::npos;
                });
            },
            30s))
            << testing::PrintToString(shown());
        program_test::Grab(platform::ui::WidgetOf(window->m_hWnd), "talking-operator-in-time-order");

        const std::vector<std::string> headers = shown();
        long long last = 0;
        for (const std::string& header : headers) {
            const long long time = HeaderTime(header);
            EXPECT_NE(time, 0) << header;
            EXPECT_GE(time, last) << testing::PrintToString(headers);
            last = std::max(last, time);
        }
        for (const CTSMessageView& view : window->GetLog().GetViews())
            if (view.GetMessage() && view.GetMessage()->kind == STSMessagePart::kReceived) {
                EXPECT_NE(view.GetMessage()->GetHeader().find(" Брокер:"), std::string::npos)
                    << view.GetMessage()->GetHeader();
            }
    });
}

// Accepted uploads that cannot go whole end without the end-of-upload request, the user told why:
// a file that changed after its registration, a file the server accepted that no one registered
// here, and a connection lost in the middle of the largest file.
TEST(TalkingRun, AnUploadThatCannotGoWholeEndsWithoutItsEnd) {
    testing_support::TempDir uploads, files;
    program_test::CDemoRun run(program_test::DemoMarket({"--uploads", uploads.path().string()}));
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);

        // Shorter than it was registered: a read that ends early sends nothing.
        const std::string shrunk = files.file("shrunk.bin");
        WriteFile(shrunk, FileBytes(2000));
        ASSERT_TRUE(window->RegisterUpload(CTalkingSystemWindow::kOperator, shrunk));
        WriteFile(shrunk, FileBytes(1000));
        ASSERT_TRUE(program.PumpUntil([&] { return FileRow(program, "shrunk.bin").flag == 1; }, 30s));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return LastError(program).find("shrunk.bin") != std::string::npos; }, 10s))
            << LastError(program);
        EXPECT_EQ(LastError(program).find("Ошибка чтения файла"), 0u) << LastError(program);

        // Accepted for a file this terminal never registered: the upload is another's, or from
        // before a restart, and nothing of the user's goes; the event log says so.
        QvDb2::CTable* info = program.GetBinding(0)->GetController().GetDataSource()->GetTable("FILES_INFO");
        ASSERT_NE(info, nullptr);
        QvDb2::CRow row(*info);
        row.TrySetField(*info, "I_CODE_FROM", CVarType(0u));
        row.TrySetField(*info, "I_FULLNAME", CVarType("unknown.bin"));
        row.TrySetField(*info, "I_QUANTITY", CVarType(10u));
        row.TrySetField(*info, "I_STATUS", CVarType(164));
        info->AddRow(row);
        ASSERT_TRUE(program.PumpUntil([&] { return FileRow(program, "unknown.bin").flag == 1; }, 30s));
        const std::string refused =
            "Переговорная система: Файл unknown.bin не отправлялся пользователем: отправка отклонена.";
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<std::string> events = program_test::Events(program);
                return std::find(events.begin(), events.end(), refused) != events.end();
            },
            10s));
        EXPECT_EQ(window->GetUploadCount(), 0u);

        // The connection goes while the slices of a large file are on their way.
        const std::string large = files.file("large.bin");
        WriteFile(large, FileBytes(5242879));
        ASSERT_TRUE(window->RegisterUpload(CTalkingSystemWindow::kOperator, large));
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                if (window->GetUploadCount() == 0) return false;
                program.GetBinding(0)->Disconnect(true, false, false);
                return true;
            },
            30s));
        ASSERT_TRUE(program.PumpUntil([&] { return window->GetUploadCount() == 0; }, 30s));
        EXPECT_EQ(LastError(program).find("Соединение с сервером прервано"), 0u) << LastError(program);
        program.Pump(1s);
        EXPECT_TRUE(std::filesystem::is_empty(uploads.path())) << "no upload ended";
        EXPECT_NE(FileRow(program, "shrunk.bin").flag, 2);
    });
}

// Without the server's FILES table the content has nowhere to go: the accepted file is not sent.
TEST(TalkingRun, AnAcceptedFileIsNotSentWithoutTheServersFilesTable) {
    testing_support::TempDir uploads, files;
    std::string catalog = testing_support::ReadAll(program_test::Scenario("demo-catalog.xml"));
    const std::size_t begin = catalog.find("  <FILES type=");
    const std::size_t end = catalog.find("</FILES>\n", begin);
    ASSERT_NE(end, std::string::npos);
    catalog.erase(begin, end + 9 - begin);
    testing_support::WriteAll(files.file("catalog.xml"), catalog);
    std::vector<std::string> args = program_test::DemoMarket({"--uploads", uploads.path().string()});
    args[1] = files.file("catalog.xml");
    program_test::CDemoRun run(args);
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        const std::string path = files.file("report.bin");
        WriteFile(path, FileBytes(500));
        ASSERT_TRUE(window->RegisterUpload(CTalkingSystemWindow::kOperator, path));
        ASSERT_TRUE(program.PumpUntil([&] { return FileRow(program, "report.bin").flag == 1; }, 30s));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return LastError(program).find("report.bin") != std::string::npos; }, 10s))
            << LastError(program) << " " << FilesRows(program) << " " << FileRow(program, "report.bin").flag;
        program.Pump(1s);
        EXPECT_EQ(FileRow(program, "report.bin").flag, 1) << "no end of the upload";
        EXPECT_TRUE(std::filesystem::is_empty(uploads.path()));
    });
}

// The dialog proposes the downloads folder and the last component of the server's name; the file
// comes where the user chose.
TEST(TalkingRun, TheSelectedFileIsSavedWhereTheUserChooses) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        SLogFile tariffs;
        tariffs.id = 904;
        tariffs.clientId = 1;
        tariffs.size = 1050;
        tariffs.name = "../../docs/tariffs-2026.pdf";
        window->SetSelectedFile(tariffs);
        testing_support::TempDir dir;
        const std::string saved = dir.file("Тарифы.pdf");
        {
            program_test::CFileDialogAnswer answer(saved);
            window->SaveSelectedFile();
            EXPECT_TRUE(answer.answered);
            EXPECT_EQ(answer.proposed, GetDownloadsFolder() + "tariffs-2026.pdf");
        }
        EXPECT_EQ(window->GetSelectedFile().localPath, saved);
        ASSERT_TRUE(
            program.PumpUntil([&] { return std::filesystem::exists(platform::OsPath(saved.c_str())); }, 30s));
        program.Pump(200ms);
        const std::string original = std::string(MARKET_SIM_SCENARIOS) + "/files/tariffs-2026.pdf";
        EXPECT_EQ(
            testing_support::Shell("cmp '" + platform::OsPath(saved.c_str()) + "' '" + original + "'").status,
            0);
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
