/*
 * Keeps sliced orders in a map by key and sends one slice of each when its time comes. Add stores
 * an entry and runs Process, which walks the whole map, so other due slices may go out in the same
 * call. Ended entries move to m_finished until TakeFinished collects them; Remove drops one
 * without a report.
 */
#include "terminal/strategies/auto/OrderSlicer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

bool SOrderSliceKey::operator<(const SOrderSliceKey& other) const {
    if (number != other.number) return number < other.number;
    const int byText = std::strcmp(text.c_str(), other.text.c_str());
    if (byText != 0) return byText < 0;
    return value < other.value;
}

void COrderSlicer::Add(const SOrderSliceKey& key, const SOrderDescription& request, std::int32_t total,
                       std::int32_t sliceSize, std::int32_t interval, std::int32_t kind) {
    auto slice = std::make_shared<SOrderSlice>();
    slice->request = request;
    slice->remaining = total;
    slice->sliceSize = sliceSize;
    slice->interval = interval;
    slice->kind = kind;
    m_entries[key] = std::move(slice);
    Process();
}

void COrderSlicer::Remove(const SOrderSliceKey& key) { m_entries.erase(key); }

void COrderSlicer::Process() {
    // Ends are gathered first, since erasing the current entry inside the loop would invalidate
    // its iterator.
    std::vector<SSliceEnd> ended;
    for (auto& [key, entry] : m_entries) {
        const std::shared_ptr<SOrderSlice> slice = entry;  // alive while the route calls back
        if (m_now() > slice->nextSend && slice->remaining >= 1 && slice->sliceSize >= 1) {
            // Set before the send, so a refused slice waits a full interval too. A negative
            // interval counts as 0; cast directly, it would become a huge delay.
            slice->nextSend = m_now() + static_cast<std::uint64_t>(std::max(slice->interval, 0));
            slice->request.quantityFlags |= STradeFigures::kLotsGiven;
            slice->request.quantity = std::min(slice->remaining, slice->sliceSize);
            if (slice->kind == SOrderSlice::kSignalOrder || slice->kind == SOrderSlice::kSynchOrder) {
                if (m_send(slice->request, slice->kind)) {
                    // With 25 lots in slices of 10, the sends are 10, 10 and 5, and remaining goes
                    // 15, 5, -5; anything below 1 ends the slicing.
                    slice->remaining -= slice->sliceSize;
                    slice->refusals = 0;
                } else if (++slice->refusals > kMaxRetries) {
                    ended.push_back({key, true, slice->remaining});
                    continue;
                }
            }
        }
        if (slice->remaining < 1) ended.push_back({key, false, 0});
    }
    for (SSliceEnd& end : ended) {
        // The erase must come before the move, which empties the key.
        m_entries.erase(end.key);
        m_finished.push_back(std::move(end));
    }
}

std::vector<SSliceEnd> COrderSlicer::TakeFinished() { return std::exchange(m_finished, {}); }

void COrderSlicer::Clear() {
    for (const auto& [key, slice] : m_entries) m_finished.push_back({key, true, slice->remaining});
    m_entries.clear();
}

bool COrderSlicer::HoldsInstrument(std::int32_t number, const std::string& text) const {
    // The smallest possible client value makes this the first key of the pair, whoever the client
    // is.
    const auto found = m_entries.lower_bound({number, text, std::numeric_limits<std::int64_t>::min()});
    return found != m_entries.end() && found->first.number == number && found->first.text == text;
}
