#include "terminal/protocol/comm/Message.h"

#include <cstdlib>

#include "platform/kernel/Sync.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"

namespace QvComm2 {

CMessage::CMessage(const char* frame, int length) : m_body(frame, frame + (length > 0 ? length : 0)) {
    if (m_body.empty()) m_body.push_back(0);
    m_body.back() = 0;
    m_separators.reserve(m_body.size() / 2 + 2);
    m_offsets.reserve(m_body.size() / 2 + 2);

    std::size_t cursor = 0;
    while (m_body[cursor] != 0) {
        m_separators.push_back(m_body[cursor]);
        m_body[cursor] = 0;
        m_offsets.push_back(static_cast<std::int32_t>(cursor + 1));
        ++cursor;
        while (m_body[cursor] != 0 && !IsSeparator(m_body[cursor])) ++cursor;
    }
    m_separators.push_back(FS);
    m_offsets.push_back(static_cast<std::int32_t>(cursor + 1));
}

CMessage::CMessage(const CMessage& other)
    : m_body(other.m_body),
      m_code(other.m_code),
      m_separators(other.m_separators),
      m_offsets(other.m_offsets) {}

void CMessage::AddRef() { ::InterlockedIncrement(&m_ref); }

LONG CMessage::Release() {
    const LONG count = ::InterlockedDecrement(&m_ref);
    if (count == 0) {
        delete this;
    } else if (count < 0) {
        ::InterlockedIncrement(&m_ref);
        throw Win32::CException("CMessage::Release()", "m_ref is already 0");
    }
    return count;
}

int CMessage::GetCode() {
    if (m_code == -1) m_code = GetIntField(0);
    return m_code;
}

char CMessage::GetByte(int field) const { return HasField(field) ? m_separators[field] : 0; }

const char* CMessage::GetFieldText(int field) const {
    return HasField(field) ? m_body.data() + m_offsets[field] : "";
}

int CMessage::GetFieldLength(int field) const {
    return HasField(field) ? m_offsets[field + 1] - m_offsets[field] - 1 : 0;
}

int CMessage::GetIntField(int field) const {
    const char* text = GetFieldText(field);
    // Codes and sub-codes are read for every message: short fields skip the library.
    if (text[0] >= '0' && text[0] <= '9') {
        if (text[1] == 0) return text[0] - '0';
        if (text[1] >= '0' && text[1] <= '9' && text[2] == 0) return (text[0] - '0') * 10 + (text[1] - '0');
    } else if (text[0] == 0) {
        return 0;
    }
    return ParseIntField(field);
}

int CMessage::ParseIntField(int field) const {
    // strtol clamps where atoi would overflow; the 32-bit truncation keeps atoi's usual result.
    return static_cast<int>(std::strtoll(GetFieldText(field), nullptr, 10));
}

LONGLONG CMessage::GetInt64Field(int field) const { return std::strtoll(GetFieldText(field), nullptr, 10); }

void CMessage::CopyTo(std::vector<char>& frame) const {
    frame.assign(m_body.begin(), m_body.end());
    for (std::size_t i = 0; i + 1 < m_offsets.size(); ++i) frame[m_offsets[i] - 1] = m_separators[i];
    frame.back() = FS;
}

std::string CMessage::GetFrame() const {
    std::vector<char> frame;
    CopyTo(frame);
    return {frame.begin(), frame.end()};
}

void CMessage::DropEnvelopeHeader() {
    if (GetFieldCount() > 5) {
        m_separators.erase(m_separators.begin() + 1, m_separators.begin() + 6);
        m_offsets.erase(m_offsets.begin(), m_offsets.begin() + 5);
    } else {
        // An envelope without a payload: no fields remain.
        m_separators.assign(1, FS);
        m_offsets.assign(1, m_offsets.back());
    }
    m_code = -1;
}

std::string GetTableName(const CMessage& message) { return Win32::ToUpper(message.GetFieldText(1)); }

}  // namespace QvComm2
