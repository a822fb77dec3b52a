#pragma once
// The history cache in front of a connection's provider: chart requests (kind 8) of cacheable tables
// are answered from the disk files where they hold the days asked for, the rest is asked of the
// server; the cache receives every server answer, forwards it to the requesting consumer and writes
// the complete past days when a request ends. Its numbers come from the provider's counter, so the
// two never give one number twice.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "terminal/server/history/HistoryProvider.h"
#include "terminal/server/history/HistoryStore.h"

class CHistoryCache : public CHistoryConsumer, public CHistoryProvider {
public:
    // place, text: a failure worth the event log.
    using Log = std::function<void(const std::string& place, const std::string& text)>;
    CHistoryCache(CHistoryProvider& server, QvController::CBaseController& controller, std::string folder,
                  Log log = {});
    ~CHistoryCache() override;

    std::int32_t Request(SHistoryRequest& request, std::int32_t number) override;
    bool Cancel(CHistoryConsumer* consumer, std::int32_t number) override;
    bool HasPendingRequest(const CHistoryConsumer* consumer) const override;
    std::int32_t NextRequestNumber() override { return m_server.NextRequestNumber(); }

    void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) override;
    void OnHistoryEnd(const SHistoryRequest& request) override;
    void OnDisconnected() override;

    // While set every request goes to the server and its file is deleted first.
    virtual void SetBypass(bool bypass) { m_bypass = bypass; }
    void ClearGathered() { m_store.DropAllGathered(); }
    bool IsCacheable(const SHistoryRequest& request);
    CCacheImpl& GetStore() { return m_store; }

private:
    struct SCallback;
    std::int32_t ToServer(SHistoryRequest& copy, const SHistoryRequest& caller);
    void RunCallback(SCallback& callback);
    // The columns a request of the table must ask for; empty for a table that is not cacheable.
    const std::set<int>& CacheableColumns(const std::string& table);
    void Report(const char* place, const std::string& text) const;

    CHistoryProvider& m_server;
    CCacheImpl m_store;
    Log m_log;
    std::map<std::string, std::set<int>> m_cacheable;
    // Server request number to the caller's request.
    std::map<std::int32_t, SHistoryRequest> m_forwarding;
    // Requests answered wholly from disk whose answer has not run yet.
    std::map<std::int32_t, CHistoryConsumer*> m_posted;
    bool m_bypass = false;
    // Callbacks still queued when the cache goes find it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

ServerServiceFactory MakeHistoryCacheFactory();
