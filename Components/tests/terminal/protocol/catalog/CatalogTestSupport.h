#pragma once
// Small catalog documents for the tests, and what a thrown catalog error says.

#include <string>

#include "terminal/foundation/Exception.h"

namespace catalog_test {

struct Failure {
    std::string where;
    std::string message;
};

template <typename F>
Failure FailureOf(F&& call) {
    try {
        call();
    } catch (const Win32::CException& e) {
        return {e.GetWhere(), e.GetMessage()};
    }
    return {"", "(no error)"};
}

// A catalog file with version "1" around `body`.
inline std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<catalog ver=\"1\">\n" + body +
           "\n</catalog>\n";
}

}  // namespace catalog_test
