// Values other than texts must never reach the heap: not when made, copied, compared, converted or
// written as text. This program counts every operator new while a scope is open.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <new>
#include <vector>

#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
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

// A text copied over an owned text that has room for it takes its storage: a row buffer refilled
// for each painted row, or a record decoded over the row read before, allocates nothing.
TEST(VarTypeAllocations, ATextCopiedOverAnOwnedTextWithRoomReusesItsStorage) {
    CVarType held("Instrument 12", -1, true);
    const char* storage = held.GetString();
    const CVarType shorter("Bond 7", -1, true);
    const CVarType referred("Share 1234", -1, false);
    const CVarType longer("A name far longer than any held before", -1, true);
    {
        CountAllocations scope;
        held = shorter;
        EXPECT_STREQ(held.GetString(), "Bond 7");
        held = referred;
        EXPECT_STREQ(held.GetString(), "Share 1234");
        held = CVarType("Instrument 99", -1, false);
        EXPECT_STREQ(held.GetString(), "Instrument 99");
        EXPECT_EQ(held.GetString(), storage);
        EXPECT_EQ(scope.Count(), 0);
    }
    held = longer;
    EXPECT_NE(held.GetString(), storage) << "a longer text needs storage of its own";
    EXPECT_STREQ(held.GetString(), "A name far longer than any held before");
    EXPECT_EQ(held, longer);
    // The copy owns its text: the source going does not touch it.
    CVarType copy;
    {
        const CVarType source("temporary", -1, true);
        copy = source;
    }
    EXPECT_STREQ(copy.GetString(), "temporary");
}

// An instrument's code and board, a client's code: texts of up to seven characters are kept in the
// value, so making, copying, storing and comparing them allocates nothing.
TEST(VarTypeAllocations, ShortTextsNeverAllocate) {
    const char* codes[] = {"SBER", "TQBR", "SiZ6", "1234567", "A"};
    QvDb2::CRow row(6);
    CountAllocations scope;
    for (int i = 0; i < 5; ++i) {
        CVarType code(codes[i], -1, true);
        CVarType copy = code;
        CVarType moved = std::move(copy);
        moved = code;
        row.SetField(static_cast<unsigned>(i + 1), moved);
        EXPECT_EQ(row.GetField(static_cast<unsigned>(i + 1)), code);
        EXPECT_STREQ(row.GetField(static_cast<unsigned>(i + 1)).GetString(), codes[i]);
    }
    QvDb2::CRow copied = row;
    EXPECT_EQ(scope.Count(), 1) << "the copied row's fields only";
    g_counting = false;
    EXPECT_STREQ(copied.GetField(2).GetString(), "TQBR");
}

// A sink that hears of every change and reads no old row.
class CNewRowsSink : public QvDb2::IDataSourceEvents {
public:
    void OnSourceOpened() override {}
    void OnSourceClosed() override {}
    void OnTableAdded(QvDb2::CTable&) override {}
    void OnTableOpened(QvDb2::CTable&) override {}
    void OnTableCleared(QvDb2::CTable&) override {}
    void OnRowAdded(QvDb2::CTable&, const QvDb2::CRow&) override {}
    void OnRowChanged(QvDb2::CTable&, const QvDb2::CRow& row, const QvDb2::CRow& old) override {
        changes += row.GetFieldCount() == 3 && old.GetFieldCount() == 0;
    }
    void OnRowDeleted(QvDb2::CTable&, const QvDb2::CRow&) override {}
    bool TakesOldRow(const QvDb2::CTable&) const override { return false; }
    int changes = 0;
};

class CQuietSource : public QvDb2::CDataSource {
public:
    explicit CQuietSource(QvDb2::IDataSourceEvents* events = nullptr) : QvDb2::CDataSource(events) {}
    bool Open() override { return true; }
    bool Close() override { return CloseAllTables(); }
    bool Clear(QvDb2::CTable& table) override { return ClearTable(table); }
    bool InsertRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
    bool UpdateRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
    bool DeleteRow(QvDb2::CTable&, const QvDb2::CRow&) override { return true; }
};

// A quote storm's update of numbers finds its stored row and writes the fields in place: without a
// listener that takes the old row, nothing is copied and nothing allocated.
void CheckNumberUpdates(QvDb2::IDataSourceEvents* sink) {
    CQuietSource source(sink);
    const QvDb2::CColumn columns[] = {{0, "k", VT_I8, "K", 8, "", 0, 0, true, 10, false, false},
                                      {1, "n", VT_BSTR, "N", 8, "", 0, 0, true, 10, false, false},
                                      {2, "p", VT_R8, "P", 8, "", 0, 0, true, 10, false, false}};
    QvDb2::CTable* table = source.CreateTable("QUOTES", "", columns, 3, false, false, true, false);
    ASSERT_TRUE(table->Open());
    QvDb2::CRow row(3);
    for (long long k = 0; k < 1000; ++k) {
        row.SetField(0, CVarType(k));
        row.SetField(1, CVarType("SECURITY", -1, true));
        row.SetField(2, CVarType(1.0));
        ASSERT_TRUE(source.StoreNewRow(*table, row, false, false));
    }
    QvDb2::CRow change(3);
    CountAllocations scope;
    for (long long k = 0; k < 1000; ++k) {
        change.SetField(0, CVarType(k * 7 % 1000));
        change.SetField(2, CVarType(static_cast<double>(k)));
        ASSERT_TRUE(source.StoreUpdatedRow(*table, change, false, k % 2 == 0));
    }
    EXPECT_EQ(scope.Count(), 0);
    g_counting = false;
    EXPECT_EQ(table->GetField(7, 2).GetDouble(), 1.0);
}

TEST(RowAllocations, NumberUpdatesOfStoredRowsNeverAllocate) {
    CNewRowsSink sink;
    for (const bool withSink : {false, true}) {
        SCOPED_TRACE(withSink ? "a sink that reads no old row" : "no sink");
        CheckNumberUpdates(withSink ? &sink : nullptr);
    }
    // Every other change was told, each with its stored row and no old one.
    EXPECT_EQ(sink.changes, 500);
}

}  // namespace
