/*
 * Checks how GetUserFolder chooses a folder from the environment, and when it gives none.
 * ScopedVariable objects set the variables before each question, so the answers do not hang on the
 * account that runs the tests. The runtime folder has the strictest rules, as the fallback in the
 * temporary folder must be private.
 */
#include "platform/kernel/UserFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "common/ScopedVariable.h"
#include "common/TempDir.h"

using platform::GetUserFolder;
using platform::UserFolderKind;
using testing_support::ScopedVariable;

TEST(KernelUserFolders, XdgVariablesCountOnlyWhenAbsolute) {
    ScopedVariable home("HOME", "/home/trader");
    struct Case {
        UserFolderKind kind;
        const char* variable;
        std::optional<std::string> value;
        const char* expected;
    };
    // An empty or relative value counts as no value at all, and the answer ends in one slash
    // whether or not the variable did.
    const Case cases[] = {
        {UserFolderKind::Config, "XDG_CONFIG_HOME", "/srv/cfg", "/srv/cfg/"},
        {UserFolderKind::Config, "XDG_CONFIG_HOME", "/srv/cfg/", "/srv/cfg/"},
        {UserFolderKind::Config, "XDG_CONFIG_HOME", std::nullopt, "/home/trader/.config/"},
        {UserFolderKind::Config, "XDG_CONFIG_HOME", "", "/home/trader/.config/"},
        {UserFolderKind::Config, "XDG_CONFIG_HOME", "relative/cfg", "/home/trader/.config/"},
        {UserFolderKind::Data, "XDG_DATA_HOME", "/srv/data", "/srv/data/"},
        {UserFolderKind::Data, "XDG_DATA_HOME", std::nullopt, "/home/trader/.local/share/"},
        {UserFolderKind::State, "XDG_STATE_HOME", "/srv/state", "/srv/state/"},
        {UserFolderKind::State, "XDG_STATE_HOME", "./state", "/home/trader/.local/state/"},
    };
    for (const Case& c : cases) {
        ScopedVariable variable(c.variable, c.value);
        EXPECT_EQ(GetUserFolder(c.kind), c.expected) << c.variable << "=" << c.value.value_or("(unset)");
    }
}

TEST(KernelUserFolders, RuntimeFolderIsTheUsersOwnOrAPrivateOneMadeInTemp) {
    testing_support::TempDir dir;
    {
        // The block ends this setting before the same variable is unset below.
        ScopedVariable runtime("XDG_RUNTIME_DIR", dir.path().string());
        EXPECT_EQ(GetUserFolder(UserFolderKind::Runtime), dir.folder());
    }
    ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedVariable temp("TMPDIR", dir.path().string());
    // The user's number in the name keeps users who share a temporary folder apart.
    const std::string fallback = dir.folder() + "tessamar-runtime-" + std::to_string(getuid());
    EXPECT_EQ(GetUserFolder(UserFolderKind::Runtime), fallback + "/");
    struct stat st;
    // lstat does not follow a link, so the mode read is that of the entry itself.
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder of that name that others may enter, or a link planted there, is not taken.
    ::chmod(fallback.c_str(), 0755);
    EXPECT_EQ(GetUserFolder(UserFolderKind::Runtime), "");
    // This removes only an empty folder; the name must be free before the link can take it.
    std::filesystem::remove(fallback);
    std::filesystem::create_directory(dir.file("elsewhere"));
    ::chmod(dir.file("elsewhere").c_str(), 0700);
    // The link's target is the user's own and has mode 0700, so being a link is the only ground
    // left for refusal.
    std::filesystem::create_directory_symlink(dir.file("elsewhere"), fallback);
    EXPECT_EQ(GetUserFolder(UserFolderKind::Runtime), "");
}
