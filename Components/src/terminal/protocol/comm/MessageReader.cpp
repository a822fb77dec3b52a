#include "terminal/protocol/comm/MessageReader.h"

#include <cstdio>
#include <cstring>

#include "terminal/protocol/comm/FilterStreams.h"

namespace QvComm2 {
namespace {

constexpr const char* kPlace = "QvComm2::CMessageReader::GetMessage";
// FS "200" GS "1000" FS, and the head FS "200" GS "2008" of the SSL switch (octal escapes).
constexpr char kCompressionOn[] = "\034200\0351000\034";
constexpr char kSslOn[] = "\034200\0352008";

const char* FindFs(const char* from, const char* to) {
    return static_cast<const char*>(std::memchr(from, FS, static_cast<std::size_t>(to - from)));
}

}  // namespace

CMessageReader::CMessageReader(CInputStream& source, STrafficCounters* counters, ISSLBinding* ssl,
                               const DWORD* session)
    : m_source(&source),
      m_pushback(source),
      m_top(&m_pushback),
      m_ssl(ssl),
      m_session(session),
      m_counters(counters) {}

CMessageReader::~CMessageReader() {
    // The second filter reads through the first: it goes first.
    m_second.reset();
    m_secondPushback.reset();
    m_first.reset();
}

bool CMessageReader::IsCompressed() const {
    return m_second || dynamic_cast<CZlibFilterInputStream*>(m_first.get()) != nullptr;
}

bool CMessageReader::HasFrame() const {
    const char* end = m_buffer && m_fill - m_start > 1
                          ? FindFs(m_buffer.get() + m_start + 1, m_buffer.get() + m_fill)
                          : nullptr;
    m_nextEnd = end ? static_cast<std::size_t>(end - m_buffer.get()) : 0;
    return end != nullptr;
}

CMessage* CMessageReader::GetMessage(HANDLE stopEvent, bool wait, CFrameArena* arena) {
    if (!m_buffer) {
        m_capacity = kInitialCapacity;
        m_buffer = std::make_unique<char[]>(m_capacity);
        m_start = m_fill = 0;
    }
    // Frames are cut from m_start on. What is held moves to the front only before a read, so a read
    // full of small frames is not moved once per frame.
    const char* end = m_nextEnd > m_start && m_nextEnd < m_fill ? m_buffer.get() + m_nextEnd : nullptr;
    m_nextEnd = 0;
    if (!end && m_fill - m_start > 1) end = FindFs(m_buffer.get() + m_start + 1, m_buffer.get() + m_fill);
    while (!end) {
        if (m_start > 0) {
            std::memmove(m_buffer.get(), m_buffer.get() + m_start, m_fill - m_start);
            m_fill -= m_start;
            m_start = 0;
        }
        // Whatever the buffer's size, a frame that has not ended within the bound never will in time.
        if (m_fill >= m_maxFrame) ThrowFrameTooLong();
        if (m_fill == m_capacity) {
            std::size_t grown = m_capacity * 2;
            if (grown > m_maxFrame) grown = m_maxFrame;
            auto bigger = std::make_unique<char[]>(grown);
            std::memcpy(bigger.get(), m_buffer.get(), m_fill);
            m_buffer = std::move(bigger);
            m_capacity = grown;
        }
        const std::size_t room = m_capacity - m_fill;
        const int got = m_top->Read(m_buffer.get() + m_fill,
                                    room > 0x40000000 ? 0x40000000 : static_cast<int>(room), stopEvent);
        if (got <= 0) {
            if (!wait) return nullptr;
            continue;
        }
        if (m_counters) m_counters->received = m_source->GetTotal();
        if (m_buffer[0] != FS) throw Win32::CException(kPlace, "message doesn't start with <FS>");
        const std::size_t from = m_fill == 0 ? 1 : m_fill;
        m_fill += static_cast<std::size_t>(got);
        if (from < m_fill) end = FindFs(m_buffer.get() + from, m_buffer.get() + m_fill);
    }

    char* frame = m_buffer.get() + m_start;
    // Bytes left behind the previous frame are checked here: they were never read on their own.
    if (frame[0] != FS) throw Win32::CException(kPlace, "message doesn't start with <FS>");
    const std::size_t length = static_cast<std::size_t>(end - frame) + 1;
    if (length > m_maxFrame) ThrowFrameTooLong();
    CMessage* message =
        arena ? arena->Place(frame, static_cast<int>(length)) : new CMessage(frame, static_cast<int>(length));
    if (m_counters) m_counters->delivered += static_cast<LONG>(length);

    const std::size_t rest = m_fill - m_start - length;
    const bool compression =
        length == sizeof kCompressionOn - 1 && std::memcmp(frame, kCompressionOn, length) == 0;
    // The switch comes once a run: a later one is a message like any other.
    const bool ssl = length >= sizeof kSslOn - 1 && m_ssl && !m_secured &&
                     std::memcmp(frame, kSslOn, sizeof kSslOn - 1) == 0;
    CPushbackInputStream* below = nullptr;
    if (compression || ssl) {
        try {
            below = SwitchFilters(frame, length);
        } catch (...) {
            message->Release();
            throw;
        }
    }
    if (below) {
        // What came behind the switch belongs to the transformed stream: read it again through the new
        // filter, from the layer the filter reads.
        below->PushBack(frame + length, static_cast<int>(rest));
        m_start = m_fill = 0;
    } else if (rest == 0) {
        m_start = m_fill = 0;
    } else {
        m_start += length;
    }

    const std::size_t held = m_fill - m_start;
    if (m_capacity > kInitialCapacity && held < kInitialCapacity && length < kInitialCapacity) {
        auto smaller = std::make_unique<char[]>(kInitialCapacity);
        std::memcpy(smaller.get(), m_buffer.get() + m_start, held);
        m_buffer = std::move(smaller);
        m_capacity = kInitialCapacity;
        m_start = 0;
        m_fill = held;
    }
    return message;
}

void CMessageReader::ThrowFrameTooLong() const {
    char text[96];
    std::snprintf(text, sizeof text, "frame longer than %zu bytes", m_maxFrame);
    throw Win32::CException(kPlace, text);
}

CPushbackInputStream* CMessageReader::SwitchFilters(const char* frame, std::size_t length) {
    if (length == sizeof kCompressionOn - 1 && std::memcmp(frame, kCompressionOn, length) == 0) {
        if (!m_first) {
            m_first = std::make_unique<CZlibFilterInputStream>(m_pushback);
            m_top = m_first.get();
            return &m_pushback;
        }
        // Two filters are the most the chain holds: a further announcement switches nothing, and the
        // bytes behind it stay as they are.
        if (m_second) return nullptr;
        // Zlib over the first filter. The bytes behind the switch came out of the first filter already,
        // so they get a push-back layer of their own above it.
        m_secondPushback = std::make_unique<CPushbackInputStream>(*m_top);
        m_second = std::make_unique<CZlibFilterInputStream>(*m_secondPushback);
        m_top = m_second.get();
        return m_secondPushback.get();
    }
    m_second.reset();
    m_secondPushback.reset();
    m_first = std::make_unique<CSSLFilterInputStream>(m_pushback, *m_ssl, m_session);
    m_top = m_first.get();
    m_secured = true;
    return &m_pushback;
}

}  // namespace QvComm2
