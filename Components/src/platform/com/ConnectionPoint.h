#pragma once
// Connection points: a server object offers one per event interface (IConnectionPointContainer), and
// a client's sink, an IDispatch, is advised on it; the server then calls the sink's Invoke with the
// event's DISPID. CConnectionPoint is the server's side: sinks come and go from any thread, and an
// event goes to every sink advised when it is fired.

#include <mutex>
#include <vector>

#include "platform/com/ComPtr.h"

constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202);

// Enumerations are not offered by our objects.
struct IEnumConnections;
struct IEnumConnectionPoints;
struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
    static constexpr IID kIid = {
        0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr IID kIid = {
        0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};

namespace platform::com {

// One event interface's connection point, a part of its container: its references are the
// container's.
class CConnectionPoint final : public IConnectionPoint {
public:
    CConnectionPoint(IConnectionPointContainer& container, REFIID events);
    ~CConnectionPoint();
    CConnectionPoint(const CConnectionPoint&) = delete;
    CConnectionPoint& operator=(const CConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return m_container.AddRef(); }
    ULONG Release() override { return m_container.Release(); }
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // The sink must answer for the event interface or IDispatch (CONNECT_E_CANNOTCONNECT otherwise).
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    const IID& Events() const { return m_events; }
    // The event to every sink advised now, its arguments given in call order (they stay the caller's);
    // without the point's lock, so a sink may call back into the server.
    void Fire(DISPID id, std::vector<VARIANT>& arguments);
    std::size_t SinkCount() const;

private:
    struct SSink {
        DWORD cookie;
        ComPtr<IDispatch> sink;
    };
    IConnectionPointContainer& m_container;
    IID m_events;
    mutable std::mutex m_lock;
    std::vector<SSink> m_sinks;
    DWORD m_nextCookie = 1;
};

}  // namespace platform::com
