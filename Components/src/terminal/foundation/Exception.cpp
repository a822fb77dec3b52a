#include "terminal/foundation/Exception.h"

#include <exception>

#include "platform/kernel/Error.h"
#include "platform/kernel/MessageBox.h"

namespace Win32 {

CException::CException(const char* where, const char* message) { SetTexts(where, message); }

CException::~CException() = default;

std::string CurrentExceptionText(const char* unknown) {
    try {
        throw;
    } catch (const CException& e) {
        return std::string(e.GetWhere()) + ": " + e.GetMessage();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return unknown;
    }
}

void CException::SetTexts(const char* where, const char* message) {
    m_hasWhere = where != nullptr;
    m_hasMessage = message != nullptr;
    m_where = where ? where : "";
    m_message = message ? message : "";
}

const char* CException::GetWhere() const { return m_hasWhere ? m_where.c_str() : "NULL"; }

const char* CException::GetMessage() const { return m_hasMessage ? m_message.c_str() : "NULL"; }

void CException::ShowMessageBox(HWND owner) const {
    ::MessageBox(owner, GetMessage(), GetWhere(), MB_OK | MB_ICONERROR);
}

CWin32Exception::CWin32Exception(const std::string& where, DWORD errorCode) : m_errorCode(errorCode) {
    SetTexts(where.c_str(), FormatErrorMessage(errorCode).c_str());
}

CWin32Exception::~CWin32Exception() = default;

std::string FormatErrorMessage(DWORD errorCode) {
    std::string text;
    if (platform::LookUpErrorText(errorCode, text)) return text;
    // The look-up failed: describe that failure instead, as the system's message call leaves it.
    if (platform::LookUpErrorText(ERROR_MR_MID_NOT_FOUND, text)) return text;
    return {};
}

}  // namespace Win32

CEmailSenderException::CEmailSenderException(const char* message) : Win32::CException("", message) {}
