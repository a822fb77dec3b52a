#pragma once
// Runs a command of a real outside tool through the shell and collects what it prints.

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

namespace testing_support {

struct ShellResult {
    int status;  // the exit code, -1 when the command did not exit normally
    std::string output;
};

// Standard error is left alone; add "2>&1" to the command to collect it too.
inline ShellResult Shell(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe) return {-1, out};
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
    const int status = pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace testing_support
