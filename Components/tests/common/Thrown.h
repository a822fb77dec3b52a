#pragma once
// The texts of the Win32::CException that a call throws, as "where | message".

#include <string>

#include "terminal/foundation/Exception.h"

namespace testing_support {

template <class F>
std::string ThrownText(F&& f) {
    try {
        f();
    } catch (const Win32::CException& e) {
        return std::string(e.GetWhere()) + " | " + e.GetMessage();
    }
    return "nothing thrown";
}

}  // namespace testing_support
