// The talking system's panes in the running program against the demo server: the contact tree
// follows ACTIVITY and blinks a contact that wrote, the console sends to one contact, to every
// contact and to the chosen ones, joins interleaved blocks, lists the offered file with its notice,
// keeps each tab's unsent text, and an accepted upload goes once; the log copies in the OEM code
// page and deletes a message or the whole history on the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QToolButton>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "common/UiInput.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/messaging/ui/TSConsoleDlg.h"
#include "terminal/messaging/ui/TSContactListDlg.h"
#include "terminal/messaging/ui/TSLogDlg.h"
#include "terminal/program/TalkingTestSupport.h"
#include "terminal/res/messaging/Resource.h"

namespace {

using namespace talking_test;
// Beside the request lines' Holds that other tests of a unity batch declare here.
using program_test::CDemoRun;
using talking_test::Holds;

// The demo session up to its notices, then `steps`.
const std::string kToEverybody = "Всем клиентам: торги завтра с 10:00.";

// Once the demo's messages are in: a message arriving in the shown conversation draws the log again.
bool DemoMessagesIn(CTalkingSystemWindow& window) {
    return Holds(Bodies(window, 0, STSMessagePart::kReceived), kToEverybody) &&
           Bodies(window, 8, STSMessagePart::kReceived).size() == 2;
}

int IndexOf(CTalkingSystemWindow& window, const std::string& text) {
    const std::vector<CTSMessageView>& views = window.GetLog().GetViews();
    for (std::size_t i = 0; i < views.size(); ++i)
        if (views[i].GetText() == text) return static_cast<int>(i);
    return -1;
}

// A right click on the log's item (or, for -1, below the items), choosing `item` in the menu it opens
// (only looking at it for an empty one): the menu's items.
std::vector<std::string> LogMenu(CTalkingSystemWindow& window, int index, const std::string& item = {}) {
    const HWND list = window.GetLog().m_hWnd;
    POINT at{10, 0};
    if (index >= 0) {
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        at.y = (r.top + r.bottom) / 2;
    } else {
        RECT client{};
        GetClientRect(list, &client);
        at.y = client.bottom - 3;
    }
    ui_input::CMenuChoice choice(item.empty() ? std::vector<std::string>{} : std::vector<std::string>{item});
    ui_input::RightClick(list, at);
    // The choice comes back to the log as a posted command.
    testing_support::Pump(100);
    return choice.Shown().empty() ? std::vector<std::string>{} : choice.Shown().front();
}
std::vector<std::string> SessionWith(const testing_support::TempDir& folder, const std::string& steps) {
    const std::string demo = testing_support::ReadAll(program_test::Scenario("demo-session.txt"));
    const std::string cut = "# ---- the notices";
    testing_support::WriteAll(folder.file("session.txt"),
                              demo.substr(0, demo.find(cut)) + platform::text::Cp1251ToUtf8(steps));
    std::vector<std::string> args = program_test::DemoMarket();
    args[std::find(args.begin(), args.end(), "--scenario") - args.begin() + 1] = folder.file("session.txt");
    return args;
}

std::vector<std::string> TreeNames(HWND tree) {
    std::vector<std::string> names;
    for (auto item = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
         item = reinterpret_cast<HTREEITEM>(
             SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        char text[256] = {};
        TVITEM read{};
        read.mask = TVIF_TEXT;
        read.hItem = item;
        read.pszText = text;
        read.cchTextMax = sizeof text;
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&read));
        names.push_back(text);
    }
    return names;
}

int ItemImage(TSContactListDlg& contacts, int id) {
    const HTREEITEM item = contacts.FindItem(id);
    if (!item) return -1;
    TVITEM read{};
    read.mask = TVIF_IMAGE;
    read.hItem = item;
    SendMessage(contacts.GetTree(), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&read));
    return read.iImage;
}

std::vector<std::string> LogTexts(CTalkingSystemWindow& window) {
    std::vector<std::string> texts;
    for (const CTSMessageView& view : window.GetLog().GetViews()) texts.push_back(view.GetText());
    return texts;
}

// The addressees of the outgoing rows of that text.
std::multiset<int> SentTo(program::CProgram& program, const std::string& text) {
    std::multiset<int> to;
    for (const SSentRow& row : SentRows(program))
        if (row.text == text) to.insert(row.addressee);
    return to;
}

void Type(CTalkingSystemWindow& window, const std::string& text) {
    program_test::Retype(window.GetEdit().m_hWnd, text);
}

void ClickSend(CTalkingSystemWindow& window) {
    program_test::ClickButton(window.GetConsole()->m_hWnd, IDC_TALK_SEND);
}

// A double click on the console's tab of that index, which closes its conversation.
void DoubleClickTab(HWND strip, int index) {
    auto* bar = qobject_cast<QTabBar*>(platform::ui::WidgetOf(strip));
    ASSERT_NE(bar, nullptr);
    // The strip may be narrower than the tab: its arrows scroll until the tab's middle is in sight.
    for (int k = 0; k < 2 * bar->count() && !bar->rect().contains(bar->tabRect(index).center()); ++k) {
        const bool right = bar->tabRect(index).center().x() >= bar->width();
        auto* arrow = bar->findChild<QToolButton*>(right ? "ScrollRightButton" : "ScrollLeftButton");
        if (!arrow) break;
        ui_input::Click(ui_input::Spot(arrow, arrow->rect().center()));
    }
    ui_input::DoubleClick(ui_input::Spot(bar, bar->tabRect(index).center()));
}

// The contact tree over the demo's CLIENTS_LIST: the operator and the on-line clients first; a
// client comes on line, another goes and comes back; an off-line client who writes is shown first
// and blinks, in the tree and on the console's tab, until the user opens the conversation.
TEST(TalkingContactsRun, TheTreeFollowsActivityAndBlinksAContactThatWrote) {
    testing_support::TempDir folder;
    CDemoRun run(
        SessionWith(folder,
                    "pause 5000\n"
                    "insert ACTIVITY 9 1=9 2=Волков\\x20Игорь\\x20Сергеевич\n"
                    "pause 5000\n"
                    "delete ACTIVITY 2\n"
                    "pause 5000\n"
                    "insert ACTIVITY 10 1=4 2=Сидоров\\x20Алексей\\x20Ильич\n"
                    "pause 5000\n"
                    "insert MESSAGES 601 1=1 2=1 3=1 4=1 5=2 6=1765789200 7=Проверьте\\x20заявку. 8=3 "
                    "9=15.12.2026 10=09:00:00\n"));
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        TSContactListDlg& contacts = *window->GetContactList();
        const HWND tree = contacts.GetTree();
        const auto shows = [&](const std::vector<std::string>& names) {
            return program.PumpUntil([&] { return TreeNames(tree) == names; }, 15s);
        };
        const std::string broker = "Брокер", sidorov = "Сидоров Алексей Ильич",
                          smirnov = "Смирнов Дмитрий Павлович", volkov = "Волков Игорь Сергеевич",
                          petrova = "Петрова Анна Сергеевна";
        EXPECT_TRUE(shows({broker, sidorov, smirnov})) << testing::PrintToString(TreeNames(tree));
        EXPECT_TRUE(shows({broker, volkov, sidorov, smirnov})) << testing::PrintToString(TreeNames(tree));
        EXPECT_TRUE(shows({broker, volkov, smirnov})) << testing::PrintToString(TreeNames(tree));
        EXPECT_TRUE(shows({broker, volkov, sidorov, smirnov})) << testing::PrintToString(TreeNames(tree));
        EXPECT_EQ(ItemImage(contacts, 4), TSContactListDlg::kImageOnline);

        // Off line and unread: first, blinking between its off-line image and the new-message one.
        EXPECT_TRUE(shows({petrova, broker, volkov, sidorov, smirnov}))
            << testing::PrintToString(TreeNames(tree));
        EXPECT_TRUE(contacts.GetBook().GetUnreadContacts().count(3));
        EXPECT_TRUE(
            program.PumpUntil([&] { return ItemImage(contacts, 3) == TSContactListDlg::kImageBlink; }, 5s));
        EXPECT_TRUE(
            program.PumpUntil([&] { return ItemImage(contacts, 3) == TSContactListDlg::kImageOffline; }, 5s));
        TSConsoleDlg& console = *window->GetConsole();
        ASSERT_TRUE(console.GetTabs().count(3));
        EXPECT_TRUE(console.GetTabs().at(3).flags & STSConversationTab::kUnread);
        EXPECT_TRUE(
            program.PumpUntil([&] { return console.GetTabImage(3) == TSConsoleDlg::kImageBlink; }, 5s));
        EXPECT_TRUE(
            program.PumpUntil([&] { return console.GetTabImage(3) == TSConsoleDlg::kImageOffline; }, 5s));
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "talking-contacts");

        // The switch shows the off-line contacts too.
        program_test::CheckMark(contacts.m_hWnd, IDC_TALK_ONLINE_ONLY, false);
        EXPECT_EQ(TreeNames(tree).size(), 6u) << testing::PrintToString(TreeNames(tree));

        // Opened, the conversation is read: the tab and the contact stop blinking at once.
        window->OpenConversation(3);
        EXPECT_EQ(console.GetTabImage(3), TSConsoleDlg::kImageOffline);
        EXPECT_EQ(ItemImage(contacts, 3), TSContactListDlg::kImageOffline);
        EXPECT_EQ(LogTexts(*window), std::vector<std::string>{"Проверьте заявку."});
        program.Pump(1500ms);
        EXPECT_EQ(console.GetTabImage(3), TSConsoleDlg::kImageOffline);
        EXPECT_TRUE(contacts.GetBook().GetUnreadContacts().empty());
    });
}

// The contacts' menu and the files' menu open from a right click and from the keys alike: Shift+F10
// or the menu key on the contact or the file that has the caret offers what the right click on it
// does.
TEST(TalkingContactsRun, TheContactsAndTheFilesOpenTheirMenusFromARightClickAndFromTheKeys) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        TSContactListDlg& contacts = *window->GetContactList();
        const HWND tree = contacts.GetTree();
        ASSERT_TRUE(program.PumpUntil([&] { return TreeNames(tree).size() >= 2; }, 15s));
        const auto keysMenu = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            ui_input::CMenuChoice look({});
            ui_input::Key(key, modifiers);
            program.PumpUntil([&] { return look.Opened(); }, 2s);
            return look.Shown().empty() ? std::vector<std::string>{} : look.Shown().front();
        };
        const std::vector<std::string> contact{"Отправить сообщение", "Отправить файл", "Только активные"};

        HTREEITEM second = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        second = reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(second)));
        RECT item{};
        *reinterpret_cast<HTREEITEM*>(&item) = second;
        ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&item)));
        const POINT onItem{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        EXPECT_EQ(program_test::MenuAt(tree, onItem), contact);
        ui_input::Click(tree, onItem);
        ASSERT_EQ(GetFocus(), tree);
        EXPECT_EQ(keysMenu(Qt::Key_F10, Qt::ShiftModifier), contact) << "the contact with the caret";
        // Back to the contact after the menu, as the user's hand goes (on a loaded machine the closed
        // menu can leave no window with the keyboard for a while).
        ui_input::Click(tree, onItem);
        EXPECT_EQ(keysMenu(Qt::Key_Menu, {}), contact);

        ASSERT_TRUE(program.PumpUntil([&] { return window->GetFileList().GetCount() == 4; }, 30s));
        const HWND tabs = contacts.GetTabs();
        RECT tab{};
        SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
        ui_input::Click(tabs, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        const HWND files = contacts.GetFiles();
        ASSERT_TRUE(program.PumpUntil([&] { return IsWindowVisible(files); }, 2s));
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                platform::ui::FindWindow(files)->Client()->grab();
                return SendMessage(files, LVM_GETITEMCOUNT, 0, 0) == 4;
            },
            5s));
        const std::vector<std::string> file{"Сохранить", "Удалить", "Подписать", "Просмотр",
                                            "Просмотреть и подписать"};
        EXPECT_EQ(program_test::MenuAt(files, program_test::ListCellPoint(files, 1, 0)), file);
        ui_input::Click(files, program_test::ListCellPoint(files, 1, 0));
        ASSERT_EQ(GetFocus(), files);
        EXPECT_EQ(keysMenu(Qt::Key_Menu, {}), file) << "the file with the caret";
        ui_input::Click(files, program_test::ListCellPoint(files, 1, 0));
        EXPECT_EQ(keysMenu(Qt::Key_F10, Qt::ShiftModifier), file);
    });
}

// A message to one contact, to every contact of the list ("Всем", with a copy of its own) and to
// the contacts chosen in the tree (the mass mailing, refused with none chosen).
TEST(TalkingContactsRun, TheConsoleSendsToOneToAllAndToTheChosen) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        TSContactListDlg& contacts = *window->GetContactList();
        ASSERT_TRUE(program.PumpUntil([&] { return contacts.FindItem(8) != nullptr; }, 15s));

        window->OpenConversation(8);
        EXPECT_EQ(window->GetCurrentConversation(), 8);
        Type(*window, "Отчёт готов.");
        ClickSend(*window);
        ASSERT_TRUE(program.PumpUntil([&] { return !SentTo(program, "Отчёт готов.").empty(); }, 30s));
        EXPECT_EQ(SentTo(program, "Отчёт готов."), std::multiset<int>{8});

        window->OpenConversation(CTalkingSystemWindow::kEverybody);
        Type(*window, "Всем привет.");
        ClickSend(*window);
        const std::multiset<int> everybody{0, 3, 4, 5, 8, 9};
        ASSERT_TRUE(program.PumpUntil([&] { return SentTo(program, "Всем привет.") == everybody; }, 30s))
            << testing::PrintToString(SentTo(program, "Всем привет."));
        EXPECT_TRUE(
            Holds(Bodies(*window, CTalkingSystemWindow::kEverybody, STSMessagePart::kSent), "Всем привет."));

        window->OpenConversation(TSConsoleDlg::kMassMailing);
        EXPECT_EQ(window->GetCurrentConversation(), TSConsoleDlg::kMassMailing);
        Type(*window, "Выбранным.");
        run.boxes.clear();
        ClickSend(*window);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0], "Внимание, пользователь!: В списке не выбрано ни одного получателя");
        EXPECT_TRUE(Bodies(*window, TSConsoleDlg::kMassMailing, STSMessagePart::kSent).empty());

        contacts.GetTreeCtrl().SelectItem(contacts.FindItem(4), true, TVC_BYMOUSE);
        contacts.GetTreeCtrl().SelectItem(contacts.FindItem(0), true, TVC_BYMOUSE);
        Type(*window, "Выбранным.");
        ClickSend(*window);
        ASSERT_TRUE(program.PumpUntil([&] { return SentTo(program, "Выбранным.").size() == 2; }, 30s));
        EXPECT_EQ(SentTo(program, "Выбранным."), (std::multiset<int>{0, 4}));
        EXPECT_TRUE(Holds(Bodies(*window, TSConsoleDlg::kMassMailing, STSMessagePart::kSent), "Выбранным."));
        program.Pump(500ms);
        EXPECT_EQ(SentTo(program, "Выбранным."), (std::multiset<int>{0, 4})) << "sent once";
    });
}

// The demo's conversation: Smirnov's two messages, their blocks interleaved, are two whole
// messages; the file offered to the trader is in the Files tab with its notice in the operator's
// conversation, and selecting the notice shows the file there.
TEST(TalkingContactsRun, InterleavedBlocksJoinAndTheOfferedFileHasItsNoticeAndRow) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        TSContactListDlg& contacts = *window->GetContactList();
        ASSERT_TRUE(
            program.PumpUntil([&] { return contacts.GetBook().GetUnreadContacts().count(8) > 0; }, 30s));
        window->OpenConversation(8);
        const std::vector<std::string> smirnov{"Добрый день, пришлите отчёт.", "Счёт L01-00000F00."};
        EXPECT_TRUE(program.PumpUntil([&] { return LogTexts(*window) == smirnov; }, 10s))
            << testing::PrintToString(LogTexts(*window));

        const std::string notice = "Загрузка файла agreement-2026.pdf завершена. Размер 4.4 КБ.";
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Holds(Bodies(*window, 0, STSMessagePart::kFileNotice), notice); }, 30s))
            << testing::PrintToString(Bodies(*window, 0, STSMessagePart::kFileNotice));
        ASSERT_TRUE(program.PumpUntil([&] { return DemoMessagesIn(*window); }, 30s));
        EXPECT_EQ(window->GetFileList().GetCount(), 4);
        window->OpenConversation(CTalkingSystemWindow::kOperator);
        const std::vector<std::string> texts = LogTexts(*window);
        const auto at = std::find(texts.begin(), texts.end(), notice);
        ASSERT_NE(at, texts.end()) << testing::PrintToString(texts);
        // A click on the log only gives it the focus; the arrows move its selection to the notice.
        const HWND log = window->GetLog().m_hWnd;
        ui_input::Click(log, ui_input::CentreOf(log));
        ASSERT_TRUE(program.PumpUntil([&] { return GetFocus() == log; }, 2s)) << "the click focused the log";
        ui_input::Key(Qt::Key_Home);
        for (auto k = texts.begin(); k != at; ++k) ui_input::Key(Qt::Key_Down);
        EXPECT_EQ(SendMessage(log, LB_GETCURSEL, 0, 0), at - texts.begin());
        EXPECT_EQ(SendMessage(contacts.GetTabs(), TCM_GETCURSEL, 0, 0), 1);
        EXPECT_TRUE(IsWindowVisible(contacts.GetFiles()));
        EXPECT_FALSE(IsWindowVisible(contacts.GetTree()));
        EXPECT_EQ(SendMessage(contacts.GetFiles(), LVM_GETITEMCOUNT, 0, 0), 4);
        EXPECT_EQ(SendMessage(contacts.GetFiles(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED),
                  0);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "talking-files-tab");

        // Offered by the operator: the row saves; the trader's own files do not.
        ASSERT_TRUE(contacts.ChooseFile(0));
        EXPECT_EQ(contacts.GetCurrentFile().name, "agreement-2026.pdf");
        const std::vector<UINT> greyed = contacts.GreyedFileCommands(contacts.GetCurrentFile());
        EXPECT_EQ(std::count(greyed.begin(), greyed.end(), TSContactListDlg::kSave), 0);
        EXPECT_EQ(window->GetLogDialog()->MenuCommands(true),
                  (std::vector<UINT>{TSLogDlg::kCopyText, TSLogDlg::kCopyMessage, TSLogDlg::kDeleteMessage,
                                     TSLogDlg::kSaveFile, TSLogDlg::kDeleteHistory}));
        testing_support::TempDir dir;
        const std::string saved = dir.file("Соглашение.pdf");
        {
            program_test::CFileDialogAnswer answer(saved);
            const HWND files = contacts.GetFiles();
            std::string why;
            EXPECT_TRUE(ui_input::RightClickAndChoose(files, program_test::ListCellPoint(files, 0, 0),
                                                      {"Сохранить"}, &why))
                << why;
            program.PumpUntil([&] { return answer.answered; }, 10s);
            EXPECT_TRUE(answer.answered);
        }
        EXPECT_TRUE(
            program.PumpUntil([&] { return std::filesystem::exists(platform::OsPath(saved.c_str())); }, 30s));
    });
}

// The log's menu: the text of a segment or the whole message to the clipboard in the OEM code page,
// then the message deleted on the server and hidden, then the rest of the history.
// The messages hidden stay hidden for the process: rows of their own keys keep the demo's messages
// of later runs apart.
TEST(TalkingContactsRun, TheLogCopiesInTheOemCodePageAndDeletesOnTheServer) {
    testing_support::TempDir folder;
    CDemoRun run(SessionWith(
        folder,
        "pause 500\n"
        "insert MESSAGES 501 1=1 2=2 3=1 4=1 5=2 6=1765789200 "
        "7=Добрый\\x20день!\\x20Лимиты\\x20на\\x20завтра "
        "8=0 9=15.12.2026 10=09:00:00\n"
        "insert MESSAGES 502 1=2 2=2 3=1 4=1 5=2 6=1765789200 7=\\x20обновлены. 8=0 9=15.12.2026 "
        "10=09:00:00\n"
        "insert MESSAGES 503 1=1 2=1 3=1 4=1 5=2 6=1765789400 7=Всем\\x20клиентам:\\x20торги\\x20завтра\\x20с"
        "\\x2010:00. 8=0 9=15.12.2026 10=09:03:20\n"));
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(LogMenu(*window, -1), std::vector<std::string>{"Удалить всю историю"});
        const std::string demo = "Добрый день! Лимиты на завтра обновлены.";
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Holds(Bodies(*window, 0, STSMessagePart::kReceived), kToEverybody); }, 30s));
        window->OpenConversation(CTalkingSystemWindow::kOperator);
        ASSERT_GE(IndexOf(*window, demo), 0);
        const int item = IndexOf(*window, demo);
        EXPECT_EQ(LogMenu(*window, item),
                  (std::vector<std::string>{"Копировать текст", "Копировать сообщение", "Удалить сообщение",
                                            "Удалить всю историю"}));

        testing_support::TempDir dir;
        const auto clipboard = [&] {
            std::string block;
            if (!GetClipboardBlock(CF_OEMTEXT, block)) return std::string("(none)");
            testing_support::WriteAll(dir.file("oem.txt"), std::string(block.c_str()));
            return testing_support::Shell("iconv -f cp866 -t cp1251 '" + dir.file("oem.txt") + "'").output;
        };
        LogMenu(*window, item, "Копировать текст");
        EXPECT_EQ(clipboard(), demo);
        LogMenu(*window, item, "Копировать сообщение");
        EXPECT_EQ(clipboard(),
                  "15.12.2026 09:00:00 " + window->GetLog().GetSelectedHeader().substr(20) + " " + demo);
        EXPECT_EQ(window->GetLog().GetSelectedHeader().rfind("15.12.2026 09:00:00 ", 0), 0u);

        const auto rows = [&] {
            std::set<int> ids;
            QvDb2::CTable* table =
                program.GetBinding(0)->GetController().GetDataSource()->FindTable("MESSAGES");
            table->ForEachRow(
                [&](const QvDb2::CRow& row) { ids.insert(row.GetField(*table, "I_RID").GetLong()); });
            return ids;
        };
        LogMenu(*window, item, "Удалить сообщение");
        EXPECT_TRUE(CTalkingSystemWindow::IsMessageHidden(501));
        EXPECT_FALSE(Holds(Bodies(*window, 0, STSMessagePart::kReceived), demo));
        EXPECT_TRUE(program.PumpUntil([&] { return !rows().count(501) && !rows().count(502); }, 30s))
            << "both blocks' rows: the server deletes the message";
        EXPECT_EQ(IndexOf(*window, demo), -1);
        ASSERT_TRUE(rows().count(503)) << "the operator's message to every client";

        // The history cannot be brought back: the trader is asked first.
        const size_t asked = run.boxes.size();
        LogMenu(*window, -1, "Удалить всю историю");
        ASSERT_EQ(run.boxes.size(), asked + 1);
        EXPECT_EQ(run.boxes.back(),
                  "Переговорная система: Удалить всю историю переписки? Ее нельзя будет восстановить.");
        EXPECT_EQ(window->GetMessages().FindConversation(0), nullptr);
        EXPECT_TRUE(window->GetLog().GetViews().empty());
        EXPECT_TRUE(program.PumpUntil([&] { return !rows().count(503); }, 30s));
        EXPECT_TRUE(CTalkingSystemWindow::IsMessageHidden(503));
        // A reload keeps the deleted messages away.
        window->GetConsole()->ReloadMessages();
        EXPECT_EQ(window->GetMessages().FindConversation(0), nullptr);
    });
}

// Each tab keeps the text typed in it, the caret after it; a blank text is not sent; Ctrl+Enter
// sends; "Всем" cannot be closed and closing another tab keeps the indexes consecutive.
TEST(TalkingContactsRun, EachTabKeepsItsUnsentTextAndAnAcceptedUploadGoesOnce) {
    testing_support::TempDir uploads, files;
    CDemoRun run(program_test::DemoMarket({"--uploads", uploads.path().string()}));
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        TSConsoleDlg& console = *window->GetConsole();
        ASSERT_TRUE(program.PumpUntil([&] { return window->GetContactList()->FindItem(8) != nullptr; }, 15s));
        const HWND edit = window->GetEdit().m_hWnd;
        window->OpenConversation(8);
        Type(*window, "Для Смирнова");
        window->OpenConversation(4);
        EXPECT_EQ(platform::ui::WindowText(edit), "");
        // A tab is no key of the edit's: pasted.
        program_test::Paste(edit, " \t ");
        ClickSend(*window);
        EXPECT_EQ(platform::ui::WindowText(edit), " \t ") << "a blank text stays";
        window->OpenConversation(8);
        EXPECT_EQ(platform::ui::WindowText(edit), "Для Смирнова");
        DWORD start = 0, end = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 12u);
        EXPECT_EQ(end, 12u);
        window->OpenConversation(4);
        EXPECT_EQ(platform::ui::WindowText(edit), " \t ");

        Type(*window, "Ctrl+Enter");
        ui_input::Key(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(program.PumpUntil([&] { return !SentTo(program, "Ctrl+Enter").empty(); }, 30s));
        EXPECT_EQ(SentTo(program, "Ctrl+Enter"), std::multiset<int>{4});

        const HWND strip = console.GetStrip();
        DoubleClickTab(strip, 0);
        const int count = static_cast<int>(SendMessage(strip, TCM_GETITEMCOUNT, 0, 0));
        EXPECT_EQ(count, static_cast<int>(console.GetTabs().size()));
        EXPECT_TRUE(console.GetTabs().count(CTalkingSystemWindow::kEverybody));
        DoubleClickTab(strip, console.GetTabs().at(8).tabIndex);
        EXPECT_FALSE(console.GetTabs().count(8));
        std::set<int> indexes;
        for (const auto& [id, tab] : console.GetTabs()) indexes.insert(tab.tabIndex);
        EXPECT_EQ(static_cast<int>(indexes.size()), count - 1);
        EXPECT_EQ(*indexes.rbegin(), count - 2) << "consecutive";
        EXPECT_EQ(SendMessage(strip, TCM_GETITEMCOUNT, 0, 0), count - 1);

        // A reload while the accepted upload is on its way finds I_FLAG 1 again and sends nothing.
        const std::string path = files.file("report.bin");
        testing_support::WriteAll(platform::OsPath(path.c_str()), std::string(400000, 'x'));
        ASSERT_TRUE(window->RegisterUpload(4, path));
        ASSERT_TRUE(program.PumpUntil([&] { return window->GetUploadCount() == 1; }, 30s));
        console.ReloadFiles();
        EXPECT_EQ(window->GetUploadCount(), 1u);
        ASSERT_TRUE(program.PumpUntil([&] { return window->GetUploadCount() == 0; }, 60s));
        program.Pump(1s);
        console.ReloadFiles();
        EXPECT_EQ(window->GetUploadCount(), 0u);
        const auto arrived = std::distance(std::filesystem::directory_iterator(uploads.path()),
                                           std::filesystem::directory_iterator());
        EXPECT_EQ(arrived, 1) << "one upload";
        const std::vector<std::string> notices = Bodies(*window, 4, STSMessagePart::kSent);
        EXPECT_EQ(std::count(notices.begin(), notices.end(), "Отправка файла report.bin. Размер 390.6 КБ."),
                  1)
            << testing::PrintToString(notices);
    });
}

}  // namespace

namespace {

// The conversations' tabs read apart: the operator's «Брокер» and the broker's own client record
// «Брокер-Инвест» are two names, not one name twice.
TEST(TalkingContactsRun, TheConversationTabsShowNoNameTwice) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTalkingSystemWindow* window = talking_test::OpenWhenLoaded(program);
        ASSERT_NE(window, nullptr);
        const HWND strip = window->GetConsole()->GetStrip();
        const auto names = [&] {
            std::vector<std::string> shown;
            for (int k = 0; k < static_cast<int>(SendMessage(strip, TCM_GETITEMCOUNT, 0, 0)); ++k)
                shown.push_back(program_test::TabText(strip, k));
            return shown;
        };
        const auto shows = [&](const std::string& name) {
            const std::vector<std::string> shown = names();
            return std::find(shown.begin(), shown.end(), name) != shown.end();
        };
        EXPECT_TRUE(program.PumpUntil([&] { return shows("Брокер") && shows("Брокер-Инвест"); }, 30s))
            << testing::PrintToString(names());
        const std::vector<std::string> shown = names();
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size())
            << testing::PrintToString(shown);
    });
}

}  // namespace
