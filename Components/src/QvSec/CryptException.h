#pragma once

#include <string>

#include "platform/kernel/Types.h"

// The error of the whole provider: thrown by value, and kept as a context's last error.
class CCryptException {
public:
    // Code 0 takes the calling thread's last error at this moment.
    explicit CCryptException(std::string message, DWORD code = 0);

    DWORD Code() const { return m_code; }
    const std::string& Message() const { return m_message; }
    // The system's text for the code, looked up once; empty when it has none.
    const std::string& SystemText() const;

private:
    DWORD m_code;
    std::string m_message;
    mutable std::string m_systemText;
    mutable bool m_systemTextRead = false;
};
