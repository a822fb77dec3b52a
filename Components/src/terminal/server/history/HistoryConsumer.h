#pragma once
// The receivers of history answers and the interface of what serves them (the provider of a server
// connection, or the cache in front of it).

#include <cstdint>

#include "terminal/server/history/HistoryTypes.h"

class CHistoryProvider;

class CHistoryConsumer {
public:
    explicit CHistoryConsumer(CHistoryProvider* provider) : m_provider(provider) {}
    // Cancels every request of this consumer, without calling its handlers.
    virtual ~CHistoryConsumer();
    CHistoryConsumer(const CHistoryConsumer&) = delete;
    CHistoryConsumer& operator=(const CHistoryConsumer&) = delete;

    virtual void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) = 0;
    virtual void OnHistoryEnd(const SHistoryRequest& request) = 0;

    // The request's consumer becomes this one; a new number is given. 0: nothing was sent.
    std::int32_t RequestHistory(SHistoryRequest& request);
    // 0 cancels every request of this consumer.
    bool CancelHistoryRequest(std::int32_t number);
    bool HasPendingRequest() const;

    CHistoryProvider* GetHistoryProvider() const { return m_provider; }

protected:
    CHistoryProvider* m_provider;
};

// A consumer of condition-only requests (kind 7) under numbers of its choice.
class CSimpleHistoryConsumer : public CHistoryConsumer {
public:
    explicit CSimpleHistoryConsumer(CHistoryProvider* provider)
        : CHistoryConsumer(provider), m_simpleProvider(provider) {}
    ~CSimpleHistoryConsumer() override;

    std::int32_t RequestHistory(SHistoryRequest& request, std::int32_t number);
    using CHistoryConsumer::RequestHistory;

private:
    CHistoryProvider* m_simpleProvider;
};
