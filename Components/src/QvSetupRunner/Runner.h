#pragma once
// The setup runner installs downloaded update archives into the program folder once the terminal has
// ended, starts the terminal again when asked and removes itself. It is started by absolute path out
// of a private folder of its own, with no shell:
//   QvSetupRunner <program folder> <Y|N><archive>;<archive>;... [--remove-self]
// Each archive is copied into a private work folder and checked there (the publisher's signature, a
// version not older than the installed one) and unpacked into a staging folder inside the program
// folder. Then the runner waits for the terminal's single-instance lock, takes it, and swaps the
// staged files in by rename, keeping the old ones; a folder on the way that is a link, or any other
// failure, puts the old ones back, so the program never runs on mixed versions. A program folder that
// is not the user's own is never written.

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace QvSetupRunner {

struct SCommand {
    bool restart = false;
    std::vector<std::string> entries;
    std::vector<int> kinds;
};

// "Y" or "N", then entries each ended by ";" (the last one may lack it); an entry given twice counts
// once.
SCommand ParseCommandLine(const std::string& text);
// The module kind whose archive the entry's file name is (any case): 1 "dalvyn.zip", 2 "QvClient.zip",
// 3 "tavrimel.zip", 4 "tessamar.zip"; 0 for another name. The folders it lies in do not count.
int ClassifyModule(const std::string& entry);

// The name of the terminal's single-instance lock for its program file (as the guard builds it).
std::string InstanceLockName(const std::string& programFile);

struct SOutcome {
    int installed = 0;        // archives whose files are in place
    bool rolledBack = false;  // a swap failed and the old files are back
    bool mixed = false;       // a swap failed and not every old file could be put back
    bool restarted = false;
    std::vector<std::string> log;
};

class CSetupRunner {
public:
    explicit CSetupRunner(std::string programFolder) : m_program(std::move(programFolder)) {}

    // How long to wait for the terminal to let go of its lock.
    void SetLockWait(DWORD milliseconds) { m_lockWait = milliseconds; }
    SOutcome Run(const SCommand& command);

private:
    bool Stage(const std::string& archive, int kind, const std::string& work, const std::string& staging,
               SOutcome& outcome);
    bool Swap(const std::string& staging, SOutcome& outcome);
    void Restart(const SCommand& command, SOutcome& outcome);

    std::string m_program;
    DWORD m_lockWait = 60000;
};

// The runner's own folder and file, removed at its end when it was started with --remove-self.
void RemoveOwnFolder(const std::string& executable);

}  // namespace QvSetupRunner
