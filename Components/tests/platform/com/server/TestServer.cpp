// A server library of one class for the component layer's tests: an event source whose events go to
// its connection point from a thread of its own, each with a number, a text and an array of both.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"
#include "platform/com/Objects.h"

namespace {

class CSource final : public ITestSource,
                      public platform::com::COnePointContainer,
                      public platform::com::CCounted {
public:
    CSource() : COnePointContainer(kTestEventsIid) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IUnknown::kIid || iid == ITestSource::kIid)
            *object = static_cast<ITestSource*>(this);
        else if (iid == IConnectionPointContainer::kIid)
            *object = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddReference(); }
    ULONG Release() override { return ReleaseReference(); }

    HRESULT FireFromThread(LONG count) override {
        // The thread holds a reference: the last one may be its own.
        AddRef();
        std::thread([this, count] {
            for (LONG i = 0; i < count; ++i) Fire(i);
            Release();
        }).detach();
        return S_OK;
    }
    HRESULT FireHere(LONG count) override {
        for (LONG i = 0; i < count; ++i) Fire(i);
        return S_OK;
    }
    HRESULT SinkCount(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(Point().SinkCount());
        return S_OK;
    }

private:
    // Event 1: (number, text "event <number>", array {number, text}); the server frees all after.
    void Fire(LONG number) {
        std::vector<VARIANT> arguments(3);
        for (VARIANT& v : arguments) VariantInit(&v);
        arguments[0].vt = VT_I4;
        arguments[0].lVal = number;
        arguments[1].vt = VT_BSTR;
        arguments[1].bstrVal = platform::AllocBstrFromCp1251("event " + std::to_string(number));
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
        LONG at = 0;
        SafeArrayPutElement(array, &at, &arguments[0]);
        at = 1;
        SafeArrayPutElement(array, &at, &arguments[1]);
        arguments[2].vt = VT_ARRAY | VT_VARIANT;
        arguments[2].parray = array;
        Point().Fire(1, arguments);
        for (VARIANT& v : arguments) VariantClear(&v);
    }
};

}  // namespace

#ifndef TEST_SERVER_WITHOUT_ENTRY
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
    static platform::com::CClassFactory factory([] { return static_cast<ITestSource*>(new CSource); });
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(clsid == kTestSourceClsid)) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}
#endif
