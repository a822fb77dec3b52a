/*
 * Turns the numbers a failed socket operation leaves behind into fixed English text. An error code
 * is searched for in a table of Winsock and Win32 codes; a stage, numbered like
 * CSocket::ReceiveError, is the position in an array. The two lookups share no state and return
 * pointers to literals, which the caller neither frees nor needs to copy. They differ on unknown
 * input: the first still gives a text, the second gives null.
 */
#include "terminal/protocol/comm/InputStream.h"

namespace QvComm2 {
namespace {

struct SErrorText {
    int code;
    const char* text;
};

// The lookup compares entry by entry, so the order is free: 8 and 995 stand behind the 11000
// range. If a code were listed twice, the first entry would win.
const SErrorText kWinsockTexts[] = {
    {0, "No error"},
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open sockets"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Net connection reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references, can't splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network subsystem is unavailable"},
    {10092, "Winsock version not supported"},
    {10093, "Winsock not yet initialized"},
    {11001, "Host not found"},
    {11002, "Non-authoritative host not found"},
    {11003, "Non-recoverable errors"},
    {11004, "Valid name, no data record of requested type"},
    {10101, "Graceful disconnect in progress"},
    {10107, "System call failure"},
    {8, "Insufficient memory available"},
    {995, "Overlapped operation aborted"},
    {996, "Overlapped I/O object not signalled"},
    {997, "Overlapped I/O will complete later"},
    {87, "One or more parameters are invalid"},
    {6, "Event object handle not valid"},
};

// The position is the key here: 3 is PeerClosed and reads "gracefully closed". Inserting a text in
// the middle would shift the ones behind it.
const char* const kStageTexts[] = {"unknown",           "socket not valid", "select failed",
                                   "gracefully closed", "recv error",       "readfds unmarked"};

}  // namespace

// 10060 gives "Connection timed out". A receive stage does not belong here: 1 to 5 are not in the
// table and would come out as "Unknown error".
const char* GetWinsockErrorText(int error) {
    for (const SErrorText& e : kWinsockTexts)
        if (e.code == error) return e.text;
    return "Unknown error";
}

// The range is tested before the array is indexed, so -1 and 6 give null. The bound 5 is the last
// index of kStageTexts and has to move with it.
const char* GetErrorStageText(int stage) { return stage >= 0 && stage <= 5 ? kStageTexts[stage] : nullptr; }

}  // namespace QvComm2
