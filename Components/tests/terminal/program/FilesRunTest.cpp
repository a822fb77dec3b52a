// What the demo market's files give the running program: the document that awaits the trader's
// signature is downloaded after the load into the downloads folder, byte for byte as the market has
// it, and the event log says where it lies.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UiDialog.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/app/ProgramFolders.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/messaging/ui/FilesPane.h"
#include "terminal/program/ProgramPanes.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/SecurityTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

// The first server's file log once the load is over and a document has come for signing; null, with
// the failure told, when none comes.
CFileLogController* AwaitDocument(program::CProgram& program) {
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s)) {
        ADD_FAILURE() << "the program logs in and loads";
        return nullptr;
    }
    CFileLogController& log = program.GetBinding(0)->GetController().GetFileLog();
    if (!program.PumpUntil([&] { return !log.GetAwaitingSignature().empty(); }, 30s)) {
        ADD_FAILURE() << "a document comes for signing";
        return nullptr;
    }
    return &log;
}

// "Отменить" once the signing dialog is up (the hook sees it while it is made): the document is put
// aside and its local copy goes.
void PutAsideWhenUp(HWND dialog) {
    QTimer::singleShot(0, [dialog] {
        if (IsWindow(dialog)) program_test::ClickButton(dialog, IDCANCEL);
    });
}

TEST(FilesRun, TheDocumentAwaitingSignatureIsDownloadedAfterTheLoadAndShownForSigning) {
    program_test::CDemoRun run;
    // What the dialog shows is the downloaded file; the user puts it aside with "Отменить" once the
    // dialog is up (the hook sees it while it is made), which removes it.
    std::string shown;
    std::string caption;
    run.Peers().signingShown = [&](HWND dialog) {
        shown = testing_support::ReadAll(GetDownloadsFolder() + "901_agreement-2026.pdf");
        caption = testing_support::WindowText(dialog);
        PutAsideWhenUp(dialog);
    };
    run.Run([&](program::CProgram& program) {
        CFileLogController* awaiting = AwaitDocument(program);
        ASSERT_NE(awaiting, nullptr);
        CFileLogController& log = *awaiting;
        CServerController& server = program.GetBinding(0)->GetController();
        const std::string path = GetDownloadsFolder() + "901_agreement-2026.pdf";
        EXPECT_EQ(log.GetAwaitingSignature()[0].localPath, path);
        ASSERT_TRUE(program.PumpUntil([&] { return !caption.empty(); }, 30s));
        EXPECT_EQ(caption, "Подпись - agreement-2026.pdf");
        EXPECT_EQ(shown,
                  testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/files/agreement-2026.pdf"));
        EXPECT_TRUE(program.PumpUntil([&] { return !std::filesystem::exists(path); }, 30s))
            << "put aside, the local copy goes";
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        EXPECT_TRUE(log.GetPending().empty());
        EXPECT_EQ(server.GetPendingFileCount(), 0u);

        // The trader signs: the server keeps the status and the signature and sends the row back.
        ASSERT_TRUE(server.SetFileStatus(901, true, "U0lHTg"));
        QvDb2::CTable* files = server.GetDataSource()->FindTable("FILES_INFO");
        ASSERT_NE(files, nullptr);
        EXPECT_TRUE(
            program.PumpUntil([&] { return files->GetField(901, "I_STATUS").GetLong() == 166; }, 30s));
        EXPECT_STREQ(files->GetField(901, "I_SIGNATURE").GetString(), "U0lHTg");
    });
}

// While the agreement's dialog is up the server publishes a portrait whose id and name run together
// into the same name (9 + "01agreement-2026.pdf"): it lies beside the agreement, and "Согласен" signs
// the document the dialog shows, with the trader's key, as the server's check of the signature finds.
TEST(FilesRun, AgreeingSignsTheDocumentShownWhateverTheServerSendsBesideIt) {
    testing_support::TempDir files;
    const std::string agreement =
        testing_support::ReadAll(program_test::Scenario("files/agreement-2026.pdf"));
    const std::string other = testing_support::ReadAll(program_test::Scenario("files/tariffs-2026.pdf"));
    testing_support::WriteAll(files.file("agreement-2026.pdf"), agreement);
    testing_support::WriteAll(files.file("01agreement-2026.pdf"), other);
    testing_support::WriteAll(files.file("session.txt"),
                              "await load\npause 1500\ninsert FILES_INFO 9 1=Portrait 2=0 3=1 "
                              "4=01agreement-2026.pdf 5=" +
                                  std::to_string(other.size()) + " 6=10:30:00 7=15.12.2026 8=0 9=184\n");
    program_test::CDemoRun run(
        program_test::DemoMarket({"--files", files.folder(), "--order-signer-ca", files.file("ca.pem"),
                                  "--scenario", files.file("session.txt")}));
    program_test::WriteSigners(files.file("ca.pem"), program_test::TypeTwoTrader());
    program_test::CSigningClicks clicks(run);
    run.Run([&](program::CProgram& program) {
        // "Согласен" once the portrait is listed; its question waits for the dialog to close.
        clicks.Start([&] { return program_test::FileStatus(program, 0, 9) != -1; });
        ASSERT_TRUE(program.PumpUntil([&] { return program_test::FileStatus(program, 0, 901) == 166; }, 60s))
            << clicks.shown.size() << ::testing::PrintToString(run.boxes)
            << ::testing::PrintToString(program_test::Events(program));
        EXPECT_EQ(clicks.shown.size(), 1u);
        EXPECT_TRUE(program.PumpUntil(
            [&] { return program_test::Told(program, "Портрет рынка \"01agreement-2026.pdf\" не прочитан"); },
            60s))
            << ::testing::PrintToString(run.boxes) << ::testing::PrintToString(program_test::Events(program));
        EXPECT_EQ(testing_support::ReadAll(GetDownloadsFolder() + "9_01agreement-2026.pdf"), other);
        EXPECT_FALSE(std::filesystem::exists(GetDownloadsFolder() + "901_agreement-2026.pdf"))
            << "signed, the local copy goes";
    });
}

// The own-server connector's connection lists the agreement too: its dialog signs with that
// connection's security and answers there, while the first server, which has none, says so for its
// own copy.
TEST(FilesRun, EachServersDocumentIsSignedWithThatServersSecurityAndAnsweredThere) {
    testing_support::TempDir files;
    program_test::CDemoRun run(program_test::DemoMarket({"--order-signer-ca", files.file("ca.pem")}));
    run.Peers().demoStrategies = true;
    program_test::WriteSigners(files.file("ca.pem"), program_test::TypeTwoTrader());
    {
        CSettings settings;
        settings.m_servers.resize(2);
        settings.m_servers[1].Security = {
            .Type = 2, .Base = "@User", .Private = "010AFF,Test CA", .Public = {}};
        settings.Save();
    }
    program_test::CSigningClicks clicks(run);
    run.Run([&](program::CProgram& program) {
        clicks.Start();
        ASSERT_TRUE(program.PumpUntil([&] { return program_test::FileStatus(program, 1, 901) == 166; }, 60s))
            << ::testing::PrintToString(run.boxes) << ::testing::PrintToString(program_test::Events(program));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return clicks.shown.size() == 2 && !IsWindowVisible(clicks.shown.back()); }, 30s))
            << clicks.shown.size() << ::testing::PrintToString(run.boxes);
        EXPECT_EQ(std::count_if(run.boxes.begin(), run.boxes.end(),
                                [](const std::string& box) {
                                    return box.find("Библиотека безопасности не инициализирована") !=
                                           std::string::npos;
                                }),
                  1)
            << ::testing::PrintToString(run.boxes);
    });
}

// Answers without a file, one of them for a name with control bytes, are refused one by one, said in
// the event log under a name the downloads folder can hold, and the real document still comes.
TEST(FilesRun, DocumentsTheServerAnswersWithoutAFileAreRefusedAndTheNextOneStillComes) {
    program_test::CDemoRun run(
        program_test::DemoMarket({"--data", program_test::Scenario("hostile-files.txt")}));
    // The downloads folder as it is while the document is in its dialog.
    std::vector<std::string> names;
    run.Peers().signingShown = [&](HWND dialog) {
        for (const auto& entry : std::filesystem::directory_iterator(GetDownloadsFolder()))
            names.push_back(entry.path().filename().string());
        PutAsideWhenUp(dialog);
    };
    run.Run([&](program::CProgram& program) {
        CFileLogController* awaiting = AwaitDocument(program);
        ASSERT_NE(awaiting, nullptr);
        CFileLogController& log = *awaiting;
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_EQ(log.GetAwaitingSignature().size(), 1u);
        EXPECT_EQ(log.GetAwaitingSignature()[0].id, 901);
        EXPECT_TRUE(log.GetPending().empty());
        EXPECT_EQ(server.GetPendingFileCount(), 0u);
        ASSERT_TRUE(program.PumpUntil([&] { return !names.empty(); }, 30s));
        EXPECT_EQ(names, std::vector<std::string>{"901_agreement-2026.pdf"});
        const std::vector<std::string> events = program_test::Events(program);
        for (const std::string name : {"902_missing.pdf", "903_evil__[2J.pdf"})
            EXPECT_EQ(std::count(events.begin(), events.end(),
                                 "Файл: Файл " + GetDownloadsFolder() + name +
                                     " не получен: ответ сервера без данных"),
                      1)
                << name << ::testing::PrintToString(events);
    });
}

// Thirty documents awaiting the signature under names longer than a local name may be: each keeps
// its ".pdf", so each comes into its signing dialog in turn, alone in the downloads folder, and goes
// when put aside.
TEST(FilesRun, LongNamedDocumentsKeepTheirTypeAndComeToTheirDialogsOneAtATime) {
    testing_support::TempDir files;
    const std::string agreement =
        testing_support::ReadAll(program_test::Scenario("files/agreement-2026.pdf"));
    testing_support::WriteAll(files.file("agreement-2026.pdf"), agreement);
    std::string rows;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "L" + std::to_string(10 + i) + std::string(192, 'A') + ".pdf";
        testing_support::WriteAll(files.file(name), agreement);
        rows += "data FILES_INFO " + std::to_string(3000 + i) + " 1=Long 2=0 3=2 4=" + name + " 5=" +
                std::to_string(agreement.size()) + " 6=10:00:00 7=15.12.2026 8=165 9=0\n";
    }
    testing_support::WriteAll(files.file("long-names.txt"), rows);
    program_test::CDemoRun run(
        program_test::DemoMarket({"--data", files.file("long-names.txt"), "--files", files.folder()}));
    std::vector<std::string> captions;
    std::size_t most = 0;
    run.Peers().signingShown = [&](HWND dialog) {
        captions.push_back(testing_support::WindowText(dialog));
        std::size_t held = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(GetDownloadsFolder())) ++held;
        most = std::max(most, held);
        PutAsideWhenUp(dialog);
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return captions.size() == 31; }, 120s))
            << captions.size() << ::testing::PrintToString(program_test::Events(program));
        EXPECT_EQ(std::count_if(captions.begin(), captions.end(),
                                [](const std::string& caption) {
                                    return caption.rfind("Подпись - L", 0) == 0 &&
                                           caption.size() > 4 && caption.substr(caption.size() - 4) == ".pdf";
                                }),
                  30);
        EXPECT_EQ(most, 1u) << "one document at a time";
        for (const SLogFile& file : program.GetBinding(0)->GetController().GetFileLog().GetAwaitingSignature())
            EXPECT_EQ(file.localPath.substr(file.localPath.size() - 4), ".pdf") << file.localPath;
        EXPECT_TRUE(program.PumpUntil([&] { return std::filesystem::is_empty(GetDownloadsFolder()); }, 30s));
    });
}

// A link left in the downloads folder where the document's temporary file would go is not written
// through: the document comes under a name of its own, and nothing is written where the link leads.
TEST(FilesRun, ALinkInTheDownloadsFolderIsNotWrittenThrough) {
    testing_support::TempDir outside;
    program_test::CDemoRun run;
    std::filesystem::create_directories(GetDownloadsFolder());
    const std::string target = outside.file("agreement.pdf");
    const std::string link = GetDownloadsFolder() + "901_agreement-2026.pdf.part";
    std::filesystem::create_symlink(target, link);
    std::string caption;
    run.Peers().signingShown = [&](HWND dialog) {
        caption = testing_support::WindowText(dialog);
        PutAsideWhenUp(dialog);
    };
    run.Run([&](program::CProgram& program) {
        CFileLogController* awaiting = AwaitDocument(program);
        ASSERT_NE(awaiting, nullptr);
        EXPECT_EQ(awaiting->GetAwaitingSignature()[0].localPath, GetDownloadsFolder() + "901-2_agreement-2026.pdf");
        ASSERT_TRUE(program.PumpUntil([&] { return !caption.empty(); }, 30s));
        EXPECT_EQ(caption, "Подпись - agreement-2026.pdf");
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
    });
}

// The trader views the document: it comes into the viewing folder, and once the trader agrees the
// desktop's program for PDF files gets its path.
TEST(FilesRun, AViewedDocumentOpensInTheDesktopsProgramWhenTheTraderAgrees) {
    program_test::CDemoRun run;
    std::vector<std::string> opened;
    run.Peers().openDocument = [&](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CFileLogController& log = program.GetBinding(0)->GetController().GetFileLog();
        ASSERT_TRUE(program.PumpUntil([&] { return log.GetCount() > 0 && log.GetPending().empty(); }, 30s));
        SLogFile file;
        ASSERT_EQ(log.GetAt(0, file), 0);
        const std::string path = log.BuildViewPath(file);
        log.RequestDownload(file, false, CFileLogController::kForViewing);
        ASSERT_TRUE(program.PumpUntil([&] { return !opened.empty(); }, 30s));
        EXPECT_EQ(opened, std::vector<std::string>{path});
        EXPECT_EQ(testing_support::ReadAll(opened[0]),
                  testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/files/agreement-2026.pdf"));
        EXPECT_TRUE(
            std::count(run.boxes.begin(), run.boxes.end(),
                       "Файл: Открыть файл \"agreement-2026.pdf\" в программе для файлов этого типа?") == 1);
    });
}

// The files pane's list and the row that shows the file of that id (-1 when none does).
struct SFilesPane {
    HWND list = nullptr;
    CFileLogController* log = nullptr;

    int RowOf(LONG id) const {
        return log->FindFirst([id](const SLogFile& file) { return file.id == id; });
    }
    std::string Cell(int row, int column) const { return program_test::ListCellText(list, row, column); }
    QPoint Centre(int row) const {
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    QWidget* Client() const { return platform::ui::FindWindow(list)->Client(); }
};

// "Вид" > "Обмен файлами" once the demo's files have come: the pane and its list.
SFilesPane ShowFilesPane(program::CProgram& program) {
    SFilesPane pane;
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s)) {
        ADD_FAILURE() << "the program logs in and loads";
        return pane;
    }
    CFileLogController& log = program.GetBinding(0)->GetController().GetFileLog();
    if (!program.PumpUntil([&] { return log.GetCount() == 4 && log.GetPending().empty(); }, 30s)) {
        ADD_FAILURE() << "the demo's four files are listed: " << log.GetCount();
        return pane;
    }
    program_test::ChooseCommand(program, mainframe::kPaneCommands[mainframe::kFilesPane]);
    CFilesDockingWindow* files = program.GetPanes() ? program.GetPanes()->GetFilesPane() : nullptr;
    if (!files) {
        ADD_FAILURE() << "the program gives the pane its list";
        return pane;
    }
    pane.list = files->GetList();
    pane.log = &log;
    program.PumpUntil([&] { return ::SendMessage(pane.list, LVM_GETITEMCOUNT, 0, 0) == 4; }, 10s);
    return pane;
}

// The entries of the menu that a right click on the row shows, "-" before a greyed one; the entry at
// `choose` (-1: none) is then picked.
std::vector<std::string> RightClickMenu(program::CProgram& program, const SFilesPane& pane, int row,
                                        int choose) {
    std::vector<std::string> entries;
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        picker.stop();
        for (QAction* action : menu->actions())
            entries.push_back((action->isEnabled() ? "" : "-") +
                              platform::text::Utf8ToCp1251(action->text().toStdString()));
        if (choose < 0) {
            menu->close();
            return;
        }
        menu->setActiveAction(menu->actions()[choose]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    picker.start(20);
    QTest::mouseClick(pane.Client(), Qt::RightButton, {}, pane.Centre(row));
    program.Pump(100ms);
    return entries;
}

// The trader's own menu of files: the broker's tariffs are saved where the trader says, byte for
// byte, and viewed in the desktop's program; a script is not offered for viewing; the agreement that
// awaits the trader's signature is offered for signing and comes up in its dialog again; the server
// keeps a signed agreement asked to be deleted, and the pane keeps its row.
TEST(FilesRun, ThePaneListsTheServersFilesAndSavesViewsAndDeletesThem) {
    program_test::CDemoRun run;
    std::vector<std::string> opened;
    run.Peers().openDocument = [&](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    int deleteAnswer = IDYES;
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT type) {
        run.boxes.push_back(caption + ": " + text);
        if ((type & 0xF) != MB_YESNO) return IDOK;
        return text.rfind("Удалить файл", 0) == 0 ? deleteAnswer : IDYES;
    };
    run.Run([&](program::CProgram& program) {
        const SFilesPane pane = ShowFilesPane(program);
        ASSERT_NE(pane.list, nullptr);
        ASSERT_EQ(::SendMessage(pane.list, LVM_GETITEMCOUNT, 0, 0), 4);
        const int tariffs = pane.RowOf(904);
        ASSERT_GE(tariffs, 0);
        EXPECT_EQ(pane.Cell(tariffs, 0), "tariffs-2026.pdf");
        EXPECT_EQ(pane.Cell(tariffs, 1), "1050");
        EXPECT_EQ(pane.Cell(tariffs, 4), "10:10:00");
        EXPECT_EQ(pane.Cell(tariffs, 5), "15.12.2026");
        EXPECT_EQ(program_test::ListRowTip(pane.list, tariffs),
                  "Файл tariffs-2026.pdf (1050 байт) от \"" + pane.Cell(tariffs, 3) + "\".");
        EXPECT_TRUE(SendMessage(GetParent(GetParent(pane.list)), WM_GETICON, ICON_SMALL, 0))
            << "the pane's icon";
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "files-pane");
        // Shown alone at the bottom the pane has room for the demo's files and all six columns.
        RECT client{};
        GetClientRect(pane.list, &client);
        EXPECT_GE(SendMessage(pane.list, LVM_GETCOUNTPERPAGE, 0, 0), 4);
        EXPECT_GE(client.right, 100 + 60 + 110 + 80 + 60 + 70);

        // A double click saves.
        testing_support::TempDir dir;
        const std::string saved = dir.file("tariffs.pdf");
        {
            program_test::CFileDialogAnswer answer(saved);
            QTest::mouseDClick(pane.Client(), Qt::LeftButton, {}, pane.Centre(tariffs));
            ASSERT_TRUE(program.PumpUntil([&] { return answer.answered; }, 10s));
            EXPECT_EQ(answer.proposed, GetDownloadsFolder() + "tariffs-2026.pdf")
                << "the save starts in the downloads folder, as the talking system's does";
        }
        ASSERT_TRUE(program.PumpUntil([&] { return std::filesystem::exists(saved); }, 30s));
        const std::string original = std::string(MARKET_SIM_SCENARIOS) + "/files/tariffs-2026.pdf";
        EXPECT_EQ(testing_support::Shell("cmp '" + saved + "' '" + original + "'").status, 0);
        EXPECT_TRUE(opened.empty()) << "a saved file opens nowhere";

        const std::vector<std::string> all = {"Сохранить", "Удалить", "-Подписать", "Просмотр",
                                              "-Просмотреть и подписать"};
        EXPECT_EQ(RightClickMenu(program, pane, pane.RowOf(906), -1),
                  (std::vector<std::string>{"Сохранить", "Удалить", "-Подписать", "-Просмотр",
                                            "-Просмотреть и подписать"}))
            << "a script is not for viewing";
        EXPECT_EQ(RightClickMenu(program, pane, tariffs, 3), all);
        ASSERT_TRUE(program.PumpUntil([&] { return !opened.empty(); }, 30s));
        EXPECT_EQ(testing_support::ReadAll(opened[0]), testing_support::ReadAll(original));

        ASSERT_TRUE(program.PumpUntil([&] { return !run.signing.empty(); }, 30s)) << "the automatic one";
        const std::vector<std::string> agreement = RightClickMenu(program, pane, pane.RowOf(901), 2);
        ASSERT_EQ(agreement.size(), 5u);
        EXPECT_EQ(agreement[2], "Подписать");
        EXPECT_EQ(agreement[4], "Просмотреть и подписать");
        ASSERT_TRUE(program.PumpUntil([&] { return run.signing.size() == 2; }, 30s));
        EXPECT_EQ(run.signing[1], "Подпись - agreement-2026.pdf");

        RightClickMenu(program, pane, pane.RowOf(905), 1);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                for (const std::string& event : program_test::Events(program))
                    if (event.find("Подписанный документ не удаляется.") != std::string::npos) return true;
                return false;
            },
            30s));
        program.Pump(200ms);
        EXPECT_GE(pane.RowOf(905), 0) << "the refused delete keeps the entry";
        EXPECT_EQ(::SendMessage(pane.list, LVM_GETITEMCOUNT, 0, 0), 4);

        // The pane is one of the log's listeners: another window taking the log's notices leaves it
        // told of the server's deletion.
        EXPECT_TRUE(pane.log->IsListener(GetParent(pane.list)));
        pane.log->SetNotify(program.GetMainWindow(), RegisterWindowMessage("FilesRunOtherListener"));
        // A deleted file cannot be brought back: the trader is asked, and "Нет" keeps it.
        const std::string question = "Файл: Удалить файл \"" + pane.Cell(pane.RowOf(906), 0) +
                                     "\"? Удаленный файл восстановить нельзя.";
        deleteAnswer = IDNO;
        RightClickMenu(program, pane, pane.RowOf(906), 1);
        ASSERT_TRUE(
            program.PumpUntil([&] { return !run.boxes.empty() && run.boxes.back() == question; }, 10s))
            << ::testing::PrintToString(run.boxes);
        program_test::PumpToShowNothingComes(program);
        EXPECT_GE(pane.RowOf(906), 0) << "kept";
        deleteAnswer = IDYES;
        RightClickMenu(program, pane, pane.RowOf(906), 1);
        ASSERT_TRUE(program.PumpUntil([&] { return pane.RowOf(906) < 0; }, 30s));
        EXPECT_TRUE(
            program.PumpUntil([&] { return ::SendMessage(pane.list, LVM_GETITEMCOUNT, 0, 0) == 3; }, 10s));
    });
}

}  // namespace
