#pragma once
// The client's side of a server's events: a sink for one dispatch event interface, advised on the
// server object's connection point. The sink belongs to its owner (its references are not counted);
// the connection point holds a proxy of it instead. A sink advised on the apartment's thread gets
// every event on that thread: an event a server fires from a thread of its own is copied (its texts,
// arrays and interfaces with it) and handed to the apartment's dispatcher, to run later, in order;
// its result does not reach the server. Once unadvised or destroyed, the sink gets no more events,
// also none that were on their way.

#include <memory>

#include "platform/com/Objects.h"

namespace platform::com {

class CEventProxy;

class CDispEventSink : public CDispatchWithoutTypes<IDispatch> {
public:
    explicit CDispEventSink(REFIID events);
    // Unadvised when still advised; no event reaches it after.
    virtual ~CDispEventSink();
    CDispEventSink(const CDispEventSink&) = delete;
    CDispEventSink& operator=(const CDispEventSink&) = delete;

    // On the source's connection point for the sink's event interface; S_OK, or the failing result
    // (E_NOINTERFACE without a container, CONNECT_E_NOCONNECTION without the point).
    HRESULT DispEventAdvise(IUnknown* source);
    // S_OK when it was advised and the server let it go (CONNECT_E_NOCONNECTION when not advised).
    HRESULT DispEventUnadvise();
    bool IsAdvised() const { return m_point.Get() != nullptr; }
    const IID& Events() const { return m_events; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

protected:
    // One event; `params` as the server passed them (EventArgument reads them in call order).
    virtual HRESULT OnEvent(DISPID id, const DISPPARAMS& params, VARIANT* result) = 0;

private:
    IID m_events;
    ComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
    CEventProxy* m_proxy = nullptr;
};

// The argument at `index` in call order (rgvarg holds them last first); null beyond the count.
const VARIANTARG* EventArgument(const DISPPARAMS& params, UINT index);

}  // namespace platform::com
