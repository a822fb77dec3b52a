#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace QvComm2 {

constexpr char FS = 0x1C;
constexpr char GS = 0x1D;
constexpr char RS = 0x1E;
constexpr char US = 0x1F;

inline bool IsSeparator(char c) { return c >= 0x1C && c <= 0x1F; }

// One received server message, parsed once in place: every separator byte of the frame becomes the
// NUL that ends the field before it, and the separator is kept per field. Made on the connection
// thread, read and released on the GUI thread, hence the interlocked reference count.
class CMessage {
public:
    // `frame` is a whole frame, opening and closing FS included.
    CMessage(const char* frame, int length);
    CMessage(const CMessage& other);
    CMessage& operator=(const CMessage&) = delete;

    void AddRef();
    // Destroys the message when the count reaches 0; throws when it was 0 already.
    LONG Release();
    LONG GetRefCount() const { return m_ref; }

    int GetCode();
    // Number of fields plus one.
    int GetSize() const { return static_cast<int>(m_separators.size()); }
    int GetFieldCount() const { return GetSize() - 1; }

    // Past the last field: separator 0, an empty text, number 0.
    char GetByte(int field) const;
    const char* GetFieldText(int field) const;
    int GetFieldLength(int field) const;
    int GetIntField(int field) const;
    int ParseIntField(int field) const;
    LONGLONG GetInt64Field(int field) const;

    // The wire frame again, byte for byte.
    void CopyTo(std::vector<char>& frame) const;
    std::string GetFrame() const;

    // Fields 0 to 4 go; the former field 5 becomes field 0, preceded by FS.
    void DropEnvelopeHeader();

private:
    ~CMessage() = default;
    bool HasField(int field) const { return field >= 0 && field < GetFieldCount(); }

    volatile LONG m_ref = 1;
    std::vector<char> m_body;
    int m_code = -1;
    std::vector<char> m_separators;
    std::vector<std::int32_t> m_offsets;
};

// Field 1 in upper case: the table that a row message names.
std::string GetTableName(const CMessage& message);

}  // namespace QvComm2
