#pragma once
// A program a test starts and ends by its own pid, with its standard output readable line by line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

// The program's path: `name` when it holds a slash, else the first match on PATH or in the usual
// system folders; empty when there is none.
inline std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    std::vector<std::string> folders;
    if (const char* path = std::getenv("PATH")) {
        const std::string all = path;
        for (std::size_t start = 0, end; start <= all.size(); start = end + 1) {
            end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            folders.push_back(all.substr(start, end - start));
        }
    }
    for (const char* system : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) folders.push_back(system);
    for (const std::string& folder : folders) {
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

class CChildProcess {
public:
    explicit CChildProcess(std::vector<std::string> args) {
        const std::string path = FindProgram(args.at(0));
        if (path.empty()) {
            m_error = args[0] + " is not installed";
            return;
        }
        args[0] = path;
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            m_error = "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const int spawned = ::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_stdout = out[0];
        if (spawned != 0) {
            m_pid = -1;
            m_error = "cannot start " + path;
        }
    }
    ~CChildProcess() {
        Stop();
        if (m_stdout >= 0) ::close(m_stdout);
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    const std::string& Error() const { return m_error; }
    bool Running() {
        if (m_pid <= 0) return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
        m_pid = -1;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    // The next line of its output without the line end; empty when none came within the time. The
    // default waits long: a sanitized child on a loaded machine can take many seconds to start, and a
    // line that comes returns at once.
    static constexpr int kPatientMilliseconds = 60000;
    std::string ReadLine(int milliseconds = kPatientMilliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            const auto newline = m_pending.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_pending.substr(0, newline);
                m_pending.erase(0, newline + 1);
                return line;
            }
            pollfd p{m_stdout, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
            if (n <= 0) break;
            m_pending.append(buffer, static_cast<std::size_t>(n));
        }
        return {};
    }

    // Ends it (SIGTERM, then SIGKILL after two seconds) and returns its exit code.
    int Stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            for (int i = 0; i < 100 && Running(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (m_pid > 0) {
                ::kill(m_pid, SIGKILL);
                int status = 0;
                ::waitpid(m_pid, &status, 0);
                m_pid = -1;
                m_exitCode = -1;
            }
        }
        return m_exitCode;
    }

    // Waits for it to end by itself; its exit code, or -1 when it did not end within the time.
    int Wait(int milliseconds) {
        for (int i = 0; i < milliseconds / 20 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Running() ? -1 : m_exitCode;
    }

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    int m_exitCode = -1;
    std::string m_pending;
    std::string m_error;
};

}  // namespace testing_support
