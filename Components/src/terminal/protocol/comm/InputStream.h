#pragma once

#include <memory>

#include "platform/kernel/Types.h"
#include "terminal/foundation/Exception.h"

namespace Win32 {
class CLogFile;
}

namespace QvComm2 {

class CSocket;

// The connection's stop event was signalled while a stream waited.
class CInterruptedException : public Win32::CException {
public:
    CInterruptedException(const char* where, const char* message) : Win32::CException(where, message) {}
};

// The three byte counters of a connection.
struct STrafficCounters {
    LONG received = 0;   // bytes taken from the socket
    LONG written = 0;    // bytes written to it
    LONG delivered = 0;  // bytes of frames handed on
};

// The connection's write operation: serialises every write on the socket. `length` -1 means a
// NUL-terminated text.
class IWriter {
public:
    virtual ~IWriter() = default;
    virtual bool Write(const char* bytes, int length, bool dump) = 0;
};

class CInputStream {
public:
    virtual ~CInputStream() = default;
    // Bytes placed in `buffer`; the blocking streams return at least 1 or throw.
    virtual int Read(char* buffer, int capacity, HANDLE stopEvent) = 0;
    virtual LONG GetTotal() const { return m_total; }

protected:
    LONG m_total = 0;
};

class CFilterInputStream : public CInputStream {
protected:
    explicit CFilterInputStream(CInputStream& inner) : m_inner(&inner) {}
    CInputStream* m_inner;
};

// Lets a reader hand back bytes it has taken; they are read again before the inner stream.
class CPushbackInputStream : public CFilterInputStream {
public:
    explicit CPushbackInputStream(CInputStream& inner) : CFilterInputStream(inner) {}
    int Read(char* buffer, int capacity, HANDLE stopEvent) override;
    void PushBack(const char* bytes, int count);
    int GetUnreadCount() const { return m_unread; }

private:
    std::unique_ptr<char[]> m_buffer;
    int m_position = 0;
    int m_unread = 0;
};

// Reads the socket in waits of 100 ms, watching the stop event. With an idle time-out above 0 a
// silent connection gets one ping after the time-out and fails after a second one; without a
// writer it fails after the first.
class CTcpInputStream : public CInputStream {
public:
    CTcpInputStream(CSocket& socket, Win32::CLogFile* dump, int idleTimeout, IWriter* writer);
    int Read(char* buffer, int capacity, HANDLE stopEvent) override;

    // The clock of the idle time-out; tests replace it to cross a time-out without waiting.
    using Clock = DWORD (*)();
    static Clock SetClock(Clock clock);

private:
    // One receive from the socket into the buffer, waiting out silence as Read says.
    int Receive(char* buffer, int capacity, HANDLE stopEvent);
    [[noreturn]] void ThrowReadError();

    // A read smaller than this receives this much and keeps the rest for the reads that follow: the
    // compression filter reads each block's two-byte header a byte at a time, and a wait and a
    // receive per byte would cost the connection thread most of its time.
    static constexpr int kChunk = 1 << 16;
    std::unique_ptr<char[]> m_chunk;
    int m_chunkAt = 0;
    int m_chunkEnd = 0;
    CSocket* m_socket;
    int m_idleTime = 0;
    int m_idleTimeout;
    Win32::CLogFile* m_dump;
    IWriter* m_writer;
};

// The texts of the read-error message.
const char* GetWinsockErrorText(int error);
const char* GetErrorStageText(int stage);

}  // namespace QvComm2
