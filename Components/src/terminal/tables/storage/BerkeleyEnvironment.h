#pragma once
// The Berkeley DB environment of a data folder, shared by the disk-stored tables whose files are there:
// one cache, one write-ahead log (log.NNNNNNNNNN files in the folder) and transactions, so that a
// process that dies while it writes leaves files that the next start recovers.
//
// What a change survives once its store has returned (each store is a transaction committed without
// waiting for the disk):
// - the process killed or crashed: everything; the next opening of the folder replays the log;
// - the machine losing power or the OS crashing: the files still recover to a consistent state, minus
//   the changes whose log had not reached the disk yet: while writes go on the log is forced to disk
//   at least every `syncIntervalMs`, and at every checkpoint and close; the changes of the last burst
//   before the failure reach it within the OS's write-back delay (about 30 s on Linux by default).
//   This holds for disks that honour fsync and write a page whole.
//
// A folder whose log is gone (copied without it, or deleted) has its files' log positions reset when it
// opens, as files that were never logged; the rows they hold are kept.
//
// The folder belongs to one process at a time (a lock on "bdbenv.lock" there): a second process that
// opened it would run recovery under the feet of the first.

#include <cstdint>
#include <memory>
#include <string>

class DbEnv;
class DbTxn;

namespace QvDb2 {

struct SStorageSettings {
    // The shared page cache of a folder's tables: rows read or written recently are served from it.
    std::uint32_t cacheBytes = 64u << 20;
    // The size at which the log goes on in a new file; log files that recovery no longer needs are
    // removed at each checkpoint.
    std::uint32_t logFileBytes = 4u << 20;
    // A checkpoint (dirty pages written, log files released) after this much log.
    std::uint32_t checkpointKBytes = 4096;
    std::uint32_t syncIntervalMs = 1000;
};

// For environments opened afterwards.
void SetStorageSettings(const SStorageSettings& settings);
SStorageSettings GetStorageSettings();

class CBerkeleyEnvironment {
public:
    // The environment of `folder` (created there when absent, recovered when its last user died),
    // shared while any table holds it. Throws DbException or Win32::CException.
    static std::shared_ptr<CBerkeleyEnvironment> Acquire(const std::string& folder);
    ~CBerkeleyEnvironment();
    CBerkeleyEnvironment(const CBerkeleyEnvironment&) = delete;
    CBerkeleyEnvironment& operator=(const CBerkeleyEnvironment&) = delete;

    DbEnv& Get() { return *m_env; }
    DbTxn* Begin();
    // Commits without waiting for the disk, forcing the log there when the last sync is old enough,
    // and checkpoints when enough log has been written. Throws only when the commit itself fails.
    void Commit(DbTxn* txn);
    void Abort(DbTxn* txn) noexcept;
    // Removes a database file of the folder (`name` is relative to it) through the log.
    void Remove(const std::string& name);

private:
    CBerkeleyEnvironment(std::string home, std::string folder, const SStorageSettings& settings);
    void Open();
    void ForgetLostLog();
    void Checkpoint();

    // The folder as the OS names it (full path, UTF-8), and as the terminal does (for messages).
    std::string m_home;
    std::string m_folder;
    SStorageSettings m_settings;
    int m_lock = -1;
    std::unique_ptr<DbEnv> m_env;
    std::uint64_t m_lastSync = 0;
    std::uint32_t m_commits = 0;
};

// Runs `body` in a transaction of `environment`: committed when it returns true, aborted when it
// returns false or throws.
template <class F>
bool InTransaction(CBerkeleyEnvironment& environment, F&& body) {
    DbTxn* txn = environment.Begin();
    bool done = false;
    try {
        done = body(txn);
    } catch (...) {
        environment.Abort(txn);
        throw;
    }
    if (!done) {
        environment.Abort(txn);
        return false;
    }
    environment.Commit(txn);
    return true;
}

}  // namespace QvDb2
