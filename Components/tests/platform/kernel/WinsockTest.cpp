/*
 * Checks the translation of errno and resolver errors to Winsock numbers, and that each thread has
 * a last error of its own. The table maps both EPIPE and ECONNRESET to WSAECONNRESET, so the way
 * back is not unique.
 */
#include "platform/kernel/Winsock.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>
#include <thread>

namespace {

TEST(Winsock, ErrnoValuesGetTheirWinsockNumbers) {
    const struct {
        int err;
        int wsa;
    } cases[] = {
        {0, 0},
        {ECONNREFUSED, WSAECONNREFUSED},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ENOTSOCK, WSAENOTSOCK},
        {EADDRINUSE, WSAEADDRINUSE},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
        {EINTR, WSAEINTR},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::WinsockErrorFromErrno(c.err), c.wsa) << c.err;
    EXPECT_EQ(platform::WinsockErrorFromResolver(EAI_NONAME), WSAHOST_NOT_FOUND);
    EXPECT_EQ(platform::WinsockErrorFromResolver(EAI_AGAIN), WSATRY_AGAIN);
}

TEST(Winsock, TheLastErrorBelongsToTheThread) {
    errno = ECONNREFUSED;
    EXPECT_EQ(platform::SetWinsockErrorFromErrno(), WSAECONNREFUSED);
    int other = -1;
    std::thread([&] { other = WSAGetLastError(); }).join();
    // The new thread starts with no error, although this one has just set its own.
    EXPECT_EQ(other, 0);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    // Leaves no error behind for later tests on this thread.
    WSASetLastError(0);
}

}  // namespace
