/*
 * Keeps a last socket error for each thread and translates POSIX errno values and getaddrinfo
 * results into Winsock numbers. The two translators only return a number. SetWinsockErrorFromErrno
 * also stores it, where WSAGetLastError on the same thread finds it.
 */
#include "platform/kernel/Winsock.h"

#include <netdb.h>

#include <cerrno>

namespace {
thread_local int t_lastError = 0;
}

int WSAGetLastError() { return t_lastError; }
void WSASetLastError(int error) { t_lastError = error; }

namespace platform {

int WinsockErrorFromErrno(int err) {
    struct Pair {
        int err;
        int wsa;
    };
    static constexpr Pair kMap[] = {
        {0, 0},
        {EINTR, WSAEINTR},
        {EBADF, WSAEBADF},
        {EACCES, WSAEACCES},
        {EPERM, WSAEACCES},
        {EFAULT, WSAEFAULT},
        {EINVAL, WSAEINVAL},
        {EMFILE, WSAEMFILE},
        {ENFILE, WSAEMFILE},
        {EWOULDBLOCK, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEINPROGRESS},
        {EALREADY, WSAEALREADY},
        {ENOTSOCK, WSAENOTSOCK},
        {EDESTADDRREQ, WSAEDESTADDRREQ},
        {EMSGSIZE, WSAEMSGSIZE},
        {EPROTOTYPE, WSAEPROTOTYPE},
        {ENOPROTOOPT, WSAENOPROTOOPT},
        {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
        {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
        {EOPNOTSUPP, WSAEOPNOTSUPP},
        {EPFNOSUPPORT, WSAEPFNOSUPPORT},
        {EAFNOSUPPORT, WSAEAFNOSUPPORT},
        {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ENETDOWN, WSAENETDOWN},
        {ENETUNREACH, WSAENETUNREACH},
        {ENETRESET, WSAENETRESET},
        {ECONNABORTED, WSAECONNABORTED},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ENOBUFS, WSAENOBUFS},
        {ENOMEM, WSAENOBUFS},
        {EISCONN, WSAEISCONN},
        {ENOTCONN, WSAENOTCONN},
        {ESHUTDOWN, WSAESHUTDOWN},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNREFUSED, WSAECONNREFUSED},
        {ELOOP, WSAELOOP},
        {ENAMETOOLONG, WSAENAMETOOLONG},
        {EHOSTDOWN, WSAEHOSTDOWN},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
    };
    // Several errno values may share one Winsock number, so the mapping cannot be reversed: EPERM
    // and EACCES both give WSAEACCES, 10013.
    for (const Pair& p : kMap)
        if (p.err == err) return p.wsa;
    return err;
}

int SetWinsockErrorFromErrno() {
    // Reads errno before anything else runs, since a later library call could overwrite it.
    const int wsa = WinsockErrorFromErrno(errno);
    WSASetLastError(wsa);
    return wsa;
}

// The result is returned but not stored as the thread's last error.
int WinsockErrorFromResolver(int gaiError) {
    switch (gaiError) {
        case 0:
            return 0;
        case EAI_AGAIN:
            return WSATRY_AGAIN;
        case EAI_FAIL:
            return WSANO_RECOVERY;
        case EAI_NODATA:
            return WSANO_DATA;
        // With EAI_SYSTEM the real cause is in errno, so this has to run straight after the failed
        // lookup.
        case EAI_SYSTEM:
            return WinsockErrorFromErrno(errno);
        // Every other resolver code, EAI_NONAME among them, becomes WSAHOST_NOT_FOUND.
        default:
            return WSAHOST_NOT_FOUND;
    }
}

}  // namespace platform
