#pragma once
// A PostgreSQL server of the Debian package in a folder of its own, on a free port of the loopback, as
// an unprivileged user (the server refuses to run as root); stopped with the object.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"

namespace testing_support {

class CPostgres {
public:
    CPostgres() {
        const std::string bin = "/usr/lib/postgresql/15/bin/";
        if (!std::filesystem::exists(bin + "initdb")) return;
        m_as = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
        m_data = dir.file("data");
        if (::geteuid() == 0) Shell("chown postgres '" + dir.path().string() + "'");
        // The database's texts are UTF-8 whatever the test's locale: under LANG=C it would take bytes
        // (SQL_ASCII), and a column's length would count them.
        if (Shell(m_as + bin + "initdb -A trust -U postgres -E UTF8 --locale=C.UTF-8 -D '" + m_data +
                  "' >/dev/null 2>&1")
                .status != 0)
            return;
        for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
            port = 20000 + static_cast<int>((::getpid() * 7 + attempt * 131) % 20000);
            const std::string options = "-p " + std::to_string(port) + " -k '" + dir.path().string() +
                                        "' -c listen_addresses=127.0.0.1";
            m_running = Shell(m_as + bin + "pg_ctl -w -D '" + m_data + "' -o \"" + options + "\" -l '" +
                              dir.file("log") + "' start >/dev/null 2>&1")
                            .status == 0;
        }
    }
    ~CPostgres() {
        if (m_running)
            Shell(m_as + "/usr/lib/postgresql/15/bin/pg_ctl -w -D '" + m_data +
                  "' stop -m fast >/dev/null 2>&1");
    }
    bool Running() const { return m_running; }
    std::string Psql(const std::string& statement) const {
        return Shell("psql -h 127.0.0.1 -p " + std::to_string(port) + " -U postgres -At -F '|' -c '" +
                     statement + "' postgres 2>&1")
            .output;
    }
    std::string ConnectionString() const {
        return "DRIVER=PostgreSQL Unicode;Server=127.0.0.1;Port=" + std::to_string(port) +
               ";Database=postgres;UID=postgres";
    }

    TempDir dir;
    int port = 0;

private:
    std::string m_as;
    std::string m_data;
    bool m_running = false;
};

}  // namespace testing_support
