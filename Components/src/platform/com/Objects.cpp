/*
 * Hands out a server object's single connection point and creates objects for a class factory's
 * clients. Any out pointer that is given is cleared before a call can fail, so a failure leaves
 * null in it.
 */
#include "platform/com/Objects.h"

namespace platform::com {

HRESULT COnePointContainer::EnumConnectionPoints(IEnumConnectionPoints** points) {
    if (points) *points = nullptr;
    return E_NOTIMPL;
}

HRESULT COnePointContainer::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (!(iid == m_point.Events())) return CONNECT_E_NOCONNECTION;
    m_point.AddRef();
    *point = &m_point;
    return S_OK;
}

HRESULT CClassFactory::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IUnknown::kIid) && !(iid == IClassFactory::kIid)) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
}

HRESULT CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IUnknown* made = m_make ? m_make() : nullptr;
    if (!made) return E_OUTOFMEMORY;
    const HRESULT result = made->QueryInterface(iid, object);
    // Drops the reference that m_make gave. After a successful query the client's own reference
    // keeps the object; after a failed one this call holds nothing.
    made->Release();
    return result;
}

}  // namespace platform::com
