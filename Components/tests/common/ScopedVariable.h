/*
 * The constructor saves the variable's earlier state and the destructor puts it back, so nested
 * objects must end in reverse order.
 */
#pragma once
// Sets (or, with none, removes) one environment variable for the scope.

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        // Copied before the change below, since setenv may invalidate getenv's pointer.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Not a copy: the caller's string must outlive this object.
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace testing_support
