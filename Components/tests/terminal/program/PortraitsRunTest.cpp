// The demo market's portraits in the running program: published after the load, each is offered; the
// agreed one comes into the downloads folder and "Портреты рынка" lists its patterns; the ticked ones
// open as pictures in child frames of the main window, and closing a viewer deletes its picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UiInput.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/messaging/ui/ErrorMessageDlg.h"
#include "terminal/messaging/ui/MarketPortraits.h"
#include "terminal/messaging/ui/PictureViewer.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

// The shown "Портреты рынка" whose list has that many patterns (the week's 5, the alert's 3); null when
// none is shown.
HWND PortraitsDialog(int patterns) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() ||
            platform::text::Utf8ToCp1251(widget->windowTitle().toStdString()) != "Портреты рынка")
            continue;
        const HWND window = platform::ui::WindowFromWidget(widget);
        if (SendMessage(GetDlgItem(window, CMarketPortraits::kList), LVM_GETITEMCOUNT, 0, 0) == patterns)
            return window;
    }
    return nullptr;
}

std::vector<CPictureViewer*> Viewers(mainframe::CMainFrame& frame) {
    std::vector<CPictureViewer*> viewers;
    for (IChildWindowConfiguration* child : frame.GetChildWindows())
        if (const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* viewer = dynamic_cast<CPictureViewer*>(childFrame->GetView()))
                viewers.push_back(viewer);
    return viewers;
}

std::vector<std::string> Pictures() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GetDownloadsFolder()))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The demo session's load, then at once its portraits, which the demo publishes last. The alert
// follows the portrait by a second, as long as the program gathers portraits for one question;
// `alertPause`, when given, is the pause before it instead.
std::vector<std::string> PortraitsSoon(const testing_support::TempDir& folder,
                                       const std::string& alertPause = {}) {
    const std::string demo = testing_support::ReadAll(program_test::Scenario("demo-session.txt"));
    const std::string notices = "# ---- the notices", portraits = "# ---- the week's market portrait";
    std::string session = demo.substr(0, demo.find(notices)) + demo.substr(demo.find(portraits));
    if (!alertPause.empty()) {
        const std::string before = "pause 1000\ninsert FILES_INFO 908 ";
        const std::size_t at = session.find(before);
        if (at == std::string::npos)
            ADD_FAILURE() << "the demo session has no pause before its alert";
        else
            session.replace(at, before.find('\n'), alertPause);
    }
    testing_support::WriteAll(folder.file("session.txt"), session);
    std::vector<std::string> args = program_test::DemoMarket();
    args[std::find(args.begin(), args.end(), "--scenario") - args.begin() + 1] = folder.file("session.txt");
    return args;
}

// The demo session's load with `steps` after it, in place of the rest.
std::vector<std::string> PortraitSession(const testing_support::TempDir& folder, const std::string& steps) {
    const std::string demo = testing_support::ReadAll(program_test::Scenario("demo-session.txt"));
    testing_support::WriteAll(folder.file("session.txt"),
                              demo.substr(0, demo.find("# ---- the notices")) + steps);
    std::vector<std::string> args = program_test::DemoMarket();
    args[std::find(args.begin(), args.end(), "--scenario") - args.begin() + 1] = folder.file("session.txt");
    return args;
}

std::string PortraitRow(int id) {
    return "insert FILES_INFO " + std::to_string(id) + " 1=Портрет 2=0 3=1 4=p" + std::to_string(id) +
           ".xml 5=100 6=10:30:00 7=15.12.2026 8=0 9=184\n";
}

constexpr char kPortraitCaption[] = "Открытие портрета рынка";

// The questions about portraits the user is asked, answered "Нет"; the run's other boxes as it
// answers them.
std::vector<std::string> PortraitQuestions(program_test::CDemoRun& run) {
    std::vector<std::string> asked;
    for (const std::string& box : run.boxes)
        if (box.rfind(std::string(kPortraitCaption) + ": ", 0) == 0) asked.push_back(box);
    return asked;
}

void AnswerPortraitsNo(program_test::CDemoRun& run) {
    const auto answer = run.Peers().messageBox;
    run.Peers().messageBox = [&run, answer](const std::string& text, const std::string& caption, UINT type) {
        if (caption != kPortraitCaption) return answer(text, caption, type);
        run.boxes.push_back(caption + ": " + text);
        return IDNO;
    };
}

// Every portrait of the ids from `first` to `last` is in the terminal's FILES_INFO.
bool Listed(program::CProgram& program, int first, int last) {
    QvDb2::CTable* files = program.GetBinding(0)->GetController().GetDataSource()->GetTable("FILES_INFO");
    if (!files) return false;
    int listed = 0;
    files->ForEachRow([&](const QvDb2::CRow& row) {
        const LONG id = row.GetField(*files, "I_RID").GetLong();
        if (id >= first && id <= last && row.GetField(*files, "I_FILETYPE").GetLong() == 184) ++listed;
    });
    return listed == last - first + 1;
}

// 300 portraits published at one go ask once, the first named and the rest counted; "Нет" downloads
// none of them.
TEST(PortraitsRun, ManyPortraitsPublishedAtOnceAskOnce) {
    testing_support::TempDir folder;
    std::string steps = "pause 1000\n";
    for (int id = 2000; id < 2300; ++id) steps += PortraitRow(id);
    program_test::CDemoRun run(PortraitSession(folder, steps));
    AnswerPortraitsNo(run);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program.PumpUntil([&] { return Listed(program, 2000, 2299); }, 60s));
        ASSERT_TRUE(program.PumpUntil([&] { return !PortraitQuestions(run).empty(); }, 30s));
        program.Pump(2s);  // no second question follows
        const std::vector<std::string> asked = PortraitQuestions(run);
        ASSERT_EQ(asked.size(), 1u) << ::testing::PrintToString(asked);
        EXPECT_EQ(asked[0].find("Открытие портрета рынка: Вам пришли портреты рынка и алерты по ним: 300.\n\n"
                                "p2000.xml\np2001.xml"),
                  0u)
            << asked[0];
        EXPECT_NE(asked[0].find("\np2009.xml\nи еще 290\n\nОткрыть их?"), std::string::npos) << asked[0];
        EXPECT_TRUE(program.GetBinding(0)->GetController().GetFileLog().GetPending().empty());
        EXPECT_FALSE(std::filesystem::exists(GetDownloadsFolder() + "2000_p2000.xml"));
    });
}

// A portrait published while the user fills the order ticket waits for it: the ticket's
// "Отправить" sends the order, and the question comes once the ticket has closed.
TEST(PortraitsRun, APortraitPublishedWhileTheTicketIsOpenWaitsForIt) {
    testing_support::TempDir folder;
    std::vector<std::string> args = PortraitSession(folder, "pause 8000\n" + PortraitRow(2000));
    const std::string recording = folder.file("wire.rec");
    args.insert(args.end(), {"--record", recording});
    program_test::CDemoRun run(args);
    AnswerPortraitsNo(run);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const HWND ticket = ticket_test::FillTicket(program, "KPPM", "55.70", "3");
        ASSERT_NE(ticket, nullptr);
        ASSERT_FALSE(Listed(program, 2000, 2000)) << "the ticket opens before the portrait comes";
        ASSERT_TRUE(program.PumpUntil([&] { return Listed(program, 2000, 2000); }, 60s));
        ASSERT_NE(ticket_test::OpenTicket(program), nullptr);
        program.Pump(2s);  // past the moment the question would come
        EXPECT_TRUE(PortraitQuestions(run).empty());
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return ticket_test::OpenTicket(program) && ticket_test::OpenTicket(program)->IsReadyToSend();
            },
            10s));
        ui_input::Click(GetDlgItem(ticket, IDOK), ui_input::CentreOf(GetDlgItem(ticket, IDOK)));
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program_test::RequestsOf(recording, "ORDER").empty(); }, 30s))
            << ::testing::PrintToString(run.boxes);
        const std::vector<std::string> sent = program_test::RequestsOf(recording, "ORDER");
        ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
        EXPECT_TRUE(program_test::Holds(sent[0], "1=KPPM")) << sent[0];
        ASSERT_TRUE(program.PumpUntil([&] { return !PortraitQuestions(run).empty(); }, 30s));
        EXPECT_EQ(
            PortraitQuestions(run),
            std::vector<std::string>{"Открытие портрета рынка: Вам пришел файл с портретом рынка. Открыть?"});
    });
}

// The alert comes well after the portrait's question: one that came within the program's second of
// gathering would join the portrait's question, whose text then differs.
TEST(PortraitsRun, APublishedPortraitIsOfferedListedAndItsTickedPatternsOpenAsPictures) {
    testing_support::TempDir folder;
    program_test::CDemoRun run(PortraitsSoon(folder, "pause 5000"));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        HWND window = nullptr;
        ASSERT_TRUE(program.PumpUntil([&] { return (window = PortraitsDialog(5)) != nullptr; }, 60s));
        EXPECT_EQ(std::count(run.boxes.begin(), run.boxes.end(),
                             "Открытие портрета рынка: Вам пришел файл с портретом рынка. Открыть?"),
                  1);
        const HWND list = GetDlgItem(window, CMarketPortraits::kList);
        EXPECT_EQ(program_test::ListCellText(list, 2, 0), "AAAT, Голова и плечи, неделя - 15.12.2026 10:30");
        program_test::Grab(platform::ui::WidgetOf(window), "portraits-dialog");
        const std::string portrait = GetDownloadsFolder() + "907_portrait-week.xml";
        EXPECT_TRUE(std::filesystem::exists(portrait));

        // WRYI twice, AAAT and NFHH ticked.
        for (const int item : {0, 2, 3, 4}) {
            LVITEM state{};
            state.stateMask = LVIS_STATEIMAGEMASK;
            state.state = INDEXTOSTATEIMAGEMASK(2);
            SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
        }
        program_test::ClickButton(window, IDOK);
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program.PumpUntil([&] { return Viewers(frame).size() == 4; }, 10s));
        EXPECT_FALSE(std::filesystem::exists(portrait));
        EXPECT_EQ(Pictures(),
                  (std::vector<std::string>{"907_portrait-weekAAAT.png", "907_portrait-weekNFHH.png",
                                            "907_portrait-weekWRYI-2.png", "907_portrait-weekWRYI.png"}));
        std::vector<std::string> titles;
        for (CPictureViewer* viewer : Viewers(frame)) {
            titles.push_back(viewer->GetTitle());
            EXPECT_TRUE(viewer->GetPictureBox().HasPicture()) << viewer->GetTitle();
            EXPECT_EQ(viewer->GetPictureBox().GetPictureSize().cx, 480);
        }
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, (std::vector<std::string>{"AAAT, Голова и плечи, неделя - 15.12.2026 10:30",
                                                    "NFHH, Двойное дно, неделя - 15.12.2026 10:30",
                                                    "WRYI, Голова и плечи, неделя - 15.12.2026 10:30",
                                                    "WRYI, Двойное дно, неделя - 15.12.2026 10:30"}));
        program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "portraits-viewers");

        // Esc in a viewer closes its frame and deletes its picture.
        CPictureViewer* first = Viewers(frame).front();
        const std::string picture = first->GetPicturePath();
        ASSERT_TRUE(program_test::ClickWindowTab(first->m_hWnd));
        ui_input::Key(Qt::Key_Escape);
        ASSERT_TRUE(program.PumpUntil([&] { return Viewers(frame).size() == 3; }, 10s));
        EXPECT_FALSE(std::filesystem::exists(picture));

        // The alert that follows is offered with its own text and opens its own list.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return std::count(run.boxes.begin(), run.boxes.end(),
                                  "Открытие портрета рынка: Вам пришел алерт по портрету рынка. Открыть?") ==
                           1 &&
                       PortraitsDialog(3) != nullptr;
            },
            30s));
        const HWND alert = PortraitsDialog(3);
        program_test::ClickButton(alert, IDCANCEL);
        EXPECT_FALSE(std::filesystem::exists(GetDownloadsFolder() + "908_portrait-alert.xml"));
    });
}

// The modal windows up, the newest first.
std::vector<QWidget*> ModalWindows() {
    std::vector<QWidget*> modal;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isModal()) modal.push_back(widget);
    return modal;
}

// A click as the window system brings it: into the button's top-level window at the button, so that
// a window a modal one blocks does not take it.
void ClickTopButton(QWidget* window, const std::string& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (platform::text::Utf8ToCp1251(button->text().toStdString()) == text && button->isVisible()) {
            QWidget* top = button->window();
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(top, button->rect().center()));
            return;
        }
}

// What comes up by itself waits while the user has a dialog open, then comes one window at a time:
// the document to sign of the load, then one question about both portraits, which go into one
// "Портреты рынка". The error window that came meanwhile closes at a click while the dialog is up.
TEST(PortraitsRun, WindowsThatComeByThemselvesWaitForTheUsersDialogAndComeOneAtATime) {
    testing_support::TempDir folder;
    program_test::CDemoRun run(PortraitsSoon(folder));
    // The portraits' questions in the window layer's own boxes, answered below as their user answers
    // them; the other boxes of the run as the runs answer them.
    const auto answer = run.Peers().messageBox;
    run.Peers().messageBox = [&, answer](const std::string& text, const std::string& caption, UINT type) {
        if (caption != "Открытие портрета рынка") return answer(text, caption, type);
        return platform::ui::ShowMessageBox(nullptr, text.c_str(), caption.c_str(), type);
    };
    std::vector<std::string> came;
    std::size_t most = 0;
    run.Peers().signingShown = [&](HWND dialog) {
        came.push_back("Подпись over " + std::to_string(ModalWindows().size()));
        // "Отменить" once the dialog is up: the hook sees it while it is made.
        QTimer::singleShot(0, [dialog] {
            if (IsWindow(dialog)) program_test::ClickButton(dialog, IDCANCEL);
        });
    };
    run.Run([&](program::CProgram& program) {
        // The settings, with F9, before the server's load.
        QWidget* main = platform::ui::WidgetOf(program.GetMainWindow());
        ASSERT_NE(main, nullptr);
        enum { kSheet, kLoad, kAwaited, kClosed } step = kSheet;
        QWidget* sheet = nullptr;
        std::string sheetTitle;
        std::chrono::steady_clock::time_point loaded{};
        bool errorShown = false, errorClosed = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            const std::vector<QWidget*> modal = ModalWindows();
            most = std::max(most, modal.size());
            // The server's notice after the load, shown while the settings wait: closed with its OK.
            CErrorMessageDlg* error = CErrorMessageDlg::Current();
            if (step != kClosed && error && IsWindowVisible(error->m_hWnd)) {
                errorShown = true;
                ClickTopButton(platform::ui::WidgetOf(error->m_hWnd), "OK");
            }
            switch (step) {
                case kSheet:
                    if (modal.size() != 1) return;
                    sheet = modal.front();
                    sheetTitle = platform::text::Utf8ToCp1251(sheet->windowTitle().toStdString());
                    step = kLoad;
                    return;
                case kLoad:
                    if (!program_test::CDemoRun::LoggedInAndLoaded(program)) return;
                    loaded = std::chrono::steady_clock::now();
                    step = kAwaited;
                    return;
                case kAwaited:
                    // The document and both portraits have come meanwhile; nothing of them showed.
                    EXPECT_EQ(modal, std::vector<QWidget*>{sheet});
                    if (std::chrono::steady_clock::now() - loaded < 6s) return;
                    EXPECT_TRUE(came.empty());
                    errorClosed = errorShown && !(error && IsWindowVisible(error->m_hWnd));
                    ClickTopButton(sheet, "Отмена");
                    step = kClosed;
                    return;
                case kClosed:
                    if (modal.size() != 1) return;
                    if (auto* box = qobject_cast<QMessageBox*>(modal.front())) {
                        came.push_back(platform::text::Utf8ToCp1251(box->text().toStdString()));
                        ClickTopButton(box, "Да");
                    }
                    return;
            }
        });
        user.start(20);
        QTest::keyClick(main, Qt::Key_F9);
        ASSERT_TRUE(program.PumpUntil([&] { return PortraitsDialog(8) != nullptr; }, 90s))
            << "both portraits in one list; came: " << came.size();
        user.stop();
        EXPECT_EQ(sheetTitle, "Настройки");
        EXPECT_TRUE(errorClosed) << "the error window closed over the settings";
        EXPECT_EQ(came, (std::vector<std::string>{"Подпись over 0",
                                                  "Вам пришли портреты рынка и алерты по ним: 2.\n\n"
                                                  "portrait-week.xml\nportrait-alert.xml\n\nОткрыть их?"}));
        EXPECT_EQ(most, 1u) << "never a modal window over another";
        ClickTopButton(platform::ui::WidgetOf(PortraitsDialog(8)), "Закрыть");
        EXPECT_FALSE(std::filesystem::exists(GetDownloadsFolder() + "907portrait-week.xml"));
        EXPECT_FALSE(std::filesystem::exists(GetDownloadsFolder() + "908portrait-alert.xml"));
    });
}

}  // namespace
