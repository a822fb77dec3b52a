/*
 * Plays the user of the updater's dialogs: it presses their buttons, lets the Qt event loop run
 * and checks texts, states and what the updater has noted for the install. CUpdateSite sets the
 * scene with a program folder, a key, a local server publishing the next version and an updater
 * pointed at it. Message boxes and the request to close the terminal are caught by two functions
 * that only record them in globals, which each new CUpdateSite resets. Background runs are
 * followed by pumping events until a condition holds; modal ones block, so their input comes from
 * timers set up beforehand.
 */
#include "QvUpdater/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "QvUpdater/UpdateFixtures.h"
#include "QvUpdater/ui/Run.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;
using namespace QvUpdater;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_boxes;
// Takes the place of the real message box, which would block the test until somebody answered. It
// keeps the text and answers OK at once.
int RecordBox(HWND, const char* text, const char*, UINT) {
    g_boxes.push_back(text);
    return IDOK;
}

// Counts how often the updater asks the terminal to close; CountClose is what the sites pass to
// SetModules.
int g_closeCalls = 0;
int CountClose() { return ++g_closeCalls; }

// Dialogs and downloads move on only while events are processed, so a plain sleep would wait for
// nothing. The condition is tested before the deadline and before any event: if it already holds,
// the call returns true without pumping. False means that the time ran out.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string Text(HWND dialog, int id) { return platform::ui::WindowText(GetDlgItem(dialog, id)); }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// Sends the command a button would send, with a notification code of zero, straight to the dialog.
// SendMessage returns after the handler has run, so its effect can be checked on the next line.
// The button's own state is neither looked at nor changed.
void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }

// A program folder whose terminal is this test program, the publisher's key, and an update server
// that publishes the next version, signed.
class CUpdateSite {
public:
    explicit CUpdateSite(const char* settings = "00") {
        ready = updater_test::MakeKeyPair(keys.folder());
        fs::create_directories(user.folder() + "config");
        // Has to be on disk before the updater is made below, since that is when the settings are
        // read.
        WriteAll(user.folder() + "config/update.dat", settings);
        fs::create_directories(program.path());
        fs::copy_file("/proc/self/exe", program.file("tessamar"));
        fs::copy_file(keys.file("pub.pem"), program.file("QvUpdater.pub"));
        installed = GetFileVersionField(program.file("tessamar"));
        SVersion next = SVersion::Parse(installed);
        ++next.parts[3];
        newer = std::to_string(next.parts[0]) + "." + std::to_string(next.parts[1]) + "." +
                std::to_string(next.parts[2]) + "." + std::to_string(next.parts[3]);
        Publish(newer, newer, true);
        updater =
            std::make_unique<CUpdater>(SUpdaterFolders{program.folder(), user.folder() + "config/",
                                                       user.folder() + "log/", user.folder() + "downloads/"});
        updater->OpenLog();
        const int kinds[] = {4};
        // The needed version equals the installed one, so nothing is outdated by need and an
        // update can come only from what the server announces. Tests of the critical offer that
        // depend on a need set the modules again.
        const char* versions[] = {installed.c_str()};
        const std::string base = server.Base("range");
        const char* urls[] = {base.c_str()};
        updater->SetModules(&CountClose, 1, kinds, versions, urls);
        // Both records are globals and would otherwise carry over from the test or loop round
        // before.
        g_closeCalls = 0;
        g_boxes.clear();
        m_previous = platform::SetMessageBoxHandler(RecordBox);
    }
    ~CUpdateSite() { platform::SetMessageBoxHandler(m_previous); }

    // version.txt and an archive naming `archived`, signed or with a changed byte after signing.
    void Publish(const std::string& announced, const std::string& archived, bool intact,
                 const std::string& content = "new") {
        WriteAll(server.File("version.txt"), announced + "\r\n");
        const std::string archive = server.File("tessamar.zip");
        // `ready` can only fall here, never recover: a failed key pair or an earlier failed
        // Publish stays visible. Tests that publish again assert it after that call.
        ready = ready && updater_test::MakeArchive(archive, archived, {{"tessamar", content, 0755}}) &&
                updater_test::Sign(archive, keys.file("key.pem"));
        if (!intact) {
            std::string bytes = ReadAll(archive);
            // Flips one bit in the middle of the archive after signing. The length stays the same,
            // but the signature no longer matches the bytes.
            bytes[bytes.size() / 2] ^= 1;
            WriteAll(archive, bytes);
        }
    }
    std::string Log() const { return ReadAll(user.folder() + "log/QvUpdater.log"); }

    TempDir keys, user, program;
    updater_test::CUpdateServer server;
    // Declared after the folders and the server, so it is destroyed before them and can still
    // write its settings into the user folder.
    std::unique_ptr<CUpdater> updater;
    std::string installed, newer;
    bool ready = false;

private:
    platform::MessageBoxHandler m_previous = nullptr;
};

// Clicks the button of that text on a visible window that has a button of the other text too (when
// given), as the user would.
bool Click(const char16_t* text, const char16_t* beside = nullptr) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        QAbstractButton* found = nullptr;
        bool besideFound = !beside;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->text() == QString::fromUtf16(text) && button->isEnabled()) found = button;
            // The second button only identifies the window, so it need not be enabled, unlike the
            // one to be clicked.
            if (beside && button->text() == QString::fromUtf16(beside)) besideFound = true;
        }
        if (found && besideFound) {
            // Returns right after the click, because its handler may close windows that the two
            // lists still point to. False means that no window fits yet, and the caller may try
            // again later.
            found->click();
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(UpdaterDialogs, AnAnnouncedUpdateDownloadsWhenAskedAndIsOfferedForInstalling) {
    CUpdateSite site("10");
    ASSERT_TRUE(site.ready && site.server.Started());
    // The settings "10" check automatically but do not install, so the request for AutoDownload is
    // lowered to AutoNotify and the run stops to ask.
    site.updater->SetMode(AutoDownload);
    ASSERT_EQ(site.updater->GetMode(), AutoNotify);
    CUpdateRun run(*site.updater);
    run.StartBackground();
    ASSERT_NE(run.GetDownloadDialog(), nullptr);
    const HWND dialog = run.GetDownloadDialog()->m_hWnd;
    // State 1 is the offer, reached once the server's version.txt has been fetched and found
    // newer.
    ASSERT_TRUE(PumpUntil([&] { return run.GetDownloadDialog()->GetState() == 1; }));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Text(dialog, IDC_DOWNLOAD_STATUS), "\tНа сервере появилось обновление программы.");
    EXPECT_TRUE(Enabled(dialog, IDC_DOWNLOAD_START));
    EXPECT_FALSE(Enabled(dialog, IDC_DOWNLOAD_PAUSE));
    EXPECT_EQ(site.updater->GetSiteVersions().at(0), site.newer + "\r");

    Press(dialog, IDC_DOWNLOAD_START);
    EXPECT_EQ(run.GetDownloadDialog()->GetPhase(), 3);
    // A running download cannot be closed, only paused; the critical offer below shows Close
    // enabled again in the paused state.
    EXPECT_FALSE(Enabled(dialog, IDC_DOWNLOAD_CLOSE));
    EXPECT_TRUE(Enabled(dialog, IDC_DOWNLOAD_PAUSE));
    // The prompt replaces the download dialog after the archive has arrived and passed its check,
    // so the old dialog must be gone and the log must name the archive.
    ASSERT_TRUE(PumpUntil([&] { return run.GetInstallPrompt() != nullptr; })) << site.Log();
    EXPECT_EQ(run.GetDownloadDialog(), nullptr);
    const HWND prompt = run.GetInstallPrompt()->m_hWnd;
    EXPECT_TRUE(IsWindowVisible(prompt));
    EXPECT_EQ(Text(prompt, IDOK), "Установить");
    EXPECT_NE(site.Log().find("Update checked: tessamar.zip"), std::string::npos) << site.Log();

    Press(prompt, IDOK);
    // OK installs nothing yet. It marks the install as pending with a restart and asks the
    // terminal once to close, as its files can be replaced only after it has ended.
    EXPECT_TRUE(site.updater->IsInstallPending());
    EXPECT_TRUE(site.updater->GetRestartAfterwards());
    EXPECT_EQ(g_closeCalls, 1);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_TRUE(g_boxes.empty());
}

TEST(UpdaterDialogs, AnUpdateThatIsNotThePublishersOrNotTheAnnouncedVersionIsNeverOffered) {
    struct Case {
        const char* name;
        UpdateMode mode;
        bool intact;
        bool otherVersion;
        bool told;                // the manual modes say so, the automatic ones end silently
        bool unrecorded = false;  // the installed terminal carries no version record
    };
    // The archive is spoiled in the first two cases. In the third it is intact and signed but
    // names the installed version while version.txt announces the newer one. In the last the
    // archive is good and the installed side is at fault.
    const Case cases[] = {
        {"tampered, automatic", AutoDownload, false, false, false},
        {"tampered, manual", ManualDownload, false, false, true},
        {"another version, manual", ManualDownload, true, true, true},
        // Nothing tells whether the archive is older than what is installed.
        {"installed version unknown", AutoDownload, true, false, false, true},
    };
    for (const Case& c : cases) {
        // With "11" the download starts without a question, so each run can end without any button
        // being pressed.
        CUpdateSite site("11");
        ASSERT_TRUE(site.server.Started());
        if (c.unrecorded) {
            fs::remove(site.program.file("tessamar"));
            WriteAll(site.program.file("tessamar"), "#!/bin/sh\n");
            // The versions were read when the site set its modules; replacing the file alone would
            // leave the old one in memory.
            site.updater->ReadInstalledVersions();
            ASSERT_EQ(site.updater->GetInstalledVersions().at(0), "");
        }
        site.Publish(site.newer, c.otherVersion ? site.installed : site.newer, c.intact);
        ASSERT_TRUE(site.ready);
        site.updater->SetMode(c.mode);
        CUpdateRun run(*site.updater);
        run.StartBackground();
        ASSERT_TRUE(PumpUntil([&] { return !run.IsRunning(); })) << c.name;
        EXPECT_FALSE(site.updater->IsInstallPending()) << c.name;
        EXPECT_NE(site.Log().find("Update refused: tessamar.zip"), std::string::npos) << c.name << site.Log();
        // The log records a refusal in both kinds of mode, but only a manual check, which somebody
        // is waiting for, also shows a message.
        EXPECT_EQ(g_boxes.size(), c.told ? 1u : 0u) << c.name;
        if (c.told && !g_boxes.empty()) {
            EXPECT_NE(g_boxes[0].find("отклонено"), std::string::npos) << c.name;
        }
    }
}

TEST(UpdaterDialogs, AVersionListWithoutEndIsRefusedAtALineAndLeavesNothing) {
    CUpdateSite site("11");
    ASSERT_TRUE(site.ready && site.server.Started());
    const int kinds[] = {4};
    const char* versions[] = {site.installed.c_str()};
    const std::string base = site.server.Base("endless");
    const char* urls[] = {base.c_str()};
    // Replaces the site's module list by one with the same kind and version whose address leads to
    // the server's endless answer.
    site.updater->SetModules(&CountClose, 1, kinds, versions, urls);
    site.updater->SetMode(AutoDownload);
    CUpdateRun run(*site.updater);
    run.StartBackground();
    ASSERT_TRUE(PumpUntil([&] { return !run.IsRunning(); })) << site.Log();
    // The end of the run shows that the transfer is cut off at a limit, and the log names it: 4096
    // bytes for version.txt.
    EXPECT_NE(site.Log().find("Download failed: version.txt: more than the 4096 bytes"), std::string::npos)
        << site.Log();
    const std::string folder = site.user.folder() + "downloads/4/";
    // Neither the finished name nor the partial file or its tag may remain, so the cut-off answer
    // cannot be taken for a version list later.
    for (const char* file : {"version.txt", "version.txt.part", "version.txt.part.tag"})
        EXPECT_FALSE(fs::exists(folder + file)) << file;
    EXPECT_FALSE(site.updater->IsInstallPending());
}

TEST(UpdaterDialogs, AManualCheckWithoutANewerVersionSaysSoAndWaitsForOk) {
    CUpdateSite site("01");
    ASSERT_TRUE(site.ready && site.server.Started());
    // Publishes the installed version over the newer one that the site's constructor had put
    // there, so the check finds nothing to offer.
    site.Publish(site.installed, site.installed, true);
    site.updater->SetMode(ManualDownload);
    CUpdateRun run(*site.updater);
    run.StartBackground();
    ASSERT_TRUE(
        PumpUntil([&] { return run.GetDownloadDialog() && run.GetDownloadDialog()->GetState() == 4; }));
    const HWND dialog = run.GetDownloadDialog()->m_hWnd;
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Text(dialog, IDC_DOWNLOAD_CLOSE), "OK");
    EXPECT_TRUE(Enabled(dialog, IDC_DOWNLOAD_CLOSE));
    EXPECT_FALSE(Enabled(dialog, IDC_DOWNLOAD_START));
    Press(dialog, IDC_DOWNLOAD_CLOSE);
    EXPECT_FALSE(run.IsRunning());
}

TEST(UpdaterDialogs, AnUnreachableServerIsReportedOnlyInTheManualModes) {
    for (UpdateMode mode : {ManualDownload, AutoDownload}) {
        CUpdateSite site("11");
        ASSERT_TRUE(site.ready);
        const int kinds[] = {4};
        const char* versions[] = {site.installed.c_str()};
        const char* urls[] = {"http://127.0.0.1:1/"};
        site.updater->SetModules(&CountClose, 1, kinds, versions, urls);
        site.updater->SetMode(mode);
        CUpdateRun run(*site.updater);
        run.StartBackground();
        ASSERT_TRUE(PumpUntil([&] { return !run.IsRunning(); }));
        // A manual check has to explain why nothing happens, so it shows one box; the automatic
        // one ends without a word. The count is asserted, since the next lines read the first box.
        ASSERT_EQ(g_boxes.size(), mode == ManualDownload ? 1u : 0u);
        if (!g_boxes.empty()) {
            EXPECT_EQ(g_boxes[0].rfind("Сервер с обновлениями недоступен.", 0), 0u);
        }
    }
}

TEST(UpdaterDialogs, TheCriticalOfferPausesContinuesAndClosesAtMessage1125) {
    CUpdateSite site;
    ASSERT_TRUE(site.ready && site.server.Started());
    site.updater->SetMode(Critical);
    // Made directly, without a CUpdateRun, so nothing reacts to its end but the onEnd set here.
    // The false says that it does not run in the background.
    CDownLoadDlg dialog(*site.updater, false);
    // A value the dialog does not deliver in this test, so 0 proves that onEnd was called.
    int ended = -1;
    dialog.onEnd = [&](int result) { ended = result; };
    ASSERT_NE(dialog.CreateModeless(nullptr), nullptr);
    const HWND window = dialog.m_hWnd;
    // The offer stands as soon as the window exists; no events are pumped, so it does not wait for
    // an answer from the server.
    EXPECT_EQ(dialog.GetState(), 1);
    EXPECT_EQ(Text(window, IDC_DOWNLOAD_STATUS).rfind("Текущая версия программного обеспечения", 0), 0u);
    EXPECT_FALSE(Enabled(window, IDC_DOWNLOAD_HIDE));
    // Not in the background: no Hide button.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_DOWNLOAD_HIDE)));

    Press(window, IDC_DOWNLOAD_START);
    EXPECT_EQ(dialog.GetState(), 2);
    EXPECT_EQ(Text(window, IDC_DOWNLOAD_PAUSE), "Отмена");
    // One button serves both ways: it takes the dialog from state 2, downloading, to state 3,
    // paused, and its label changes from cancel to continue. The next press leads back to 2.
    Press(window, IDC_DOWNLOAD_PAUSE);
    EXPECT_EQ(dialog.GetState(), 3);
    EXPECT_EQ(Text(window, IDC_DOWNLOAD_PAUSE), "Продолжить");
    EXPECT_TRUE(Enabled(window, IDC_DOWNLOAD_CLOSE));
    Press(window, IDC_DOWNLOAD_PAUSE);
    EXPECT_EQ(dialog.GetState(), 2);
    EXPECT_FALSE(dialog.IsPaused());
    // Sent while the download is running, when the Close button could not be used. The message
    // still ends the dialog with 0 and destroys its window.
    SendMessage(window, WM_UPDATER_CLOSE, 0, 0);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST(UpdaterDialogs, TheSettingsDialogStoresBothSettingsOnOkOnly) {
    CUpdateSite site("00");
    CSettingsDlg settings(*site.updater);
    // DoModal does not return before the dialog ends, so the input is queued first and runs inside
    // its event loop. The window handle is read in the lambda because the window does not exist
    // before that.
    QTimer::singleShot(0, [&] {
        const HWND window = settings.m_hWnd;
        EXPECT_EQ(IsDlgButtonChecked(window, IDC_SETTINGS_NOTIFY), static_cast<UINT>(BST_CHECKED));
        Press(window, IDC_SETTINGS_CHECK);
        // A click on the control itself, not just its command: choosing Install has to clear
        // Notify, as the two exclude each other.
        SendMessage(GetDlgItem(window, IDC_SETTINGS_INSTALL), BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(window, IDC_SETTINGS_NOTIFY), static_cast<UINT>(BST_UNCHECKED));
        // Press above sent only the command and did not tick the box, so its state is set
        // explicitly before OK reads it.
        CheckDlgButton(window, IDC_SETTINGS_CHECK, BST_CHECKED);
        Press(window, IDOK);
    });
    // The result is 0 after OK and after closing alike, so only the stored settings tell the two
    // apart.
    EXPECT_EQ(settings.DoModal(nullptr), 0);
    EXPECT_TRUE(site.updater->GetCheckAutomatically());
    EXPECT_TRUE(site.updater->GetInstallAutomatically());

    CSettingsDlg again(*site.updater);
    QTimer::singleShot(0, [&] {
        CheckDlgButton(again.m_hWnd, IDC_SETTINGS_CHECK, BST_UNCHECKED);
        // Closes without OK after clearing the check box; the settings checked below must still be
        // those of the first dialog.
        SendMessage(again.m_hWnd, WM_UPDATER_CLOSE, 0, 0);
    });
    EXPECT_EQ(again.DoModal(nullptr), 0);
    EXPECT_TRUE(site.updater->GetCheckAutomatically());
    EXPECT_TRUE(site.updater->GetInstallAutomatically());
}

TEST(UpdaterDialogs, ThePromptWaitsForTheUsersAnswer) {
    CUpdateSite site;
    CInstalDlg prompt(*site.updater);
    int ended = -1;
    prompt.onEnd = [&](int result) { ended = result; };
    ASSERT_NE(prompt.CreateModeless(nullptr), nullptr);
    ShowWindow(prompt.m_hWnd, SW_SHOW);
    // The condition never holds, so this just lets one second of events pass. A prompt that
    // answered itself by a timer would have set `ended` by then.
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(ended, -1);
    EXPECT_FALSE(site.updater->IsInstallPending());
    SendMessage(prompt.m_hWnd, WM_UPDATER_CLOSE, 0, 0);
    EXPECT_EQ(ended, 0);
}

TEST(UpdaterDialogs, TheCriticalOfferDownloadsWithItsProgressAndEndsAsTheUserAnswers) {
    struct Case {
        const char* name;
        // Clicked one after the other as each shows, each on the window that has the second button.
        std::vector<std::pair<const char16_t*, const char16_t*>> answers;
        int result;
        bool pending;
    };
    // The cancel button appears both on the offer and on the install prompt, so its neighbour
    // tells which window is meant: beside the download button it declines the offer, beside the
    // install button it declines the finished download. Only "installed" ends with 1 and leaves an
    // install pending.
    const Case cases[] = {
        {"closed at the offer", {{u"Отмена", u"Загрузить"}}, 0, false},
        {"installed", {{u"Загрузить", nullptr}, {u"Установить", nullptr}}, 1, true},
        {"not installed", {{u"Загрузить", nullptr}, {u"Отмена", u"Установить"}}, 0, false},
    };
    for (const Case& c : cases) {
        CUpdateSite site;
        ASSERT_TRUE(site.server.Started());
        // A fixed seed gives the same bytes in each run. Random bytes hardly compress, so the
        // archive stays near 200000 bytes and the slow server leaves time to see progress.
        std::mt19937 generator(9);
        std::string random(200000, '\0');
        for (char& byte : random) byte = static_cast<char>(generator());
        site.Publish(site.newer, site.newer, true, random);
        ASSERT_TRUE(site.ready);
        const int kinds[] = {4};
        // Here the needed version is the published one, above the installed one, which makes the
        // update a required one; the assertion below confirms it.
        const char* versions[] = {site.newer.c_str()};
        const std::string base = site.server.Base("slow");
        const char* urls[] = {base.c_str()};
        site.updater->SetModules(&CountClose, 1, kinds, versions, urls);
        ASSERT_NE(site.updater->CompareVersionsWithNeed(), 0);
        site.updater->SetMode(Critical);
        CUpdateRun run(*site.updater);
        size_t next = 0;
        std::vector<std::string> progress;
        // RunCritical blocks until the user has answered, so this timer plays the user from inside
        // its event loop.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                for (QWidget* child : window->findChildren<QWidget*>())
                    if (window->isVisible() &&
                        child->property("text").toString().contains(QString::fromUtf16(u"кБ")))
                        progress.push_back(child->property("text").toString().toStdString());
            // One click at most per tick, and `next` moves on only when a fitting window was
            // found, so an answer waits as long as its window takes to appear.
            if (next < c.answers.size() && Click(c.answers[next].first, c.answers[next].second)) ++next;
        });
        driver.start(10);
        EXPECT_EQ(run.RunCritical(nullptr), c.result) << c.name;
        // The lambda refers to locals of this round, so the timer is stopped before they are
        // looked at and destroyed.
        driver.stop();
        EXPECT_EQ(next, c.answers.size()) << c.name;
        EXPECT_EQ(site.updater->IsInstallPending(), c.pending) << c.name;
        EXPECT_EQ(g_closeCalls, c.pending ? 1 : 0) << c.name;
        // The case with a single answer closes at the offer, before any download, and so has no
        // progress to show.
        if (c.answers.size() > 1) {
            EXPECT_FALSE(progress.empty()) << c.name;
        }
    }
}
