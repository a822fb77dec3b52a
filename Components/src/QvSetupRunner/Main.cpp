// The setup runner: QvSetupRunner <program folder> <Y|N><archive>;... [--remove-self]. It has no
// window; what it did goes to the updater's log.
#include <string>

#include "QvSetupRunner/Runner.h"
#include "QvUpdater/Updater.h"
#include "platform/kernel/Module.h"

// Exits with 2 when arguments are missing and with 1 when old and new files are left mixed. A
// refused or rolled-back update exits with 0; its reasons are in the log.
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string program = argv[1];
    const bool removeSelf = argc > 3 && std::string(argv[3]) == "--remove-self";
    QvSetupRunner::CSetupRunner runner(program);
    const QvSetupRunner::SOutcome outcome = runner.Run(QvSetupRunner::ParseCommandLine(argv[2]));
    const std::string log = QvUpdater::SUpdaterFolders::ForThisProgram().log;
    QvUpdater::WriteUpdaterLog(log, "QvSetupRunner: " + std::to_string(outcome.installed) + " installed" +
                                        (outcome.rolledBack ? ", rolled back" : "") +
                                        (outcome.restarted ? ", restarted" : ""));
    for (const std::string& line : outcome.log) QvUpdater::WriteUpdaterLog(log, "QvSetupRunner: " + line);
    // Comes last because it deletes the running executable and its folder, after everything that
    // had to be logged has been written.
    if (removeSelf) QvSetupRunner::RemoveOwnFolder(platform::ModulePath(nullptr));
    return outcome.mixed ? 1 : 0;
}
