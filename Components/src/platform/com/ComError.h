#pragma once
// The COM error exception: a failing result raised as an exception, with the system's text of its
// code. Callers of our component objects turn a failing HRESULT into one (platform::com::Check).

#include <string>

#include "platform/kernel/Unknown.h"

class _com_error {
public:
    explicit _com_error(HRESULT result);

    HRESULT Error() const { return m_result; }
    // The system's text of the code, CP1251, for the codes of our layer; "Unknown error 0x%08X" for
    // another.
    const char* ErrorMessage() const { return m_message.c_str(); }

private:
    HRESULT m_result;
    std::string m_message;
};

[[noreturn]] void _com_issue_error(HRESULT result);

namespace platform::com {

// Raises a failing result as a _com_error; a succeeding one goes back to the caller.
inline HRESULT Check(HRESULT result) {
    if (FAILED(result)) _com_issue_error(result);
    return result;
}

}  // namespace platform::com
