#include "platform/com/ConnectionPoint.h"

#include <algorithm>

namespace platform::com {

CConnectionPoint::CConnectionPoint(IConnectionPointContainer& container, REFIID events)
    : m_container(container), m_events(events) {}

CConnectionPoint::~CConnectionPoint() = default;

HRESULT CConnectionPoint::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IUnknown::kIid) && !(iid == IConnectionPoint::kIid)) return E_NOINTERFACE;
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = m_events;
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) return E_POINTER;
    m_container.AddRef();
    *container = &m_container;
    return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    ComPtr<IDispatch> dispatch;
    if (FAILED(sink->QueryInterface(m_events, dispatch.ReceiveVoid())) && FAILED(dispatch.QueryFrom(sink)))
        return CONNECT_E_CANNOTCONNECT;
    std::lock_guard<std::mutex> guard(m_lock);
    *cookie = m_nextCookie++;
    m_sinks.push_back({*cookie, std::move(dispatch)});
    return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD cookie) {
    ComPtr<IDispatch> gone;  // released outside the lock
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found =
        std::find_if(m_sinks.begin(), m_sinks.end(), [&](const SSink& s) { return s.cookie == cookie; });
    if (found == m_sinks.end()) return CONNECT_E_NOCONNECTION;
    gone = std::move(found->sink);
    m_sinks.erase(found);
    return S_OK;
}

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
}

void CConnectionPoint::Fire(DISPID id, std::vector<VARIANT>& arguments) {
    std::vector<ComPtr<IDispatch>> sinks;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const SSink& s : m_sinks) sinks.push_back(s.sink);
    }
    // The dispatch order: the last argument first.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    for (const ComPtr<IDispatch>& sink : sinks) {
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        VARIANT result;
        VariantInit(&result);
        sink->Invoke(id, IID{}, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        VariantClear(&result);
    }
}

std::size_t CConnectionPoint::SinkCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sinks.size();
}

}  // namespace platform::com
