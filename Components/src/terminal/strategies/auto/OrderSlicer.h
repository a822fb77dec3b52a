#pragma once
// Sends a large strategy order in equal slices at a fixed interval instead of all at once. The
// manager's 50 ms timer ticks it; a slice the route refuses is tried again one interval later, twice
// at most, and then the slicing ends as failed, so a route that keeps refusing is not hammered
// forever. Losing the connection drops every slicing (Clear), so stale slices never resume after a
// reconnect. GUI thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/connectors/OrderDescription.h"

// The key of one sliced order: strategy, short name, client; ordered by number, then the text byte
// by byte, then the value.
struct SOrderSliceKey {
    std::int32_t number = 0;
    std::string text;
    std::int64_t value = 0;

    bool operator<(const SOrderSliceKey& other) const;
    bool operator==(const SOrderSliceKey& other) const = default;
};

struct SOrderSlice {
    enum : std::int32_t { kSignalOrder = 0, kSynchOrder = 1 };

    SOrderDescription request;  // its quantity is overwritten for every slice
    std::int32_t remaining = 0;
    std::int32_t sliceSize = 0;
    std::int32_t interval = 0;   // ms
    std::uint64_t nextSend = 0;  // 0: the first slice goes out at once
    std::int32_t kind = kSignalOrder;
    std::int32_t refusals = 0;  // of the slice now due, in a row
};

// How a slicing ended.
struct SSliceEnd {
    SOrderSliceKey key;
    bool failed = false;         // the route refused a slice three times, or the connection went
    std::int32_t remaining = 0;  // what was not sent
};

class COrderSlicer {
public:
    // `send` hands one slice to the route (kind 0 signal order, 1 synchronisation order): true when
    // it went. `now` is a monotonic tick count in ms.
    using Sender = std::function<bool(const SOrderDescription& slice, std::int32_t kind)>;
    using Clock = std::function<std::uint64_t()>;
    static constexpr std::int32_t kMaxRetries = 2;

    COrderSlicer(Sender send, Clock now) : m_send(std::move(send)), m_now(std::move(now)) {}

    // Replaces a slicing of the same key (its rest is dropped) and sends the first slice at once.
    void Add(const SOrderSliceKey& key, const SOrderDescription& request, std::int32_t total,
             std::int32_t sliceSize, std::int32_t interval, std::int32_t kind);
    void Remove(const SOrderSliceKey& key);
    // Sends every slice that is due.
    void Process();
    // The slicings that ended since the last call, in the order they ended.
    std::vector<SSliceEnd> TakeFinished();
    // Drops every slicing, each reported as failed with what it had left.
    void Clear();

    bool Holds(const SOrderSliceKey& key) const { return m_entries.count(key) != 0; }
    // A slicing of the strategy's instrument, for any client.
    bool HoldsInstrument(std::int32_t number, const std::string& text) const;
    std::size_t GetCount() const { return m_entries.size(); }

private:
    Sender m_send;
    Clock m_now;
    std::map<SOrderSliceKey, std::shared_ptr<SOrderSlice>> m_entries;
    std::vector<SSliceEnd> m_finished;
};
