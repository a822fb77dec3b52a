/*
 * Builds a request in one growing string; each text or number passes through Append, which checks
 * all its bytes before writing. Between public calls m_fieldStart equals the text's size, and only
 * a separator just written leaves it one behind.
 */
#include "terminal/protocol/comm/RequestText.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "terminal/foundation/Exception.h"

CRequestText::CRequestText(int reserve) {
    if (reserve > 0) m_text.reserve(static_cast<std::size_t>(reserve));
}

bool CRequestText::IsFieldText(const char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x00 || (c >= 0x1C && c <= 0x1F)) return false;
    }
    return true;
}

CRequestText& CRequestText::Separator(char separator) {
    // With 5 bytes held, the mark stays 5 while the size becomes 6, so a refused text cuts back to
    // 5.
    m_fieldStart = m_text.size();
    m_text.push_back(separator);
    return *this;
}

CRequestText& CRequestText::Append(const char* bytes, std::size_t length) {
    if (!IsFieldText(bytes, length)) {
        // Only a separator written by the same call is taken back.
        if (m_fieldStart + 1 == m_text.size()) m_text.resize(m_fieldStart);
        m_fieldStart = m_text.size();
        throw Win32::CException("CRequestText::Add", "text holds a zero or separator byte");
    }
    m_text.append(bytes, length);
    m_fieldStart = m_text.size();
    return *this;
}

CRequestText& CRequestText::Add(const char* text) {
    if (!text) {
        // A null text leaves an empty field; moving the mark keeps its separator if a later Add is
        // refused.
        m_fieldStart = m_text.size();
        return *this;
    }
    return Append(text, std::strlen(text));
}

// The size comes from the string, so an embedded zero is refused, not taken as the end.
CRequestText& CRequestText::Add(const std::string& text) { return Append(text.data(), text.size()); }

CRequestText& CRequestText::AddNumber(std::int32_t value, bool isSigned) {
    char buffer[32];
    // The same bits print either way: -1 unsigned gives 4294967295.
    const int n = isSigned
                      ? std::snprintf(buffer, sizeof buffer, "%" PRId32, value)
                      : std::snprintf(buffer, sizeof buffer, "%" PRIu32, static_cast<std::uint32_t>(value));
    return Append(buffer, static_cast<std::size_t>(n));
}

CRequestText& CRequestText::AddNumber64(std::int64_t value, bool isSigned) {
    char buffer[64];
    const int n = isSigned
                      ? std::snprintf(buffer, sizeof buffer, "%" PRId64, value)
                      : std::snprintf(buffer, sizeof buffer, "%" PRIu64, static_cast<std::uint64_t>(value));
    return Append(buffer, static_cast<std::size_t>(n));
}
