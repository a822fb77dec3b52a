// The running program and the updater library beside it (QvUpdater.so of the build, in the tests'
// program folder), against a local update server: the server of the demo market names the version it
// needs and the update folder, as a broker's would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>

#include "QvUpdater/UpdateFixtures.h"
#include "common/UiInput.h"
#include "platform/text/Text.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/System.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"

using namespace std::chrono_literals;
using program_test::CDemoRun;
using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// The version of the installed terminal ("tessamar" in the program folder is this test program).
std::string Installed() { return Win32::GetFileVersionString(nullptr); }

std::string Next(const std::string& version) {
    unsigned parts[4] = {};
    std::sscanf(version.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
           std::to_string(parts[3] + 1);
}

std::vector<std::string> NeedingVersion(const std::string& version, const std::string& folder) {
    return program_test::DemoMarket(
        {"--server-param", "TESSAMAR_VERSION=" + version, "--server-param", "TESSAMAR_DIR=" + folder});
}

// A button of a visible top-level window, by its text, whichever window layer made it.
QAbstractButton* VisibleButton(const char16_t* text) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->text() == QString::fromUtf16(text)) return button;
    }
    return nullptr;
}

// Some label of a visible top-level window shows the text.
bool LabelShows(const char16_t* part) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->text().contains(QString::fromUtf16(part))) return true;
    }
    return false;
}

std::string UpdaterLog(const CDemoRun& run) { return ReadAll(run.Homes().State() + "Log/QvUpdater.log"); }

// The next version on the update server, signed by the publisher key of the tests' program folder;
// `intact` false changes a byte after signing.
void Publish(const updater_test::CUpdateServer& server, const std::string& version, bool intact) {
    WriteAll(server.File("version.txt"), version + "\r\n");
    const std::string archive = server.File("tessamar.zip");
    ASSERT_TRUE(updater_test::MakeArchive(archive, version, {{"tessamar", "the next build", 0755}}));
    ASSERT_TRUE(updater_test::Sign(archive, UPDATER_PUBLISHER_KEY));
    if (!intact) {
        std::string bytes = ReadAll(archive);
        bytes[bytes.size() / 2] ^= 1;
        WriteAll(archive, bytes);
    }
}

}  // namespace

TEST(UpdaterRun, TheProgramBindsTheUpdaterToTheVersionTheServerNeeds) {
    ASSERT_TRUE(std::filesystem::exists(GetProgramFolder() + "QvUpdater.so"));
    CDemoRun run(NeedingVersion(Installed(), "http://127.0.0.1:1/updates"));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program.PumpUntil([&] { return program.GetFrame()->GetUpdater().IsLoaded(); }, 10s));
        const std::string log = UpdaterLog(run);
        EXPECT_NE(log.find("__QvAU_Init__"), std::string::npos) << log;
        EXPECT_NE(log.find("current: " + Installed() + ",\t\t needs: " + Installed()), std::string::npos)
            << log;
        // Nothing asked of the user: the version is the one needed and no automatic check is set.
        EXPECT_EQ(VisibleButton(u"Загрузить"), nullptr);
    });
    EXPECT_NE(UpdaterLog(run).find("__QvAU_Release__"), std::string::npos);
}

TEST(UpdaterRun, ASignedUpdateOnTheServerIsDownloadedAndOfferedAndAnyOtherIsRefused) {
    for (const bool intact : {true, false}) {
        updater_test::CUpdateServer server;
        ASSERT_TRUE(server.Started());
        Publish(server, Next(Installed()), intact);
        CDemoRun run(NeedingVersion(Installed(), server.Base("range")));
        // Check by itself and download without asking, as the settings dialog sets it.
        std::filesystem::create_directories(GetConfigFolder());
        WriteAll(GetConfigFolder() + "update.dat", "11");
        run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
            const std::string outcome = intact ? "Install offered" : "Update refused";
            ASSERT_TRUE(
                program.PumpUntil([&] { return UpdaterLog(run).find(outcome) != std::string::npos; }, 60s))
                << UpdaterLog(run);
            EXPECT_EQ(VisibleButton(u"Установить") != nullptr, intact);
            EXPECT_TRUE(std::filesystem::exists(run.Homes().Data() + "updates/4/tessamar.zip"));
            EXPECT_NE(server.Requests().find("GET /range/tessamar.zip.sig"), std::string::npos);
        });
        // The program went down without the install being accepted: nothing was started.
        EXPECT_EQ(UpdaterLog(run).find("QvSetupRunner started"), std::string::npos) << intact;
    }
}

// "Проверить обновления" with the server naming no version: a box says there is nothing to check
// against and Escape closes it; the module, whose update address comes from the server too, is not
// loaded.
TEST(UpdaterRun, CheckingForUpdatesWithoutAVersionFromTheServerSaysThereIsNothingToCheckAgainst) {
    ASSERT_TRUE(std::filesystem::exists(GetProgramFolder() + "QvUpdater.so"));
    CDemoRun run;
    // Once the user asks, the program's boxes show as the user sees them.
    bool asking = false;
    std::vector<std::string> told;
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT type) {
        if (!asking) return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        told.push_back(caption + ": " + text);
        return platform::ui::ShowMessageBox(nullptr, text.c_str(), caption.c_str(), type);
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        program_test::DismissNotices(program);
        asking = true;
        // Escape to the box once it shows; a box that stays is closed by its button after a while.
        bool escaped = false, stayed = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (!escaped) {
                escaped = true;
                ui_input::Key(Qt::Key_Escape);
                return;
            }
            stayed = true;
            if (QAbstractButton* button = box->buttons().value(0)) button->click();
        });
        user.start(300);
        ASSERT_TRUE(program_test::ChooseCommand(program, 33238));
        ASSERT_TRUE(
            program.PumpUntil([&] { return !told.empty() && !QApplication::activeModalWidget(); }, 10s));
        user.stop();
        asking = false;
        EXPECT_EQ(told, std::vector<std::string>{"Проверка обновлений: Сервер не сообщил, какая версия "
                                                 "программы нужна: проверять обновления не с чем."});
        EXPECT_TRUE(escaped);
        EXPECT_FALSE(stayed) << "Escape closes the box";
        EXPECT_FALSE(program.GetFrame()->GetUpdater().IsLoaded());
    });
    EXPECT_EQ(UpdaterLog(run).find("__QvAU_"), std::string::npos) << UpdaterLog(run);
}

// With the version from the server the command asks the update server and the updater tells the user
// that the program is the latest; no box says the module is missing.
TEST(UpdaterRun, CheckingForUpdatesAsksTheUpdateServerAndSaysTheProgramIsTheLatest) {
    updater_test::CUpdateServer server;
    ASSERT_TRUE(server.Started());
    WriteAll(server.File("version.txt"), Installed() + "\r\n");
    CDemoRun run(NeedingVersion(Installed(), server.Base("range")));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        program_test::DismissNotices(program);
        run.boxes.clear();
        ASSERT_TRUE(program_test::ChooseCommand(program, 33238));
        EXPECT_TRUE(program.PumpUntil([&] { return LabelShows(u"Вы используете последнюю версию"); }, 30s))
            << UpdaterLog(run);
        EXPECT_TRUE(run.boxes.empty()) << testing::PrintToString(run.boxes);
        EXPECT_NE(UpdaterLog(run).find("__QvAU_CheckUpdate__"), std::string::npos);
        EXPECT_NE(server.Requests().find("GET /range/version.txt"), std::string::npos) << server.Requests();
    });
}
