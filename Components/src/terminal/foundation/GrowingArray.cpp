/*
 * Supplies the raw memory under CGrowingArray: heap blocks for small rooms, anonymous mappings for
 * large ones. Resize grows a block or moves it from heap to mapping, Ready faults in pages about
 * to be written, and Release offers a mapping to a mutex-guarded store that a later Resize may
 * draw on. The kind of a block is not recorded but worked out from its room, so a wrong room would
 * free it the wrong way.
 */
#include "terminal/foundation/GrowingArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace growing_array {
namespace {

bool Mapped(std::size_t room) { return room >= kMappedFrom; }

std::size_t PageSize() {
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// Rounded up to whole pages: with 4096-byte pages, 65537 bytes become 69632.
std::size_t MappedLength(std::size_t room) { return (room + PageSize() - 1) / PageSize() * PageSize(); }

// The mapped blocks of arrays gone, for any thread's next array; never destroyed, as arrays may go
// while the program ends.
struct SKept {
    void* block;
    std::size_t length;
};
struct SKeptBlocks {
    std::mutex lock;
    std::vector<SKept> blocks;
    std::size_t bytes = 0;
};
SKeptBlocks& Kept() {
    static SKeptBlocks* const kept = new SKeptBlocks;
    return *kept;
}

// The smallest kept block of at least `length` bytes, taken; null when none is.
SKept TakeKept(std::size_t length) {
    SKeptBlocks& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.lock);
    auto best = kept.blocks.end();
    for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it)
        if (it->length >= length && (best == kept.blocks.end() || it->length < best->length)) best = it;
    if (best == kept.blocks.end()) return {nullptr, 0};
    // The last block fills the gap, as the order of the store has no meaning.
    const SKept taken = *best;
    *best = kept.blocks.back();
    kept.blocks.pop_back();
    kept.bytes -= taken.length;
    return taken;
}

// True hands the block to the store; on false the caller still owns it and must unmap it.
bool Keep(void* block, std::size_t length) {
    SKeptBlocks& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.lock);
    if (kept.bytes + length > kKeptBytes) return false;
    kept.blocks.push_back({block, length});
    kept.bytes += length;
    return true;
}

}  // namespace

void* Resize(void* block, std::size_t oldRoom, std::size_t used, std::size_t& room) {
    if (!Mapped(room)) {
        void* grown = std::realloc(block, room);
        if (!grown) throw std::bad_alloc();
        return grown;
    }
    if (block && Mapped(oldRoom)) {
        // The kernel moves the pages themselves, whatever the size.
        void* grown = mremap(block, MappedLength(oldRoom), MappedLength(room), MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) throw std::bad_alloc();
        return grown;
    }
    void* mapped = nullptr;
    if (const SKept kept = TakeKept(MappedLength(room)); kept.block) {
        mapped = kept.block;
        // A kept block may be longer than asked. The caller must count with its full length, from
        // which Release later works out how much to keep or unmap.
        room = kept.length;
    } else {
        mapped =
            mmap(nullptr, MappedLength(room), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
    }
    if (block) std::memcpy(mapped, block, used);
    // Only a heap block or null gets here, since a mapped one has returned above.
    std::free(block);
    return mapped;
}

void Release(void* block, std::size_t room) {
    if (!block) return;
    if (Mapped(room)) {
        if (!Keep(block, MappedLength(room))) munmap(block, MappedLength(room));
    } else
        std::free(block);
}

std::size_t Ready(void* block, std::size_t room, std::size_t used, std::size_t needed) {
    if (!Mapped(room)) return room;
    // Back to the start of the page: with 4096-byte pages, 70000 bytes used give 69632, and a
    // 65536-byte stretch then reaches 135168 if the room goes that far.
    const std::size_t from = used / PageSize() * PageSize();
    const std::size_t length = std::min(std::max(kReadyStretch, needed - from), MappedLength(room) - from);
    // Without the call (kernels before 5.14) the pages fault in one by one as before.
    madvise(static_cast<char*>(block) + from, length, MADV_POPULATE_WRITE);
    return std::max(needed, std::min(room, from + length));
}

}  // namespace growing_array
