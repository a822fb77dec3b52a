#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace QvComm2 {

constexpr char FS = 0x1C;
constexpr char GS = 0x1D;
constexpr char RS = 0x1E;
constexpr char US = 0x1F;

inline bool IsSeparator(char c) { return c >= 0x1C && c <= 0x1F; }

class CFrameArena;

// One received server message, parsed once in place: every separator byte of the frame becomes the
// NUL that ends the field before it, and the separator is kept per field. Made on the connection
// thread, read and released on the GUI thread, hence the interlocked reference count.
//
// Under a quote storm most frames are a few dozen bytes: the frame and its field table live in the
// message itself when they fit, otherwise in one block of their own.
class CMessage {
public:
    // `frame` is a whole frame, opening and closing FS included.
    CMessage(const char* frame, int length);
    CMessage(const CMessage& other);
    CMessage& operator=(const CMessage&) = delete;

    void AddRef();
    // For a message that no other thread can reach yet (one being put into a batch that has not
    // been handed over): the same without the locked increment.
    void AddRefUnshared() { m_ref = m_ref + 1; }
    // Destroys the message when the count reaches 0; throws when it was 0 already.
    LONG Release();
    LONG GetRefCount() const { return m_ref; }

    int GetCode();
    // Number of fields plus one.
    int GetSize() const { return m_size; }
    int GetFieldCount() const { return GetSize() - 1; }

    // Past the last field: separator 0, an empty text, number 0.
    char GetByte(int field) const { return HasField(field) ? Separators()[field] : 0; }
    const char* GetFieldText(int field) const { return HasField(field) ? Body() + Offsets()[field] : ""; }
    int GetFieldLength(int field) const {
        return HasField(field) ? Offsets()[field + 1] - Offsets()[field] - 1 : 0;
    }
    // A field of up to nine digits, with or without "-", is read here; others as strtoll reads them.
    int GetIntField(int field) const;
    int ParseIntField(int field) const;
    LONGLONG GetInt64Field(int field) const;

    // The wire frame again, byte for byte.
    void CopyTo(std::vector<char>& frame) const;
    std::string GetFrame() const;

    // Fields 0 to 4 go; the former field 5 becomes field 0, preceded by FS.
    void DropEnvelopeHeader();

    // The arena the message lives in; null for a message of its own.
    const CFrameArena* GetArena() const { return m_arena; }

private:
    friend class CFrameArena;
    CMessage(const char* frame, int length, CFrameArena* arena);
    CMessage(const CMessage& other, CFrameArena* arena);

    // Room in the message for the body and field table of a frame of a few dozen bytes.
    static constexpr std::size_t kInlineBytes = 160;

    ~CMessage();
    void Destroy();
    bool HasField(int field) const { return field >= 0 && field < GetFieldCount(); }
    // The block: the start of every field and the end of the last (m_size of them), the separator
    // before every field (m_size), then the body (m_length bytes).
    void Allocate(int tableEntries) {
        m_capacity = tableEntries;
        const std::size_t bytes =
            static_cast<std::size_t>(tableEntries) * (sizeof(std::int32_t) + 1) + m_length;
        if (bytes > kInlineBytes) m_block = NewBlock(bytes);
    }
    char* NewBlock(std::size_t bytes);
    const std::int32_t* Offsets() const { return reinterpret_cast<const std::int32_t*>(m_block); }
    std::int32_t* Offsets() { return reinterpret_cast<std::int32_t*>(m_block); }
    const char* Separators() const { return m_block + m_capacity * sizeof(std::int32_t); }
    char* Separators() { return m_block + m_capacity * sizeof(std::int32_t); }
    const char* Body() const { return Separators() + m_capacity; }
    char* Body() { return Separators() + m_capacity; }

    volatile LONG m_ref = 1;
    int m_code = -1;
    int m_size = 0;
    // Table entries the block has room for, and the body's size.
    int m_capacity = 0;
    int m_length = 0;
    char* m_block;
    CFrameArena* m_arena = nullptr;
    alignas(std::int32_t) char m_inline[kInlineBytes];
};

// The memory of the messages of one batch of frames, taken in runs from blocks that return to a
// pool shared by every arena when the arena goes: a steady feed allocates nothing per frame. Each
// message placed here is released by its holders before the arena goes; its memory stays until then.
// One thread at a time uses an arena; the pool takes any thread.
class CFrameArena {
public:
    CFrameArena() = default;
    ~CFrameArena();
    CFrameArena(const CFrameArena&) = delete;
    CFrameArena& operator=(const CFrameArena&) = delete;

    // A message of the frame (count 1), as CMessage(frame, length) makes it.
    CMessage* Place(const char* frame, int length);
    // A copy of the message (count 1).
    CMessage* Place(const CMessage& message);
    // Bytes taken by the messages placed so far.
    std::size_t GetBytes() const { return m_bytes; }
    // Called on the filling thread before the arena's messages may reach another thread; until
    // then their counts change without locked instructions.
    void HandOver() { m_handedOver = true; }
    bool IsHandedOver() const { return m_handedOver; }

private:
    friend class CMessage;
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    // What does not fit a quarter of a block gets memory of its own.
    static constexpr std::size_t kLargeBytes = kBlockBytes / 4;

    void* Allocate(std::size_t bytes);

    std::vector<char*> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_large;
    std::size_t m_used = kBlockBytes;  // of the last block
    std::size_t m_bytes = 0;
    bool m_handedOver = false;
};

// Field 1 in upper case: the table that a row message names.
std::string GetTableName(const CMessage& message);

}  // namespace QvComm2
