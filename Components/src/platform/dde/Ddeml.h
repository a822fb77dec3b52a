#pragma once
// The dynamic data exchange library: instances, string and data handles, name services,
// conversations and transactions, with the Windows numbers. Programs of one user meet over sockets
// in a folder of the user's run-time directory (0700, each socket 0600); a service is one socket
// named after it. Callbacks run on the thread that owns the instance, inside DdeDispatch (or inside
// a transaction it waits for): the owner polls DdeGetEventFd and dispatches when it is readable.

#include "platform/kernel/Types.h"
#include "platform/ui/Clipboard.h"  // CF_TEXT

using HSZ = struct HSZ__*;
using HCONV = struct HCONV__*;
using HDDEDATA = struct HDDEDATA__*;
using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                                 HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

struct CONVCONTEXT {
    UINT cb;
    UINT wFlags;
    UINT wCountryID;
    int iCodePage;
    DWORD dwLangID;
    DWORD dwSecurity;
};

constexpr UINT XCLASS_BOOL = 0x1000;
constexpr UINT XCLASS_DATA = 0x2000;
constexpr UINT XCLASS_FLAGS = 0x4000;
constexpr UINT XCLASS_NOTIFICATION = 0x8000;
constexpr UINT XTYPF_NOBLOCK = 0x0002;

constexpr UINT XTYP_ERROR = 0x0000 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_ADVDATA = 0x0010 | XCLASS_FLAGS;
constexpr UINT XTYP_ADVREQ = 0x0020 | XCLASS_DATA | XTYPF_NOBLOCK;
constexpr UINT XTYP_ADVSTART = 0x0030 | XCLASS_BOOL;
constexpr UINT XTYP_ADVSTOP = 0x0040 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_EXECUTE = 0x0050 | XCLASS_FLAGS;
constexpr UINT XTYP_CONNECT = 0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK;
constexpr UINT XTYP_CONNECT_CONFIRM = 0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_POKE = 0x0090 | XCLASS_FLAGS;
constexpr UINT XTYP_REQUEST = 0x00B0 | XCLASS_DATA;
constexpr UINT XTYP_DISCONNECT = 0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;

constexpr DWORD TIMEOUT_ASYNC = 0xFFFFFFFF;
constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;
constexpr UINT DNS_REGISTER = 0x0001;
constexpr UINT DNS_UNREGISTER = 0x0002;
constexpr int CP_WINANSI = 1004;
constexpr UINT DDE_FACK = 0x8000;
constexpr UINT DDE_FBUSY = 0x4000;
constexpr UINT DDE_FNOTPROCESSED = 0x0000;

constexpr UINT DMLERR_NO_ERROR = 0;
constexpr UINT DMLERR_ADVACKTIMEOUT = 0x4000;
constexpr UINT DMLERR_BUSY = 0x4001;
constexpr UINT DMLERR_DATAACKTIMEOUT = 0x4002;
constexpr UINT DMLERR_DLL_NOT_INITIALIZED = 0x4003;
constexpr UINT DMLERR_DLL_USAGE = 0x4004;
constexpr UINT DMLERR_EXECACKTIMEOUT = 0x4005;
constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
constexpr UINT DMLERR_LOW_MEMORY = 0x4007;
constexpr UINT DMLERR_MEMORY_ERROR = 0x4008;
constexpr UINT DMLERR_NOTPROCESSED = 0x4009;
constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400a;
constexpr UINT DMLERR_POKEACKTIMEOUT = 0x400b;
constexpr UINT DMLERR_POSTMSG_FAILED = 0x400c;
constexpr UINT DMLERR_REENTRANCY = 0x400d;
constexpr UINT DMLERR_SERVER_DIED = 0x400e;
constexpr UINT DMLERR_SYS_ERROR = 0x400f;
constexpr UINT DMLERR_UNADVACKTIMEOUT = 0x4010;
constexpr UINT DMLERR_UNFOUNDQUEUEID = 0x4011;

#define TESSAMAR_DDE_API extern "C" __attribute__((visibility("default")))

TESSAMAR_DDE_API UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD commands, DWORD reserved);
TESSAMAR_DDE_API BOOL DdeUninitialize(DWORD instance);
TESSAMAR_DDE_API UINT DdeGetLastError(DWORD instance);

TESSAMAR_DDE_API HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int codePage);
TESSAMAR_DDE_API BOOL DdeFreeStringHandle(DWORD instance, HSZ handle);
TESSAMAR_DDE_API BOOL DdeKeepStringHandle(DWORD instance, HSZ handle);
// Copies at most size - 1 characters and a zero; without a buffer, answers the length.
TESSAMAR_DDE_API DWORD DdeQueryStringA(DWORD instance, HSZ handle, char* buffer, DWORD size, int codePage);
// 0 when equal (without regard to case), -1 or 1 otherwise.
TESSAMAR_DDE_API int DdeCmpStringHandles(HSZ first, HSZ second);

TESSAMAR_DDE_API HDDEDATA DdeCreateDataHandle(DWORD instance, const BYTE* data, DWORD size, DWORD offset,
                                              HSZ item, UINT format, UINT commands);
TESSAMAR_DDE_API DWORD DdeGetData(HDDEDATA data, BYTE* buffer, DWORD size, DWORD offset);
TESSAMAR_DDE_API BYTE* DdeAccessData(HDDEDATA data, DWORD* size);
TESSAMAR_DDE_API BOOL DdeUnaccessData(HDDEDATA data);
TESSAMAR_DDE_API BOOL DdeFreeDataHandle(HDDEDATA data);

TESSAMAR_DDE_API HDDEDATA DdeNameService(DWORD instance, HSZ service, HSZ reserved, UINT command);
TESSAMAR_DDE_API HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, const CONVCONTEXT* context);
TESSAMAR_DDE_API BOOL DdeDisconnect(HCONV conversation);
// data null with size 0 sends nothing; size (DWORD)-1 hands over the data handle `data`.
TESSAMAR_DDE_API HDDEDATA DdeClientTransaction(const BYTE* data, DWORD size, HCONV conversation, HSZ item,
                                               UINT format, UINT type, DWORD timeout, DWORD* result);
TESSAMAR_DDE_API BOOL DdePostAdvise(DWORD instance, HSZ topic, HSZ item);

// Not of the Windows library: the descriptor that is readable while the instance has work, and the
// call that does the work (callbacks included) on the owner's thread. DdeDispatch answers how many
// messages it handled.
TESSAMAR_DDE_API int DdeGetEventFd(DWORD instance);
TESSAMAR_DDE_API int DdeDispatch(DWORD instance);
// The folder of the user's sockets: $XDG_RUNTIME_DIR/tessamar-dde, else /tmp/tessamar-dde-<uid>.
TESSAMAR_DDE_API DWORD DdeGetSocketFolder(char* buffer, DWORD size);
