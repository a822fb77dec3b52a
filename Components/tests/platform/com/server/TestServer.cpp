// A server library of one class for the component layer's tests: an event source whose events go to
// its connection point from a thread of its own, each with a number, a text and an array of both.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"
#include "platform/com/ConnectionPoint.h"

namespace {

class CSource final : public ITestSource, public IConnectionPointContainer {
public:
    CSource() : m_point(*this, kTestEventsIid) {}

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
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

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
        *count = static_cast<LONG>(m_point.SinkCount());
        return S_OK;
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (points) *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (!point) return E_POINTER;
        *point = nullptr;
        if (!(iid == kTestEventsIid)) return CONNECT_E_NOCONNECTION;
        m_point.AddRef();
        *point = &m_point;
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
        m_point.Fire(1, arguments);
        for (VARIANT& v : arguments) VariantClear(&v);
    }

    std::atomic<ULONG> m_references{1};
    platform::com::CConnectionPoint m_point;
};

class CFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IUnknown::kIid) && !(iid == IClassFactory::kIid)) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* made = new CSource;
        const HRESULT result = made->QueryInterface(iid, object);
        made->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

#ifndef TEST_SERVER_WITHOUT_ENTRY
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
    static CFactory factory;
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(clsid == kTestSourceClsid)) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}
#endif
