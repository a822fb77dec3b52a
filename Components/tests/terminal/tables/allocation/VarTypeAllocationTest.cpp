// Values other than texts must never reach the heap: not when made, copied, compared, converted or
// written as text. This program counts every operator new while a scope is open.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <new>
#include <vector>

#include "terminal/tables/filters/FilterCondition.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tables/values/VarType.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release; GCC cannot
// see that through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

struct CountAllocations {
    CountAllocations() {
        g_allocations = 0;
        g_counting = true;
    }
    ~CountAllocations() { g_counting = false; }
    int Count() const { return g_allocations.load(); }
};

TEST(VarTypeAllocations, NumbersAndDatesNeverAllocate) {
    for (bool withSlot : {false, true}) {
        if (withSlot) CVarType::InitThreadStorage();
        CVarType warm(1.5);
        warm.GetString();
        warm.GetLocaleString();
        QvDb2::CRow row(4);
        const auto contains = QvDb2::CContainsCondition::Create(CVarType(234));
        const auto greater = QvDb2::CGreaterCondition::Create(CVarType(5));
        const char* ref = "referred";

        CountAllocations scope;
        CVarType i4(-1234567), r8(1234.5678), i8(std::int64_t{-9000000000}), u8(std::uint64_t{1} << 63);
        CVarType date(45000.75);
        date.ChangeType(VT_DATE);
        CVarType copy = r8;
        copy = i4;
        CVarType text("", -1, true), view(ref, -1, false);
        volatile std::uint64_t sink = 0;
        const auto use = [&](auto x) { sink = sink + static_cast<std::uint64_t>(x); };
        for (const CVarType* v : {&i4, &r8, &i8, &u8, &date, &copy}) {
            use(std::strlen(v->GetString()));
            for (int mode : {0, 1, 2}) use(std::strlen(v->FormatNumber(mode)));
            use(std::strlen(v->GetLocaleString()));
            use((*v < r8) + (*v == i8) + (*v <= date) + (*v > view) + (view < *v));
            use(v->GetLong());
            use(v->GetInt64());
            use(v->GetDouble() > 0);
            use(contains->IsMatch(*v) + greater->IsMatch(*v));
        }
        use((text < view) + view.GetLong());
        CVarType changed(7);
        changed.ChangeType(VT_R8);
        changed.ChangeType(VT_DATE);
        changed.ChangeType(VT_I8);
        unsigned char item[16];
        int length = 0;
        i8.Serialize(item, sizeof item, &length);
        int consumed = 0;
        CVarType back = CVarType::Deserialize(item, sizeof item, &consumed);
        row.SetField(1, back);
        row.SetField(2, r8);
        use(row.GetField(2).GetLong());
        EXPECT_EQ(scope.Count(), 0) << (withSlot ? "with" : "without") << " a storage slot";
        g_counting = false;
        if (withSlot) CVarType::TermThreadStorage();
    }
}

}  // namespace
