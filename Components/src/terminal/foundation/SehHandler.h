#pragma once

namespace Win32 {
class CException;
}

// The crash capture scope of one thread: while it is open, a crash on the thread writes the crash
// files and reaches the code as Win32::CException("SEH", "SEH Exception").
class CSehHandler {
public:
    CSehHandler();
    virtual ~CSehHandler();
    CSehHandler(const CSehHandler&) = delete;
    CSehHandler& operator=(const CSehHandler&) = delete;
};
