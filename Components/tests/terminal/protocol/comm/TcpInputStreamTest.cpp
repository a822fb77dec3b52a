#include "terminal/protocol/comm/InputStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/Sync.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/foundation/Sync.h"
#include "terminal/protocol/LoopbackPeer.h"
#include "terminal/protocol/comm/Socket.h"

namespace {

using protocol_test::CLoopbackPeer;
using protocol_test::ReadBytes;
using protocol_test::WriteBytes;
using QvComm2::CSocket;
using QvComm2::CTcpInputStream;

class CRecordingWriter : public QvComm2::IWriter {
public:
    bool Write(const char* bytes, int length, bool dump) override {
        frames.emplace_back(bytes, static_cast<std::size_t>(length));
        dumped = dump;
        return ok;
    }
    std::vector<std::string> frames;
    bool dumped = false;
    bool ok = true;
};

// Every look at the clock moves it on by a second, so idle time-outs pass in a few receive waits.
std::atomic<DWORD> g_now{0};
DWORD FastClock() { return g_now += 1000; }

struct FastClockScope {
    FastClockScope() { CTcpInputStream::SetClock(&FastClock); }
    ~FastClockScope() { CTcpInputStream::SetClock(nullptr); }
};

std::string ErrorOf(CTcpInputStream& stream, HANDLE stop = nullptr) {
    char buffer[64];
    try {
        stream.Read(buffer, sizeof buffer, stop);
    } catch (const QvComm2::CInterruptedException& e) {
        return std::string("interrupted: ") + e.GetMessage();
    } catch (const Win32::CException& e) {
        return e.GetMessage();
    }
    return "no error";
}

TEST(TcpInputStream, PingsOnceWhenIdleThenFails) {
    FastClockScope fast;
    // The ping goes out and the silence goes on; the ping cannot be written; there is nothing to
    // write it with, so the silence is the time-out it is and no socket error.
    struct Case {
        bool hasWriter;
        bool writable;
        const char* error;
        std::size_t pings;
    };
    const Case cases[] = {
        {true, true, "FAILED: timeout", 1},
        {true, false, "FAILED: Read Error (SOCKET_ERROR)", 1},
        {false, false, "FAILED: timeout", 0},
    };
    for (const Case& c : cases) {
        CLoopbackPeer silent([](int fd) { ReadBytes(fd, 1); });
        CSocket socket;
        socket.Create();
        ASSERT_EQ(socket.Connect("127.0.0.1", silent.Port()), 0);
        CRecordingWriter writer;
        writer.ok = c.writable;
        CTcpInputStream stream(socket, nullptr, 3000, c.hasWriter ? &writer : nullptr);
        const std::string error = ErrorOf(stream);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        ASSERT_EQ(writer.frames.size(), c.pings);
        if (c.pings) {
            EXPECT_EQ(writer.frames[0], "\034100\03550\034");
            EXPECT_TRUE(writer.dumped);
        }
        socket.Send("x", 1, 100);
    }
}

TEST(TcpInputStream, BytesResetTheIdleClockAndAreCounted) {
    FastClockScope fast;
    CLoopbackPeer peer([](int fd) {
        WriteBytes(fd, "abc");
        ReadBytes(fd, 1);
    });
    CSocket socket;
    socket.Create();
    ASSERT_EQ(socket.Connect("127.0.0.1", peer.Port()), 0);
    CRecordingWriter writer;
    CTcpInputStream stream(socket, nullptr, 3000, &writer);
    char buffer[16];
    EXPECT_EQ(stream.Read(buffer, sizeof buffer, nullptr), 3);
    EXPECT_EQ(stream.GetTotal(), 3);
    // A new read starts with its own allowance: one ping, then the time-out.
    EXPECT_EQ(ErrorOf(stream), "FAILED: timeout");
    EXPECT_EQ(writer.frames.size(), 1u);
    socket.Send("x", 1, 100);
}

TEST(TcpInputStream, PeerClosingGivesTheGracefullyClosedStageAndDumpsIt) {
    testing_support::TempDir dir;
    Win32::CLogFile dump("dump", true, dir.folder().c_str(), 0, nullptr);
    CLoopbackPeer closing([](int) {});
    CSocket socket;
    socket.Create();
    ASSERT_EQ(socket.Connect("127.0.0.1", closing.Port()), 0);
    closing.Join();
    CTcpInputStream stream(socket, &dump, 0, nullptr);
    const std::string error = ErrorOf(stream);
    EXPECT_EQ(
        error,
        "FAILED: Read Error (SOCKET_ERROR), m_Error 3, WSAError:0, No error, Error Stage: gracefully closed");
    EXPECT_NE(testing_support::ReadAll(dump.GetPath()).find(error), std::string::npos);
}

TEST(TcpInputStream, StopEventWinsOverPendingData) {
    CLoopbackPeer peer([](int fd) {
        WriteBytes(fd, "pending");
        ReadBytes(fd, 1);
    });
    CSocket socket;
    socket.Create();
    ASSERT_EQ(socket.Connect("127.0.0.1", peer.Port()), 0);
    ::Sleep(50);
    CTcpInputStream stream(socket, nullptr, 0, nullptr);
    Win32::CManualResetEvent stop(true);
    EXPECT_EQ(ErrorOf(stream, stop.GetHandle()), "interrupted: Tcp connection interrupted by EventShutdown");

    // Without a time-out the stream waits on a quiet socket until the stop comes.
    Win32::CManualResetEvent later(false);
    char buffer[16];
    ASSERT_EQ(stream.Read(buffer, sizeof buffer, later.GetHandle()), 7);
    std::thread stopper([&] {
        ::Sleep(300);
        later.Set();
    });
    EXPECT_EQ(ErrorOf(stream, later.GetHandle()), "interrupted: Tcp connection interrupted by EventShutdown");
    stopper.join();
    socket.Send("x", 1, 100);
}

}  // namespace
