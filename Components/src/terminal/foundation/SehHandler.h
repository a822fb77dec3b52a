#pragma once

#include <string>

#include "platform/kernel/Seh.h"

// The crash capture scope of one thread: while it is open, the first crash on the thread (an access
// violation, a division by zero and the like) writes seh.{stamp}.mdmp and seh.{stamp}.log, readable by
// the user only, in the crash folder and reaches the code as Win32::CException("SEH", "SEH Exception").
class CSehHandler {
public:
    CSehHandler();
    virtual ~CSehHandler();
    CSehHandler(const CSehHandler&) = delete;
    CSehHandler& operator=(const CSehHandler&) = delete;

    // The exception log: the exception, the module of this code, the registers and the frame chain.
    static std::string FormatLog(unsigned int code, const EXCEPTION_POINTERS& pointers);

private:
    [[noreturn]] static void Translate(unsigned int code, EXCEPTION_POINTERS* pointers);

    _se_translator_function m_previous;
};

namespace Dumps {

// The folder of the crash files, ending with "/": the one set (the program sets its log folder),
// else the user's state folder; made when a crash file is written.
void SetFolder(std::string folder);
std::string GetFolder();

// Writes seh.{stamp}.mdmp of the process, without exception information, in the crash folder;
// reports nothing.
void Generate();

}  // namespace Dumps
