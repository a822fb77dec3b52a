/*
 * Installs update archives into the program folder so that a failure part way can be undone. Run
 * copies, checks and unpacks the archives into a staging folder, waits for the terminal's mutex,
 * and lets Swap rename the files into place one by one, with the old ones kept in a backup folder.
 * If a rename fails, Swap walks back through what it placed. SOutcome is passed through all steps
 * and collects the log and the flags that decide whether a program may be started again.
 */
#include "QvSetupRunner/Runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "QvUpdater/Archive.h"
#include "QvUpdater/Updater.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Mutex.h"
#include "platform/kernel/Process.h"
#include "terminal/foundation/MD5.h"

namespace QvSetupRunner {
namespace {

namespace fs = std::filesystem;
using QvUpdater::OsFile;

// A fresh folder only this user can enter: below `parent` with the name's prefix.
std::string MakePrivateFolder(const std::string& parent, const std::string& prefix) {
    // mkdtemp writes the random letters over the X's in place, so the pattern is a mutable string;
    // the folder gets mode 0700. An empty result means failure, and the closing slash lets callers
    // append a name directly.
    std::string pattern = fs::path(OsFile(parent) / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern + "/";
}

bool OwnedByUser(const std::string& folder) {
    // stat follows links, so a link to a folder of this user's passes; the owner is compared with
    // the effective user, whose rights the renames use.
    struct stat info {};
    return ::stat(OsFile(folder).c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// The folders on the way from `root` to the file `name` below it that exist are folders, not links:
// a rename into the tree never lands outside it. False with the reason otherwise.
bool FoldersOnTheWay(const std::string& root, const std::string& name, std::string& reason) {
    // Tests each folder in turn but not the file itself: for "a/b/c.dll" these are "a" and "a/b".
    // lstat is needed here, as stat would report the target of a link and hide the link.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string folder = root + name.substr(0, slash);
        struct stat info {};
        if (::lstat(OsFile(folder).c_str(), &info) != 0) {
            if (errno == ENOENT) return true;  // the rest is made anew
            reason = folder + ": " + std::error_code(errno, std::generic_category()).message();
            return false;
        }
        if (!S_ISDIR(info.st_mode)) {
            reason = folder + (S_ISLNK(info.st_mode) ? " is a link" : " is no folder");
            return false;
        }
    }
    return true;
}

// Every file below the folder, relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error))
        if (it->is_regular_file(error)) files.push_back(fs::relative(it->path(), folder, error).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Holds a named mutex for as long as the object lives. The mutex is created unowned, so ownership
// comes from the wait alone; after a timeout Held() is false and the destructor closes the handle
// without releasing.
class CInstanceLock {
public:
    CInstanceLock(const std::string& name, DWORD wait)
        : m_mutex(::CreateMutex(nullptr, FALSE, name.c_str())) {
        m_held = m_mutex && ::WaitForSingleObject(m_mutex, wait) == WAIT_OBJECT_0;
    }
    ~CInstanceLock() {
        if (m_held) ::ReleaseMutex(m_mutex);
        if (m_mutex) ::CloseHandle(m_mutex);
    }
    // A copy would release and close the same handle a second time.
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;
    bool Held() const { return m_held; }

private:
    HANDLE m_mutex;
    bool m_held = false;
};

}  // namespace

// The first character is the restart flag and is dropped whatever it is; just 'Y' asks for a
// restart. "Ya.zip;b.zip;;a.zip" gives restart and the entries a.zip and b.zip: empty and repeated
// ones are skipped.
SCommand ParseCommandLine(const std::string& text) {
    SCommand command;
    command.restart = !text.empty() && text[0] == 'Y';
    std::string rest = text.empty() ? text : text.substr(1);
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        const std::string entry = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        if (entry.empty() ||
            std::find(command.entries.begin(), command.entries.end(), entry) != command.entries.end())
            continue;
        command.entries.push_back(entry);
        // Pushed together with the entry, since Run and Stage rely on entries[i] and kinds[i]
        // belonging together.
        command.kinds.push_back(ClassifyModule(entry));
    }
    return command;
}

int ClassifyModule(const std::string& entry) {
    const auto lower = [](std::string text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 have where char is signed.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Both separators count, so the folder part is ignored in either style of path. The kinds run
    // from 1 to 4, and 0 means that no archive name matched.
    const size_t slash = entry.find_last_of("/\\");
    const std::string name = lower(slash == std::string::npos ? entry : entry.substr(slash + 1));
    for (int kind = 1; kind <= 4; ++kind)
        if (name == lower(QvUpdater::GetArchiveNameByKind(kind))) return kind;
    return 0;
}

std::string InstanceLockName(const std::string& programFile) {
    std::error_code error;
    // Links are resolved so that different paths to one file lead to one mutex. If the file cannot
    // be resolved, the path is hashed as given. The process waited for must derive its name from
    // the same path, as one different byte yields another name.
    const fs::path real = fs::canonical(OsFile(programFile), error);
    const std::string path = error ? OsFile(programFile).string() : real.string();
    Win32::CMD5 md5;
    md5.Update(path.data(), path.size());
    BYTE digest[16];
    md5.Final(digest);
    // The 16 bytes become 32 hex digits, a name of fixed length without the path's slashes.
    return "Global\\" + Win32::MD5ToHex(digest);
}

bool CSetupRunner::Stage(const std::string& archive, int kind, const std::string& work,
                         const std::string& staging, SOutcome& outcome) {
    const std::string program = QvUpdater::GetModuleFileNameByKind(kind);
    if (program.empty()) {
        outcome.log.push_back(archive + ": no module of the system");
        return false;
    }
    // Checked and unpacked from copies nobody else can change in between.
    const std::string copy = work + std::to_string(kind) + ".zip";
    std::error_code error;
    fs::copy_file(OsFile(archive), OsFile(copy), fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::copy_file(OsFile(archive + ".sig"), OsFile(copy + ".sig"), fs::copy_options::overwrite_existing,
                      error);
    if (error) {
        outcome.log.push_back(archive + ": " + error.message());
        return false;
    }
    std::string reason;
    const std::string installed = QvUpdater::GetFileVersionField(m_program + program);
    // The key file comes from the installed program folder, not from the archive. The || makes
    // extraction wait for a passed check.
    if (!QvUpdater::CheckUpdateArchive(copy, m_program + "QvUpdater.pub", "", installed, reason) ||
        !QvUpdater::ExtractArchive(copy, staging, reason)) {
        outcome.log.push_back(archive + " refused: " + reason);
        return false;
    }
    return true;
}

bool CSetupRunner::Swap(const std::string& staging, SOutcome& outcome) {
    // Made inside the program folder because rename cannot cross file systems.
    const std::string backup = MakePrivateFolder(m_program, ".update-backup-");
    if (backup.empty()) {
        outcome.log.push_back("no backup folder in " + m_program);
        return false;
    }
    // One finished file, with what the rollback must know: whether to bring back an old file or to
    // delete the new one.
    struct SPlaced {
        std::string name;
        bool hadOld;
    };
    std::vector<SPlaced> placed;
    bool ok = true;
    for (const std::string& name : FilesBelow(OsFile(staging))) {
        const fs::path target = OsFile(m_program + name);
        const fs::path old = OsFile(backup + name);
        std::error_code error;
        std::string reason;
        if (!FoldersOnTheWay(m_program, name, reason)) {
            outcome.log.push_back(name + ": " + reason);
            ok = false;
            break;
        }
        // The status of the link itself is taken, so even a link whose target is gone counts as
        // old and is moved to the backup.
        const bool hadOld = fs::exists(fs::symlink_status(target, error));
        // A file never takes the place of a folder.
        if (hadOld && fs::is_directory(fs::symlink_status(target, error)))
            error = std::make_error_code(std::errc::is_a_directory);
        else
            fs::create_directories(target.parent_path(), error);
        if (!error && hadOld) {
            fs::create_directories(old.parent_path(), error);
            if (!error) fs::rename(target, old, error);
        }
        if (!error) {
            fs::rename(OsFile(staging + name), target, error);
            // This name is not in `placed` yet and the rollback below would pass it by, so its old
            // file is moved back here.
            if (error && hadOld) {
                std::error_code back;
                fs::rename(old, target, back);
            }
        }
        if (error) {
            outcome.log.push_back(name + ": " + error.message());
            ok = false;
            break;
        }
        placed.push_back({name, hadOld});
    }
    if (!ok) {
        // Undone in reverse order. If the third file fails, the second and then the first are
        // reverted; renaming the old file over the new one replaces it in a single step.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            std::error_code error;
            const fs::path target = OsFile(m_program + it->name);
            if (it->hadOld) {
                fs::rename(OsFile(backup + it->name), target, error);
            } else {
                fs::remove(target, error);
            }
            if (error) {
                outcome.log.push_back(it->name + " cannot be put back: " + error.message());
                outcome.mixed = true;
            }
        }
        outcome.rolledBack = true;
    }
    std::error_code error;
    // With a mixed result the backup stays, since it may hold the last copies of files that could
    // not be put back.
    if (!outcome.mixed) fs::remove_all(OsFile(backup), error);
    return ok;
}

// Starts at most one program, the first of the command whose kind is a program, and stops there
// even if the start fails.
void CSetupRunner::Restart(const SCommand& command, SOutcome& outcome) {
    for (int kind : command.kinds) {
        if (!QvUpdater::IsProgramKind(kind)) continue;
        const std::string program = m_program + QvUpdater::GetModuleFileNameByKind(kind);
        // CreateProcess takes a writable command line, hence the separate non-const string;
        // quoting keeps a path with spaces one argument.
        std::string line = platform::QuoteCommandLineArgument(program);
        STARTUPINFO startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (::CreateProcess(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            m_program.c_str(), &startup, &process)) {
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
            outcome.restarted = true;
        } else {
            outcome.log.push_back(program + " cannot be started");
        }
        return;
    }
}

SOutcome CSetupRunner::Run(const SCommand& command) {
    SOutcome outcome;
    // Paths are built by plain concatenation, so the folder must be absolute and end in a slash.
    // The test for empty comes first because back() needs a character.
    if (m_program.empty() || m_program.back() != '/' || m_program.front() != '/' || !OwnedByUser(m_program)) {
        outcome.log.push_back(m_program + " is not a program folder of this user's: nothing installed");
        return outcome;
    }
    const std::string work = MakePrivateFolder(fs::temp_directory_path().string(), "qvsetup-work-");
    // Staging lies in the program folder so that Swap can rename out of it; the work folder may be
    // on another file system, as its files are copied.
    const std::string staging = MakePrivateFolder(m_program, ".update-staging-");
    int staged = 0;
    if (!work.empty() && !staging.empty()) {
        // A refused archive does not stop the others; the count is of archives, not of files.
        for (size_t i = 0; i < command.entries.size(); ++i)
            if (Stage(command.entries[i], command.kinds[i], work, staging, outcome)) ++staged;
    } else {
        outcome.log.push_back("no private folders for the update");
    }
    // Stays true when no archive was accepted: nothing has changed, so the installed program may
    // be started again.
    bool mayRestart = true;
    // The lock is held through the whole swap and released at the end of this block, so it is free
    // again before Restart runs.
    if (staged > 0) {
        // The terminal ends after starting us: its files are swapped only once it has let go.
        CInstanceLock lock(InstanceLockName(m_program + QvUpdater::GetModuleFileNameByKind(4)), m_lockWait);
        if (!lock.Held()) {
            outcome.log.push_back("the terminal did not end: nothing installed");
            mayRestart = false;
        } else if (Swap(staging, outcome)) {
            outcome.installed = staged;
        } else {
            // After a complete rollback the old version is whole and may start; a mixture of
            // versions must not.
            mayRestart = !outcome.mixed;
        }
    }
    std::error_code error;
    if (!staging.empty()) fs::remove_all(OsFile(staging), error);
    if (!work.empty()) fs::remove_all(OsFile(work), error);
    if (command.restart && mayRestart) Restart(command, outcome);
    return outcome;
}

void RemoveOwnFolder(const std::string& executable) {
    std::error_code error;
    const fs::path file = OsFile(executable);
    const fs::path folder = file.parent_path();
    // Only a private folder of the runner's own, as the updater makes it.
    if (folder.filename().string().rfind("qvsetup-", 0) != 0) return;
    fs::remove(file, error);
    fs::remove_all(folder, error);
}

}  // namespace QvSetupRunner
