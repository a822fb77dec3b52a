/*
 * Supplies the bottom of the stream stack: a socket reader that waits out silence, and a filter
 * that lets bytes be handed back. Socket bytes go through Receive, which watches the stop event,
 * the idle time and errors; small reads are then served from a chunk kept between calls. Failures
 * leave as exceptions, so a normal return from the socket reader carries at least one byte.
 */
#include "terminal/protocol/comm/InputStream.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Winsock.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/comm/Socket.h"

namespace QvComm2 {

int CPushbackInputStream::Read(char* buffer, int capacity, HANDLE stopEvent) {
    // Handed-back bytes are returned alone, even when fewer than asked for: topping up from the
    // inner stream could block while data is already available.
    if (m_unread > 0) {
        const int n = capacity < m_unread ? capacity : m_unread;
        std::memcpy(buffer, m_buffer.get() + m_position, static_cast<std::size_t>(n));
        m_position += n;
        m_unread -= n;
        if (m_unread == 0) {
            m_buffer.reset();
            m_position = 0;
        }
        return n;
    }
    return m_inner->Read(buffer, capacity, stopEvent);
}

void CPushbackInputStream::PushBack(const char* bytes, int count) {
    if (count <= 0) return;
    if (!m_buffer) {
        m_buffer = std::make_unique<char[]>(static_cast<std::size_t>(count));
        m_position = count;
        m_unread = 0;
    } else if (m_position < count) {
        // The gap before the unread bytes is too small, so they move behind a new gap of exactly
        // `count`. With position 2, 1 byte unread and 4 handed back, the new buffer holds 5: the
        // old byte goes to index 4 and the new ones to 0 to 3, to be read first.
        auto grown = std::make_unique<char[]>(static_cast<std::size_t>(count + m_unread));
        std::memcpy(grown.get() + count, m_buffer.get() + m_position, static_cast<std::size_t>(m_unread));
        m_buffer = std::move(grown);
        m_position = count;
    }
    std::memcpy(m_buffer.get() + m_position - count, bytes, static_cast<std::size_t>(count));
    m_position -= count;
    m_unread += count;
}

namespace {
std::atomic<CTcpInputStream::Clock> g_clock{&::GetTickCount};
constexpr DWORD kReceiveWait = 100;
constexpr const char* kTcpPlace = "QvComm2::CTcpInputStream::Read";
}  // namespace

// Returns the previous clock so that the caller can restore it; null selects the system tick
// count. A Receive already under way keeps the clock it loaded, so its differences never mix two
// clocks.
CTcpInputStream::Clock CTcpInputStream::SetClock(Clock clock) {
    return g_clock.exchange(clock ? clock : &::GetTickCount);
}

CTcpInputStream::CTcpInputStream(CSocket& socket, Win32::CLogFile* dump, int idleTimeout, IWriter* writer)
    : m_socket(&socket), m_idleTimeout(idleTimeout), m_dump(dump), m_writer(writer) {}

int CTcpInputStream::Read(char* buffer, int capacity, HANDLE stopEvent) {
    // Refills only an empty chunk, which keeps the byte order. If Receive throws, both indexes are
    // still equal and the chunk stays empty.
    if (m_chunkAt == m_chunkEnd && capacity < kChunk) {
        if (!m_chunk) m_chunk = std::make_unique<char[]>(kChunk);
        m_chunkEnd = Receive(m_chunk.get(), kChunk, stopEvent);
        m_chunkAt = 0;
    }
    // Reached with an empty chunk only for reads of at least kChunk, which go straight into the
    // caller's buffer without a second copy.
    if (m_chunkAt == m_chunkEnd) return Receive(buffer, capacity, stopEvent);
    const int n = capacity < m_chunkEnd - m_chunkAt ? capacity : m_chunkEnd - m_chunkAt;
    std::memcpy(buffer, m_chunk.get() + m_chunkAt, static_cast<std::size_t>(n));
    m_chunkAt += n;
    return n;
}

int CTcpInputStream::Receive(char* buffer, int capacity, HANDLE stopEvent) {
    const Clock clock = g_clock.load();
    DWORD lastActivity = clock();
    bool pingSent = false;
    int result;
    for (;;) {
        // Checked before each wait, so a stop is noticed after about one kReceiveWait even on a
        // silent connection.
        if (stopEvent && ::WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0)
            throw CInterruptedException(kTcpPlace, "Tcp connection interrupted by EventShutdown");
        result = m_socket->Receive(buffer, capacity, kReceiveWait);
        if (result < 0) ThrowReadError();
        if (m_idleTimeout <= 0) {
            if (result > 0) break;
            continue;
        }
        const DWORD now = clock();
        // An empty wait adds its measured length; the unsigned difference stays right when the
        // tick count wraps to 0. With a time-out of 30000, the ping goes out just past 30 seconds
        // of silence and the failure follows after about 30 more.
        if (result == 0) {
            m_idleTime += static_cast<int>(now - lastActivity);
        } else {
            m_idleTime = 0;
            pingSent = false;
        }
        lastActivity = now;
        if (result > 0) break;
        if (m_idleTime > m_idleTimeout) {
            // Without a write operation no ping can ask the peer for a sign of life: the silence is
            // the time-out, not a socket error.
            if (pingSent || !m_writer) throw Win32::CException(kTcpPlace, "FAILED: timeout");
            CRequestText ping(128);
            ping.Fs("100").Gs("50").Fs(nullptr);
            if (!m_writer->Write(ping.GetBytes(), ping.GetLength(), true)) ThrowReadError();
            m_idleTime = 0;
            // Read afresh, so that time spent in the write does not count as silence.
            lastActivity = clock();
            pingSent = true;
        }
    }
    // Counts bytes when they leave the socket, including those still waiting in the chunk.
    m_total += result;
    return result;
}

void CTcpInputStream::ThrowReadError() {
    // Both codes are taken before the formatting and text lookups, which could change the last
    // error.
    const int stage = m_socket->GetError();
    const int wsa = ::WSAGetLastError();
    char head[160];
    std::snprintf(head, sizeof head, "FAILED: Read Error (SOCKET_ERROR), m_Error %d, WSAError:%d, ", stage,
                  wsa);
    std::string text = head;
    text += GetWinsockErrorText(wsa);
    if (const char* stageText = GetErrorStageText(stage)) {
        text += ", Error Stage: ";
        text += stageText;
    }
    if (m_dump) m_dump->Write("\n\nOut: ", text.c_str());
    throw Win32::CException(kTcpPlace, text.c_str());
}

}  // namespace QvComm2
