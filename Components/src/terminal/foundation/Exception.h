#pragma once

#include <string>

#include "platform/kernel/Types.h"

namespace Win32 {

// The error of the terminal: where it was found ("Class::Method") and what happened, both CP1251.
class CException {
public:
    CException(const char* where, const char* message);
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
    virtual ~CException();

    // Absent texts read as "NULL".
    virtual const char* GetWhere() const;
    virtual const char* GetMessage() const;

    // A modal box owned by `owner`: the message as text, the where text as caption, error icon, OK.
    void ShowMessageBox(HWND owner) const;

protected:
    CException() = default;
    void SetTexts(const char* where, const char* message);

private:
    std::string m_where;
    std::string m_message;
    bool m_hasWhere = false;
    bool m_hasMessage = false;
};

// A failed system call: the message is the system's text for the error code.
class CWin32Exception : public CException {
public:
    CWin32Exception(const std::string& where, DWORD errorCode);
    ~CWin32Exception() override;

    DWORD GetErrorCode() const { return m_errorCode; }

private:
    DWORD m_errorCode;
};

// The system's message for an error code, trailing line break included; when the table has no text
// for the code, the text of the error that the failed look-up left; an empty text when neither has one.
std::string FormatErrorMessage(DWORD errorCode);

// The exception being handled, as a text: "where: message" of the terminal's own, what() of a standard
// one, `unknown` of anything else. Only inside a catch block.
std::string CurrentExceptionText(const char* unknown);

}  // namespace Win32

// Failures of the crash report's mail sender, with the mail library's description; no where text.
class CEmailSenderException : public Win32::CException {
public:
    explicit CEmailSenderException(const char* message);
};
