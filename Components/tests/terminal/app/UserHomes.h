#pragma once
// The user's XDG folders moved into a fresh temporary folder for a test, and put back afterwards;
// programs the test starts inherit them.

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/TempDir.h"

namespace app_testing {

class CUserHomes {
public:
    CUserHomes() {
        Set("XDG_CONFIG_HOME", m_dir.folder() + "config");
        Set("XDG_DATA_HOME", m_dir.folder() + "data");
        Set("XDG_STATE_HOME", m_dir.folder() + "state");
        ::mkdir(m_dir.file("runtime").c_str(), 0700);
        Set("XDG_RUNTIME_DIR", m_dir.file("runtime"));
    }
    ~CUserHomes() {
        for (int i = 0; i < m_count; ++i) {
            if (m_saved[i].old)
                ::setenv(m_saved[i].name, m_saved[i].old->c_str(), 1);
            else
                ::unsetenv(m_saved[i].name);
        }
    }
    CUserHomes(const CUserHomes&) = delete;
    CUserHomes& operator=(const CUserHomes&) = delete;

    const testing_support::TempDir& Dir() const { return m_dir; }
    // The product's folders inside the three homes, with a trailing "/".
    std::string Config() const { return m_dir.folder() + "config/tessamar/"; }
    std::string Data() const { return m_dir.folder() + "data/tessamar/"; }
    std::string State() const { return m_dir.folder() + "state/tessamar/"; }

private:
    struct Saved {
        const char* name;
        std::optional<std::string> old;
    };
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        m_saved[m_count++] = {name, old ? std::optional<std::string>(old) : std::nullopt};
        ::setenv(name, value.c_str(), 1);
    }

    testing_support::TempDir m_dir;
    Saved m_saved[4];
    int m_count = 0;
};

}  // namespace app_testing
