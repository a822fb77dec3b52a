#include "terminal/server/history/HistoryConsumer.h"

#include "terminal/server/history/HistoryProvider.h"

CHistoryConsumer::~CHistoryConsumer() {
    if (m_provider) m_provider->Cancel(this, 0);
}

std::int32_t CHistoryConsumer::RequestHistory(SHistoryRequest& request) {
    request.consumer = this;
    return m_provider ? m_provider->Request(request, -1) : 0;
}

bool CHistoryConsumer::CancelHistoryRequest(std::int32_t number) {
    return m_provider && m_provider->Cancel(this, number);
}

bool CHistoryConsumer::HasPendingRequest() const { return m_provider && m_provider->HasPendingRequest(this); }

CSimpleHistoryConsumer::~CSimpleHistoryConsumer() {
    if (m_simpleProvider) m_simpleProvider->Cancel(this, 0);
}

std::int32_t CSimpleHistoryConsumer::RequestHistory(SHistoryRequest& request, std::int32_t number) {
    request.kind = 7;
    request.consumer = this;
    return m_simpleProvider ? m_simpleProvider->Request(request, number) : 0;
}
