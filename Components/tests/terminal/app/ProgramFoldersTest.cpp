/*
 * These tests fix where the program keeps its files: settings, state and data in the user's own
 * folders, with the program folder as a source that is only read. The path functions are compared
 * with paths built from temporary homes. SetUpProgramFolders is then run over a made-up old
 * layout, and over it again, to show what is copied, which copy wins and when copying is not
 * repeated. The homes object must exist before the functions are called, since their results
 * depend on it.
 */
#include "terminal/app/ProgramFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "UserHomes.h"
#include "common/TempDir.h"
#include "platform/kernel/Module.h"
#include "terminal/foundation/System.h"

using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, so a test can lay out a deep tree one file at a time.
void Put(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    WriteAll(path, content);
}

}  // namespace

TEST(ProgramFolders, WritableFoldersAreTheUsersAndTheProgramFolderIsOnlyRead) {
    app_testing::CUserHomes homes;
    const std::string p = Win32::GetModuleDirectory(nullptr);
    const std::string c = homes.Config() + "Config/tessamar_config/";
    struct Case {
        std::string actual, expected;
    };
    // For the page templates, 1 chooses the "_en" file, and the other values tried, 0 and 2, fall
    // back to the plain name.
    const Case cases[] = {
        {GetProgramFolder(), p},
        {GetDesktopConfigFolder(), homes.Config() + "Config/"},
        {GetConfigFolder(), c},
        {GetTemplatesFolder(), c + "templates/"},
        {GetStrategiesFolder(), c + "strategies/"},
        {GetConfigFilePath(), c + "config.xml"},
        {GetFormulasFilePath(), c + "QvFormulas.formulas"},
        {GetLogFolder(), homes.State() + "Log/"},
        {GetSecLogFolder(), homes.State() + "Seclog/"},
        {GetTemporaryFilesFolder(), homes.State()},
        {GetHistoryFolder(), homes.Data() + "history/"},
        {GetTxmlOrdersFilePath(), homes.Data() + "txmlorders.dat"},
        {GetDownloadsFolder(), homes.Data() + "downloads/"},
        {GetTransEditTemplatePath(1), p + "trans_edit_en.htm"},
        {GetTransEditTemplatePath(0), p + "trans_edit.htm"},
        {GetTransEditTemplatePath(2), p + "trans_edit.htm"},
        {GetTransTemplatePath(1), p + "trans_en.htm"},
        {GetMessengerPath(), p + "Plugins/QvMessenger.exe"},
    };
    for (const Case& one : cases) EXPECT_EQ(one.actual, one.expected);

    EXPECT_EQ(GetLastConnInfoPath("qv/"), homes.Data() + "data/qv/lastconninfo.xml");
    // Asking for this path also makes its folder, so the caller can write the file straight away.
    EXPECT_TRUE(fs::is_directory(homes.Data() + "data/qv"));
    EXPECT_FALSE(IsTransEditTemplatePresent());
}

TEST(ProgramFolders, SetUpMakesTheFoldersAndCopiesAnOldLayoutOnce) {
    app_testing::CUserHomes homes;
    // The old layout lies in a folder of the test's own, given to SetUpProgramFolders as an
    // argument, so the real program folder is not touched.
    const std::string p = homes.Dir().folder() + "program/";
    const std::string c = homes.Config() + "Config/tessamar_config/";
    // Two files compete for one place: this one beside the program and the one in
    // Config/tessamar_config. Different contents tell which was copied.
    Put(p + "config.xml", "oldest settings");
    Put(p + "Config/tessamar_config/config.xml", "settings");
    Put(p + "Config/tessamar_config/templates/view.xml", "view");
    Put(p + "templates/old-view.xml", "old view");
    Put(p + "qvtickertape.xml", "tape");
    Put(p + "Config/hotkeys.xml", "keys");
    Put(p + "hotkeys.xml", "stray keys");
    Put(p + "Config/desktop.xml", "desktop");
    Put(p + "Log/events.log", "log");
    Put(p + "history/SBER.dat", "candles");
    Put(p + "data/qv/lastconninfo.xml", "last");
    Put(p + "catalog.xml", "catalog");

    SetUpProgramFolders(p);
    for (const std::string& folder :
         {c + "templates", c + "points", c + "strategies", homes.State() + "Log", homes.Data() + "history"})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(ReadAll(c + "config.xml"), "settings") << "the newer layout wins";
    EXPECT_EQ(ReadAll(c + "templates/view.xml"), "view");
    EXPECT_EQ(ReadAll(c + "templates/old-view.xml"), "old view") << "old folders are merged";
    EXPECT_EQ(ReadAll(c + "qvtickertape.xml"), "tape");
    EXPECT_EQ(ReadAll(c + "hotkeys.xml"), "keys") << "from Config, not from beside the program";
    EXPECT_EQ(ReadAll(homes.Config() + "Config/desktop.xml"), "desktop");
    EXPECT_FALSE(fs::exists(homes.Config() + "Config/hotkeys.xml"));
    // Config and its tessamar_config are copied to places of which one lies inside the other; the
    // inner folder must not end up within itself.
    EXPECT_FALSE(fs::exists(homes.Config() + "Config/tessamar_config/tessamar_config"));
    EXPECT_EQ(ReadAll(homes.State() + "Log/events.log"), "log");
    EXPECT_EQ(ReadAll(homes.Data() + "history/SBER.dat"), "candles");
    EXPECT_EQ(ReadAll(homes.Data() + "data/qv/lastconninfo.xml"), "last");
    EXPECT_EQ(ReadAll(homes.Data() + "catalog.xml"), "catalog");
    EXPECT_TRUE(fs::exists(p + "config.xml")) << "the program folder is only read";

    // Once copied, the old layout is not read again: what the user removed stays removed.
    fs::remove(c + "config.xml");
    // A file that was not there at the first copy: its absence afterwards shows that the old
    // layout is passed over as a whole, not file by file.
    Put(p + "Config/later.xml", "later");
    SetUpProgramFolders(p);
    EXPECT_FALSE(fs::exists(c + "config.xml"));
    EXPECT_FALSE(fs::exists(homes.Config() + "Config/later.xml"));
}

TEST(ProgramFolders, FailedCopyIsTriedAgainAtTheNextStart) {
    app_testing::CUserHomes homes;
    const std::string p = homes.Dir().folder() + "program/";
    Put(p + "Log/events.log", "log");
    Put(p + "config.xml", "settings");
    // A plain file under the folder's name keeps the Log folder from being made, so this part of
    // the copy fails.
    Put(homes.State() + "Log", "a file where the folder should be");
    SetUpProgramFolders(p);
    // One failed part does not hold up the others: the settings are copied in the same run.
    EXPECT_EQ(ReadAll(homes.Config() + "Config/tessamar_config/config.xml"), "settings");
    fs::remove(homes.State() + "Log");
    // With the obstacle gone the log is copied now, so the first run cannot have marked the work
    // as finished.
    SetUpProgramFolders(p);
    EXPECT_EQ(ReadAll(homes.State() + "Log/events.log"), "log");
}
