#pragma once
// tessamar-sheet (SHEET_PROGRAM) in a run-time folder of its own for the run of a bench program: the
// DDE sockets of the bench and of the stand-in meet there, and the workbooks are written there.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace bench_sheet {

struct SSheet {
    explicit SSheet(const std::string& name) {
        folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        const std::string dir = folder.string();
        char* argv[] = {const_cast<char*>(SHEET_PROGRAM), const_cast<char*>("--dir"),
                        const_cast<char*>(dir.c_str()), nullptr};
        ::posix_spawn(&pid, SHEET_PROGRAM, nullptr, nullptr, argv, environ);
        // The stand-in registers its service before the first conversation.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~SSheet() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        std::filesystem::remove_all(folder);
    }
    SSheet(const SSheet&) = delete;
    SSheet& operator=(const SSheet&) = delete;
    std::filesystem::path folder;
    pid_t pid = -1;
};

// The one stand-in of the program, started by the first bench that needs it.
inline SSheet& Sheet(const std::string& name) {
    static SSheet sheet(name);
    return sheet;
}

}  // namespace bench_sheet
