#include "platform/com/Com.h"

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/crypto/Registry.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/Module.h"

namespace {

// The registry editor's name for a key's default value.
constexpr char kDefaultValue[] = "@";

struct SApartment {
    std::mutex lock;
    std::thread::id thread;
    int entries = 0;
    platform::com::Dispatcher dispatch;
};

SApartment& Apartment() {
    static SApartment apartment;
    return apartment;
}

// The server libraries stay loaded for the process's life, as the objects they made may.
HMODULE LoadServer(const std::string& library) {
    static std::mutex lock;
    static std::map<std::string, HMODULE> loaded;
    std::lock_guard<std::mutex> guard(lock);
    if (const auto found = loaded.find(library); found != loaded.end()) return found->second;
    HMODULE module = LoadLibrary(library.c_str());
    if (module) loaded[library] = module;
    return module;
}

}  // namespace

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    std::string library;
    if (!(context & CLSCTX_INPROC_SERVER) || !platform::com::FindInprocServer(clsid, library))
        return REGDB_E_CLASSNOTREG;
    // Only a full path: a bare name would be looked for beside the program, a relative one beside
    // whatever the current folder is.
    if (library.empty() || library.front() != '/') return CO_E_DLLNOTFOUND;
    HMODULE module = LoadServer(library);
    if (!module) return CO_E_DLLNOTFOUND;
    auto get = reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"));
    if (!get) return CO_E_ERRORINDLL;
    platform::com::ComPtr<IClassFactory> factory;
    const HRESULT found = get(clsid, IClassFactory::kIid, factory.ReceiveVoid());
    if (FAILED(found)) return found;
    if (!factory) return CO_E_ERRORINDLL;
    return factory->CreateInstance(outer, iid, object);
}

HRESULT OleRun(IUnknown* object) { return object ? S_OK : E_INVALIDARG; }

HRESULT CoInitializeEx(void*, DWORD model) {
    if (!(model & COINIT_APARTMENTTHREADED)) return S_OK;
    SApartment& a = Apartment();
    std::lock_guard<std::mutex> guard(a.lock);
    if (a.entries > 0 && a.thread != std::this_thread::get_id()) return S_FALSE;
    a.thread = std::this_thread::get_id();
    return a.entries++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    SApartment& a = Apartment();
    platform::com::Dispatcher gone;  // destroyed outside the lock
    std::lock_guard<std::mutex> guard(a.lock);
    if (a.entries == 0 || a.thread != std::this_thread::get_id()) return;
    if (--a.entries > 0) return;
    a.thread = {};
    gone = std::move(a.dispatch);
}

namespace platform::com {

void SetApartmentDispatcher(Dispatcher dispatch) {
    SApartment& a = Apartment();
    std::lock_guard<std::mutex> guard(a.lock);
    if (a.entries > 0 && a.thread == std::this_thread::get_id()) std::swap(a.dispatch, dispatch);
}

Dispatcher ApartmentDispatcher() {
    SApartment& a = Apartment();
    std::lock_guard<std::mutex> guard(a.lock);
    return a.entries > 0 && a.thread == std::this_thread::get_id() ? a.dispatch : Dispatcher();
}

bool InApartment() {
    SApartment& a = Apartment();
    std::lock_guard<std::mutex> guard(a.lock);
    return a.entries > 0 && a.thread == std::this_thread::get_id();
}

std::string InprocServerKey(REFCLSID clsid) {
    return "Software\\Classes\\CLSID\\" + GuidText(clsid) + "\\InprocServer32";
}

LONG RegisterInprocServer(REFCLSID clsid, const std::string& library) {
    platform::crypto::Registry registry(platform::crypto::Location::CurrentUser);
    return registry.SetValue(InprocServerKey(clsid), kDefaultValue, REG_SZ, library.c_str(),
                             static_cast<DWORD>(library.size() + 1));
}

LONG UnregisterInprocServer(REFCLSID clsid) {
    platform::crypto::Registry registry(platform::crypto::Location::CurrentUser);
    return registry.DeleteKey("Software\\Classes\\CLSID\\" + GuidText(clsid));
}

bool FindInprocServer(REFCLSID clsid, std::string& library) {
    const platform::crypto::Registry registry(platform::crypto::Location::CurrentUser);
    DWORD type = 0, size = 0;
    const std::string key = InprocServerKey(clsid);
    const LONG probed = registry.QueryValue(key, kDefaultValue, &type, nullptr, &size);
    if ((probed != ERROR_SUCCESS && probed != ERROR_MORE_DATA) || type != REG_SZ) return false;
    std::vector<char> data(size + 1, '\0');
    if (registry.QueryValue(key, kDefaultValue, &type, data.data(), &size) != ERROR_SUCCESS) return false;
    library.assign(data.data());
    return true;
}

}  // namespace platform::com
