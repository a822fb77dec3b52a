#include "terminal/foundation/GrowingArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace growing_array {
namespace {

bool Mapped(std::size_t room) { return room >= kMappedFrom; }

std::size_t PageSize() {
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t MappedLength(std::size_t room) { return (room + PageSize() - 1) / PageSize() * PageSize(); }

}  // namespace

void* Resize(void* block, std::size_t oldRoom, std::size_t used, std::size_t room) {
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
    void* mapped =
        mmap(nullptr, MappedLength(room), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    if (block) std::memcpy(mapped, block, used);
    std::free(block);
    return mapped;
}

void Release(void* block, std::size_t room) {
    if (!block) return;
    if (Mapped(room))
        munmap(block, MappedLength(room));
    else
        std::free(block);
}

std::size_t Ready(void* block, std::size_t room, std::size_t used, std::size_t needed) {
    if (!Mapped(room)) return room;
    const std::size_t from = used / PageSize() * PageSize();
    const std::size_t length = std::min(std::max(kReadyStretch, needed - from), MappedLength(room) - from);
    // Without the call (kernels before 5.14) the pages fault in one by one as before.
    madvise(static_cast<char*>(block) + from, length, MADV_POPULATE_WRITE);
    return std::max(needed, std::min(room, from + length));
}

}  // namespace growing_array
