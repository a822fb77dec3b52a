#pragma once
// The parts every server object of ours repeats: counted references, dispatch interfaces without
// type information (their virtual tables are the interface), a container of one connection point,
// and the class factory that DllGetClassObject hands out.

#include <atomic>
#include <functional>

#include "platform/com/ConnectionPoint.h"

namespace platform::com {

// Deletes itself at the last Release; TryAddRef refuses an object whose last reference went already
// (one that waits to leave a list its server keeps).
class CCounted {
public:
    virtual ~CCounted() = default;
    ULONG AddReference() { return ++m_references; }
    ULONG ReleaseReference() {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    bool TryAddRef() {
        ULONG n = m_references.load();
        while (n != 0)
            if (m_references.compare_exchange_weak(n, n + 1)) return true;
        return false;
    }

private:
    std::atomic<ULONG> m_references{1};
};

// A dispatch interface without type information or names; Invoke answers DISP_E_MEMBERNOTFOUND
// unless the object takes calls by number.
template <class I = IDispatch>
class CDispatchWithoutTypes : public I {
public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
};

// A server object's one connection point, for one event interface.
class COnePointContainer : public IConnectionPointContainer {
public:
    explicit COnePointContainer(REFIID events) : m_point(*this, events) {}
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    // CONNECT_E_NOCONNECTION for any other interface.
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    CConnectionPoint& Point() { return m_point; }

private:
    CConnectionPoint m_point;
};

// The factory of one class: `make` gives a new object with the one reference its caller takes. It
// lives as long as its library (its references are not counted) and makes no aggregates.
class CClassFactory final : public IClassFactory {
public:
    explicit CClassFactory(std::function<IUnknown*()> make) : m_make(std::move(make)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    std::function<IUnknown*()> m_make;
};

}  // namespace platform::com
