// The browser engine's start, once a run. Every connection of the engine goes to a proxy that is a
// loopback port this process holds bound without listening: each attempt is refused at once and no
// other program can take the port. Peer connections may not use UDP at all, so with the proxy they
// have no road out either. The engine's helper processes run in their sandbox, which Chromium
// cannot set up as root; there the sandbox is switched off (and the event log says so). A start that
// would end the program (the helper missing, no sandbox this user can have) is refused instead.
#include "platform/viewers/BrowserEngine.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform::viewers {
namespace {

constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

struct SEngineState {
    SEngineHooks hooks;
    bool tried = false;
    bool started = false;
    std::string fault;
    int proxySocket = -1;
    // The flags as they were before the engine's were added.
    QByteArray flags;
};

SEngineState& State() {
    static SEngineState state;
    return state;
}

// The engine's own search for its helper program: the variable that names it, else Qt's folder of
// helper programs, else the program's folder.
bool HelperFound() {
    const QByteArray named = qgetenv("QTWEBENGINEPROCESS_PATH");
    const QString helper = "QtWebEngineProcess";
    const QStringList places =
        !named.isEmpty()
            ? QStringList{QString::fromLocal8Bit(named)}
            : QStringList{QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/" + helper,
                          QCoreApplication::applicationDirPath() + "/" + helper};
    for (const QString& place : places) {
        const QFileInfo file(place);
        if (file.isFile() && file.isExecutable()) return true;
    }
    return false;
}

bool SandboxSwitchedOff(const QByteArray& flags) {
    return !qgetenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty() || flags.contains("--no-sandbox");
}

bool WriteWhole(const char* path, const char* text) {
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0) return false;
    const auto length = static_cast<ssize_t>(std::strlen(text));
    const bool written = ::write(file, text, static_cast<size_t>(length)) == length;
    return ::close(file) == 0 && written;
}

// What the sandbox of the helper processes needs of a user who is not root, tried in a child as the
// engine tries it: a user namespace of its own, mapped, in which another one can be made.
bool UserNamespacesUsable() {
    char uidMap[64];
    char gidMap[64];
    std::snprintf(uidMap, sizeof uidMap, "%u %u 1\n", ::getuid(), ::getuid());
    std::snprintf(gidMap, sizeof gidMap, "%u %u 1\n", ::getgid(), ::getgid());
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const bool usable = ::unshare(CLONE_NEWUSER) == 0 && WriteWhole("/proc/self/setgroups", "deny") &&
                            WriteWhole("/proc/self/uid_map", uidMap) &&
                            WriteWhole("/proc/self/gid_map", gidMap) && ::unshare(CLONE_NEWUSER) == 0;
        ::_exit(usable ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The port of the refusing proxy; 0 when none could be had.
int HoldRefusingPort(SEngineState& state) {
    state.proxySocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state.proxySocket < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(state.proxySocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(state.proxySocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(state.proxySocket);
        state.proxySocket = -1;
        return 0;
    }
    return ntohs(address.sin_port);
}

}  // namespace

void SetEngineHooks(SEngineHooks hooks) { State().hooks = std::move(hooks); }

bool PrepareEngine(std::string& fault) {
    SEngineState& state = State();
    if (state.tried) {
        fault = state.fault;
        return state.started;
    }
    state.tried = true;
    const QByteArray flags = qgetenv(kFlagsVariable);
    const bool root = ::geteuid() == 0;
    const bool sandboxOff = SandboxSwitchedOff(flags);
    int port = 0;
    if (!HelperFound())
        state.fault = "не найдена программа QtWebEngineProcess";
    else if (!root && !sandboxOff && !UserNamespacesUsable())
        state.fault = "пользователю недоступны пространства имен, без которых песочница браузера не работает";
    else if ((port = HoldRefusingPort(state)) == 0)
        state.fault = "не удалось занять порт для закрытия соединений браузера";
    fault = state.fault;
    if (!fault.empty()) return false;

    state.flags = flags;
    QByteArray locked = flags;
    locked += " --force-webrtc-ip-handling-policy=disable_non_proxied_udp --proxy-server=http://127.0.0.1:" +
              QByteArray::number(port) + " --proxy-bypass-list=<-loopback>";
    if (root && !sandboxOff) locked += " --no-sandbox";
    ::setenv(kFlagsVariable, locked.constData(), 1);
    if (state.hooks.beforeStart) state.hooks.beforeStart();
    if (root && state.hooks.notice)
        state.hooks.notice(sandboxOff ? "Программа запущена от имени root: браузер HTML-форм работает без "
                                        "песочницы, отключенной в окружении."
                                      : "Программа запущена от имени root: браузер HTML-форм запущен без "
                                        "песочницы (--no-sandbox).");
    state.started = true;
    return true;
}

void EngineFlagsRead() {
    // Programs the terminal starts later do not inherit the engine's flags. The value is replaced,
    // never removed: the engine's threads read the environment, and a replaced entry moves nothing
    // under them.
    const SEngineState& state = State();
    if (state.started) ::setenv(kFlagsVariable, state.flags.constData(), 1);
}

}  // namespace platform::viewers
