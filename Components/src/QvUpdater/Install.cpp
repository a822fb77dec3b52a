#include "QvUpdater/Install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/kernel/File.h"
#include "platform/kernel/Process.h"

namespace QvUpdater {

std::string BuildRunnerCommand(const CUpdater& updater) {
    std::string command = updater.GetRestartAfterwards() ? "Y" : "N";
    const std::vector<std::string> folders = updater.GetDownloadFolders();
    const std::vector<std::string> names = updater.GetArchiveNames();
    for (size_t i = 0; i < folders.size(); ++i) command += folders[i] + names[i] + ";";
    return command;
}

bool Install(CUpdater& updater, const unsigned char* image, std::size_t size, std::string& error) {
    if (!updater.IsInstallPending()) return true;
    const std::string& program = updater.GetProgramFolder();
    struct stat folder {};
    if (::stat(platform::OsPath(program.c_str()).c_str(), &folder) != 0 || folder.st_uid != ::geteuid()) {
        error = program + " is not this user's: the update is not installed";
        return false;
    }
    if (!image || size == 0) {
        error = "the library carries no setup runner";
        return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "qvsetup-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "no private folder for the setup runner";
        return false;
    }
    const std::string runner = pattern + "/QvSetupRunner";
    {
        std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(runner.c_str(), "wb"), std::fclose);
        if (!out || std::fwrite(image, 1, size, out.get()) != size || std::fflush(out.get()) != 0) {
            error = runner + " cannot be written";
            return false;
        }
    }
    ::chmod(runner.c_str(), 0700);
    std::string line = platform::QuoteCommandLineArgument(runner) + " " +
                       platform::QuoteCommandLineArgument(program) + " " +
                       platform::QuoteCommandLineArgument(BuildRunnerCommand(updater)) + " --remove-self";
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcess(runner.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, program.c_str(),
                         &startup, &process)) {
        error = runner + " cannot be started";
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    updater.ClearInstallPending();
    return true;
}

}  // namespace QvUpdater
