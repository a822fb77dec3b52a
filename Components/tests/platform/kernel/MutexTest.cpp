/*
 * Checks mutexes between threads, between processes and against flock(1), using lock files in a
 * runtime folder private to the test. For a second process the fixture starts this same program
 * again, with its task in an environment variable. g_child reads that variable during static
 * initialisation, so the child does its work and exits before main is reached. The two keep in
 * step through a "ready" line on the child's standard output and a release file that tells the
 * child to end.
 */
#include "platform/kernel/Mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "common/ChildProcess.h"
#include "common/Shell.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Sync.h"

using testing_support::CChildProcess;
using testing_support::Shell;

namespace {

constexpr char kChildVariable[] = "TESSAMAR_MUTEX_CHILD";

// This test program started again as the other process: "own|open <name> <release file>" makes or
// opens the mutex, owning it or not, says "ready" and keeps it until the release file appears.
const bool g_child = [] {
    // In an ordinary run the variable is absent and the lambda returns false, letting the tests go
    // ahead. In a child it never returns.
    const char* task = std::getenv(kChildVariable);
    if (!task) return false;
    const std::string line = task;
    // The line is cut at its first two spaces: "own Local\owned /tmp/r" gives "own", "Local\owned"
    // and "/tmp/r". A mutex name used here must therefore have no space, while the release path
    // may have one.
    const auto first = line.find(' '), second = line.find(' ', first + 1);
    const std::string mode = line.substr(0, first);
    const std::string name = line.substr(first + 1, second - first - 1);
    const std::string release = line.substr(second + 1);
    HANDLE mutex = CreateMutex(nullptr, mode == "own", name.c_str());
    std::printf("%s\n", mutex ? "ready" : "failed");
    // Output to a pipe is buffered in blocks, so without the flush the parent would keep waiting
    // for the line while the child sleeps.
    std::fflush(stdout);
    // A thousand rounds of 10 ms limit the wait to roughly ten seconds, so a child whose parent is
    // gone still ends.
    for (int i = 0; i < 1000 && !std::filesystem::exists(release); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The mutex is neither released nor closed, and _Exit runs no destructors. The lock goes away
    // with the process, which is what WaitEndsWhenTheOwningProcessEnds depends on.
    std::_Exit(0);
}();

// A runtime folder of the test's own, so that the lock files meet nobody else's.
class KernelMutexes : public testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("tessamar-mutex-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        ::chmod(m_folder.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_folder);
    }

    // The other process, once it holds what it was asked to; its release file ends it.
    std::unique_ptr<CChildProcess> StartChild(const std::string& mode, const std::string& name) {
        // EndChild creates the file named here. A second StartChild would replace the name, so a
        // test must end one child before it starts another.
        m_release = (m_folder / ("release-" + mode)).string();
        ::setenv(kChildVariable, (mode + " " + name + " " + m_release).c_str(), 1);
        auto child = std::make_unique<CChildProcess>(std::vector<std::string>{platform::ModulePath(nullptr)});
        ::unsetenv(kChildVariable);
        // Reading the line blocks until the child has its mutex, so a test can rely on that as
        // soon as this returns.
        EXPECT_EQ(child->ReadLine(), "ready");
        return child;
    }
    void EndChild(CChildProcess& child) {
        std::FILE* f = std::fopen(m_release.c_str(), "w");
        if (f) std::fclose(f);
        EXPECT_EQ(child.Wait(10000), 0);
    }

    std::filesystem::path m_folder;
    std::string m_release;
};

}  // namespace

TEST_F(KernelMutexes, OwnershipIsRecursiveAndBelongsToOneThread) {
    HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    // Creating the mutex as its owner counts once and this wait counts again, so two releases are
    // needed before another thread gets in.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // the owner enters again
    DWORD otherWait = 0;
    BOOL otherRelease = TRUE;
    std::thread other([&] {
        otherRelease = ReleaseMutex(mutex);
        // The last error belongs to the calling thread, so it has to be fetched here and not after
        // the join.
        otherWait = GetLastError();
    });
    other.join();
    EXPECT_FALSE(otherRelease);
    EXPECT_EQ(otherWait, ERROR_NOT_OWNER);

    std::thread waiter([&] {
        otherWait = WaitForSingleObject(mutex, 5000);
        otherRelease = ReleaseMutex(mutex);
    });
    // The pause lets the waiter block first. If the release below gave the mutex up too early, the
    // waiter would take it during the second pause and the final release would fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ReleaseMutex(mutex));  // still owned once
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ReleaseMutex(mutex));
    waiter.join();
    EXPECT_EQ(otherWait, WAIT_OBJECT_0);
    EXPECT_TRUE(otherRelease);
    CloseHandle(mutex);
}

TEST_F(KernelMutexes, OneNameIsOneObjectInTheProcess) {
    HANDLE first = CreateMutex(nullptr, TRUE, "Global\\one");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutex(nullptr, TRUE, "Global\\one");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The same handle comes back from each open, and each open counts. Three opens need three
    // closes: after two the mutex can still be released, and after the third the name is gone.
    EXPECT_EQ(second, first);
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, "Global\\one"), first);
    CloseHandle(second);
    CloseHandle(first);
    EXPECT_TRUE(ReleaseMutex(first));  // one handle is still open
    CloseHandle(first);
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, "Global\\one"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelMutexes, AnotherProcessThatHasItOpenMakesItExistWithoutOwningIt) {
    auto child = StartChild("open", "Global\\shared");
    HANDLE opened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, "Global\\shared");
    ASSERT_NE(opened, nullptr);
    // Closed before CreateMutex, so that ERROR_ALREADY_EXISTS below can only come from the child's
    // use of the name.
    CloseHandle(opened);
    HANDLE mutex = CreateMutex(nullptr, TRUE, "Global\\shared");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // not owned by the other process
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
    EndChild(*child);
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, "Global\\shared"), nullptr);
}

TEST_F(KernelMutexes, WaitEndsWhenTheOwningProcessEnds) {
    auto child = StartChild("own", "Local\\owned");
    HANDLE mutex = OpenMutex(MUTEX_ALL_ACCESS, FALSE, "Local\\owned");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 100), WAIT_TIMEOUT);
    // The child is ended from another thread because this one has to be inside the wait when the
    // owner goes away.
    std::thread ender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EndChild(*child);
    });
    // The owner ends without releasing, yet the result is WAIT_OBJECT_0 and not the WAIT_ABANDONED
    // that Windows would give.
    EXPECT_EQ(WaitForSingleObject(mutex, 10000), WAIT_OBJECT_0);
    ender.join();
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST_F(KernelMutexes, Flock1ContendsForTheSameFile) {
    const std::string path = platform::NamedObjectPath("Global\\tool");
    ASSERT_FALSE(path.empty());
    HANDLE mutex = CreateMutex(nullptr, TRUE, "Global\\tool");
    ASSERT_NE(mutex, nullptr);
    // With -n, flock exits with 1 at once if the lock is taken; otherwise it runs "true" and exits
    // with 0.
    EXPECT_EQ(Shell("flock -n '" + path + "' true").status, 1);
    EXPECT_TRUE(ReleaseMutex(mutex));
    // The handle is still open here, so releasing the mutex must be enough to free the file lock.
    EXPECT_EQ(Shell("flock -n '" + path + "' true").status, 0);
    CloseHandle(mutex);

    // flock(1) holds the lock itself (-o) until its command ends.
    CChildProcess tool({"flock", "-o", path, "sh", "-c", "echo locked; sleep 0.5"});
    // flock starts the command only after it has the lock, so this line proves that the lock is
    // held.
    ASSERT_EQ(tool.ReadLine(), "locked") << tool.Error();
    mutex = CreateMutex(nullptr, TRUE, "Global\\tool");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The tool holds the lock for about 500 ms: a wait of 50 ms ends too early, while the next one
    // of up to 5000 ms outlasts it.
    EXPECT_EQ(WaitForSingleObject(mutex, 50), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(mutex, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(tool.Wait(5000), 0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST_F(KernelMutexes, NamesBecomeFileNamesInTheRuntimeFolder) {
    const std::string folder = m_folder.string() + "/tessamar/";
    EXPECT_EQ(platform::NamedObjectPath("Global\\A-b_c.d"), folder + "A-b_c.d.lock");
    // Both prefixes are dropped and lead to the same file, so Global and Local names are not kept
    // apart.
    EXPECT_EQ(platform::NamedObjectPath("Local\\A-b_c.d"), folder + "A-b_c.d.lock");
    // The first dot becomes %2E and the second stays, the backslash becomes %5C, the slash %2F and
    // the space %20. No separator is left, so the name cannot lead out of the folder.
    EXPECT_EQ(platform::NamedObjectPath("..\\x/y z"), folder + "%2E.%5Cx%2Fy%20z.lock");
    EXPECT_EQ(platform::NamedObjectPath("Global\\"), "");
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // 251 characters and the five of ".lock" make 256, one more than the usual limit of 255 bytes
    // for a file name.
    EXPECT_EQ(platform::NamedObjectPath(std::string(251, 'n').c_str()), "");
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_FALSE(g_child);
}
