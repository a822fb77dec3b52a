#include "terminal/tables/storage/BerkeleyEnvironment.h"

#include <db_cxx.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "platform/kernel/File.h"
#include "terminal/foundation/Exception.h"

namespace QvDb2 {

namespace {

constexpr const char* kWhere = "QvDb2::CBerkeleyEnvironment";
constexpr const char* kLockFile = "bdbenv.lock";
constexpr std::uint32_t kCommitsPerCheckpointCheck = 256;

std::mutex g_mutex;
SStorageSettings g_settings;
// By the folder's full path.
std::map<std::string, std::weak_ptr<CBerkeleyEnvironment>> g_environments;

void IgnoreError(const DbEnv*, const char*, const char*) {}

// A handle must be closed even after a failed open; its failure then adds nothing.
void CloseQuietly(DbEnv& env) noexcept {
    try {
        env.close(0);
    } catch (...) {
    }
}

std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

bool HasLogFiles(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind("log.", 0) == 0) return true;
    return false;
}

// The database files of the folder whose pages carry positions of a log: every page starts with the
// log file number and offset of its last change, both 0 in a file that was never logged.
std::vector<std::string> LoggedFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".dat") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::uint32_t logFile = 0;
        if (in.read(reinterpret_cast<char*>(&logFile), sizeof logFile) && logFile != 0)
            names.push_back(entry.path().filename().string());
    }
    return names;
}

std::string FullPath(const std::string& osFolder) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(osFolder, ec);
    if (ec) path = std::filesystem::absolute(osFolder, ec).lexically_normal();
    return path.string();
}

}  // namespace

void SetStorageSettings(const SStorageSettings& settings) {
    std::lock_guard<std::mutex> guard(g_mutex);
    g_settings = settings;
}

SStorageSettings GetStorageSettings() {
    std::lock_guard<std::mutex> guard(g_mutex);
    return g_settings;
}

std::shared_ptr<CBerkeleyEnvironment> CBerkeleyEnvironment::Acquire(const std::string& folder) {
    const std::string home = FullPath(platform::OsPath(folder.empty() ? "." : folder.c_str()));
    std::lock_guard<std::mutex> guard(g_mutex);
    for (auto it = g_environments.begin(); it != g_environments.end();)
        it = it->second.expired() ? g_environments.erase(it) : std::next(it);
    std::weak_ptr<CBerkeleyEnvironment>& entry = g_environments[home];
    if (std::shared_ptr<CBerkeleyEnvironment> shared = entry.lock()) return shared;
    std::shared_ptr<CBerkeleyEnvironment> environment(
        new CBerkeleyEnvironment(home, folder.empty() ? "." : folder, g_settings));
    environment->Open();
    entry = environment;
    return environment;
}

CBerkeleyEnvironment::CBerkeleyEnvironment(std::string home, std::string folder,
                                           const SStorageSettings& settings)
    : m_home(std::move(home)), m_folder(std::move(folder)), m_settings(settings) {}

void CBerkeleyEnvironment::Open() {
    m_lock = ::open((m_home + "/" + kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        const std::string message =
            "The lock of the data folder " + m_folder + " cannot be made: " + std::strerror(errno);
        throw Win32::CException(kWhere, message.c_str());
    }
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(m_lock);
        m_lock = -1;
        const std::string message =
            error == EWOULDBLOCK
                ? "The data folder " + m_folder + " is in use by another process"
                : "The lock of the data folder " + m_folder + " cannot be taken: " + std::strerror(error);
        throw Win32::CException(kWhere, message.c_str());
    }
    auto env = std::make_unique<DbEnv>(0u);
    try {
        if (!HasLogFiles(m_home)) ForgetLostLog();
        env->set_errcall(IgnoreError);
        env->set_cachesize(m_settings.cacheBytes >> 30, m_settings.cacheBytes & ((1u << 30) - 1), 1);
        env->set_lg_max(m_settings.logFileBytes);
        env->set_flags(DB_TXN_WRITE_NOSYNC, 1);
        env->log_set_config(DB_LOG_AUTO_REMOVE, 1);
        // Private: the folder is this process's alone, so the regions need not be shared files.
        // Recovery runs at every opening: after a clean close it finds nothing to do.
        env->open(m_home.c_str(),
                  DB_CREATE | DB_INIT_MPOOL | DB_INIT_LOG | DB_INIT_TXN | DB_PRIVATE | DB_RECOVER, 0600);
    } catch (...) {
        CloseQuietly(*env);
        ::close(m_lock);
        m_lock = -1;
        throw;
    }
    m_env = std::move(env);
    m_lastSync = NowMs();
}

void CBerkeleyEnvironment::ForgetLostLog() {
    // Files whose log is gone (copied without it, or the log deleted) point past the end of a new log,
    // and the library refuses them: they start again as files that were never logged.
    const std::vector<std::string> names = LoggedFiles(m_home);
    if (names.empty()) return;
    DbEnv env(0u);
    env.set_errcall(IgnoreError);
    try {
        env.open(m_home.c_str(), DB_CREATE | DB_INIT_MPOOL | DB_PRIVATE, 0);
        for (const std::string& name : names) {
            try {
                env.lsn_reset(name.c_str(), 0);
            } catch (const DbException&) {
                // Not a database file: the table that owns it says so when it opens it.
            }
        }
    } catch (...) {
        CloseQuietly(env);
        throw;
    }
    env.close(0);
}

CBerkeleyEnvironment::~CBerkeleyEnvironment() {
    if (m_env) {
        try {
            // A clean close leaves the files whole and the log with nothing to replay.
            m_env->txn_checkpoint(0, 0, 0);
            m_env->log_archive(nullptr, DB_ARCH_REMOVE);
        } catch (...) {
        }
        CloseQuietly(*m_env);
    }
    if (m_lock >= 0) ::close(m_lock);
}

DbTxn* CBerkeleyEnvironment::Begin() {
    DbTxn* txn = nullptr;
    m_env->txn_begin(nullptr, &txn, 0);
    return txn;
}

void CBerkeleyEnvironment::Commit(DbTxn* txn) {
    txn->commit(0);
    // The change is made: a failure from here on is the disk's, and the next commit meets it too.
    try {
        const std::uint64_t now = NowMs();
        if (now - m_lastSync >= m_settings.syncIntervalMs) {
            m_env->log_flush(nullptr);
            m_lastSync = now;
        }
        // Asking whether enough log has gone by costs more than a commit, so it is asked now and then.
        if (++m_commits % kCommitsPerCheckpointCheck == 0) Checkpoint();
    } catch (const DbException&) {
    }
}

void CBerkeleyEnvironment::Abort(DbTxn* txn) noexcept {
    try {
        txn->abort();
    } catch (...) {
    }
}

void CBerkeleyEnvironment::Checkpoint() { m_env->txn_checkpoint(m_settings.checkpointKBytes, 0, 0); }

void CBerkeleyEnvironment::Remove(const std::string& name) {
    m_env->dbremove(nullptr, name.c_str(), nullptr, DB_AUTO_COMMIT);
}

}  // namespace QvDb2
