/*
 * Looks up the system's text for an error code on first request, trying the general table before
 * the crypto one, and keeps the answer.
 */
#include "QvSec/CryptException.h"

#include "platform/crypto/Errors.h"
#include "platform/kernel/Error.h"

CCryptException::CCryptException(std::string message, DWORD code)
    : m_code(code ? code : GetLastError()), m_message(std::move(message)) {}

const std::string& CCryptException::SystemText() const {
    if (!m_systemTextRead) {
        // Set before the lookup, so a code without text is not searched for again.
        m_systemTextRead = true;
        if (!platform::LookUpErrorText(m_code, m_systemText) &&
            !platform::crypto::LookUpCryptoErrorText(m_code, m_systemText))
            m_systemText.clear();
    }
    return m_systemText;
}
