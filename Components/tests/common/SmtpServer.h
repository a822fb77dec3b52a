#pragma once
// An SMTP server for the crash report's mail tests, run by Debian's python3 with aiosmtpd: it
// insists on STARTTLS and AUTH LOGIN over TLS, with a certificate for "localhost" made for the test,
// and keeps every message it accepts as mail-N.eml in the test's folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/foundation/CrashReporter.h"

namespace testing_support {

constexpr char kSmtpServerScript[] = R"PY(
import asyncio, os, socket, ssl, sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword
folder = sys.argv[1]
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(folder + "/cert.pem", folder + "/key.pem")
class Handler:
    count = 0
    async def handle_DATA(self, server, session, envelope):
        Handler.count += 1
        open(folder + "/mail-%d.eml" % Handler.count, "wb").write(envelope.original_content)
        return "250 OK"
def authenticate(server, session, envelope, mechanism, data):
    ok = mechanism == "LOGIN" and isinstance(data, LoginPassword) and data.login == b"crash@localhost" and data.password == "\u043f\u0430\u0440\u043e\u043b\u044c".encode()
    return AuthResult(success=ok)
probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = Controller(Handler(), hostname="127.0.0.1", port=port, tls_context=context, require_starttls=True,
                        authenticator=authenticate, auth_required=True, auth_require_tls=True)
controller.start()
open(folder + "/port.tmp", "w").write(str(port))
os.rename(folder + "/port.tmp", folder + "/port")
while True:
    time.sleep(1)
)PY";

// Splits a received message into files: subject.txt (UTF-8), and per part N its media type, file
// name and part name (part-N.txt) and its decoded bytes (part-N.bin).
constexpr char kSplitMailScript[] = R"PY(
import email, email.header, sys
folder, name = sys.argv[1], sys.argv[2]
message = email.message_from_binary_file(open(folder + "/" + name, "rb"))
subject = str(email.header.make_header(email.header.decode_header(message["Subject"])))
open(folder + "/subject.txt", "w", encoding="utf-8").write(subject)
open(folder + "/raw-subject.txt", "w").write(message["Subject"])
parts = [p for p in message.walk() if not p.is_multipart()]
for i, part in enumerate(parts):
    open(folder + "/part-%d.txt" % i, "w").write("%s|%s|%s" % (part.get_content_type(), part.get_filename() or "", part.get_param("name") or ""))
    open(folder + "/part-%d.bin" % i, "wb").write(part.get_payload(decode=True))
print(len(parts))
)PY";

class SmtpServer {
public:
    explicit SmtpServer(const TempDir& dir) : m_dir(dir) {
        const std::string folder = dir.path().string();
        const auto made = Shell(
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
            "-addext subjectAltName=DNS:localhost -keyout '" +
            folder + "/key.pem' -out '" + folder + "/cert.pem' 2>&1");
        EXPECT_EQ(made.status, 0) << made.output;
        WriteAll(dir.file("server.py"), kSmtpServerScript);
        WriteAll(dir.file("split.py"), kSplitMailScript);
        m_pid = fork();
        if (m_pid == 0) {
            // Debian's own interpreter, which the aiosmtpd package serves.
            execl("/usr/bin/python3", "python3", dir.file("server.py").c_str(), folder.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200 && !std::filesystem::exists(dir.file("port")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        port = static_cast<WORD>(std::stoi(ReadAll(dir.file("port"))));
    }
    ~SmtpServer() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

    SCrashMailSettings Settings(const std::string& host = "localhost") const {
        SCrashMailSettings s;
        s.host = host;
        s.port = port;
        s.mailbox = "crash@localhost";
        s.password = "пароль";
        s.trustedCertificates = m_dir.file("cert.pem");
        return s;
    }

    // The number of parts of mail number `n`, split into files beside it.
    int Split(int n) const {
        const auto out = Shell("/usr/bin/python3 '" + m_dir.file("split.py") + "' '" + m_dir.path().string() +
                               "' mail-" + std::to_string(n) + ".eml 2>&1");
        EXPECT_EQ(out.status, 0) << out.output;
        return out.status == 0 ? std::stoi(out.output) : -1;
    }
    std::string Part(int i, const char* kind) const {
        return ReadAll(m_dir.file("part-" + std::to_string(i) + kind));
    }
    int Received() const {
        int n = 0;
        while (std::filesystem::exists(m_dir.file("mail-" + std::to_string(n + 1) + ".eml"))) ++n;
        return n;
    }

    WORD port = 0;

private:
    const TempDir& m_dir;
    pid_t m_pid = -1;
};

}  // namespace testing_support
