/*
 * Keeps the quotes of the watched books and hands them out as plain rows or as a ladder of price
 * levels. A table's quotes live in one hash map by key, and a book holds plain pointers into it,
 * so a removal has to take a quote out of both. Viewers come and go through Subscribe and
 * Unsubscribe; UpdateRow, DeleteRow and ClearTable bring the changes in and call the viewers once
 * map and books agree again. These operations and the reads take the monitor's recursive lock, so
 * a viewer can read its book from inside the call.
 */
#include "terminal/orderbook/OrderBookMonitor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "terminal/tables/Table.h"

namespace {

// Copies as much of the text as the field holds and ends it with a zero: "12:34:56" fills the 8
// characters of a 9-byte time, a longer text is cut, and a null one leaves the field empty.
template <std::size_t N>
void CopyCut(char (&field)[N], const char* text) {
    std::size_t length = text ? std::strlen(text) : 0;
    if (length > N - 1) length = N - 1;
    if (length) std::memcpy(field, text, length);
    field[length] = 0;
}

// Without a filter, null or empty, each quote passes; with one, a quote that names no market maker
// is left out.
bool Passes(const SOrderBookQuote& quote, const std::set<std::string>* marketMakers) {
    if (!marketMakers || marketMakers->empty()) return true;
    return quote.marketMaker.HasValue() && marketMakers->count(quote.marketMaker.GetString()) != 0;
}

// Sets the quote fields and leaves the windows' own ones alone. Yield, bank and market maker are
// copied only when the quote has them, so a reader must look at the flag first.
void Fill(SOrderBookRow& row, const SOrderBookQuote& quote) {
    row.quoteKey = quote.key;
    CopyCut(row.time, quote.time.GetString());
    CopyCut(row.date, quote.date.GetString());
    row.price = quote.price.GetDouble();
    row.volume = static_cast<std::int32_t>(quote.volume.GetLong());
    row.side = static_cast<std::int32_t>(quote.side.GetLong());
    row.hasYield = quote.yield.HasValue();
    if (row.hasYield) row.yield = quote.yield.GetDouble();
    row.hasBank = quote.bank.HasValue();
    if (row.hasBank) CopyCut(row.bank, quote.bank.GetString());
    row.hasMarketMaker = quote.marketMaker.HasValue();
    if (row.hasMarketMaker) CopyCut(row.marketMaker, quote.marketMaker.GetString());
}

// A bound of 0 stands for "not given"; the absolute value lets a negative price count as a bound.
bool Given(double bound) { return std::fabs(bound) > 1e-8; }

}  // namespace

// ---- the book ----

void COrderBookSubscription::AddViewer(IOrderBookViewer* viewer) {
    // Told at once, because an existing book may already hold quotes and its next change may be
    // long in coming.
    m_viewers.insert(viewer);
    viewer->OnOrderBookChanged(this);
}

// Over a copy: a viewer may unsubscribe another, or itself, while it is told.
void COrderBookSubscription::NotifyViewers() {
    // A lone viewer is told without the copy; the book may be gone once it has been.
    if (m_viewers.size() == 1) return (*m_viewers.begin())->OnOrderBookChanged(this);
    const std::vector<IOrderBookViewer*> viewers(m_viewers.begin(), m_viewers.end());
    for (IOrderBookViewer* viewer : viewers)
        if (m_viewers.count(viewer)) viewer->OnOrderBookChanged(this);
}

std::size_t COrderBookSubscription::GetRows(std::vector<SOrderBookRow>& out,
                                            const std::set<std::string>* marketMakers) {
    out.clear();
    COrderBookMonitorLock lock(m_monitor);
    // Sized for the unfiltered book, so the loop never reallocates; with a filter fewer rows may
    // come out.
    out.reserve(m_quotes.size());
    for (const auto& quote : m_quotes)
        if (Passes(*quote, marketMakers)) Fill(out.emplace_back(), *quote);
    return out.size();
}

void COrderBookSubscription::Sort() {
    // Reorders the book's own list, so a later GetRows sees this order too. The sort is stable:
    // quotes of equal side and price stay in their earlier order.
    std::stable_sort(m_quotes.begin(), m_quotes.end(), [](const auto& a, const auto& b) {
        const LONG sa = a->side.GetLong(), sb = b->side.GetLong();
        return sa != sb ? sa < sb : a->price.GetDouble() < b->price.GetDouble();
    });
}

bool COrderBookSubscription::Bounds(double& from, double& to, double step, std::size_t& levels) {
    // Written as a negation so that a step that is not a number is refused together with 0 and
    // negative ones.
    if (m_quotes.empty() || !(step > 0)) return false;
    Sort();
    const double first = m_quotes.front()->price.GetDouble();
    const double last = m_quotes.back()->price.GetDouble();
    // Sorted by side first, so the lowest and highest prices are looked for over both sides.
    double low = first, high = last;
    for (const auto& quote : m_quotes) {
        low = std::min(low, quote->price.GetDouble());
        high = std::max(high, quote->price.GetDouble());
    }
    if (!Given(from)) from = low;
    if (!Given(to)) to = high;
    // A range asked for too narrow is widened, so no quote lies outside the grid: with quotes from
    // 99 to 103, asking for 100 to 102 gives 99 to 103.
    from = std::min(from, low);
    to = std::max(to, high);
    // An upper estimate, not the exact count: from 100 to 101 in steps of 0.5 it gives 1.5 / 0.5 +
    // 2 = 5, where GetLadder ends up with the 3 levels 100, 100.5 and 101.
    const double count = (to - from + step) / step + 2;
    // A tiny step can give more than an integer holds, and converting such a double is undefined;
    // the largest size stands in and fails GetLadder's limit.
    levels = count >= 1e18 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(count);
    return true;
}

// The bounds are copies, so the caller does not see them widened; the book's quotes are sorted on
// the way, as for a ladder.
std::size_t COrderBookSubscription::GetLadderSize(double from, double to, double step) {
    COrderBookMonitorLock lock(m_monitor);
    std::size_t levels = 0;
    return Bounds(from, to, step, levels) ? levels : 0;
}

std::size_t COrderBookSubscription::GetLadder(std::vector<SOrderBookRow>& out, double from, double to,
                                              double step, const std::set<std::string>* marketMakers) {
    out.clear();
    COrderBookMonitorLock lock(m_monitor);
    std::size_t levels = 0;
    if (!Bounds(from, to, step, levels) || levels >= COrderBookMonitor::kLadderLimit) return 0;

    // The levels of the grid, each with the quotes that fall nearest to it.
    std::size_t count = 0;
    while (count < levels && from + static_cast<double>(count) * step < to + step * (1 - 1e-9)) ++count;
    out.resize(count);
    std::vector<bool> filled(count, false);
    // After the sort in Bounds the first quote has the lowest side, so levels below every quote
    // start as bids when there are any.
    int emptySide = static_cast<int>(m_quotes.front()->side.GetLong());
    for (std::size_t i = 0; i < count; ++i) out[i].price = from + static_cast<double>(i) * step;
    for (const auto& quote : m_quotes) {
        if (!Passes(*quote, marketMakers)) continue;
        const double at = std::round((quote->price.GetDouble() - from) / step);
        // Rounding picks the nearest level: from 100 in steps of 0.5, a quote at 100.2 goes to
        // level 0 and one at 100.3 to level 1. The clamp keeps a rounding error at either end
        // inside the array.
        const std::size_t index = at <= 0 ? 0 : std::min(count - 1, static_cast<std::size_t>(at));
        SOrderBookRow& row = out[index];
        if (!filled[index]) {
            Fill(row, *quote);
            // Fill wrote the quote's own price, which may lie off the grid; the level's price is
            // put back.
            row.price = from + static_cast<double>(index) * step;
            filled[index] = true;
        } else {
            // Later quotes add only their volume; key, time, side and the rest stay those of the
            // level's first quote that passed.
            row.volume += static_cast<std::int32_t>(quote->volume.GetLong());
        }
    }
    // An empty level takes the side of the last quote below it: bids up to the spread, asks above.
    for (std::size_t i = 0; i < count; ++i) {
        if (filled[i]) {
            emptySide = out[i].side;
            continue;
        }
        out[i].side = emptySide;
    }
    return out.size();
}

// ---- the monitor ----

COrderBookMonitor::~COrderBookMonitor() = default;

std::string COrderBookMonitor::BookBoard(const QvDb2::CTable& table, const SOrderBookKey& key) const {
    return table.GetColumnIndex("TRADEBOARD", -1) < 0 ? std::string() : key.board;
}

COrderBookSubscription* COrderBookMonitor::Subscribe(const SOrderBookKey& key, IOrderBookViewer* viewer) {
    COrderBookMonitorLock lock(*this);
    const QvDb2::CTable* table = FindTable(key.tableName);
    if (!table) return nullptr;
    const BookKey bookKey{BookBoard(*table, key), key.code};
    // Asked before the next line, whose look-up creates the table's entry.
    const bool first = !m_tables.count(key.tableName);
    auto& books = m_tables[key.tableName].books;
    const auto found = books.find(bookKey);
    if (found != books.end()) {
        found->second->AddViewer(viewer);
        return found->second.get();
    }
    auto book = std::make_unique<COrderBookSubscription>(*this, key);
    // Entered directly and not through AddViewer: a new book has no quotes yet, so its viewer is
    // not called.
    book->m_viewers.insert(viewer);
    COrderBookSubscription* made = book.get();
    books.emplace(bookKey, std::move(book));
    // Comes after the book is in the map, because UpdateRow drops new quotes whose book it cannot
    // find there.
    OnSubscribe(key.tableName, bookKey.first, bookKey.second, first);
    return made;
}

// The book is found by itself, not through its table: a viewer whose table went (a new catalog, a
// reload) must still leave, or a later change of the book would call a viewer that is gone.
void COrderBookMonitor::Unsubscribe(COrderBookSubscription* book, IOrderBookViewer* viewer) {
    if (!book) return;
    COrderBookMonitorLock lock(*this);
    // Copied, since the book is destroyed before OnUnsubscribe is told its table.
    const SOrderBookKey key = book->GetKey();
    const auto tableBooks = m_tables.find(key.tableName);
    if (tableBooks == m_tables.end()) return;
    STableBooks& tableEntry = tableBooks->second;
    const auto found = std::find_if(tableEntry.books.begin(), tableEntry.books.end(),
                                    [book](const auto& entry) { return entry.second.get() == book; });
    if (found == tableEntry.books.end()) return;
    const BookKey bookKey = found->first;
    book->m_viewers.erase(viewer);
    if (!book->m_viewers.empty()) return;
    // Taken out of the map but kept alive to the end of the call, because its list says which
    // quotes to erase.
    std::unique_ptr<COrderBookSubscription> gone = std::move(found->second);
    tableEntry.books.erase(found);
    // The key is copied out of the quote that its erase frees.
    for (const SOrderBookQuote* quote : gone->m_quotes) tableEntry.quotes.erase(std::int64_t{quote->key});
    const bool last = tableEntry.books.empty();
    // An entry left without books would make the next Subscribe miss that it opens the table's
    // first book.
    if (last) m_tables.erase(tableBooks);
    OnUnsubscribe(key.tableName, bookKey.first, bookKey.second, last);
}

void COrderBookMonitor::UpdateRow(const std::string& table, const std::string& board, const std::string& code,
                                  std::unique_ptr<SOrderBookQuote> change, bool insertAllowed) {
    COrderBookMonitorLock lock(*this);
    const auto tableBooks = m_tables.find(table);
    if (tableBooks == m_tables.end()) return;
    STableBooks& tableEntry = tableBooks->second;
    // A held quote is found by its key alone; board and code matter only for a new one, so a
    // change may come without them.
    const auto held = tableEntry.quotes.find(change->key);
    if (held != tableEntry.quotes.end()) {
        SOrderBookQuote& quote = held->second;
        for (auto [to, from] : {std::pair{&quote.time, &change->time},
                                {&quote.date, &change->date},
                                {&quote.price, &change->price},
                                {&quote.volume, &change->volume},
                                {&quote.side, &change->side},
                                {&quote.yield, &change->yield},
                                {&quote.bank, &change->bank},
                                {&quote.marketMaker, &change->marketMaker}})
            if (!from->IsEmpty()) *to = *from;
        quote.book->NotifyViewers();
        return;
    }
    if (!insertAllowed) return;
    const auto found = tableEntry.books.find({board, code});
    if (found == tableEntry.books.end()) return;
    COrderBookSubscription& book = *found->second;
    // The map keeps its elements in place when it grows, which is what lets the books hold
    // pointers to them.
    SOrderBookQuote& quote = tableEntry.quotes.emplace(change->key, std::move(*change)).first->second;
    quote.book = &book;
    book.m_quotes.push_back(&quote);
    book.NotifyViewers();
}

void COrderBookMonitor::DeleteRow(const std::string& table, std::int64_t key) {
    COrderBookMonitorLock lock(*this);
    const auto tableBooks = m_tables.find(table);
    if (tableBooks == m_tables.end()) return;
    auto& quotes = tableBooks->second.quotes;
    const auto held = quotes.find(key);
    if (held == quotes.end()) return;
    SOrderBookQuote* quote = &held->second;
    COrderBookSubscription& book = *quote->book;
    // The pointer leaves the book before the quote is freed, and the viewers are called after
    // both.
    std::erase(book.m_quotes, quote);
    quotes.erase(held);
    book.NotifyViewers();
}

void COrderBookMonitor::ClearTable(const std::string& table) {
    COrderBookMonitorLock lock(*this);
    const auto tableBooks = m_tables.find(table);
    if (tableBooks == m_tables.end()) return;
    // The books stay open, just empty. All of them drop their pointers to the freed quotes before
    // the first viewer is called, as a viewer may read a book at once.
    tableBooks->second.quotes.clear();
    std::vector<COrderBookSubscription*> books;
    for (auto& [key, book] : tableBooks->second.books) {
        book->m_quotes.clear();
        books.push_back(book.get());
    }
    for (COrderBookSubscription* book : books) book->NotifyViewers();
}
