#pragma once

#include <cstddef>
#include <memory>

#include "terminal/protocol/comm/InputStream.h"
#include "terminal/protocol/comm/Message.h"

namespace QvComm2 {

class ISSLBinding;

// Cuts FS-framed messages out of the connection's byte stream and switches the zlib and SSL filters
// in when the server announces them in band. One reader per run of the connection thread.
class CMessageReader {
public:
    // A read takes what the socket holds up to this much: a burst of small frames is cut from one
    // read and handed on together.
    static constexpr int kInitialCapacity = 64 * 1024;
    static constexpr std::size_t kDefaultMaxFrame = 64u << 20;

    CMessageReader(CInputStream& source, STrafficCounters* counters, ISSLBinding* ssl, const DWORD* session);
    ~CMessageReader();
    CMessageReader(const CMessageReader&) = delete;
    CMessageReader& operator=(const CMessageReader&) = delete;

    // The next message, owned by the caller (count 1), placed in `arena` when one is given; null
    // when the stream delivered nothing and `wait` is false. A frame longer than the bound ends the
    // connection with an exception.
    CMessage* GetMessage(HANDLE stopEvent, bool wait, CFrameArena* arena = nullptr);
    // A whole frame is held: the next GetMessage reads nothing.
    bool HasFrame() const;

    void SetMaxFrameSize(std::size_t bytes) { m_maxFrame = bytes; }
    std::size_t GetCapacity() const { return m_capacity; }
    bool IsCompressed() const;
    bool IsSecured() const { return m_secured; }

private:
    // The push-back layer that the new filter reads, or null when nothing was switched.
    CPushbackInputStream* SwitchFilters(const char* frame, std::size_t length);
    [[noreturn]] void ThrowFrameTooLong() const;

    CInputStream* m_source;
    CPushbackInputStream m_pushback;
    std::unique_ptr<CInputStream> m_first;
    std::unique_ptr<CPushbackInputStream> m_secondPushback;
    std::unique_ptr<CInputStream> m_second;
    CInputStream* m_top;
    ISSLBinding* m_ssl;
    const DWORD* m_session;
    STrafficCounters* m_counters;
    bool m_secured = false;

    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_start = 0;  // where the next frame begins
    std::size_t m_fill = 0;
    std::size_t m_maxFrame = kDefaultMaxFrame;
    // Where the next frame ends as HasFrame found it; 0 when not looked for.
    mutable std::size_t m_nextEnd = 0;
};

}  // namespace QvComm2
