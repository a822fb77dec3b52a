#pragma once
// Our component object layer in place of the system's. A class is served by a library of ours that
// the per-user registry names under "Software\Classes\CLSID\{class id}\InprocServer32" (its default
// value, "@" in the registry file, the library's full path) and that exports DllGetClassObject;
// CoCreateInstance loads it by that path and keeps it loaded. The GUI thread's apartment takes the
// calls that a server's own threads make on its event sinks (DispEvent.h); OleRun has nothing to
// start here.

#include <functional>
#include <string>

#include "platform/kernel/Unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108);

struct IClassFactory : IUnknown {
    static constexpr IID kIid = {
        0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

// What a server library exports.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);

// Only in-process servers exist here: a context without CLSCTX_INPROC_SERVER finds no class.
// REGDB_E_CLASSNOTREG without a registration, CO_E_DLLNOTFOUND when the library named is no full
// path or cannot be loaded, CO_E_ERRORINDLL when it exports no DllGetClassObject; else what the
// library answers.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Our servers run once created: S_OK for any object, E_INVALIDARG for none.
HRESULT OleRun(IUnknown* object);
// COINIT_APARTMENTTHREADED makes the calling thread the process's one apartment (S_OK, S_FALSE when it
// is already); another thread asking for one stays multithreaded (S_FALSE). Each call is matched by
// CoUninitialize.
HRESULT CoInitializeEx(void* reserved, DWORD model);
void CoUninitialize();

namespace platform::com {

// Runs work on the apartment's thread, later, in the order handed.
using Dispatcher = std::function<void(std::function<void()>)>;
// How other threads hand calls to the apartment of the calling thread (its message loop's queue);
// nothing when the thread has no apartment. Empty: calls run on whichever thread makes them.
void SetApartmentDispatcher(Dispatcher dispatch);
// The dispatcher of the calling thread's apartment; empty when it has none or no dispatcher.
Dispatcher ApartmentDispatcher();
// The apartment's thread is the calling one.
bool InApartment();

// The registry key of a class's in-process server.
std::string InprocServerKey(REFCLSID clsid);
// The class's library, a full path (CP1251), in the per-user registry; ERROR_SUCCESS when written.
LONG RegisterInprocServer(REFCLSID clsid, const std::string& library);
// The class's key and everything under it; ERROR_FILE_NOT_FOUND when there was none.
LONG UnregisterInprocServer(REFCLSID clsid);
// The library the registry names for the class; false without one.
bool FindInprocServer(REFCLSID clsid, std::string& library);

}  // namespace platform::com
