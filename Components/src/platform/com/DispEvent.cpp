#include "platform/com/DispEvent.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::com {

// What the connection point holds in place of the sink: counted, and cut from the sink when the sink
// goes or is unadvised, so that events on their way find nothing.
class CEventProxy final : public CDispatchWithoutTypes<IDispatch> {
public:
    CEventProxy(CDispEventSink& sink, Dispatcher dispatch)
        : m_sink(&sink), m_dispatch(std::move(dispatch)), m_home(std::this_thread::get_id()) {}

    void Cut() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sink = nullptr;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        CDispEventSink* sink = Sink();
        if (!(iid == IUnknown::kIid) && !(iid == IDispatch::kIid) && !(sink && iid == sink->Events()))
            return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override {
        if (!m_dispatch || std::this_thread::get_id() == m_home) {
            CDispEventSink* sink = Sink();
            return sink ? sink->Invoke(id, reserved, locale, flags, params, result, exception, argumentError)
                        : RPC_E_DISCONNECTED;
        }
        // The server's arguments are its own once Invoke returns: the apartment gets copies, freed
        // also when the work never runs.
        auto pending = std::make_shared<SPendingEvent>();
        pending->proxy = this;
        const UINT count = params ? params->cArgs : 0;
        pending->arguments.resize(count);
        for (VARIANT& v : pending->arguments) VariantInit(&v);
        for (UINT i = 0; i < count; ++i) {
            const HRESULT copied = VariantCopy(&pending->arguments[i], &params->rgvarg[i]);
            if (FAILED(copied)) return copied;
        }
        m_dispatch([id, flags, pending] {
            CDispEventSink* sink = pending->proxy->Sink();
            if (!sink) return;
            DISPPARAMS handed{pending->arguments.data(), nullptr,
                              static_cast<UINT>(pending->arguments.size()), 0};
            VARIANT ignored;
            VariantInit(&ignored);
            sink->Invoke(id, IID{}, 0, flags, &handed, &ignored, nullptr, nullptr);
            VariantClear(&ignored);
        });
        return S_OK;
    }

private:
    struct SPendingEvent {
        ComPtr<CEventProxy> proxy;
        std::vector<VARIANT> arguments;
        ~SPendingEvent() {
            for (VARIANT& v : arguments) VariantClear(&v);
        }
    };

    CDispEventSink* Sink() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_sink;
    }

    std::atomic<ULONG> m_references{1};
    std::mutex m_lock;
    CDispEventSink* m_sink;
    Dispatcher m_dispatch;
    std::thread::id m_home;
};

CDispEventSink::CDispEventSink(REFIID events) : m_events(events) {}

CDispEventSink::~CDispEventSink() {
    if (IsAdvised()) DispEventUnadvise();
    if (m_proxy) {
        m_proxy->Cut();
        m_proxy->Release();
    }
}

HRESULT CDispEventSink::DispEventAdvise(IUnknown* source) {
    if (!source) return E_POINTER;
    if (IsAdvised()) return CONNECT_E_CANNOTCONNECT;
    ComPtr<IConnectionPointContainer> container;
    HRESULT result = container.QueryFrom(source);
    if (FAILED(result)) return result;
    ComPtr<IConnectionPoint> point;
    result = container->FindConnectionPoint(m_events, point.Receive());
    if (FAILED(result)) return result;
    if (m_proxy) {
        m_proxy->Cut();
        m_proxy->Release();
    }
    m_proxy = new CEventProxy(*this, ApartmentDispatcher());
    DWORD cookie = 0;
    result = point->Advise(m_proxy, &cookie);
    if (FAILED(result)) return result;
    m_point = point;
    m_cookie = cookie;
    return S_OK;
}

HRESULT CDispEventSink::DispEventUnadvise() {
    if (m_proxy) m_proxy->Cut();
    if (!IsAdvised()) return CONNECT_E_NOCONNECTION;
    const ComPtr<IConnectionPoint> point = m_point;
    m_point.Reset();
    return point->Unadvise(std::exchange(m_cookie, 0));
}

HRESULT CDispEventSink::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IUnknown::kIid) && !(iid == IDispatch::kIid) && !(iid == m_events)) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    return S_OK;
}

HRESULT CDispEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                               UINT*) {
    static const DISPPARAMS none{nullptr, nullptr, 0, 0};
    return OnEvent(id, params ? *params : none, result);
}

const VARIANTARG* EventArgument(const DISPPARAMS& params, UINT index) {
    if (index >= params.cArgs || !params.rgvarg) return nullptr;
    return &params.rgvarg[params.cArgs - 1 - index];
}

}  // namespace platform::com
